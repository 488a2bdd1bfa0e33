#ifndef ZEL_WEBCONTAINER_H
#define ZEL_WEBCONTAINER_H

#include "view/widget/sizefixable.h"
#include "view/widget/webcontainerhost.h"

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QUrl>

class JScriptReceiver;

// The web page of a form field, as the rest of the client sees it. Its code,
// and the page engine with it, lives in the module zel_web (WWebContainer),
// loaded when the first page is made: a session without web pages never
// loads the engine's libraries, which cost start-up time every run.
class WebContainer : public QFrame, public SizeFixable {
    Q_OBJECT
public:
    explicit WebContainer(QWidget* parent);

    virtual WebContainerHost::WebContainerMode mode() const = 0;
    // The address of the page shown.
    virtual QUrl url() const = 0;
    // Gives the keyboard focus to the page itself.
    virtual void focusPage() = 0;
    // Loads an address; one with a scheme goes through
    // QUrl::fromUserInput, one without is used as parsed.
    virtual void load(QString const& url) = 0;
    // Client-to-page calls of the bridge; nothing without one.
    virtual void setValue(QString const& value) = 0;
    virtual void setFProperty(QString const& json) = 0;
    virtual void transmitSetFocus() = 0;
    virtual void transmitFocusOut() = 0;
    virtual void setVerticalScrollBarPolicy(Qt::ScrollBarPolicy policy) = 0;
    virtual void setHorizontalScrollBarPolicy(Qt::ScrollBarPolicy policy) = 0;
    // The error of the last failed page request, shown by the error page.
    virtual void setError(QString const& text) = 0;
    virtual void writeLog(int level, QString const& text) const = 0;
    // A value as the log shows it: masked for a password field.
    virtual QString shownValue(QString const& value) const = 0;

    // A new page widget; null, with the reason in `error`, when the module
    // cannot be loaded.
    static WebContainer* create(WebContainerHost* host, QWidget* parent, QString const& name,
                                WebContainerHost::WebContainerMode mode, JScriptReceiver* bridge, QString* error);
    // Empties the page engine's memory caches, and with `icons` its icon
    // database; nothing to do while no page was ever made.
    static void clearCaches(bool icons);
    // Whether the address lies inside the location: a local file under the
    // location's folder, or, for an http(s) location, the same scheme,
    // host, port and a path under the location's.
    static bool isInsideLocation(QUrl const& url, QString const& location);

    // What the module hands over when it is loaded (or linked in).
    struct Module {
        WebContainer* (*create)(WebContainerHost* host, QWidget* parent, QString const& name,
                                WebContainerHost::WebContainerMode mode, JScriptReceiver* bridge);
        void (*clearCaches)(bool icons);
    };
    static int registerModule(Module const& module);
};

// The script object "gICAPI" of a component page. The page calls SetData,
// SetFocus and Action; the client calls the page's onData, onProperty and
// onFocus through the signals, which the ready sequence binds.
class JScriptReceiver : public QObject {
    Q_OBJECT
public:
    explicit JScriptReceiver(WebContainerHost* host);

    void setContainer(WebContainer* container) { m_container = container; }

signals:
    void dataChanged(QString const& value);
    void focusChanged(bool focus);
    void propertyChanged(QString const& json);

public slots:
    bool SetData(QString const& value);
    bool SetFocus();
    bool Action(QString const& name);
    void qa_SetData(QString const& text);

private:
    WebContainerHostPointer m_host;
    QPointer<WebContainer> m_container;
};

#endif
