#include "controller/session/cfeaui.h"
#include "controller/session/view.h"
#include "tests/common/testrunner.h"
#include "tests/support/tableruntime.h"
#include "tests/view/answerpace.h"
#include "tests/view/sessionsettle.h"
#include "tests/view/tables/cellsession.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/endtoendsession.h"
#include "view/fields/fwidget.h"
#include "view/tables/ntable.h"
#include "view/tables/pasteintable.h"
#include "view/tables/wtablemodel.h"
#include "view/tables/wtableview.h"
#include "view/tables/wtextdelegates.h"
#include "view/widget/wbuttonframe.h"
#include "view/widget/wcombobox.h"
#include "view/widget/wlineedit.h"
#include "view/widget/wspinedit.h"
#include "view/widget/wtimeedit.h"

#include <QApplication>
#include <QPointer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace tablecells {

// The cells of an input table against a scripted runtime on 127.0.0.1: each
// column kind edits with its own field widget through its delegate, and a
// clipboard text of several cells is pasted one cell per runtime answer.

using TableSession::configure;

QString valueEvent(int column, QString const& value)
{
    return configure(QStringLiteral("{value \"%1\"}").arg(value), TableRuntime::valueId(column, 0));
}

QString const Tab = QStringLiteral("{KeyEvent 0{{keyName \"Tab\"}}{}}");

class TestTableCellDelegates : public QObject {
    Q_OBJECT
private slots:
    // Each text kind of column opens its own field widget on the current
    // cell with the runtime's value, active (also in a column the runtime
    // made inactive), and what the user changes there goes back to the
    // runtime as the cell's value.
    void editorsOpenOnTheirKindAndRoundTrip()
    {
        TableRuntime::Options options = CellSession::input(7);
        options.decorations[1] = "{ButtonEdit 3001{{width \"8\"}}{}}";
        options.decorations[2] = "{ComboBox 3002{{width \"8\"}}{{Item 3100{{name \"a\"}{text \"Alpha\"}}{}}"
                                 "{Item 3101{{name \"b\"}{text \"Beta\"}}{}}}}";
        options.decorations[3] = "{DateEdit 3003{{width \"10\"}}{}}";
        options.decorations[4] = "{TimeEdit 3004{{width \"8\"}}{}}";
        options.decorations[5] = "{SpinEdit 3005{{width \"6\"}{valueMin \"0\"}{valueMax \"100\"}}{}}";
        options.columnValues[1] = QStringLiteral("btn");
        options.columnValues[2] = QStringLiteral("b");
        options.columnValues[3] = QStringLiteral("12/14/2026");
        options.columnValues[4] = QStringLiteral("10:20:30");
        options.columnValues[5] = QStringLiteral("42");
        CellSession s(options);
        QVERIFY(s.start());
        QVERIFY(qobject_cast<WLineEditDelegate*>(s.view->itemDelegateForColumn(0)));

        struct Case {
            int column;
            char const* delegate;
            // Checks the shown value and changes it; answers the new value.
            std::function<QString(QWidget*)> edit;
            // The runtime makes the column inactive before the editor opens.
            bool inactiveColumn = false;
        };
        QList<Case> const cases = {
            {1, "WButtonEditDelegate",
             [](QWidget* editor) {
                 auto* frame = qobject_cast<WButtonFrame*>(editor);
                 if (!frame || !frame->editor() || frame->editor()->text() != QLatin1String("btn"))
                     return QString();
                 frame->editor()->setText(QStringLiteral("btn2"));
                 return QStringLiteral("btn2");
             }},
            {2, "WComboBoxDelegate",
             [](QWidget* editor) {
                 auto* box = qobject_cast<WComboBox*>(editor);
                 if (!box || box->currentText() != QLatin1String("Beta"))
                     return QString();
                 box->setCurrentIndex(box->findText(QStringLiteral("Alpha")));
                 return QStringLiteral("a");
             }},
            {3, "WDateEditDelegate",
             [](QWidget* editor) {
                 auto* frame = qobject_cast<WButtonFrame*>(editor);
                 if (!frame || !frame->editor() || frame->editor()->text() != QLatin1String("12/14/2026"))
                     return QString();
                 frame->editor()->setText(QStringLiteral("01/02/2027"));
                 return QStringLiteral("01/02/2027");
             }},
            {4, "WTimeEditDelegate",
             [](QWidget* editor) {
                 auto* time = qobject_cast<WTimeEdit*>(editor);
                 if (!time || time->time() != QTime(10, 20, 30))
                     return QString();
                 time->setTime(QTime(11, 22, 33));
                 return QStringLiteral("11:22:33");
             }},
            {5, "WSpinEditDelegate",
             [](QWidget* editor) {
                 auto* spin = qobject_cast<WSpinEdit*>(editor);
                 if (!spin || spin->value() != 42)
                     return QString();
                 spin->setValue(43);
                 return QStringLiteral("43");
             }},
            {6, "WLineEditDelegate",
             [](QWidget* editor) {
                 auto* edit = qobject_cast<QLineEdit*>(editor);
                 if (!edit || edit->text() != TableRuntime::cellText(0, 6))
                     return QString();
                 edit->setText(QStringLiteral("typed"));
                 return QStringLiteral("typed");
             },
             true},
        };
        for (Case const& c : cases) {
            if (c.inactiveColumn)
                s.send(s.table.update(TableRuntime::columnId(c.column), "{active \"0\"}"));
            QVERIFY2(s.moveTo(c.column), c.delegate);
            QCOMPARE(s.view->itemDelegateForColumn(c.column)->metaObject()->className(), c.delegate);
            QWidget* const editor = s.editor(c.column);
            // The editor is opened to take input: it is active.
            QVERIFY(s.value(0, c.column)->getTableEditor());
            QCOMPARE(s.value(0, c.column)->getTableEditor()->getActiveState(), int(FWidget::Active));
            QString const value = c.edit(editor);
            // The widgets report a change on the next turn of the event loop.
            QCoreApplication::processEvents();
            QVERIFY2(!value.isEmpty(), qPrintable(QStringLiteral("%1 shows %2 in a %3")
                                                      .arg(QLatin1String(c.delegate),
                                                           s.table.cell(0, c.column),
                                                           QLatin1String(editor->metaObject()->className()))));
            s.node()->askForValueValidation(false);
            QString const sent = s.events();
            QVERIFY2(sent.contains(valueEvent(c.column, value)),
                     qPrintable(QLatin1String(c.delegate) + QLatin1Char(' ') + sent));
            s.answer(sent);
            QCOMPARE(s.table.cell(0, c.column), value);
        }
    }

    // What the person types into the editor of the current cell stays there
    // when the runtime changes the cell meanwhile without changing its text
    // (a colour, a style), and goes to the runtime as the cell's value.
    void typedTextOutlivesARecolouring_data()
    {
        QTest::addColumn<QByteArray>("decoration");
        QTest::addColumn<QString>("value");
        QTest::newRow("ButtonEdit") << QByteArray("{ButtonEdit 3001{{width \"8\"}}{}}") << QStringLiteral("btn");
        QTest::newRow("DateEdit") << QByteArray("{DateEdit 3001{{width \"10\"}}{}}")
                                  << QStringLiteral("12/14/2026");
        QTest::newRow("TimeEdit") << QByteArray("{TimeEdit 3001{{width \"8\"}}{}}") << QStringLiteral("10:20:30");
        QTest::newRow("SpinEdit") << QByteArray("{SpinEdit 3001{{width \"6\"}{valueMin \"0\"}{valueMax \"100\"}}{}}")
                                  << QStringLiteral("42");
    }
    void typedTextOutlivesARecolouring()
    {
        QFETCH(QByteArray, decoration);
        QFETCH(QString, value);
        TableRuntime::Options options = CellSession::input(3);
        options.decorations[1] = decoration;
        options.columnValues[1] = value;
        CellSession s(options);
        QVERIFY(s.start());
        QVERIFY(s.moveTo(1));
        QWidget* const editor = s.editor(1);
        // The widget that takes the keys: the line edit of a button or date
        // edit, the time or spin edit itself.
        auto* const frame = qobject_cast<WButtonFrame*>(editor);
        QWidget* const typed = frame ? frame->editor() : editor;
        QVERIFY(typed);
        QVERIFY(EndToEnd::waitForFocus(typed));
        // What the editor shows, as the runtime's value reads it.
        auto const shown = [&]() {
            if (auto* const time = qobject_cast<WTimeEdit*>(editor))
                return time->time().toString(QStringLiteral("hh:mm:ss"));
            if (auto* const spin = qobject_cast<WSpinEdit*>(editor))
                return QString::number(spin->value());
            return frame->editor()->text();
        };
        QCOMPARE(shown(), value);
        if (frame) {
            QTest::keyClick(typed, Qt::Key_End);
            QTest::keyClick(typed, Qt::Key_Backspace);
            QTest::keyClicks(typed, QStringLiteral("7"));
        } else {
            QTest::keyClick(typed, Qt::Key_Up);
        }
        QString const typedValue = shown();
        QVERIFY2(typedValue != value, qPrintable(typedValue));

        QVariant const colour = s.model()->index(0, 1).data(Qt::ForegroundRole);
        s.send(s.table.update(TableRuntime::valueId(1, 0), "{color \"red\"}"));
        QTRY_VERIFY(s.model()->index(0, 1).data(Qt::ForegroundRole) != colour);
        QVERIFY(sessionSettled(s.session(), s.view->window()));
        QCOMPARE(s.editor(1), editor);
        QCOMPARE(shown(), typedValue);

        s.node()->askForValueValidation(false);
        QString const sent = s.events();
        QVERIFY2(sent.contains(valueEvent(1, typedValue)), qPrintable(sent));
    }
};

class TestTablePaste : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QApplication::clipboard()->clear(); }

    // Two rows of two cells: each cell goes into the field current at the
    // time, then "nextfield" asks the runtime for the next one (the window
    // has no "nextfield" of the runtime: the client's own sends Tab); the
    // last cell stays in its editor, and nothing more is sent.
    void multiCellPastePlaysCellByCell()
    {
        CellSession s(CellSession::input(4));
        QVERIFY(s.start());
        Shared<NTable> const table = s.node();
        QVERIFY(table->isPastable());
        QApplication::clipboard()->setText(QStringLiteral("a\tb\r\nc\td\r\n\r\n"));
        table->editPaste();
        for (int column = 0; column < 3; ++column) {
            QString const sent = s.events();
            QString const value = valueEvent(column, QString(QChar('a' + column)));
            QVERIFY2(sent.contains(value), qPrintable(sent));
            QVERIFY2(sent.indexOf(Tab) > sent.indexOf(value), qPrintable(sent));
            QVERIFY(s.paste()->isUnderWay());
            s.answer(sent);
        }
        QCOMPARE(s.table.currentColumn(), 3);
        auto* last = qobject_cast<QLineEdit*>(s.editor(3));
        QVERIFY(last);
        QCOMPARE(last->text(), QStringLiteral("d"));
        QVERIFY(!s.paste()->isUnderWay());
        QCOMPARE(s.events(500), QString());
        QCOMPARE(s.table.cell(0, 2), QStringLiteral("c"));
        QCOMPARE(s.table.cell(0, 3), TableRuntime::cellText(0, 3));
    }

    // A window whose runtime offers "nextfield" moves the paste on with
    // that action, not with the client's own Tab.
    void runtimesNextFieldMovesThePaste()
    {
        TableRuntime::Options options = CellSession::input(4);
        options.dialogChildren = "{Action 51{{name \"nextfield\"}{active \"1\"}}{}}";
        CellSession s(options);
        QVERIFY(s.start());
        QApplication::clipboard()->setText(QStringLiteral("a\tb"));
        s.node()->editPaste();
        QString const sent = s.events();
        QVERIFY2(sent.contains(valueEvent(0, QStringLiteral("a"))), qPrintable(sent));
        QVERIFY2(sent.contains(QLatin1String("{ActionEvent 0{{idRef \"51\"}}{}}")), qPrintable(sent));
        QVERIFY2(!sent.contains(Tab), qPrintable(sent));
        QVERIFY(s.paste()->isUnderWay());
        s.paste()->clear();
    }

    // An empty cell between tabs is a cell of its own: it empties its field.
    void emptyCellsAreKept()
    {
        CellSession s(CellSession::input(4));
        QVERIFY(s.start());
        QApplication::clipboard()->setText(QStringLiteral("1\t\t3\n"));
        s.node()->editPaste();
        for (QString const& cell : {QStringLiteral("1"), QString()}) {
            QString const sent = s.events();
            int const column = s.table.currentColumn();
            QVERIFY2(sent.contains(valueEvent(column, cell)) && sent.contains(Tab), qPrintable(sent));
            s.answer(sent);
        }
        QCOMPARE(s.table.cell(0, 1), QString());
        auto* last = qobject_cast<QLineEdit*>(s.editor(2));
        QVERIFY(last);
        QCOMPARE(last->text(), QStringLiteral("3"));
        QVERIFY(!s.paste()->isUnderWay());
        QCOMPARE(s.events(500), QString());
    }

    // A tab at the end of the text opens one more cell, an empty one: it
    // empties the field that is current after that tab.
    void trailingTabPastesAnEmptyCell()
    {
        CellSession s(CellSession::input(4));
        QVERIFY(s.start());
        QApplication::clipboard()->setText(QStringLiteral("a\tb\t"));
        s.node()->editPaste();
        for (QString const& cell : {QStringLiteral("a"), QStringLiteral("b")}) {
            QString const sent = s.events();
            int const column = s.table.currentColumn();
            QVERIFY2(sent.contains(valueEvent(column, cell)) && sent.contains(Tab), qPrintable(sent));
            s.answer(sent);
        }
        QCOMPARE(s.table.currentColumn(), 2);
        auto* last = qobject_cast<QLineEdit*>(s.editor(2));
        QVERIFY(last);
        QCOMPARE(last->text(), QString());
        QVERIFY(!s.paste()->isUnderWay());
        QCOMPARE(s.events(500), QString());
    }

    // A message of the runtime in the answer to a cell ends the paste at
    // that cell: the next cell is not pasted and nothing more is sent.
    void runtimeMessageStopsThePaste()
    {
        CellSession s(CellSession::input(4));
        QVERIFY(s.start());
        QApplication::clipboard()->setText(QStringLiteral("1\t2\t3\t4"));
        s.node()->editPaste();
        QString const sent = s.events();
        QVERIFY2(sent.contains(valueEvent(0, QStringLiteral("1"))) && sent.contains(Tab), qPrintable(sent));
        s.answer(sent, "{an 10 Message 900{{type \"error\"}{text \"Value refused\"}}{}}");
        QCOMPARE(s.table.currentColumn(), 1);
        QVERIFY(!s.paste()->isUnderWay());
        QCOMPARE(s.events(500), QString());
        auto* second = qobject_cast<QLineEdit*>(s.editor(1));
        QVERIFY(second);
        QCOMPARE(second->text(), TableRuntime::cellText(0, 1));
    }

    // Text of one cell is the current cell's own paste; a display array
    // takes no paste at all.
    void singleCellAndDisplayArray()
    {
        {
            CellSession s(CellSession::input(3));
            QVERIFY(s.start());
            QApplication::clipboard()->setText(QStringLiteral("solo"));
            s.node()->editPaste();
            auto* editor = qobject_cast<QLineEdit*>(s.editor(0));
            QVERIFY(editor);
            QVERIFY2(editor->text().contains(QLatin1String("solo")), qPrintable(editor->text()));
            QVERIFY(!s.paste() || !s.paste()->isUnderWay());
            QVERIFY(!s.events(500).contains(Tab));
        }
        {
            TableRuntime::Options options = CellSession::input(3);
            options.dialogType = "DisplayArray";
            CellSession s(options);
            QVERIFY(s.start());
            QVERIFY(!s.node()->isPastable());
        }
    }

    // A clipboard of a million rows starts at once (the text is not split
    // up front), plays its first cell, and a runtime message ends it; a text
    // of line breaks only pastes nothing.
    void hugePasteNeitherCrashesNorHangs()
    {
        CellSession s(CellSession::input(4));
        QVERIFY(s.start());
        QString text;
        text.reserve(6 * 1000000);
        for (int row = 0; row < 1000000; ++row)
            text += QStringLiteral("x\ty\n");
        QApplication::clipboard()->setText(text);
        QElapsedTimer timer;
        timer.start();
        s.node()->editPaste();
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
        QString const sent = s.events();
        QVERIFY2(sent.contains(valueEvent(0, QStringLiteral("x"))) && sent.contains(Tab), qPrintable(sent));
        s.answer(sent, "{an 10 Message 900{{type \"error\"}{text \"Too many rows\"}}{}}");
        QVERIFY(!s.paste()->isUnderWay());
        QCOMPARE(s.events(500), QString());

        QApplication::clipboard()->setText(QString(2000000, QLatin1Char('\n')));
        timer.restart();
        s.node()->editPaste();
        QVERIFY(timer.elapsed() < 2000);
        QVERIFY(!s.paste()->isUnderWay());
        QCOMPARE(s.events(500), QString());
    }
};

// The line edit of the editor open on a cell; null when none opened within
// 3 s.
QLineEdit* openLineEdit(CellSession const& s, QModelIndex const& index)
{
    QLineEdit* edit = nullptr;
    bool const opened = QTest::qWaitFor(
        [&] {
            QWidget* const editor = s.view->indexWidget(index);
            edit = qobject_cast<QLineEdit*>(editor);
            if (!edit && editor)
                edit = editor->findChild<QLineEdit*>();
            return edit != nullptr;
        },
        3000);
    return opened ? edit : nullptr;
}

class TestTableCellCaret : public QObject {
    Q_OBJECT
private slots:
    // A click at a character of an Edit or ButtonEdit cell of another row
    // asks for the cell with that caret; the editor that opens there takes
    // the caret the runtime shows back, as a form field and a screen
    // array's row do, so that what is typed goes in at the click: on a row
    // clicked for the first time and on one clicked before, the runtime
    // answering while the mouse button is down, at once or 0.6 s later.
    // Typed at once after the click, before the late answer, the keys wait
    // for the cell the runtime makes current and go in at the click too,
    // not into the row being left.
    void clickAtACharacterPlacesTheCaret_data()
    {
        QTest::addColumn<QByteArray>("decoration");
        QTest::addColumn<bool>("clickedBefore");
        QTest::addColumn<AnswerPace>("answer");
        QTest::addColumn<bool>("typedAtOnce");
        for (QByteArray const& decoration : {QByteArray(), QByteArray("{ButtonEdit 3000{{width \"10\"}}{}}")}) {
            for (bool const before : {false, true}) {
                for (AnswerPace const answer : answerPaces()) {
                    QByteArray const name = (decoration.isEmpty() ? "Edit" : "ButtonEdit")
                        + QByteArray(before ? ", row clicked before, " : ", row clicked first, ")
                        + answerPaceName(answer);
                    QTest::newRow(name.constData()) << decoration << before << answer << false;
                    if (answer == AnswerPace::Later)
                        QTest::newRow((name + ", typed at once").constData()) << decoration << before << answer << true;
                }
            }
        }
    }
    void clickAtACharacterPlacesTheCaret()
    {
        QFETCH(QByteArray, decoration);
        QFETCH(bool, clickedBefore);
        QFETCH(AnswerPace, answer);
        QFETCH(bool, typedAtOnce);
        TableRuntime::Options options = CellSession::input(2);
        if (!decoration.isEmpty())
            options.decorations[0] = decoration;
        options.columnValues[0] = QStringLiteral("abcdef");
        CellSession s(options);
        QVERIFY(s.start());
        QWidget* const viewport = s.view->viewport();
        QModelIndex const target = s.model()->index(2, 0);
        auto const pointAtCharacter = [&s](QModelIndex const& index, int position) {
            return TableSession::pointAtCharacter(s.view, index, position);
        };
        QString const caret = configure(QStringLiteral("{cursor \"3\"}{cursor2 \"3\"}"), TableRuntime::columnId(0));
        if (clickedBefore) {
            for (int row : {2, 3}) {
                QTest::mouseClick(viewport, Qt::LeftButton, {}, pointAtCharacter(s.model()->index(row, 0), 3));
                QString const batch = s.events();
                QVERIFY2(batch.contains(QStringLiteral("{currentRow \"%1\"}").arg(row)), qPrintable(batch));
                s.answer(batch);
                QVERIFY(openLineEdit(s, s.model()->index(row, 0)));
            }
        }
        QPoint const at = pointAtCharacter(target, 3);
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        QString const batch = s.events();
        QVERIFY2(batch.contains(QStringLiteral("{currentRow \"2\"}")) && batch.contains(caret), qPrintable(batch));
        if (answer == AnswerPace::DuringThePress) {
            s.answer(batch);
            QVERIFY(openLineEdit(s, target));
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at, PersonsPressMs);
        // The person types into whatever holds the focus.
        QPointer<QLineEdit> const left = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (typedAtOnce)
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("X"));
        if (answer != AnswerPace::DuringThePress) {
            answerAtTheRuntimesPace(answer, [&] { s.answer(batch); });
        }
        QLineEdit* const edit = openLineEdit(s, target);
        QVERIFY(edit);
        QVERIFY(EndToEnd::waitForFocus(edit));
        QVERIFY(sessionSettled(s.session(), s.window));
        QCOMPARE(edit->selectedText(), QString());
        if (!typedAtOnce) {
            QCOMPARE(edit->cursorPosition(), 3);
            QTest::keyClicks(edit, QStringLiteral("X"));
        }
        QCOMPARE(edit->text(), QStringLiteral("abcXdef"));
        if (left && left != edit)
            QCOMPARE(left->text(), QStringLiteral("abcdef"));
        s.node()->askForValueValidation(false);
        QString const sent = s.events();
        QVERIFY2(sent.contains(configure(QStringLiteral("{value \"abcXdef\"}"), TableRuntime::valueId(0, 2))),
                 qPrintable(sent));
    }
};

ZEL_TEST(TestTableCellDelegates);
ZEL_TEST(TestTableCellCaret);
ZEL_TEST(TestTablePaste);

} // namespace tablecells

#include "tst_tablecells.moc"
