#ifndef ZEL_HTTPNOTICES_H
#define ZEL_HTTPNOTICES_H

#include <QObject>

// Where the HTTP workers' notices to the user go: the monitor, above this
// library, connects trayMessage to its tray. Lives in the application thread.
class HttpNotices : public QObject {
    Q_OBJECT
public:
    static HttpNotices* instance();

signals:
    void trayMessage(const QString& title, const QString& message);

private:
    HttpNotices() = default;
};

#endif
