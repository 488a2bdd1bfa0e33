/*
 * Starts the zel binary through QProcess and lets a test wait for what it prints and how it ends.
 * Output is moved out of the process into two buffers that only grow, and the waits for text
 * search those buffers again after each read until a deadline passes or the process is gone. The
 * destructor stops a process that still runs, then passes its error text to keepSanitizerReport.
 */
#ifndef ZELPROCESS_H
#define ZELPROCESS_H

// The built zel program as a process with its own home, settings and
// instance channel (see MonitorTestEnv::programEnvironment).

#include "tests/support/monitortestenv.h"
#include "tests/common/testutil.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <csignal>

class ZelProcess {
public:
    static QString program() { return TestUtil::binaryDir() + QStringLiteral("/bin/zel"); }

    // executable: a copy of zel elsewhere, else the built one.
    ZelProcess(const QString& home, const QStringList& arguments, const QString& answer = QStringLiteral("default"),
               const QMap<QString, QString>& extra = {}, const QString& executable = QString())
    {
        // The extra entries go in after the prepared environment, so an extra entry replaces a
        // prepared variable of the same name.
        QProcessEnvironment environment = MonitorTestEnv::programEnvironment(home, answer);
        for (auto it = extra.begin(); it != extra.end(); ++it)
            environment.insert(it.key(), it.value());
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(home);
        m_process.start(executable.isEmpty() ? program() : executable, arguments);
        // The result is not looked at here: after a failed start the state is NotRunning, so the
        // output waits end at once with nothing found.
        m_process.waitForStarted(TestUtil::waitMs(5000));
    }
    ~ZelProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            // The wait after kill() lets err() below collect what was written up to the end, and
            // QProcess is not destroyed while its child runs.
            m_process.kill();
            m_process.waitForFinished(TestUtil::waitMs(5000));
        }
        TestUtil::keepSanitizerReport(program(), err());
    }

    QProcess& process() { return m_process; }
    bool isRunning() const { return m_process.state() == QProcess::Running; }

    // The exit status as the shell sees it (0..255); -1 while it runs.
    int exitCode(int timeout = 15000)
    {
        // A process that outlasts the timeout also gives -1.
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(TestUtil::waitMs(timeout)))
            return -1;
        // -2 marks a process ended by a signal, so it cannot be mistaken for a status: the mask
        // keeps the low eight bits, which turns 256 into 0 and -1 into 255.
        return m_process.exitStatus() == QProcess::NormalExit ? (m_process.exitCode() & 0xff) : -2;
    }

    // The port of the "INFO: listening on port" line, 0 when none came.
    int listeningPort(int timeout = 15000)
    {
        static const QRegularExpression line(QStringLiteral("INFO: listening on port (\\d+)"));
        int port = 0;
        // The whole output since the start is matched, so a line printed before this call counts
        // too.
        waitOutput([&] {
            const QRegularExpressionMatch match = line.match(QString::fromLocal8Bit(m_out));
            if (match.hasMatch())
                port = match.captured(1).toInt();
            return port != 0;
        }, timeout);
        return port;
    }

    // Waits until standard error holds the text.
    bool waitError(const QString& text, int timeout = 15000)
    {
        return waitOutput([&] { return QString::fromLocal8Bit(m_err).contains(text); }, timeout);
    }

    QByteArray out() { read(); return m_out; }
    QByteArray err() { read(); return m_err; }

    // Sends the signal and returns; exitCode() does the waiting.
    void terminate() { ::kill(pid_t(m_process.processId()), SIGTERM); }

private:
    // Reading takes the data out of QProcess, so it is appended here to stay searchable for later
    // calls.
    void read()
    {
        m_out += m_process.readAllStandardOutput();
        m_err += m_process.readAllStandardError();
    }
    template <typename F>
    bool waitOutput(F condition, int timeout)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            read();
            // Tested before the deadline, so output that has already arrived counts even when the
            // time is up.
            if (condition())
                return true;
            if (clock.elapsed() > TestUtil::waitMs(timeout))
                return false;
            if (m_process.state() == QProcess::NotRunning) {
                // The process may have written between the read above and its end; this last read
                // picks that up.
                read();
                return condition();
            }
            // A short wait, so that the deadline, the process state and standard error are looked
            // at again at least about every 100 ms.
            m_process.waitForReadyRead(100);
            // Lets objects living in the test's own process handle their events while it waits.
            QCoreApplication::processEvents();
        }
    }

    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};

#endif
