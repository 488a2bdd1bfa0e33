/*
 * Turns connections, files and commands into reports and gathers the signals of all reports in one
 * object. Each source becomes a device inside a new RWReport, which doLoadReport registers,
 * connects and starts. The relay slots put the sending report in front of the arguments, or pass
 * on the print job they were given. Reports can delete themselves, so the list holds guarded
 * pointers and is read through getReports, which drops the null ones.
 */
#include "quirelle/report/rwreportmanager.h"

#include "quirelle/report/rwreport.h"
#include "quirelle/report/rwsignallingfile.h"

#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

RWReportManager* RWReportManager::m_instance = nullptr;

RWReportManager* RWReportManager::getInstance()
{
    if (!m_instance)
        m_instance = new RWReportManager;
    return m_instance;
}

void RWReportManager::deleteInstance()
{
    // The pointer is cleared only afterwards, so a receiver of the deleting signals that calls
    // getInstance gets this manager and not a new one.
    delete m_instance;
    m_instance = nullptr;
}

RWReportManager::~RWReportManager()
{
    // Entries of reports that are already gone are null, and deleting null does nothing. The
    // remaining reports emit deleting here, which is still relayed.
    for (const QPointer<RWReport>& report : qAsConst(m_reports))
        delete report.data();
    delete m_server;
}

bool RWReportManager::listenAt(int port, bool anyAddress)
{
    // The old server goes first, so that its port is free when the same one is requested again.
    delete m_server;
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &RWReportManager::newConnection);
    // The cast wraps the number: 65537 becomes port 1. When listen fails, the idle server is kept,
    // and getListenPort answers 0.
    return m_server->listen(anyAddress ? QHostAddress::Any : QHostAddress::LocalHost, quint16(port));
}

void RWReportManager::refuseListening()
{
    delete m_server;
    // Neither connected nor told to listen, so it accepts nothing.
    m_server = new QTcpServer(this);
}

void RWReportManager::stopListening()
{
    delete m_server;
    m_server = nullptr;
}

bool RWReportManager::isListening() const
{
    return m_server && m_server->isListening();
}

int RWReportManager::getListenPort() const
{
    return m_server ? m_server->serverPort() : -1;
}

void RWReportManager::newConnection()
{
    // Takes all waiting connections and stops at the null that marks an empty queue.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // The report owns the connection; it outlives the server.
        socket->setParent(nullptr);
        loadReport(socket);
    }
}

void RWReportManager::loadReport(QIODevice* device)
{
    doLoadReport(new RWReport(device, QString()));
}

bool RWReportManager::loadReport(const QString& fileName, QString& errorString, bool synchronous)
{
    QFile* file = synchronous ? new QFile(fileName) : new RWSignallingFile(fileName);
    if (!file->open(QIODevice::ReadOnly)) {
        // The error text must be read before the file is deleted.
        errorString = QStringLiteral("Cannot open file \"%1\" for reading, error: %2").arg(fileName, file->errorString());
        delete file;
        return false;
    }
    auto report = new RWReport(file, fileName);
    // Replaces the full path as the title; dir/a.b.xml gives a. A title found in the stream later
    // takes its place.
    report->setReportTitle(fileName, QFileInfo(fileName).baseName());
    doLoadReport(report);
    // Means only that the file was opened. Errors in its content arrive through abortedLoading.
    return true;
}

void RWReportManager::loadReportFromProcess(const QString& commandLine)
{
    auto process = new QProcess;
    // Splits at spaces outside double quotes: gen -o "x y" runs gen with the arguments -o and x y.
    QStringList arguments = QProcess::splitCommand(commandLine);
    QString program = arguments.isEmpty() ? QString() : arguments.takeFirst();
    process->start(program, arguments, QIODevice::ReadOnly);
    // The command line serves as system id and therefore as the first title.
    doLoadReport(new RWReport(process, commandLine));
}

void RWReportManager::doLoadReport(RWReport* report)
{
    m_reports.append(report);
    connect(report, &RWReport::loadedPage, this, &RWReportManager::onReportLoadedPage);
    connect(report, &RWReport::loadedPrintablePage, this, &RWReportManager::onReportLoadedPrintablePage);
    connect(report, &RWReport::completedLoading, this, &RWReportManager::onReportCompletedLoading);
    connect(report, &RWReport::canceledLoading, this, &RWReportManager::onReportCanceledLoading);
    connect(report, &RWReport::abortedLoading, this, &RWReportManager::onReportAbortedLoading);
    connect(report, &RWReport::deleting, this, &RWReportManager::onReportDeleting);
    connect(report, &RWReport::printedPage, this, &RWReportManager::onReportPrintedPage);
    connect(report, &RWReport::completedPrinting, this, &RWReportManager::onReportCompletedPrinting);
    connect(report, &RWReport::canceledPrinting, this, &RWReportManager::onReportCanceledPrinting);
    connect(report, &RWReport::abortedPrinting, this, &RWReportManager::onReportAbortedPrinting);
    // Comes last, so signals emitted during the call already reach the manager and getReports
    // already includes the report.
    report->startLoading();
}

QList<RWReport*> RWReportManager::getReports() const
{
    QList<RWReport*> reports;
    for (const QPointer<RWReport>& report : m_reports) {
        if (report)
            reports.append(report);
    }
    return reports;
}

QList<RWReport*> RWReportManager::getLoadingReports() const
{
    QList<RWReport*> reports;
    for (RWReport* report : getReports()) {
        if (report->isLoading())
            reports.append(report);
    }
    return reports;
}

QList<RWReportPrintJob*> RWReportManager::getRunningPrintJobs() const
{
    QList<RWReportPrintJob*> jobs;
    for (RWReport* report : getReports())
        jobs += report->getRunningPrintJobs();
    return jobs;
}

RWReport* RWReportManager::senderReport() const
{
    // Valid only while a slot called by a report's signal is running; otherwise sender() is null.
    return qobject_cast<RWReport*>(sender());
}

void RWReportManager::onReportLoadedPage(int index)
{
    emit loadedPage(senderReport(), index);
}

void RWReportManager::onReportLoadedPrintablePage(int index, bool containsUpdates)
{
    emit loadedPrintablePage(senderReport(), index, containsUpdates);
}

void RWReportManager::onReportCompletedLoading()
{
    emit completedLoading(senderReport());
}

void RWReportManager::onReportCanceledLoading()
{
    emit canceledLoading(senderReport());
}

void RWReportManager::onReportAbortedLoading(const QString& errorString, RWRemoteException* exception)
{
    emit abortedLoading(senderReport(), errorString, exception);
}

void RWReportManager::onReportDeleting()
{
    // The cast still works because the report emits this from its own destructor. With QObject's
    // destroyed signal it would give null.
    emit deleting(senderReport());
}

void RWReportManager::onReportPrintedPage(RWReportPrintJob* printJob, int index)
{
    emit printedPage(printJob, index);
}

void RWReportManager::onReportCompletedPrinting(RWReportPrintJob* printJob)
{
    emit completedPrinting(printJob);
}

void RWReportManager::onReportCanceledPrinting(RWReportPrintJob* printJob)
{
    emit canceledPrinting(printJob);
}

void RWReportManager::onReportAbortedPrinting(RWReportPrintJob* printJob, const QString& errorString)
{
    emit abortedPrinting(printJob, errorString);
}

#include "moc_rwreportmanager.cpp"
