#include "controller/session/pendinginput.h"
#include "tests/common/testrunner.h"
#include "tests/support/xdisplaysession.h"
#include "tests/view/answerpace.h"
#include "tests/view/sessionsettle.h"
#include "tests/view/settingsfixture.h"
#include "tests/view/tables/checksession.h"
#include "tests/view/tables/listcellkeys.h"
#include "view/tables/wfrozentableview.h"
#include "view/widget/wbuttongroup.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

namespace checkcells {

// The painted check-box cells of the CheckBox and character-mode RipCHECK
// kinds against a scripted runtime on 127.0.0.1: what they show, how a
// click and Space toggle them through the field the cell opens, and the
// rows a RipCHECK cell does not answer; beside them what a click, a double
// click and a menu on a cell of each kind reach, with the mouse as the
// window system gives it, whenever the runtime answers.

using TableSession::configure;
using namespace CheckTables;

class TestCheckCells : public QObject {
    Q_OBJECT
private slots:
    // Column widths a test's table left in the settings would place the
    // next one's cells elsewhere.
    void init() { resetSettings(); }

    // A RipCHECK cell paints checked for its first word only: the second
    // word and any other value paint unchecked (it has no third state).
    void ripCheckCellsShowTheirWord_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("state");
        QTest::newRow("checked word") << QStringLiteral("Y") << int(Qt::Checked);
        QTest::newRow("unchecked word") << QStringLiteral("N") << int(Qt::Unchecked);
        QTest::newRow("another value") << QStringLiteral("x") << int(Qt::Unchecked);
        QTest::newRow("special value") << QStringLiteral("!") << int(Qt::Unchecked);
    }
    void ripCheckCellsShowTheirWord()
    {
        QFETCH(QString, value);
        QFETCH(int, state);
        TableRuntime::Options options = checkTable("DisplayArray", 50);
        options.columnValues[Rip] = value;
        CheckSession s(options);
        QVERIFY(s.start());
        QCOMPARE(s.state(1, Rip), state);
        QByteArray const flipped = state == Qt::Checked ? "N" : "Y";
        s.send(s.table.update(TableRuntime::valueId(Rip, 1), "{value \"" + flipped + "\"}"));
        QTRY_COMPARE(s.state(1, Rip), int(state == Qt::Checked ? Qt::Unchecked : Qt::Checked));
    }

    // A click on the painted box of a cell that is not current asks the
    // runtime for the cell; once it is current the click toggles the box
    // the cell opened, once, and Space toggles it again, each to the state
    // the field goes to (a nullable CheckBox passes through its null
    // state, a RipCHECK has two).
    // A click beside the box only picks the row, and text dragged over the
    // cell asks for it without a click: the box keeps its state.
    void clickAndSpaceToggle_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("gesture");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QString>("clickedValue");
        QTest::addColumn<int>("spaced");
        QTest::addColumn<QString>("spacedValue");
        QTest::newRow("CheckBox") << int(Check) << int(CheckSession::OnTheBox) << int(Qt::PartiallyChecked)
                                  << QString() << int(Qt::Checked) << QStringLiteral("on");
        QTest::newRow("RipCHECK") << int(Rip) << int(CheckSession::OnTheBox) << int(Qt::Checked)
                                  << QStringLiteral("Y") << int(Qt::Unchecked) << QStringLiteral("N");
        QTest::newRow("CheckBox, beside the box") << int(Check) << int(CheckSession::BesideTheBox)
                                                  << int(Qt::Unchecked) << QStringLiteral("-")
                                                  << int(Qt::PartiallyChecked) << QString();
        QTest::newRow("RipCHECK, beside the box") << int(Rip) << int(CheckSession::BesideTheBox)
                                                  << int(Qt::Unchecked) << QStringLiteral("-") << int(Qt::Checked)
                                                  << QStringLiteral("Y");
        QTest::newRow("CheckBox, dragged over") << int(Check) << int(CheckSession::DragOver) << int(Qt::Unchecked)
                                                << QStringLiteral("-") << int(Qt::PartiallyChecked) << QString();
        QTest::newRow("RipCHECK, dragged over") << int(Rip) << int(CheckSession::DragOver) << int(Qt::Unchecked)
                                                << QStringLiteral("-") << int(Qt::Checked) << QStringLiteral("Y");
    }
    void clickAndSpaceToggle()
    {
        QFETCH(int, column);
        QFETCH(int, gesture);
        QFETCH(int, clicked);
        QFETCH(QString, clickedValue);
        QFETCH(int, spaced);
        QFETCH(QString, spacedValue);
        CheckSession s(checkTable("InputArray", 50));
        QVERIFY(s.start());
        QCOMPARE(s.state(2, column), int(Qt::Unchecked));
        s.ask(2, column, CheckSession::Gesture(gesture));
        // Nobody clicked a dragged-over cell.
        if (gesture == CheckSession::DragOver)
            QVERIFY(!s.session()->pendingInput().isPressed(s.model()->getValueNode(s.cell(2, column)).node()));
        auto* const box = qobject_cast<QCheckBox*>(s.answerAndOpen(2, column));
        QVERIFY(box);
        QTRY_COMPARE(int(box->checkState()), clicked);
        // The state must stay: room for a late change.
        QVERIFY(sessionSettled(s.session(), s.view->window()));
        QCOMPARE(int(box->checkState()), clicked);
        // "-": the box is as the runtime gave it and sends nothing.
        if (clickedValue == QLatin1String("-"))
            QVERIFY(s.sentValue(2, column).startsWith(QLatin1String("<none")));
        else
            QCOMPARE(s.sentValue(2, column), clickedValue);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        QCOMPARE(int(box->checkState()), spaced);
        QCOMPARE(s.sentValue(2, column), spacedValue);
    }

    // A RipCHECK cell on a row at or past the table's size (the runtime
    // shrank it under its window), or past the first row in construct
    // mode, does not react to a press: nothing goes to the runtime. The
    // rows of the data, and a CheckBox cell on the same row, still ask for
    // the cell.
    void ripCheckAnswersOnlyTheTablesRows_data()
    {
        QTest::addColumn<QByteArray>("dialogType");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("lastRow"); // the last row that reacts
        QTest::newRow("input") << QByteArray("InputArray") << 2 << 1;
        QTest::newRow("construct") << QByteArray("Construct") << 10 << 0;
    }
    void ripCheckAnswersOnlyTheTablesRows()
    {
        QFETCH(QByteArray, dialogType);
        QFETCH(int, size);
        QFETCH(int, lastRow);
        CheckSession s(checkTable(dialogType, 10));
        QVERIFY(s.start());
        if (size < 10)
            s.send(s.table.tableUpdate("{size \"" + QByteArray::number(size) + "\"}"));
        QVERIFY(s.model()->rowCount() > lastRow + 1);
        s.press(lastRow + 1, Rip);
        QCOMPARE(s.events(500), QString());
        QVERIFY(!s.view->indexWidget(s.cell(lastRow + 1, Rip)));
        s.press(lastRow + 1, Check);
        QString const other = s.events();
        QVERIFY2(other.contains(QStringLiteral("{currentColumn \"%1\"}").arg(int(Check))), qPrintable(other));
        s.answer(other);
        s.settle();
        s.press(lastRow, Rip);
        QString const asked = s.events();
        QVERIFY2(asked.contains(QStringLiteral("{currentColumn \"%1\"}").arg(int(Rip))), qPrintable(asked));
    }

    // A click on a character-mode button cell performs the action its
    // "config" names, once the runtime made the cell current; text dragged
    // over the cell asks for it and performs nothing.
    void buttonCellsPerformTheirAction_data()
    {
        QTest::addColumn<QByteArray>("decoration");
        QTest::addColumn<int>("gesture");
        QTest::addColumn<bool>("performs");
        QByteArray const button = ButtonCell;
        QByteArray const bitmap = "{RipBMP 3001{{width \"6\"}{config \"none.png go\"}}{}}";
        QTest::newRow("RipBUTTON") << button << int(CheckSession::OnTheBox) << true;
        QTest::newRow("RipBMP") << bitmap << int(CheckSession::OnTheBox) << true;
        QTest::newRow("RipBUTTON, dragged over") << button << int(CheckSession::DragOver) << false;
        QTest::newRow("RipBMP, dragged over") << bitmap << int(CheckSession::DragOver) << false;
    }
    void buttonCellsPerformTheirAction()
    {
        QFETCH(QByteArray, decoration);
        QFETCH(int, gesture);
        QFETCH(bool, performs);
        CheckSession s(buttonTable("InputArray", decoration));
        QVERIFY(s.start());
        s.ask(2, Check, CheckSession::Gesture(gesture));
        if (gesture == CheckSession::DragOver)
            QVERIFY(!s.session()->pendingInput().isPressed(s.model()->getValueNode(s.cell(2, Check)).node()));
        QString const asked = s.events();
        QVERIFY2(asked.contains(QStringLiteral("{currentRow \"2\"}")), qPrintable(asked));
        s.answer(asked);
        QString const performed = s.events(performs ? 5000 : 800);
        QCOMPARE(performed.contains(QStringLiteral("{ActionEvent 0{{idRef \"51\"}")), performs);
    }

    // In a display array a press on a button cell clicks the button the
    // cell opens at once, without asking for the row: the action runs when
    // the mouse button comes up on the cell, quickly or after a while;
    // released on another cell, the click is cancelled, and a button the
    // runtime disabled (value "*") takes no click.
    void displayArrayButtonCellsClick_data()
    {
        QTest::addColumn<QByteArray>("decoration");
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("releasedOnIt");
        QTest::addColumn<bool>("active");
        QByteArray const button = ButtonCell;
        QByteArray const bitmap = BitmapCell;
        QTest::newRow("RipBUTTON, quick") << button << false << true << true;
        QTest::newRow("RipBUTTON, held") << button << true << true << true;
        QTest::newRow("RipBUTTON, released on another cell") << button << true << false << true;
        QTest::newRow("RipBUTTON, disabled") << button << false << true << false;
        QTest::newRow("RipBMP, quick") << bitmap << false << true << true;
        QTest::newRow("RipBMP, held") << bitmap << true << true << true;
        QTest::newRow("RipBMP, released on another cell") << bitmap << false << false << true;
    }
    void displayArrayButtonCellsClick()
    {
        QFETCH(QByteArray, decoration);
        QFETCH(bool, held);
        QFETCH(bool, releasedOnIt);
        QFETCH(bool, active);
        CheckSession s(buttonTable("DisplayArray", decoration));
        QVERIFY(s.start());
        if (!active)
            s.send(s.table.update(TableRuntime::valueId(Check, 2), "{value \"*\"}"));
        QPoint const on = s.view->visualRect(s.cell(2, Check)).center();
        QPoint const off = s.view->visualRect(s.cell(3, Text)).center();
        QWidget* const viewport = s.view->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, on);
        if (!active)
            QVERIFY(!s.view->indexWidget(s.cell(2, Check))->isEnabled());
        if (held) {
            // What the press set off has run while the button is down.
            QVERIFY(s.view->indexWidget(s.cell(2, Check)));
            QCoreApplication::processEvents();
            QCOMPARE(s.events(300), QString());
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, releasedOnIt ? on : off);
        QString const batch = s.events(releasedOnIt ? 5000 : 800);
        QCOMPARE(batch.contains(QStringLiteral("{ActionEvent 0{{idRef \"51\"}")), releasedOnIt && active);
        QVERIFY2(!batch.contains(QStringLiteral("currentRow")), qPrintable(batch));
        QCOMPARE(s.events(300), QString());
        QTRY_VERIFY(!s.view->indexWidget(s.cell(2, Check)));
        QCOMPARE(s.node()->getAUICurrentRow(), 0);
    }

    // A display array of 3 rows whose buffer runs past them, row 0
    // current: a double click on the button or bitmap cell of row 2 is one
    // click on it (its action, no row asked for, nothing accepted); a click
    // or a double click under the last row asks for no row, clicks no
    // button and accepts nothing; a double click on a text cell of row 2
    // asks for it and accepts it. An empty display array's current row 0
    // is no row of data: nothing there clicks or accepts. The runtime
    // answers each batch at once (between the clicks) or 0.6 s late. The same gestures on the part of
    // a table whose first columns are frozen, which hands them on to the
    // whole table, go out the same.
    void displayArrayDoubleClickActsOnTheRowPicked_data()
    {
        QTest::addColumn<bool>("frozen");
        QTest::addColumn<QByteArray>("decoration");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("qtRow");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<AnswerPace>("answer");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<int>("rows");
        struct Case {
            char const* name;
            QByteArray decoration;
            int column;
            int qtRow;
            bool doubleClick;
            char const* sent;
            int rows = 3; // of data
        };
        QList<Case> const cases = {
            {"RipBUTTON cell of row 2, double click", ButtonCell, Check, 2, true, "rows 0, go 1, accept 0"},
            {"RipBMP cell of row 2, double click", BitmapCell, Check, 2, true, "rows 0, go 1, accept 0"},
            {"text cell of row 2, double click", ButtonCell, Text, 2, true, "rows 1, go 0, accept 1"},
            {"text cell under the last row, click", ButtonCell, Text, 3, false, "rows 0, go 0, accept 0"},
            {"text cell under the last row, double click", ButtonCell, Text, 3, true, "rows 0, go 0, accept 0"},
            {"RipBUTTON cell under the last row, click", ButtonCell, Check, 3, false, "rows 0, go 0, accept 0"},
            {"RipBUTTON cell under the last row, double click", ButtonCell, Check, 3, true, "rows 0, go 0, accept 0"},
            {"RipBMP cell under the last row, click", BitmapCell, Check, 3, false, "rows 0, go 0, accept 0"},
            // An empty table: its current row 0 holds no data.
            {"text cell of row 0 of an empty table, click", ButtonCell, Text, 0, false, "rows 0, go 0, accept 0", 0},
            {"text cell of row 0 of an empty table, double click", ButtonCell, Text, 0, true, "rows 0, go 0, accept 0",
             0},
            {"RipBUTTON cell of row 0 of an empty table, click", ButtonCell, Check, 0, false, "rows 0, go 0, accept 0",
             0},
            {"RipBUTTON cell of row 0 of an empty table, double click", ButtonCell, Check, 0, true,
             "rows 0, go 0, accept 0", 0},
        };
        for (bool const frozen : {false, true}) {
            for (Case const& c : cases) {
                for (AnswerPace const answer : {AnswerPace::AtOnce, AnswerPace::Later}) {
                    // The part hands on what it got, whatever the pace.
                    if (frozen && answer == AnswerPace::AtOnce)
                        continue;
                    QTest::newRow(qPrintable(QStringLiteral("%1%2, %3")
                                                 .arg(QLatin1String(frozen ? "frozen part, " : ""),
                                                      QLatin1String(c.name), QLatin1String(answerPaceName(answer)))))
                        << frozen << c.decoration << c.column << c.qtRow << c.doubleClick << answer
                        << QString::fromLatin1(c.sent) << c.rows;
                }
            }
        }
    }
    void displayArrayDoubleClickActsOnTheRowPicked()
    {
        QFETCH(bool, frozen);
        QFETCH(QByteArray, decoration);
        QFETCH(int, column);
        QFETCH(int, qtRow);
        QFETCH(bool, doubleClick);
        QFETCH(AnswerPace, answer);
        QFETCH(QString, sent);
        QFETCH(int, rows);
        TableRuntime::Options options = buttonTable("DisplayArray", decoration);
        options.rows = rows;
        options.bufferPastTheRows = true;
        options.dialogChildren += "{Action 52{{name \"accept\"}{active \"1\"}}{}}";
        if (frozen) {
            options.styles =
                TableRuntime::style("Table", {{"tableType", "frozenTable"}, {"leftFrozenColumns", "2"}});
        }
        CheckSession s(options);
        QVERIFY(s.start());
        QVERIFY(s.model()->rowCount() > 3);
        // The view pressed: the left part of a frozen table shows the
        // columns pressed.
        QTableView* view = s.view;
        if (frozen) {
            auto* const whole = qobject_cast<WFrozenTableView*>(s.view);
            QVERIFY(whole);
            QTRY_VERIFY(whole->getPart(WFrozenTableView::Left));
            view = whole->getPart(WFrozenTableView::Left);
        }
        // Row 3 lies under row 2.
        QRect const last = view->visualRect(s.cell(2, column));
        QVERIFY(!last.isEmpty());
        QPoint const at = last.translated(0, (qtRow - 2) * last.height()).center();
        QString got;
        auto const take = [&](QString const& batch) {
            s.answer(batch);
            got += batch;
        };
        auto const mouse = [view](QEvent::Type type, QPoint point, int afterMs) {
            TableSession::mouseOnViewport(view->viewport(), type, point, afterMs);
        };
        mouse(QEvent::MouseButtonPress, at, 1000);
        mouse(QEvent::MouseButtonRelease, at, 120);
        if (answer == AnswerPace::AtOnce) {
            if (QString const batch = s.events(300); !batch.isEmpty())
                take(batch);
        }
        if (doubleClick) {
            mouse(QEvent::MouseButtonPress, at, 80);
            mouse(QEvent::MouseButtonRelease, at, 80);
        }
        for (QString batch = s.events(800); !batch.isEmpty(); batch = s.events(800))
            answerAtTheRuntimesPace(answer, [&] { take(batch); });
        QVERIFY(sessionSettled(s.session(), s.view->window()));
        QString const result = QStringLiteral("rows %1, go %2, accept %3")
                                   .arg(got.count(QStringLiteral("{currentRow \"")))
                                   .arg(got.count(QStringLiteral("{ActionEvent 0{{idRef \"51\"}")))
                                   .arg(got.count(QStringLiteral("{ActionEvent 0{{idRef \"52\"}")));
        QCOMPARE(result, sent);
        QCOMPARE(s.node()->getAUICurrentRow(), sent.startsWith(QLatin1String("rows 1")) ? qtRow : 0);
        if (sent.startsWith(QLatin1String("rows 1")))
            QVERIFY2(got.contains(QStringLiteral("{currentRow \"%1\"}").arg(qtRow)), qPrintable(got));
    }

    // A click on a box, radio group, list or button cell of another row
    // asks the runtime for the row once, then acts once on what the cell
    // opened, whenever the runtime answers: while the mouse button is down
    // or after the release (the usual case at a person's pace over a
    // network). A double click there is one click: the box toggles once,
    // the button acts once, whether the runtime answers between its clicks
    // or after them.
    void clickActsOnceWhateverTheAnswer_data()
    {
        QTest::addColumn<QByteArray>("decoration"); // the CheckBox column's when empty
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<bool>("answeredEarly"); // during the press, or between the clicks
        QTest::addColumn<QString>("effect"); // what the runtime got once events settled
        struct Kind {
            char const* name;
            QByteArray decoration;
            int column;
            QString effect;
            bool doubleClicks;
        };
        QList<Kind> const kinds = {
            {"CheckBox", QByteArray(), Check, QStringLiteral("value "), true},
            {"RipCHECK", QByteArray(), Rip, QStringLiteral("value Y"), true},
            {"RadioGroup", RadioCell, Check, QStringLiteral("value b"), false},
            {"ComboBox", ComboCell, Check, QStringLiteral("list"), false},
            {"RipCOMBO", RipComboCell, Check, QStringLiteral("list"), false},
            {"RipBUTTON", ButtonCell, Check, QStringLiteral("action 1"), true},
            {"RipBMP", BitmapCell, Check, QStringLiteral("action 1"), true},
        };
        for (Kind const& kind : kinds) {
            for (bool const doubleClick : {false, true}) {
                if (doubleClick && !kind.doubleClicks)
                    continue;
                for (bool const early : {true, false}) {
                    QByteArray const name = QByteArray(kind.name) + (doubleClick ? ", double click" : ", click")
                        + (early ? (doubleClick ? ", answered between the clicks" : ", answered during the press")
                                 : (doubleClick ? ", answered after them" : ", answered after the release"));
                    QTest::newRow(name.constData())
                        << kind.decoration << kind.column << doubleClick << early << kind.effect;
                }
            }
        }
    }
    void clickActsOnceWhateverTheAnswer()
    {
        QFETCH(QByteArray, decoration);
        QFETCH(int, column);
        QFETCH(bool, doubleClick);
        QFETCH(bool, answeredEarly);
        QFETCH(QString, effect);
        TableRuntime::Options options = buttonTable("InputArray", decoration);
        if (decoration.startsWith("{RadioGroup") || decoration.contains("COMBO") || decoration.startsWith("{Combo"))
            options.columnValues[Check] = QStringLiteral("a");
        CheckSession s(options);
        QVERIFY(s.start());
        QRect const cellRect = s.view->visualRect(s.cell(2, column));
        QPoint at = cellRect.center();
        if (decoration.startsWith("{RadioGroup")) {
            // Where the cell paints its "Banana" button, which the editor
            // puts at the same place.
            QAbstractButton* banana = nullptr;
            for (QAbstractButton* const button : s.view->viewport()->findChildren<QAbstractButton*>()) {
                if (button->text() == QLatin1String("Banana"))
                    banana = button;
            }
            QVERIFY(banana);
            QWidget* stamp = banana;
            while (stamp->parentWidget() && stamp->parentWidget() != s.view->viewport())
                stamp = stamp->parentWidget();
            at = cellRect.topLeft() + banana->mapTo(stamp, QPoint(6, banana->height() / 2));
        }
        QString asked;
        auto const answer = [&] {
            asked = s.events();
            s.answer(asked);
        };
        s.mouse(QEvent::MouseButtonPress, at, 1000);
        if (answeredEarly && !doubleClick)
            answer();
        s.mouse(QEvent::MouseButtonRelease, at, 80);
        if (answeredEarly && doubleClick) {
            answer();
            QTRY_VERIFY(s.view->indexWidget(s.cell(2, column)));
            QVERIFY(sessionSettled(s.session(), s.view->window()));
        }
        if (doubleClick) {
            s.mouse(QEvent::MouseButtonPress, at, 80);
            s.mouse(QEvent::MouseButtonRelease, at, 80);
        }
        if (!answeredEarly)
            answer();
        // The row asked for once.
        QVERIFY2(asked.count(QStringLiteral("{currentRow \"2\"}")) == 1, qPrintable(asked));
        QTRY_VERIFY(s.view->indexWidget(s.cell(2, column)));
        QWidget* const editor = s.view->indexWidget(s.cell(2, column));
        QVERIFY(sessionSettled(s.session(), s.view->window()));
        // Then the kind's effect, once.
        QString got;
        if (auto* const box = qobject_cast<QComboBox*>(editor)) {
            QTRY_VERIFY(box->view()->isVisible());
            QVERIFY(sessionSettled(s.session(), s.view->window()));
            got = box->view()->isVisible() ? QStringLiteral("list") : QStringLiteral("closed");
            box->hidePopup();
        } else if (effect.startsWith(QLatin1String("action"))) {
            QString const batch = s.events(800);
            got = QStringLiteral("action %1").arg(batch.count(QStringLiteral("{ActionEvent 0{{idRef \"51\"}")));
            // The runtime answers, so that an action queued behind goes out.
            s.send(s.table.order(QByteArray()));
            QVERIFY(sessionSettled(s.session(), s.view->window()));
        } else {
            got = QStringLiteral("value ") + s.sentValue(2, column);
        }
        QCOMPARE(got, effect);
        QString const later = s.events(300);
        QVERIFY2(!later.contains(QStringLiteral("currentRow")) && !later.contains(QStringLiteral("ActionEvent")),
                 qPrintable(later));
    }

    // A click on the checked button of a radio-group cell of another row
    // means what it means on the field, whenever the runtime answers: a
    // nullable group is cleared, and its empty value goes out when the
    // runtime asks for it; a required one keeps its choice and sends
    // nothing.
    void checkedRadioCellClickClears_data()
    {
        QTest::addColumn<bool>("notNull");
        QTest::addColumn<bool>("answeredEarly"); // during the press, or after the release
        for (bool const notNull : {false, true}) {
            for (bool const early : {true, false}) {
                QByteArray const name = QByteArray(notNull ? "notNull" : "nullable")
                    + (early ? ", answered during the press" : ", answered after the release");
                QTest::newRow(name.constData()) << notNull << early;
            }
        }
    }
    void checkedRadioCellClickClears()
    {
        QFETCH(bool, notNull);
        QFETCH(bool, answeredEarly);
        TableRuntime::Options options = checkTable("InputArray", 50);
        options.decorations[Check] = RadioCell;
        options.columnValues[Check] = QStringLiteral("b");
        CheckSession s(options);
        QVERIFY(s.start());
        if (notNull)
            s.send(s.table.update(TableRuntime::columnId(Check), "{notNull \"1\"}"));
        QPoint const at = s.radioButtonAt(2, Check, QStringLiteral("Banana"));
        QString asked;
        auto const answer = [&] {
            asked = s.events();
            s.answer(asked);
        };
        s.mouse(QEvent::MouseButtonPress, at, 1000);
        if (answeredEarly)
            answer();
        s.mouse(QEvent::MouseButtonRelease, at, 80);
        if (!answeredEarly)
            answer();
        QVERIFY2(asked.count(QStringLiteral("{currentRow \"2\"}")) == 1, qPrintable(asked));
        QTRY_VERIFY(s.view->indexWidget(s.cell(2, Check)));
        auto* const group = qobject_cast<WButtonGroup*>(s.view->indexWidget(s.cell(2, Check)));
        QVERIFY(group);
        QVERIFY(sessionSettled(s.session(), s.view->window()));
        // Nothing goes out by itself: the row was asked for once, and the
        // value goes when the runtime asks for it.
        QString const spontaneous = s.settle();
        QVERIFY2(spontaneous.isEmpty(), qPrintable(spontaneous));
        QAbstractButton* const checked = group->buttonGroup()->checkedButton();
        QCOMPARE(checked ? checked->text() : QString(), notNull ? QStringLiteral("Banana") : QString());
        if (notNull) {
            // Its value did not change: nothing to send.
            s.node()->askForValueValidation(false);
            QVERIFY(s.quiet());
        } else {
            QCOMPARE(s.sentValue(2, Check), QString());
        }
    }

    // Keys typed on the private display's keyboard after a click on the
    // list cell of row 2, before the runtime answered, go to the list the
    // click drops once the row is current, as they do when the runtime
    // answers at once and the person types once the list shows, also when
    // the answer and a replay turn due meanwhile come in one turn of the
    // event loop: the same entry picked, the same list open or closed, the
    // same records; the current row's cell takes none.
    void keysTypedBeforeTheAnswerGoToTheList_data()
    {
        addKeysAtAListRows("rip", {{false, QLatin1String("ComboBox")}, {true, QLatin1String("RipCOMBO")}});
    }
    void keysTypedBeforeTheAnswerGoToTheList()
    {
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestCheckCells")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        QFETCH(bool, rip);
        QFETCH(QStringList, keys);
        compareListCellPlays(2, [&](ListAnswer answer, QString& outcome) {
            TableRuntime::Options options = rip ? ripComboTable() : buttonTable("InputArray", ComboCell);
            options.columnValues[Check] = QStringLiteral("a");
            CheckSession s(options);
            QVERIFY(s.start());
            if (rip)
                s.send(s.table.update(TableRuntime::columnId(Check), RipComboEntries));
            QVERIFY(sessionSettled(s.session(), s.view->window()));
            auto const box = [&s] { return qobject_cast<QComboBox*>(s.view->indexWidget(s.cell(2, Check))); };
            outcome = keysAfterAListCellClick(s, s.view->viewport(), s.view->visualRect(s.cell(2, Check)).center(),
                                              keys, answer, box, s.node().data());
        });
    }

    // A press on a list cell of another row, dragged off the cell and
    // released on another row before the runtime answered: a cancelled
    // press, as on a live box; the cell's box opens with its list closed.
    void listCellPressDraggedOffOpensNoList_data()
    {
        QTest::addColumn<bool>("rip");
        QTest::newRow("ComboBox") << false;
        QTest::newRow("RipCOMBO") << true;
    }
    void listCellPressDraggedOffOpensNoList()
    {
        QFETCH(bool, rip);
        TableRuntime::Options options = rip ? ripComboTable() : buttonTable("InputArray", ComboCell);
        if (!rip)
            options.columnValues[Check] = QStringLiteral("a");
        CheckSession s(options);
        QVERIFY(s.start());
        if (rip)
            s.send(s.table.update(TableRuntime::columnId(Check), RipComboEntries));
        QPoint const on = s.view->visualRect(s.cell(2, Check)).center();
        QPoint const off = s.view->visualRect(s.cell(0, Check)).center();
        s.mouse(QEvent::MouseButtonPress, on, 1000);
        QString const asked = s.events();
        QVERIFY2(asked.contains(QStringLiteral("{currentRow \"2\"}")), qPrintable(asked));
        s.mouse(QEvent::MouseButtonRelease, off, 120);
        s.answer(asked);
        QComboBox* const box = s.comboAt(2, Check);
        QVERIFY(box);
        QVERIFY(sessionSettled(s.session(), s.view->window()));
        QVERIFY(!box->view()->isVisible());
        QVERIFY(!QApplication::activePopupWidget());
    }

    void ripComboCellDropsItsList_data()
    {
        QTest::addColumn<bool>("recoloured");
        QTest::newRow("picked, then a key") << false;
        QTest::newRow("picked, the cell recoloured, then a key") << true;
    }

    // A press on a character-mode list cell that is not current asks for
    // the cell; held until the runtime made it current, it drops the list
    // of the box the cell opens, as a combo box cell's does, without a
    // second click. The entry the person picks there stays, also when the
    // runtime changes the cell's look meanwhile, and goes out before the
    // next key.
    void ripComboCellDropsItsList()
    {
        QFETCH(bool, recoloured);
        CheckSession s(ripComboTable());
        QVERIFY(s.start());
        s.send(s.table.update(TableRuntime::columnId(Check), RipComboEntries));
        QPoint const on = s.view->visualRect(s.cell(2, Check)).center();
        QWidget* const viewport = s.view->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, on);
        QString const asked = s.events();
        QVERIFY2(asked.contains(QStringLiteral("{currentRow \"2\"}")), qPrintable(asked));
        s.answer(asked);
        QComboBox* const box = s.comboAt(2, Check);
        QVERIFY(box);
        QTRY_VERIFY(box->view()->isVisible());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, on);
        QVERIFY(box->view()->isVisible());
        // The person picks "c" in the list.
        QAbstractItemView* const list = box->view();
        QPoint const entry = list->visualRect(list->model()->index(box->findText(QStringLiteral("c")), 0))
                                 .intersected(list->viewport()->rect())
                                 .center();
        QMouseEvent move(QEvent::MouseMove, entry, list->viewport()->mapToGlobal(entry), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(box->currentText(), QStringLiteral("c"));
        if (recoloured) {
            s.send(s.table.update(TableRuntime::valueId(Check, 2), "{color \"red\"}"));
            QVERIFY(sessionSettled(s.session(), s.view->window()));
            QCOMPARE(box->currentText(), QStringLiteral("c"));
        }
        QVERIFY(EndToEnd::waitForFocus(box));
        QTest::keyClick(box, Qt::Key_Tab);
        QString const sent = s.events();
        QString const value = QStringLiteral("{idRef \"%1\"}{value \"c\"}").arg(TableRuntime::valueId(Check, 2));
        QVERIFY2(sent.contains(value), qPrintable(sent));
        QVERIFY2(sent.indexOf(value) < sent.indexOf(QStringLiteral("Tab")), qPrintable(sent));
    }

    void ripComboCellKeepsWhatItShows_data()
    {
        QTest::addColumn<int>("pageRow");
        QTest::newRow("the current cell") << 0;
        QTest::newRow("another row's cell") << 1;
    }
    // "*" and "!" disable and enable a character-mode list: its cell keeps
    // showing its entry, and its box keeps it, so the value that goes out
    // is the entry the person sees, never an empty one.
    void ripComboCellKeepsWhatItShows()
    {
        QFETCH(int, pageRow);
        CheckSession s(ripComboTable());
        QVERIFY(s.start());
        s.send(s.table.update(TableRuntime::columnId(Check), RipComboEntries));
        s.answer(configure(QStringLiteral("{currentColumn \"%1\"}").arg(int(Check))));
        QComboBox* const box = s.comboAt(0, Check);
        QVERIFY(box);
        QCOMPARE(box->currentText(), QStringLiteral("b"));
        for (QByteArray const special : {"*", "!"}) {
            s.send(s.table.update(TableRuntime::valueId(Check, pageRow), "{value \"" + special + "\"}"));
            QVERIFY(sessionSettled(s.session(), s.view->window()));
            QCOMPARE(s.cell(pageRow, Check).data().toString(), QStringLiteral("b"));
            QCOMPARE(box->currentText(), QStringLiteral("b"));
            if (pageRow == 0)
                QCOMPARE(box->isEnabled(), special == "!");
        }
        // The current cell's field sends what it shows; the other row's
        // value is not the field's.
        QString const sent = s.sentValue(0, Check);
        if (pageRow == 0)
            QCOMPARE(sent, QStringLiteral("b"));
        else
            QVERIFY2(sent.startsWith(QLatin1String("<none")), qPrintable(sent));
    }

    // A right press on the box or button of a cell that is not current
    // asks for the cell and clicks nothing once it is current: the box
    // keeps its state and sends nothing, the button performs nothing.
    void rightPressIsNoClick_data()
    {
        QTest::addColumn<QByteArray>("decoration"); // the CheckBox column's when empty
        QTest::addColumn<int>("column");
        QTest::newRow("CheckBox") << QByteArray() << int(Check);
        QTest::newRow("RipCHECK") << QByteArray() << int(Rip);
        QTest::newRow("RipBUTTON") << ButtonCell << int(Check);
    }
    void rightPressIsNoClick()
    {
        QFETCH(QByteArray, decoration);
        QFETCH(int, column);
        CheckSession s(buttonTable("InputArray", decoration));
        QVERIFY(s.start());
        QPoint const on = s.view->visualRect(s.cell(2, column)).center();
        QTest::mouseClick(s.view->viewport(), Qt::RightButton, {}, on);
        QWidget* const editor = s.answerAndOpen(2, column);
        auto* const button = qobject_cast<QAbstractButton*>(editor);
        QVERIFY(button);
        // Room for a click: the replayed click's own timer and what it sends.
        QVERIFY(sessionSettled(s.session(), s.view->window()));
        QVERIFY(!button->isDown());
        if (auto* const box = qobject_cast<QCheckBox*>(editor)) {
            QCOMPARE(int(box->checkState()), int(Qt::Unchecked));
            QVERIFY(s.sentValue(2, column).startsWith(QLatin1String("<none")));
        } else {
            QCOMPARE(s.events(300), QString());
        }
    }

    // A press on the box or button of a cell that is not current clicks
    // it, once the runtime made the cell current, only when the mouse
    // button came up on it too: released on another cell, the click is
    // cancelled. A press still down when the cell comes current waits for
    // its release.
    void pressDraggedOffIsNoClick_data()
    {
        QTest::addColumn<QByteArray>("decoration"); // the CheckBox column's when empty
        QTest::addColumn<bool>("heldUntilCurrent");
        QTest::addColumn<bool>("releasedOnIt");
        QByteArray const button = ButtonCell;
        for (QByteArray const& decoration : {QByteArray(), button}) {
            QByteArray const kind = decoration.isEmpty() ? "CheckBox" : "RipBUTTON";
            for (bool const held : {false, true}) {
                for (bool const on : {true, false}) {
                    QByteArray const name = kind + (held ? ", held until current" : ", released at once")
                        + (on ? ", on it" : ", on another cell");
                    QTest::newRow(name.constData()) << decoration << held << on;
                }
            }
        }
    }
    void pressDraggedOffIsNoClick()
    {
        QFETCH(QByteArray, decoration);
        QFETCH(bool, heldUntilCurrent);
        QFETCH(bool, releasedOnIt);
        CheckSession s(buttonTable("InputArray", decoration));
        QVERIFY(s.start());
        QPoint const on = s.view->visualRect(s.cell(2, Check)).center();
        QPoint const off = s.view->visualRect(s.cell(3, Text)).center();
        QWidget* const viewport = s.view->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, on);
        if (!heldUntilCurrent)
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, releasedOnIt ? on : off);
        QWidget* const editor = s.answerAndOpen(2, Check);
        auto* const box = qobject_cast<QCheckBox*>(editor);
        QVERIFY(decoration.isEmpty() == (box != nullptr));
        auto* const button = qobject_cast<QAbstractButton*>(editor);
        QVERIFY(button);
        if (heldUntilCurrent) {
            // The press is no click while the mouse button is down: the
            // cell's box or button is not down (a replayed click sets it
            // down at once) and did not act (nor did a click that already
            // came up).
            QVERIFY(!button->isDown());
            if (box)
                QCOMPARE(int(box->checkState()), int(Qt::Unchecked));
            else
                QCOMPARE(s.events(300), QString());
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, releasedOnIt ? on : off);
        }
        // What the runtime got once events settled: the value or the action
        // of one click, or nothing.
        if (box) {
            if (releasedOnIt)
                QTRY_COMPARE(int(box->checkState()), int(Qt::PartiallyChecked));
            // Room for a second click: the replayed click's own timer.
            QVERIFY(sessionSettled(s.session(), s.view->window()));
            QVERIFY(!button->isDown());
            QCOMPARE(int(box->checkState()), int(releasedOnIt ? Qt::PartiallyChecked : Qt::Unchecked));
            QString const sent = s.sentValue(2, Check);
            if (releasedOnIt)
                QCOMPARE(sent, QString());
            else
                QVERIFY2(sent.startsWith(QLatin1String("<none")), qPrintable(sent));
        } else {
            QString const action = QStringLiteral("{ActionEvent 0{{idRef \"51\"}}{}}");
            QString const batch = s.events(releasedOnIt ? 5000 : 800);
            QCOMPARE(batch, releasedOnIt ? action : QString());
            if (releasedOnIt) {
                s.answer(batch);
                QCOMPARE(s.events(300), QString());
            }
        }
    }
};

// The cell kinds whose menus the tests below ask for, in the CheckBox
// column's place.
QByteArray const ImageCell = "{Image 3001{{width \"6\"}}{}}";
QByteArray const EditCell = "{Edit 3001{{width \"6\"}}{}}";

// When the runtime answers the request for the row a gesture set off.
enum Answer {
    DuringThePress, // while the mouse button is down
    AfterTheRelease, // at a person's pace over a network
    Refused, // the focus stays beside the table; later the runtime moves it in
};

// The copy entries that end a cell's menu.
QStringList const CopyEntries = {QStringLiteral("Copy Cell"), QStringLiteral("Copy Visible Column"),
                                 QStringLiteral("Copy Row"), QStringLiteral("Copy Visible Table")};

class TestCellMenus : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }

    // A right click (or the menu key) on a cell opens one menu for its row,
    // the row the runtime made current: on the current row at once, on
    // another once the runtime answered the request for it, whenever it
    // answers; none when the runtime kept the focus elsewhere, also once it
    // moves it into the table later. A cell whose editor has a menu of its
    // own (a line edit, an image) shows it with the copy entries after its
    // own; a button cell shows the table's, the View's actions and the copy
    // entries, every time, in either array.
    void menuOpensOnceForItsRow_data()
    {
        QTest::addColumn<QByteArray>("decoration");
        QTest::addColumn<QByteArray>("dialogType");
        QTest::addColumn<bool>("tableCurrent"); // else a field beside it holds the focus
        QTest::addColumn<int>("row"); // the clicked one; the current row is 0
        QTest::addColumn<bool>("menuKey"); // else a right click
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("times"); // gestures one after the other
        QTest::addColumn<QString>("menu"); // whose menu opens each time: "table", "cell" or "-" for none
        QString const table = QStringLiteral("table");
        QString const field = QStringLiteral("cell");
        QByteArray const input = "InputArray";
        QByteArray const display = "DisplayArray";
        QTest::newRow("Image, other row, answered during the press")
            << ImageCell << input << true << 2 << false << int(DuringThePress) << 1 << field;
        QTest::newRow("Image, other row, answered after the release")
            << ImageCell << input << true << 2 << false << int(AfterTheRelease) << 1 << field;
        QTest::newRow("Image, other row, focus beside the table")
            << ImageCell << input << false << 2 << false << int(AfterTheRelease) << 1 << field;
        QTest::newRow("Image, current row") << ImageCell << input << true << 0 << false << int(AfterTheRelease)
                                            << 1 << field;
        QTest::newRow("Image, current row, menu key") << ImageCell << input << true << 0 << true
                                                      << int(AfterTheRelease) << 1 << field;
        QTest::newRow("Edit, other row") << EditCell << input << true << 2 << false << int(AfterTheRelease) << 1
                                         << field;
        QTest::newRow("RipBUTTON, input, current row")
            << ButtonCell << input << true << 0 << false << int(AfterTheRelease) << 3 << table;
        QTest::newRow("RipBUTTON, input, other row")
            << ButtonCell << input << true << 2 << false << int(AfterTheRelease) << 1 << table;
        QTest::newRow("RipBUTTON, display, current row")
            << ButtonCell << display << true << 0 << false << int(AfterTheRelease) << 3 << table;
        QTest::newRow("RipBUTTON, display, other row, answered after the release")
            << ButtonCell << display << true << 2 << false << int(AfterTheRelease) << 1 << table;
        QTest::newRow("RipBUTTON, display, other row, answered during the press")
            << ButtonCell << display << true << 2 << false << int(DuringThePress) << 1 << table;
        QTest::newRow("RipBMP, display, other row")
            << BitmapCell << display << true << 2 << false << int(AfterTheRelease) << 1 << table;
        QTest::newRow("RipBMP, display, current row")
            << BitmapCell << display << true << 0 << false << int(AfterTheRelease) << 3 << table;
        QTest::newRow("Edit, table not current, focus request refused")
            << EditCell << input << false << 0 << false << int(Refused) << 1 << QStringLiteral("-");
        QTest::newRow("Edit, display, table not current, focus request refused")
            << EditCell << display << false << 0 << false << int(Refused) << 1 << QStringLiteral("-");
        QTest::newRow("Image, other row, focus request refused")
            << ImageCell << input << false << 2 << false << int(Refused) << 1 << QStringLiteral("-");
    }
    void menuOpensOnceForItsRow()
    {
        QFETCH(QByteArray, decoration);
        QFETCH(QByteArray, dialogType);
        QFETCH(bool, tableCurrent);
        QFETCH(int, row);
        QFETCH(bool, menuKey);
        QFETCH(int, answer);
        QFETCH(int, times);
        QFETCH(QString, menu);
        TableRuntime::Options options = buttonTable(dialogType, decoration);
        options.fieldFirst = !tableCurrent;
        if (decoration != ButtonCell && decoration != BitmapCell)
            options.columnValues[Check] = QString();
        CheckSession s(options);
        QVERIFY(s.start());
        QByteArray const focusOnTable = "{un 0{{focus \"100\"}}}";
        QWidget* const top = s.view->window();
        QPoint const at = s.view->viewport()->mapTo(top, s.view->visualRect(s.cell(row, Check)).center());
        // The current row's cell of an input array is the current cell.
        if (tableCurrent && row == 0 && dialogType == "InputArray")
            s.answer(TableSession::configure(QStringLiteral("{currentColumn \"%1\"}").arg(int(Check))));
        for (int time = 0; time < times; ++time) {
            TableSession::MenuCatcher catcher;
            if (menuKey) {
                QTRY_VERIFY(s.view->indexWidget(s.cell(row, Check)));
                s.view->indexWidget(s.cell(row, Check))->setFocus();
                QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), top->mapToGlobal(QPoint()));
                QApplication::sendEvent(top->windowHandle(), &key);
            }
            QString asked;
            bool const otherRow = row != 0 || !tableCurrent;
            // On this platform the press brings the menu; on the current
            // row it opens at once and takes the release.
            bool released = menuKey;
            if (!menuKey && !otherRow) {
                catcher.whileOpen = [&] {
                    released = true;
                    QTest::mouseRelease(top->windowHandle(), Qt::RightButton, {}, at);
                };
            }
            if (!menuKey)
                QTest::mousePress(top->windowHandle(), Qt::RightButton, {}, at);
            if (otherRow && answer == DuringThePress) {
                asked = s.events();
                // No menu before the runtime's answer.
                QCOMPARE(catcher.count, 0);
                s.answer(asked, tableCurrent ? QByteArray() : focusOnTable);
            }
            if (!released)
                QTest::mouseRelease(top->windowHandle(), Qt::RightButton, {}, at);
            if (otherRow && answer != DuringThePress) {
                asked = s.events();
                QCOMPARE(catcher.count, 0);
                if (answer == Refused) {
                    s.send(s.table.order("{un 0{{focus \"20\"}}}"));
                    QVERIFY(sessionSettled(s.session(), top));
                }
                s.answer(asked, tableCurrent ? QByteArray() : focusOnTable);
            }
            if (otherRow) {
                // The row asked for once, then the runtime's answer.
                QVERIFY2(asked.count(QStringLiteral("{currentRow \"%1\"}").arg(row)) == 1, qPrintable(asked));
                QTRY_COMPARE(s.session()->getCurrentNode().node(), s.node().node());
                QTRY_COMPARE(s.node()->getAUICurrentRow(), row);
            }
            QVERIFY(sessionSettled(s.session(), top));
            QTRY_VERIFY(catcher.count > 0 || menu == QLatin1String("-"));
            QVERIFY(sessionSettled(s.session(), top));
            QCOMPARE(s.events(300), QString());
            if (menu == QLatin1String("-")) {
                QVERIFY2(catcher.count == 0, qPrintable(catcher.entries.join(QLatin1Char('|'))));
                continue;
            }
            QCOMPARE(catcher.count, 1);
            QCOMPARE(catcher.owner.data() == s.view, menu == QLatin1String("table"));
            QVERIFY2(catcher.entries.mid(catcher.entries.size() - 4) == CopyEntries,
                     qPrintable(catcher.entries.join(QLatin1Char('|'))));
        }
    }

    // A table whose Check column holds empty Edit cells.
    static TableRuntime::Options emptyEditCells(QByteArray const& dialogType)
    {
        TableRuntime::Options options = buttonTable(dialogType, EditCell);
        options.columnValues[Check] = QString();
        return options;
    }

    // A right click on a cell of another row, then at once a left click on
    // a third row, before the runtime answered the first: the left press
    // ends the menu that waited, so that none opens over the row the person
    // went on to nor acts for the row left; the third row is asked for
    // after the first and made current.
    void rightClickThenALeftClickOnAnotherRow_data()
    {
        QTest::addColumn<QByteArray>("dialogType");
        QTest::newRow("input array") << QByteArray("InputArray");
        QTest::newRow("display array") << QByteArray("DisplayArray");
    }
    void rightClickThenALeftClickOnAnotherRow()
    {
        QFETCH(QByteArray, dialogType);
        CheckSession s(emptyEditCells(dialogType));
        QVERIFY(s.start());
        QWidget* const top = s.view->window();
        auto const point = [&](int row) {
            return s.view->viewport()->mapTo(top, s.view->visualRect(s.cell(row, Check)).center());
        };
        TableSession::MenuCatcher catcher;
        QTest::mousePress(top->windowHandle(), Qt::RightButton, {}, point(2));
        QTest::mouseRelease(top->windowHandle(), Qt::RightButton, {}, point(2));
        QString const asked = s.events();
        QVERIFY2(asked.contains(QStringLiteral("{currentRow \"2\"}")), qPrintable(asked));
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, point(3));
        s.answer(asked);
        QString const next = s.events();
        QVERIFY2(next.contains(QStringLiteral("{currentRow \"3\"}")), qPrintable(next));
        s.answer(next);
        QTRY_COMPARE(s.node()->getAUICurrentRow(), 3);
        QVERIFY(sessionSettled(s.session(), top));
        QVERIFY2(catcher.count == 0, qPrintable(catcher.entries.join(QLatin1Char('|'))));
    }

    // The same with the real pointer on a private display with its window
    // manager, at a person's pace, the runtime answering each batch 0.6 s
    // late: the left click comes before the answer to the right click.
    void rightClickThenALeftClickOnAnotherRowOnX_data() { rightClickThenALeftClickOnAnotherRow_data(); }
    void rightClickThenALeftClickOnAnotherRowOnX()
    {
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestCellMenus")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        QFETCH(QByteArray, dialogType);
        CheckSession s(emptyEditCells(dialogType));
        QVERIFY(s.start());
        QWidget* const top = s.view->window();
        QVERIFY(sessionSettled(s.session(), top));
        auto const centre = [&](int row) { return s.view->visualRect(s.cell(row, Check)).center(); };
        TableSession::MenuCatcher catcher;
        QVERIFY(XSession::click(s.view->viewport(), centre(2), 3));
        QString const asked = s.events();
        QVERIFY2(asked.contains(QStringLiteral("{currentRow \"2\"}")), qPrintable(asked));
        QVERIFY(XSession::click(s.view->viewport(), centre(3)));
        answerAtTheRuntimesPace(AnswerPace::Later, [&] { s.answer(asked); });
        QString const next = s.events();
        QVERIFY2(next.contains(QStringLiteral("{currentRow \"3\"}")), qPrintable(next));
        answerAtTheRuntimesPace(AnswerPace::Later, [&] { s.answer(next); });
        QTRY_COMPARE(s.node()->getAUICurrentRow(), 3);
        QVERIFY(sessionSettled(s.session(), top));
        QVERIFY2(catcher.count == 0, qPrintable(catcher.entries.join(QLatin1Char('|'))));
    }
};

// The box of the current cell of an input table whose column reports its
// changes at once, ticked three times, each time while the runtime has not
// answered the tick before: the runtime answers each batch late, showing
// back the value it got, after the person's next tick. The runtime gets
// every tick in turn and the cell ends with the last one, as when the
// runtime answers at once (the control).
class TestCellChoiceAcrossAnswers : public QObject {
    Q_OBJECT
private slots:
    void boxTickedThreeTimesAcrossAnswers_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("received");
        QTest::addColumn<bool>("late");
        for (bool const late : {false, true}) {
            char const* const pace = late ? "answered late" : "answered at once";
            QTest::newRow(qPrintable(QStringLiteral("CheckBox, %1").arg(QLatin1String(pace))))
                << int(Check) << QStringList{"on", "off", "on"} << late;
        }
    }
    void boxTickedThreeTimesAcrossAnswers()
    {
        QFETCH(int, column);
        QFETCH(QStringList, received);
        QFETCH(bool, late);
        CheckSession s(checkTable("InputArray", 50));
        QVERIFY(s.start());
        int const columnId = TableRuntime::columnId(column);
        // A box without a null state, whose changes go at once.
        s.send(s.table.update(columnId, "{notNull \"1\"}"));
        s.send(s.table.order("{an 41 FieldInfo 42{{nodeIdRef \"" + QByteArray::number(columnId)
                             + "\"}}{{DialogEvent 43{{dialogEventType \"OnChange\"}}{}}}}"));
        s.answer(configure(QStringLiteral("{currentColumn \"%1\"}").arg(column)));
        QVERIFY(sessionSettled(s.session(), s.view->window()));
        auto* const box = qobject_cast<QAbstractButton*>(s.view->indexWidget(s.cell(0, column)));
        QVERIFY(box);
        QTRY_VERIFY(box->hasFocus());
        auto const shown = [&] { return received.at(box->isChecked() ? 0 : 1); };
        QStringList got;
        // The runtime takes the cell's value and shows it back.
        auto const answer = [&](QString const& events) {
            QString const prefix = QStringLiteral("{ConfigureEvent 0{{idRef \"%1\"}{value \"")
                                       .arg(TableRuntime::valueId(column, 0));
            int const at = events.indexOf(prefix);
            QVERIFY2(at >= 0, qPrintable(events));
            int const start = at + prefix.size();
            QString const value = events.mid(start, events.indexOf(QLatin1Char('"'), start) - start);
            got << value;
            s.send(s.table.update(TableRuntime::valueId(column, 0), "{value \"" + value.toUtf8() + "\"}"));
        };
        auto const tick = [&](int) {
            QTest::keyClick(box, Qt::Key_Space);
            QVERIFY(sessionSettled(s.session(), s.view->window()));
        };
        changeAcrossAnswers(
            received.size(), late, tick, [&] { return s.events(); }, answer,
            // Meanwhile the cell shows the person's last tick.
            [&] { QCOMPARE(shown(), received.at(got.size())); });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(s.events(300), QString());
        QCOMPARE(got, received);
        QVERIFY(sessionSettled(s.session(), s.view->window()));
        QCOMPARE(shown(), received.last());
    }
};

ZEL_TEST(TestCheckCells);
ZEL_TEST(TestCellMenus);
ZEL_TEST(TestCellChoiceAcrossAnswers);

} // namespace checkcells

#include "tst_checkcells.moc"
