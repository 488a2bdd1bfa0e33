#include "controller/session/cfeaui.h"
#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "tests/common/testrunner.h"
#include "tests/support/tcpruntime.h"
#include "tests/view/widget/rightclick.h"
#include "tests/support/endtoendsession.h"
#include "tests/support/matrixruntime.h"
#include "tests/support/xdisplaysession.h"
#include "view/actions/localactionmanager.h"
#include "view/actions/nlocalaction.h"
#include "view/forms/nvalue.h"
#include "view/tables/nmatrix.h"
#include "view/widget/wtextedit.h"
#include "view/widget/wtexteditsearch.h"
#include "view/widget/wtexteditwithsearch.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QWheelEvent>

namespace texteditendtoend {

using EndToEnd::widget;

// A window with two TextEdit fields, both active in an Input dialog: 21 is
// plain and current, 23 is rich ("textFormat" "html"). With `actions`, the
// window's dialog has "dialogtouched" (41) and "zoom" (42, "Zoom").
QByteArray program(bool actions = false)
{
    QByteArray const dialog = actions ? "{Dialog 40{{active \"1\"}}{{DialogInfo 43{}{}}"
                                        "{Action 41{{name \"dialogtouched\"}{active \"1\"}{defaultView \"no\"}}{}}"
                                        "{Action 42{{name \"zoom\"}{text \"Zoom\"}{active \"1\"}{defaultView \"no\"}}{}}}}"
                                      : QByteArray();
    return "om 1{{an -1 UserInterface 0{{name \"texts\"}{text \"Texts\"}{currentWindow \"10\"}{focus \"21\"}"
           "{runtimeStatus \"interactive\"}}{"
           "{StyleList 2{}{{Style 3{{name \"TextEdit.rich\"}}{{StyleAttribute 4{{name \"textFormat\"}"
           "{value \"html\"}}{}}}}}}"
           "{Window 10{{name \"w\"}{text \"Texts window\"}}{"
           "{Form 11{{name \"f\"}}{{Grid 12{}{"
           "{FormField 21{{colName \"note\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
           "{{TextEdit 22{{width \"20\"}{height \"3\"}{gridHeight \"3\"}{posY \"0\"}}{}}}}"
           "{FormField 23{{colName \"rich\"}{active \"1\"}{dialogType \"Input\"}{value \"<p>one</p><p>caf&#233; two</p>\"}}"
           "{{TextEdit 24{{style \"rich\"}{width \"20\"}{height \"3\"}{gridHeight \"3\"}{posY \"4\"}}{}}}}"
           "}}}}" + dialog + "}}}}}\n";
}

struct Session : EndToEnd::RuntimeSession {
    WTextEdit* note = nullptr;
    WTextEdit* rich = nullptr;

    bool start(bool actions = false)
    {
        if (!RuntimeSession::start(program(actions), QStringLiteral("Texts window")))
            return false;
        note = widget<WTextEdit>("w_FormField_note");
        rich = widget<WTextEdit>("w_FormField_rich");
        return note && rich && EndToEnd::waitForFocus(note);
    }
    // The point of the rich field's text before plain position `position`.
    QPoint richPoint(int position) const
    {
        QTextCursor cursor(rich->document());
        cursor.setPosition(position);
        return rich->cursorRect(cursor).center() + QPoint(1, 0);
    }
};

// A container program, whose window lies in the program's main window with
// the UserInterface's widget: two texts with the integrated search, "note"
// (FormField 21, TextEdit 22) and "memo" (23, 24), and a line field "name"
// (25, Edit 26), all active in an Input dialog; 21 is current.
QByteArray searchProgram()
{
    return "om 1{{an -1 UserInterface 0{{name \"search\"}{text \"Search\"}{type \"container\"}"
           "{currentWindow \"10\"}{focus \"21\"}"
           "{runtimeStatus \"interactive\"}}{"
           "{StyleList 2{}{{Style 3{{name \"TextEdit\"}}{{StyleAttribute 4{{name \"integratedSearch\"}"
           "{value \"yes\"}}{}}}}}}"
           "{Window 10{{name \"w\"}{text \"Search window\"}}{"
           "{Form 11{{name \"f\"}}{{Grid 12{}{"
           "{FormField 21{{colName \"note\"}{active \"1\"}{dialogType \"Input\"}{value \"one two\"}}"
           "{{TextEdit 22{{width \"20\"}{height \"3\"}{gridHeight \"3\"}{posY \"0\"}}{}}}}"
           "{FormField 23{{colName \"memo\"}{active \"1\"}{dialogType \"Input\"}{value \"three\"}}"
           "{{TextEdit 24{{width \"20\"}{height \"3\"}{gridHeight \"3\"}{posY \"4\"}}{}}}}"
           "{FormField 25{{colName \"name\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
           "{{Edit 26{{width \"10\"}{posY \"8\"}}{}}}}"
           "}}}}}}}}}\n";
}

struct SearchSession : EndToEnd::RuntimeSession {
    WTextEdit* note = nullptr;
    QLineEdit* name = nullptr;

    bool start()
    {
        if (!RuntimeSession::start(searchProgram(), QStringLiteral("Search")))
            return false;
        note = widget<WTextEdit>("w_FormField_note");
        name = widget<QLineEdit>("w_FormField_name");
        return note && name && searchBar() && EndToEnd::waitForFocus(note);
    }
    WTextEditSearch* searchBar() const
    {
        auto* const container = widget<WTextEditWithSearch>("w_FormField_note_VBOX");
        return container ? container->searchBar() : nullptr;
    }
    // Control+F on the note opens its bar, whose search field takes the
    // keyboard.
    bool openSearch()
    {
        QTest::keyClick(note, Qt::Key_F, Qt::ControlModifier);
        return !searchBar()->isHidden() && EndToEnd::waitForFocus(searchBar()->m_Text);
    }
};

class TestTextEditEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // The client's rich-text actions format the rich field at its cursor
    // (Control+B here), their checked states follow the format, and the
    // change touches the dialog. Its menu offers the runtime's actions.
    void richTextActions()
    {
        Session s;
        QVERIFY(s.start(true));
        s.runtime.send("om 2{{un 0{{focus \"23\"}}}}\n");
        QVERIFY(EndToEnd::waitForFocus(s.rich));
        View* const view = s.view();
        Shared<NLocalAction> const bold = view->getLocalActionManager()->getAction(QStringLiteral("richtextbold"));
        QVERIFY(bold);
        QTRY_VERIFY(bold->getAUIActive());
        QVERIFY(!bold->getAUI_Checked());

        QTextCursor cursor(s.rich->document());
        cursor.setPosition(0);
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        s.rich->setTextCursor(cursor);
        QTest::keyClick(s.rich, Qt::Key_B, Qt::ControlModifier);
        QVERIFY(s.rich->textCursor().charFormat().fontWeight() == QFont::Bold);
        QString const touched = s.events();
        QVERIFY2(touched.endsWith(QStringLiteral("{ActionEvent 0{{idRef \"41\"}}{}}")), qPrintable(touched));
        QTRY_VERIFY(bold->getAUI_Checked());
        // The plain part after it is not bold.
        cursor.setPosition(6);
        s.rich->setTextCursor(cursor);
        QTRY_VERIFY(!bold->getAUI_Checked());

        QStringList const menu = rightClick(s.rich->viewport(), Qt::NoModifier);
        QVERIFY2(menu.contains(QStringLiteral("Zoom")), qPrintable(menu.join(QLatin1Char('|'))));
    }

    // Return in the plain field inserts a line and touches the dialog.
    void returnTouchesTheDialog()
    {
        Session s;
        QVERIFY(s.start(true));
        QTest::keyClick(s.note, Qt::Key_Return);
        QCOMPARE(s.note->toPlainText(), QStringLiteral("\n"));
        QString const touched = s.events();
        QVERIFY2(touched.endsWith(QStringLiteral("{ActionEvent 0{{idRef \"41\"}}{}}")), qPrintable(touched));
    }

    // Typed lines, then a click into the rich field: the plain field's value
    // with its cursor, then the rich field's focus request at the clicked
    // character's place in its HTML value. When the runtime hands the focus
    // over with that HTML value and cursor, the caret lands on the clicked
    // character.
    void valuesAndHtmlCursors()
    {
        Session s;
        QVERIFY(s.start());
        QCOMPARE(s.rich->toPlainText(), QStringLiteral("one\ncaf\u00e9 two"));
        QTest::keyClicks(s.note, QStringLiteral("ab"));
        QTest::keyClick(s.note, Qt::Key_Return);
        QTest::keyClicks(s.note, QStringLiteral("cd"));
        QCOMPARE(s.note->toPlainText(), QStringLiteral("ab\ncd"));

        int const plain = 9; // before "two"
        QTest::mouseClick(s.rich->viewport(), Qt::LeftButton, Qt::NoModifier, s.richPoint(plain));
        QString const html = s.rich->text();
        int const at = html.indexOf(QLatin1String("two</"));
        QVERIFY(at > 0);
        QCOMPARE(s.events(),
                 QStringLiteral("{ConfigureEvent 0{{idRef \"21\"}{value \"ab\\ncd\"}{cursor \"5\"}{cursor2 \"5\"}}{}}"
                                "{ConfigureEvent 0{{idRef \"23\"}{cursor \"%1\"}{cursor2 \"%1\"}}{}}")
                     .arg(at));
        QCOMPARE(s.rich->textCursor().position(), 0);

        s.runtime.send(QStringLiteral("om 2{{un 21{{value \"ab\\ncd\"}}}{un 23{{value \"%1\"}{cursor \"%2\"}"
                                      "{cursor2 \"%2\"}}}{un 0{{focus \"23\"}}}}\n")
                           .arg(ControllerUI::prepareString(html))
                           .arg(at)
                           .toUtf8());
        QVERIFY(EndToEnd::waitForFocus(s.rich));
        QTRY_COMPARE(s.rich->textCursor().position(), plain);

        // A selection typed over goes out as HTML value and HTML cursors.
        QTextCursor cursor = s.rich->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        s.rich->setTextCursor(cursor);
        for (QChar const c : QStringLiteral("\u00fcber"))
            QTest::sendKeyEvent(QTest::Click, s.rich, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(s.rich->toPlainText(), QStringLiteral("\u00fcber\ncaf\u00e9 two"));
        QTest::mouseClick(s.note->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QString const typed = s.rich->text();
        int const end = typed.indexOf(QLatin1String("</p>"));
        QVERIFY(typed.mid(end - 10, 10).endsWith(QLatin1String("&#252;ber")));
        QString const events = s.events();
        QVERIFY2(events.startsWith(QStringLiteral("{ConfigureEvent 0{{idRef \"23\"}{value \"%1\"}{cursor \"%2\"}"
                                                  "{cursor2 \"%2\"}}{}}")
                                       .arg(ControllerUI::prepareString(typed))
                                       .arg(end)),
                 qPrintable(events));
        QVERIFY2(events.endsWith(QLatin1String("{ConfigureEvent 0{{idRef \"21\"}{cursor \"0\"}{cursor2 \"0\"}}{}}")),
                 qPrintable(events));
    }

    // Closing the search bar of a read-only text gives the keyboard back to
    // the field the runtime made current: here the text itself.
    void closingTheBarOfTheCurrentReadOnlyText_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("escape") << false;
        QTest::newRow("close button") << true;
    }
    void closingTheBarOfTheCurrentReadOnlyText()
    {
        QFETCH(bool, byButton);
        SearchSession s;
        QVERIFY(s.start());
        s.answer("om 2{{un 22{{uneditable \"1\"}}}}\n");
        QVERIFY(s.note->isReadOnly());
        QVERIFY(s.openSearch());
        if (byButton)
            QTest::mouseClick(s.searchBar()->m_Close, Qt::LeftButton);
        else
            QTest::keyClick(s.searchBar()->m_Text, Qt::Key_Escape);
        QVERIFY(s.searchBar()->isHidden());
        QCOMPARE(QApplication::focusWidget(), s.note);
    }

    // An update that makes a text read-only while the keyboard is
    // elsewhere leaves it there: in the current Edit, or in the search
    // field of the current text.
    void aTextMadeReadOnlyLeavesTheFocusWhereItIs_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QByteArray>("update");
        QTest::newRow("inactive, an Edit current") << 25 << QByteArray("{un 23{{active \"0\"}}}");
        QTest::newRow("no entry, an Edit current") << 25 << QByteArray("{un 23{{noEntry \"1\"}}}");
        QTest::newRow("uneditable, an Edit current") << 25 << QByteArray("{un 24{{uneditable \"1\"}}}");
        QTest::newRow("inactive, searching the current text") << 21 << QByteArray("{un 23{{active \"0\"}}}");
    }
    void aTextMadeReadOnlyLeavesTheFocusWhereItIs()
    {
        QFETCH(int, current);
        QFETCH(QByteArray, update);
        SearchSession s;
        QVERIFY(s.start());
        QWidget* focused = s.name;
        if (current == 21) {
            QVERIFY(s.openSearch());
            focused = s.searchBar()->m_Text;
        } else {
            s.focus(current);
            QVERIFY(EndToEnd::waitForFocus(s.name));
        }
        s.answer("om 3{" + update + "}\n");
        auto* const memo = widget<WTextEdit>("w_FormField_memo");
        QVERIFY(memo && memo->isReadOnly());
        QCOMPARE(QApplication::focusWidget(), focused);
    }

    // The rows of a display array shown as TextEdit fields belong to the
    // array: a double click in a row's text performs "accept" instead of
    // selecting a word, and the wheel over it pages the array instead of
    // scrolling the text.
    void textRowsOfADisplayArray()
    {
        MatrixRuntime::Options options;
        options.dialogType = "DisplayArray";
        options.stepY = 3;
        options.decoration = "{TextEdit 101{{width \"10\"}{height \"2\"}{gridHeight \"2\"}}{}}";
        options.dialogChildren = "{Action 51{{name \"accept\"}{active \"1\"}}{}}";
        MatrixRuntime array(options);
        EndToEnd::RuntimeSession s;
        QVERIFY(s.start(array.program(), QStringLiteral("Array window")));
        // What the client asks while the array starts.
        for (QString batch = s.events(500); !batch.isEmpty(); batch = s.events(300))
            s.answer(array.answer(batch));
        // A text longer than its row, which the row could scroll.
        s.answer(array.update(MatrixRuntime::valueId(1),
                              "{value \"one two three four five six seven eight nine ten eleven twelve\"}"));
        auto* const matrix = dynamic_cast<NMatrix*>(s.node(MatrixRuntime::MatrixId).node());
        Shared<NValue> const cell = matrix ? matrix->getValue(1) : Shared<NValue>();
        auto* const text = cell && cell->getMainWidget() ? cell->getMainWidget()->findChild<WTextEdit*>() : nullptr;
        QVERIFY(text);
        QTRY_VERIFY(text->verticalScrollBar()->maximum() > 0);
        QWidget* const area = text->viewport();

        QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(8, area->height() / 2));
        QString const batch = s.events();
        QVERIFY2(batch.endsWith(QStringLiteral("{ActionEvent 0{{idRef \"51\"}{fieldIdRef \"%1\"}}{}}")
                                    .arg(MatrixRuntime::MatrixId)),
                 qPrintable(batch));
        QVERIFY(!text->textCursor().hasSelection());
        s.answer(array.answer(batch));

        // One notch down, as the window system delivers it.
        QPoint const at = area->rect().center();
        QWheelEvent wheel(at, area->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &wheel);
        QCOMPARE(s.events(), QStringLiteral("{ConfigureEvent 0{{idRef \"%1\"}{offset \"%2\"}}{}}")
                                 .arg(MatrixRuntime::MatrixId)
                                 .arg(QApplication::wheelScrollLines()));
        QCOMPARE(text->verticalScrollBar()->value(), 0);
    }

    // On a real X server, where a text drag runs its own event loop inside
    // the text edit's mouse move: the runtime removes the field while its
    // text is dragged out. The text edit lives through the drag, out of the
    // window, and goes after it.
    void fieldRemovedWhileItsTextIsDragged()
    {
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestTextEditEndToEnd")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        Session s;
        QVERIFY(s.start());
        s.answer("om 2{{un 21{{value \"drag me out\"}}}}\n");
        QPointer<WTextEdit> const note = s.note;
        QTRY_COMPARE(note->toPlainText(), QStringLiteral("drag me out"));
        // The press lies on the selected text, so the move drags it.
        note->selectAll();
        QTextCursor middle(note->document());
        middle.setPosition(5);
        bool keptDuringDrag = false;
        QVERIFY(XSession::dragTextOut(note->viewport(), note->cursorRect(middle).center(), [&] {
            s.answer("om 3{{rn 21}}\n");
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            keptDuringDrag = note && !note->parent();
        }));
        QTRY_VERIFY_WITH_TIMEOUT(!note, 20000);
        QVERIFY(keptDuringDrag);
    }
};

ZEL_TEST(TestTextEditEndToEnd);

} // namespace texteditendtoend

#include "tst_texteditendtoend.moc"
