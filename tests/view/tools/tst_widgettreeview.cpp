#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"
#include "tests/support/callingruntime.h"
#include "view/tools/widgettreeview.h"
#include "view/widget/wgrid.h"
#include "view/windows/nuserinterface.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

// The scripted runtime's transport counts its deletions; each test program
// defines the counter once.

namespace widgettreeview {

// A window "w" with a plain field "a" holding "alpha" and a password field
// "b" holding "secret".
QByteArray const Program =
    "{an 0 Window 10{{name \"w\"}{text \"Main\"}}{{Form 11{{name \"f\"}}{{Grid 12{}{"
    "{FormField 20{{name \"c.a\"}{colName \"a\"}{value \"alpha\"}{tabIndex \"1\"}{active \"1\"}}"
    "{{Edit 21{{width \"8\"}{posY \"0\"}}{}}}}"
    "{FormField 22{{name \"c.b\"}{colName \"b\"}{value \"secret\"}{tabIndex \"2\"}{active \"1\"}}"
    "{{Edit 23{{width \"8\"}{posY \"1\"}{isPassword \"1\"}}{}}}}"
    "}}}}}}"
    "{un 0{{currentWindow \"10\"}{focus \"20\"}}}";

// A session running the program, with the monitor in debug mode.
struct Session {
    Session()
    {
        sink.setDebug(true);
        runtime.order(Program);
        QTRY_VERIFY(edit("w_FormField_b") && edit("w_FormField_b")->isVisible());
    }
    View* view() const { return runtime.view(); }
    QWidget* window() const { return view()->getNode(10)->getMainWidget(); }
    QWidget* root() const { return view()->getMainNode()->getMainWidget(); }
    QLineEdit* edit(QString const& name) const
    {
        Shared<Node> const windowNode = view() ? view()->getNode(10) : Shared<Node>();
        QWidget* w = windowNode ? windowNode->getMainWidget() : nullptr;
        return w ? w->findChild<QLineEdit*>(name) : nullptr;
    }
    WidgetTreeView* inspect(QWidget* widget)
    {
        view()->showWidgetTreeView(widget);
        return view()->getWidgetTreeView();
    }

    RecordingSink sink;
    CallingRuntime runtime;
};

QAbstractItemModel* properties(WidgetTreeView* inspector)
{
    return inspector->propertyTable()->model();
}

int propertyRow(WidgetTreeView* inspector, QString const& name)
{
    QAbstractItemModel* const model = properties(inspector);
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == name)
            return row;
    }
    return -1;
}

QString shownValue(WidgetTreeView* inspector, QString const& name)
{
    int const row = propertyRow(inspector, name);
    return row == -1 ? QStringLiteral("<none>") : properties(inspector)->index(row, 1).data().toString();
}

// The texts of the tree's current item, column by column.
QStringList currentItem(WidgetTreeView* inspector)
{
    QModelIndex const current = inspector->objectTree()->currentIndex();
    QAbstractItemModel* const model = inspector->objectTree()->model();
    QStringList texts;
    for (int column = 0; column < 3; ++column)
        texts << model->index(current.row(), column, current.parent()).data().toString();
    return texts;
}

// Makes the widget's item the tree's current one, as a click would.
void choose(WidgetTreeView* inspector, QObject* object)
{
    inspector->updateTree(qobject_cast<QWidget*>(object));
    QCOMPARE(inspector->currentObject(), object);
}

// Opens a context menu through the view's request at the current item (or
// row) and triggers its entry of that text.
void triggerMenu(QAbstractItemView* view, QString const& entry)
{
    QRect const cell = view->visualRect(view->currentIndex());
    QVERIFY(cell.isValid());
    emit view->customContextMenuRequested(cell.center());
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == entry)
            chosen = action;
    }
    QVERIFY2(chosen, qPrintable(entry));
    menu->close();
    chosen->trigger();
}

void chooseProperty(WidgetTreeView* inspector, QString const& name)
{
    int const row = propertyRow(inspector, name);
    QVERIFY2(row != -1, qPrintable(name));
    inspector->propertyTable()->setCurrentIndex(properties(inspector)->index(row, 0));
}

QColor background(QWidget* widget)
{
    return widget->palette().color(widget->backgroundRole());
}

// The inspector of a real session: the tree of the program's objects with
// the widget it was opened on as current, the properties of the current
// object, its highlights and what it copies.
class TestWidgetTreeView : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheWidgetInDebugModeOnly()
    {
        Session s;
        s.sink.setDebug(false);
        QVERIFY(!s.inspect(s.edit("w_FormField_a")));

        s.sink.setDebug(true);
        WidgetTreeView* inspector = s.inspect(s.edit("w_FormField_a"));
        QVERIFY(inspector);
        QVERIFY(inspector->isVisible());
        QVERIFY(!inspector->isModal());
        QCOMPARE(inspector->windowTitle(), QStringLiteral("Debug Widget Tree"));
        QCOMPARE(inspector->minimumSize(), QSize(800, 600));
        QLineEdit* const edit = s.edit("w_FormField_a");
        QCOMPARE(currentItem(inspector),
                 QStringList({QString::fromLatin1(edit->metaObject()->className()), "w_FormField_a",
                              Utilities::pointerToString(edit)}));

        // Asked again, the same inspector moves to the other widget.
        QCOMPARE(s.inspect(s.edit("w_FormField_b")), inspector);
        QCOMPARE(currentItem(inspector).value(1), QStringLiteral("w_FormField_b"));
    }

    // The top row is the interface's main widget; under it come its children
    // and then the program's windows, which have no parent.
    void treeOfTheProgram()
    {
        Session s;
        WidgetTreeView* inspector = s.inspect(s.edit("w_FormField_a"));
        QAbstractItemModel* const model = inspector->objectTree()->model();
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ClassName"));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("ptr"));
        QModelIndex const top = model->index(0, 0);
        QCOMPARE(model->index(0, 2).data().toString(), Utilities::pointerToString(s.root()));
        QVERIFY(!s.window()->parent());
        int const children = s.root()->children().size();
        QCOMPARE(model->rowCount(top), children + 1);
        QModelIndex const window = model->index(children, 2, top);
        QCOMPARE(window.data().toString(), Utilities::pointerToString(s.window()));
        QCOMPARE(model->parent(window), top);

        // The path from the window to the field is open, each row at the
        // place of its object among its parent's children.
        QModelIndex const current = inspector->objectTree()->currentIndex();
        QObject* object = s.edit("w_FormField_a");
        QModelIndex index = current;
        while (object != s.window()) {
            QCOMPARE(index.row(), object->parent()->children().indexOf(object));
            QCOMPARE(model->index(index.row(), 2, index.parent()).data().toString(),
                     Utilities::pointerToString(object));
            QVERIFY(inspector->objectTree()->isExpanded(index.parent()));
            object = object->parent();
            index = index.parent();
        }
        QCOMPARE(index.row(), children);
    }

    // Sizes, rectangles, policies and enumerations are written out; the
    // dynamic properties follow those of the class.
    void propertyTexts()
    {
        Session s;
        auto* probe = new QWidget(s.window());
        probe->setObjectName("probe");
        probe->setGeometry(10, 20, 300, 40);
        probe->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        probe->setMinimumSize(640, 480);
        probe->setMaximumSize(640, 480);
        probe->setProperty("note", "kept");
        WidgetTreeView* inspector = s.inspect(probe);
        QCOMPARE(properties(inspector)->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
        QCOMPARE(properties(inspector)->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
        QCOMPARE(shownValue(inspector, "geometry"), QStringLiteral("x:10 y:20 w:640 h:480"));
        QCOMPARE(shownValue(inspector, "minimumSize"), QStringLiteral("640:480"));
        QCOMPARE(shownValue(inspector, "sizePolicy"), QStringLiteral("Preferred:Fixed - stretch(0:0)"));
        QCOMPARE(shownValue(inspector, "focusPolicy"), QStringLiteral("NoFocus : 0"));
        QCOMPARE(shownValue(inspector, "objectName"), QStringLiteral("probe"));
        QCOMPARE(shownValue(inspector, "note"), QStringLiteral("kept"));

        // Sorted by name.
        QAbstractItemModel* const model = properties(inspector);
        QCOMPARE(model->rowCount(), probe->metaObject()->propertyCount() + 1);
        for (int row = 1; row < model->rowCount(); ++row)
            QVERIFY(model->index(row - 1, 0).data().toString() <= model->index(row, 0).data().toString());

        QSizePolicy stretched(QSizePolicy::Expanding, QSizePolicy::Ignored);
        stretched.setHorizontalStretch(2);
        stretched.setVerticalStretch(3);
        probe->setSizePolicy(stretched);
        s.inspect(probe);
        QCOMPARE(shownValue(inspector, "sizePolicy"), QStringLiteral("Expanding:Ignored - stretch(2:3)"));
    }

    // A password field's values and those of a line edit hiding its text
    // show as stars, in the table and in the line copied; its name and its
    // other properties do not.
    void secretValuesMasked_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<int>("echo");
        QTest::addColumn<QString>("text");
        QTest::newRow("password field") << "w_FormField_b" << int(QLineEdit::Password) << "********";
        QTest::newRow("password field shown in clear") << "w_FormField_b" << int(QLineEdit::Normal) << "********";
        QTest::newRow("plain field") << "w_FormField_a" << int(QLineEdit::Normal) << "alpha";
        QTest::newRow("plain field hiding its text") << "w_FormField_a" << int(QLineEdit::NoEcho) << "********";
    }
    void secretValuesMasked()
    {
        QFETCH(QString, widget);
        QFETCH(int, echo);
        QFETCH(QString, text);
        Session s;
        QLineEdit* const edit = s.edit(widget);
        edit->setEchoMode(QLineEdit::EchoMode(echo));
        WidgetTreeView* inspector = s.inspect(edit);
        QCOMPARE(shownValue(inspector, "text"), text);
        QCOMPARE(shownValue(inspector, "displayText") == QLatin1String("********"), text == QLatin1String("********"));
        QCOMPARE(shownValue(inspector, "objectName"), widget);

        chooseProperty(inspector, "text");
        triggerMenu(inspector->propertyTable(), "Copy qa_check... to clipboard");
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("CALL qa_checkClientAttrOfObj(\"%1\",\"text\",\"%2\")").arg(widget, text));
    }

    // The three copies through the menus, with the texts escaped for 4GL.
    void copiesToTheClipboard()
    {
        Session s;
        auto* probe = new QWidget(s.window());
        probe->setObjectName("probe");
        probe->setProperty("note", "say \"hi\"\nbye");
        WidgetTreeView* inspector = s.inspect(probe);

        triggerMenu(inspector->objectTree(), "Copy object name to clipboard");
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("probe"));

        chooseProperty(inspector, "note");
        triggerMenu(inspector->propertyTable(), "Copy qa_check... to clipboard");
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("CALL qa_checkClientAttrOfObj(\"probe\",\"note\",\"say \\\"hi\\\"\\nbye\")"));
        triggerMenu(inspector->propertyTable(), "Copy qa_get... to clipboard");
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("LET xxx = qa_getClientAttrOfObj(\"probe\",\"note\")"));

        chooseProperty(inspector, "enabled");
        triggerMenu(inspector->propertyTable(), "Copy qa_check... to clipboard");
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("CALL qa_checkClientAttrOfObj(\"probe\",\"enabled\",\"true\")"));

        // A right click beside the items opens nothing.
        emit inspector->objectTree()->customContextMenuRequested(QPoint(5, inspector->objectTree()->height() - 5));
        QVERIFY(!QApplication::activePopupWidget());
    }

    // A chosen widget turns red four times and ends in its own colour;
    // choosing another item puts it back at once.
    void chosenWidgetBlinks()
    {
        Session s;
        auto* probe = new QWidget(s.window());
        probe->setObjectName("probe");
        probe->show();
        QColor const own = background(probe);
        WidgetTreeView* inspector = s.inspect(probe);
        QList<QColor> seen;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 2300) {
            QColor const now = background(probe);
            if (seen.isEmpty() || seen.last() != now)
                seen << now;
            QTest::qWait(20);
        }
        QCOMPARE(seen, QList<QColor>({own, Qt::red, own, Qt::red, own, Qt::red, own, Qt::red, own}));

        s.inspect(probe);
        QTRY_COMPARE(background(probe), QColor(Qt::red));
        choose(inspector, s.edit("w_FormField_a"));
        QCOMPARE(background(probe), own);
        // The blinking must not come back: time for a late blink.
        QTest::qWait(500);
        QCOMPARE(background(probe), own);
    }

    // A grid shows its cell markers while it is the current item; Ctrl+V
    // hides and shows the current widget again.
    void gridLinesAndVisibility()
    {
        Session s;
        auto* grid = s.window()->findChild<WGrid*>();
        QVERIFY(grid);
        WidgetTreeView* inspector = s.inspect(grid);
        QVERIFY(grid->getDebug());
        choose(inspector, s.edit("w_FormField_a"));
        QVERIFY(!grid->getDebug());

        QLineEdit* const edit = s.edit("w_FormField_a");
        QTest::keyClick(inspector->objectTree(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(edit->isHidden());
        QTest::keyClick(inspector->objectTree(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(!edit->isHidden());

        // An object deleted while shown is no longer used.
        auto* probe = new QWidget(s.window());
        probe->setObjectName("probe");
        choose(inspector, probe);
        QPersistentModelIndex const item = inspector->objectTree()->currentIndex();
        delete probe;
        QCOMPARE(item.data().toString(), QString());
        QTest::keyClick(inspector->objectTree(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(inspector->objectTree(), Qt::Key_Z, Qt::ControlModifier);
    }

    // Every render pass rebuilds the visible inspector's tree: a new field
    // appears, and the object shown stays current.
    void followsTheRuntime()
    {
        Session s;
        WidgetTreeView* inspector = s.inspect(s.edit("w_FormField_a"));
        s.runtime.order("{an 12 FormField 24{{name \"c.c\"}{colName \"c\"}{value \"gamma\"}{tabIndex \"3\"}{active \"1\"}}"
                        "{{Edit 25{{width \"8\"}{posY \"2\"}}{}}}}");
        QTRY_VERIFY(s.edit("w_FormField_c"));
        QCOMPARE(currentItem(inspector).value(1), QStringLiteral("w_FormField_a"));
        QModelIndex const current = inspector->objectTree()->currentIndex();
        QAbstractItemModel* const model = inspector->objectTree()->model();
        QStringList siblings;
        for (int row = 0; row < model->rowCount(current.parent()); ++row)
            siblings << model->index(row, 1, current.parent()).data().toString();
        QVERIFY2(siblings.contains("w_FormField_c"), qPrintable(siblings.join(',')));
    }

    // A refresh leaves the rows as the user left them: a row closed on the
    // way to the object shown stays closed, the rows above it stay open. An
    // object asked for anew opens its way again.
    void refreshKeepsTheRowsTheUserClosed()
    {
        Session s;
        WidgetTreeView* inspector = s.inspect(s.edit("w_FormField_a"));
        QTreeView* const tree = inspector->objectTree();
        QAbstractItemModel* const model = tree->model();
        QModelIndex const closed = tree->currentIndex().parent();
        QString const closedObject = model->index(closed.row(), 2, closed.parent()).data().toString();
        QVERIFY(tree->isExpanded(closed));
        tree->collapse(closed);

        s.runtime.order("{an 12 FormField 24{{name \"c.c\"}{colName \"c\"}{value \"gamma\"}{tabIndex \"3\"}{active \"1\"}}"
                        "{{Edit 25{{width \"8\"}{posY \"2\"}}{}}}}");
        // The refresh lists the new field beside the one shown.
        QTRY_VERIFY(s.edit("w_FormField_c"));
        QTRY_VERIFY([&] {
            QModelIndex const parent = tree->currentIndex().parent();
            for (int row = 0; row < model->rowCount(parent); ++row) {
                if (model->index(row, 1, parent).data().toString() == QLatin1String("w_FormField_c"))
                    return true;
            }
            return false;
        }());
        QCOMPARE(currentItem(inspector).value(1), QStringLiteral("w_FormField_a"));
        QModelIndex const again = tree->currentIndex().parent();
        QCOMPARE(model->index(again.row(), 2, again.parent()).data().toString(), closedObject);
        QVERIFY(!tree->isExpanded(again));
        QVERIFY(tree->isExpanded(again.parent()));

        s.inspect(s.edit("w_FormField_b"));
        QCOMPARE(currentItem(inspector).value(1), QStringLiteral("w_FormField_b"));
        QVERIFY(tree->isExpanded(tree->currentIndex().parent()));
    }

    // The program ends under the open inspector: its tree empties, and the
    // inspector goes with the View, leaving no widget red.
    void programEndsUnderIt()
    {
        Session s;
        QPointer<WGrid> grid = s.window()->findChild<WGrid*>();
        WidgetTreeView* inspector = s.inspect(grid);
        QVERIFY(grid->getDebug());
        QPointer<WidgetTreeView> guard(inspector);
        s.runtime.order("{rn 0}");
        QTRY_COMPARE(inspector->objectTree()->model()->rowCount(), 0);
        QCOMPARE(properties(inspector)->rowCount(), 0);
        QVERIFY(grid && !grid->getDebug());

        s.runtime.session()->endConnection();
        QTRY_VERIFY(!guard);
    }

    // Over a dialog of the program the inspector runs modally, replacing
    // the one that was open.
    void modalOverADialog()
    {
        Session s;
        QPointer<WidgetTreeView> first(s.inspect(s.edit("w_FormField_a")));
        auto* dialog = new QDialog(s.window());
        auto* inDialog = new QLineEdit(dialog);
        s.view()->addQWidget(inDialog, s.view()->getNode(20));
        dialog->show();
        bool wasModal = false;
        QTimer::singleShot(100, [&] {
            WidgetTreeView* now = s.view()->getWidgetTreeView();
            wasModal = now && now->isModal() && now->isVisible();
            if (now)
                now->reject();
        });
        s.view()->showWidgetTreeView(inDialog);
        QVERIFY(wasModal);
        QVERIFY(!first);
        QCOMPARE(s.view()->getWidgetTreeView()->currentObject(), inDialog);
    }
};

ZEL_TEST(TestWidgetTreeView);

} // namespace widgettreeview

#include "tst_widgettreeview.moc"
