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
