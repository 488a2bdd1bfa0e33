#ifndef ZEL_CONFIGURATIONERRORS_H
#define ZEL_CONFIGURATIONERRORS_H

#include <QObject>
#include <QString>

// The one channel through which the configuration layer reports files it
// cannot use (damaged, truncated, too large, unreadable key): a log line of
// type Error, and the signal fileError that the monitor turns into a message
// box. Callable from any thread; receivers in the GUI thread get the signal
// queued.
class ConfigurationErrors : public QObject {
    Q_OBJECT
public:
    static ConfigurationErrors* getInstance();
    static void report(const QString& fileName, const QString& text);

signals:
    void fileError(const QString& fileName, const QString& text);

private:
    ConfigurationErrors() = default;
};

#endif
