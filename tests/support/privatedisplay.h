#ifndef PRIVATEDISPLAY_H
#define PRIVATEDISPLAY_H

// An X server of the test's own (Xvfb), and the keyboard of the windows on
// it (xdotool), for programs whose boxes and windows a test must operate.

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

class PrivateDisplay {
public:
    // Ended by SIGTERM, so that the server takes its lock file and socket
    // with it: stale ones are reclaimed by the next server, a race between
    // servers starting side by side.
    ~PrivateDisplay()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(3000)) {
                m_server.kill();
                m_server.waitForFinished(3000);
            }
        }
    }
    // Each test tries display numbers of its own, spread by its process id
    // over 100-999, instead of every server probing from 0 upwards at once;
    // the server says on its standard output when it is ready.
    bool start()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            return false;
        const int first = 100 + int(QCoreApplication::applicationPid() * 37 % 900);
        for (int attempt = 0; attempt < 20; ++attempt) {
            const QString name = QLatin1Char(':') + QString::number(100 + (first - 100 + attempt) % 900);
            if (startOn(name)) {
                m_name = name;
                return true;
            }
        }
        return false;
    }
    const QString& name() const { return m_name; }

    // The first shown window whose title matches, or an empty text.
    QString window(const QString& title) const
    {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title})
            .section(QLatin1Char('\n'), 0, 0)
            .trimmed();
    }
    // Presses Return in a window of that title, when one is shown.
    bool pressReturnIn(const QString& title) const
    {
        const QString shown = window(title);
        if (shown.isEmpty())
            return false;
        type(shown, {QStringLiteral("Return")});
        return true;
    }
    // Gives the window the keyboard focus and types the keys, one by one.
    void type(const QString& window, const QStringList& keys) const
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        for (const QString& key : keys)
            xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100"), key});
    }

private:
    bool startOn(const QString& name)
    {
        m_server.start(QStringLiteral("Xvfb"),
                       {name, QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        QByteArray number;
        QElapsedTimer clock;
        clock.start();
        while (!number.endsWith('\n') && m_server.state() != QProcess::NotRunning && clock.elapsed() < 10000) {
            m_server.waitForReadyRead(100);
            number += m_server.readAllStandardOutput();
        }
        if (number.endsWith('\n'))
            return true;
        m_server.kill();
        m_server.waitForFinished(3000);
        return false;
    }

    QString xdotool(const QStringList& arguments) const
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_name);
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("xdotool"), arguments);
        tool.waitForFinished(10000);
        return QString::fromLocal8Bit(tool.readAllStandardOutput());
    }

    QProcess m_server;
    QString m_name;
};

// Programs started while it lives find the display in their environment.
class DisplayEnvironment {
public:
    explicit DisplayEnvironment(const QString& display)
        : m_display(qgetenv("DISPLAY"))
        , m_platform(qgetenv("QT_QPA_PLATFORM"))
    {
        qputenv("DISPLAY", display.toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    ~DisplayEnvironment()
    {
        qputenv("DISPLAY", m_display);
        qputenv("QT_QPA_PLATFORM", m_platform);
    }

private:
    QByteArray m_display;
    QByteArray m_platform;
};

#endif
