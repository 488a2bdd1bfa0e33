#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"
#include "tests/view/answerpace.h"
#include "tests/view/framepixels.h"
#include "tests/view/sessionsettle.h"
#include "tests/view/tables/arraysession.h"

#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QWheelEvent>

#include <QPointer>
#include <QTest>

namespace screenarrays {

using ArraySession::configure;
using ArraySession::offsetEvent;
using ArraySession::rows;

MatrixRuntime::Options withArea(bool scrollArea, int rows = 1000)
{
    MatrixRuntime::Options options;
    options.rows = rows;
    options.scrollArea = scrollArea;
    return options;
}

// Scrolling a screen array only ever asks for "offset": of the array itself
// without a ScrollArea, of the ScrollArea of its screen record with one. The
// cells move when the runtime answers.
class TestScreenArrayScrolling : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setWheelScrollLines(3); }

    void cellsAreFieldsOfTheForm()
    {
        ArraySession::Session s(withArea(false));
        QVERIFY(s.start());
        QVERIFY(s.node()->isEx());
        QCOMPARE(s.shown(), rows(0, 5));
        // One field per row, one under the other, all shown in the form.
        for (int i = 0; i < 5; ++i) {
            QVERIFY(s.cell(i)->isVisible());
            QCOMPARE(s.cell(i)->window(), s.window);
            if (i > 0)
                QVERIFY(s.cell(i)->mapTo(s.window, QPoint()).y() > s.cell(i - 1)->mapTo(s.window, QPoint()).y());
        }
    }

    // Each row's field is named after its cell, "<window>_Value_<colName>_
    // <row>" and the widget kind's suffix, so that a test program tells the
    // rows apart.
    void cellsAreNamedAfterTheirRows_data()
    {
        QTest::addColumn<QByteArray>("decoration");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("edit") << QByteArray() << QString();
        QTest::newRow("check box") << QByteArray("{CheckBox 101{{width \"4\"}}{}}") << QString();
        QTest::newRow("combo box") << QByteArray("{ComboBox 101{{width \"6\"}}{}}") << QString();
        QTest::newRow("image") << QByteArray("{Image 101{{width \"8\"}{height \"1\"}}{}}")
                               << QStringLiteral("_ScrollView");
    }
    void cellsAreNamedAfterTheirRows()
    {
        QFETCH(QByteArray, decoration);
        QFETCH(QString, suffix);
        MatrixRuntime::Options options;
        options.decoration = decoration;
        ArraySession::Session s(options);
        QVERIFY(s.start());
        for (int i = 0; i < 5; ++i) {
            QString const name = QStringLiteral("w_Value_m_%1").arg(i) + suffix;
            QVERIFY(s.cellWidget(i));
            QCOMPARE(s.cellWidget(i)->objectName(), name);
            QCOMPARE(s.window->findChildren<QWidget*>(name), QList<QWidget*>{s.cellWidget(i)});
        }
        // The runtime removes rows in the middle and at the front and
        // appends new ones: each cell keeps the row it was made with, so no
        // two fields share a name and each is found under its cell's.
        QByteArray changes = "{rn " + QByteArray::number(MatrixRuntime::valueId(2)) + "}{rn "
            + QByteArray::number(MatrixRuntime::valueId(0)) + "}";
        for (int added = 0; added < 2; ++added)
            changes += "{an 102 Value " + QByteArray::number(1500 + added) + "{{value \"new\"}}{}}";
        s.send(s.array.order(changes));
        QStringList names;
        for (int i = 0; i < 5; ++i) {
            Shared<NValue> const value = s.node()->getValue(i);
            QVERIFY(value);
            QString const name = value->getExplicitName() + suffix;
            QVERIFY2(!names.contains(name), qPrintable(name));
            names << name;
            QTRY_VERIFY(s.cellWidget(i));
            QCOMPARE(s.cellWidget(i)->objectName(), name);
            QCOMPARE(s.window->findChildren<QWidget*>(name), QList<QWidget*>{s.cellWidget(i)});
        }
    }

    // Hiding the array hides its cells, never the form that holds them.
    void hiddenArrayHidesItsCells()
    {
        ArraySession::Session s(withArea(false));
        QVERIFY(s.start());
        QWidget* const form = s.cell(0)->parentWidget();
        s.send(s.array.update(MatrixRuntime::MatrixId, "{hidden \"1\"}"));
        for (int i = 0; i < 5; ++i)
            QVERIFY(!s.cell(i)->isVisible());
        QVERIFY(form->isVisible());
        s.send(s.array.update(MatrixRuntime::MatrixId, "{hidden \"0\"}"));
        for (int i = 0; i < 5; ++i)
            QVERIFY(s.cell(i)->isVisible());
        QCOMPARE(s.shown(), rows(0, 5));
    }

    // The wheel over an image row scrolls the array like any other row.
    void wheelOverImageRows()
    {
        MatrixRuntime::Options options;
        options.dialogType = "DisplayArray";
        options.decoration = "{Image 101{{width \"8\"}{height \"1\"}}{}}";
        ArraySession::Session s(options);
        QVERIFY(s.start());
        QWidget* const image = s.cellWidget(2);
        QVERIFY(image);
        QVERIFY(ArraySession::Session::wheelOn(image, -1));
        QCOMPARE(s.events(), offsetEvent(MatrixRuntime::MatrixId, 3));
    }

    void wheelAsksOnlyForOffset_data()
    {
        QTest::addColumn<bool>("scrollArea");
        QTest::newRow("array alone") << false;
        QTest::newRow("with its scroll area") << true;
    }
    // Every notch is a request of its own, answered before the next one:
    // none is swallowed by the guard against the same event coming back.
    void wheelAsksOnlyForOffset()
    {
        QFETCH(bool, scrollArea);
        ArraySession::Session s(withArea(scrollArea));
        QVERIFY(s.start());
        int const asked = scrollArea ? MatrixRuntime::ScrollAreaId : MatrixRuntime::MatrixId;
        s.wheel(2, -1);
        QString batch = s.events();
        QCOMPARE(batch, offsetEvent(asked, 3));
        s.answer(batch);
        QCOMPARE(s.shown(), rows(3, 5));
        s.wheel(0, -1);
        batch = s.events();
        QCOMPARE(batch, offsetEvent(asked, 6));
        s.answer(batch);
        QCOMPARE(s.shown(), rows(6, 5));
        s.wheel(4, 1);
        batch = s.events();
        QCOMPARE(batch, offsetEvent(asked, 3));
        s.answer(batch);
        QCOMPARE(s.shown(), rows(3, 5));
        if (scrollArea)
            QCOMPARE(s.area()->getScrollBar()->value(), 3);
    }

    // Notches that come while the runtime has not answered add up: the
    // last position is asked for once, after the answer.
    void notchesWhileUnansweredAddUp_data()
    {
        QTest::addColumn<bool>("scrollArea");
        QTest::newRow("array alone") << false;
        QTest::newRow("with its scroll area") << true;
    }
    void notchesWhileUnansweredAddUp()
    {
        QFETCH(bool, scrollArea);
        ArraySession::Session s(withArea(scrollArea));
        QVERIFY(s.start());
        int const asked = scrollArea ? MatrixRuntime::ScrollAreaId : MatrixRuntime::MatrixId;
        s.wheel(0, -1);
        QString const first = s.events();
        QCOMPARE(first, offsetEvent(asked, 3));
        QTest::qWait(50);
        s.wheel(0, -1);
        QTest::qWait(50);
        s.wheel(0, -1);
        QTest::qWait(300);
        s.answer(first);
        QString const last = s.events();
        QCOMPARE(last, offsetEvent(asked, 9));
        s.answer(last);
        QCOMPARE(s.shown(), rows(9, 5));
        QCOMPARE(s.events(600), QString());
    }

    // A turn past either end asks for the offset of that end; over an
    // array that fits its page, or at the end already, for nothing.
    void wheelStaysInTheRows_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("notches");
        QTest::addColumn<QString>("expected");
        QTest::newRow("up past the top") << 1000 << 2 << 1 << offsetEvent(MatrixRuntime::MatrixId, 0);
        QTest::newRow("up at the top") << 1000 << 0 << 1 << QString();
        QTest::newRow("down past the end") << 7 << 0 << -1 << offsetEvent(MatrixRuntime::MatrixId, 2);
        QTest::newRow("fewer rows than the page") << 3 << 0 << -1 << QString();
    }
    void wheelStaysInTheRows()
    {
        QFETCH(int, rowCount);
        QFETCH(int, offset);
        QFETCH(int, notches);
        QFETCH(QString, expected);
        ArraySession::Session s(withArea(false, rowCount));
        QVERIFY(s.start());
        s.send(s.array.update(MatrixRuntime::MatrixId, "{offset \"" + QByteArray::number(offset) + "\"}"));
        s.wheel(0, notches);
        QCOMPARE(s.events(expected.isEmpty() ? 800 : 3000), expected);
    }

    // The wheel over a combo-box row of an array shown as fields scrolls the
    // array in a display array; in an input array the combo box that holds
    // the keyboard focus keeps it for its own list.
    void wheelOverComboBoxRows_data()
    {
        QTest::addColumn<QByteArray>("dialogType");
        QTest::addColumn<bool>("scrollArea");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("display array") << QByteArray("DisplayArray") << false << false << true;
        QTest::newRow("display array, scroll area") << QByteArray("DisplayArray") << true << false << true;
        QTest::newRow("input array") << QByteArray("InputArray") << false << false << true;
        QTest::newRow("input array, focused box") << QByteArray("InputArray") << false << true << false;
    }
    void wheelOverComboBoxRows()
    {
        QFETCH(QByteArray, dialogType);
        QFETCH(bool, scrollArea);
        QFETCH(bool, focused);
        QFETCH(bool, scrolls);
        MatrixRuntime::Options options = withArea(scrollArea);
        options.dialogType = dialogType;
        options.decoration = "{ComboBox 101{{width \"8\"}}{{Item 110{{name \"a\"}{text \"Alpha\"}}{}}"
                             "{Item 111{{name \"b\"}{text \"Beta\"}}{}}}}";
        ArraySession::Session s(options);
        QVERIFY(s.start());
        QWidget* const row = s.cellWidget(focused ? 0 : 2);
        auto* const box = row ? (qobject_cast<QComboBox*>(row) ? qobject_cast<QComboBox*>(row) : row->findChild<QComboBox*>()) : nullptr;
        QVERIFY(box);
        if (focused) {
            box->setFocus(Qt::OtherFocusReason);
            QTRY_VERIFY(box->hasFocus());
        }
        QPoint const at = box->rect().center();
        QWheelEvent event(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &event);
        int const asked = scrollArea ? MatrixRuntime::ScrollAreaId : MatrixRuntime::MatrixId;
        QString const batch = s.events(scrolls ? 3000 : 800);
        if (scrolls)
            QVERIFY2(batch.endsWith(offsetEvent(asked, 3)), qPrintable(batch));
        else
            QVERIFY2(!batch.contains(QLatin1String("offset")), qPrintable(batch));
    }

    // The wheel over a combo box of a field of a displayed screen record
    // scrolls the record through its scroll area, current field or not.
    void wheelOverARecordFieldsComboBoxScrollsTheRecord()
    {
        MatrixRuntime::Options options = withArea(true);
        options.dialogType = "DisplayArray";
        ArraySession::Session s(options);
        QVERIFY(s.start());
        s.send(s.array.order("{an 12 FormField 30{{name \"sr.c\"}{screenRecord \"sr\"}{dialogType \"DisplayArray\"}"
                             "{active \"1\"}{tabIndex \"2\"}}{{ComboBox 31{{width \"8\"}{posX \"14\"}{posY \"1\"}}"
                             "{{Item 32{{name \"a\"}{text \"Alpha\"}}{}}}}}}"));
        QVERIFY(s.session());
        Shared<Node> const field = s.session()->getNode(30);
        QVERIFY(field && field->getMainWidget());
        auto* box = qobject_cast<QComboBox*>(field->getMainWidget());
        if (!box)
            box = field->getMainWidget()->findChild<QComboBox*>();
        QVERIFY(box);
        QPoint const at = box->rect().center();
        QWheelEvent event(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &event);
        QString const batch = s.events();
        QVERIFY2(batch.endsWith(offsetEvent(MatrixRuntime::ScrollAreaId, 3)), qPrintable(batch));
    }

    // In a modern window the bar floats right of the record's cells, shows
    // when the runtime's values change and hides a second later.
    void barFloatsBesideTheCellsAndFades()
    {
        ArraySession::Session s(withArea(true));
        QVERIFY(s.start());
        WScrollBar* const bar = s.area()->getScrollBar();
        s.wheel(0, -1);
        QString const batch = s.events();
        QCOMPARE(batch, offsetEvent(MatrixRuntime::ScrollAreaId, 3));
        s.answer(batch);
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(bar->window(), s.window);
        QRect const cells(s.cell(0)->mapTo(s.window, QPoint()),
                          s.cell(4)->mapTo(s.window, s.cell(4)->rect().bottomRight()));
        QRect const placed(bar->mapTo(s.window, QPoint()), bar->size());
        QVERIFY2(placed.left() > cells.right(), qPrintable(QStringLiteral("%1 %2").arg(placed.left()).arg(cells.right())));
        QVERIFY(placed.top() <= cells.top() + 2 && placed.bottom() >= cells.bottom() - 2);
        QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), 3000);
    }

    // A field of the record that takes the focus brings the faded bar up
    // again, as the array itself does.
    void recordFieldTakingTheFocusShowsTheBar()
    {
        MatrixRuntime::Options options = withArea(true);
        options.fieldFirst = true;
        options.fieldInRecord = true;
        ArraySession::Session s(options);
        QVERIFY(s.start());
        WScrollBar* const bar = s.area()->getScrollBar();
        QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), 3000);
        s.send(s.array.order("{un 0{{focus \"100\"}}}"));
        QTRY_VERIFY(bar->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), 3000);

        s.send(s.array.order("{un 0{{focus \"20\"}}}"));
        QCOMPARE(s.session()->getCurrentNode()->getId(), MatrixRuntime::FieldId);
        QTRY_VERIFY(bar->isVisible());
    }

    // The user's moves of the bar while the runtime has not answered: the
    // answer is shown, then the last position is asked for once.
    void barMovesWhileWaitingAskForTheLastOnce()
    {
        ArraySession::Session s(withArea(true));
        QVERIFY(s.start());
        WScrollBar* const bar = s.area()->getScrollBar();
        QCOMPARE(bar->maximum(), 995);
        bar->setValue(7);
        QString const first = s.events();
        QCOMPARE(first, offsetEvent(MatrixRuntime::ScrollAreaId, 7));
        bar->setValue(9);
        bar->setValue(12);
        QCOMPARE(s.events(500), QString());
        s.answer(first);
        QString const last = s.events();
        QCOMPARE(last, offsetEvent(MatrixRuntime::ScrollAreaId, 12));
        QCOMPARE(s.shown(), rows(7, 5));
        s.answer(last);
        QCOMPARE(s.shown(), rows(12, 5));
        QCOMPARE(bar->value(), 12);
        QCOMPARE(s.events(500), QString());
    }

    // Positions the bar cannot show still ask for an offset in the rows; the
    // runtime's own offset asks for nothing and leaves nothing pending.
    void positionsAreClamped_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("expected");
        QTest::newRow("below 0") << -5 << offsetEvent(MatrixRuntime::ScrollAreaId, 0);
        QTest::newRow("past the last page") << 5000 << offsetEvent(MatrixRuntime::ScrollAreaId, 995);
    }
    void positionsAreClamped()
    {
        QFETCH(int, position);
        QFETCH(QString, expected);
        ArraySession::Session s(withArea(true));
        QVERIFY(s.start());
        s.send(s.array.update(MatrixRuntime::ScrollAreaId, "{offset \"4\"}"));
        s.area()->scrollChanged(position);
        QCOMPARE(s.events(), expected);
        QVERIFY(s.area()->getDelegate()->isRequestPending());
    }
    void theRuntimesOffsetAsksForNothing()
    {
        ArraySession::Session s(withArea(true));
        QVERIFY(s.start());
        s.area()->scrollChanged(0);
        QCOMPARE(s.events(800), QString());
        QVERIFY(!s.area()->getDelegate()->isRequestPending());
    }
};

// The focus, the keys and the row moves of a screen array become
// "currentRow" and "offset" requests, and what the user typed goes out as
// the cell's value first.
class TestScreenArrayInput : public QObject {
    Q_OBJECT
private slots:
    // A press on a cell that is not the current one asks for its row,
    // though the cell is inactive or takes no click itself; on the current
    // cell it asks for nothing. The press goes to the widget the window
    // system finds under the mouse.
    void pressOnRowWidgets_data()
    {
        QTest::addColumn<QByteArray>("decoration");
        QTest::newRow("spin") << QByteArray("{SpinEdit 101{{width \"6\"}}{}}");
        QTest::newRow("time") << QByteArray("{TimeEdit 101{{width \"8\"}}{}}");
        QTest::newRow("slider") << QByteArray("{Slider 101{{width \"8\"}{valueMax \"10\"}}{}}");
        QTest::newRow("progress bar") << QByteArray("{ProgressBar 101{{width \"8\"}{valueMax \"10\"}}{}}");
        QTest::newRow("image") << QByteArray("{Image 101{{width \"8\"}{height \"1\"}}{}}");
        QTest::newRow("label") << QByteArray("{Label 101{{width \"8\"}}{}}");
        QTest::newRow("web component")
            << QByteArray("{WebComponent 101{{width \"8\"}{height \"1\"}{componentType \"none\"}}{}}");
    }
    void pressOnRowWidgets()
    {
        QFETCH(QByteArray, decoration);
        MatrixRuntime::Options options;
        options.decoration = decoration;
        ArraySession::Session s(options);
        QVERIFY(s.start());
        auto pressRow = [&s](int row) {
            QWidget* const widget = s.cellWidget(row);
            if (!widget)
                return false;
            QPoint const center = widget->rect().center();
            QWidget* target = widget->childAt(center);
            target = target ? target : widget;
            QPoint const at = target->mapFrom(widget, center);
            QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, at);
            return true;
        };
        QVERIFY(pressRow(2));
        QString const batch = s.events();
        QVERIFY2(batch.contains(QStringLiteral("{ConfigureEvent 0{{idRef \"%1\"}{currentRow \"2\"}")
                                      .arg(MatrixRuntime::MatrixId)),
                 qPrintable(batch));
        s.answer(batch);
        QTRY_VERIFY(s.node()->getFocusedValue() == s.node()->getValue(2));
        QVERIFY(pressRow(2));
        QString const again = s.events(800);
        QVERIFY2(!again.contains(QLatin1String("currentRow")), qPrintable(again));
    }

    // A character-mode label filters nothing and sends nothing: a press on
    // its row does not ask for the row.
    void ripLabelRowsAskForNothing()
    {
        MatrixRuntime::Options options;
        options.decoration = "{RipLABEL 101{{width \"8\"}}{}}";
        ArraySession::Session s(options);
        QVERIFY(s.start());
        QWidget* const label = s.cellWidget(2);
        QVERIFY(label);
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
        // Time for a request that must not come.
        QString const batch = s.events(800);
        QVERIFY2(!batch.contains(QLatin1String("currentRow")), qPrintable(batch));
    }

    void clickAndTypeReachTheRuntime()
    {
        ArraySession::Session s;
        QVERIFY(s.start());
        QVERIFY(EndToEnd::waitForFocus(s.cell(0)));
        QTest::mouseClick(s.cell(2), Qt::LeftButton, Qt::NoModifier, s.cell(2)->rect().center());
        QString batch = s.events();
        // The row, forced, with the caret the click put at the end of "row2".
        QCOMPARE(batch, configure(MatrixRuntime::MatrixId,
                                  QStringLiteral("{currentRow \"2\"}{cursor \"4\"}{cursor2 \"4\"}")));
        s.answer(batch);
        QVERIFY(EndToEnd::waitForFocus(s.cell(2)));
        // A click in the cell that holds the current row asks for nothing.
        QTest::mouseClick(s.cell(2), Qt::LeftButton, Qt::NoModifier, QPoint(2, s.cell(2)->height() / 2));
        QCOMPARE(s.events(800), QString());
        s.cell(2)->selectAll();
        QTest::keyClicks(s.cell(2), QStringLiteral("typed"));
        s.node()->navigate(QStringLiteral("nextrow"));
        batch = s.events();
        QCOMPARE(batch, EndToEnd::valueEvent(MatrixRuntime::valueId(2), QStringLiteral("typed"))
                            + configure(MatrixRuntime::MatrixId, QStringLiteral("{currentRow \"3\"}")));
        s.answer(batch);
        QCOMPARE(s.array.cell(2), QStringLiteral("typed"));
        QVERIFY(EndToEnd::waitForFocus(s.cell(3)));
        // Down past the page: the page follows, the cursor stays on the row.
        s.send(s.array.update(MatrixRuntime::MatrixId, "{currentRow \"4\"}"));
        QVERIFY(EndToEnd::waitForFocus(s.cell(4)));
        s.cell(4)->selectAll();
        QTest::keyClicks(s.cell(4), QStringLiteral("more"));
        s.node()->navigate(QStringLiteral("nextrow"));
        batch = s.events();
        QCOMPARE(batch, EndToEnd::valueEvent(MatrixRuntime::valueId(4), QStringLiteral("more"))
                            + configure(MatrixRuntime::MatrixId, QStringLiteral("{currentRow \"5\"}{offset \"1\"}")));
        s.answer(batch);
        QCOMPARE(s.shown(), QStringList({"row1", "typed", "row3", "more", "row5"}));
        QVERIFY(EndToEnd::waitForFocus(s.cell(4)));
    }
};

// A click at a character of a screen array's row.
class TestScreenArrayCaret : public QObject {
    Q_OBJECT
private slots:
    // A click at a character of an Edit or ButtonEdit row puts the caret
    // there, as in a form field: the row is asked for with that caret, the
    // runtime shows it back, the row's field (or, in an array shown as a
    // table, the editor that opens on the row) takes the focus with the
    // caret where the click put it, and what is typed goes in there. The
    // runtime answers while the mouse button is down, at once after its
    // release or 0.6 s later; the array holds the focus or a field below it
    // does; in an input array, and in an Input or Construct dialog, where
    // only the current row takes input.
    void clickAtACharacterPlacesTheCaret_data()
    {
        QTest::addColumn<QByteArray>("decoration");
        ArraySession::addPressColumns();
        QByteArray const buttonEdit = "{ButtonEdit 101{{width \"10\"}{gridWidth \"10\"}{posX \"1\"}{posY \"1\"}}{}}";
        for (QByteArray const& decoration : {QByteArray(), buttonEdit}) {
            QByteArray const kind = decoration.isEmpty() ? "Edit" : "ButtonEdit";
            ArraySession::addPressRows(kind, {2, 1}, {"InputArray", "Input", "Construct"},
                                       [&](QTestData& row) -> QTestData& { return row << decoration; });
        }
    }
    void clickAtACharacterPlacesTheCaret()
    {
        QFETCH(QByteArray, decoration);
        QFETCH(int, stepY);
        QFETCH(bool, arrayCurrent);
        QFETCH(int, row);
        QFETCH(AnswerPace, answer);
        ArraySession::Session s(ArraySession::pressedArray(decoration));
        QVERIFY(s.start());
        // Where the window system delivers the press: the row's field, or
        // the table's cell (or the editor open on it).
        QWidget* target = nullptr;
        QPoint at;
        if (stepY == 1) {
            at = TableSession::pointAtCharacter(s.table(), s.table()->model()->index(row, 0), 1);
            target = ArraySession::widgetAt(s.table()->viewport(), at);
        } else {
            target = s.cell(row);
            QVERIFY(target);
            at = ArraySession::pointAtCharacter(s.cell(row), 1);
        }
        // The line edit that takes the row's input; null when the table's
        // editor did not open on the row within 3 s.
        auto const edit = [&s, stepY, row]() -> QLineEdit* {
            if (stepY != 1)
                return s.cell(row);
            QLineEdit* editor = nullptr;
            return QTest::qWaitFor([&] { return (editor = s.editor()) && s.table()->currentIndex().row() == row; }, 3000)
                ? editor
                : nullptr;
        };
        bool const asks = !(arrayCurrent && row == 0);
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, at);
        QString batch;
        auto const asked = [&batch, row] {
            return batch.contains(QStringLiteral("{currentRow \"%1\"}").arg(row))
                && batch.contains(QStringLiteral("{cursor \"1\"}{cursor2 \"1\"}"));
        };
        if (asks) {
            batch = s.events();
            QVERIFY2(asked(), qPrintable(batch));
        }
        if (asks && answer == AnswerPace::DuringThePress) {
            s.answer(batch);
            QVERIFY(EndToEnd::waitForFocus(edit()));
        }
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, at, PersonsPressMs);
        if (asks && answer != AnswerPace::DuringThePress) {
            answerAtTheRuntimesPace(answer, [&] { s.answer(batch); });
        }
        QLineEdit* const field = edit();
        QVERIFY(field);
        QVERIFY(EndToEnd::waitForFocus(field));
        QVERIFY(sessionSettled(s.session(), s.window));
        QCOMPARE(field->selectedText(), QString());
        QCOMPARE(field->cursorPosition(), 1);
        QTest::keyClicks(field, QStringLiteral("X"));
        QString const typed = QStringLiteral("rXow%1").arg(row);
        QCOMPARE(field->text(), typed);
        s.node()->navigate(QStringLiteral("nextrow"));
        batch = s.events();
        QVERIFY2(batch.startsWith(EndToEnd::valueEvent(MatrixRuntime::valueId(row), typed)), qPrintable(batch));
        s.answer(batch);
        QCOMPARE(s.array.cell(row), typed);
    }
};

// Presses on the rows of a screen array, and what is typed after them:
// each row is asked for once and the press acts once it is current.
class TestScreenArrayPresses : public QObject {
    Q_OBJECT
private slots:
    // A click into row 1 of an input array (its field, or its cell of the
    // array shown as a table), from row 0 or from a field below the array,
    // or Tab from that field into the array's row 0, then "XY" at once, the runtime answering the row's request at once
    // (the control) or late, after the keys: the keys wait for the row the
    // runtime makes current and go there in their order; the runtime gets
    // "XY" in row 1 when the person moves on, and the field or row being
    // left keeps its text.
    void keysTypedBeforeTheRowCame_data()
    {
        QTest::addColumn<int>("stepY");
        QTest::addColumn<bool>("arrayCurrent");
        QTest::addColumn<bool>("tab");
        QTest::addColumn<AnswerPace>("answer");
        for (int const stepY : {2, 1}) {
            for (int const from : {0, 1, 2}) {
                bool const arrayCurrent = from == 0;
                bool const tab = from == 2;
                for (AnswerPace const answer : {AnswerPace::AtOnce, AnswerPace::Later}) {
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                                 .arg(stepY == 1 ? "table" : "fields",
                                                      tab ? "Tab from the field below"
                                                          : arrayCurrent ? "click from row 0"
                                                                         : "click from the field below",
                                                      QLatin1String(answerPaceName(answer)))))
                        << stepY << arrayCurrent << tab << answer;
                }
            }
        }
    }
    void keysTypedBeforeTheRowCame()
    {
        QFETCH(int, stepY);
        QFETCH(bool, arrayCurrent);
        QFETCH(bool, tab);
        QFETCH(AnswerPace, answer);
        MatrixRuntime::Options options;
        options.stepY = stepY;
        options.fieldFirst = !arrayCurrent;
        // An active dialog: Tab goes to the runtime as the next field's key.
        options.dialogChildren = "{Action 51{{name \"go\"}{active \"1\"}}{}}";
        ArraySession::Session s(options);
        QVERIFY(s.start());
        // A table's cell editor goes with its row.
        QPointer<QWidget> const left = QApplication::focusWidget();
        QVERIFY(left);
        QString const leftText = qobject_cast<QLineEdit*>(left) ? qobject_cast<QLineEdit*>(left)->text() : QString();
        int const row = tab ? 0 : 1;
        QWidget* target = nullptr;
        QPoint at;
        if (tab) {
            target = left;
        } else if (stepY == 1) {
            at = TableSession::pointAtCharacter(s.table(), s.table()->model()->index(row, 0), 1);
            target = ArraySession::widgetAt(s.table()->viewport(), at);
        } else {
            target = s.cell(row);
            QVERIFY(target);
            at = ArraySession::pointAtCharacter(s.cell(row), 1);
        }
        if (tab)
            QTest::keyClick(target, Qt::Key_Tab);
        else
            QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
        QString const batch = s.events();
        QVERIFY2(batch.contains(tab ? QStringLiteral("{keyName \"Tab\"}") : QStringLiteral("{currentRow \"%1\"}").arg(row)),
                 qPrintable(batch));
        // The runtime makes the array current after the field below.
        QByteArray const toTheArray
            = tab ? s.array.update(0, "{focus \"" + QByteArray::number(MatrixRuntime::MatrixId) + "\"}") : QByteArray();
        auto const answerTheRequest = [&] {
            if (tab)
                s.send(toTheArray);
            else
                s.answer(batch);
        };
        // The person types into whatever holds the focus.
        auto const type = [] { QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("XY")); };
        if (answer == AnswerPace::AtOnce) {
            answerTheRequest();
            type();
        } else {
            type();
            answerAtTheRuntimesPace(answer, answerTheRequest);
        }
        QVERIFY(sessionSettled(s.session(), s.window));
        // Tab selects the whole text of the row it enters.
        QString const typed = tab ? QStringLiteral("XY") : QStringLiteral("rXYow%1").arg(row);
        QLineEdit* const edit = stepY == 1 ? s.editor() : s.cell(row);
        QVERIFY(edit);
        QCOMPARE(edit->text(), typed);
        if (auto* const leftEdit = qobject_cast<QLineEdit*>(left.data()); leftEdit && !arrayCurrent)
            QCOMPARE(leftEdit->text(), leftText);
        // The next row: the runtime gets the row's value first.
        s.node()->navigate(QStringLiteral("nextrow"));
        QString const next = s.events();
        QVERIFY2(next.startsWith(EndToEnd::valueEvent(MatrixRuntime::valueId(row), typed)), qPrintable(next));
        s.answer(next);
        QCOMPARE(s.array.cell(row), typed);
        if (row != 0)
            QCOMPARE(s.array.cell(0), QStringLiteral("row0"));
    }

    // A right click on a row of an array shown as fields opens the row's
    // menu: at once on the current row of the current array, else once the
    // runtime made the row current (the press asked for it), whether it
    // answers while the mouse button is down, at once or 0.6 s later, and
    // whether the array or a field below it held the focus. One menu, of
    // the clicked row.
    void rightClickOpensTheRowsMenu_data()
    {
        QTest::addColumn<QByteArray>("decoration");
        ArraySession::addPressColumns();
        QByteArray const items = "{Item 110{{name \"a\"}{text \"Alpha\"}}{}}{Item 111{{name \"b\"}{text \"Beta\"}}{}}";
        QList<QPair<QByteArray, QByteArray>> const kinds = {
            {"Edit", QByteArray()},
            {"CheckBox", "{CheckBox 101{{width \"4\"}{posX \"1\"}{posY \"1\"}}{}}"},
            {"ComboBox", "{ComboBox 101{{width \"8\"}{posX \"1\"}{posY \"1\"}}{" + items + "}}"},
            {"RadioGroup", "{RadioGroup 101{{width \"12\"}{posX \"1\"}{posY \"1\"}}{" + items + "}}"},
            {"TimeEdit", "{TimeEdit 101{{width \"8\"}{posX \"1\"}{posY \"1\"}}{}}"},
            {"RipRADIO", "{RipRADIO 101{{width \"12\"}{posX \"1\"}{posY \"1\"}{config \"a Alpha b Beta\"}}{}}"},
        };
        for (auto const& kind : kinds)
            ArraySession::addPressRows(kind.first, {2}, {"InputArray"},
                                       [&](QTestData& row) -> QTestData& { return row << kind.second; });
    }
    void rightClickOpensTheRowsMenu()
    {
        QFETCH(QByteArray, decoration);
        QFETCH(bool, arrayCurrent);
        QFETCH(int, row);
        QFETCH(AnswerPace, answer);
        ArraySession::Session s(ArraySession::pressedArray(decoration));
        QVERIFY(s.start());
        QWidget* const field = s.cellWidget(row);
        QVERIFY(field);
        // The widget the window system finds under the mouse.
        QPoint at = field->rect().center();
        QWidget* target = field;
        if (auto* const button = field->findChild<QAbstractButton*>()) {
            target = button;
            at = button->rect().center();
        } else if (QWidget* const child = field->childAt(at)) {
            at = child->mapFrom(field, at);
            target = child;
        }
        bool const asks = !(arrayCurrent && row == 0);
        TableSession::MenuCatcher catcher;
        ArraySession::rightClickTheRow(s, target, at, row, asks, answer, catcher);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(!catcher.entries.isEmpty());
        QVERIFY(catcher.owner && (catcher.owner == field || field->isAncestorOf(catcher.owner)));
        QCOMPARE(s.node()->getAUICurrentRow(), row);
        QVERIFY(sessionSettled(s.session(), s.window));
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(catcher.count, 1);
    }

    // A right click on a row that is not current, then at once a left click
    // on another row, before the runtime answered the first: the left press
    // ends the menu that waited, so that no menu opens over the row the
    // person went on to and no pick there acts for the row left; the left
    // click's row is asked for, after the first, and is made current.
    void rightClickThenALeftClickOnAnotherRow_data()
    {
        QTest::addColumn<QByteArray>("decoration");
        QTest::newRow("Edit") << QByteArray();
        QTest::newRow("CheckBox") << QByteArray("{CheckBox 101{{width \"4\"}{posX \"1\"}{posY \"1\"}}{}}");
    }
    void rightClickThenALeftClickOnAnotherRow()
    {
        QFETCH(QByteArray, decoration);
        MatrixRuntime::Options options;
        options.decoration = decoration;
        options.fieldFirst = true;
        ArraySession::Session s(options);
        QVERIFY(s.start());
        QWidget* const first = s.cellWidget(1);
        QWidget* const second = s.cellWidget(2);
        QVERIFY(first && second);
        TableSession::MenuCatcher catcher;
        QPoint const at = first->rect().center();
        QTest::mousePress(first, Qt::RightButton, Qt::NoModifier, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, first->mapToGlobal(at));
        QApplication::sendEvent(first, &event);
        QTest::mouseRelease(first, Qt::RightButton, Qt::NoModifier, at, PersonsPressMs);
        QString const asked = s.events();
        QVERIFY2(asked.contains(QStringLiteral("{currentRow \"1\"}")), qPrintable(asked));
        QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, second->rect().center());
        // The runtime answers the first request late, then the second.
        answerAtTheRuntimesPace(AnswerPace::Later, [&] { s.answer(asked); });
        QString const next = s.events();
        QVERIFY2(next.contains(QStringLiteral("{currentRow \"2\"}")), qPrintable(next));
        s.answer(next);
        QCOMPARE(s.node()->getAUICurrentRow(), 2);
        QVERIFY(sessionSettled(s.session(), s.window));
        QVERIFY2(catcher.entries.isEmpty(), qPrintable(catcher.entries.join(',')));
        QVERIFY(!QApplication::activePopupWidget());
    }

    // A right click on a row the runtime does not make current opens no
    // menu, not even when the array comes current later.
    void rightClickOnARowNotGrantedOpensNoMenu()
    {
        MatrixRuntime::Options options;
        options.fieldFirst = true;
        ArraySession::Session s(options);
        QVERIFY(s.start());
        QLineEdit* const row = s.cell(1);
        QVERIFY(row);
        QPoint const at = row->rect().center();
        TableSession::MenuCatcher catcher;
        QTest::mousePress(row, Qt::RightButton, Qt::NoModifier, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, row->mapToGlobal(at));
        QApplication::sendEvent(row, &event);
        QTest::mouseRelease(row, Qt::RightButton, Qt::NoModifier, at, PersonsPressMs);
        QString const batch = s.events();
        QVERIFY2(batch.contains(QStringLiteral("{currentRow \"1\"}")), qPrintable(batch));
        // The runtime keeps the focus on the field.
        s.send(s.array.order("{un 0{{focus \"20\"}}}"));
        s.send(s.array.order("{un 100{{currentRow \"1\"}}}{un 0{{focus \"100\"}}}"));
        QTRY_COMPARE(s.session()->getCurrentNode().node(), s.node().node());
        QVERIFY(sessionSettled(s.session(), s.window));
        QVERIFY2(catcher.entries.isEmpty(), qPrintable(catcher.entries.join(',')));
        QVERIFY(!QApplication::activePopupWidget());
    }

};

// Clicks on the buttons of rows that are not current: the row is asked for
// once and the click acts once on it.
class TestScreenArrayButtonClicks : public QObject {
    Q_OBJECT
private slots:
    // A click on the button of a RipBUTTON or RipBMP row performs its
    // action on that row: the row is asked for first, and the runtime
    // takes the action once that row is current, whether it answers the
    // row while the mouse button is down, at once or 0.6 s later, and
    // whether the array or a field below it held the focus. A click on the
    // current row's button performs the action alone.
    void buttonRowsActOnTheirRow_data()
    {
        QTest::addColumn<QByteArray>("decoration");
        ArraySession::addPressColumns();
        QByteArray const button = "{RipBUTTON 101{{width \"6\"}{posX \"1\"}{posY \"1\"}{config \"go\"}}{}}";
        QByteArray const bitmap = "{RipBMP 101{{width \"6\"}{posX \"1\"}{posY \"1\"}{config \"none.png go\"}}{}}";
        for (QByteArray const& decoration : {button, bitmap}) {
            QByteArray const kind = decoration.startsWith("{RipBMP") ? "RipBMP" : "RipBUTTON";
            ArraySession::addPressRows(kind, {2}, {"DisplayArray"},
                                       [&](QTestData& row) -> QTestData& { return row << decoration; });
        }
    }
    void buttonRowsActOnTheirRow()
    {
        QFETCH(QByteArray, decoration);
        QFETCH(bool, arrayCurrent);
        QFETCH(int, row);
        QFETCH(AnswerPace, answer);
        MatrixRuntime::Options options = ArraySession::pressedArray(decoration);
        options.dialogChildren = "{Action 51{{name \"go\"}{active \"1\"}}{}}";
        ArraySession::Session s(options);
        QVERIFY(s.start());
        QWidget* const button = s.cellWidget(row);
        QVERIFY(button);
        QPoint const at = button->rect().center();
        bool const asks = !(arrayCurrent && row == 0);
        QString const action = QStringLiteral("{ActionEvent 0{{idRef \"51\"}}{}}");
        // What the runtime got, in its order; the current row it had when
        // the action came.
        QString got;
        int rowOfTheAction = -1;
        auto const take = [&](QString const& batch) {
            int const at = batch.indexOf(action);
            if (at >= 0 && rowOfTheAction < 0) {
                s.answer(batch.left(at));
                rowOfTheAction = s.array.currentRow();
            }
            s.answer(batch);
            got += batch;
        };
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, at);
        if (asks && answer == AnswerPace::DuringThePress)
            take(s.events());
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, at, PersonsPressMs);
        if (answer == AnswerPace::Later) {
            QString const batch = s.events();
            answerAtTheRuntimesPace(answer, [&] { take(batch); });
        }
        for (QString batch = s.events(); !batch.isEmpty(); batch = s.events(800))
            take(batch);
        QVERIFY(sessionSettled(s.session(), s.window));
        QCOMPARE(got.count(action), 1);
        QCOMPARE(got.contains(QStringLiteral("{currentRow \"%1\"}").arg(row)), asks);
        QCOMPARE(rowOfTheAction, row);
        QCOMPARE(s.node()->getAUICurrentRow(), row);
    }

};

// Clicks on the boxes, items, lists and calendar buttons of rows that are
// not current: the row is asked for once and the click acts once on it.
class TestScreenArrayClicks : public QObject {
    Q_OBJECT
private slots:
    // A click on a check box, a radio item, a list or the calendar button
    // of a DateEdit on a row that is not current asks the runtime for the
    // row, then acts once: the box toggles and the item is picked when the
    // mouse button came up on it too, the list drops, the calendar opens.
    // In an input array, and in an Input or Construct dialog, where the row
    // takes no input until it is current; a box or radio item also while a
    // field below the array is current, when the press asks for the array
    // and even the current row waits for it. (Lists and calendars pressed
    // from a field below are left to the rows of the gestures' own tests.)
    void clickOnARowActsOnceOnIt_data()
    {
        QTest::addColumn<QByteArray>("decoration");
        QTest::addColumn<QString>("rowValue");
        QTest::addColumn<QString>("effect");
        ArraySession::addPressColumns();
        QByteArray const items = "{Item 110{{name \"a\"}{text \"Apple\"}}{}}{Item 111{{name \"b\"}{text \"Banana\"}}{}}";
        struct Kind {
            char const* name;
            QByteArray decoration;
            char const* rowValue;
            QList<QByteArray> dialogTypes;
            char const* effect;
            QList<bool> arrayCurrents;
        };
        QList<Kind> const kinds = {
            {"CheckBox",
             "{CheckBox 101{{width \"4\"}{posX \"1\"}{posY \"1\"}{valueChecked \"Y\"}{valueUnchecked \"N\"}}{}}",
             "Y", {"InputArray", "Input"}, "value N", {true, false}},
            {"RadioGroup", "{RadioGroup 101{{width \"16\"}{posX \"1\"}{posY \"1\"}{orientation \"horizontal\"}}{" + items + "}}",
             "a", {"InputArray", "Input"}, "value b", {true, false}},
            {"ComboBox", "{ComboBox 101{{width \"8\"}{posX \"1\"}{posY \"1\"}}{" + items + "}}", "a",
             {"InputArray", "Input", "Construct"}, "list", {true}},
            {"DateEdit's button", "{DateEdit 101{{width \"12\"}{posX \"1\"}{posY \"1\"}}{}}", "01.02.2024",
             {"InputArray", "Input", "Construct"}, "calendar", {true}},
        };
        for (Kind const& kind : kinds) {
            ArraySession::addPressRows(
                kind.name, {2}, kind.dialogTypes,
                [&](QTestData& row) -> QTestData& {
                    return row << kind.decoration << QString::fromLatin1(kind.rowValue)
                               << QString::fromLatin1(kind.effect);
                },
                kind.arrayCurrents);
        }
    }
    void clickOnARowActsOnceOnIt()
    {
        QFETCH(QByteArray, decoration);
        QFETCH(QString, rowValue);
        QFETCH(QString, effect);
        QFETCH(bool, arrayCurrent);
        QFETCH(int, row);
        QFETCH(AnswerPace, answer);
        MatrixRuntime::Options options = ArraySession::pressedArray(decoration);
        options.rowValue = rowValue;
        ArraySession::Session s(options);
        QVERIFY(s.start());
        QWidget* const field = s.cellWidget(row);
        QVERIFY(field);
        // The widget the window system finds under the mouse.
        QPoint at;
        QWidget* const target = ArraySession::clickTarget(field, effect, at);
        bool const asks = !(arrayCurrent && row == 0);
        // What the runtime got.
        QString got;
        auto const take = [&](QString const& batch) {
            s.answer(batch);
            got += batch;
        };
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, at);
        if (asks && answer == AnswerPace::DuringThePress)
            take(s.events());
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, at, PersonsPressMs);
        // A list drops only on a row that is current.
        if (auto* const box = qobject_cast<QComboBox*>(field); box && asks && answer != AnswerPace::DuringThePress)
            QVERIFY(!box->view()->isVisible());
        if (asks && answer != AnswerPace::DuringThePress) {
            QString const batch = s.events();
            answerAtTheRuntimesPace(answer, [&] { take(batch); });
        }
        for (QString batch = s.events(800); !batch.isEmpty(); batch = s.events(800))
            take(batch);
        QCOMPARE(got.count(QStringLiteral("{currentRow \"%1\"}").arg(row)), asks ? 1 : 0);
        QCOMPARE(s.node()->getAUICurrentRow(), row);
        QString result;
        if (effect == QLatin1String("calendar")) {
            // The calendar is a popup of its own, which a settled session
            // does not wait for.
            QTRY_VERIFY(QApplication::activePopupWidget());
            result = QStringLiteral("calendar");
            QApplication::activePopupWidget()->close();
        }
        QVERIFY(sessionSettled(s.session(), s.window));
        if (effect == QLatin1String("list")) {
            auto* const box = qobject_cast<QComboBox*>(s.cellWidget(row));
            QVERIFY(box);
            QTRY_VERIFY(box->view()->isVisible());
            QVERIFY(sessionSettled(s.session(), s.window));
            result = box->view()->isVisible() ? QStringLiteral("list") : QStringLiteral("closed");
            box->hidePopup();
        } else if (effect.startsWith(QLatin1String("value"))) {
            result = QStringLiteral("value ") + ArraySession::sentRowValue(s, row);
        }
        QCOMPARE(result, effect);
    }
};

// Which rows take input, the row moves and the hostile values.
class TestScreenArrayRows : public QObject {
    Q_OBJECT
private slots:
    // In an active Input or Construct dialog only the current row's field
    // takes input and is styled active; the others are read-only and
    // inactive, and follow the current row when the runtime moves it. An
    // input array's rows all take input; an inactive array's none.
    void onlyTheCurrentRowIsActive_data() { ArraySession::addActiveRowCases(); }
    void onlyTheCurrentRowIsActive()
    {
        QFETCH(QByteArray, dialogType);
        QFETCH(bool, othersActive);
        MatrixRuntime::Options options;
        options.dialogType = dialogType;
        ArraySession::Session s(options);
        QVERIFY(s.start());
        // "active" when the row's field is styled active and takes input,
        // "inactive" when neither, else what it is.
        auto const state = [&s](int row) {
            Shared<NValue> const value = s.node()->getValue(row);
            bool const styled = value && (value->getStyleState() & StateActive);
            bool const editable = s.cell(row) && !s.cell(row)->isReadOnly();
            if (styled == editable)
                return QString::fromLatin1(styled ? "active" : "inactive");
            return QStringLiteral("styled %1, %2").arg(styled ? "active" : "inactive", editable ? "editable" : "read-only");
        };
        QString const others = othersActive ? QStringLiteral("active") : QStringLiteral("inactive");
        QCOMPARE(state(0), QStringLiteral("active"));
        QCOMPARE(state(2), others);
        s.send(s.array.update(MatrixRuntime::MatrixId, "{currentRow \"2\"}"));
        QCOMPARE(state(2), QStringLiteral("active"));
        QCOMPARE(state(0), others);
        s.send(s.array.update(MatrixRuntime::MatrixId, "{active \"0\"}"));
        for (int row = 0; row < 5; ++row)
            QCOMPARE(state(row), QStringLiteral("inactive"));
    }

    // What is drawn follows the active state: in an Input or Construct the
    // row the runtime leaves shows as the rows that were never current (as
    // read-only, without the white face of an active field), and the row
    // it moves to as the first current row showed, at once, without
    // waiting for another update of those rows. Every row holds the same
    // value, so that rows alike draw alike.
    void rowsShowTheirActiveState_data()
    {
        QTest::addColumn<QByteArray>("dialogType");
        QTest::newRow("Input") << QByteArray("Input");
        QTest::newRow("Construct") << QByteArray("Construct");
    }
    void rowsShowTheirActiveState()
    {
        QFETCH(QByteArray, dialogType);
        MatrixRuntime::Options options;
        options.dialogType = dialogType;
        options.rowValue = QStringLiteral("x");
        ArraySession::Session s(options);
        QVERIFY(s.start());
        QVERIFY(sessionSettled(s.session(), s.window));
        // The field's face beside its text, where neither the caret nor a
        // selection lies.
        auto const face = [&s](int row) {
            QImage const image = FramePixels::shown(s.cell(row));
            return image.pixelColor(image.width() - 4, image.height() / 2).name();
        };
        QString const active = face(0);
        QString const inactive = face(3);
        QVERIFY2(active != inactive, qPrintable(active));
        s.send(s.array.update(MatrixRuntime::MatrixId, "{currentRow \"2\"}"));
        QVERIFY(sessionSettled(s.session(), s.window));
        QCOMPARE(face(0), inactive);
        QCOMPARE(face(2), active);
        QCOMPARE(face(3), inactive);
        QVERIFY(s.cell(0)->isReadOnly());
    }

    // The current row of a display array of lists, drawn in the
    // selection's colours, shows its value readable on the face of its box
    // (the style draws the face from the button's colour, not from the
    // selection's), as the other rows do: the text stands out of the face.
    void currentListRowIsReadable_data()
    {
        QTest::addColumn<QByteArray>("decoration");
        QTest::addColumn<bool>("arrayCurrent");
        QByteArray const items = "{Item 110{{name \"a\"}{text \"Apple\"}}{}}{Item 111{{name \"b\"}{text \"Banana\"}}{}}";
        QList<QPair<char const*, QByteArray>> const kinds = {
            {"RipCOMBO", "{RipCOMBO 101{{width \"8\"}{posX \"1\"}{posY \"1\"}{include \"a|b|c\"}}{}}"},
            {"ComboBox", "{ComboBox 101{{width \"8\"}{posX \"1\"}{posY \"1\"}}{" + items + "}}"},
        };
        for (auto const& kind : kinds) {
            for (bool const arrayCurrent : {true, false}) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(
                    QLatin1String(kind.first), QLatin1String(arrayCurrent ? "array current" : "a field below current"))))
                    << kind.second << arrayCurrent;
            }
        }
    }
    void currentListRowIsReadable()
    {
        QFETCH(QByteArray, decoration);
        QFETCH(bool, arrayCurrent);
        MatrixRuntime::Options options;
        options.decoration = decoration;
        options.dialogType = "DisplayArray";
        options.rowValue = QStringLiteral("a");
        options.fieldFirst = !arrayCurrent;
        ArraySession::Session s(options);
        QVERIFY(s.start());
        QVERIFY(sessionSettled(s.session(), s.window));
        // The contrast of the row's text with its face: the lightness of the
        // face beside the short value, less that of the darkest or lightest
        // pixel of the value's part of the row, whichever lies further.
        auto const contrast = [&s](int row) {
            QImage const image = FramePixels::shown(s.cellWidget(row));
            QRect const text(4, 3, image.width() / 2 - 4, image.height() - 6);
            int const face = image.pixelColor(text.right() + 4, image.height() / 2).lightness();
            int darkest = 255;
            int lightest = 0;
            for (int y = text.top(); y <= text.bottom(); ++y) {
                for (int x = text.left(); x <= text.right(); ++x) {
                    int const l = image.pixelColor(x, y).lightness();
                    darkest = qMin(darkest, l);
                    lightest = qMax(lightest, l);
                }
            }
            return qMax(face - darkest, lightest - face);
        };
        // The current row is drawn in the selection's colours.
        QVERIFY(s.node()->getValue(0)->getFWidget()->isSelected());
        int const other = contrast(2);
        QVERIFY2(other >= 150, qPrintable(QString::number(other)));
        int const current = contrast(0);
        QVERIFY2(current >= 150, qPrintable(QString::number(current)));
    }

    // The array's noEntry given when it is made reaches the fields of its
    // rows at once, not only once the runtime sends it again, and the dialog
    // type that comes with it keeps it: an input array's fields are then
    // read-only; a query's current row takes input whatever noEntry says
    // (its other rows take none, as in any query), and a display array's
    // stay read-only without it.
    void noEntryAtCreationReachesTheRows_data()
    {
        QTest::addColumn<QByteArray>("dialogType");
        QTest::addColumn<QByteArray>("noEntry");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("input array, noEntry") << QByteArray("InputArray") << QByteArray("1") << true;
        QTest::newRow("input array") << QByteArray("InputArray") << QByteArray("0") << false;
        QTest::newRow("no dialog type, noEntry") << QByteArray() << QByteArray("1") << true;
        QTest::newRow("construct, noEntry") << QByteArray("Construct") << QByteArray("1") << false;
        QTest::newRow("display array") << QByteArray("DisplayArray") << QByteArray("0") << true;
    }
    void noEntryAtCreationReachesTheRows()
    {
        QFETCH(QByteArray, dialogType);
        QFETCH(QByteArray, noEntry);
        QFETCH(bool, readOnly);
        MatrixRuntime::Options options;
        options.dialogType = dialogType;
        options.matrixAttributes = "{noEntry \"" + noEntry + "\"}";
        ArraySession::Session s(options);
        QVERIFY(s.start());
        QVERIFY(s.node()->isEx());
        for (int i = 0; i < 5; ++i) {
            QVERIFY(s.cell(i));
            bool const currentRowOnly = dialogType == "Construct" && i != 0;
            QVERIFY2(s.cell(i)->isReadOnly() == (readOnly || currentRowOnly), qPrintable(QString::number(i)));
        }
    }

    // The row moves of the local actions, from the runtime's state.
    void rowMoves_data()
    {
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("expected");
        auto const current = [](int row) {
            return configure(MatrixRuntime::MatrixId, QStringLiteral("{currentRow \"%1\"}").arg(row));
        };
        // Both go out in one record of the array.
        auto const both = [](int row, int offset) {
            return configure(MatrixRuntime::MatrixId,
                             QStringLiteral("{currentRow \"%1\"}{offset \"%2\"}").arg(row).arg(offset));
        };
        QByteArray const input = "{dialogType \"InputArray\"}{size \"20\"}{pageSize \"5\"}";
        QByteArray const display = "{dialogType \"DisplayArray\"}{size \"20\"}{pageSize \"5\"}";
        QTest::newRow("page down to the page's last row")
            << input + "{offset \"0\"}{currentRow \"2\"}" << QStringLiteral("nextpage") << current(4);
        QTest::newRow("page down from the page's last row")
            << input + "{offset \"0\"}{currentRow \"4\"}" << QStringLiteral("nextpage") << both(8, 4);
        QTest::newRow("page up to the page's first row")
            << input + "{offset \"4\"}{currentRow \"8\"}" << QStringLiteral("prevpage") << current(4);
        QTest::newRow("page up from the page's first row")
            << input + "{offset \"4\"}{currentRow \"4\"}" << QStringLiteral("prevpage") << both(0, 0);
        QTest::newRow("last row") << display + "{offset \"0\"}{currentRow \"0\"}" << QStringLiteral("lastrow")
                                  << both(19, 15);
        QTest::newRow("first row") << display + "{offset \"5\"}{currentRow \"7\"}" << QStringLiteral("firstrow")
                                   << both(0, 0);
        QTest::newRow("input: a new row after the last")
            << QByteArray("{dialogType \"InputArray\"}{size \"3\"}{pageSize \"5\"}{offset \"0\"}{currentRow \"2\"}")
            << QStringLiteral("nextrow") << current(3);
        QTest::newRow("display: none after the last")
            << QByteArray("{dialogType \"DisplayArray\"}{size \"3\"}{pageSize \"5\"}{offset \"0\"}{currentRow \"2\"}")
            << QStringLiteral("nextrow") << QString();
        QTest::newRow("one row a page") << input + "{pageSize \"1\"}{offset \"3\"}{currentRow \"3\"}"
                                        << QStringLiteral("nextpage") << both(4, 4);
    }
    void rowMoves()
    {
        QFETCH(QByteArray, state);
        QFETCH(QString, action);
        QFETCH(QString, expected);
        ArraySession::Session s;
        QVERIFY(s.start());
        s.send(s.array.update(MatrixRuntime::MatrixId, state));
        s.node()->navigate(action);
        QCOMPARE(s.events(expected.isEmpty() ? 800 : 3000), expected);
    }

    // A letter typed in a display array whose current row lies below the
    // page goes out as a key, without scrolling; any other key with text
    // first asks for the page that shows the current row.
    void keysBelowThePage()
    {
        MatrixRuntime::Options options;
        options.dialogType = "DisplayArray";
        ArraySession::Session s(options);
        QVERIFY(s.start());
        s.send(s.array.update(MatrixRuntime::MatrixId, "{currentRow \"12\"}"));
        QTest::keyClick(s.cell(0), Qt::Key_K);
        QString const key = s.events();
        QVERIFY2(key.startsWith(QStringLiteral("{KeyEvent")), qPrintable(key));
        QVERIFY(!key.contains(QStringLiteral("offset")));
        s.answer(key);
        QTest::keyClick(s.cell(0), Qt::Key_Minus);
        QCOMPARE(s.events(), offsetEvent(MatrixRuntime::MatrixId, 8));
    }

    // Hostile paging values of the array and of its scroll area are held to
    // their bounds, logged once per node and attribute; the array goes on.
    void hostileValuesAreClamped()
    {
        ArraySession::Session s(withArea(true));
        QVERIFY(s.start());
        RecordingSink sink;
        QByteArray const hostile = "{bufferSize \"99999999\"}{pageSize \"-4\"}{size \"-1\"}"
                                   "{offset \"9999999999999\"}{currentRow \"x\"}";
        s.send(s.array.update(MatrixRuntime::MatrixId, hostile));
        s.send(s.array.update(MatrixRuntime::ScrollAreaId, hostile));
        Shared<NMatrix> const matrix = s.node();
        QCOMPARE(matrix->getAUIBufferSize(), 10000);
        QCOMPARE(matrix->getAUIPageSize(), 0);
        QCOMPARE(matrix->getAUISize(), 0);
        QCOMPARE(matrix->getAUIOffset(), 2000000000);
        QCOMPARE(matrix->getAUICurrentRow(), 0);
        QCOMPARE(s.area()->getAUIOffset(), 2000000000);
        for (char const* node : {"Matrix 100", "ScrollArea 200"}) {
            QStringList const lines = sink.texts(LogMessage::Error).filter(QLatin1String(node));
            QCOMPARE(lines.size(), 5);
            for (char const* name : {"bufferSize", "pageSize", "size", "offset", "currentRow"})
                QCOMPARE(lines.filter(QStringLiteral("\"%1\"").arg(QLatin1String(name))).size(), 1);
        }
        // Again: no second line; then sane values page as before.
        s.send(s.array.update(MatrixRuntime::MatrixId, "{offset \"-3\"}{size \"2147483648\"}"));
        QCOMPARE(matrix->getAUIOffset(), 0);
        QCOMPARE(matrix->getAUISize(), 2000000000);
        QCOMPARE(sink.texts(LogMessage::Error).filter(QStringLiteral("Matrix 100")).size(), 5);
        QByteArray const sane = "{bufferSize \"5\"}{pageSize \"5\"}{size \"1000\"}{offset \"0\"}{currentRow \"0\"}";
        s.send(s.array.update(MatrixRuntime::MatrixId, sane));
        s.send(s.array.update(MatrixRuntime::ScrollAreaId, sane));
        s.wheel(1, -1);
        // The caret of the current cell may go first, as before any request.
        QString const batch = s.events();
        QVERIFY2(batch.endsWith(offsetEvent(MatrixRuntime::ScrollAreaId, 3)), qPrintable(batch));
        QVERIFY(!batch.contains(QStringLiteral("currentRow")));
    }

    // A double click in a display array shown as fields performs "accept".
    void doubleClickInADisplayArrayAccepts()
    {
        MatrixRuntime::Options options;
        options.dialogType = "DisplayArray";
        options.dialogChildren = "{Action 51{{name \"accept\"}{active \"1\"}}{}}";
        ArraySession::Session s(options);
        QVERIFY(s.start());
        QTest::mouseDClick(s.cell(1), Qt::LeftButton, Qt::NoModifier, s.cell(1)->rect().center());
        QString const batch = s.events();
        QVERIFY2(batch.contains(QStringLiteral("{ActionEvent 0{{idRef \"51\"}")), qPrintable(batch));
    }

    // The runtime removes the array while its cell holds the focus.
    void removedWhileFocused()
    {
        ArraySession::Session s(withArea(true));
        QVERIFY(s.start());
        QPointer<QLineEdit> const cell = s.cell(0);
        QVERIFY(EndToEnd::waitForFocus(cell));
        s.send(s.array.order("{rn 100}{rn 200}"));
        QTRY_VERIFY(!cell);
        QVERIFY(!s.node());
        QVERIFY(!s.area());
    }
};

ZEL_TEST(TestScreenArrayScrolling);
ZEL_TEST(TestScreenArrayInput);
ZEL_TEST(TestScreenArrayCaret);
ZEL_TEST(TestScreenArrayPresses);
ZEL_TEST(TestScreenArrayButtonClicks);
ZEL_TEST(TestScreenArrayClicks);
ZEL_TEST(TestScreenArrayRows);

} // namespace screenarrays

#include "tst_screenarrays.moc"
