#ifndef ZEL_QTSINGLEAPPLICATION_H
#define ZEL_QTSINGLEAPPLICATION_H

#include <QApplication>

class QtLocalPeer;

// The application object of zel: one running instance per program version
// and user; a later start hands its request over (QtLocalPeer).
class QtSingleApplication : public QApplication {
    Q_OBJECT
public:
    QtSingleApplication(const QString& appId, int& argc, char** argv);
    ~QtSingleApplication() override;

    bool isRunning();
    bool sendMessage(const QString& message, int timeout = 5000);
    QString id() const;

    static QtSingleApplication* instance();

    // Qt's messages (main installs it): warnings and worse on standard error,
    // debug lines on standard output only while QA runs or a debug switch
    // (g_DndDebug, g_QADebug, g_TreeDebug, g_InterfaceDebug) is on.
    static void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text);
    // What notify does, on `app`'s own Qt delivery: while QA runs, an event
    // the QA automation posted (QAEventPairs) first passes through the
    // application's event filters addressed to nobody, as window-system
    // input does, and is then delivered.
    static bool deliver(QApplication& app, QObject* receiver, QEvent* event);

public slots:
    bool notify(QObject* receiver, QEvent* event) override;

signals:
    void messageReceived(const QString& message);

protected:
    bool event(QEvent* event) override;

private:
    QtLocalPeer* m_Peer = nullptr;
};

#endif
