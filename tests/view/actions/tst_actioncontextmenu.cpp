#include "controller/session/controllerui.h"
#include "tests/common/testrunner.h"
#include "tests/view/formfixture.h"
#include "view/actions/actionmanager.h"
#include "view/actions/localactionmanager.h"
#include "view/actions/nlocalaction.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTranslator>

#include <memory>

// The context menu of actions: which of the session's actions it offers,
// in which order and how, and how it takes over an editor's Paste and Cut.

namespace actioncontextmenu {

// Window 1 (form 2 with field 6) and dialog 5 with the actions given.
struct MenuProgram {
    FormProgram program;
    explicit MenuProgram(QString const& actions, QString const& windowAttributes = QString())
        : program(QStringLiteral("{Form 2 {{name \"f\"}} {{Grid 3 {} {"
                                 "{FormField 6 {{active \"1\"}{dialogType \"Input\"}} {{Edit 7 {{width \"5\"}} {}}}}"
                                 "}}}}{Dialog 5 {{active \"1\"}} {%1}}")
                      .arg(actions),
                  QString(), QString(), windowAttributes)
    {
    }
    View& view() { return program.session.view; }
    bool render(QString const& orders)
    {
        bool const ok = program.session.parse(orders);
        view().updateGraphicalView();
        return ok;
    }
    // The texts of the menu filled for an empty menu (or after `own`).
    QStringList offered(QStringList const& own = QStringList())
    {
        QMenu menu;
        for (QString const& text : own)
            menu.addAction(text);
        view().getActionManager()->appendMenuWithActions(&menu);
        QStringList texts;
        for (QAction* action : menu.actions())
            texts << (action->isSeparator() ? QStringLiteral("--") : action->text());
        return texts;
    }
};

QString action(int id, QString const& name, QString const& more)
{
    return QStringLiteral("{Action %1 {{name \"%2\"}{text \"%3\"}{active \"1\"}%4} {}}")
        .arg(id)
        .arg(name, name.toUpper(), more);
}

class TestActionContextMenu : public QObject {
    Q_OBJECT
private slots:
    // Active actions of active dialogs with a text, in registration order;
    // "no", hidden, inactive, textless ones and those of an inactive dialog
    // are left out; of two of the same name the newest stands where it was
    // registered. An empty menu gets no leading separator.
    void offeredActions()
    {
        MenuProgram p(action(20, "accept", "") + action(21, "save", "{acceleratorName \"control-s\"}")
                      + action(22, "secret", "{hidden \"1\"}") + action(23, "quiet", "{contextMenu \"no\"}")
                      + action(24, "off", "{active \"0\"}")
                      + QStringLiteral("{Action 25 {{name \"bare\"}{active \"1\"}} {}}")
                      + action(26, "print", "{contextMenu \"yes\"}"));
        QCOMPARE(p.offered(), (QStringList{"ACCEPT", "SAVE", "PRINT"}));
        QVERIFY(p.render(QStringLiteral("{an 1 Dialog 30 {{active \"0\"}} {%1}}").arg(action(31, "later", ""))));
        QCOMPARE(p.offered(), (QStringList{"ACCEPT", "SAVE", "PRINT"}));
        QVERIFY(p.render(QStringLiteral("{an 1 Dialog 32 {{active \"1\"}} {%1}}").arg(action(33, "accept", ""))));
        QCOMPARE(p.offered(), (QStringList{"SAVE", "PRINT", "ACCEPT"}));
        QCOMPARE(p.offered({"Mine"}), (QStringList{"Mine", "--", "SAVE", "PRINT", "ACCEPT"}));

        // The shortcut is the first accelerator's key sequence; choosing the
        // entry performs the action.
        QMenu menu;
        p.view().getActionManager()->appendMenuWithActions(&menu);
        QCOMPARE(menu.objectName(), QStringLiteral("solmar_popup"));
        QAction* save = menu.actions().at(0);
        QCOMPARE(save->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        save->trigger();
        p.view().getControllerUI()->flush();
        QVERIFY(p.program.session.connection.m_sent.join(QString()).contains(QStringLiteral("{idRef \"21\"}")));
    }

    // "auto" offers an action only while no view is registered for it: a
    // button named after it hides it, a global view hides it unless the
    // window takes no global actions.
    void autoEntries()
    {
        MenuProgram p(action(20, "zoom", "{contextMenu \"auto\"}"));
        QCOMPARE(p.offered(), QStringList{"ZOOM"});
        // The Button registers itself as the action's view while it lives.
        QVERIFY(p.render(QStringLiteral("{an 3 Button 40 {{name \"zoom\"}{text \"Z\"}} {}}")));
        QCOMPARE(p.offered(), QStringList());
        QVERIFY(p.render(QStringLiteral("{rn 40}")));
        QCOMPARE(p.offered(), QStringList{"ZOOM"});
    }

    // An editor's Paste performs the client's paste action and follows its
    // state; Cut follows the cut action; the other entries stay as they were.
    void editorEntries()
    {
        MenuProgram p{QString()};
        QGuiApplication::clipboard()->setText(QStringLiteral("xy"));
        QVERIFY(p.render(QStringLiteral("{un 0 {{focus \"6\"}}}")));
        LocalActionManager* local = p.view().getLocalActionManager();
        local->updateLocalActions();
        auto* editor = qobject_cast<QLineEdit*>(p.program.node(6)->getMainWidget());
        QVERIFY(editor);
        editor->setText(QStringLiteral("ab"));
        editor->selectAll();
        std::unique_ptr<QMenu> menu(editor->createStandardContextMenu());
        QMap<QString, bool> before;
        for (QAction* entry : menu->actions())
            before.insert(entry->text(), entry->isEnabled());
        p.view().getActionManager()->appendMenuWithActions(menu.get());
        for (QAction* entry : menu->actions()) {
            QString const text = entry->text().remove(QLatin1Char('&'));
            if (text.startsWith(QLatin1String("Paste")))
                QVERIFY(entry->isEnabled());
            else if (text.startsWith(QLatin1String("Cut")))
                QVERIFY(!entry->isEnabled()); // no selection reported to the actions
            else if (before.contains(entry->text()))
                QCOMPARE(entry->isEnabled(), before.value(entry->text()));
        }
        // Chosen, Paste goes through the field, not the editor's own paste.
        QAction* paste = nullptr;
        for (QAction* entry : menu->actions()) {
            if (entry->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Paste")))
                paste = entry;
        }
        editor->setCursorPosition(2);
        paste->trigger();
        QCOMPARE(editor->text(), QStringLiteral("abxy"));

        // Without text on the clipboard the entry is off.
        QGuiApplication::clipboard()->clear();
        QTRY_VERIFY(!local->getAction(QStringLiteral("editpaste"))->getAUIActive());
        std::unique_ptr<QMenu> second(editor->createStandardContextMenu());
        p.view().getActionManager()->appendMenuWithActions(second.get());
        for (QAction* entry : second->actions()) {
            if (entry->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Paste")))
                QVERIFY(!entry->isEnabled());
        }
    }
};

// A translation in which "Paste" and "Cut" are German.
class GermanWords : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(char const* context, char const* source, char const*, int) const override
    {
        if (qstrcmp(context, "QObject") != 0)
            return QString();
        if (qstrcmp(source, "Paste") == 0)
            return QStringLiteral("Einfügen");
        if (qstrcmp(source, "Cut") == 0)
            return QStringLiteral("Ausschneiden");
        return QString();
    }
};

// With a translation installed, the entries are found by the translated
// words, in any letter case and with the mnemonic marker.
class TestTranslatedContextMenu : public QObject {
    Q_OBJECT
private slots:
    void translatedWords()
    {
        GermanWords german;
        QCoreApplication::installTranslator(&german);
        MenuProgram p{QString()};
        QGuiApplication::clipboard()->setText(QStringLiteral("xy"));
        QVERIFY(p.render(QStringLiteral("{un 0 {{focus \"6\"}}}")));
        p.view().getLocalActionManager()->updateLocalActions();
        QMenu menu;
        QAction* paste = menu.addAction(QStringLiteral("&EINFÜGEN\tStrg+V"));
        QAction* cut = menu.addAction(QStringLiteral("Aus&schneiden"));
        QAction* other = menu.addAction(QStringLiteral("Kopieren"));
        paste->setEnabled(false);
        p.view().getActionManager()->appendMenuWithActions(&menu);
        QVERIFY(paste->isEnabled());
        QVERIFY(!cut->isEnabled());
        QVERIFY(other->isEnabled());
        QCoreApplication::removeTranslator(&german);
    }
};

ZEL_TEST(TestActionContextMenu);
ZEL_TEST(TestTranslatedContextMenu);

} // namespace actioncontextmenu

#include "tst_actioncontextmenu.moc"
