// The event player's drags and native wheel, played offscreen by stand-ins
// of the outside simulators that write down how they were called.
#include "controller/qa.h"
#include "controller/qaeventplayer.h"
#include "tests/common/testrunner.h"
#include "tests/common/testutil.h"
#include "tests/controller/qatestprogram.h"
#include "tests/controller/tst_functioncallfixture.h"
#include "view/nuserinterface.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>

namespace {
using R = CallingRuntime;

// Simulators found first on PATH while the object lives. Each writes its
// name and arguments as one line to the log, then behaves as told.
class StandIns {
public:
    enum Behaviour { Logs, CannotStart, NeverEnds };

    StandIns()
        : m_oldPath(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_oldPath);
    }
    ~StandIns() { qputenv("PATH", m_oldPath); }

    QString path() const { return m_dir.path(); }
    void install(QString const& name, Behaviour behaviour = Logs)
    {
        QFile script(m_dir.filePath(name));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho \"$(basename \"$0\") $*\" >> '" + QFile::encodeName(log()) + "'\n");
        if (behaviour == NeverEnds)
            script.write("exec sleep 600\n");
        script.close();
        if (behaviour != CannotStart)
            script.setPermissions(script.permissions() | QFile::ExeOwner);
    }
    QString log() const { return m_dir.filePath(QStringLiteral("calls.log")); }
    QStringList calls() const
    {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

// Closes the player's error box as soon as it shows, so that no test waits
// its 4 s.
class BoxCloser : public QObject {
public:
    BoxCloser() { startTimer(20); }

protected:
    void timerEvent(QTimerEvent*) override { QAEventPlayer::instance()->closeErrorBox(); }
};

// Counts the wheel events a widget receives.
class WheelCounter : public QObject {
public:
    explicit WheelCounter(QWidget* watched) { watched->installEventFilter(this); }
    int wheels = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel)
            ++wheels;
        return false;
    }
};

// A session of the two-field program under QA with a scroll bar "bar" in
// its window.
struct WheelSession {
    explicit WheelSession(bool replay = false)
        : runtime(replay)
    {
        runtime.order(QATestProgram::TwoFields);
        QTRY_VERIFY(window() && window()->isVisible());
        bar = new QScrollBar(Qt::Vertical, window());
        bar->setObjectName(QStringLiteral("bar"));
        bar->setRange(0, 100);
        bar->show();
        QCOMPARE(runtime.call("qa", "startQA"), R::status(0));
    }
    QWidget* window() const
    {
        Shared<Node> const node = runtime.view() ? runtime.view()->getNode(10) : Shared<Node>();
        return node ? node->getMainWidget() : nullptr;
    }
    // Plays the list and waits until the player is done with it.
    void play(QString const& list)
    {
        QCOMPARE(runtime.call("qa", "playEventList", {list, "0", "0"}), R::values(0, {R::integer(0, 1)}));
        QTRY_VERIFY_WITH_TIMEOUT(!QAEventPlayer::instance()->isPlaying(), 20000);
    }

    R runtime;
    QPointer<QScrollBar> bar;
    BoxCloser boxes;
};

} // namespace

class TestQADrags : public QObject {
    Q_OBJECT
private slots:
    void init() { QAEventPlayer::instance()->clearErrors(); }

    // With native events on, a wheel group starts the wheel simulator and
    // waits for both its end and the wheel event it causes; Qt gets no
    // wheel event from the player itself.
    void nativeWheel_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<bool>("wheelArrives");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("error");
        QTest::newRow("down") << "(WheelDown->bar)" << int(StandIns::Logs) << true << "wheelsim down 1" << QString();
        QTest::newRow("up") << "(WheelUp->bar)" << int(StandIns::Logs) << true << "wheelsim up 1" << QString();
        QTest::newRow("no wheel event comes")
            << "(WheelDown->bar)" << int(StandIns::Logs) << false << "wheelsim down 1"
            << "timeout for external simulator command 'wheelsim down 1'";
        QTest::newRow("simulator never ends")
            << "(WheelUp->bar)" << int(StandIns::NeverEnds) << true << "wheelsim up 1"
            << "timeout for external simulator command 'wheelsim up 1'";
        QTest::newRow("simulator cannot start") << "(WheelUp->bar)" << int(StandIns::CannotStart) << false << QString()
                                                << "Could not invoke simulator command 'wheelsim up 1'";
    }
    void nativeWheel()
    {
        QFETCH(QString, group);
        QFETCH(int, behaviour);
        QFETCH(bool, wheelArrives);
        QFETCH(QString, call);
        QFETCH(QString, error);
        StandIns standIns;
        standIns.install(QStringLiteral("wheelsim"), StandIns::Behaviour(behaviour));
        WheelSession s;
        QCOMPARE(s.runtime.call("qa", "setNativeEvents", {"Wheel"}), R::values(0, {}));
        WheelCounter counter(s.bar);
        // What the window system does once the simulator ran: the wheel
        // reaches the widget under the pointer.
        QTimer nativeInput;
        QObject::connect(&nativeInput, &QTimer::timeout, [&] {
            if (!wheelArrives || standIns.calls().isEmpty())
                return;
            nativeInput.stop();
            QWheelEvent wheel(QPointF(1, 1), s.bar->mapToGlobal(QPoint(1, 1)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, true);
            QApplication::sendEvent(s.bar, &wheel);
        });
        nativeInput.start(5);

        s.play(group);
        QCOMPARE(standIns.calls(), call.isEmpty() ? QStringList() : QStringList{call});
        QCOMPARE(counter.wheels, wheelArrives ? 1 : 0);
        QCOMPARE(QAEventPlayer::instance()->getErrors(), error.isNull() ? QString("") : error);
        QCOMPARE(s.runtime.view()->isQAErrorRaised(), !error.isEmpty());
        QCOMPARE(QAEventPlayer::instance()->queuedEvents(), 0);
    }

    // Without native events the player turns the wheel itself and starts
    // nothing.
    void postedWheelStartsNoSimulator()
    {
        StandIns standIns;
        standIns.install(QStringLiteral("wheelsim"));
        WheelSession s;
        WheelCounter counter(s.bar);
        s.play("(WheelDown->bar)");
        QTRY_COMPARE(counter.wheels, 1);
        QCOMPARE(standIns.calls(), QStringList());
    }

    // While a protocol log is replayed no simulator runs: the event fails.
    void noSimulatorDuringReplay()
    {
        StandIns standIns;
        standIns.install(QStringLiteral("wheelsim"));
        WheelSession s(true);
        QCOMPARE(s.runtime.call("qa", "setNativeEvents", {"wheel"}), R::values(0, {}));
        QCOMPARE(s.runtime.call("qa", "playEventList", {"(WheelDown->bar)", "0", "0"}), R::values(0, {R::integer(0, 1)}));
        QTRY_COMPARE(QAEventPlayer::instance()->getErrors(),
                     QStringLiteral("Simulator wheelsim not executed while a protocol log is replayed"));
        QTest::qWait(200);
        QCOMPARE(standIns.calls(), QStringList());
        QCOMPARE(QAEventPlayer::instance()->queuedEvents(), 0);
        QVERIFY(s.runtime.view()->isQAErrorRaised());
    }

    // Our simulator scripts hand xdotool only checked numbers and words:
    // what they run for good arguments, and that bad ones end with exit
    // code 2, a message and no input at all.
    void simulatorScripts_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("input");
        QString const step = QStringLiteral("xdotool mousemove -- %1 %2");
        QTest::newRow("wheel down") << QStringList{"wheelsim", "down", "1"} << 0
                                    << QStringList{"xdotool click --repeat 1 --delay 30 5"};
        QTest::newRow("wheel up three") << QStringList{"wheelsim", "up", "3"} << 0
                                        << QStringList{"xdotool click --repeat 3 --delay 30 4"};
        QTest::newRow("wheel none") << QStringList{"wheelsim", "up", "0"} << 0 << QStringList();
        QTest::newRow("drag") << QStringList{"dndsim", "-t", "0", "10", "20", "90", "-20"} << 0
                              << QStringList{"xdotool mousemove --sync -- 10 20", "xdotool mousedown 1",
                                             step.arg(20).arg(15), step.arg(30).arg(10), step.arg(40).arg(5),
                                             step.arg(50).arg(0), step.arg(60).arg(-5), step.arg(70).arg(-10),
                                             step.arg(80).arg(-15), step.arg(90).arg(-20), "xdotool mouseup 1"};
        QStringList const none;
        QTest::newRow("wheel sideways") << QStringList{"wheelsim", "left", "1"} << 2 << none;
        QTest::newRow("wheel count a word") << QStringList{"wheelsim", "up", "many"} << 2 << none;
        QTest::newRow("wheel count negative") << QStringList{"wheelsim", "up", "-1"} << 2 << none;
        QTest::newRow("wheel count and a command") << QStringList{"wheelsim", "up", "1; touch x"} << 2 << none;
        QTest::newRow("wheel without count") << QStringList{"wheelsim", "up"} << 2 << none;
        QTest::newRow("drag without -t") << QStringList{"dndsim", "0", "1", "2", "3", "4"} << 2 << none;
        QTest::newRow("drag one point short") << QStringList{"dndsim", "-t", "0", "1", "2", "3"} << 2 << none;
        QTest::newRow("drag negative delay") << QStringList{"dndsim", "-t", "-5", "1", "2", "3", "4"} << 2 << none;
        QTest::newRow("drag fraction") << QStringList{"dndsim", "-t", "0", "1.5", "2", "3", "4"} << 2 << none;
        QTest::newRow("drag option as point") << QStringList{"dndsim", "-t", "0", "1", "--sync", "3", "4"} << 2 << none;
        QTest::newRow("drag substitution") << QStringList{"dndsim", "-t", "0", "$(touch x)", "2", "3", "4"} << 2 << none;
        QTest::newRow("drag octal-looking") << QStringList{"dndsim", "-t", "0", "08", "2", "3", "4"} << 2 << none;
    }
    void simulatorScripts()
    {
        QFETCH(QStringList, command);
        QFETCH(int, exitCode);
        QFETCH(QStringList, input);
        StandIns standIns;
        standIns.install(QStringLiteral("xdotool"));
        QProcess script;
        script.setWorkingDirectory(standIns.path());
        script.start(TestUtil::sourceDir() + "/scripts/qa/" + command.takeFirst(), command);
        QVERIFY(script.waitForFinished(10000));
        QCOMPARE(script.exitCode(), exitCode);
        QCOMPARE(script.readAllStandardError().isEmpty(), exitCode == 0);
        QCOMPARE(standIns.calls(), input);
        QVERIFY(!QFile::exists(standIns.path() + "/x"));
    }
};

ZEL_TEST(TestQADrags);
#include "tst_qadrags.moc"
