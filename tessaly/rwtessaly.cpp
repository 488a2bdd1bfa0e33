/*
 * Builds the viewer window and keeps its actions, page label and go-to widget in step with the
 * current report. Work starts in slots such as openFile(), which hand a request to the
 * RWReportManager singleton. Pages come back through its loadedPage signal, where
 * onManagerLoadedPage() sends a report either to the printer or to the tabs. The tab widget then
 * signals page, report and zoom changes, which update m_currentPage, m_pageCount and the enabled
 * state of the actions. Both members use 0 for "no page", and m_currentPage counts from 1 while
 * the viewer's page indexes count from 0.
 */
#include "tessaly/rwtessaly.h"

#include "tessaly/rwaboutdialog.h"
#include "tessaly/rwbuildinfo.h"
#include "tessaly/rwgotowidget.h"
#include "tessaly/rwloaderrordialog.h"
#include "quirelle/widgets/rwplainreportsvgwidget.h"
#include "quirelle/report/rwremoteexception.h"
#include "quirelle/report/rwreport.h"
#include "quirelle/report/rwreportmanager.h"
#include "quirelle/widgets/rwreportprinter.h"
#include "quirelle/report/rwreportprintjob.h"
#include "quirelle/widgets/rwtabbedreportsvgwidget.h"
#include "tessaly/rwtessalylogging.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>

#include <cstdio>

namespace {
const char productLine[] = "Solmar Report Viewer";
}

// Set n has its width at index n - 1. The values must stay in ascending order, since
// iconSetForRatio() walks up them and stops at the first one that is too large.
const int RWTessaly::m_widths[5] = {16, 22, 32, 48, 64};

const QString RWTessaly::warningListeningMessage = QObject::tr(
    "Please check :\n - Your firewall and NAT router configuration,\n - If a program or an other Report Viewer's "
    "instance is already listening to this port.");

RWTessaly::RWTessaly()
{
    m_ui.setupUi(this);
    setWindowTitle(QString::fromLatin1(productLine));

    // Set 1 is not used for these icons: a result of 1 is raised to 2, so a 96 dpi screen loads
    // them from :/S2/resources/images/S2/.
    int iconSet = transformSizeUsingDpi(1);
    if (iconSet == 1)
        iconSet = 2;
    const struct {
        QAction* action;
        const char* file;
    } icons[] = {
        {m_ui.openFileAction, "folder_open.png"},      {m_ui.closeReportAction, "close.png"},
        {m_ui.printAction, "printer.png"},             {m_ui.exitAction, "exit.png"},
        {m_ui.zoomOutAction, "view_zoomOut.png"},      {m_ui.zoomInAction, "view_zoomIn.png"},
        {m_ui.firstPageAction, "navigate_beginning.png"}, {m_ui.lastPageAction, "navigate_end.png"},
        {m_ui.nextPageAction, "navigate_right.png"},   {m_ui.previousPageAction, "navigate_left.png"},
    };
    for (const auto& icon : icons)
        icon.action->setIcon(QIcon(getResourcePath(QLatin1String(icon.file), iconSet)));

    // The order matters: createView() calls updateStatusBar() and updateGoToWidget(), which use
    // m_pageLabel and m_goToWidget without a null check, so both widgets have to exist by then.
    // setupUi() comes before all of these because they use its actions, tool bar and central
    // widget.
    createAdditionalToolbarWidget();
    createStatusBar();
    treatActions();
    createView();

    connect(m_ui.printAction, &QAction::triggered, this, &RWTessaly::print);
    RWReportManager* manager = RWReportManager::getInstance();
    connect(manager, &RWReportManager::loadedPage, this, &RWTessaly::onManagerLoadedPage);
    connect(manager, &RWReportManager::abortedLoading, this, &RWTessaly::onManagerAbortedLoading);
    connect(manager, &RWReportManager::abortedPrinting, this, &RWTessaly::onManagerAbortedPrinting);
}

RWTessaly::~RWTessaly() = default;

// The productLine parameter hides the constant of the same name above. The first line fills its
// three markers in one arg() call, so a "%2" inside the program name is not taken for a marker.
QString RWTessaly::getCopyright(const QString& programName, const QString& productLine)
{
    QString text;
    text += QStringLiteral("%1 %2 build-%3\n")
                .arg(programName, QLatin1String(RWBuildInfo::version()), QLatin1String(RWBuildInfo::buildNumber()));
    text += QStringLiteral("%1\n").arg(productLine);
    text += QStringLiteral("Target %1\n").arg(RWBuildInfo::target());
    text += QLatin1String("\n");
    text += QLatin1String(RWBuildInfo::noticeLines());
    return text;
}

QString RWTessaly::getResourcePath(const QString& file, int iconSet)
{
    return QStringLiteral(":/S%1/resources/images/S%2/%3").arg(iconSet).arg(iconSet).arg(file);
}

// Picks the set whose width suits ratio times the width of the start set, leaning towards the
// smaller one. start must be 1 to 5, and the result is never below start or above 5.
int RWTessaly::iconSetForRatio(int start, double ratio)
{
    const double base = m_widths[start - 1];
    int n = start;
    for (;;) {
        if (n > 4 || ratio <= 1.0)
            return n;
        const double next = m_widths[n];
        // Steps up while the next set still fits: from set 1, a ratio of 1.5 passes 22 / 16 =
        // 1.375 and moves to set 2, then stops there because 32 / 16 = 2.
        if (ratio >= next / base) {
            ++n;
            continue;
        }
        const double ideal = ratio * base;
        const double current = m_widths[n - 1];
        // Rounds up only when the ideal width lies more than two thirds of the way to the next
        // set. From set 1, ratio 1.25 gives 20, and 4 * 0.5 > 2 is false, so set 1 stays; ratio
        // 1.3125 gives 21, and 2.5 > 1 picks set 2.
        return (ideal - current) * 0.5 > next - ideal ? n + 1 : n;
    }
}

int RWTessaly::transformSizeUsingDpi(int start) const
{
    // Without a primary screen the default of 96 dpi applies, which makes the ratio 1 and returns
    // start unchanged.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : m_defaultDpi;
    return iconSetForRatio(start, dpi / m_defaultDpi);
}

// Needs the application object, because Qt derives the program's folder from it.
QString RWTessaly::stateFilePath()
{
    return QCoreApplication::applicationDirPath() + QDir::separator() + QStringLiteral("tessaly.uistate");
}

void RWTessaly::createAdditionalToolbarWidget()
{
    m_goToWidget = new RWGoToWidget(this);
    m_ui.viewToolBar->addWidget(m_goToWidget);
    connect(m_goToWidget, &RWGoToWidget::navigateToPage, this, &RWTessaly::navigateToPage);
}

void RWTessaly::createStatusBar()
{
    m_pageLabel = new QLabel(this);
    statusBar()->addPermanentWidget(m_pageLabel, 1);
    m_listenLabel = new QLabel(this);
    RWReportManager* manager = RWReportManager::getInstance();
    // The port may have been opened before the window was built, so the label is also filled from
    // the manager's state and not just by listenAt().
    if (manager->isListening())
        m_listenLabel->setText(tr("Listening on port ") + QString::number(manager->getListenPort()));
    statusBar()->addPermanentWidget(m_listenLabel, 0);
}

void RWTessaly::treatActions()
{
    m_ui.firstPageAction->setShortcut(QKeySequence::MoveToStartOfDocument);
    m_ui.lastPageAction->setShortcut(QKeySequence::MoveToEndOfDocument);
    // Nothing is displayed yet. loadedDisplayedPage() enables printing with a report's first page,
    // and onWidgetChangedReport() sets the zoom actions.
    m_ui.printAction->setEnabled(false);
    m_ui.zoomInAction->setEnabled(false);
    m_ui.zoomOutAction->setEnabled(false);
    // A lambda is needed because triggered() passes a bool, which does not convert to the QString
    // parameter. Calling without an argument gives a null string, which makes the slot ask the
    // user.
    connect(m_ui.openFileAction, &QAction::triggered, this, [this] { openFile(); });
    connect(m_ui.openProcessAct, &QAction::triggered, this, [this] { openProcess(); });
    connect(m_ui.exitAction, &QAction::triggered, this, &QWidget::close);
    connect(m_ui.aboutAction, &QAction::triggered, this, &RWTessaly::about);
    connect(m_ui.aboutQtAction, &QAction::triggered, qApp, &QApplication::aboutQt);
    m_ui.openURLAct->setEnabled(false);
    connect(m_ui.openURLAct, &QAction::triggered, this, [this] { openURL(); });
}

void RWTessaly::createView()
{
    QWidget* central = m_ui.centralwidget;
    central->setAutoFillBackground(true);
    central->setBackgroundRole(QPalette::Dark);
    // Both members point to the same widget, owned by the central widget; m_viewer gives access to
    // it through its abstract interface.
    m_tabs = new RWTabbedReportSvgWidget(central);
    m_viewer = m_tabs;
    auto* layout = new QGridLayout(central);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs, 0, 0, 1, 1);
    m_tabs->hide();
    updateStatusBar();
    updateGoToWidget(false);
    m_ui.firstPageAction->setEnabled(false);
    m_ui.previousPageAction->setEnabled(false);
    m_ui.nextPageAction->setEnabled(false);
    m_ui.lastPageAction->setEnabled(false);
    // restoreState() matches saved tool bars by object name, so the state is loaded only after
    // setupUi() has created them.
    loadViewerState();

    connect(m_ui.closeReportAction, &QAction::triggered, m_tabs, &RWTabbedReportSvgWidget::closeReport);
    connect(m_ui.zoomInAction, &QAction::triggered, m_tabs, &RWTabbedReportSvgWidget::zoomIn);
    connect(m_ui.zoomOutAction, &QAction::triggered, m_tabs, &RWTabbedReportSvgWidget::zoomOut);
    connect(m_ui.firstPageAction, &QAction::triggered, m_tabs, &RWTabbedReportSvgWidget::firstPage);
    connect(m_ui.lastPageAction, &QAction::triggered, m_tabs, &RWTabbedReportSvgWidget::lastPage);
    connect(m_ui.nextPageAction, &QAction::triggered, m_tabs, &RWTabbedReportSvgWidget::nextPage);
    connect(m_ui.previousPageAction, &QAction::triggered, m_tabs, &RWTabbedReportSvgWidget::previousPage);
    // The window-wide context lets the keys work whichever child widget has the focus. They call
    // pageDown() and pageUp(), not the nextPage() and previousPage() slots of the actions.
    auto* pageDown = new QShortcut(QKeySequence::MoveToNextPage, this, nullptr, nullptr, Qt::WindowShortcut);
    connect(pageDown, &QShortcut::activated, m_tabs, &RWTabbedReportSvgWidget::pageDown);
    auto* pageUp = new QShortcut(QKeySequence::MoveToPreviousPage, this, nullptr, nullptr, Qt::WindowShortcut);
    connect(pageUp, &QShortcut::activated, m_tabs, &RWTabbedReportSvgWidget::pageUp);
    connect(m_tabs, &RWTabbedReportSvgWidget::changedPage, this, &RWTessaly::onWidgetChangedPage);
    connect(m_tabs, &RWTabbedReportSvgWidget::changedReport, this, &RWTessaly::onWidgetChangedReport);
    connect(m_tabs, &RWTabbedReportSvgWidget::changedZoom, this, &RWTessaly::onWidgetChangedZoom);
}

bool RWTessaly::listenAt(int port, bool allowRemote)
{
    // Ports outside 1 to 65535 fail instead of wrapping to another port.
    const bool ok = port >= 1 && port <= 65535 && RWReportManager::getInstance()->listenAt(port, allowRemote);
    // The success message is queued, so it is written once the event loop runs. The failure
    // message is written at once, because tessalyMain() ends the program on false without starting
    // that loop.
    if (ok) {
        const QString message = QStringLiteral("INFO: listening on port %1\n").arg(port);
        QMetaObject::invokeMethod(this, [this, message] { displayMessage(message); }, Qt::QueuedConnection);
        m_listenLabel->setText(tr("Listening on port ") + QString::number(port));
        return true;
    }
    displayMessage(QStringLiteral("ERROR: listening on port %1\n").arg(port));
    // The box blocks until it is answered, so an unattended start needs setSilent(true) before
    // this call.
    if (!m_silent) {
        QMessageBox::warning(this, tr("Error"),
                             tr("Failed to listen on port ") + QString::number(port) + QLatin1String("\n")
                                 + warningListeningMessage,
                             QMessageBox::Ok, QMessageBox::NoButton);
    }
    m_listenLabel->setText(QString());
    return false;
}

void RWTessaly::displayMessage(const QString& message) const
{
    // Characters outside Latin-1 are lost in the conversion. The flush makes the text reach a
    // program reading stdout through a pipe at once, where the C library would otherwise hold it
    // in its buffer.
    const QByteArray bytes = message.toLatin1();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void RWTessaly::showWindow()
{
    if (m_showMaximized)
        showMaximized();
    else
        show();
}

void RWTessaly::display()
{
    showWindow();
}

void RWTessaly::openFile(QString path)
{
    QString fileName = path;
    // Null means "ask the user", while a string that is empty but not null goes straight to
    // loadReport(). Cancelling the dialog gives an empty name and ends the call.
    if (fileName.isNull()) {
        fileName = QFileDialog::getOpenFileName(this, tr("Open SVG File"), m_lastFile, QStringLiteral("*.svg"));
        if (fileName.isEmpty())
            return;
    }
    QString errorText;
    // The tabs are not touched here: the report gets there through the loadedPage signal.
    // m_lastFile, the starting point of the next dialog, changes only on success and never to a Qt
    // resource path, which is no place on disk.
    if (RWReportManager::getInstance()->loadReport(fileName, errorText, false)) {
        if (!fileName.startsWith(QLatin1String(":/")))
            m_lastFile = fileName;
    } else {
        QMessageBox::critical(this, tr("Load Error"), errorText, QMessageBox::Ok);
    }
}

void RWTessaly::openProcess(QString cmd)
{
    QString command = cmd;
    // A cancelled input dialog returns a null string, so the call leaves through the isEmpty()
    // test and m_lastCommand stays as the suggestion for the next prompt.
    if (command.isNull())
        command = QInputDialog::getText(this, tr("Open Process"), tr("Command to execute"), QLineEdit::Normal,
                                        m_lastCommand);
    if (command.isEmpty())
        return;
    RWReportManager::getInstance()->loadReportFromProcess(command);
    m_lastCommand = command;
}

void RWTessaly::openURL(QString)
{
}

void RWTessaly::navigateToPage(int index)
{
    if (m_viewer)
        m_viewer->setCurrentPageIndex(index);
}

void RWTessaly::closeReport()
{
    if (m_viewer)
        m_viewer->closeReport();
}

void RWTessaly::about()
{
    RWAboutDialog dialog(this);
    dialog.exec();
}

void RWTessaly::print()
{
    RWReport* report = m_viewer ? m_viewer->getCurrentReport() : nullptr;
    if (!report)
        return;
    // The literal true stands where printSilently() passes the report's own
    // shouldDisplayPrintDialog(), so a print the user asks for does not depend on that setting.
    auto* printer = new RWReportPrinter(report, this);
    printer->start(true, report->getPrintingAttributes());
}

void RWTessaly::printSilently(RWReport* report)
{
    // Either object may be gone when start() returns. The QPointers turn null in that case, so the
    // test below does not touch a deleted object.
    QPointer<RWReport> guard(report);
    QPointer<RWReportPrinter> printer = new RWReportPrinter(report, this);
    printer->start(report->shouldDisplayPrintDialog(), report->getPrintingAttributes());
    // Printing did not start (dialog cancelled, no default printer): nobody
    // shows or prints the report, so let it end instead of keeping its
    // source open for good.
    if (guard && !(printer && printer->getPrintJob()) && !guard->isPrinting())
        guard->setDisplayed(false);
}

void RWTessaly::onManagerLoadedPage(RWReport* report, int index)
{
    // Only the first page starts a silent print, so a report of 5 pages is printed once and not
    // five times. Such a report never gets a tab from here.
    if (report->shouldPrintSilently()) {
        if (index == 0)
            printSilently(report);
        return;
    }
    loadedDisplayedPage(report, index);
}

void RWTessaly::loadedDisplayedPage(RWReport* report, int index)
{
    if (index == 0) {
        if (!isVisible())
            showWindow();
        m_viewer->displayReport(report);
        m_ui.printAction->setEnabled(true);
        QApplication::alert(this, 0);
    }
    // The count is the viewer's own, not one taken from the report whose page has just arrived.
    m_pageCount = m_viewer->getPageCount();
    updateStatusBar();
    m_goToWidget->setEnabled(m_pageCount != 0);
    if (m_pageCount == 1)
        m_goToWidget->setCurrentPage(m_currentPage);
    m_goToWidget->setPageCount(m_pageCount);
    // A new page can only add room ahead, so the actions are enabled here but not disabled. With
    // the second page on view (index 1), a third page makes 3 > 2 true.
    if (m_pageCount > m_viewer->getCurrentPageIndex() + 1) {
        m_ui.lastPageAction->setEnabled(true);
        m_ui.nextPageAction->setEnabled(true);
    }
    m_viewer->setSelectionMode(RWPageView::PanSelection);
}

void RWTessaly::onManagerAbortedLoading(RWReport*, const QString& message, RWRemoteException* exception)
{
    // exception may be null, and then only the plain message is shown. Both dialogs are modal, so
    // the log line is written after the user has closed them.
    if (exception) {
        RWLoadErrorDialog dialog(this, tr("Load Error"), message + QLatin1String("\nCause:") + exception->getMessage(),
                                 message + QLatin1String("\nCause:") + exception->getStackTrace(true));
        dialog.exec();
    } else {
        QMessageBox::critical(this, tr("Load Error"), message, QMessageBox::Ok);
    }
    qCDebug(lcTessaly) << "Error loading: " << message;
}

void RWTessaly::onManagerAbortedPrinting(RWReportPrintJob*, const QString& errorString)
{
    QMessageBox::critical(this, tr("Printing Error"), errorString, QMessageBox::Ok);
    qCDebug(lcTessaly) << "Error Printing: " << errorString;
}

// With 3 pages, index 0 disables first and previous, and index 2 disables next and last, since 2 +
// 1 < 3 is false.
void RWTessaly::onWidgetChangedPage(int index)
{
    m_currentPage = m_viewer->getCurrentPageIndex() + 1;
    updateStatusBar();
    updateGoToWidget(true);
    m_ui.firstPageAction->setEnabled(index >= 1);
    m_ui.previousPageAction->setEnabled(index >= 1);
    const bool more = index + 1 < m_viewer->getPageCount();
    m_ui.lastPageAction->setEnabled(more);
    m_ui.nextPageAction->setEnabled(more);
}

// A pageCount of 0 gives m_currentPage 0, which empties the page label and disables the go-to
// widget. report may be null, and then print and zoom have nothing to act on.
void RWTessaly::onWidgetChangedReport(RWReport* report, int pageCount, int currentPageIndex)
{
    m_pageCount = pageCount;
    m_currentPage = pageCount != 0 ? currentPageIndex + 1 : 0;
    updateStatusBar();
    updateGoToWidget(true);
    m_ui.firstPageAction->setEnabled(currentPageIndex >= 1);
    m_ui.previousPageAction->setEnabled(currentPageIndex >= 1);
    m_ui.lastPageAction->setEnabled(currentPageIndex + 1 < pageCount);
    m_ui.nextPageAction->setEnabled(currentPageIndex + 1 < pageCount);
    if (report) {
        m_ui.zoomInAction->setEnabled(!m_viewer->isZoomAtMax());
        m_ui.zoomOutAction->setEnabled(!m_viewer->isZoomAtMin());
        setWindowTitle(tr("%1 - %2").arg(report->getSystemIdOrTitle(), QLatin1String(productLine)));
    } else {
        m_ui.printAction->setEnabled(false);
        m_ui.zoomInAction->setEnabled(false);
        m_ui.zoomOutAction->setEnabled(false);
    }
}

void RWTessaly::onWidgetChangedZoom(bool maxReached, bool minReached)
{
    m_ui.zoomInAction->setEnabled(!maxReached);
    m_ui.zoomOutAction->setEnabled(!minReached);
}

void RWTessaly::onInterpreterClosingReport(RWReport* report)
{
    if (m_tabs)
        m_tabs->closeReportTabs(report);
}

void RWTessaly::updateStatusBar()
{
    if (m_pageCount != 0)
        m_pageLabel->setText(tr("Page: %1 of %2").arg(m_currentPage).arg(m_pageCount));
    else
        m_pageLabel->setText(QString());
}

// The call in createView() passes false because there is no current page yet.
void RWTessaly::updateGoToWidget(bool setCurrent)
{
    m_goToWidget->setEnabled(m_pageCount != 0);
    if (setCurrent)
        m_goToWidget->setCurrentPage(m_currentPage);
    m_goToWidget->setPageCount(m_pageCount);
}

bool RWTessaly::canClose()
{
    RWReportManager* manager = RWReportManager::getInstance();
    const QList<RWReportPrintJob*> jobs = manager->getRunningPrintJobs();
    const QList<RWReport*> loading = manager->getLoadingReports();
    if (jobs.isEmpty() && loading.isEmpty())
        return true;
    // Printing and loading both count: one of each gives 2 and the general text, and only a total
    // of 1 names the report.
    const int n = jobs.size() + loading.size();
    QString text;
    if (n != 1) {
        text = tr("There are %1 running jobs that will be canceled.\nAre you sure you want to quit?").arg(n);
    } else if (!loading.isEmpty()) {
        text = tr("Report \"%1\" is not complete\nAre you sure you want to quit?").arg(loading.first()->getTitle());
    } else {
        // The job's report can be null, which leaves the title in the question empty.
        RWReport* report = jobs.first()->getReport();
        text = tr("Report \"%1\" is still printing\nAre you sure you want to quit?")
                   .arg(report ? report->getTitle() : QString());
    }
    // Cancel is also the default button, so pressing Enter by habit keeps the window open.
    return QMessageBox::warning(this, tr("Report Viewer"), text, QMessageBox::Yes | QMessageBox::Cancel,
                                QMessageBox::Cancel)
        != QMessageBox::Cancel;
}

void RWTessaly::closeEvent(QCloseEvent* event)
{
    if (!canClose()) {
        event->ignore();
        return;
    }
    // The state is saved before the reports are closed and while the window is still there, so the
    // file holds the layout the user was working with. Ignoring the event above leaves window,
    // reports and file as they were.
    saveViewerState();
    m_viewer->closeAllReports();
    event->accept();
}

void RWTessaly::loadViewerState()
{
    QFile file(stateFilePath());
    // Opening the file only tests that it can be read. Without it m_showMaximized keeps its
    // initial true, so a first run starts maximized, while a file lacking the key gives false.
    if (!file.open(QIODevice::ReadOnly))
        return;
    file.close();
    QSettings settings(stateFilePath(), QSettings::IniFormat);
    restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
    // The 0 is the state version: restoreState() refuses data saved under another number, so this
    // one and the one in saveViewerState() must change together.
    restoreState(settings.value(QStringLiteral("windowState")).toByteArray(), 0);
    m_showMaximized = settings.value(QStringLiteral("isMaximize"), false).toBool();
}

void RWTessaly::saveViewerState()
{
    QFile file(stateFilePath());
    // Truncating empties the old file and shows whether it can be written. If it cannot, nothing
    // is saved and closing goes on.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.close();
    QSettings settings(stateFilePath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.setValue(QStringLiteral("windowState"), saveState(0));
    settings.setValue(QStringLiteral("isMaximize"), isMaximized());
    settings.sync();
}

#include "moc_rwtessaly.cpp"
