#include "controller/session/cfeaui.h"
#include "controller/session/view.h"
#include "controller/session/pendinginput.h"
#include "tests/common/testrunner.h"
#include "tests/support/matrixruntime.h"
#include "tests/support/tableruntime.h"
#include "tests/view/tables/cellsession.h"
#include "tests/view/tables/arraysession.h"
#include "view/fields/fwidget.h"
#include "view/forms/nform.h"
#include "view/forms/wscrollview.h"
#include "view/forms/nvalue.h"
#include "view/tables/ntable.h"
#include "view/tables/pasteintable.h"
#include "view/tables/wtablemodel.h"
#include "view/tables/wtableview.h"
#include "view/widget/wcombobox.h"
#include "view/widget/wlineedit.h"
#include "view/widget/wtextedit.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace cellfields {

// The field adapters of table and screen-array cells against a scripted
// runtime on 127.0.0.1: list entries the runtime adds, renames and removes
// under a column's or an array's decoration reach every cell and an open
// cell editor; the open editor takes pasted text, continues a table paste
// and refuses drags out of its own table; an editor deleted by other code
// leaves its cell.

using TableSession::configure;

QByteArray const ComboItems = "{Item 3100{{name \"a\"}{text \"Alpha\"}}{}}{Item 3101{{name \"b\"}{text \"Beta\"}}{}}";

QStringList entries(QComboBox const* box)
{
    QStringList texts;
    for (int i = 0; box && i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

class TestCellItems : public QObject {
    Q_OBJECT
private slots:
    // A table column of combo boxes: the cells show the entry text of
    // their value and follow a renamed entry; the open editor's list gains,
    // renames and loses entries with the runtime.
    void tableColumnItemsReachCellsAndEditor()
    {
        TableRuntime::Options options = CellSession::input(2);
        options.decorations[1] = "{ComboBox 3001{{width \"8\"}}{" + ComboItems + "}}";
        options.columnValues[1] = QStringLiteral("b");
        CellSession s(options);
        QVERIFY(s.start());
        QCOMPARE(s.shown(1, 1), QStringLiteral("Beta"));
        QVERIFY(s.moveTo(1));
        auto* const box = qobject_cast<QComboBox*>(s.editor(1));
        QVERIFY(box);
        QVERIFY2(!entries(box).contains(QStringLiteral("Gamma")), qPrintable(entries(box).join(',')));

        s.send(s.table.order("{an 3001 Item 3102{{name \"c\"}{text \"Gamma\"}}{}}"));
        QVERIFY2(entries(box).contains(QStringLiteral("Gamma")), qPrintable(entries(box).join(',')));

        s.send(s.table.order("{un 3101{{text \"Bravo\"}}}"));
        QVERIFY2(entries(box).contains(QStringLiteral("Bravo")), qPrintable(entries(box).join(',')));
        QTRY_COMPARE(s.shown(1, 1), QStringLiteral("Bravo"));

        s.send(s.table.order("{rn 3100}"));
        QVERIFY2(!entries(box).contains(QStringLiteral("Alpha")), qPrintable(entries(box).join(',')));
        QCOMPARE(s.events(500), QString());
    }

    // A screen array that shows each row as a combo box of its own: every
    // row's list follows the runtime's entries.
    void separateArrayItemsReachEveryRow()
    {
        MatrixRuntime::Options options;
        options.decoration = "{ComboBox 101{{width \"8\"}}{{Item 110{{name \"a\"}{text \"Alpha\"}}{}}"
                             "{Item 111{{name \"b\"}{text \"Beta\"}}{}}}}";
        ArraySession::Session s(options);
        QVERIFY(s.start());
        auto const boxes = [&s] {
            QList<QComboBox*> list;
            for (int row = 0; row < s.array.pageSizeShown(); ++row) {
                Shared<NValue> const value = s.node()->getValue(row);
                QWidget* const widget = value ? value->getMainWidget() : nullptr;
                auto* box = qobject_cast<QComboBox*>(widget);
                list << (box ? box : (widget ? widget->findChild<QComboBox*>() : nullptr));
            }
            return list;
        };
        QList<QComboBox*> const rows = boxes();
        QCOMPARE(rows.size(), 5);
        for (QComboBox* box : rows)
            QVERIFY(box);

        s.send(s.array.order("{an 101 Item 112{{name \"c\"}{text \"Gamma\"}}{}}{un 110{{text \"First\"}}}{rn 111}"));
        for (QComboBox* box : rows) {
            QStringList const texts = entries(box);
            QVERIFY2(texts.contains(QStringLiteral("Gamma")) && texts.contains(QStringLiteral("First"))
                         && !texts.contains(QStringLiteral("Alpha")) && !texts.contains(QStringLiteral("Beta")),
                     qPrintable(texts.join(',')));
        }
    }

    // Labels and radio groups of a screen array are transparent where the
    // array shows its rows as fields, painted by the view where it shows
    // them as a table, and never in a table column.
    void transparentBackgroundFollowsTheArrayMode_data()
    {
        QTest::addColumn<QByteArray>("tag");
        QTest::addColumn<QByteArray>("children");
        QTest::addColumn<int>("stepY");
        QTest::addColumn<bool>("transparent");
        QByteArray const radioItems = "{Item 3110{{name \"a\"}{text \"A\"}}{}}";
        QTest::newRow("label, fields") << QByteArray("Label") << QByteArray() << 2 << true;
        QTest::newRow("label, table") << QByteArray("Label") << QByteArray() << 1 << false;
        QTest::newRow("radio, fields") << QByteArray("RadioGroup") << radioItems << 2 << true;
        QTest::newRow("radio, table") << QByteArray("RadioGroup") << radioItems << 1 << false;
        // A step of 0: the decoration is a table column's.
        QTest::newRow("label, table column") << QByteArray("Label") << QByteArray() << 0 << false;
        QTest::newRow("radio, table column") << QByteArray("RadioGroup") << radioItems << 0 << false;
    }
    void transparentBackgroundFollowsTheArrayMode()
    {
        QFETCH(QByteArray, tag);
        QFETCH(QByteArray, children);
        QFETCH(int, stepY);
        QFETCH(bool, transparent);
        Shared<NValue> value;
        std::unique_ptr<CellSession> table;
        std::unique_ptr<ArraySession::Session> array;
        if (stepY == 0) {
            TableRuntime::Options options = CellSession::input(2);
            options.dialogType = "DisplayArray";
            options.decorations[0] = "{" + tag + " 3000{{width \"8\"}}{" + children + "}}";
            table.reset(new CellSession(options));
            QVERIFY(table->start());
            value = table->value(0, 0);
        } else {
            MatrixRuntime::Options options;
            options.decoration = "{" + tag + " 101{{width \"8\"}}{" + children + "}}";
            options.stepY = stepY;
            options.dialogType = "DisplayArray";
            array.reset(new ArraySession::Session(options));
            QVERIFY(array->start());
            value = array->node()->getValue(0);
        }
        QVERIFY(value && value->getDecoration());
        QCOMPARE(value->getDecoration()->hasTransparentBackground(), transparent);
        QCOMPARE(value->hasTransparentBackground(), transparent);
    }
};

class TestCellEditor : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QApplication::clipboard()->clear(); }

    // The open editor of a cell without colours of its own shows the
    // view's background (its disabled one while the editor is disabled)
    // and inherits the rest of its palette from the view; a colour of its
    // own wins. Where the styles have the table paint the current cell,
    // the editor's colours stay as they were.
    void cellEditorColours_data()
    {
        QTest::addColumn<QByteArray>("styles");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QString>("expected");
        QByteArray const both = TableRuntime::style("Table", {{"highlightCurrentCell", "yes"},
                                                              {"highlightCurrentRow", "yes"}});
        QTest::newRow("the view's") << QByteArray() << true << QColor() << "view";
        QTest::newRow("the view's, disabled") << QByteArray() << false << QColor() << "view disabled";
        QTest::newRow("its own") << QByteArray() << true << QColor(Qt::yellow) << "own";
        QTest::newRow("painted by the table") << both << true << QColor() << "untouched";
        QTest::newRow("painted by the table, own colour") << both << true << QColor(Qt::yellow) << "own";
        QTest::newRow("row highlight off")
            << TableRuntime::style("Table", {{"highlightCurrentCell", "yes"}, {"highlightCurrentRow", "no"}})
            << true << QColor() << "view";
        QTest::newRow("cell highlight alone")
            << TableRuntime::style("Table", {{"highlightCurrentCell", "yes"}}) << true << QColor() << "view";
    }
    void cellEditorColours()
    {
        QFETCH(QByteArray, styles);
        QFETCH(bool, enabled);
        QFETCH(QColor, background);
        QFETCH(QString, expected);
        TableRuntime::Options options = CellSession::input(2);
        options.styles = styles;
        CellSession s(options);
        QVERIFY(s.start());
        QVERIFY(s.moveTo(1));
        FWidget* const adapter = s.value(0, 1)->getTableEditor();
        QVERIFY(adapter && adapter->getEditor());
        WLineEdit* const editor = adapter->getEditor();
        QWidget* const parent = editor->parentWidget();
        QVERIFY(parent);
        // The view paints another role than the editor's: the editor takes
        // the colour the view shows, not the one it would inherit.
        parent->setBackgroundRole(QPalette::Window);
        QPalette viewPalette = parent->palette();
        viewPalette.setColor(QPalette::All, editor->backgroundRole(), QColor(Qt::lightGray));
        viewPalette.setColor(QPalette::Active, parent->backgroundRole(), QColor(Qt::magenta));
        viewPalette.setColor(QPalette::Inactive, parent->backgroundRole(), QColor(Qt::magenta));
        viewPalette.setColor(QPalette::Disabled, parent->backgroundRole(), QColor(Qt::darkCyan));
        viewPalette.setColor(QPalette::Disabled, QPalette::Text, QColor(Qt::darkGreen));
        parent->setPalette(viewPalette);
        // What the editor shows before: a palette of its own.
        QPalette own = editor->palette();
        own.setColor(QPalette::All, editor->backgroundRole(), QColor(Qt::blue));
        own.setColor(QPalette::Disabled, QPalette::Text, QColor(Qt::red));
        editor->setPalette(own);
        editor->setEnabled(enabled);

        adapter->applyColor(WColor(), WColor(background));
        QPalette::ColorGroup const group = enabled ? QPalette::Active : QPalette::Disabled;
        QColor const shown = editor->palette().color(group, editor->backgroundRole());
        QColor const disabledText = editor->palette().color(QPalette::Disabled, QPalette::Text);
        if (expected == QLatin1String("untouched")) {
            QCOMPARE(shown, QColor(Qt::blue));
            QCOMPARE(disabledText, QColor(Qt::red));
            return;
        }
        QColor const want = expected == QLatin1String("own") ? background
            : expected == QLatin1String("view disabled")     ? QColor(Qt::darkCyan)
                                                             : QColor(Qt::magenta);
        QCOMPARE(shown, want);
        // Everything else comes from the view again, its disabled text too.
        QCOMPARE(disabledText, QColor(Qt::darkGreen));
    }

    // A table that takes the runtime's focus in a form too small for it:
    // the form scrolls to the cell being edited in an input array, and
    // leaves a display array where the user scrolled it.
    void formScrollsToTheEditedCell_data()
    {
        QTest::addColumn<QByteArray>("dialogType");
        QTest::newRow("input array") << QByteArray("InputArray");
        QTest::newRow("display array") << QByteArray("DisplayArray");
    }
    void formScrollsToTheEditedCell()
    {
        QFETCH(QByteArray, dialogType);
        TableRuntime::Options options = CellSession::input(8);
        options.dialogType = dialogType;
        options.fieldFirst = true;
        CellSession s(options);
        QVERIFY(s.start());
        // All columns side by side: the table is wider than the form's view.
        s.view->setMinimumWidth(s.view->horizontalHeader()->length() + 2 * s.view->frameWidth() + 4);
        s.window->resize(260, 160);
        WScrollView* const scroll = s.node()->getOwnForm()->getScrollView();
        QVERIFY(scroll);
        QScrollBar* const across = scroll->horizontalScrollBar();
        QTRY_VERIFY(across->maximum() > 0);
        s.settle();
        across->setValue(across->maximum());
        int const userValue = across->value();

        s.send(s.table.order("{un 100{{currentColumn \"7\"}}}{un 0{{focus \"100\"}}}"));
        QTRY_COMPARE(s.session()->getCurrentNode()->getId(), TableRuntime::TableId);
        if (dialogType == "DisplayArray") {
            QCOMPARE(across->value(), userValue);
            return;
        }
        QTRY_VERIFY(s.editor(7));
        QWidget* const editor = s.editor(7);
        QRect const shown(editor->mapTo(scroll->viewport(), QPoint()), editor->size());
        QVERIFY2(scroll->viewport()->rect().contains(shown),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 at %5").arg(shown.x()).arg(shown.y()).arg(shown.width())
                                .arg(shown.height()).arg(across->value())));
        QVERIFY(across->value() > 0);
    }

    // Text pasted into a cell whose line edit is open replaces its text
    // through the line edit's paste, whose length limit applies; without an
    // open editor it becomes the cell's value.
    void pastedTextTakesTheEditorsRules()
    {
        TableRuntime::Options options = CellSession::input(2);
        options.decorations[1] = "{Edit 3001{{width \"8\"}{maxLength \"3\"}}{}}";
        CellSession s(options);
        QVERIFY(s.start());
        QVERIFY(s.moveTo(1));
        auto* const edit = qobject_cast<QLineEdit*>(s.editor(1));
        QVERIFY(edit);
        s.value(0, 1)->pasteData(QStringLiteral("abcdef"));
        QCOMPARE(edit->text(), QStringLiteral("abc"));

        s.value(2, 1)->pasteData(QStringLiteral("other"));
        QCOMPARE(s.shown(2, 1), QStringLiteral("other"));
    }

    // The line edit's paste continues a table paste under way instead of
    // pasting the clipboard: the next cell goes into the field and the
    // field moves on.
    void editorPasteContinuesATablePaste()
    {
        CellSession s(CellSession::input(3));
        QVERIFY(s.start());
        auto* const edit = qobject_cast<WLineEdit*>(s.editor(0));
        QVERIFY(edit);
        QApplication::clipboard()->setText(QStringLiteral("clip"));
        PasteInTable* const paste = s.session()->getPasteInTable();
        paste->setData(s.node(), QStringLiteral("x\ty"));
        edit->selectAll();
        edit->paste();
        QCOMPARE(edit->text(), QStringLiteral("x"));
        QString const sent = s.events();
        QVERIFY2(sent.contains(QLatin1String("{keyName \"Tab\"}")), qPrintable(sent));
        QVERIFY(paste->isUnderWay());
        s.answer(sent);
        QVERIFY(!paste->isUnderWay());

        // Without a paste under way the clipboard is pasted.
        auto* const next = qobject_cast<WLineEdit*>(s.editor(1));
        QVERIFY(next);
        QCOMPARE(next->text(), QStringLiteral("y"));
        next->selectAll();
        next->paste();
        QCOMPARE(next->text(), QStringLiteral("clip"));
    }

    // A drag that started in the field's own table is no drop for its cell
    // editor, a line edit or a text edit; text from elsewhere is.
    void dragFromTheOwnTableIsRefused_data()
    {
        QTest::addColumn<QByteArray>("decoration");
        QTest::newRow("line edit") << QByteArray();
        QTest::newRow("text edit") << QByteArray("{TextEdit 3000{{width \"12\"}{height \"1\"}}{}}");
    }
    void dragFromTheOwnTableIsRefused()
    {
        QFETCH(QByteArray, decoration);
        TableRuntime::Options options = CellSession::input(2);
        if (!decoration.isEmpty())
            options.decorations[0] = decoration;
        CellSession s(options);
        QVERIFY(s.start());
        QWidget* const editor = s.editor(0);
        QVERIFY(editor);
        // A text edit takes drags on its viewport, which hands them to the
        // text edit.
        auto* const text = editor->findChild<WTextEdit*>();
        QVERIFY(decoration.isEmpty() || text);
        QWidget* const edit = text ? text->viewport() : editor;
        QMimeData data;
        data.setText(QStringLiteral("row"));
        auto const enter = [&] {
            QDragEnterEvent event(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            event.ignore();
            // To the editor alone: Qt hands a refused drag on to the table
            // view under it, which has its own rules. A text edit takes its
            // drags through its viewport's event filter, which only an event
            // sent to the viewport passes; the widgets above it that take
            // drops (the table view and the form) take none meanwhile.
            if (text) {
                QList<QWidget*> taking;
                for (QWidget* w = text->parentWidget(); w; w = w->parentWidget()) {
                    if (w->acceptDrops()) {
                        taking << w;
                        w->setAcceptDrops(false);
                    }
                }
                QApplication::sendEvent(edit, &event);
                for (QWidget* w : taking)
                    w->setAcceptDrops(true);
            } else {
                static_cast<QObject*>(edit)->event(&event);
            }
            return event.isAccepted();
        };
        QVERIFY(enter());
        s.session()->setDragNode(s.node());
        QVERIFY(!enter());
        s.session()->setDragNode(Shared<Node>());
        QVERIFY(enter());
    }

    // Text dragged over another cell of the input array asks for that cell,
    // unless the drag started in this very table while it holds the focus
    // (the editor's own text moves nothing).
    void dragOverTheTableAsksForTheCell()
    {
        CellSession s(CellSession::input(2));
        QVERIFY(s.start());
        QCOMPARE(s.session()->getCurrentNode().node(), s.node().node());
        QMimeData data;
        data.setText(QStringLiteral("row"));
        auto const enter = [&] {
            QRect const rect = s.view->visualRect(s.model()->index(2, 1));
            QDragEnterEvent event(rect.center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(s.view->viewport(), &event);
            return event.isAccepted();
        };
        s.session()->setDragNode(s.node());
        QVERIFY(enter());
        QCOMPARE(s.events(500), QString());
        s.session()->setDragNode(Shared<Node>());
        QVERIFY(enter());
        // Asked for, not clicked: the cell's field takes no click once current.
        QVERIFY(!s.session()->pendingInput().isPressed(s.model()->getValueNode(s.model()->index(2, 1)).node()));
        QString const asked = s.events();
        QVERIFY2(asked.contains(QStringLiteral("{currentRow \"2\"}")), qPrintable(asked));
    }

    // A press on the open editor of a spin, time or slider cell asks for
    // nothing on the current cell of an input column. A column the runtime
    // turned into a display array keeps the editor open, read-only, and
    // there every press asks for the editor's cell (its row counted from
    // the page's offset), though the cell is current: a read-only field
    // that is current would take the press silently.
    void pressOnACellEditor_data()
    {
        QTest::addColumn<QByteArray>("decoration");
        QTest::addColumn<bool>("displayColumn");
        QByteArray const spin = "{SpinEdit 3001{{width \"6\"}}{}}";
        QByteArray const time = "{TimeEdit 3001{{width \"8\"}}{}}";
        QByteArray const slider = "{Slider 3001{{width \"8\"}}{}}";
        QTest::newRow("spin, input") << spin << false;
        QTest::newRow("spin, display column") << spin << true;
        QTest::newRow("time, input") << time << false;
        QTest::newRow("time, display column") << time << true;
        QTest::newRow("slider, input") << slider << false;
        QTest::newRow("slider, display column") << slider << true;
    }
    void pressOnACellEditor()
    {
        QFETCH(QByteArray, decoration);
        QFETCH(bool, displayColumn);
        TableRuntime::Options options = CellSession::input(2);
        options.decorations[1] = decoration;
        CellSession s(options);
        QVERIFY(s.start());
        // Row 5 is current, the third of a page from row 3.
        s.answer(configure(QStringLiteral("{offset \"3\"}{currentRow \"5\"}{currentColumn \"1\"}")));
        Shared<NValue> const value = s.value(2, 1);
        QTRY_VERIFY(value->getTableEditor() && value->getTableEditor()->getWidget());
        if (displayColumn) {
            s.send(s.table.update(TableRuntime::columnId(1), "{dialogType \"DisplayArray\"}"));
            QVERIFY(value->getTableEditor());
        }
        QWidget* const editor = value->getTableEditor()->getWidget();
        QPoint const middle = editor->rect().center();
        QWidget* target = editor->childAt(middle);
        target = target ? target : editor;
        QPoint const at = target->mapFrom(editor, middle);
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, at);
        QString const sent = s.events(displayColumn ? 5000 : 800);
        if (!displayColumn) {
            QCOMPARE(sent, QString());
            return;
        }
        QVERIFY2(sent.contains(configure(QStringLiteral("{currentRow \"5\"}{currentColumn \"1\"}"))), qPrintable(sent));
    }

    // Other code that schedules the editor's widget for deletion releases
    // the editor from its cell before the widget goes.
    void deletedEditorLeavesItsCell()
    {
        CellSession s(CellSession::input(2));
        QVERIFY(s.start());
        QPointer<QWidget> const edit = s.editor(0);
        QVERIFY(edit);
        Shared<NValue> const value = s.value(0, 0);
        QVERIFY(value->getTableEditor());
        edit->deleteLater();
        QTRY_VERIFY(!edit);
        QVERIFY(!value->getTableEditor());
        // The cell still takes the runtime's values.
        s.send(s.table.update(TableRuntime::valueId(0, 0), "{value \"later\"}"));
        QCOMPARE(s.shown(0, 0), QStringLiteral("later"));
    }
};

ZEL_TEST(TestCellItems);
ZEL_TEST(TestCellEditor);

} // namespace cellfields

#include "tst_cellfields.moc"
