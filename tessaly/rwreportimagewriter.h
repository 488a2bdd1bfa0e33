#ifndef RWREPORTIMAGEWRITER_H
#define RWREPORTIMAGEWRITER_H

#include <QObject>
#include <QString>

class RWRemoteException;
class RWReport;

// Writes one JPEG image per printable page of a report file into the current
// working directory: <base name><page number, 4 digits>.jpg.
class RWReportImageWriter : public QObject {
    Q_OBJECT
public:
    RWReportImageWriter();

    bool convertSvgFileToImages(const QString& fileName, QString& errorString);

    static QString imageFileName(const QString& reportFileName, int index);

public slots:
    void onManagerLoadedPrintablePage(RWReport* report, int index, bool containsUpdates);
    void onManagerAbortedLoading(RWReport* report, const QString& msg, RWRemoteException* exception);

private:
    bool m_failed = false;
    QString m_errorText;
    QString m_fileName;
};

#endif
