// The built zel, black-box: a program whose runtime has the client play an
// event list is recorded into a protocol log; replayed from that log while
// recording again, the client sends the runtime the same batches.
#include "tests/common/testrunner.h"
#include "tests/controller/qa/qatestprogram.h"
#include "tests/programs/zelprocess.h"
#include "tests/support/monitortestenv.h"
#include "tests/support/tcpruntime.h"

#include <QFile>
#include <QTemporaryDir>

namespace qaroundtrip {

// A form with two fields and a button; the focus starts in its field "a".
QByteArray const FormOrder =
    "om 1{{an -1 UserInterface 0{{name \"road\"}{procId \"road\"}{runtimeStatus \"interactive\"}"
    "{currentWindow \"10\"}{focus \"20\"}}{{" + QATestProgram::FormWithButton + "}}}}";

// The program has the client type into both fields, moving on with Tab,
// and press the button.
QByteArray const PlayOrder =
    "om 2{{an 0 FunctionCall 100{{moduleName \"qa\"}{name \"playEventList\"}{paramCount \"3\"}}{"
    "{FunctionCallParameter 101{{dataType \"STRING\"}{isNull \"0\"}"
    "{value \"<WAITFOCUS:w_FormField_a>abc<Tab><WAITFOCUS:w_FormField_b>de f(1->w_Button_save)\"}}{}}"
    "{FunctionCallParameter 102{{dataType \"STRING\"}{isNull \"0\"}{value \"0\"}}{}}"
    "{FunctionCallParameter 103{{dataType \"STRING\"}{isNull \"0\"}{value \"0\"}}{}}}}}";

// The event batches the client sent in a protocol log, in order (the
// handshake's answer names the port and a new front-end id each time).
QStringList sentBatches(QString const& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("no log %1").arg(path)};
    QStringList sent;
    for (QByteArray const& line : file.readAll().split('\n')) {
        QList<QByteArray> const fields = line.split(':');
        if (fields.size() >= 4 && fields.at(1) == "FE" && fields.at(3).startsWith("event _om "))
            sent << QString::fromUtf8(line.mid(fields.at(0).size() + fields.at(1).size() + fields.at(2).size() + 3));
    }
    return sent;
}

class TestQARoundTrip : public QObject {
    Q_OBJECT
private slots:
    // Replayed with the recorded delays, the process ends by itself; with
    // none ("-t 0") every recorded runtime message would come at once.
    void replayedPlaySendsTheRecordedBatches_data()
    {
        QTest::addColumn<QStringList>("pacing");
        QTest::newRow("recorded delays") << QStringList();
        QTest::newRow("no delays") << QStringList{"-t", "0"};
    }
    void replayedPlaySendsTheRecordedBatches()
    {
        QFETCH(QStringList, pacing);
        QTemporaryDir home;
        QString const first = home.filePath(QStringLiteral("first.log"));
        QString const again = home.filePath(QStringLiteral("again.log"));
        QList<QByteArray> batches;
        {
            int const port = MonitorTestEnv::freePort();
            ZelProcess zel(home.path(), {"-n", "-A", "0", "-p", QString::number(port), "-r", first},
                           QStringLiteral("Yes"));
            QCOMPARE(zel.listeningPort(), port);
            TcpRuntime runtime;
            QVERIFY(runtime.connect(port));
            QVERIFY(runtime.handshake().startsWith("meta Client{"));
            runtime.send(FormOrder);
            runtime.send(PlayOrder);
            // The call's answer, then the batch of the Tab, the runtime
            // moving the focus on, and the batch of the button.
            QList<QByteArray> const answers = {"om 3{}", "om 4{{un 0{{focus \"22\"}}}}", "om 5{}"};
            for (QByteArray const& answer : answers) {
                quint8 type = 0;
                QByteArray body;
                QVERIFY2(runtime.read(type, body, 15000), zel.err().constData());
                batches << body;
                runtime.send(answer);
            }
            runtime.close();
            QVERIFY(runtime.closed());
            zel.terminate();
            QCOMPARE(zel.exitCode(), 0);
        }
        QVERIFY2(batches.last().contains("{ActionEvent 0{{idRef \"50\"}{fieldIdRef \"30\"}}{}}"), batches.last());
        QStringList const recorded = sentBatches(first);
        QVERIFY2(recorded.size() == 3, qPrintable(recorded.join('\n')));

        ZelProcess replay(home.path(),
                          QStringList{"-n", "-p", QString::number(MonitorTestEnv::freePort()), "-l", first, "-r", again}
                              + pacing,
                          QStringLiteral("Yes"));
        if (pacing.isEmpty()) {
            QCOMPARE(replay.exitCode(30000), 0);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(sentBatches(again).size() >= recorded.size(), TestUtil::waitMs(30000));
            replay.terminate();
            QCOMPARE(replay.exitCode(), 0);
        }
        QCOMPARE(sentBatches(again), recorded);
    }
};

ZEL_TEST(TestQARoundTrip);

} // namespace qaroundtrip

#include "tst_qaroundtrip.moc"
