// The event player's drags and native wheel, played offscreen by stand-ins
// of the outside simulators that write down how they were called.
#include "controller/qa/qa.h"
#include "controller/qa/qaeventplayer.h"
#include "tests/common/testrunner.h"
#include "tests/common/testutil.h"
#include "tests/controller/qa/qatestprogram.h"
#include "tests/support/callingruntime.h"
#include "tests/support/tableruntime.h"
#include "tests/view/settingsfixture.h"
#include "tests/support/endtoendsession.h"
#include "tests/support/xdisplaysession.h"
#include "view/tables/ntable.h"
#include "view/tables/tableprivate.h"
#include "view/tables/wheaderview.h"
#include "view/windows/nuserinterface.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QWheelEvent>

namespace qadrags {

using R = CallingRuntime;

// Tables save their columns' settings when they go.
bool const s_settingsRedirected = redirectSettings();

// Simulators found first on PATH while the object lives. Each writes its
// name and arguments as one line to the log, then behaves as told.
class StandIns {
public:
    enum Behaviour { Logs, CannotStart, NeverEnds };

    // Folders holding our real simulators (scripts/env.sh puts them on
    // PATH) leave PATH too: a stand-in that cannot start must not fall
    // back to the real script.
    StandIns()
        : m_oldPath(qgetenv("PATH"))
    {
        QByteArrayList kept{QFile::encodeName(m_dir.path())};
        for (QByteArray const& folder : m_oldPath.split(':')) {
            QDir const dir(QFile::decodeName(folder));
            if (!dir.exists(QStringLiteral("dndsim")) && !dir.exists(QStringLiteral("wheelsim")))
                kept << folder;
        }
        qputenv("PATH", kept.join(':'));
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

// Our own simulator scripts first on PATH while the object lives.
class OurSimulators {
public:
    OurSimulators()
        : m_oldPath(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(TestUtil::sourceDir()) + "/scripts/qa:" + m_oldPath);
    }
    ~OurSimulators() { qputenv("PATH", m_oldPath); }

private:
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

// A session whose runtime shows a display array "tab" of 4 columns of
// widths 60, 100, 80 and 70 (cells "r<row>c<column>"). What the client
// sends on its own is answered with an empty order.
struct TableSession {
    explicit TableSession(bool replay = false)
        : runtime(replay)
    {
        TableRuntime::Options options;
        options.rows = 5;
        options.columns = 4;
        options.pageSize = 3;
        options.tableAttributes = "{tabName \"tab\"}";
        QByteArray program = TableRuntime(options).program();
        program.chop(program.endsWith('\n') ? 1 : 0);
        runtime.sendApplied(program);
        settle();
        QTRY_VERIFY(tableWidget() && tableWidget()->isVisible());
        // Under a window manager the window may be placed and sized after
        // the first batches: what that sends is skipped.
        QCOMPARE(call("startQA"), R::status(0));
        int const widths[] = {60, 100, 80, 70};
        for (int c = 0; c < 4; ++c)
            header()->resizeSection(c, widths[c]);
        for (int c = 0; c < 3; ++c)
            QCOMPARE(header()->sectionSize(c), widths[c]);
    }
    void settle()
    {
        for (int i = 0; i < 20; ++i) {
            if (runtime.answer(TestUtil::waitMs(300)) == QLatin1String("<no answer>"))
                return;
            runtime.order(QByteArray());
        }
    }
    // A call's answer; what the views send on their own meanwhile is
    // answered and skipped.
    QString call(QString const& command, QStringList const& params = {})
    {
        runtime.callNoWait("qa", command, params);
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            QString const batch = runtime.answer(qMax(0, 5000 - int(clock.elapsed())));
            int const at = batch.indexOf(QLatin1String("{ FunctionCallEvent"));
            if (at >= 0) {
                // The client waits for the runtime's next order before it
                // counts as idle again.
                runtime.order(QByteArray());
                return batch.mid(at);
            }
            if (batch == QLatin1String("<no answer>"))
                return batch;
            runtime.order(QByteArray());
        }
    }
    View* view() const { return runtime.view(); }
    NTable* table() const { return dynamic_cast<NTable*>(view()->getNode(TableRuntime::TableId).data()); }
    TablePrivate* strategy() const { return table() ? table()->getPrivate() : nullptr; }
    QWidget* tableWidget() const { return strategy() ? strategy()->getWidget() : nullptr; }
    WHeaderView* header() const { return strategy()->getHorizontalHeader(); }
    // A header position in global coordinates, as the drags aim: x from
    // the table view, y the header's middle.
    QPoint global(int x) const
    {
        return QPoint(tableWidget()->mapToGlobal(QPoint(x, 0)).x(),
                      header()->mapToGlobal(QPoint((header()->width() - 1) / 2, (header()->height() - 1) / 2)).y());
    }
    // The middle of a cell on the screen.
    QPoint cell(int row, int column) const
    {
        auto* view = static_cast<TablePrivateItemView*>(strategy())->getItemView();
        auto* table = qobject_cast<QTableView*>(view);
        return view->viewport()->mapToGlobal(QPoint(table->columnViewportPosition(column) + table->columnWidth(column) / 2,
                                                     table->rowViewportPosition(row) + table->rowHeight(row) / 2));
    }
    static QString drag(QPoint const& from, QPoint const& to, int delay = 0)
    {
        return QStringLiteral("dndsim -t %1 %2 %3 %4 %5").arg(delay).arg(from.x()).arg(from.y()).arg(to.x()).arg(to.y());
    }
    void waitForPlayer()
    {
        QVERIFY(answerUntil([] { return !QAEventPlayer::instance()->isPlaying(); }));
    }
    // Answers what the client sends (page sizes of the views as they
    // change) until the condition holds; false after 20 s.
    bool answerUntil(std::function<bool()> const& condition)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > 20000)
                return false;
            if (runtime.answer(20) != QLatin1String("<no answer>"))
                runtime.order(QByteArray());
        }
        return true;
    }

    R runtime;
    BoxCloser boxes;
};

// Stands in for the header's own judgement of where its resize grip is:
// it shows the resize cursor only while the pointer is at one global x,
// and sees nothing else of the moves.
class GripAt : public QObject {
public:
    GripAt(WHeaderView* header, int globalX)
        : m_header(header)
        , m_x(globalX)
    {
        header->viewport()->installEventFilter(this);
    }
    QList<int> probes;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseMove)
            return false;
        // Moving the pointer may bring a move of its own besides the
        // posted one.
        int const x = static_cast<QMouseEvent*>(event)->globalPos().x();
        if (probes.isEmpty() || probes.last() != x)
            probes << x;
        if (x == m_x)
            m_header->viewport()->setCursor(Qt::SplitHCursor);
        else
            m_header->viewport()->unsetCursor();
        return true;
    }

private:
    WHeaderView* m_header;
    int m_x;
};

// The runtime's side of a drag between cells of its table. It answers
// from a timer, as the drag runs its own event loop until the button goes
// up: a runtime that waited in the test's own loop would answer nothing
// after "dragEnter", and the table sends no "dragOver" (nor a "drop")
// while its last event is unanswered. Every batch gets an order; the drag
// events are kept in their order.
class CellDragRuntime : public QObject {
public:
    explicit CellDragRuntime(R& runtime)
        : m_runtime(runtime)
    {
        startTimer(5);
    }
    QStringList events;

protected:
    void timerEvent(QTimerEvent*) override
    {
        QString const batch = m_runtime.arrivedAnswer();
        if (batch.isNull())
            return;
        static QRegularExpression const record(QStringLiteral(
            "\\{DragDropEvent 0\\{\\{idRef \"(\\d+)\"\\}\\{dndEventType \"(\\w+)\"\\}.*?\\}\\{\\}\\}"));
        QByteArray answer;
        for (QRegularExpressionMatchIterator it = record.globalMatch(batch); it.hasNext();) {
            QRegularExpressionMatch const m = it.next();
            events << m.captured(0);
            QString const type = m.captured(2);
            if (type == QLatin1String("dragStart"))
                answer = info("{dndMimeTypes \"text/plain\"}{dndBuffer \"r0c0\"}{dndOperation \"move\"}"
                              "{dndCanCopy \"1\"}{dndCanMove \"1\"}");
            else if (type == QLatin1String("dragEnter"))
                answer = info("{dndIdRef \"" + QByteArray::number(TableRuntime::TableId)
                              + "\"}{dndFeedback \"select\"}{dndRequiredMimeType \"text/plain\"}");
            else if (type == QLatin1String("dragOver"))
                answer = info("{dndIdRef \"" + m.captured(1).toLatin1() + "\"}{dndAccepted \"1\"}");
        }
        m_runtime.orderNoWait(answer);
    }

private:
    QByteArray info(QByteArray const& attributes)
    {
        if (m_infoSent)
            return "{un " + QByteArray::number(TableRuntime::DragDropInfoId) + "{" + attributes + "}}";
        m_infoSent = true;
        return "{an 0 DragDropInfo " + QByteArray::number(TableRuntime::DragDropInfoId) + "{" + attributes + "}{}}";
    }

    R& m_runtime;
    bool m_infoSent = false;
};

// The error answer a test program receives.
QString errorAnswer(QString const& text)
{
    return R::values(0, {R::string(0, QString(), true), R::string(0, ControllerUI::prepareString("error:" + text))});
}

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
        // No simulator may run: time for a late one.
        QTest::qWait(200);
        QCOMPARE(standIns.calls(), QStringList());
        QCOMPARE(QAEventPlayer::instance()->queuedEvents(), 0);
        QVERIFY(s.runtime.view()->isQAErrorRaised());
    }

    // A column goes a quarter of the target's width plus half its own
    // into the target, from the right end when it moves left; the pointer
    // first rests on the source.
    void moveColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("releaseDelay");
        QTest::addColumn<int>("fromX");
        QTest::addColumn<int>("toX");
        // Sections: 0 at 0 (60 wide), 1 at 60 (100), 2 at 160 (80).
        QTest::newRow("right") << 0 << 2 << 0 << 30 << 160 + 20 + 30;
        QTest::newRow("left") << 2 << 0 << 0 << 200 << 60 - (15 + 40);
        QTest::newRow("next to the right") << 1 << 2 << 0 << 110 << 160 + 20 + 50;
        QTest::newRow("release delay") << 0 << 1 << 350 << 30 << 60 + 25 + 30;
    }
    void moveColumn()
    {
        QFETCH(int, column);
        QFETCH(int, position);
        QFETCH(int, releaseDelay);
        QFETCH(int, fromX);
        QFETCH(int, toX);
        StandIns standIns;
        standIns.install(QStringLiteral("dndsim"));
        TableSession s;
        QAEventPlayer::instance()->setDragReleaseDelay(releaseDelay);
        QAEventPlayer::instance()->addMoveTableColumn(s.view(), 0, s.strategy(), column, position);
        s.waitForPlayer();
        QAEventPlayer::instance()->setDragReleaseDelay(0);
        QCOMPARE(standIns.calls(), QStringList{TableSession::drag(s.global(fromX), s.global(toX), releaseDelay)});
        QCOMPARE(QCursor::pos(), s.global(fromX));
        QCOMPARE(QAEventPlayer::instance()->getErrors(), QString(""));
        QCOMPARE(QAEventPlayer::instance()->queuedEvents(), 0);
    }

    // The pointer probes the column's right edge from 2 pixels left of it
    // to 3 right of it, one pixel a tick, until the header shows the resize
    // cursor; the drag then takes the edge by the new width less the old.
    void resizeColumn_data()
    {
        QTest::addColumn<int>("gripOffset");
        QTest::addColumn<QString>("error");
        QTest::newRow("at the first probe") << -2 << QString();
        QTest::newRow("at the edge") << 0 << QString();
        QTest::newRow("in the seventh tick") << 3 << QString();
        QTest::newRow("a pixel too far") << 4 << "did not find ResizeHandle in TableColumn";
    }
    void resizeColumn()
    {
        QFETCH(int, gripOffset);
        QFETCH(QString, error);
        StandIns standIns;
        standIns.install(QStringLiteral("dndsim"));
        TableSession s;
        // Column 0 spans 0 to 60.
        int const right = s.global(60).x();
        GripAt grip(s.header(), right + gripOffset);
        QAEventPlayer::instance()->addResizeTableColumn(s.view(), 0, s.strategy(), 0, 90);
        s.waitForPlayer();
        QList<int> probes;
        for (int x = right - 2; x <= qMin(right + gripOffset, right + 3); ++x)
            probes << x;
        QCOMPARE(grip.probes, probes);
        QPoint const edge(right + gripOffset, s.global(0).y());
        QCOMPARE(standIns.calls(),
                 error.isEmpty() ? QStringList{TableSession::drag(edge, edge + QPoint(30, 0))} : QStringList());
        QCOMPARE(QAEventPlayer::instance()->getErrors(), error.isNull() ? QString("") : error);
    }

    // The header itself shows where its grip is.
    void resizeFindsTheHeadersGrip()
    {
        StandIns standIns;
        standIns.install(QStringLiteral("dndsim"));
        TableSession s;
        QAEventPlayer::instance()->addResizeTableColumn(s.view(), 0, s.strategy(), 0, 20);
        s.waitForPlayer();
        QCOMPARE(QAEventPlayer::instance()->getErrors(), QString(""));
        QStringList const calls = standIns.calls();
        QCOMPARE(calls.size(), 1);
        QStringList const words = calls.first().split(' ');
        int const right = s.global(60).x();
        QVERIFY2(words.at(3).toInt() >= right - 2 && words.at(3).toInt() <= right + 3, qPrintable(calls.first()));
        QCOMPARE(words.at(5).toInt() - words.at(3).toInt(), -40);
    }

    // What ends a drag event early, and the texts the test program gets.
    void dragErrors_data()
    {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("removeTable");
        QTest::addColumn<QString>("error");
        QTest::newRow("simulator cannot start") << int(StandIns::CannotStart) << 2 << false
                                                << "Could not invoke dndsim emulator";
        QTest::newRow("no such position") << int(StandIns::Logs) << 7 << false << "start header!=dest header";
        QTest::newRow("table gone") << int(StandIns::Logs) << 2 << true << "drag table or drop table died already";
    }
    void dragErrors()
    {
        QFETCH(int, behaviour);
        QFETCH(int, position);
        QFETCH(bool, removeTable);
        QFETCH(QString, error);
        StandIns standIns;
        standIns.install(QStringLiteral("dndsim"), StandIns::Behaviour(behaviour));
        TableSession s;
        QAEventPlayer::instance()->addMoveTableColumn(s.view(), removeTable ? 1000 : 0, s.strategy(), 0, position);
        if (removeTable) {
            TableRuntime::Options options;
            options.columns = 4;
            s.runtime.send(TableRuntime(options).removeTable().trimmed());
            QTRY_VERIFY(!s.table());
        }
        QTRY_COMPARE_WITH_TIMEOUT(QAEventPlayer::instance()->getErrors(), error, 5000);
        QTRY_COMPARE(QAEventPlayer::instance()->queuedEvents(), 0);
        QCOMPARE(standIns.calls(), QStringList());
        QVERIFY(s.view()->isQAErrorRaised());
    }

    // While a protocol log is replayed the drag simulator is not started.
    void noDragDuringReplay()
    {
        StandIns standIns;
        standIns.install(QStringLiteral("dndsim"));
        TableSession s(true);
        QAEventPlayer::instance()->addMoveTableColumn(s.view(), 0, s.strategy(), 0, 2);
        QVERIFY(s.answerUntil([] { return QAEventPlayer::instance()->queuedEvents() == 0; }));
        QCOMPARE(QAEventPlayer::instance()->getErrors(),
                 QStringLiteral("Simulator dndsim not executed while a protocol log is replayed"));
        QCOMPARE(standIns.calls(), QStringList());
        QVERIFY(s.view()->isQAErrorRaised());
    }

    // A simulator that ends while the View's own drag still runs: the
    // player looks again after 500 ms, and the event ends once the drag
    // is over.
    void dragStillRunningLooksAgain()
    {
        StandIns standIns;
        standIns.install(QStringLiteral("dndsim"));
        TableSession s;
        s.view()->setDragNode(s.view()->getNode(TableRuntime::TableId));
        QElapsedTimer clock;
        QTimer watch;
        qint64 ranAt = -1;
        qint64 endedAt = -1;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (ranAt < 0 && !standIns.calls().isEmpty()) {
                ranAt = clock.elapsed();
                QTimer::singleShot(100, [&] { s.view()->setDragNode(Shared<Node>()); });
            }
            if (ranAt >= 0 && endedAt < 0 && QAEventPlayer::instance()->queuedEvents() == 0)
                endedAt = clock.elapsed();
        });
        clock.start();
        watch.start(5);
        QAEventPlayer::instance()->addMoveTableColumn(s.view(), 0, s.strategy(), 0, 2);
        QTRY_VERIFY_WITH_TIMEOUT(endedAt >= 0, 5000);
        QVERIFY2(endedAt - ranAt >= 400 && endedAt - ranAt < 1000, qPrintable(QString::number(endedAt - ranAt)));
        QCOMPARE(QAEventPlayer::instance()->getErrors(), QString(""));
    }

    // The column commands answer once the drag is queued: 0 for a resize,
    // 1 for a move; a table or column not found is an error answer of
    // their own, and nothing is queued.
    void columnCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("fromX");
        QTest::addColumn<int>("toX");
        QString const table = QString::number(TableRuntime::TableId);
        QString const column0 = QString::number(TableRuntime::columnId(0));
        QString const column2 = QString::number(TableRuntime::columnId(2));
        QString const one = R::values(0, {R::integer(0, 1)});
        QString const zero = R::values(0, {R::integer(0, 0)});
        QTest::newRow("move") << "moveTableColumn" << QStringList{"tab", table, column0, "2"} << one << 30 << 210;
        QTest::newRow("move to the left") << "moveTableColumn" << QStringList{"tab", table, column2, "0"} << one << 200
                                          << 5;
        QTest::newRow("resize") << "resizeTableColumn" << QStringList{"tab", table, column0, "100"} << zero << -1 << -1;
        for (QString const command : {"moveTableColumn", "resizeTableColumn"}) {
            QTest::newRow(qPrintable(command + ": table id of a column"))
                << command << QStringList{"tab", column0, column0, "1"} << errorAnswer("table not found") << 0 << 0;
            QTest::newRow(qPrintable(command + ": other table name"))
                << command << QStringList{"TAB", table, column0, "1"} << errorAnswer("table not found") << 0 << 0;
            QTest::newRow(qPrintable(command + ": column id of the table"))
                << command << QStringList{"tab", table, table, "1"} << errorAnswer("table column not found") << 0 << 0;
            QTest::newRow(qPrintable(command + ": unknown column"))
                << command << QStringList{"tab", table, "424242", "1"} << errorAnswer("table column not found") << 0
                << 0;
            QTest::newRow(qPrintable(command + ": three parameters"))
                << command << QStringList{"tab", table, column0} << R::status(-3) << 0 << 0;
        }
    }
    void columnCommands()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, params);
        QFETCH(QString, answer);
        QFETCH(int, fromX);
        QFETCH(int, toX);
        StandIns standIns;
        standIns.install(QStringLiteral("dndsim"));
        TableSession s;
        QCOMPARE(s.call("setEventDelay", {"0"}), R::status(0));
        QCOMPARE(s.call(command, params), answer);
        QTest::qWait(100);
        s.waitForPlayer();
        QStringList const calls = standIns.calls();
        if (answer != R::values(0, {R::integer(0, 0)}) && answer != R::values(0, {R::integer(0, 1)})) {
            QCOMPARE(calls, QStringList());
            QVERIFY(!s.view()->isQAErrorRaised());
        } else if (fromX >= 0) {
            QCOMPARE(calls, QStringList{TableSession::drag(s.global(fromX), s.global(toX))});
        } else {
            QCOMPARE(calls.size(), 1);
        }
        QCOMPARE(QAEventPlayer::instance()->getErrors(), QString(""));
    }

    // Unless the test set an event delay, a drag waits the 1000 ms the
    // commands give every queued input.
    void columnCommandsWaitTheEventDelay()
    {
        StandIns standIns;
        standIns.install(QStringLiteral("dndsim"));
        TableSession s;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(s.call("moveTableColumn", {"tab", QString::number(TableRuntime::TableId),
                                            QString::number(TableRuntime::columnId(0)), "1"}),
                 R::values(0, {R::integer(0, 1)}));
        // The simulator waits for the event delay: nothing before it.
        QTest::qWait(700);
        QCOMPARE(standIns.calls(), QStringList());
        QTRY_COMPARE(standIns.calls().size(), 1);
        // The delay runs on a coarse timer, which Qt may fire up to 5% early.
        QVERIFY2(clock.elapsed() >= 950, qPrintable(QString::number(clock.elapsed())));
    }

    // A cell drag goes from the middle of one cell to the middle of the
    // other; the pointer first rests on the source. Lookups that fail
    // answer a bare -3 and queue nothing.
    void dragTableCell_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("answer");
        QString const table = QString::number(TableRuntime::TableId);
        QString const column0 = QString::number(TableRuntime::columnId(0));
        QString const column1 = QString::number(TableRuntime::columnId(1));
        QTest::newRow("down and right") << QStringList{"tab", table, column0, "0", "tab", table, column1, "2"}
                                        << R::status(0);
        QTest::newRow("up") << QStringList{"tab", table, column1, "2", "tab", table, column1, "1"} << R::status(0);
        QTest::newRow("target table not found")
            << QStringList{"tab", table, column0, "0", "tab", column1, column1, "2"} << R::status(-3);
        QTest::newRow("source table name wrong")
            << QStringList{"TAB", table, column0, "0", "tab", table, column1, "2"} << R::status(-3);
        QTest::newRow("source column not found")
            << QStringList{"tab", table, table, "0", "tab", table, column1, "2"} << R::status(-3);
        QTest::newRow("target column not found")
            << QStringList{"tab", table, column0, "0", "tab", table, "424242", "2"} << R::status(-3);
        QTest::newRow("seven parameters") << QStringList{"tab", table, column0, "0", "tab", table, column1}
                                          << R::status(-3);
    }
    void dragTableCell()
    {
        QFETCH(QStringList, params);
        QFETCH(QString, answer);
        StandIns standIns;
        standIns.install(QStringLiteral("dndsim"));
        TableSession s;
        QCOMPARE(s.call("setEventDelay", {"0"}), R::status(0));
        QCOMPARE(s.call("dragTableCell", params), answer);
        QTest::qWait(100);
        s.waitForPlayer();
        if (answer == R::status(0)) {
            QPoint const from = s.cell(params.at(3).toInt(), params.at(2).toInt() - TableRuntime::columnId(0));
            QPoint const to = s.cell(params.at(7).toInt(), params.at(6).toInt() - TableRuntime::columnId(0));
            QCOMPARE(standIns.calls(), QStringList{TableSession::drag(from, to)});
            QCOMPARE(QCursor::pos(), from);
        } else {
            QCOMPARE(standIns.calls(), QStringList());
        }
        QCOMPARE(QAEventPlayer::instance()->getErrors(), QString(""));
        QVERIFY(!s.view()->isQAErrorRaised());
    }

    // On a real X server with our scripts on PATH: the header's own grip is
    // found and dragged by the drag simulator, and the native wheel turns
    // a real scroll bar.
    void realColumnResize()
    {
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestQADrags")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        OurSimulators simulators;
        TableSession s;
        s.tableWidget()->window()->activateWindow();
        QTest::qWait(300);
        QCOMPARE(s.call("setEventDelay", {"0"}), R::status(0));
        QCOMPARE(s.call("resizeTableColumn", {"tab", QString::number(TableRuntime::TableId),
                                              QString::number(TableRuntime::columnId(0)), "110"}),
                 R::values(0, {R::integer(0, 0)}));
        s.waitForPlayer();
        QCOMPARE(s.header()->sectionSize(0), 110);
        QCOMPARE(QAEventPlayer::instance()->getErrors(), QString(""));
        QCOMPARE(s.header()->sectionSize(1), 100);
    }
    void realColumnMove_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("position");
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("right") << 0 << 2 << QList<int>{1, 2, 0, 3};
        QTest::newRow("left") << 2 << 0 << QList<int>{2, 0, 1, 3};
    }
    void realColumnMove()
    {
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestQADrags")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        QFETCH(int, column);
        QFETCH(int, position);
        QFETCH(QList<int>, order);
        OurSimulators simulators;
        TableSession s;
        s.tableWidget()->window()->activateWindow();
        QTest::qWait(300);
        QCOMPARE(s.call("setEventDelay", {"0"}), R::status(0));
        QCOMPARE(s.call("moveTableColumn", {"tab", QString::number(TableRuntime::TableId),
                                            QString::number(TableRuntime::columnId(column)), QString::number(position)}),
                 R::values(0, {R::integer(0, 1)}));
        s.waitForPlayer();
        QCOMPARE(QAEventPlayer::instance()->getErrors(), QString(""));
        QList<int> shown;
        for (int visual = 0; visual < 4; ++visual)
            shown << s.header()->logicalIndex(visual);
        QCOMPARE(shown, order);
    }
    void realNativeWheel()
    {
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestQADrags")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        OurSimulators simulators;
        WheelSession s;
        s.window()->activateWindow();
        QTest::qWait(300);
        QCOMPARE(s.runtime.call("qa", "setNativeEvents", {"wheel"}), R::values(0, {}));
        WheelCounter counter(s.bar);
        s.play("(WheelDown->bar)");
        QCOMPARE(QAEventPlayer::instance()->getErrors(), QString(""));
        QCOMPARE(counter.wheels, 1);
        QVERIFY(s.bar->value() > 0);
        int const down = s.bar->value();
        s.play("(WheelUp->bar)");
        QCOMPARE(QAEventPlayer::instance()->getErrors(), QString(""));
        QVERIFY(s.bar->value() < down);
    }

    // On a real X server: a cell dragged onto another cell of its table by
    // the drag simulator. The runtime hears the whole exchange, and the
    // drop lands on the target cell's Value.
    void realCellDrag()
    {
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestQADrags")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        OurSimulators simulators;
        TableSession s;
        s.tableWidget()->window()->activateWindow();
        QTest::qWait(300);
        QCOMPARE(s.call("setEventDelay", {"0"}), R::status(0));
        QString const table = QString::number(TableRuntime::TableId);
        QCOMPARE(s.call("dragTableCell", {"tab", table, QString::number(TableRuntime::columnId(0)), "0", "tab", table,
                                          QString::number(TableRuntime::columnId(1)), "2"}),
                 R::status(0));
        CellDragRuntime runtime(s.runtime);
        QTRY_VERIFY_WITH_TIMEOUT(!QAEventPlayer::instance()->isPlaying(), 20000);
        QTRY_VERIFY(!runtime.events.isEmpty() && runtime.events.last().contains(QLatin1String("dragFinished")));
        QCOMPARE(QAEventPlayer::instance()->getErrors(), QString(""));

        QString const target = EndToEnd::dragDropEvent(TableRuntime::valueId(1, 2), QStringLiteral("dragOver"),
                                                       QStringLiteral("{dndOperation \"move\"}"));
        QStringList events = runtime.events;
        QCOMPARE(events.value(0), EndToEnd::dragDropEvent(TableRuntime::TableId, QStringLiteral("dragStart")));
        QCOMPARE(events.value(1), EndToEnd::dragDropEvent(TableRuntime::TableId, QStringLiteral("dragEnter"),
                                      QStringLiteral("{dndMimeTypes \"text/plain\"}{dndOperation \"move\"}")));
        // The cells passed on the way may each have their "dragOver".
        QVERIFY2(events.size() >= 5 && events.at(events.size() - 3) == target, qPrintable(events.join('\n')));
        for (int i = 2; i < events.size() - 2; ++i)
            QVERIFY2(events.at(i).contains(QLatin1String("{dndEventType \"dragOver\"}{dndOperation \"move\"}")),
                     qPrintable(events.at(i)));
        QCOMPARE(events.at(events.size() - 2),
                 EndToEnd::dragDropEvent(TableRuntime::valueId(1, 2), QStringLiteral("drop"),
                                         QStringLiteral("{dndBuffer \"r0c0\"}")));
        QCOMPARE(events.last(), EndToEnd::dragDropEvent(TableRuntime::TableId, QStringLiteral("dragFinished"),
                                    QStringLiteral("{dndOperation \"move\"}")));
        QVERIFY(!s.view()->getDragNode());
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
                              << QStringList{"xdotool mousemove -- 10 20", "xdotool mousedown 1",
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

} // namespace qadrags

#include "tst_qadrags.moc"
