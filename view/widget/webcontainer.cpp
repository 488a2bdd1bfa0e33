/*
 * Loads the web page module on demand and passes calls between a page and its host. The module's
 * functions sit in one shared record, filled by registerModule; create makes sure it is filled
 * before calling through it, while clearCaches does nothing when it is empty. The script object
 * forwards the page's calls to the host, and isInsideLocation compares addresses without needing
 * the module.
 */
#include "view/widget/webcontainer.h"

#include "exe-monitor/foundation/logmessage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

// The record is built at the first call, so registering works even while static objects are still
// being initialised.
WebContainer::Module& loadedModule()
{
    static WebContainer::Module module{nullptr, nullptr};
    return module;
}

// The module lies beside the program. Test programs link its code in, so
// it is registered before anything asks.
bool loadModule(QString* error)
{
    if (loadedModule().create)
        return true;
    static QLibrary library(QCoreApplication::applicationDirPath() + QStringLiteral("/libzel_web.so"));
    // A symbol the program lacks fails here, with a message, not on first use.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load()) {
        if (error)
            *error = QCoreApplication::translate("WebContainer", "The web page module cannot be loaded: %1")
                         .arg(library.errorString());
        return false;
    }
    // Loading alone is not enough: the library must also have called registerModule by the time
    // load returns.
    if (!loadedModule().create) {
        if (error)
            *error = QCoreApplication::translate("WebContainer", "The web page module %1 makes no page")
                         .arg(library.fileName());
        return false;
    }
    return true;
}

int defaultPort(QString const& scheme)
{
    return scheme == QLatin1String("https") ? 443 : 80;
}

// The real folder of a local path: symbolic links resolved where the path
// exists, dot segments removed otherwise.
QString realPath(QString const& path)
{
    QString const canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

int const TraceLevel = LogMessage::Trace;

} // namespace

WebContainer::WebContainer(QWidget* parent)
    : QFrame(parent)
    , SizeFixable(this)
{
}

int WebContainer::registerModule(Module const& module)
{
    loadedModule() = module;
    return 1;
}

WebContainer* WebContainer::create(WebContainerHost* host, QWidget* parent, QString const& name,
                                   WebContainerHost::WebContainerMode mode, JScriptReceiver* bridge, QString* error)
{
    if (!loadModule(error))
        return nullptr;
    return loadedModule().create(host, parent, name, mode, bridge);
}

void WebContainer::clearCaches(bool icons)
{
    if (loadedModule().clearCaches)
        loadedModule().clearCaches(icons);
}

bool WebContainer::isInsideLocation(QUrl const& url, QString const& location)
{
    QUrl const base(location);
    if (base.isLocalFile()) {
        if (!url.isLocalFile())
            return false;
        QString folder = realPath(base.toLocalFile());
        // The closing slash keeps siblings out: /data/application starts with /data/app, but not
        // with /data/app/. The folder's own path, cleaned of its slash, does not count as inside.
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        return realPath(url.toLocalFile()).startsWith(folder);
    }
    QString const scheme = base.scheme().toLower();
    if (scheme.isEmpty() || url.scheme().toLower() != scheme || url.host().toLower() != base.host().toLower()
        || url.port(defaultPort(scheme)) != base.port(defaultPort(scheme)))
        return false;
    // Dot segments are removed on both sides before comparing: /app/../other becomes /other and is
    // not under /app/. Unlike scheme and host, the path is compared with its case.
    QString folder = QDir::cleanPath(base.adjusted(QUrl::NormalizePathSegments).path());
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return QDir::cleanPath(url.adjusted(QUrl::NormalizePathSegments).path()).startsWith(folder);
}

// ---- JScriptReceiver --------------------------------------------------------------------

JScriptReceiver::JScriptReceiver(WebContainerHost* host)
    : m_host(host)
{
}

// The container is only needed for the log; without it the host is still called. The result is
// false when the host is gone. The host's dataChanged is meant here, not the signal of that name,
// which carries values towards the page.
bool JScriptReceiver::SetData(QString const& value)
{
    if (m_container)
        m_container->writeLog(TraceLevel, QStringLiteral("[API] gICAPI.SetData(%1) has been called")
                                              .arg(m_container->shownValue(value)));
    return m_host && m_host->dataChanged(value);
}

bool JScriptReceiver::SetFocus()
{
    if (m_container)
        m_container->writeLog(TraceLevel, QStringLiteral("[API] gICAPI.SetFocus() has been called"));
    return m_host && m_host->needFocus();
}

bool JScriptReceiver::Action(QString const& name)
{
    if (m_container)
        m_container->writeLog(TraceLevel, QStringLiteral("[API] gICAPI.Action(%1) has been called").arg(name));
    return m_host && m_host->execAction(name);
}

void JScriptReceiver::qa_SetData(QString const& text)
{
    if (m_host)
        m_host->setQAData(text);
}

#include "moc_webcontainer.cpp"
