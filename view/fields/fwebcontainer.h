#ifndef ZEL_FWEBCONTAINER_H
#define ZEL_FWEBCONTAINER_H

#include "view/fields/fwidget.h"
#include "view/widget/webcontainerhost.h"
#include "view/widget/webcontainer.h"

#include <QList>
#include <QPointer>

class QEventLoop;

// The adapter of a web page in a form: a WebComponent field's page with the
// script bridge (component mode), or the page whose address is an Image
// field's value (URL mode). Values and properties for the page wait until
// the page is ready and go at the end of the render cycle, properties
// first (docs/webcomponents.md).
class FWebContainer : public FWidget, public WebContainerHost {
    Q_OBJECT
public:
    FWebContainer(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration,
                  QWidget* parent, WebContainerMode mode, QString const& address);
    ~FWebContainer() override;

    WebContainer* webWidget() const { return m_webWidget; }
    WebContainerMode getMode() const { return m_mode; }
    QString const& getValue() const { return m_value; }
    // The bridge object published to the page as "gICAPI"; null once the
    // page's script deleted it.
    JScriptReceiver* bridge() const { return m_bridge; }

    // ---- FWidget ----------------------------------------------------------------
    void updateAttribute(char const* name, QString const& value) override;
    void setFocus() override;
    void focusOut() override;
    void askForValueValidation(bool withCursor) override;
    int getPixelWidth() const override;
    int getPixelHeight() const override;

    // ---- Called by the View and the property nodes ----------------------------
    // Sends what is pending to a ready page: properties, then the value.
    void updatePropertiesAndValue();
    // The property tree changed: it goes at the end of the render cycle.
    void mustUpdateProperties();

    // ---- WebContainerHost ---------------------------------------------------------
    FieldHost* fieldHost() override { return this; }
    QString stretch() const override;
    bool narrowMinimum() const override;
    QString componentLocation() const override;
    QNetworkAccessManager* createNetworkAccessManager(WebContainer* container, QObject* parent) override;
    QUrl proxyFor(QUrl const& url) const override;
    void writeLog(int level, QString const& text) const override;
    bool pagePressed(QWidget* widget, QMouseEvent* event) override;
    bool isPasswordValue() const override { return isPasswordField(); }
    void setComponentReady(bool ready) override;
    bool dataChanged(QString const& value) override;
    bool needFocus() override;
    bool execAction(QString const& name) override;
    void setQAData(QString const& text) override { m_qaData = text; }
    QString qaData() const override { return m_qaData; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void queue();
    void fixSize();
    int pixelSize(bool width) const;

    WebContainerMode m_mode;
    QString m_value;
    QString m_address;
    QString m_qaData;
    QPointer<WebContainer> m_webWidget;
    QPointer<JScriptReceiver> m_bridge;
    bool m_queued = false;
    bool m_propertiesPending = false;
    bool m_valuePending = false;
    bool m_componentReady = false;
    // What the page heard of its field's focus: nothing while the field
    // does not have it; owed while the page is not ready; told once.
    enum class PageFocus { None, Owed, Told };
    PageFocus m_pageFocus = PageFocus::None;
    // Tells a ready page that its field has the focus, when it is owed.
    void tellPageFocus();
    // Ends every SetFocus of the page that waits; true when one waited.
    bool endFocusWaits();

    // The page's SetFocus calls that wait, innermost last: a page may call
    // it again before the first call returned. The loops live on the
    // callers' stacks, so that the adapter may go while they run.
    QList<QEventLoop*> m_focusLoops;
};

#endif
