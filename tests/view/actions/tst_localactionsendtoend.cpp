#include "controller/session/cfeaui.h"
#include "controller/session/view.h"
#include "tests/common/testrunner.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/endtoendsession.h"
#include "tests/support/tableruntime.h"
#include "view/actions/localactionmanager.h"
#include "view/actions/nlocalaction.h"
#include "view/fields/fwidget.h"
#include "view/forms/nvalue.h"
#include "view/tables/ntable.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

// The client's own actions and the action events that reach the runtime
// from the whole client: the editor's menu whose Paste goes through the
// client's paste action, the first change of a touched dialog, the idle
// action.

namespace localactionsendtoend {

using EndToEnd::widget;

// Window 10 with the on-change field 23 (current) and field 21; dialog 40
// with the actions the test gives.
QByteArray program(QByteArray const& actions)
{
    return "om 1{{an -1 UserInterface 0{{name \"acts\"}{text \"Acts\"}{currentWindow \"10\"}{focus \"23\"}"
           "{runtimeStatus \"interactive\"}}{"
           "{Window 10{{name \"w\"}{text \"Actions window\"}}{"
           "{Form 11{{name \"f\"}}{{Grid 12{}{"
           "{FormField 21{{colName \"code\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
           "{{Edit 22{{width \"8\"}{posY \"0\"}}{}}}}"
           "{FormField 23{{colName \"name\"}{active \"1\"}{dialogType \"Input\"}{value \"abc\"}}"
           "{{Edit 24{{width \"12\"}{posY \"1\"}}{}}}}"
           "}}}}"
           "{Dialog 40{{active \"1\"}}{"
           + actions
           + "{DialogInfo 41{}{{FieldInfo 42{{nodeIdRef \"23\"}}"
             "{{DialogEvent 43{{dialogEventType \"OnChange\"}}{}}}}}}}}"
             "}}}}}\n";
}

struct Session : EndToEnd::RuntimeSession {
    QLineEdit* name = nullptr;

    bool start(QByteArray const& actions = QByteArray())
    {
        if (!RuntimeSession::start(program(actions), QStringLiteral("Actions window")))
            return false;
        name = widget<QLineEdit>("w_FormField_name");
        return name && EndToEnd::waitForFocus(name);
    }
};

// Opens the editor's context menu, runs `choose` on it while it is up, and
// closes it.
void withContextMenu(QWidget* editor, std::function<void(QMenu*)> const& choose)
{
    bool shown = false;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shown = true;
            choose(menu);
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), editor->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(editor, &event);
    QApplication::processEvents();
    QVERIFY(shown);
}

QAction* entry(QMenu* menu, QString const& word)
{
    for (QAction* action : menu->actions()) {
        if (action->text().remove(QLatin1Char('&')).startsWith(word))
            return action;
    }
    return nullptr;
}

class TestLocalActionsEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // The editor's Paste is the client's paste action: enabled with text on
    // the clipboard, and choosing it pastes through the field, which sends
    // the on-change value at once. The session's actions with a text follow
    // the editor's entries.
    void pasteThroughTheMenu()
    {
        Session s;
        QVERIFY(s.start("{Action 50{{name \"save\"}{text \"Save\"}{active \"1\"}}{}}"));
        QApplication::clipboard()->setText(QStringLiteral("de"));
        QTest::qWait(100);
        s.name->setCursorPosition(3);
        QStringList texts;
        withContextMenu(s.name, [&](QMenu* menu) {
            QCOMPARE(menu->objectName(), QStringLiteral("solmar_popup"));
            for (QAction* action : menu->actions())
                texts << action->text().section(QLatin1Char('\t'), 0, 0);
            QAction* paste = entry(menu, QStringLiteral("Paste"));
            QVERIFY(paste && paste->isEnabled());
            QVERIFY(!entry(menu, QStringLiteral("Cut"))->isEnabled()); // nothing selected
            paste->trigger();
        });
        QCOMPARE(texts.last(), QStringLiteral("Save"));
        QCOMPARE(texts.at(texts.size() - 2), QString()); // the separator
        QCOMPARE(s.name->text(), QStringLiteral("abcde"));
        QCOMPARE(s.events(), QStringLiteral("{ConfigureEvent 0{{idRef \"23\"}{value \"abcde\"}"
                                            "{cursor \"5\"}{cursor2 \"5\"}}{}}"));

        // An empty clipboard disables the entry.
        QApplication::clipboard()->clear();
        QTest::qWait(100);
        withContextMenu(s.name, [&](QMenu* menu) { QVERIFY(!entry(menu, QStringLiteral("Paste"))->isEnabled()); });
    }

    // The first change of the dialog sends its active "dialogtouched"
    // action at once, after the field's value.
    void dialogTouched()
    {
        Session s;
        QVERIFY(s.start("{Action 51{{name \"dialogtouched\"}{active \"1\"}}{}}"));
        s.name->setCursorPosition(3);
        QTest::keyClick(s.name, Qt::Key_X);
        QCOMPARE(s.events(), QStringLiteral("{ConfigureEvent 0{{idRef \"23\"}{value \"abcx\"}{cursor \"4\"}"
                                            "{cursor2 \"4\"}}{}}{ActionEvent 0{{idRef \"51\"}}{}}"));
    }

    // Left alone for the idle action's second, the program sends it.
    void idleAction()
    {
        Session s;
        QVERIFY(s.start("{IdleAction 52{{name \"idle\"}{timeout \"1\"}}{}}"));
        QCOMPARE(s.events(3000), QStringLiteral("{ActionEvent 0{{idRef \"52\"}}{}}"));
    }

    // While a rich TextEdit cell of a table is edited, the rich-text
    // actions act on its editor and their toggles follow its text.
    void richTextInATableCell()
    {
        TableRuntime::Options options;
        options.dialogType = "InputArray";
        options.columns = 2;
        options.rows = 5;
        options.dialog = true;
        options.decorations[0] = "{TextEdit 3000{{style \"rich\"}{width \"12\"}{height \"1\"}}{}}";
        options.styles = TableRuntime::style("TextEdit.rich", {{"textFormat", "html"}});
        TableRuntime program(options);
        EndToEnd::RuntimeSession s;
        QVERIFY(s.start(program.program(), QStringLiteral("Table window")));
        auto* table = dynamic_cast<NTable*>(s.view()->getNode(TableRuntime::TableId).node());
        QVERIFY(table);
        FWidget* editor = nullptr;
        QTRY_VERIFY(table->getCurrentCellValue() && (editor = table->getCurrentCellValue()->getTableEditor()));
        // The editor's widget is the frame around its text edit.
        auto* text = editor->getWidget() ? editor->getWidget()->findChild<QTextEdit*>() : nullptr;
        QVERIFY(text);
        LocalActionManager* manager = s.view()->getLocalActionManager();
        Shared<NLocalAction> const bold = manager->getAction(QStringLiteral("richtextbold"));
        QVERIFY(bold);
        QTRY_VERIFY(bold->getAUIActive());
        QVERIFY(!bold->getAUI_Checked());
        text->selectAll();
        bold->perform();
        QVERIFY(text->textCursor().charFormat().fontWeight() == QFont::Bold);
        QTRY_VERIFY(bold->getAUI_Checked());
    }
};

ZEL_TEST(TestLocalActionsEndToEnd);

} // namespace localactionsendtoend

#include "tst_localactionsendtoend.moc"
