#ifndef ZEL_TEST_ARRAYSESSION_H
#define ZEL_TEST_ARRAYSESSION_H

#include "controller/session/controllerui.h"
#include "tests/support/matrixruntime.h"
#include "tests/view/answerpace.h"
#include "tests/view/sessionsettle.h"
#include "tests/support/programsession.h"
#include "tests/view/boxfixture.h"
#include "tests/view/tables/tablesession.h"
#include "view/fields/fwidget.h"
#include "view/forms/nvalue.h"
#include "view/tables/nmatrix.h"
#include "view/tables/nscrollarea.h"
#include "view/tables/scrolldelegate.h"
#include "view/tables/tableprivatematrix.h"
#include "view/tables/wmatrix.h"
#include "view/tables/wtablemodel.h"
#include "view/widget/wscrollbar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <optional>

namespace ArraySession {

inline QString configure(int id, QString const& attributes)
{
    return QStringLiteral("{ConfigureEvent 0{{idRef \"%1\"}%2}{}}").arg(id).arg(attributes);
}

// The texts the runtime gives the rows from first on.
inline QStringList rows(int first, int count)
{
    QStringList texts;
    for (int row = first; row < first + count; ++row)
        texts << QStringLiteral("row%1").arg(row);
    return texts;
}

inline QString offsetEvent(int id, int offset)
{
    return configure(id, QStringLiteral("{offset \"%1\"}").arg(offset));
}

// A point of a line edit on the boundary before the character at
// `position`, where a click puts the caret; the middle of the line edit
// when no point does.
inline QPoint pointAtCharacter(QLineEdit* edit, int position)
{
    int first = -1;
    int last = -1;
    int const y = edit->height() / 2;
    for (int x = 0; x < edit->width(); ++x) {
        if (edit->cursorPositionAt(QPoint(x, y)) != position)
            continue;
        if (first < 0)
            first = x;
        last = x;
    }
    return first < 0 ? edit->rect().center() : QPoint((first + last) / 2, y);
}

// A session whose runtime holds one screen array.
struct Session : ProgramSession<MatrixRuntime> {
    MatrixRuntime& array = program;

    explicit Session(MatrixRuntime::Options const& options = MatrixRuntime::Options())
        : ProgramSession(options)
    {
        redirectSettings();
    }
    // Shows the array and answers what the client asks while it starts.
    bool start()
    {
        if (!showWindow(QStringLiteral("Array window")) || !node() || (!cellWidget(0) && !table()))
            return false;
        settle(300, 500);
        return true;
    }
    Shared<NMatrix> node() const
    {
        View* const view = session();
        return view ? Shared<NMatrix>(dynamic_cast<NMatrix*>(view->getNode(MatrixRuntime::MatrixId).node()))
                    : Shared<NMatrix>();
    }
    Shared<NScrollArea> area() const
    {
        View* const view = session();
        return view ? Shared<NScrollArea>(
                          dynamic_cast<NScrollArea*>(view->getNode(MatrixRuntime::ScrollAreaId).node()))
                    : Shared<NScrollArea>();
    }
    // The field widget of a page row, whatever its kind.
    QWidget* cellWidget(int pageRow) const
    {
        Shared<NMatrix> const matrix = node();
        Shared<NValue> const value = matrix ? matrix->getValue(pageRow) : Shared<NValue>();
        return value ? value->getMainWidget() : nullptr;
    }
    // The line edit of a page row's field.
    QLineEdit* cell(int pageRow) const
    {
        QWidget* const widget = cellWidget(pageRow);
        if (!widget)
            return nullptr;
        if (auto* const edit = qobject_cast<QLineEdit*>(widget))
            return edit;
        return widget->findChild<QLineEdit*>();
    }
    QStringList shown() const
    {
        QStringList texts;
        for (int i = 0; i < array.pageSizeShown(); ++i)
            texts << (cell(i) ? cell(i)->text() : QStringLiteral("<none>"));
        return texts;
    }
    // ---- An array shown as a table -----------------------------------------
    WMatrix* table() const
    {
        Shared<NMatrix> const matrix = node();
        return matrix ? qobject_cast<WMatrix*>(matrix->getMainWidget()) : nullptr;
    }
    // The texts of the table's rows on the page, as the cells show them.
    QStringList tableRows() const
    {
        QStringList texts;
        WMatrix* const view = table();
        for (int i = 0; view && i < array.pageSizeShown(); ++i)
            texts << view->model()->index(i, 0).data().toString();
        return texts;
    }
    QRect rowRect(int pageRow) const { return table()->visualRect(table()->model()->index(pageRow, 0)); }
    // The cell editor that holds the keyboard focus inside the table.
    QLineEdit* editor() const
    {
        auto* const edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return edit && table() && table()->isAncestorOf(edit) ? edit : nullptr;
    }
    // Notches of the wheel over the table's rows.
    void tableWheel(int notches)
    {
        QWidget* const target = table()->viewport();
        QPoint const at = target->rect().center();
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }
    // An array's batches come quickly: a test waits 3 s for one.
    QString events(int timeout = 3000) { return ProgramSession::events(timeout); }
    // One notch of the mouse wheel over a cell (down for a negative
    // `notches`), as the window system delivers it.
    void wheel(int pageRow, int notches) { wheelOn(cell(pageRow), notches); }
    // The same over any widget; true when the widget took the event.
    static bool wheelOn(QWidget* target, int notches)
    {
        QPoint const at = target->rect().center();
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        return QApplication::sendEvent(target, &event);
    }
};

// Which rows of an array in each dialog type take input: the columns
// "dialogType" and "othersActive" (rows other than the current one).
inline void addActiveRowCases()
{
    QTest::addColumn<QByteArray>("dialogType");
    QTest::addColumn<bool>("othersActive");
    QTest::newRow("Input") << QByteArray("Input") << false;
    QTest::newRow("Construct") << QByteArray("Construct") << false;
    QTest::newRow("InputArray") << QByteArray("InputArray") << true;
}

// The columns of a press on a row of a screen array: how the array is
// shown ("stepY": 2 one field a row, 1 the rows of a table), the dialog
// type, whether the array or a field below it holds the focus, the row
// pressed and when the runtime answers.
inline void addPressColumns()
{
    QTest::addColumn<int>("stepY");
    QTest::addColumn<QByteArray>("dialogType");
    QTest::addColumn<bool>("arrayCurrent");
    QTest::addColumn<int>("row");
    QTest::addColumn<AnswerPace>("answer");
}

// The rows of a press on each way of showing the array and each dialog
// type: the press is on row 1 or on row 0, the current one; the runtime
// answers at each pace (the current row of the current array asks for
// nothing: one row). `leading` adds the test's own first columns to a row,
// which addPressColumns follow. `arrayCurrents` says whether the array
// holds the focus (true), a field below it does (false), or either.
inline void addPressRows(QByteArray const& kind, QList<int> const& stepYs, QList<QByteArray> const& dialogTypes,
                         std::function<QTestData&(QTestData&)> const& leading,
                         QList<bool> const& arrayCurrents = {true, false})
{
    for (int const stepY : stepYs) {
        for (QByteArray const& dialogType : dialogTypes) {
            for (bool const arrayCurrent : arrayCurrents) {
                for (int const row : {1, 0}) {
                    for (AnswerPace const answer : answerPaces()) {
                        if (arrayCurrent && row == 0 && answer != AnswerPace::AtOnce)
                            continue;
                        QByteArray const name = kind + (stepY == 1 ? " in a table, " : " fields, ") + dialogType
                            + (arrayCurrent ? ", array current" : ", field current")
                            + (row == 0 ? ", row 0, " : ", row 1, ") + answerPaceName(answer);
                        leading(QTest::newRow(name.constData())) << stepY << dialogType << arrayCurrent << row << answer;
                    }
                }
            }
        }
    }
}

// The array of the press row that runs: shown and in the dialog its
// columns say, the array or the field below it current.
inline MatrixRuntime::Options pressedArray(QByteArray const& decoration = QByteArray())
{
    QFETCH(int, stepY);
    QFETCH(QByteArray, dialogType);
    QFETCH(bool, arrayCurrent);
    MatrixRuntime::Options options;
    options.decoration = decoration;
    options.stepY = stepY;
    options.dialogType = dialogType;
    options.fieldFirst = !arrayCurrent;
    return options;
}

// The child of the widget under the point, where the window system delivers
// a press there (the point mapped into it); the widget itself when none.
inline QWidget* widgetAt(QWidget* widget, QPoint& at)
{
    if (QWidget* const child = widget->childAt(at)) {
        at = child->mapFrom(widget, at);
        return child;
    }
    return widget;
}

// What a left click on a row's field is aimed at, by the effect it has:
// the item "Banana" of a radio group ("value b"), a box's indicator
// ("value ..."), else the field's visible button (a DateEdit's calendar)
// or the field itself (a list). `at` becomes the point pressed.
inline QWidget* clickTarget(QWidget* field, QString const& effect, QPoint& at)
{
    QWidget* target = field;
    for (QAbstractButton* const button : field->findChildren<QAbstractButton*>()) {
        if (effect == QLatin1String("value b") ? button->text() == QLatin1String("Banana") : button->isVisible())
            target = button;
    }
    at = effect.startsWith(QLatin1String("value")) ? QPoint(6, target->height() / 2) : target->rect().center();
    return target;
}

// A click, or a double click, of the mouse button (the left one unless
// told) at a person's pace, as the window system gives it to the widget's
// window (TableSession::mouseOnViewport).
inline void clickAt(QWidget* widget, QPoint at, bool doubleClick, Qt::MouseButton button = Qt::LeftButton)
{
    TableSession::mouseOnViewport(widget, QEvent::MouseButtonPress, at, 1000, button);
    TableSession::mouseOnViewport(widget, QEvent::MouseButtonRelease, at, PersonsPressMs, button);
    if (doubleClick) {
        TableSession::mouseOnViewport(widget, QEvent::MouseButtonPress, at, 80, button);
        TableSession::mouseOnViewport(widget, QEvent::MouseButtonRelease, at, 80, button);
    }
}

// The value of a page row sent last in the events; none when none was.
inline std::optional<QString> lastRowValue(QString const& sent, int pageRow)
{
    QString const prefix = QStringLiteral("{ConfigureEvent 0{{idRef \"%1\"}{value \"").arg(MatrixRuntime::valueId(pageRow));
    int const start = sent.lastIndexOf(prefix);
    if (start < 0)
        return std::nullopt;
    int const from = start + prefix.size();
    return sent.mid(from, sent.indexOf(QLatin1Char('"'), from) - from);
}

// The row's value as its field sends it when the runtime asks for it.
inline QString sentRowValue(Session& s, int pageRow)
{
    s.node()->askForValueValidation(false);
    QString const sent = s.events();
    return lastRowValue(sent, pageRow).value_or(QStringLiteral("<nothing sent: %1>").arg(sent));
}

// When the runtime answers a click on row 1 of an array whose row 0 is
// current: an action key's batch waits when the person clicks (row 2
// when that batch's answer scrolls the array by one row, so that the row
// clicked shows as page row 1); a second row is clicked before the first
// answer; or the runtime refuses the row and later moves to it itself.
// The columns "pace" (an int) of those rows.
enum class ClickPace {
    AfterAnEarlierBatch,
    AfterAnEarlierBatchThatScrolls,
    AfterAnEarlierBatchThatScrollsItAway,
    SecondRowBeforeTheAnswer,
    SecondRowBeforeAnAnswerThatScrolls,
    RefusedThenMovedTo
};

inline QList<QPair<ClickPace, char const*>> clickPaces()
{
    return {{ClickPace::AfterAnEarlierBatch, "after an earlier batch"},
            {ClickPace::AfterAnEarlierBatchThatScrolls, "after an earlier batch whose answer scrolls"},
            {ClickPace::AfterAnEarlierBatchThatScrollsItAway,
             "after an earlier batch whose answer scrolls the row off the page, granted back"},
            {ClickPace::SecondRowBeforeTheAnswer, "a second row clicked before the answer"},
            {ClickPace::SecondRowBeforeAnAnswerThatScrolls, "a second row clicked before an answer that scrolls"},
            {ClickPace::RefusedThenMovedTo, "refused, then the row moved to"}};
}

inline bool clicksTwoRows(ClickPace pace)
{
    return pace == ClickPace::SecondRowBeforeTheAnswer || pace == ClickPace::SecondRowBeforeAnAnswerThatScrolls;
}

// Clicks row 1 at the pace with `click` (and row 2 for a second row, or
// for the scroll), given the page row; the runtime answers each batch 0.6
// s late through `take`, which answers it and keeps what the runtime got.
// A second row's request must follow the value event of row 1, which
// `firstRowValue` gives for the page row that shows it, when it gives one.
// `clickedRow` becomes the row the runtime ends on (its page row is that
// less the runtime's offset). The earlier batch's answer scrolls one row
// (a row clicked on page row 2 then shows on page row 1), or three, and
// the runtime then grants the row clicked on page row 1 by scrolling back
// so that it shows; the first answer to two clicks may grant row 1 and
// scroll one row, so that it shows on page row 0 and row 2 where it was.
inline void clickAtThePace(Session& s, ClickPace pace, std::function<void(int)> const& click,
                           std::function<void(QString const&)> const& take,
                           std::function<QString(int)> const& firstRowValue, int& clickedRow)
{
    auto const rowRequest = [](int row) { return QStringLiteral("{currentRow \"%1\"}").arg(row); };
    clickedRow = 1;
    switch (pace) {
    case ClickPace::AfterAnEarlierBatch:
    case ClickPace::AfterAnEarlierBatchThatScrolls:
    case ClickPace::AfterAnEarlierBatchThatScrollsItAway: {
        int const scroll = pace == ClickPace::AfterAnEarlierBatchThatScrolls ? 1
            : pace == ClickPace::AfterAnEarlierBatch                        ? 0
                                                                            : 3;
        clickedRow = scroll == 1 ? 2 : 1;
        s.session()->getControllerUI()->keyPress(QStringLiteral("F2"), -1);
        QString const earlier = s.events();
        QVERIFY2(earlier.contains(QLatin1String("KeyEvent")), qPrintable(earlier));
        click(clickedRow);
        // The row's request waits behind the earlier batch.
        QString const meanwhile = s.events(300);
        QVERIFY2(meanwhile.isEmpty(), qPrintable(meanwhile));
        // The action moves down to the page's first row and scrolls, or
        // changes nothing.
        QString const action = scroll == 0 ? QString()
                                           : configure(MatrixRuntime::MatrixId,
                                                       QStringLiteral("{offset \"%1\"}{currentRow \"%1\"}").arg(scroll));
        answerAtTheRuntimesPace(AnswerPace::Later, [&] { take(earlier + action); });
        QString const request = s.events();
        QVERIFY2(request.contains(rowRequest(clickedRow)), qPrintable(request));
        answerAtTheRuntimesPace(AnswerPace::Later, [&] { take(request); });
        break;
    }
    case ClickPace::SecondRowBeforeTheAnswer:
    case ClickPace::SecondRowBeforeAnAnswerThatScrolls: {
        bool const scrolls = pace == ClickPace::SecondRowBeforeAnAnswerThatScrolls;
        click(1);
        QString const first = s.events();
        QVERIFY2(first.contains(rowRequest(1)), qPrintable(first));
        click(2);
        answerAtTheRuntimesPace(AnswerPace::Later, [&] {
            take(first + (scrolls ? configure(MatrixRuntime::MatrixId, QStringLiteral("{offset \"1\"}")) : QString()));
        });
        QString const second = s.events();
        QVERIFY2(second.contains(rowRequest(2)), qPrintable(second));
        if (firstRowValue) {
            QString const value = firstRowValue(scrolls ? 0 : 1);
            QVERIFY2(second.contains(value) && second.indexOf(value) < second.indexOf(rowRequest(2)),
                     qPrintable(second));
        }
        answerAtTheRuntimesPace(AnswerPace::Later, [&] { take(second); });
        clickedRow = 2;
        break;
    }
    case ClickPace::RefusedThenMovedTo: {
        click(1);
        QString const request = s.events();
        QVERIFY2(request.contains(rowRequest(1)), qPrintable(request));
        answerAtTheRuntimesPace(AnswerPace::Later, [&] { s.send(s.array.order(QByteArray())); });
        QVERIFY(sessionSettled(s.session(), s.window));
        QCOMPARE(s.node()->getAUICurrentRow(), 0);
        // The runtime moves to the row itself, as on a key of its own.
        s.answer(configure(MatrixRuntime::MatrixId, rowRequest(1)));
        break;
    }
    }
}

// A right click on the row's widget at the point, the window system asking
// for the menu at the press; when the row is not current (`asks`) its
// request is checked and answered at the runtime's pace, and no menu may
// open before the answer. The menus go to the catcher.
inline void rightClickTheRow(Session& s, QWidget* target, QPoint const& at, int row, bool asks, AnswerPace answer,
                             ::MenuCatcher const& catcher)
{
    QTest::mousePress(target, Qt::RightButton, Qt::NoModifier, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    QString batch;
    if (asks) {
        batch = s.events();
        QVERIFY2(batch.contains(QStringLiteral("{currentRow \"%1\"}").arg(row)), qPrintable(batch));
        QCOMPARE(catcher.count, 0);
    }
    if (asks && answer == AnswerPace::DuringThePress)
        s.answer(batch);
    QTest::mouseRelease(target, Qt::RightButton, Qt::NoModifier, at, PersonsPressMs);
    if (asks && answer != AnswerPace::DuringThePress)
        answerAtTheRuntimesPace(answer, [&] { s.answer(batch); });
}

} // namespace ArraySession

Q_DECLARE_METATYPE(ArraySession::ClickPace)

#endif
