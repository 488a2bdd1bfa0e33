#include "controller/session/cfeaui.h"
#include "controller/session/view.h"
#include "controller/session/pendinginput.h"
#include "controller/session/sessiontransport.h"
#include "tests/common/testrunner.h"
#include "tests/support/matrixruntime.h"
#include "tests/support/tableruntime.h"
#include "tests/view/tables/cellsession.h"
#include "tests/view/tables/arraysession.h"
#include "tests/view/framepixels.h"
#include "view/fields/formelement.h"
#include "view/fields/fwidget.h"
#include "view/forms/nform.h"
#include "view/forms/wscrollview.h"
#include "view/forms/nvalue.h"
#include "view/tables/ntable.h"
#include "view/tables/pasteintable.h"
#include "view/tables/wtablemodel.h"
#include "view/tables/wtableview.h"
#include "view/widget/wbuttongroup.h"
#include "view/widget/wcheckbox.h"
#include "view/widget/wcombobox.h"
#include "view/widget/wlineedit.h"
#include "view/widget/wtextedit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace cellfields {

// The field adapters of table and screen-array cells against a scripted
// runtime on 127.0.0.1: list entries the runtime adds, renames and removes
// under a column's or an array's decoration reach every cell and an open
// cell editor; the open editor takes pasted text, continues a table paste
// and refuses drags out of its own table; an editor deleted by other code
// leaves its cell; typing into the editable box of a query, in a table
// cell, a screen-array row and a form field alike.

using TableSession::configure;
using namespace FramePixels;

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

// The rows of a screen array, against a scripted runtime on 127.0.0.1:
// shown as fields, each row shows the form around its widget and draws the
// widget's frames as the style draws the plain Qt widget's (a check box's
// box, every radio button's ring), whatever its value, in the current row
// and the others; shown as a table, the rows that are not current draw
// their boxes; with and without a background colour of their own.

QByteArray const radioItems = "{Item 110{{name \"a\"}{text \"Alpha\"}}{}}{Item 111{{name \"b\"}{text \"Beta\"}}{}}";

struct Kind {
    QByteArray decoration;
    // The values of page rows 0 (the current one) to 3.
    QList<QByteArray> values;
};

QByteArray backgroundStyle(QByteArray const& tag, Colour colour)
{
    if (colour == Colour::None)
        return QByteArray();
    return TableRuntime::style(colour == Colour::Own ? tag : QByteArray("Window"),
                               {{"backgroundColor", StyledBackground.name().toUtf8()}});
}

Kind kind(QByteArray const& tag)
{
    if (tag == "CheckBox")
        return {"{CheckBox 101{{width \"4\"}{posX \"1\"}{posY \"1\"}}{}}", {"1", "0", "1", "maybe"}};
    return {"{RadioGroup 101{{width \"16\"}{orientation \"horizontal\"}{posX \"1\"}{posY \"1\"}}{" + radioItems + "}}",
            {"a", "b", "", "a"}};
}

class TestArrayRowFrames : public QObject {
    Q_OBJECT
private slots:
    void rowsDrawTheirFrames_data()
    {
        QTest::addColumn<QByteArray>("tag");
        QTest::addColumn<QByteArray>("dialogType");
        QTest::addColumn<Colour>("colour");
        for (QByteArray const& tag : {QByteArray("CheckBox"), QByteArray("RadioGroup")}) {
            for (QByteArray const& type : {QByteArray("InputArray"), QByteArray("DisplayArray")}) {
                QTest::newRow(tag + ", " + type) << tag << type << Colour::None;
                QTest::newRow(tag + ", " + type + ", own background") << tag << type << Colour::Own;
                QTest::newRow(tag + ", " + type + ", window background") << tag << type << Colour::Window;
            }
        }
    }
    void rowsDrawTheirFrames()
    {
        QFETCH(QByteArray, tag);
        QFETCH(QByteArray, dialogType);
        QFETCH(Colour, colour);
        Kind const rows = kind(tag);
        MatrixRuntime::Options options;
        options.decoration = rows.decoration;
        options.dialogType = dialogType;
        options.styles = backgroundStyle(tag, colour);
        ArraySession::Session s(options);
        QVERIFY(s.start());
        QByteArray values;
        for (int row = 0; row < rows.values.size(); ++row)
            values += "{un " + QByteArray::number(MatrixRuntime::valueId(row)) + "{{value \"" + rows.values.at(row)
                + "\"}}}";
        s.send(s.array.order(values));
        QColor const background = colour == Colour::None ? QColor() : StyledBackground;
        for (int row = 0; row < rows.values.size(); ++row) {
            QWidget* const widget = s.cellWidget(row);
            QVERIFY(widget);
            QList<QPair<int, int>> found;
            if (auto* const box = qobject_cast<WCheckBox*>(widget)) {
                found << outlines<QCheckBox>(box, QStyle::SE_CheckBoxIndicator, Shape::Box, background);
            } else {
                auto* const group = qobject_cast<WButtonGroup*>(widget);
                QVERIFY(group);
                QCOMPARE(group->buttonGroup()->buttons().size(), 2);
                for (QAbstractButton* const button : group->buttonGroup()->buttons())
                    found << outlines<QRadioButton>(button, QStyle::SE_RadioButtonIndicator, Shape::Ring,
                                                    background);
            }
            QString const faded = fadedOutlines(found);
            QVERIFY2(faded.isEmpty(), qPrintable(QStringLiteral("row %1 (\"%2\"): %3")
                                                     .arg(row)
                                                     .arg(QString(rows.values.at(row)), faded)));
            // The current row of a display array shows the selection.
            if (row == 0 && dialogType == "DisplayArray")
                continue;
            if (colour == Colour::Window)
                QVERIFY2(showsTheWindowAround(widget), qPrintable(QStringLiteral("row %1").arg(row)));
            // What the qa module reads: the background the row was given,
            // transparent without a colour of its own, not the one it
            // draws its frames with.
            QColor const reported = widget->palette().color(widget->backgroundRole());
            QCOMPARE(widget->property("paletteBackgroundColor").toString(),
                     colour == Colour::Own ? StyledBackground.name() : QStringLiteral("#000000"));
            QCOMPARE(reported.alpha(), colour == Colour::Own ? 255 : 0);
        }
    }

    // An unticked box painted in a row of the table: its cell shows
    // nothing darker than the box's outline, which is as dark as the plain
    // box's.
    void tableRowsDrawTheirBoxes_data()
    {
        QTest::addColumn<Colour>("colour");
        QTest::newRow("plain") << Colour::None;
        QTest::newRow("own background") << Colour::Own;
    }
    void tableRowsDrawTheirBoxes()
    {
        QFETCH(Colour, colour);
        MatrixRuntime::Options options;
        options.decoration = kind("CheckBox").decoration;
        options.stepY = 1;
        options.styles = backgroundStyle("CheckBox", colour);
        ArraySession::Session s(options);
        QVERIFY(s.start());
        QVERIFY(s.table());
        QByteArray values;
        for (int row = 0; row < 3; ++row)
            values += "{un " + QByteArray::number(MatrixRuntime::valueId(row)) + "{{value \"0\"}}}";
        s.send(s.array.order(values));
        QCheckBox plainBox;
        PlainButton<QCheckBox> const plain(&plainBox, colour == Colour::None ? QColor() : StyledBackground);
        int const plainOutline =
            darkestOutline(plain.shown(), indicator(plain.button, QStyle::SE_CheckBoxIndicator), Shape::Box);
        QWidget* const viewport = s.table()->viewport();
        for (int row = 1; row < 3; ++row) {
            // Inside the cell's grid lines.
            QRect const cell = s.rowRect(row).adjusted(2, 2, -2, -2);
            QImage const picture = FramePixels::shown(viewport).copy(cell);
            int darkest = 255;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x)
                    darkest = qMin(darkest, qGray(picture.pixel(x, y)));
            }
            QString const faded = fadedOutlines({qMakePair(darkest, plainOutline)});
            QVERIFY2(faded.isEmpty(), qPrintable(QStringLiteral("row %1: %2").arg(row).arg(faded)));
        }
    }
};

// A query whose ComboBox makes its box editable (queryEditable): a form
// field, a screen-array row (its array shown as fields or as a table) or a
// table cell, the fruits its items, and the
// action "accept" (51) on Return. Another field holds the focus first.
QByteArray const QueryItems = "{Item 116{{name \"a\"}{text \"Apple\"}}{}}{Item 117{{name \"b\"}{text \"Banana\"}}{}}";
QByteArray const QueryAccept = "{Action 51{{name \"accept\"}{active \"1\"}{acceleratorName \"Return\"}}{}}";

// The form: an Edit field 24, current, above the ComboBox field 14; its
// styles (a StyleList's children) as given.
QByteArray queryFormProgram(QByteArray const& styles = QByteArray())
{
    return "om 1{{an -1 UserInterface 0{{name \"query\"}{text \"Query\"}{currentWindow \"10\"}{focus \"24\"}"
           "{runtimeStatus \"interactive\"}}{"
           + (styles.isEmpty() ? QByteArray() : "{StyleList 40{}{" + styles + "}}")
           + "{Window 10{{name \"w\"}{text \"Query window\"}}{"
           "{Form 11{{name \"f\"}}{{Grid 12{}{"
           "{FormField 24{{name \"size\"}{colName \"size\"}{active \"1\"}{dialogType \"Construct\"}{value \"\"}}"
           "{{Edit 25{{width \"12\"}}{}}}}"
           "{FormField 14{{name \"fruit\"}{colName \"fruit\"}{active \"1\"}{dialogType \"Construct\"}{value \"\"}}"
           "{{ComboBox 15{{posY \"1\"}{width \"12\"}{queryEditable \"1\"}}{" + QueryItems + "}}}}}}}}"
           "{Dialog 30{{active \"1\"}}{" + QueryAccept + "}}}}}}}\n";
}

MatrixRuntime::Options queryArray()
{
    MatrixRuntime::Options options;
    options.dialogType = "Construct";
    options.fieldFirst = true;
    options.decoration = "{ComboBox 101{{width \"8\"}{queryEditable \"1\"}}{" + QueryItems + "}}";
    options.dialogChildren = QueryAccept;
    return options;
}

// Column 1 holds the boxes, empty, column 0 is current first.
TableRuntime::Options queryTable()
{
    TableRuntime::Options options;
    options.dialogType = "Construct";
    options.columns = 2;
    options.rows = 50;
    options.dialog = true;
    options.decorations[1] = "{ComboBox 3001{{width \"8\"}{queryEditable \"1\"}}{" + QueryItems + "}}";
    // A query starts empty.
    options.columnValues[1] = QString();
    options.dialogChildren = QueryAccept;
    return options;
}

// The keys of a person typing "Ban*" into the focused widget: with
// `withShift` a press of Shift before each shifted character and its
// release after it; then the keys given, each pressed and released.
// `paceMs` before each key, none for keys typed ahead of a busy client.
void typeQuery(bool withShift, QList<int> const& thenKeys, int paceMs)
{
    QWidget* const target = QApplication::focusWidget();
    for (char const c : QByteArray("Ban*")) {
        bool const shifted = withShift && (QChar::isUpper(uint(c)) || c == '*');
        if (shifted)
            QTest::keyPress(target, Qt::Key_Shift, Qt::ShiftModifier, paceMs);
        QTest::keyClick(target, c, shifted ? Qt::ShiftModifier : Qt::NoModifier, paceMs);
        if (shifted)
            QTest::keyRelease(target, Qt::Key_Shift, Qt::NoModifier, paceMs);
    }
    for (int const key : thenKeys)
        QTest::keyClick(target, Qt::Key(key), Qt::NoModifier, paceMs);
}

class TestQueryBoxTyping : public QObject {
    Q_OBJECT
private slots:
    // Typing into the editable box of a query, reached by Tab or by a
    // click, at a person's pace or ahead of the client: the box shows what
    // was typed, keys its editor does not take (Shift, an F-key without
    // action) go by, arrows at the ends of the text leave it as it is, and
    // the text reaches the runtime with the accept action. Typed ahead:
    // ">5" into the field before, Tab, and the query typed before the
    // runtime answered the Tab, 0.6 s late; the keys wait and reach the box
    // whole.
    void typingIntoAQueryBox_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("byClick");
        QTest::addColumn<bool>("withShift");
        QTest::addColumn<QList<int>>("thenKeys");
        QTest::addColumn<int>("paceMs");
        QTest::addColumn<bool>("beforeTheAnswer");
        for (QString const& kind :
             {QStringLiteral("form field"), QStringLiteral("array row"), QStringLiteral("array table"),
              QStringLiteral("table cell")}) {
            QTest::addRow("%s, Tab, Shift", qPrintable(kind)) << kind << false << true << QList<int>() << 0 << false;
            QTest::addRow("%s, Tab, Shift, a person's pace", qPrintable(kind))
                << kind << false << true << QList<int>() << 60 << false;
            QTest::addRow("%s, click, Shift", qPrintable(kind)) << kind << true << true << QList<int>() << 0 << false;
            QTest::addRow("%s, F-key", qPrintable(kind))
                << kind << false << false << QList<int>{Qt::Key_F9} << 0 << false;
            QTest::addRow("%s, arrows at the ends", qPrintable(kind))
                << kind << false << false << QList<int>{Qt::Key_Home, Qt::Key_Left, Qt::Key_End, Qt::Key_Right} << 0
                << false;
            QTest::addRow("%s, >5, Tab, Shift, typed before the answer", qPrintable(kind))
                << kind << false << true << QList<int>() << 0 << true;
        }
    }
    void typingIntoAQueryBox()
    {
        QFETCH(QString, kind);
        QFETCH(bool, byClick);
        QFETCH(bool, withShift);
        QFETCH(QList<int>, thenKeys);
        QFETCH(int, paceMs);
        QFETCH(bool, beforeTheAnswer);
        // The field left, then the Tab; typed ahead, the query too, before
        // the runtime answers the Tab late.
        auto const tab = [&](QWidget* left) {
            if (beforeTheAnswer)
                QTest::keyClicks(left, QStringLiteral(">5"));
            QTest::keyClick(left, Qt::Key_Tab);
        };
        auto const answerTheTab = [&](std::function<void()> const& answer) {
            if (!beforeTheAnswer) {
                answer();
                return;
            }
            typeQuery(withShift, thenKeys, 0);
            answerAtTheRuntimesPace(AnswerPace::Later, answer);
        };
        QString const tabEvent = QStringLiteral("{KeyEvent 0{{keyName \"Tab\"}}{}}");
        // One of them runs the query.
        std::optional<EndToEnd::RuntimeSession> form;
        std::optional<ProgramSession<MatrixRuntime>> array;
        std::optional<ProgramSession<TableRuntime>> table;
        WComboBox* box = nullptr;
        QString sent;
        if (kind == QLatin1String("form field")) {
            form.emplace();
            QVERIFY(form->start(queryFormProgram(), QStringLiteral("Query window")));
            auto* const size = EndToEnd::widget<QLineEdit>(QStringLiteral("w_FormField_size"));
            box = EndToEnd::widget<WComboBox>(QStringLiteral("w_FormField_fruit"));
            QVERIFY(size && box && box->lineEdit());
            QVERIFY(EndToEnd::waitForFocus(size));
            if (byClick) {
                QTest::mouseClick(box->lineEdit(), Qt::LeftButton, {}, box->lineEdit()->rect().center());
                QString const asked = form->events();
                QVERIFY2(asked.contains(QStringLiteral("{idRef \"14\"}{cursor")), qPrintable(asked));
            } else {
                tab(size);
                QString const asked = form->events();
                QVERIFY2(asked.endsWith(tabEvent), qPrintable(asked));
            }
            answerTheTab([&] { form->focus(14); });
            sent = EndToEnd::valueEvent(14, QStringLiteral("Ban*"));
        } else if (kind.startsWith(QLatin1String("array"))) {
            MatrixRuntime::Options options = queryArray();
            bool const asTable = kind == QLatin1String("array table");
            if (asTable)
                options.stepY = 1;
            array.emplace(options);
            QVERIFY(array->showWindow(QStringLiteral("Array window")));
            array->settle(300, 500);
            // A query starts empty.
            array->send(array->program.order("{un " + QByteArray::number(MatrixRuntime::valueId(0))
                                             + "{{value \"\"}}}"));
            auto* const holder = dynamic_cast<FormElement*>(array->node(MatrixRuntime::FieldId).node());
            QWidget* const field = holder && holder->getFWidget() ? holder->getFWidget()->getWidget() : nullptr;
            auto* const value = dynamic_cast<NValue*>(array->node(MatrixRuntime::valueId(0)).node());
            auto* const matrix = dynamic_cast<NMatrix*>(array->node(MatrixRuntime::MatrixId).node());
            // The row's own box, or the table's cell, whose editor opens once
            // the array is current.
            QWidget* const row = value ? value->getMainWidget() : nullptr;
            auto* const view = matrix ? qobject_cast<WMatrix*>(matrix->getMainWidget()) : nullptr;
            QModelIndex const cell = view ? view->model()->index(0, 0) : QModelIndex();
            if (!asTable && row)
                box = qobject_cast<WComboBox*>(row) ? qobject_cast<WComboBox*>(row) : row->findChild<WComboBox*>();
            QVERIFY(field && (asTable ? view != nullptr : box && box->lineEdit()));
            QVERIFY(EndToEnd::waitForFocus(field));
            if (byClick) {
                if (asTable)
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
                else
                    QTest::mouseClick(box->lineEdit(), Qt::LeftButton, {}, box->lineEdit()->rect().center());
                array->answer(array->events());
            } else {
                tab(field);
                QString const asked = array->events();
                QVERIFY2(asked.endsWith(tabEvent), qPrintable(asked));
                answerTheTab([&] { array->focus(MatrixRuntime::MatrixId); });
            }
            if (asTable) {
                QVERIFY(QTest::qWaitFor([&] { return (box = qobject_cast<WComboBox*>(view->indexWidget(cell))); },
                                        3000));
                QVERIFY(box->lineEdit());
            }
            sent = EndToEnd::valueEvent(MatrixRuntime::valueId(0), QStringLiteral("Ban*"));
        } else {
            table.emplace(queryTable());
            QVERIFY(table->showWindow(QStringLiteral("Table window")));
            table->settle(300, 5000);
            auto* const view = table->window->findChild<WTableView*>();
            QVERIFY(view);
            QModelIndex const cell = view->model()->index(0, 1);
            if (byClick) {
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
            } else {
                QWidget* first = nullptr;
                QVERIFY(QTest::qWaitFor([&] { return (first = view->indexWidget(view->model()->index(0, 0))); }, 3000));
                QVERIFY(EndToEnd::waitForFocus(first));
                tab(first);
            }
            QString const asked = table->events();
            answerTheTab([&] { table->answer(asked); });
            QVERIFY(QTest::qWaitFor([&] { return (box = qobject_cast<WComboBox*>(view->indexWidget(cell))); }, 3000));
            QVERIFY(box->lineEdit());
            sent = EndToEnd::valueEvent(TableRuntime::valueId(1, 0), QStringLiteral("Ban*"));
        }
        EndToEnd::RuntimeSession& s = form ? *form : array ? static_cast<EndToEnd::RuntimeSession&>(*array) : *table;
        QVERIFY(EndToEnd::waitForFocus(box));
        if (beforeTheAnswer) {
            QVERIFY(sessionSettled(s.view(), box->window()));
        } else {
            box->lineEdit()->selectAll();
            typeQuery(withShift, thenKeys, paceMs);
        }
        QCOMPARE(box->lineEdit()->text(), QStringLiteral("Ban*"));
        QTest::keyClick(box, Qt::Key_Return, Qt::NoModifier, paceMs);
        // The value first, then the action.
        QString const batch = s.events();
        int const action = batch.indexOf(QStringLiteral("{ActionEvent 0{{idRef \"51\"}"));
        QVERIFY2(action > 0 && batch.lastIndexOf(sent, action) >= 0, qPrintable(batch));
    }

    // A key typed into the query's box in the turn in which the runtime's
    // order renames an item of its list: the list applies the field's value
    // again on the next turn, and the key's text, which the box has not
    // settled yet, stays and reaches the runtime with the accept action.
    // The key comes right after the session applied the order, before that
    // turn's timers, as a key the window system had queued behind it does.
    void keyTypedAsTheListChanges()
    {
        EndToEnd::RuntimeSession s;
        QVERIFY(s.start(queryFormProgram(), QStringLiteral("Query window")));
        auto* const box = EndToEnd::widget<WComboBox>(QStringLiteral("w_FormField_fruit"));
        QVERIFY(box && box->lineEdit());
        s.focus(14);
        QVERIFY(EndToEnd::waitForFocus(box));
        QObject typist;
        QObject::connect(CFEAui::getSessions().last()->getTransport(), &SessionTransport::messageReceived, &typist,
                         [box] { QTest::keyClick(box->lineEdit(), Qt::Key_B); });
        s.answer("om 4{{un 117{{text \"Bananas\"}}}}\n");
        QObject::disconnect(CFEAui::getSessions().last()->getTransport(), nullptr, &typist, nullptr);
        QVERIFY(sessionSettled(s.view(), box->window()));
        QCOMPARE(box->lineEdit()->text(), QStringLiteral("b"));
        QTest::keyClick(box, Qt::Key_Return);
        QString const batch = s.events();
        int const action = batch.indexOf(QStringLiteral("{ActionEvent 0{{idRef \"51\"}"));
        QVERIFY2(action > 0 && batch.lastIndexOf(EndToEnd::valueEvent(14, QStringLiteral("b")), action) >= 0,
                 qPrintable(batch));
    }

    // With the completer, a key typed at the query's box narrows its list
    // as one typed into its editor does.
    void queryBoxWithTheCompleter()
    {
        EndToEnd::RuntimeSession s;
        QVERIFY(s.start(queryFormProgram("{Style 41{{name \"ComboBox\"}}{{StyleAttribute 42"
                                         "{{name \"comboboxCompleter\"}{value \"yes\"}}{}}}}"),
                        QStringLiteral("Query window")));
        auto* const box = EndToEnd::widget<WComboBox>(QStringLiteral("w_FormField_fruit"));
        QVERIFY(box && box->isCompleterMode());
        s.focus(14);
        QVERIFY(EndToEnd::waitForFocus(box));
        QTest::keyClick(box, Qt::Key_B);
        QCOMPARE(box->filterText(), QStringLiteral("b"));
        QTRY_VERIFY(box->view()->isVisible());
        QCOMPARE(box->view()->model()->rowCount(), 1);
        box->hidePopup();
    }
};

ZEL_TEST(TestCellItems);
ZEL_TEST(TestCellEditor);
ZEL_TEST(TestArrayRowFrames);
ZEL_TEST(TestQueryBoxTyping);

} // namespace cellfields

#include "tst_cellfields.moc"
