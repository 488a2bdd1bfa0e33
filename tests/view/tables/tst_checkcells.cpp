#include "tests/common/testrunner.h"
#include "tests/view/sessionsettle.h"
#include "tests/view/tables/tablesession.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

namespace checkcells {

// The painted check-box cells of the CheckBox and character-mode RipCHECK
// kinds against a scripted runtime on 127.0.0.1: what they show, how a
// click and Space toggle them through the field the cell opens, and the
// rows a RipCHECK cell does not answer.

using TableSession::configure;

enum CheckColumn { Text, Check, Rip, CheckColumns };

TableRuntime::Options checkTable(QByteArray const& dialogType, int rows)
{
    TableRuntime::Options options;
    options.dialogType = dialogType;
    options.columns = CheckColumns;
    options.rows = rows;
    options.dialog = dialogType != "DisplayArray";
    options.decorations[Check] = "{CheckBox 3001{{width \"6\"}{valueChecked \"on\"}{valueUnchecked \"off\"}}{}}";
    options.decorations[Rip] = "{RipCHECK 3002{{width \"6\"}{config \"Y N {Paid}\"}}{}}";
    options.columnValues[Check] = QStringLiteral("off");
    options.columnValues[Rip] = QStringLiteral("N");
    return options;
}

// The character-mode button and bitmap kinds, whose click performs the
// action "go".
QByteArray const ButtonCell = "{RipBUTTON 3001{{width \"6\"}{config \"Go\"}}{}}";
QByteArray const BitmapCell = "{RipBMP 3001{{width \"6\"}{config \"none.png go\"}}{}}";

// An input array whose CheckBox column is a character-mode list; its cells
// show "b" (the column's entries a, b and c come once the table shows).
TableRuntime::Options ripComboTable()
{
    TableRuntime::Options options = checkTable("InputArray", 50);
    options.decorations[Check] = "{RipCOMBO 3001{{width \"8\"}}{}}";
    options.columnValues[Check] = QStringLiteral("b");
    return options;
}
QByteArray const RipComboEntries = "{include \"a|b|c\"}";

// The check table of the dialog type, its CheckBox column's decoration
// replaced by the button's when one is given, in a window whose Dialog has
// the action 51 "go".
TableRuntime::Options buttonTable(QByteArray const& dialogType, QByteArray const& button)
{
    TableRuntime::Options options = checkTable(dialogType, 50);
    if (!button.isEmpty()) {
        options.decorations[Check] = button;
        options.columnValues[Check] = QStringLiteral("Send");
        options.dialog = true;
        options.dialogChildren = "{Action 51{{name \"go\"}{active \"1\"}}{}}";
    }
    return options;
}

struct CheckSession : TableSession::Session {
    using TableSession::Session::Session;

    QModelIndex cell(int qtRow, int column) const { return model()->index(qtRow, column); }
    int state(int qtRow, int column) const { return cell(qtRow, column).data(Qt::CheckStateRole).toInt(); }
    void press(int qtRow, int column)
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell(qtRow, column)).center());
    }
    // How the user asks for a cell: a click on its box or button, a click
    // in the cell beside the box, text dragged over it.
    enum Gesture { OnTheBox, BesideTheBox, DragOver };
    void ask(int qtRow, int column, Gesture gesture)
    {
        QRect const rect = view->visualRect(cell(qtRow, column));
        if (gesture == OnTheBox) {
            press(qtRow, column);
        } else if (gesture == BesideTheBox) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(rect.right() - 2, rect.center().y()));
        } else {
            QMimeData data;
            data.setText(QStringLiteral("dragged"));
            QDragEnterEvent enter(rect.center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &enter);
        }
    }
    // Answers the client's request for the row (a failure when it asked
    // for none); the editor the cell opened, null when none opened within
    // 3 s.
    QWidget* answerAndOpen(int qtRow, int column)
    {
        QString const asked = events();
        if (!asked.contains(QStringLiteral("{currentRow \"%1\"}").arg(qtRow))) {
            qWarning("asked for no row %d: %s", qtRow, qPrintable(asked));
            return nullptr;
        }
        answer(asked);
        QWidget* editor = nullptr;
        QTest::qWaitFor([&]() { return (editor = view->indexWidget(cell(qtRow, column))) != nullptr; }, 3000);
        return editor;
    }
    // The combo box the cell opens, null when none opened within 3 s.
    QComboBox* comboAt(int qtRow, int column)
    {
        QComboBox* box = nullptr;
        bool const opened = QTest::qWaitFor(
            [&]() { return (box = qobject_cast<QComboBox*>(view->indexWidget(cell(qtRow, column)))) != nullptr; }, 3000);
        return opened ? box : nullptr;
    }
    // The value the cell's field sends when the runtime asks for it.
    QString sentValue(int pageRow, int column)
    {
        node()->askForValueValidation(false);
        QString const sent = events();
        QString const prefix = QStringLiteral("{ConfigureEvent 0{{idRef \"%1\"}{value \"")
                                   .arg(TableRuntime::valueId(column, pageRow));
        int const at = sent.indexOf(prefix);
        if (at < 0)
            return QStringLiteral("<none in %1>").arg(sent);
        int const start = at + prefix.size();
        answer(sent);
        return sent.mid(start, sent.indexOf(QLatin1Char('"'), start) - start);
    }
};

class TestCheckCells : public QObject {
    Q_OBJECT
private slots:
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
            QVERIFY(!s.session()->getClickedField());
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
            QVERIFY(!s.session()->getClickedField());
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

ZEL_TEST(TestCheckCells);

} // namespace checkcells

#include "tst_checkcells.moc"
