#ifndef ZEL_TEST_CHECKSESSION_H
#define ZEL_TEST_CHECKSESSION_H

#include "tests/view/tables/tablesession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

// Input and display arrays whose cells click: a box column (CheckBox, or a
// kind given in its place) beside a character-mode RipCHECK one, and the
// session that presses their cells and reads what the runtime got.
namespace CheckTables {

enum CheckColumn { Text, Check, Rip, CheckColumns };

inline TableRuntime::Options checkTable(QByteArray const& dialogType, int rows)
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

// The kinds that choose a value, in the CheckBox column's place: the
// radio groups' and lists' choices are a (Apple) and b (Banana).
QByteArray const RadioCell = "{RadioGroup 3001{{width \"16\"}{orientation \"horizontal\"}}"
                             "{{Item 3100{{name \"a\"}{text \"Apple\"}}{}}{Item 3101{{name \"b\"}{text \"Banana\"}}{}}}}";
QByteArray const RipRadioCell = "{RipRADIO 3001{{width \"16\"}{config \"a Apple b Banana\"}}{}}";
QByteArray const ComboCell = "{ComboBox 3001{{width \"8\"}}"
                             "{{Item 3100{{name \"a\"}{text \"Apple\"}}{}}{Item 3101{{name \"b\"}{text \"Banana\"}}{}}}}";
QByteArray const RipComboCell = "{RipCOMBO 3001{{width \"8\"}{include \"a|b|c\"}}{}}";

// An input array whose CheckBox column is a character-mode list; its cells
// show "b" (the column's entries a, b and c come once the table shows).
inline TableRuntime::Options ripComboTable()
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
inline TableRuntime::Options buttonTable(QByteArray const& dialogType, QByteArray const& button)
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
    // The left mouse button at a point of the viewport as the window system
    // gives it to the window (TableSession::mouseOnViewport).
    void mouse(QEvent::Type type, QPoint at, int afterMs) { TableSession::mouseOnViewport(view->viewport(), type, at, afterMs); }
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
        return QTest::qWaitFor([&]() { return (editor = view->indexWidget(cell(qtRow, column))) != nullptr; }, 3000)
            ? editor
            : nullptr;
    }
    // The combo box the cell opens, null when none opened within 3 s.
    QComboBox* comboAt(int qtRow, int column)
    {
        QComboBox* box = nullptr;
        bool const opened = QTest::qWaitFor(
            [&]() { return (box = qobject_cast<QComboBox*>(view->indexWidget(cell(qtRow, column)))) != nullptr; }, 3000);
        return opened ? box : nullptr;
    }
    // Where a radio-group cell paints its button of that text, which the
    // editor puts at the same place; the cell's middle when none.
    QPoint radioButtonAt(int qtRow, int column, QString const& text) const
    {
        QRect const rect = view->visualRect(cell(qtRow, column));
        for (QAbstractButton* const button : view->viewport()->findChildren<QAbstractButton*>()) {
            if (button->text() != text)
                continue;
            QWidget* stamp = button;
            while (stamp->parentWidget() && stamp->parentWidget() != view->viewport())
                stamp = stamp->parentWidget();
            return rect.topLeft() + button->mapTo(stamp, QPoint(6, button->height() / 2));
        }
        return rect.center();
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

} // namespace CheckTables

#endif
