#ifndef ZEL_WEBCONTAINERHOST_H
#define ZEL_WEBCONTAINERHOST_H

#include "view/widget/fieldsubhostpointer.h"

#include <QString>

class QMouseEvent;
class QNetworkAccessManager;
class QObject;
class QUrl;
class QWidget;
class WebContainer;

// What the web container and its script bridge ask of their adapter beyond
// FieldHost: the node's stretch, where component pages live, the page's
// network access, the session's log, and the answers to the page's bridge
// calls. The web-component adapter implements it.
class WebContainerHost {
public:
    // A page whose address is the field's value, with a title bar; or a
    // web component page with the script bridge.
    enum WebContainerMode { UrlMode = 0, ComponentMode = 1 };

    virtual FieldHost* fieldHost() = 0;
    // The node's "stretch" ("none", "x", "y", "both").
    virtual QString stretch() const = 0;
    // The minimum size may go down to 10 pixels (or 0 x 0) in the
    // stretched directions.
    virtual bool narrowMinimum() const = 0;
    // The web components location of the session, ending with "/".
    virtual QString componentLocation() const = 0;
    // A new network access manager for the container's page, parented to
    // `parent`.
    virtual QNetworkAccessManager* createNetworkAccessManager(WebContainer* container, QObject* parent) = 0;
    // The monitor's proxy for the address; an invalid URL for none.
    virtual QUrl proxyFor(QUrl const& url) const = 0;
    // A line of the session's log, of the web container's type.
    virtual void writeLog(int level, QString const& text) const = 0;
    // A press on the page: true when the debugging tools took it. A field
    // of a screen array asks for its row, and the page still takes the
    // press.
    virtual bool pagePressed(QWidget* widget, QMouseEvent* event) = 0;
    // The field's value is a password: it never goes into a log line.
    virtual bool isPasswordValue() const = 0;

    // ---- The page's bridge calls ------------------------------------------
    // The page loaded (true, its bridge bound) or failed (false).
    virtual void setComponentReady(bool ready) = 0;
    virtual bool dataChanged(QString const& value) = 0;
    virtual bool needFocus() = 0;
    virtual bool execAction(QString const& name) = 0;
    // The text a page leaves for test automation.
    virtual void setQAData(QString const& text) = 0;
    virtual QString qaData() const = 0;

protected:
    ~WebContainerHost() = default;
};

using WebContainerHostPointer = FieldSubHostPointer<WebContainerHost>;

#endif
