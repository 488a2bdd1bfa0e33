#ifndef RWCOMMANDINTERPRETER_H
#define RWCOMMANDINTERPRETER_H

#include <QByteArray>
#include <QImage>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QThread>

class RWReport;

// The channel the interpreter reads commands from and writes answers to.
class RWCommandInterpreterIODevice : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void write(const QString& text) = 0;
    virtual void write(const char* data, qint64 size) = 0;
    virtual void write(const QByteArray& data) = 0;
    virtual void flush() = 0;

signals:
    void dataReceived(const QByteArray& data);
    void closed();
};

// Blocks in read(2) on standard input and hands every block to the GUI thread.
class GSReadingThread : public QThread {
    Q_OBJECT
public:
    using QThread::QThread;

signals:
    void dataReceived(const QByteArray& data);
    void closed();

protected:
    void run() override;
};

// Standard input through GSReadingThread; answers to standard output.
class RWConsoleCommandInterpreterIODevice : public RWCommandInterpreterIODevice {
    Q_OBJECT
public:
    RWConsoleCommandInterpreterIODevice();
    ~RWConsoleCommandInterpreterIODevice() override;

    void write(const QString& text) override;
    void write(const char* data, qint64 size) override;
    void write(const QByteArray& data) override;
    void flush() override;

public slots:
    void consoleTextReceived(const QByteArray& input);

private:
    GSReadingThread* m_thread;
};

// A channel over any device (a socket, a pipe); the channel owns it.
class RWIODeviceCommandInterpreterIODevice : public RWCommandInterpreterIODevice {
    Q_OBJECT
public:
    explicit RWIODeviceCommandInterpreterIODevice(QIODevice* device);
    ~RWIODeviceCommandInterpreterIODevice() override;

    void write(const QString& text) override;
    void write(const char* data, qint64 size) override;
    void write(const QByteArray& data) override;
    void flush() override;

public slots:
    void readReadSlot();

private:
    QIODevice* m_device;
};

// Every write of an image encoder becomes one length-prefixed chunk of the
// answer.
class BinaryWriter : public QIODevice {
public:
    explicit BinaryWriter(RWCommandInterpreterIODevice* channel);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    RWCommandInterpreterIODevice* m_channel;
};

// Line commands on a channel: select reports of the report manager, page
// through them, export pages as SVG, JPEG or PNG, open files, listen.
// Every answer ends with "$\n".
class RWCommandInterpreter : public QObject {
    Q_OBJECT
public:
    explicit RWCommandInterpreter(RWCommandInterpreterIODevice* device);
    ~RWCommandInterpreter() override;

    // "listen" accepts remote connections only when the program was started
    // with the option that allows them; otherwise the local host only.
    void setRemoteConnectionsAllowed(bool allowed) { m_remoteConnectionsAllowed = allowed; }

    RWReport* getCurrentReport();
    QImage createImage(RWReport* report, int page);
    void writeBinaryResponse(QIODevice* source);
    void writeToFile(QIODevice* source, const QString& fileName);

signals:
    // "close" ends a report: whoever shows it (the viewer window) lets go of
    // it before the report is told that it is no longer displayed.
    void closingReport(RWReport* report);

public slots:
    void consoleTextReceived(const QByteArray& input);
    void onManagerLoadedPage(RWReport* report, int index);

private slots:
    void onChannelClosed();

private:
    void executeLines();
    // False when the command ends the interpreter's work (quit).
    bool execute(const QString& command);
    void closeReport(RWReport* report);
    bool isClosed(RWReport* report) const;
    QList<RWReport*> openReports() const;
    void saveImage(const QString& format, const QString& fileName);
    void writeImage(const QString& format);

    RWCommandInterpreterIODevice* m_channel;
    QString m_currentReportName;
    int m_currentPage = 0;
    float m_imageResolution = 96;
    bool m_autoSelection = false;
    bool m_remoteConnectionsAllowed = false;
    // Input not yet ended by a newline.
    QByteArray m_pending;
    bool m_executing = false;
    bool m_quit = false;
    // Reports closed through "close" that still exist (printing, or not yet
    // deleted by the event loop): no command reaches them any more.
    QList<QPointer<RWReport>> m_closed;
};

#endif
