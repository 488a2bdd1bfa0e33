#ifndef ZEL_REPORTVIEWERPROVIDER_H
#define ZEL_REPORTVIEWERPROVIDER_H

#include <QObject>
#include <QString>

// Where the report front end finds a running report viewer: the monitor's
// report viewer manager implements it by starting the viewer process. A
// request is answered, now or later, by viewerStarted (the address to
// connect to) or viewerFailsToStart; one announcement serves every front
// end waiting at that moment. GUI thread.
class ReportViewerProvider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    virtual void startViewer() = 0;

signals:
    void viewerStarted(QString const& host, quint16 port);
    void viewerFailsToStart();
};

#endif
