// The built zel, black-box: a remote-control test program connected over
// TCP asks the client to replay a protocol log and hears of the replay's
// end through its "qa_logfile_ready" action.
#include "tests/common/testrunner.h"
#include "tests/programs/zelprocess.h"
#include "tests/support/monitortestenv.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/endtoendsession.h"

#include <QDir>
#include <QTemporaryDir>

namespace qaremoteprogram {

using EndToEnd::nextEvents;

// The remote-control program: its menu 20 holds the actions that tell it
// of the other programs (21 notify, 22 log file ready).
QByteArray const RemoteProgram =
    "om 0{{an -1 UserInterface 0{{name \"rc\"}{text \"Remote\"}{type \"qa_remote_controller\"}{procId \"rc\"}"
    "{runtimeStatus \"interactive\"}{currentWindow \"10\"}}{"
    "{Window 10{{name \"rcw\"}{text \"Remote\"}}{"
    "{Menu 20{{name \"rcm\"}{text \"Remote\"}{active \"1\"}}{"
    "{MenuAction 21{{name \"qa_remote_notify\"}{active \"1\"}}{}}"
    "{MenuAction 22{{name \"qa_logfile_ready\"}{active \"1\"}}{}}"
    "{MenuAction 23{{name \"qa_error\"}{active \"1\"}}{}}}}}}}}}}";

class RemoteControl {
public:
    // Makes the call and answers the events of the batch that carries its
    // answer; the runtime then waits for the user again.
    QString call(QString const& function, QStringList const& params = {})
    {
        int const id = m_nextId;
        m_nextId += 100;
        QString text = QStringLiteral("om %1{{an 0 FunctionCall %2{{moduleName \"qa\"}{name \"%3\"}{paramCount \"%4\"}}{")
                           .arg(++m_order)
                           .arg(id)
                           .arg(function)
                           .arg(params.size());
        for (int i = 0; i < params.size(); ++i) {
            text += QStringLiteral("{FunctionCallParameter %1{{dataType \"STRING\"}{isNull \"0\"}{value \"%2\"}}{}}")
                        .arg(id + 1 + i)
                        .arg(params.at(i));
        }
        runtime.send((text + QStringLiteral("}}}")).toUtf8());
        QString const answer = nextEvents(runtime, 10000);
        waitForUser();
        return answer;
    }
    void waitForUser() { runtime.send("om " + QByteArray::number(++m_order) + "{}"); }

    TcpRuntime runtime;

private:
    int m_order = 0;
    int m_nextId = 1000;
};

QString integerAnswer(int value)
{
    return QStringLiteral("{ FunctionCallEvent 0 { { result \"0\"} } "
                          "{{FunctionCallReturn 1 {{dataType \"INTEGER\"}{isNull \"0\"}{value \"%1\"}}{}}} }")
        .arg(value);
}

class TestQARemoteProgram : public QObject {
    Q_OBJECT
private slots:
    void logReplayEndsWithLogFileReady()
    {
        QTemporaryDir home;
        int const port = MonitorTestEnv::freePort();
        ZelProcess zel(home.path(), {"-n", "-A", "0", "-p", QString::number(port)}, QStringLiteral("Yes"));
        QCOMPARE(zel.listeningPort(), port);
        RemoteControl remote;
        QVERIFY(remote.runtime.connect(port));
        QVERIFY(remote.runtime.handshake().startsWith("meta Client{"));
        remote.runtime.send(RemoteProgram);

        QCOMPARE(remote.call("rc_notifyRemote"),
                 QStringLiteral("{ FunctionCallEvent 0 { { result \"0\"} } }"));
        QString const sample = QDir(TestUtil::sourceDir()).filePath(QStringLiteral("samples/customers.log"));
        QCOMPARE(remote.call("playLogfile", {home.filePath("missing.log")}), integerAnswer(0));
        QCOMPARE(remote.call("playLogfile", {sample}), integerAnswer(1));

        // The replayed program tells of itself while it waits for the user;
        // the end of the replay comes after it.
        QStringList notified;
        QString ready;
        for (int i = 0; i < 20 && ready.isEmpty(); ++i) {
            QString const action = nextEvents(remote.runtime, 15000);
            QVERIFY2(!action.isEmpty(), zel.err().constData());
            QString const notification = remote.call("rc_getNotifyProcId");
            if (action == QLatin1String("{ActionEvent 0{{idRef \"22\"}}{}}"))
                ready = notification;
            else
                notified << action + notification;
        }
        QVERIFY2(ready.contains(QStringLiteral("{FunctionCallReturn 2 {{dataType \"STRING\"}{isNull \"0\"}{value \"qa_logfile_ready\"}}{}}"
                                               "{FunctionCallReturn 1 {{dataType \"STRING\"}{isNull \"0\"}{value \"qa_logfile_ready:0\"}}{}}")),
                 qPrintable(ready));
        for (QString const& seen : qAsConst(notified))
            QVERIFY2(seen.startsWith(QStringLiteral("{ActionEvent 0{{idRef \"21\"}}{}}")) && seen.contains("QALOGPLAYER:"),
                     qPrintable(seen));
        QVERIFY2(zel.isRunning(), zel.err().constData());
    }
};

ZEL_TEST(TestQARemoteProgram);

} // namespace qaremoteprogram

#include "tst_qaremoteprogram.moc"
