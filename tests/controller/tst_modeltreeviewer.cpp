#include "controller/session/controllerui.h"
#include "controller/qa/qa.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/foundation/questionbox.h"
#include "exe-monitor/foundation/utilities.h"
#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"
#include "tests/support/callingruntime.h"
#include "tests/support/modalanswer.h"
#include "tests/view/settingsfixture.h"
#include "view/fields/ncanvas.h"
#include "view/tools/modeltreeviewer.h"
#include "view/widget/wlabel.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <memory>

namespace modeltreeviewer {

// A window "w" with a plain field (20, "alpha"), a password field (22), a
// field whose line edit a test may stop echoing (24) and a canvas (60); a
// style list (70), and two nodes of types the client does not know: Foo
// (80) and RecordView (81).
QByteArray const Program =
    "{an 0 Window 10{{name \"w\"}{text \"Main\"}}{{Form 11{{name \"f\"}}{{Grid 12{}{"
    "{FormField 20{{name \"c.a\"}{colName \"a\"}{value \"alpha\"}{tabIndex \"1\"}{active \"1\"}}"
    "{{Edit 21{{width \"8\"}{posY \"0\"}}{}}}}"
    "{FormField 22{{name \"c.pw\"}{colName \"pw\"}{value \"secret word\"}{tabIndex \"2\"}{active \"1\"}}"
    "{{Edit 23{{width \"8\"}{posY \"1\"}{isPassword \"1\"}}{}}}}"
    "{FormField 24{{name \"c.e\"}{colName \"e\"}{value \"typed\"}{tabIndex \"3\"}{active \"1\"}}"
    "{{Edit 25{{width \"8\"}{posY \"2\"}}{}}}}"
    "{Canvas 60{{name \"c1\"}{width \"20\"}{height \"10\"}{posY \"3\"}}{}}"
    "}}}}}}"
    "{an 0 StyleList 70{}{{Style 71{{name \"Label.big\"}}{{StyleAttribute 72{{name \"fontSize\"}{value \"12\"}}{}}}}"
    "{Style 73{{name \"Edit\"}}{}}}}"
    "{an 0 Foo 80{{bar \"1\"}{baz \"two words\"}}{}}"
    "{an 0 RecordView 81{}{}}"
    "{un 0{{currentWindow \"10\"}{focus \"20\"}}}";

// Answers every question at once (later, as the queue does) with one button.
struct AnsweringAsker : QuestionBox::Asker {
    explicit AnsweringAsker(QMessageBox::StandardButton button) : button(button) { QuestionBox::setAsker(this); }
    ~AnsweringAsker() override { QuestionBox::setAsker(nullptr); }
    void ask(QuestionBox::Question const& question, QObject* context, QuestionBox::Answer const& answer) override
    {
        asked << question.title + QLatin1Char('|') + question.text;
        QMessageBox::StandardButton const given = button;
        QTimer::singleShot(0, context, [answer, given] { answer(given); });
    }
    void showRuntimeMessage(QString const&, QString const&, QString const&) override {}
    QMessageBox::StandardButton button;
    QStringList asked;
};

QString readFile(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QStringLiteral("<missing>");
}

// A session running the program in debug mode.
struct Session {
    Session()
    {
        log.setDebug(true);
        runtime.order(Program);
        QTRY_VERIFY(edit("w_FormField_e"));
        QTRY_VERIFY(edit("w_FormField_e")->isVisible());
    }
    View* view() const { return runtime.view(); }
    QLineEdit* edit(QString const& name) const
    {
        Shared<Node> const windowNode = view() ? view()->getNode(10) : Shared<Node>();
        QWidget* w = windowNode ? windowNode->getMainWidget() : nullptr;
        return w ? w->findChild<QLineEdit*>(name) : nullptr;
    }
    ModelTreeViewer* viewer() const { return view() ? view()->getModelTreeViewer() : nullptr; }
    QTreeView* tree() const { return viewer()->findChild<QTreeView*>(QStringLiteral("m_Tree")); }
    QTableView* attributes() const { return viewer()->findChild<QTableView*>(QStringLiteral("m_Attr")); }
    int currentId() const
    {
        Shared<Node> const node = viewer()->currentNode();
        return node ? node->getId() : -1;
    }
    // The texts of the attribute table's row of that name: D, Value,
    // Value with '_'; empty when there is no such row.
    QStringList attribute(QString const& name) const
    {
        QAbstractItemModel* model = attributes()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data().toString() == name)
                return {model->index(row, 1).data().toString(), model->index(row, 2).data().toString(),
                        model->index(row, 3).data().toString()};
        }
        return {};
    }
    void makeAttributeCurrent(QString const& name) const
    {
        QAbstractItemModel* model = attributes()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data().toString() == name)
                attributes()->setCurrentIndex(model->index(row, 0));
        }
    }
    // "Find Node..." through its key, answering the number.
    void find(int id) const
    {
        answerModalDialog<QInputDialog>([id](QInputDialog* dialog) {
            dialog->setIntValue(id);
            dialog->accept();
        });
        QTest::keyClick(tree(), Qt::Key_F, Qt::ControlModifier);
    }
    // The labels of the rows from the root down to the current row.
    QStringList currentPath() const
    {
        QStringList labels;
        for (QModelIndex index = tree()->currentIndex(); index.isValid(); index = index.parent())
            labels.prepend(index.data().toString());
        return labels;
    }
    // The labels of the children of a row.
    static QStringList childLabels(QModelIndex const& parent)
    {
        QStringList labels;
        QAbstractItemModel const* model = parent.model();
        for (int row = 0; row < model->rowCount(parent); ++row)
            labels << model->index(row, 0, parent).data().toString();
        return labels;
    }
    // Writes the current node's form file through the action's key, the
    // file chooser answered with the path.
    void exportTo(QString const& path) const
    {
        answerModalDialog<QFileDialog>([path](QFileDialog* dialog) { chooseFile(dialog, path); });
        QTest::keyClick(tree(), Qt::Key_I, Qt::ControlModifier);
    }

    // Once the loop the test opens next shows (`shown`), the runtime ends
    // the program; the viewer goes with the tree.
    void endProgramOnceShown(std::function<bool()> const& shown)
    {
        QPointer<ModelTreeViewer> const gone = viewer();
        runtime.session()->setEndOnRemoveNodeZero(true);
        QTimer::singleShot(0, [this, gone, shown] {
            QTRY_VERIFY(shown());
            runtime.order("{rn 0}");
            QTRY_VERIFY(!gone);
        });
    }

    RecordingSink log;
    CallingRuntime runtime;
};

class TestModelTreeViewer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        redirectSettings();
        QVERIFY(m_Dir.isValid());
    }
    void init() { resetSettings(); }

    // Debug mode opens the viewer on the root; the rows name nodes by their
    // tag, an unknown type by the runtime's name with "(U)" except
    // RecordView and Link. The title names the connection's encoding and
    // runtime version.
    void opensOnTheTree()
    {
        Session s;
        s.log.setDebug(false);
        s.view()->showModelTreeView(0);
        QVERIFY(!s.viewer());

        s.log.setDebug(true);
        s.view()->showModelTreeView(0);
        QVERIFY(s.viewer());
        QVERIFY(s.viewer()->isVisible());
        QVERIFY(!s.viewer()->isModal());
        QCOMPARE(s.viewer()->windowTitle(),
                 QStringLiteral("Debug Tree, encoding: UTF-8,VM: 3.10.05,double:3.1, Encapsulation enabled"));
        QAbstractItemModel* model = s.tree()->model();
        QCOMPARE(model->rowCount(), 1);
        QModelIndex const root = model->index(0, 0);
        QCOMPARE(root.data().toString(), QStringLiteral("UserInterface"));
        QCOMPARE(Session::childLabels(root),
                 QStringList({"LocalAction", "Window", "StyleList", "Foo(U)", "RecordView"}));
        QCOMPARE(model->index(3, 1, root).data().toInt(), 80);
        QCOMPARE(Session::childLabels(model->index(0, 0, model->index(2, 0, root))),
                 QStringList({"StyleAttribute - fontSize"}));
        QCOMPARE(s.currentPath(), QStringList({"UserInterface"}));

        // An unknown node's attributes are all "U" and bold.
        s.find(80);
        QCOMPARE(s.currentId(), 80);
        QCOMPARE(s.attribute(QStringLiteral("baz")), QStringList({"U", "two words", "two_words"}));
        QModelIndex const held = s.attributes()->model()->index(0, 2);
        QVERIFY(held.data(Qt::FontRole).value<QFont>().bold());
        // A declared attribute never received is "0" and plain.
        s.find(21);
        QCOMPARE(s.attribute(QStringLiteral("width")).value(0), QStringLiteral("1"));
        QCOMPARE(s.attribute(QStringLiteral("comment")), QStringList({"0", "", ""}));
    }

    // The icon of a row: a field shows as its decoration, tags share icons,
    // anything else inside a field is an Edit, elsewhere a blue cube.
    void classIcons_data()
    {
        QTest::addColumn<int>("node");
        QTest::addColumn<QString>("icon");
        QTest::newRow("field") << 20 << "Edit";
        QTest::newRow("decoration") << 21 << "Edit";
        QTest::newRow("window") << 10 << "Window";
        QTest::newRow("style attribute") << 72 << "Style";
        QTest::newRow("style list") << 70 << "BlueCube";
        QTest::newRow("unknown") << 80 << "BlueCube";
        QTest::newRow("canvas") << 60 << "Canvas";
    }
    void classIcons()
    {
        QFETCH(int, node);
        QFETCH(QString, icon);
        Session s;
        QImage const shown = ModelTreeViewer::getClassIcon(s.view()->getNode(node)).pixmap(16).toImage();
        QVERIFY(!shown.isNull());
        QImage const expected =
            QIcon(QPixmap(QStringLiteral(":/ZEL/debugTree/%1.svg").arg(icon))).pixmap(16).toImage();
        QCOMPARE(shown, expected);
    }

    // "Find Node": the row of the node becomes current with its ancestors
    // open and the node starts blinking; 0 keeps the current row; an id no
    // node has lands on the root.
    void findNode()
    {
        Session s;
        s.view()->showModelTreeView(0);
        s.find(23);
        QCOMPARE(s.currentId(), 23);
        QCOMPARE(s.currentPath(), QStringList({"UserInterface", "Window", "Form", "Grid", "FormField", "Edit"}));
        QVERIFY(s.tree()->isExpanded(s.tree()->currentIndex().parent()));
        QCOMPARE(s.tree()->selectionModel()->selectedIndexes().size(), 2);

        s.find(0);
        QCOMPARE(s.currentId(), 23);
        s.find(9999);
        QCOMPARE(s.currentId(), 0);
        QCOMPARE(s.currentPath(), QStringList({"UserInterface"}));
    }

    // Ctrl+C copies "<id> <tag>", Alt+X the path of tags; Ctrl+Alt+X in the
    // tree does nothing.
    void clipboardTexts()
    {
        Session s;
        s.view()->showModelTreeView(21);
        QCOMPARE(s.currentId(), 21);
        QClipboard* clipboard = QApplication::clipboard();
        QTest::keyClick(s.tree(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QStringLiteral("21 Edit"));
        QTest::keyClick(s.tree(), Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(clipboard->text(), QStringLiteral("21 Edit"));
        QTest::keyClick(s.tree(), Qt::Key_X, Qt::AltModifier);
        QCOMPARE(clipboard->text(), QStringLiteral("/UserInterface/Window/Form/Grid/FormField/Edit"));
    }

    // A password field's value and that of a field whose line edit hides
    // what is typed show as stars, in the table and in the check lines.
    void hiddenValues()
    {
        Session s;
        s.view()->showModelTreeView(20);
        QCOMPARE(s.attribute(QStringLiteral("value")), QStringList({"1", "alpha", "alpha"}));
        s.makeAttributeCurrent(QStringLiteral("value"));
        QCOMPARE(s.viewer()->checkLines(), QStringList({"CALL qa_checkFieldValue(\"a\",\"alpha\")"}));

        s.find(22);
        QCOMPARE(s.attribute(QStringLiteral("value")), QStringList({"1", "********", "********"}));
        s.makeAttributeCurrent(QStringLiteral("value"));
        QCOMPARE(s.viewer()->checkLines(), QStringList({"CALL qa_checkFieldValue(\"pw\",\"********\")"}));
        std::unique_ptr<QMenu> menu(s.viewer()->checkLineMenu());
        QVERIFY(menu);
        QCOMPARE(menu->actions().value(0)->text(), QStringLiteral("CALL qa_checkFieldValue(\"pw\",\"********\")"));
        // Other attributes of the field show as they are.
        QCOMPARE(s.attribute(QStringLiteral("colName")).value(1), QStringLiteral("pw"));

        s.find(24);
        QCOMPARE(s.attribute(QStringLiteral("value")).value(1), QStringLiteral("typed"));
        s.edit(QStringLiteral("w_FormField_e"))->setEchoMode(QLineEdit::PasswordEchoOnEdit);
        s.find(24);
        QCOMPARE(s.attribute(QStringLiteral("value")), QStringList({"1", "********", "********"}));
    }

    // Outside a recording a right click in the attribute table opens no
    // menu; the tree's menu holds the actions in order with their keys.
    void contextMenus()
    {
        Session s;
        s.view()->showModelTreeView(20);
        s.makeAttributeCurrent(QStringLiteral("value"));
        QStringList shown;
        auto const readMenu = [&shown] {
            QTimer::singleShot(200, [&shown] {
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    for (QAction* action : menu->actions())
                        shown << (action->isSeparator() ? QStringLiteral("-")
                                                        : action->text() + QLatin1Char('|')
                                                              + action->shortcut().toString());
                    menu->close();
                }
            });
        };
        readMenu();
        QContextMenuEvent attributeClick(QContextMenuEvent::Mouse, QPoint(5, 5),
                                         s.attributes()->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(s.attributes()->viewport(), &attributeClick);
        // No menu may show: time for a late one.
        QTest::qWait(400);
        QCOMPARE(shown, QStringList());

        readMenu();
        QContextMenuEvent treeClick(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    s.tree()->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(s.tree()->viewport(), &treeClick);
        QCOMPARE(shown, QStringList({"&Copy Node String To Clipboard|Ctrl+C", "Find Node...|Ctrl+F",
                                     "Toggle Visibility|Ctrl+V", "Toggle Z Order of Debug Grid|Ctrl+Z",
                                     "Toggle Label debug|Ctrl+L", "Create .&kqm &File|Ctrl+I", "-",
                                     "Copy &XPath to clipboard|Ctrl+Alt+X", "Copy Canvas 4GL code to clipboard|",
                                     "Copy StyleList kqy to clipboard|"}));
    }

    // While another program records, the attribute table's menu offers the
    // check lines; the chosen one is recorded as a script item.
    void checkLineRecorded()
    {
        Session s;
        CallingRuntime recorder(false, "{procId \"rec\"}");
        QCOMPARE(recorder.call("qa", "rc_record", {"1"}), CallingRuntime::status(0));
        recorder.order(QByteArray());
        QVERIFY(QA::isRecording());
        s.view()->showModelTreeView(20);
        s.makeAttributeCurrent(QStringLiteral("value"));
        QString chosen;
        QTimer::singleShot(200, [&chosen] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                chosen = menu->actions().value(0)->text();
                menu->actions().value(0)->trigger();
                menu->close();
            }
        });
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                                s.attributes()->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(s.attributes()->viewport(), &click);
        QCOMPARE(chosen, QStringLiteral("CALL qa_checkFieldValue(\"a\",\"alpha\")"));
        QStringList const fields = recorder.session()->getQA()->getRecordedFields();
        int const item = fields.indexOf(QStringLiteral("SCRIPTITEM"));
        QVERIFY2(item >= 0, qPrintable(fields.join('|')));
        QCOMPARE(fields.mid(item + 3, 1), QStringList({chosen}));
        QCOMPARE(recorder.call("qa", "rc_record", {"0"}), CallingRuntime::status(0));
        QVERIFY(!QA::isRecording());
    }

    // A Ctrl+right click on a field opens the viewer at the field's node;
    // Ctrl+V hides and shows the current node's widget.
    void jumpAndToggleVisibility()
    {
        Session s;
        QLineEdit* const edit = s.edit(QStringLiteral("w_FormField_a"));
        QTest::mousePress(edit, Qt::RightButton, Qt::ControlModifier, QPoint(3, 3));
        QVERIFY(s.viewer());
        QCOMPARE(s.currentId(), 20);
        QCOMPARE(s.currentPath(), QStringList({"UserInterface", "Window", "Form", "Grid", "FormField"}));

        QWidget* const widget = s.view()->getNode(20)->getMainWidget();
        QVERIFY(widget);
        QVERIFY(widget->isVisible());
        QTest::keyClick(s.tree(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(!widget->isVisible());
        QTest::keyClick(s.tree(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(widget->isVisible());
    }

    // Over a choice of a dialog menu the viewer runs modal; a later request
    // for a node of a plain window makes a plain viewer again.
    void modalViewer()
    {
        Session s;
        s.runtime.order("{an 10 Menu 100{{style \"dialog\"}{text \"Q\"}}"
                        "{{MenuAction 101{{name \"yes\"}{text \"Yes\"}{active \"1\"}}{}}}}");
        QTRY_VERIFY(s.view()->getNode(101));
        bool ranModal = false;
        int shownId = -1;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(s.viewer() && s.viewer()->isVisible());
            ranModal = QApplication::activeModalWidget() == s.viewer();
            shownId = s.currentId();
            s.viewer()->reject();
        });
        s.view()->showModelTreeView(101);
        QVERIFY(ranModal);
        QCOMPARE(shownId, 101);
        QPointer<ModelTreeViewer> const modal = s.viewer();

        s.view()->showModelTreeView(20);
        QVERIFY(!modal);
        QVERIFY(!s.viewer()->isModal());
        QCOMPARE(s.currentId(), 20);
    }

    // "Toggle Label debug" flips one flag of the viewer and applies it to
    // the labels of the current node's window only.
    void labelDebug()
    {
        Session s;
        s.runtime.order("{an 12 Label 29{{text \"L1\"}{posY \"5\"}}{}}"
                        "{an 0 Window 90{{name \"w2\"}}{{Form 91{}{{Grid 92{}{{Label 93{{text \"L2\"}}{}}}}}}}}");
        auto const labels = [&s](int window) {
            QWidget* const widget = s.view()->getNode(window) ? s.view()->getNode(window)->getMainWidget() : nullptr;
            return widget ? widget->findChildren<WLabel*>() : QList<WLabel*>();
        };
        QTRY_COMPARE(labels(10).size(), 1);
        QTRY_COMPARE(labels(90).size(), 1);
        s.view()->showModelTreeView(29);
        QTest::keyClick(s.tree(), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(labels(10).first()->isDebug());
        QVERIFY(!labels(90).first()->isDebug());

        s.find(93);
        labels(90).first()->setDebug(true);
        QTest::keyClick(s.tree(), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(!labels(90).first()->isDebug());
        QVERIFY(labels(10).first()->isDebug());
    }

    // The form file of a subtree: attributes escaped, declared ones in
    // schema order without "_" ones and without those never received, the
    // unknown ones after them, a password as stars.
    void formFile()
    {
        Session s;
        s.runtime.order("{un 20{{value \"a<b&c \\\"q\\\" $x\\nend\"}}}");
        s.view()->showModelTreeView(20);
        QString const path = m_Dir.filePath(QStringLiteral("field.kqm"));
        QFile::remove(path);
        s.exportTo(path);
        QTRY_VERIFY(QFile::exists(path));
        QCOMPARE(readFile(path),
                 QStringLiteral("<FormField colName = \"a\" tabIndex = \"1\" "
                                "value = \"a&lt;b&amp;c \\\"q\\\" \\$x\\nend\" name = \"c.a\" active = \"1\" >\n"
                                "  <Edit posY = \"0\" width = \"8\" gridWidth = \"1\" gridHeight = \"1\" />\n"
                                "</FormField>\n"));

        // A password is not written in the clear; a node without children
        // is one line; an unknown node keeps its tag "Unknown".
        for (auto const& [node, expected] :
             {std::make_pair(22, QStringLiteral("<FormField colName = \"pw\" tabIndex = \"2\" value = \"********\" "
                                                "name = \"c.pw\" active = \"1\" >\n"
                                                "  <Edit posY = \"1\" width = \"8\" gridWidth = \"1\" gridHeight = \"1\" "
                                                "isPassword = \"1\" />\n"
                                                "</FormField>\n")),
              std::make_pair(80, QStringLiteral("<Unknown bar = \"1\" baz = \"two words\" />\n"))}) {
            s.find(node);
            QFile::remove(path);
            s.exportTo(path);
            QTRY_VERIFY(QFile::exists(path));
            QCOMPARE(readFile(path), expected);
        }
    }

    // An existing file is overwritten only when the user says Yes.
    void formFileOverwrite()
    {
        Session s;
        s.view()->showModelTreeView(21);
        QString const path = m_Dir.filePath(QStringLiteral("existing.kqm"));
        for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
            {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write("old\n");
            }
            AnsweringAsker asker(answer);
            s.exportTo(path);
            QTRY_COMPARE(asker.asked.size(), 1);
            QCOMPARE(asker.asked.first(), Utilities::getFE_NAME() + QLatin1Char('|') + path
                                              + QStringLiteral(" already exists, overwrite ?"));
            QTest::qWait(50);
            QCOMPARE(readFile(path), answer == QMessageBox::Yes
                         ? QStringLiteral("<Edit posY = \"0\" width = \"8\" gridWidth = \"1\" gridHeight = \"1\" />\n")
                                                                : QStringLiteral("old\n"));
        }
    }

    // The canvas and the style list go to the clipboard; on another node
    // the clipboard stays as it was.
    void clipboardExports()
    {
        Session s;
        s.view()->showModelTreeView(70);
        QClipboard* clipboard = QApplication::clipboard();
        clipboard->setText(QStringLiteral("before"));
        auto const trigger = [&s](QString const& text) {
            for (QAction* action : s.viewer()->findChildren<QAction*>()) {
                if (action->text() == text)
                    action->trigger();
            }
        };
        QString const canvasText = QStringLiteral("Copy Canvas 4GL code to clipboard");
        QString const styleText = QStringLiteral("Copy StyleList kqy to clipboard");
        trigger(canvasText);
        QCOMPARE(clipboard->text(), QStringLiteral("before"));
        trigger(styleText);
        QCOMPARE(clipboard->text(),
                 QStringLiteral("<StyleList>\n"
                                "    <Style name=\"Label.big\">\n"
                                "    <StyleAttribute name=\"fontSize\" value=\"12\"/>\n"
                                "</Style>\n\n"
                                "    <Style name=\"Edit\">\n"
                                "</Style>\n\n"
                                "</StyleList>\n"));

        clipboard->setText(QStringLiteral("before"));
        s.find(60);
        trigger(styleText);
        QCOMPARE(clipboard->text(), QStringLiteral("before"));
        trigger(canvasText);
        QString const code = dynamic_cast<NCanvas*>(s.view()->getNode(60).node())->create4GL();
        QVERIFY(!code.isEmpty());
        QCOMPARE(clipboard->text(), code);
    }

    // The viewer follows the runtime's orders: added nodes appear under
    // open rows, deleting another node keeps the current row, deleting the
    // current node moves the current row to the root.
    void followsTheTree()
    {
        Session s;
        s.view()->showModelTreeView(21);
        s.runtime.order("{an 12 FormField 26{{name \"c.n\"}{colName \"n\"}{value \"new\"}{active \"1\"}}"
                        "{{Edit 27{{width \"8\"}{posY \"4\"}}{}}}}");
        QTRY_COMPARE(Session::childLabels(s.tree()->currentIndex().parent().parent()),
                     QStringList({"FormField", "FormField", "FormField", "Canvas", "FormField"}));
        QCOMPARE(s.currentId(), 21);

        s.runtime.order("{rn 81}");
        QTRY_COMPARE(Session::childLabels(s.tree()->model()->index(0, 0)),
                     QStringList({"LocalAction", "Window", "StyleList", "Foo(U)"}));
        QCOMPARE(s.currentId(), 21);
        QCOMPARE(s.currentPath(), QStringList({"UserInterface", "Window", "Form", "Grid", "FormField", "Edit"}));

        s.runtime.order("{rn 20}");
        QTRY_COMPARE(s.currentId(), 0);
        QCOMPARE(s.currentPath(), QStringList({"UserInterface"}));
        s.find(12);
        QCOMPARE(Session::childLabels(s.tree()->currentIndex()),
                 QStringList({"FormField", "FormField", "Canvas", "FormField"}));
    }

    void viewClosesUnderItsMenu_data()
    {
        QTest::addColumn<bool>("checkLines");
        QTest::newRow("tree menu") << false;
        QTest::newRow("check lines of the attributes") << true;
    }
    // The runtime ends the program while one of the viewer's menus is open:
    // the menu goes with the viewer and nothing of either is touched after
    // the menu's loop.
    void viewClosesUnderItsMenu()
    {
        QFETCH(bool, checkLines);
        Session s;
        std::unique_ptr<CallingRuntime> recorder;
        if (checkLines) {
            recorder = std::make_unique<CallingRuntime>(false, "{procId \"rec\"}");
            QCOMPARE(recorder->call("qa", "rc_record", {"1"}), CallingRuntime::status(0));
            recorder->order(QByteArray());
            QVERIFY(QA::isRecording());
        }
        s.view()->showModelTreeView(20);
        s.makeAttributeCurrent(QStringLiteral("value"));
        QPointer<ModelTreeViewer> const viewer = s.viewer();
        QPointer<QMenu> menu;
        s.endProgramOnceShown([&menu] { return bool(menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); });
        QWidget* const target = checkLines ? s.attributes()->viewport() : s.tree()->viewport();
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &click);
        QVERIFY(!viewer);
        QVERIFY(!menu);
        if (recorder)
            QCOMPARE(recorder->call("qa", "rc_record", {"0"}), CallingRuntime::status(0));
    }

    // The runtime ends the program while the viewer (and its find question)
    // is open: the viewer goes with the tree and keeps its position.
    void viewClosesUnderIt()
    {
        Session s;
        s.view()->showModelTreeView(21);
        s.viewer()->move(40, 30);
        QPoint const position = s.viewer()->pos();
        QPointer<ModelTreeViewer> const viewer = s.viewer();
        QPointer<QInputDialog> question;
        s.endProgramOnceShown(
            [&question] { return bool(question = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())); });
        QTest::keyClick(s.tree(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(!viewer);
        QVERIFY(!question);
        SettingsManager* settings = SettingsManager::getInstance();
        QCOMPARE(settings->getValue(QStringLiteral("/debugTreePosX")).toInt(), position.x());
        QCOMPARE(settings->getValue(QStringLiteral("/debugTreePosY")).toInt(), position.y());
    }

private:
    QTemporaryDir m_Dir;
};

ZEL_TEST(TestModelTreeViewer);

} // namespace modeltreeviewer

#include "tst_modeltreeviewer.moc"
