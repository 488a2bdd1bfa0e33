#ifndef PRIVATEDISPLAY_H
#define PRIVATEDISPLAY_H

// An X server of the test's own (Xvfb), and the keyboard of the windows on
// it (xdotool), for programs whose boxes and windows a test must operate.

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

#include "tests/common/testutil.h"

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
    // False when a program is absent or, with failure() saying why, when the
    // installed server did not start; tests use REQUIRE_DISPLAY.
    bool start()
    {
        if (!TestUtil::absentProgram({QStringLiteral("Xvfb"), QStringLiteral("xdotool")}).isEmpty())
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
    const QString& failure() const { return m_failure; }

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
    // -noreset: by default the server resets each time its last client
    // leaves, and a client that connects meanwhile is turned away ("could
    // not connect to display"). Before a program under test has connected,
    // every xdotool call that looks for its window is such a last client; a
    // loaded machine makes the reset (it runs xkbcomp again) slow enough for
    // the program's start to fall into one.
    bool startOn(const QString& name)
    {
        m_server.start(QStringLiteral("Xvfb"),
                       {name, QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-noreset")});
        QByteArray number;
        QElapsedTimer clock;
        clock.start();
        while (!number.endsWith('\n') && m_server.state() != QProcess::NotRunning && clock.elapsed() < 10000) {
            m_server.waitForReadyRead(100);
            number += m_server.readAllStandardOutput();
        }
        if (number.endsWith('\n'))
            return true;
        m_failure = QStringLiteral("Xvfb did not start on %1: %2")
                        .arg(name, QString::fromLocal8Bit(number + m_server.readAllStandardError()));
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
    QString m_failure;
};

// Skips the test when Xvfb or xdotool is absent; fails it when the installed
// server does not start.
#define REQUIRE_DISPLAY(display)                                                  \
    do {                                                                          \
        REQUIRE_PROGRAMS(QStringLiteral("Xvfb"), QStringLiteral("xdotool"));      \
        QVERIFY2((display).start(), qPrintable((display).failure()));             \
    } while (false)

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
