#include "controller/session/controllerui.h"
#include "tests/common/testrunner.h"
#include "tests/view/sessionsettle.h"
#include "tests/view/settingsfixture.h"
#include "tests/view/tables/checksession.h"
#include "view/widget/wbuttongroup.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QTest>

namespace cellpaces {

// A click on a cell of another row of an input array, of each kind that
// acts on a click, at the pace of a runtime that answers late: a second
// click on another row before the first answer, a click while an earlier
// batch waits, and a click whose row the runtime refused and moved to
// later. The runtime on 127.0.0.1 answers each batch when the test says.

using namespace CheckTables;

// What a click on the cell does once its row is current.
enum Effect {
    Toggle, // the box toggles, and its value goes out
    Pick, // the item clicked ("Banana") is chosen, and its value goes out
    List, // the box's list opens
    Action, // the button's action "go" goes out
};

struct Kind {
    char const* name;
    QByteArray decoration; // the CheckBox column's when empty
    int column;
    Effect effect;
    QString sent; // the value the click gives a Toggle or Pick cell
};

QList<Kind> const Kinds = {
    // A nullable CheckBox passes through its null state.
    {"CheckBox", QByteArray(), Check, Toggle, QString()},
    {"RipCHECK", QByteArray(), Rip, Toggle, QStringLiteral("Y")},
    {"RadioGroup", RadioCell, Check, Pick, QStringLiteral("b")},
    {"RipRADIO", RipRadioCell, Check, Pick, QStringLiteral("b")},
    {"ComboBox", ComboCell, Check, List, QString()},
    {"RipCOMBO", RipComboCell, Check, List, QString()},
    {"RipBUTTON", ButtonCell, Check, Action, QString()},
    {"RipBMP", BitmapCell, Check, Action, QString()},
};

QString const ActionSent = QStringLiteral("{ActionEvent 0{{idRef \"51\"}}{}}");

// The rows of the combo boxes whose list showed, in the order they showed.
struct ListWatch : QObject {
    explicit ListWatch(QAbstractItemView* view)
        : m_view(view)
    {
        qApp->installEventFilter(this);
    }
    ~ListWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* const popup = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Show || !popup || !popup->inherits("QComboBoxPrivateContainer"))
            return false;
        int row = -1;
        for (int r = 0; r < m_view->model()->rowCount(); ++r) {
            QWidget* const editor = m_view->indexWidget(m_view->model()->index(r, Check));
            if (editor && editor == popup->parentWidget())
                row = r;
        }
        opened << row;
        return false;
    }
    QList<int> opened;

private:
    QAbstractItemView* m_view;
};

struct PaceSession : CheckSession {
    // A frozen table shows the text column in its left part, the clicked
    // cells in its centre.
    explicit PaceSession(Kind const& kind, bool frozen = false)
        : CheckSession(options(kind, frozen))
        , kind(kind)
    {
    }
    static TableRuntime::Options options(Kind const& kind, bool frozen)
    {
        TableRuntime::Options table = buttonTable("InputArray", kind.decoration);
        if (frozen)
            table.styles = TableRuntime::style("Table", {{"tableType", "frozenTable"}, {"leftFrozenColumns", "1"}});
        // The choosing kinds show "a" (Apple) on every row.
        if (kind.effect == Pick || kind.effect == List)
            table.columnValues[Check] = QStringLiteral("a");
        return table;
    }
    // A click at a person's pace on the row's cell: on its "Banana" item
    // for the radio groups, in its middle for the others.
    void click(int qtRow)
    {
        QPoint const at = kind.effect == Pick ? radioButtonAt(qtRow, kind.column, QStringLiteral("Banana"))
                                              : view->visualRect(cell(qtRow, kind.column)).center();
        mouse(QEvent::MouseButtonPress, at, 1000);
        mouse(QEvent::MouseButtonRelease, at, 80);
    }
    // The cell's editor, in the part of a frozen table that shows it.
    QWidget* editor(int qtRow) const
    {
        QModelIndex const index = cell(qtRow, kind.column);
        QAbstractItemView* const shows = view->getQAIVForIndex(index);
        return (shows ? shows : view)->indexWidget(index);
    }
    // The state a click leaves a box in: a nullable CheckBox goes to its
    // null state, a RipCHECK to its checked word.
    Qt::CheckState toggledState() const { return kind.column == Rip ? Qt::Checked : Qt::PartiallyChecked; }
    // What the cell of the current row shows of the click: "toggled" or
    // "not toggled", the item chosen, "list" or "no list", "up" for a
    // button that is not held down.
    QString shown(int qtRow) const
    {
        QWidget* const widget = editor(qtRow);
        if (auto* const box = qobject_cast<QCheckBox*>(widget))
            return box->checkState() == toggledState()
                ? QStringLiteral("toggled")
                : box->checkState() == Qt::Unchecked ? QStringLiteral("not toggled") : QStringLiteral("?");
        if (auto* const group = qobject_cast<WButtonGroup*>(widget)) {
            QAbstractButton* const checked = group->buttonGroup()->checkedButton();
            return checked ? checked->text() : QStringLiteral("none");
        }
        if (auto* const box = qobject_cast<QComboBox*>(widget))
            return box->view()->isVisible() ? QStringLiteral("list") : QStringLiteral("no list");
        if (auto* const button = qobject_cast<QAbstractButton*>(widget))
            return button->isDown() ? QStringLiteral("down") : QStringLiteral("up");
        return QStringLiteral("no editor");
    }
    // What the current row's cell shows once the click acted, or when it
    // did not.
    QString shownWhen(bool acted) const
    {
        switch (kind.effect) {
        case Toggle:
            return acted ? QStringLiteral("toggled") : QStringLiteral("not toggled");
        case Pick:
            return acted ? QStringLiteral("Banana") : QStringLiteral("Apple");
        case List:
            return acted ? QStringLiteral("list") : QStringLiteral("no list");
        case Action:
            return QStringLiteral("up");
        }
        return QString();
    }
    // The row's value as the click leaves it, in the client's events.
    QString valueEvent(int pageRow) const
    {
        return QStringLiteral("{idRef \"%1\"}{value \"%2\"}").arg(TableRuntime::valueId(kind.column, pageRow)).arg(kind.sent);
    }
    // The client's next batch, once what the current row's click set off
    // has settled: an action the click sends waits until the runtime asks.
    QString settledEvents(int timeout)
    {
        if (!sessionSettled(session(), view->window()))
            return QStringLiteral("<not settled>");
        return events(timeout);
    }
    // What the current row's cell sent of its own once the click acted or
    // not: "action" (the button's), its value when the runtime asks for it
    // ("value <v>", "no value" when unchanged), or nothing.
    QString sentByTheCell(int pageRow)
    {
        if (kind.effect == Action) {
            QString const batch = settledEvents(800);
            int const actions = batch.count(ActionSent);
            if (actions > 0)
                answer(batch);
            return actions == 0 && !batch.isEmpty() ? QStringLiteral("other: ") + batch
                                                    : QStringLiteral("action x%1").arg(actions);
        }
        if (kind.effect == List)
            return settledEvents(300);
        QString const value = sentValue(pageRow, kind.column);
        return value.startsWith(QLatin1String("<none")) ? QStringLiteral("no value")
                                                        : QStringLiteral("value ") + value;
    }
    // What the cell sends once its click acted (the value of the click,
    // the action once, nothing for a list), or when it did not.
    QString sentWhen(bool acted) const
    {
        switch (kind.effect) {
        case Toggle:
        case Pick:
            return acted ? QStringLiteral("value ") + kind.sent : QStringLiteral("no value");
        case Action:
            return QStringLiteral("action x%1").arg(acted ? 1 : 0);
        case List:
            return QString();
        }
        return QString();
    }

    Kind kind;
};

// When the runtime answers a click on another row's cell.
enum Pace { AfterAnEarlierBatch, AfterAnEarlierBatchThatScrolls, AfterAnEarlierBatchThatScrollsItAway, RefusedThenMovedTo };

// The kinds whose click does something of its own (a box's value, a
// button's action), not a list that a later press closes.
QList<int> clickingKinds()
{
    QList<int> kinds;
    for (int k = 0; k < Kinds.size(); ++k) {
        if (Kinds.at(k).effect == Toggle || Kinds.at(k).effect == Action)
            kinds << k;
    }
    return kinds;
}

void addKindRows()
{
    QTest::addColumn<int>("kind");
    for (int k = 0; k < Kinds.size(); ++k)
        QTest::newRow(Kinds.at(k).name) << k;
}

class TestCellPaces : public QObject {
    Q_OBJECT
private slots:
    // Column widths a test's table left in the settings would place the
    // next one's cells elsewhere.
    void init() { resetSettings(); }

    // Clicks on the cells of two rows that are not current, the second
    // before the runtime answered the request of the first: the runtime
    // answers each row request in turn, and each click acts once, the first
    // row's before the request for the second row (its value, or the
    // action, goes first). A list's second click waits behind the list the
    // first grant drops, and meets it as it does answered at once, so no
    // request of the second row goes before that list opened. A click belongs to the
    // row of data clicked, not to the place it showed: the runtime granting
    // the first row and scrolling one row on (so that it shows a page row
    // higher, and the second row where the first showed) changes nothing.
    void clicksOnTwoRowsActOnceEach_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("scroll");
        for (int const scroll : {0, 1}) {
            for (int k = 0; k < Kinds.size(); ++k) {
                QTest::newRow((QByteArray(Kinds.at(k).name) + (scroll ? ", the first answer scrolls one row" : ""))
                                  .constData())
                    << k << scroll;
            }
        }
    }
    void clicksOnTwoRowsActOnceEach()
    {
        QFETCH(int, kind);
        QFETCH(int, scroll);
        PaceSession s(Kinds.at(kind));
        QVERIFY(s.start());
        ListWatch lists(s.view);
        s.click(1);
        QString const first = s.events();
        QVERIFY2(first.contains(QStringLiteral("{currentRow \"1\"}")), qPrintable(first));
        s.click(2);
        s.send(s.table.answer(first + TableSession::configure(QStringLiteral("{offset \"%1\"}").arg(scroll))));
        if (s.kind.effect == List) {
            // The second click waits behind the list the first grant drops
            // and meets it there, as answered at once: no request of the
            // second row goes with the first answer, and no second list.
            QString const second = s.events();
            QVERIFY2(!second.contains(QStringLiteral("{currentRow \"2\"}")), qPrintable(second));
            QVERIFY(sessionSettled(s.session(), s.view->window()));
            QCOMPARE(lists.opened, QList<int>{1 - scroll});
            return;
        }
        QString second = s.events();
        QVERIFY2(second.contains(QStringLiteral("{currentRow \"2\"}")), qPrintable(second));
        QCOMPARE(s.table.offset(), scroll);
        // The page rows that show runtime rows 1 and 2.
        int const firstRow = 1 - scroll;
        int const secondRow = 2 - scroll;
        int const request = second.indexOf(QStringLiteral("{currentRow \"2\"}"));
        switch (s.kind.effect) {
        case Toggle:
        case Pick:
            QVERIFY2(second.contains(s.valueEvent(firstRow)), qPrintable(second));
            QVERIFY2(second.indexOf(s.valueEvent(firstRow)) < request, qPrintable(second));
            break;
        case Action:
            QVERIFY2(second.count(ActionSent) == 1, qPrintable(second));
            QVERIFY2(second.indexOf(ActionSent) < request, qPrintable(second));
            break;
        case List:
            break;
        }
        s.answer(second);
        QTRY_COMPARE(s.shown(secondRow), s.shownWhen(true));
        QCOMPARE(s.sentByTheCell(secondRow), s.sentWhen(true));
        QVERIFY(sessionSettled(s.session(), s.view->window()));
        QCOMPARE(s.shown(secondRow), s.shownWhen(true));
        if (s.kind.effect == Toggle || s.kind.effect == Pick) {
            // The runtime holds the first row's value, and its row shows it.
            QCOMPARE(s.table.cell(1, s.kind.column), s.kind.sent);
            if (s.kind.effect == Toggle)
                QCOMPARE(s.state(firstRow, s.kind.column), int(s.toggledState()));
            else
                QCOMPARE(s.cell(firstRow, s.kind.column).data().toString(), s.kind.sent);
        }
        QString const later = s.events(300);
        QVERIFY2(!later.contains(QStringLiteral("currentRow")) && !later.contains(QStringLiteral("ActionEvent")),
                 qPrintable(later));
    }

    // A quick click on the cell of page row 4, row 0 current, answered
    // while the button is down or after the release by an answer that
    // grants the row and scrolls the table, so that the row shows one or
    // three page rows higher, one lower, or where it was: the click acts
    // once, as it does when nothing scrolls. The release, where the person
    // pressed, belongs to the row the program moved from under the
    // pointer, not to the one moved there. In a frozen table too.
    void clickOnARowTheAnswerScrolls_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("frozen");
        QTest::addColumn<int>("scroll");
        QTest::addColumn<bool>("duringThePress");
        for (int const k : clickingKinds()) {
            for (bool const frozen : {false, true}) {
                for (int const scroll : {0, 1, 3, -1}) {
                    for (bool const during : {true, false}) {
                        QTest::newRow(qPrintable(QStringLiteral("%1%2, scrolls %3, %4")
                                                     .arg(QLatin1String(Kinds.at(k).name),
                                                          QLatin1String(frozen ? ", frozen" : ""))
                                                     .arg(scroll)
                                                     .arg(QLatin1String(during ? "answered while the button is down"
                                                                               : "answered after the release"))))
                            << k << frozen << scroll << during;
                    }
                }
            }
        }
    }
    void clickOnARowTheAnswerScrolls()
    {
        QFETCH(int, kind);
        QFETCH(bool, frozen);
        QFETCH(int, scroll);
        QFETCH(bool, duringThePress);
        PaceSession s(Kinds.at(kind), frozen);
        QVERIFY(s.start());
        // A scroll back starts from a page the runtime scrolled on first.
        int const offset = qMax(0, -scroll);
        if (offset > 0) {
            s.send(s.table.answer(TableSession::configure(QStringLiteral("{offset \"%1\"}").arg(offset))));
            QTRY_COMPARE(s.node()->getAUIOffset(), offset);
            QVERIFY(sessionSettled(s.session(), s.view->window()));
            QCOMPARE(s.events(300), QString());
        }
        int const row = offset + 4;
        QPoint const at = s.view->visualRect(s.cell(4, s.kind.column)).center();
        s.mouse(QEvent::MouseButtonPress, at, 1000);
        QString const request = s.events();
        QVERIFY2(request.contains(QStringLiteral("{currentRow \"%1\"}").arg(row)), qPrintable(request));
        QByteArray const answer =
            s.table.answer(request + TableSession::configure(QStringLiteral("{offset \"%1\"}").arg(offset + scroll)));
        int const pageRow = 4 - scroll;
        if (duringThePress) {
            s.send(answer);
            QTRY_VERIFY(s.editor(pageRow));
            QTRY_COMPARE(s.node()->getAUIOffset(), offset + scroll);
        }
        s.mouse(QEvent::MouseButtonRelease, at, 40);
        if (!duringThePress)
            s.send(answer);
        QTRY_VERIFY(s.editor(pageRow));
        QCOMPARE(s.table.currentRow(), row);
        QTRY_COMPARE(s.shown(pageRow), s.shownWhen(true));
        QCOMPARE(s.sentByTheCell(pageRow), s.sentWhen(true));
        QVERIFY(sessionSettled(s.session(), s.view->window()));
        QCOMPARE(s.shown(pageRow), s.shownWhen(true));
        QString const later = s.events(300);
        QVERIFY2(!later.contains(QStringLiteral("currentRow")) && !later.contains(QStringLiteral("ActionEvent")),
                 qPrintable(later));
    }

    // A click on the cell of another row at the runtime's pace: made while
    // an earlier batch (an action key) waits, it acts once the runtime,
    // having answered that batch first, makes its row current, also when
    // that answer scrolled the table so that the row shows one page row
    // higher (the click follows its row's cell), or three rows on, off the
    // page, the runtime then granting the row by scrolling back so that it
    // shows (the click waits with its row, not its page row); refused (the runtime keeps
    // row 0), it is dropped, and when the runtime later moves to that row
    // nothing acts: no toggle, no pick, no list, no action.
    void cellClickAtTheRuntimesPace_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("pace");
        for (int pace = AfterAnEarlierBatch; pace <= RefusedThenMovedTo; ++pace) {
            char const* const name = pace == AfterAnEarlierBatch ? ", after an earlier batch"
                : pace == AfterAnEarlierBatchThatScrolls         ? ", after an earlier batch whose answer scrolls"
                : pace == AfterAnEarlierBatchThatScrollsItAway
                ? ", after an earlier batch whose answer scrolls it off the page, granted back"
                : ", refused, then the row moved to";
            for (int k = 0; k < Kinds.size(); ++k)
                QTest::newRow((QByteArray(Kinds.at(k).name) + name).constData()) << k << pace;
        }
    }
    void cellClickAtTheRuntimesPace()
    {
        QFETCH(int, kind);
        QFETCH(int, pace);
        PaceSession s(Kinds.at(kind));
        QVERIFY(s.start());
        ListWatch lists(s.view);
        bool const refused = pace == RefusedThenMovedTo;
        // The page row that shows runtime row 2 once the runtime made it
        // current.
        int const pageRow = pace == AfterAnEarlierBatchThatScrolls ? 1 : 2;
        if (!refused) {
            s.session()->getControllerUI()->keyPress(QStringLiteral("F2"), -1);
            QString const earlier = s.events();
            QVERIFY2(earlier.contains(QStringLiteral("KeyEvent")), qPrintable(earlier));
            s.click(2);
            // The row request waits behind the earlier batch.
            QVERIFY(s.quiet());
            // The action scrolls the table by one row or by three, or
            // changes nothing.
            bool const away = pace == AfterAnEarlierBatchThatScrollsItAway;
            s.send(pace == AfterAnEarlierBatch
                       ? s.table.order(QByteArray())
                       : s.table.answer(TableSession::configure(QStringLiteral("{offset \"%1\"}").arg(away ? 3 : 1))));
            QString const asked = s.events();
            QVERIFY2(asked.contains(QStringLiteral("{currentRow \"2\"}")), qPrintable(asked));
            // Granting a row off the page, the runtime scrolls back.
            s.send(s.table.answer(asked + (away ? TableSession::configure(QStringLiteral("{offset \"0\"}")) : QString())));
        } else {
            s.click(2);
            QString const asked = s.events();
            QVERIFY2(asked.contains(QStringLiteral("{currentRow \"2\"}")), qPrintable(asked));
            s.send(s.table.order(QByteArray()));
            QVERIFY(sessionSettled(s.session(), s.view->window()));
            s.send(s.table.tableUpdate("{currentRow \"2\"}{currentColumn \"" + QByteArray::number(s.kind.column)
                                       + "\"}"));
        }
        QTRY_VERIFY(s.editor(pageRow));
        QCOMPARE(s.table.offset(), 2 - pageRow);
        QString const expected = s.shownWhen(!refused);
        QTRY_COMPARE(s.shown(pageRow), expected);
        QCOMPARE(s.sentByTheCell(pageRow), s.sentWhen(!refused));
        QVERIFY(sessionSettled(s.session(), s.view->window()));
        QCOMPARE(s.shown(pageRow), expected);
        if (s.kind.effect == List)
            QCOMPARE(lists.opened, refused ? QList<int>() : QList<int>{pageRow});
        QString const later = s.events(300);
        QVERIFY2(!later.contains(QStringLiteral("currentRow")) && !later.contains(QStringLiteral("ActionEvent")),
                 qPrintable(later));
    }
};

ZEL_TEST(TestCellPaces);

// A cell's change queued while a batch waits goes with its row when the
// runtime's answer scrolls the table: row 2 of an input array is current
// and its RipCHECK box ticked; an action key hands the tick in (that batch
// waits), the person unticks the box, and a second key hands the change in
// behind it (queued). The runtime takes the first batch and scrolls by
// `scroll` rows by an order of its own. The change goes for the cell that
// shows row 2 now and reaches row 2, not the row that took its page row.
class TestCellQueuedValueFollowsItsRow : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }
    void queuedChangeGoesWithItsRow_data()
    {
        QTest::addColumn<int>("scroll");
        for (int const scroll : {0, 1, 2})
            QTest::newRow(qPrintable(QStringLiteral("the answer scrolls %1 rows").arg(scroll))) << scroll;
    }
    void queuedChangeGoesWithItsRow()
    {
        QFETCH(int, scroll);
        CheckSession s(checkTable("InputArray", 50));
        QVERIFY(s.start());
        s.press(2, Rip);
        QWidget* const box = s.answerAndOpen(2, Rip);
        QVERIFY(box);
        QVERIFY(sessionSettled(s.session(), s.view->window()));
        ControllerUI* const queue = s.session()->getControllerUI();
        queue->keyPress(QStringLiteral("F2"), -1);
        QString const ticked = s.events();
        QVERIFY2(ticked.contains(QStringLiteral("{idRef \"%1\"}{value \"Y\"}").arg(TableRuntime::valueId(Rip, 2))),
                 qPrintable(ticked));
        QTest::keyClick(box, Qt::Key_Space);
        queue->keyPress(QStringLiteral("F3"), -1);
        QVERIFY(sessionSettled(s.session(), s.view->window()));
        // The runtime takes the tick and scrolls by an order of its own.
        s.answer(ticked + QStringLiteral("{ConfigureEvent 0{{idRef \"%1\"}{offset \"%2\"}}{}}")
                              .arg(TableRuntime::TableId)
                              .arg(scroll));
        QString got;
        for (QString batch = s.events(800); !batch.isEmpty(); batch = s.events(800)) {
            got += batch;
            s.answer(batch);
        }
        QVERIFY(sessionSettled(s.session(), s.view->window()));
        QCOMPARE(s.table.offset(), scroll);
        QVERIFY2(got.contains(QStringLiteral("{idRef \"%1\"}{value \"N\"}").arg(TableRuntime::valueId(Rip, 2 - scroll))),
                 qPrintable(got));
        for (int row = 0; row < 7; ++row)
            QCOMPARE(s.table.cell(row, Rip), QStringLiteral("N"));
    }
};

ZEL_TEST(TestCellQueuedValueFollowsItsRow);

} // namespace cellpaces

#include "tst_cellpaces.moc"
