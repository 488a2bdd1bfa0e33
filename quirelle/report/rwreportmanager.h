#ifndef RWREPORTMANAGER_H
#define RWREPORTMANAGER_H

#include "quirelle/quirelle_global.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "quirelle/report/rwremoteexception.h"
#include "quirelle/report/rwreportprintjob.h"

class QIODevice;
class QTcpServer;
class RWReport;

// The process-wide owner of all reports: makes a report of every source (an
// accepted connection, a file, a command's output) and relays the signals of
// every report with the report or print job first.
class QUIRELLE_EXPORT RWReportManager : public QObject {
    Q_OBJECT
public:
    static RWReportManager* getInstance();
    static void deleteInstance();
    ~RWReportManager() override;

    // Replaces the report server; the port is taken modulo 65536. Reports
    // already received keep loading.
    bool listenAt(int port, bool anyAddress);
    // Ends the report server as a listen that failed does: getListenPort
    // answers 0. For a number that callers refuse as a port.
    void refuseListening();
    void stopListening();
    bool isListening() const;
    // -1 without a server, 0 when it failed to listen.
    int getListenPort() const;

    // The manager's report takes the device, open for reading.
    void loadReport(QIODevice* device);
    bool loadReport(const QString& fileName, QString& errorString, bool synchronous);
    void loadReportFromProcess(const QString& commandLine);

    QList<RWReport*> getReports() const;
    QList<RWReport*> getLoadingReports() const;
    QList<RWReportPrintJob*> getRunningPrintJobs() const;

signals:
    void loadedPage(RWReport* report, int index);
    void loadedPrintablePage(RWReport* report, int index, bool containsUpdates);
    void completedLoading(RWReport* report);
    void canceledLoading(RWReport* report);
    void abortedLoading(RWReport* report, const QString& errorString, RWRemoteException* exception);
    void deleting(RWReport* report);
    void printedPage(RWReportPrintJob* printJob, int index);
    void completedPrinting(RWReportPrintJob* printJob);
    void canceledPrinting(RWReportPrintJob* printJob);
    void abortedPrinting(RWReportPrintJob* printJob, const QString& errorString);

public slots:
    void newConnection();

private slots:
    void onReportLoadedPage(int index);
    void onReportLoadedPrintablePage(int index, bool containsUpdates);
    void onReportCompletedLoading();
    void onReportCanceledLoading();
    void onReportAbortedLoading(const QString& errorString, RWRemoteException* exception);
    void onReportDeleting();
    void onReportPrintedPage(RWReportPrintJob* printJob, int index);
    void onReportCompletedPrinting(RWReportPrintJob* printJob);
    void onReportCanceledPrinting(RWReportPrintJob* printJob);
    void onReportAbortedPrinting(RWReportPrintJob* printJob, const QString& errorString);

private:
    RWReportManager() = default;
    void doLoadReport(RWReport* report);
    RWReport* senderReport() const;

    static RWReportManager* m_instance;
    QList<QPointer<RWReport>> m_reports;
    QTcpServer* m_server = nullptr;
};

#endif
