#ifndef ZEL_TEST_WEBPAGES_H
#define ZEL_TEST_WEBPAGES_H

#include "view/widget/wwebcontainer.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

// The component pages of the web tests and the way they are read.
namespace WebPages {

// A component page whose bridge handlers do nothing, but onFocus runs
// `onFocus` (its argument is "f"): its "ready" turns true once the client
// called onICHostReady. `script` goes into the head, `body` is the page's
// body (no margin).
inline QByteArray readyPage(QByteArray const& title, QByteArray const& script, QByteArray const& body,
                            QByteArray const& onFocus = QByteArray())
{
    return "<html><head><title>" + title + "</title><script>\n"
           "var ready = false;\n"
        + script
        + "function onICHostReady(version) {\n"
          "  gICAPI.onData = function(v) {};\n"
          "  gICAPI.onProperty = function(p) {};\n"
          "  gICAPI.onFocus = function(f) {"
        + onFocus
        + "};\n"
          "  ready = true;\n"
          "}\n"
          "</script></head><body style=\"margin:0\">"
        + body + "</body></html>\n";
}

// What a script evaluates to in the container's page.
inline QVariant evaluate(WWebContainer* container, QString const& script)
{
    return container->webView()->page()->mainFrame()->evaluateJavaScript(script);
}

} // namespace WebPages

#endif
