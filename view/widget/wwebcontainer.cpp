/*
 * Embeds a QtWebKit view in a field and links it to the field's host. In ComponentMode a bridge
 * object is put into the page as gICAPI; once the window object was cleared and the load has
 * finished, a timer runs the page's ready scripts and reports the component ready. In UrlMode a
 * bar with title, history buttons and progress follows the view's signals, and downloads are saved
 * to files the user chooses. Values, properties and focus changes travel to the page as signals of
 * the bridge, so they reach its gICAPI functions only after the ready scripts connected them.
 */
#include "view/widget/wwebcontainer.h"

#include "exe-monitor/foundation/connectionsettings.h"
#include "exe-monitor/foundation/logmessage.h"
#include "exe-monitor/foundation/questionbox.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/widget/savefilechooser.h"
#include "view/widget/savefilewarning.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <QWebFrame>
#include <QWebHistory>
#include <QWebSettings>
#include <QWebView>

// Outside any namespace, as Q_INIT_RESOURCE requires: the error page's and
// the missing plugin's picture.
static void initWidgetResources()
{
    Q_INIT_RESOURCE(widget);
}

namespace {

int const TraceLevel = LogMessage::Trace;
int const DetailLevel = LogMessage::Detail;

// The page's scripts run in order once it is ready; each binds one of the
// page's functions to a signal of the bridge.
struct ReadyStep {
    char const* log;
    char const* script;
};
// The order matters: onICHostReady() runs first, so functions that it assigns to gICAPI exist when
// the later steps connect them. A connection takes the function as it is at that moment; replacing
// gICAPI.onData afterwards does not change what the signal calls.
ReadyStep const ReadySteps[] = {
    {"[Internal] * Call onICHostReady()", "onICHostReady(1.0);"},
    {"[Internal] * Bind gICAPI.onData() function", "gICAPI.dataChanged.connect(gICAPI.onData);"},
    {"[Internal] * Bind gICAPI.onFocus() function", "gICAPI.focusChanged.connect(gICAPI.onFocus);"},
    {"[Internal] * Bind gICAPI.onProperty() function", "gICAPI.propertyChanged.connect(gICAPI.onProperty);"},
};

QSize referenceMinimum()
{
    // Computed once from a temporary scroll area and kept. Being a widget, it needs the
    // application object, so the first call must not come from static initialization.
    static QSize const size = QScrollArea().minimumSizeHint();
    return size;
}

WebContainer* createContainer(WebContainerHost* host, QWidget* parent, QString const& name,
                              WebContainerHost::WebContainerMode mode, JScriptReceiver* bridge)
{
    return new WWebContainer(host, parent, name, mode, bridge);
}

void clearEngineCaches(bool icons)
{
    // Both calls are static in QWebSettings and act on the whole process, not on one container.
    // The icon database is cleared only on request.
    QWebSettings::clearMemoryCaches();
    if (icons)
        QWebSettings::clearIconDatabase();
}

// Runs when the module is loaded, or at start where a program links it in.
int const registered = WebContainer::registerModule({&createContainer, &clearEngineCaches});

} // namespace

// ---- WWebPage ----------------------------------------------------------------------

WWebPage::WWebPage(WWebContainer* container, QObject* parent)
    : QWebPage(parent)
    , m_container(container)
{
}

WWebPage::~WWebPage() = default;

void WWebPage::javaScriptConsoleMessage(QString const& message, int lineNumber, QString const& sourceID)
{
    // Console output of the page goes to the host's log through the container, with its source and
    // line ahead of the message.
    if (m_container)
        m_container->writeLog(DetailLevel, QStringLiteral("[Javascript Message \n|source = %1 (line %2)\n|%3")
                                               .arg(sourceID)
                                               .arg(lineNumber)
                                               .arg(message));
}

// ---- WWebContainer -----------------------------------------------------------------

WWebContainer::WWebContainer(WebContainerHost* host, QWidget* parent, QString const& name,
                             WebContainerHost::WebContainerMode mode, JScriptReceiver* bridge)
    : WebContainer(parent)
    , m_host(host)
    , m_bridge(mode == WebContainerHost::ComponentMode ? bridge : nullptr)
    , m_mode(mode)
{
    // The pictures must be registered before the missing plugin graphic is loaded from ":/ZEL/"
    // below.
    initWidgetResources();
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_view = new QWebView(this);
    m_view->setObjectName(name + QLatin1String("_View"));
    auto* page = new WWebPage(this, m_view);
    // The access manager is set before anything is loaded, as QWebPage does not support changing
    // it once it was used.
    if (host)
        page->setNetworkAccessManager(host->createNetworkAccessManager(this, page));
    m_view->setPage(page);
    layout->addWidget(m_view);

    QWebSettings* settings = page->settings();
    settings->setAttribute(QWebSettings::PluginsEnabled, true);
    settings->setAttribute(QWebSettings::LocalContentCanAccessRemoteUrls, true);
    QWebSettings::setWebGraphic(QWebSettings::MissingPluginGraphic, QPixmap(QStringLiteral(":/ZEL/information.svg")));
    if (ConnectionSettings::webComponentDebug())
        settings->setAttribute(QWebSettings::DeveloperExtrasEnabled, true);
    Utilities::setWidgetBackground(m_view, Qt::white, nullptr, true);

    // m_bridge is null outside ComponentMode even when the caller passed one, so testing it also
    // tests the mode. The setters further down rely on this to do nothing for other pages.
    if (m_bridge) {
        m_bridge->setContainer(this);
        // Here the view's loadFinished goes to on_loadFinished(), which only notes the result;
        // loadFinished() itself then runs from the ready timer. In UrlMode buildTitleBar()
        // connects it directly.
        connect(m_view, &QWebView::loadFinished, this, &WWebContainer::on_loadFinished);
        connect(page->mainFrame(), &QWebFrame::javaScriptWindowObjectCleared, this,
                &WWebContainer::on_populateJavaScriptWindowObject);
    } else if (mode == WebContainerHost::UrlMode) {
        buildTitleBar();
    }
    // Mouse presses go to the view, not to this frame, so they are caught through eventFilter().
    m_view->installEventFilter(this);
}

// The view and its page go with the frame's children, after this class's
// part is gone: a load they stop then must not reach this object's slots.
WWebContainer::~WWebContainer()
{
    m_view->removeEventFilter(this);
    disconnect(m_view, nullptr, this, nullptr);
    // View, page and main frame are separate senders, so each needs its own disconnect.
    if (QWebPage* const page = m_view->page()) {
        disconnect(page, nullptr, this, nullptr);
        disconnect(page->mainFrame(), nullptr, this, nullptr);
    }
}

// Called from the constructor in UrlMode only, once the view has its page, because it connects
// signals of both. In the other modes there is no bar, which is why the slots test the label,
// buttons and progress bar before using them.
void WWebContainer::buildTitleBar()
{
    auto* bar = new QWidget(this);
    bar->setAccessibleName(QStringLiteral(" "));
    bar->setAccessibleDescription(QStringLiteral(" "));
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(1, 1, 0, 0);
    row->setSpacing(0);
    m_title = new QLabel(bar);
    m_title->setAccessibleName(tr("Title"));
    row->addWidget(m_title);
    row->addItem(new QSpacerItem(1, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_back = new QPushButton(tr("Back"), bar);
    m_back->setAccessibleName(tr("Back"));
    m_back->setAccessibleDescription(tr("Browse backward"));
    m_back->setEnabled(false);
    connect(m_back, &QPushButton::clicked, m_view, &QWebView::back);
    row->addWidget(m_back);
    m_forward = new QPushButton(tr("Forward"), bar);
    m_forward->setAccessibleName(tr("Forward"));
    m_forward->setAccessibleDescription(tr("Browse forward"));
    m_forward->setEnabled(false);
    connect(m_forward, &QPushButton::clicked, m_view, &QWebView::forward);
    row->addWidget(m_forward);
    m_progress = new QProgressBar(bar);
    m_progress->setAccessibleName(tr("ProgressBar"));
    m_progress->setAccessibleDescription(QStringLiteral("Display the page loading progress"));
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row->addWidget(m_progress);
    // Half the label's height now, before any layout gave it its own.
    int const height = m_title->height() / 2;
    // A child widget that no layout has placed yet is 30 pixels high in Qt, which makes this limit
    // 15.
    m_back->setMaximumHeight(height);
    m_forward->setMaximumHeight(height);
    m_progress->setMaximumHeight(height);
    layout()->addWidget(bar);

    connect(m_view, &QWebView::urlChanged, this, &WWebContainer::urlChanged);
    connect(m_view, &QWebView::loadStarted, this, &WWebContainer::loadStarted);
    connect(m_view, &QWebView::loadFinished, this, &WWebContainer::loadFinished);
    connect(m_view, &QWebView::loadProgress, this, &WWebContainer::loadProgress);
    connect(m_view, &QWebView::titleChanged, this, &WWebContainer::titleChanged);
    QWebPage* page = m_view->page();
    connect(page, &QWebPage::downloadRequested, this, &WWebContainer::on_downloadRequested);
    // Without this the page drops content it cannot show and never emits unsupportedContent, so
    // such links would not start a download.
    page->setForwardUnsupportedContent(true);
    connect(page, &QWebPage::unsupportedContent, this, &WWebContainer::on_unsupportedContent);
}

QUrl WWebContainer::url() const
{
    return m_view->url();
}

void WWebContainer::focusPage()
{
    // Two steps: the view takes the widget focus, then the current frame takes the focus inside
    // the page.
    m_view->setFocus(Qt::ShortcutFocusReason);
    m_view->page()->currentFrame()->setFocus();
}

// Starts a load and resets the error state. A text passed to setError() belongs to the load in
// progress, so it has to be set after this call.
void WWebContainer::load(QString const& address)
{
    QUrl url(address);
    if (!url.scheme().isEmpty())
        url = QUrl::fromUserInput(address);
    writeLog(TraceLevel, QStringLiteral("[Internal] Loading url %1").arg(url.toString()));
    // The proxy belongs to the page's access manager and must be in place before load() sends the
    // request.
    if (m_host) {
        QUrl const proxy = m_host->proxyFor(url);
        if (proxy.isValid())
            m_view->page()->networkAccessManager()->setProxy(
                QNetworkProxy(QNetworkProxy::HttpCachingProxy, proxy.host(), quint16(proxy.port())));
    }
    // Drops the text of an earlier failure, which would otherwise be shown if this load fails
    // without a text of its own.
    m_errorText.clear();
    m_view->load(url);
}

// Masks a password for the log only; setValue() still sends the real value to the page.
QString WWebContainer::shownValue(QString const& value) const
{
    return m_host && m_host->isPasswordValue() ? QStringLiteral("********") : value;
}

// Sends the value as a signal of the bridge. The page's onData() hears it only after
// loadFinished() has connected it, so a value sent before the component is ready does not get
// there.
void WWebContainer::setValue(QString const& value)
{
    if (!m_bridge)
        return;
    writeLog(TraceLevel, QStringLiteral("[API] Call gICAPI.onData(%1)").arg(shownValue(value)));
    emit m_bridge->dataChanged(value);
}

void WWebContainer::setFProperty(QString const& json)
{
    if (!m_bridge)
        return;
    writeLog(TraceLevel, QStringLiteral("[API] Call gICAPI.onProperty(%1)").arg(json));
    emit m_bridge->propertyChanged(json);
}

void WWebContainer::transmitSetFocus()
{
    if (!m_bridge)
        return;
    writeLog(TraceLevel, QStringLiteral("[API] Call gICAPI.onFocus(true)"));
    emit m_bridge->focusChanged(true);
}

void WWebContainer::transmitFocusOut()
{
    if (!m_bridge)
        return;
    writeLog(TraceLevel, QStringLiteral("[API] Call gICAPI.onFocus(false)"));
    emit m_bridge->focusChanged(false);
}

// Only stores and logs the text. It is shown when loadFinished() is called with false; a failure
// with no text stored leaves the view without an error page.
void WWebContainer::setError(QString const& text)
{
    m_errorText = text;
    writeLog(DetailLevel, QStringLiteral("[HTTP Error\n| %1").arg(text));
}

void WWebContainer::writeLog(int level, QString const& text) const
{
    if (m_host)
        m_host->writeLog(level, text);
}

void WWebContainer::setVerticalScrollBarPolicy(Qt::ScrollBarPolicy policy)
{
    if (m_view && m_view->page() && m_view->page()->mainFrame())
        m_view->page()->mainFrame()->setScrollBarPolicy(Qt::Vertical, policy);
}

void WWebContainer::setHorizontalScrollBarPolicy(Qt::ScrollBarPolicy policy)
{
    if (m_view && m_view->page() && m_view->page()->mainFrame())
        m_view->page()->mainFrame()->setScrollBarPolicy(Qt::Horizontal, policy);
}

// The engine clears the window object for each new page, which removes the bridge, so it has to be
// added again each time.
void WWebContainer::populateJavaScriptWindowObject()
{
    if (!m_bridge || !m_host)
        return;
    QWebFrame* frame = m_view->page()->mainFrame();
    // A page that navigated away from the components, and the error page,
    // must not reach the field.
    if (!isInsideLocation(frame->url(), m_host->componentLocation()))
        return;
    writeLog(TraceLevel, QStringLiteral("[Internal] Bridge object gICAPI created"));
    frame->addToJavaScriptWindowObject(QStringLiteral("gICAPI"), m_bridge);
}

// Along with on_loadFinished() this waits for two signals that may come in either order: each sets
// its flag, and the one that finds the other's flag set starts the timer. If only one of them
// arrives, the page is not reported ready.
void WWebContainer::on_populateJavaScriptWindowObject()
{
    m_windowObjectPopulated = true;
    populateJavaScriptWindowObject();
    if (m_loadFinished)
        restartReadyTimer();
}

void WWebContainer::on_loadFinished(bool ok)
{
    m_loadFinished = true;
    m_loadOk = ok;
    if (m_windowObjectPopulated)
        restartReadyTimer();
}

void WWebContainer::restartReadyTimer()
{
    FieldHost* field = m_host.field();
    if (!field)
        return;
    // A timer still pending is replaced, so two quick loads lead to one ready run, with the result
    // of the last.
    if (m_readyTimer)
        field->killSessionTimer(m_readyTimer, __FILE__, __LINE__);
    // The interval of 0 moves the ready scripts out of the engine's signal and into the event
    // loop.
    m_readyTimer = field->startSessionTimer(this, 0, __FILE__, __LINE__);
}

// Serves two one-shot timers, told apart by id, where 0 means not running. The ready timer
// completes a component load; the size timer then measures the page. Other timers go to the base
// class.
void WWebContainer::timerEvent(QTimerEvent* event)
{
    FieldHost* field = m_host.field();
    if (event->timerId() == m_readyTimer && m_readyTimer) {
        if (field)
            field->killSessionTimer(m_readyTimer, __FILE__, __LINE__);
        m_readyTimer = 0;
        // The result is copied and both flags are reset before loadFinished() runs, so a load that
        // begins while the page's scripts run is counted from scratch.
        bool const ok = m_loadOk;
        m_windowObjectPopulated = false;
        m_loadFinished = false;
        // The contents are measured 100 ms later, giving the page's scripts time to build them. A
        // container that already has a fixed size is not measured.
        if (!hasFixedSize() && field) {
            if (m_sizeTimer)
                field->killSessionTimer(m_sizeTimer, __FILE__, __LINE__);
            m_sizeTimer = field->startSessionTimer(this, 100, __FILE__, __LINE__);
        }
        loadFinished(ok);
        return;
    }
    if (event->timerId() == m_sizeTimer && m_sizeTimer) {
        if (field)
            field->killSessionTimer(m_sizeTimer, __FILE__, __LINE__);
        m_sizeTimer = 0;
        QSize const contents = m_view->page()->currentFrame()->contentsSize();
        if (contents.width() >= 0 && contents.height() >= 0 && !contents.isNull()) {
            // With the size policy "initial" the first measured size is recorded as the fixed
            // size, which sizeHint() then prefers to the contents. With other policies the hint
            // keeps following the page.
            if (!hasFixedSize() && field && field->sizePolicy() == QLatin1String("initial"))
                recordFixedSize(contents);
            updateGeometry();
        }
        return;
    }
    QFrame::timerEvent(event);
}

void WWebContainer::loadStarted()
{
    setCursor(Qt::BusyCursor);
    if (m_progress)
        m_progress->setValue(0);
}

void WWebContainer::loadProgress(int progress)
{
    if (m_progress)
        m_progress->setValue(progress);
}

// Ends a load in either mode: called by the view's signal in UrlMode and by the ready timer in
// ComponentMode. A failure reports the component as not ready; a success runs the ready scripts,
// but only for a page inside the component location.
void WWebContainer::loadFinished(bool ok)
{
    unsetCursor();
    if (!ok) {
        if (m_host)
            m_host->setComponentReady(false);
        // showError() loads new content into the same view, so it is put off until the handling of
        // this load has returned.
        if (!m_errorText.isEmpty())
            QTimer::singleShot(0, this, &WWebContainer::showError);
        return;
    }
    if (!m_bridge || !m_host)
        return;
    QWebFrame* frame = m_view->page()->mainFrame();
    // Only a page that received the bridge is a component page.
    if (!isInsideLocation(frame->url(), m_host->componentLocation()))
        return;
    for (ReadyStep const& step : ReadySteps) {
        writeLog(TraceLevel, QString::fromLatin1(step.log));
        frame->evaluateJavaScript(QString::fromLatin1(step.script));
    }
    // The host is tested again because the page's scripts ran in between. Readiness is reported
    // last, so that whatever the host sends in answer finds the functions connected.
    if (m_host)
        m_host->setComponentReady(true);
}

void WWebContainer::titleChanged(QString const& title)
{
    if (m_title)
        m_title->setText(title);
}

void WWebContainer::urlChanged(QUrl const&)
{
    // The history changes with the address, so both buttons are set again here rather than when
    // they are clicked.
    if (m_back)
        m_back->setEnabled(m_view->history()->canGoBack());
    if (m_forward)
        m_forward->setEnabled(m_view->history()->canGoForward());
}

// Replaces the view's contents with a page made from the stored text. The text is escaped, so
// markup in it is displayed and not interpreted. It is cleared before the page is set, so a
// failure of the error page itself does not bring it up again.
void WWebContainer::showError()
{
    QString const html =
        QStringLiteral("<HTML><BODY><TABLE><TR><TD valign=\"top\"><IMG SRC=\"qrc:/ZEL/information.svg\" border=0 "
                       "width=50 height=50/></TD><TD><H2>The webpage cannot be found</H2><HR/>Most likely "
                       "causes:<ul><li>There might be a typing error in the address.</li><li>If you clicked on "
                       "a link, it may be out of date.</li></ul></TD></TR></TABLE>Details:<br/>")
        + m_errorText.toHtmlEscaped() + QStringLiteral("</BODY></HTML>");
    m_errorText.clear();
    m_view->setContent(html.toLocal8Bit(), QString(), QUrl());
}

// ---- Downloads -----------------------------------------------------------------------

void WWebContainer::on_unsupportedContent(QNetworkReply* reply)
{
    // The request is copied first, then the reply is stopped. The download sends the request anew
    // once the user has chosen a file, so nothing is fetched while the chooser is open.
    QNetworkRequest const request = reply->request();
    reply->abort();
    on_downloadRequested(request);
}

void WWebContainer::on_downloadRequested(QNetworkRequest const& request)
{
    QUrl const url = request.url();
    if (url.isEmpty())
        return;
    // An address ending in "/files/report.pdf" proposes report.pdf in the user's download folder.
    QString const proposal = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + QLatin1Char('/')
        + url.fileName();
    QPointer<WWebContainer> const alive(this);
    // The chooser does not ask about overwriting because this method asks itself, after it has
    // made sure that the existing file can be written.
    QString const fileName = chooseFileToSave(this, tr("Save File"), proposal, QString(),
                                              QFileDialog::DontConfirmOverwrite);
    // The runtime may have removed the field while the chooser ran.
    if (!alive || fileName.isEmpty())
        return;
    QFileInfo const info(fileName);
    if (info.exists() && !info.isWritable()) {
        warnCannotSaveFile(this);
        return;
    }
    if (!info.exists()) {
        startDownload(request, fileName);
        return;
    }
    QuestionBox::Question question;
    question.title = tr("File exits");
    question.text = tr("File already exists, overwrite ?");
    question.icon = QMessageBox::Information;
    question.buttons = QMessageBox::Yes | QMessageBox::No;
    question.parent = this;
    // Request and file name are captured by value, since the answer may come after this method has
    // returned and its locals are gone.
    QuestionBox::ask(question, this, [this, request, fileName](QMessageBox::StandardButton answer) {
        if (answer == QMessageBox::Yes)
            startDownload(request, fileName);
    });
}

// Uses the page's own access manager, so the download shares its cookies and proxy. The map from
// reply to file name lets several downloads run side by side.
void WWebContainer::startDownload(QNetworkRequest const& request, QString const& fileName)
{
    QNetworkReply* reply = m_view->page()->networkAccessManager()->get(request);
    m_downloads.insert(reply, fileName);
    connect(reply, &QNetworkReply::finished, this, &WWebContainer::on_replyFinished);
}

// The file is written only from a successful answer, and replaced whole:
// a failed download leaves what was there.
void WWebContainer::on_replyFinished()
{
    // sender() is only valid while the reply's signal calls this slot, so the method must not be
    // called directly.
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply || !m_downloads.contains(reply))
        return;
    // Taking the entry out means each reply is handled once. deleteLater() leaves the reply
    // readable until control is back in the event loop, so it can still be used below.
    QString const fileName = m_downloads.take(reply);
    reply->deleteLater();
    int const status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means that the answer carried no HTTP status, as with a local file; then the error
    // code alone decides. A 302 has no error code but lies outside 200 to 299 and counts as
    // failed.
    if (reply->error() != QNetworkReply::NoError || (status != 0 && (status < 200 || status > 299))) {
        writeLog(DetailLevel, QStringLiteral("[Internal] Download of %1 failed (%2)")
                                  .arg(reply->url().toString())
                                  .arg(status ? QString::number(status) : reply->errorString()));
        return;
    }
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failure in any
    // of the three calls keeps the old file. An empty answer writes 0 bytes, which is a success
    // and gives an empty file.
    if (!file.open(QIODevice::WriteOnly) || file.write(reply->readAll()) < 0 || !file.commit())
        warnCannotSaveFile(this);
}

// ---- Sizes and events -----------------------------------------------------------------

QSize WWebContainer::sizeHint() const
{
    // The first size that is known wins: the fixed size, the page's contents, the field's pixel
    // size, then the frame's default. Contents of 0 by 0, as before a page is laid out, are
    // skipped, while 0 by 40 is accepted because isNull() needs both to be zero.
    if (hasFixedSize())
        return getFixedSize();
    QSize const contents = m_view->page()->currentFrame()->contentsSize();
    if (contents.width() >= 0 && contents.height() >= 0 && !contents.isNull())
        return contents;
    FieldHost* field = m_host.field();
    return field ? QSize(field->pixelWidth(), field->pixelHeight()) : QFrame::sizeHint();
}

// A stretched direction may shrink to a small minimum, while the other keeps the hint. With a hint
// of 300 by 120, stretch "x" and a narrow minimum, the result is 10 by 120; without stretch it is
// the full 300 by 120.
QSize WWebContainer::minimumSizeHint() const
{
    QString const stretch = m_host ? m_host->stretch() : QString();
    bool const narrow = m_host && m_host->narrowMinimum();
    QSize const reference = referenceMinimum();
    if (stretch == QLatin1String("x"))
        return QSize(narrow ? 10 : reference.width(), sizeHint().height());
    if (stretch == QLatin1String("y"))
        return QSize(sizeHint().width(), narrow ? 10 : reference.height());
    if (stretch == QLatin1String("both"))
        return narrow ? QSize(0, 0) : reference;
    return sizeHint();
}

bool WWebContainer::eventFilter(QObject* watched, QEvent* event)
{
    // The host's answer becomes the filter's result: true keeps the press from the page, false
    // lets the view handle it as usual.
    if (watched == m_view && event->type() == QEvent::MouseButtonPress && m_host)
        return m_host->pagePressed(this, static_cast<QMouseEvent*>(event));
    return QFrame::eventFilter(watched, event);
}

QString WWebContainer::QAData() const
{
    return m_host && m_mode == WebContainerHost::ComponentMode ? m_host->qaData() : QString();
}

bool WWebContainer::QAHScrollBarVisible() const
{
    QWebFrame* frame = m_view && m_view->page() ? m_view->page()->mainFrame() : nullptr;
    // The engine gives an empty rectangle for a scroll bar that is not there, and isValid() is
    // false for it.
    return frame && frame->scrollBarGeometry(Qt::Horizontal).isValid();
}

bool WWebContainer::QAVScrollBarVisible() const
{
    QWebFrame* frame = m_view && m_view->page() ? m_view->page()->mainFrame() : nullptr;
    return frame && frame->scrollBarGeometry(Qt::Vertical).isValid();
}

#include "moc_wwebcontainer.cpp"
