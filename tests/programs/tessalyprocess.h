#ifndef TESSALYPROCESS_H
#define TESSALYPROCESS_H

// The built tessaly program as a process, and a client of its command
// interpreter: commands go to standard input, answers end with "$\n".

#include "tests/common/testutil.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>

class TessalyProcess {
public:
    static QString program() { return TestUtil::binaryDir() + QStringLiteral("/bin/tessaly"); }

    // A port that nothing listens on just now.
    static int freePort()
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        return server.serverPort();
    }

    explicit TessalyProcess(const QStringList& arguments, const QString& workDir = QString(),
                            const QString& executable = program(),
                            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        if (!workDir.isEmpty())
            m_process.setWorkingDirectory(workDir);
        m_process.setProcessEnvironment(environment);
        m_process.start(executable, arguments);
        m_process.waitForStarted(TestUtil::waitMs(5000));
    }
    ~TessalyProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(TestUtil::waitMs(5000));
        }
        TestUtil::keepSanitizerReport(m_process.program(), allErrors());
    }

    QProcess& process() { return m_process; }

    // Waits for the end; -1 when the program still runs.
    int exitCode(int timeout = 10000)
    {
        if (!m_process.waitForFinished(TestUtil::waitMs(timeout)))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -2;
    }
    QByteArray allOutput()
    {
        m_buffer += m_process.readAllStandardOutput();
        return m_buffer;
    }
    QByteArray allErrors()
    {
        m_errors += m_process.readAllStandardError();
        return m_errors;
    }

    // Standard output as soon as it holds at least one whole line.
    QByteArray firstLine(int timeout = 10000)
    {
        if (!fill([this] { return m_buffer.contains('\n'); }, timeout))
            return m_buffer;
        return m_buffer.left(m_buffer.indexOf('\n') + 1);
    }

    // Takes the first line of standard output off what answers read.
    QByteArray takeLine(int timeout = 10000)
    {
        const QByteArray line = firstLine(timeout);
        m_buffer.remove(0, line.size());
        return line;
    }

    void send(const QByteArray& bytes)
    {
        m_process.write(bytes);
        m_process.waitForBytesWritten(5000);
    }

    // A text answer: everything before the terminator line.
    QByteArray command(const QByteArray& command)
    {
        send(command + '\n');
        return textAnswer();
    }
    QByteArray textAnswer()
    {
        int end = -1;
        fill([&] { return (end = terminator()) >= 0; }, 10000);
        if (end < 0)
            return QByteArray("<no answer>");
        const QByteArray answer = m_buffer.left(end);
        m_buffer.remove(0, end + 2);
        return answer;
    }

    // A binary answer: the chunk sizes and the joined chunks. Text before
    // the first chunk (an error line) makes it fail.
    bool binary(const QByteArray& command, QByteArray* data, QList<int>* chunks = nullptr)
    {
        send(command + '\n');
        for (;;) {
            if (!fill([this] { return m_buffer.contains('\n'); }, 10000))
                return false;
            const int newline = m_buffer.indexOf('\n');
            const QByteArray header = m_buffer.left(newline);
            m_buffer.remove(0, newline + 1);
            if (header == "$")
                return true;
            bool ok = false;
            const int size = header.toInt(&ok);
            if (!ok)
                return false;
            if (!fill([&] { return m_buffer.size() >= size; }, 10000))
                return false;
            data->append(m_buffer.left(size));
            if (chunks)
                chunks->append(size);
            m_buffer.remove(0, size);
        }
    }

private:
    // The answer's end: a "$" line at the start of the buffer or after a
    // newline.
    int terminator() const
    {
        if (m_buffer.startsWith("$\n"))
            return 0;
        const int at = m_buffer.indexOf("\n$\n");
        return at < 0 ? -1 : at + 1;
    }
    template <typename Predicate>
    bool fill(Predicate done, int timeout)
    {
        QElapsedTimer timer;
        timer.start();
        m_buffer += m_process.readAllStandardOutput();
        while (!done()) {
            if (timer.elapsed() > TestUtil::waitMs(timeout))
                return false;
            if (!m_process.waitForReadyRead(100) && m_process.state() == QProcess::NotRunning) {
                m_buffer += m_process.readAllStandardOutput();
                return done();
            }
            m_buffer += m_process.readAllStandardOutput();
        }
        return true;
    }

    QProcess m_process;
    QByteArray m_buffer;
    QByteArray m_errors;
};

#endif
