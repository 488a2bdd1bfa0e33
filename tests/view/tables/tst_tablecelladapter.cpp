#include "controller/session/cfeaui.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/globals.h"
#include "tests/common/testrunner.h"
#include "tests/support/pngfixtures.h"
#include "tests/support/tableruntime.h"
#include "tests/support/tcpruntime.h"
#include "tests/view/tables/arraysession.h"
#include "tests/view/tables/tablesession.h"
#include "tests/support/endtoendsession.h"
#include "view/fields/decoration.h"
#include "view/fields/ftableedit.h"
#include "view/fields/ftextedit.h"
#include "view/forms/nvalue.h"
#include "view/tables/ntable.h"
#include "view/tables/tableprivate.h"
#include "view/tables/wtablemodel.h"
#include "view/tables/wtableview.h"
#include "view/tree/names.h"
#include "view/widget/wcolor.h"
#include "view/widget/wtextedit.h"

#include <QClipboard>
#include <QImage>
#include <QItemSelectionModel>
#include <QPointer>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace tablecelladapter {

// The widget-less adapter of a table cell against a scripted runtime on
// 127.0.0.1: what the runtime sends for a cell reaches the cell's item in the
// table model (and so the painted table), and the QA properties read it back.

// An input array whose first column edits text in a one-line TextEdit.
TableRuntime::Options textEditCellOptions()
{
    TableRuntime::Options options;
    options.dialogType = "InputArray";
    options.columns = 2;
    options.rows = 20;
    options.decorations[0] = "{TextEdit 3000{{width \"12\"}{height \"1\"}}{}}";
    return options;
}

struct AdapterSession : ProgramSession<TableRuntime> {
    WTableView* view = nullptr;
    QList<QPointer<FWidget>> adapters;

    explicit AdapterSession(TableRuntime::Options const& options)
        : ProgramSession(options)
    {
    }
    bool start()
    {
        view = showWindow(QStringLiteral("Table window")) ? window->findChild<WTableView*>() : nullptr;
        if (!view)
            return false;
        settle(300, 5000);
        return !QTest::currentTestFailed();
    }
    Shared<NTable> node() const
    {
        View* const view = session();
        return view ? Shared<NTable>(view->getNode(TableRuntime::TableId)) : Shared<NTable>();
    }
    WTableModel* model() const { return qobject_cast<WTableModel*>(view->model()); }
    // The column decoration's cell adapter for a Value of the first page.
    FTableEdit* adapter(int pageRow, int column, int adapterColumn = -1, bool withStrategy = true)
    {
        Shared<NValue> const value = node()->getValue(pageRow, column);
        if (!value || !value->getDecoration())
            return nullptr;
        FWidget* const made = value->getDecoration()->renderTableItem(
            value, withStrategy ? node()->getPrivate() : nullptr, adapterColumn);
        adapters.append(made);
        return qobject_cast<FTableEdit*>(made);
    }
    QString shown(int row, int column) const
    {
        return model()->data(model()->indexForVMRow(row, column), Qt::DisplayRole).toString();
    }
    ~AdapterSession()
    {
        for (QPointer<FWidget> const& made : adapters)
            delete made.data();
    }
};

// The tree trace's lines of cell items: bound to another Value, or
// given another check state.
QStringList g_shifts;
QtMessageHandler g_previousHandler = nullptr;

void collectShifts(QtMsgType type, QMessageLogContext const& context, QString const& text)
{
    if (type == QtDebugMsg
        && (text.startsWith(QLatin1String("shift value id")) || text.startsWith(QLatin1String("WTableItem::"))))
        g_shifts.append(text);
    else if (g_previousHandler)
        g_previousHandler(type, context, text);
}

TableRuntime::Options options()
{
    TableRuntime::Options options;
    options.columns = 3;
    options.rows = 100;
    options.decorations[1] = "{Edit 3001{{width \"6\"}{isPassword \"1\"}}{}}";
    options.decorations[2] = "{Edit 3002{{width \"6\"}{comment \"Cell hint\"}}{}}";
    return options;
}

class TestTableCellAdapter : public QObject {
    Q_OBJECT
private slots:
    // A new value of a cell reaches its item: the model shows the column's
    // display form, a password column one password character per
    // character, and the item keeps the value's own text.
    void valueReachesTheCellItem()
    {
        AdapterSession s(options());
        QVERIFY(s.start());
        FTableEdit* const plain = s.adapter(0, 0);
        QVERIFY(plain);
        Shared<NValue> const value = s.node()->getValue(0, 0);
        QCOMPARE(plain->objectName(), value->getExplicitName() + QLatin1String("_TableItem"));
        QCOMPARE(plain->parent(), s.node()->getPrivate()->getWidget());
        QCOMPARE(plain->property("text").toString(), TableRuntime::cellText(0, 0));
        QCOMPARE(plain->property("valueId").toInt(), TableRuntime::valueId(0, 0));

        struct Case {
            int column;
            QString value;
            QString shown;
        };
        QChar const bullet(s.view->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, s.view));
        QList<Case> const cases = {
            {0, QStringLiteral("hello"), QStringLiteral("hello")},
            {0, QString(), QString()},
            {1, QStringLiteral("abc"), QString(3, bullet)},
            {1, QString(), QString()},
        };
        for (Case const& c : cases) {
            FTableEdit* const cell = s.adapter(3, c.column);
            QVERIFY(cell);
            cell->updateAttribute(NAttr::Value, c.value);
            cell->afterUpdateDone();
            QCOMPARE(cell->property("text").toString(), c.shown);
            QCOMPARE(s.shown(3, c.column), c.shown);
            QCOMPARE(cell->getTableItemDebug()->getValueText(), c.value);
        }
        // A cell's own update sends nothing to the runtime.
        QCOMPARE(EndToEnd::nextEvents(s.runtime, 300), QString());
    }

    // The QA properties read the item the table paints: position, colours,
    // font, tool tip, selection; the strategy's widget answers the rest.
    void qaPropertiesReadTheCellItem()
    {
        AdapterSession s(options());
        QVERIFY(s.start());
        FTableEdit* const cell = s.adapter(2, 2);
        QVERIFY(cell);
        QCOMPARE(cell->property("row").toInt(), 2);
        QCOMPARE(cell->property("col").toInt(), 2);
        QCOMPARE(cell->property("toolTip").toString(), QStringLiteral("Cell hint"));
        QCOMPARE(cell->property("alignment").toInt(), int(s.model()->getItem(2, 2)->getAlignment()));
        QCOMPARE(cell->property("paletteHighLightColor").toString(),
                 s.view->palette().color(QPalette::Highlight).name());
        QCOMPARE(cell->property("viewportY").toInt(), s.view->viewport()->y());
        QVERIFY(cell->property("paintCount").toInt() >= 0);

        // Position now and what the last paint showed.
        QRect const rect = s.view->visualRect(s.model()->indexForVMRow(2, 2));
        QCOMPARE(QRect(cell->property("x").toInt(), cell->property("y").toInt(), cell->property("width").toInt(),
                       cell->property("height").toInt()),
                 rect);
        s.view->viewport()->repaint();
        QCOMPARE(cell->property("lastPaintedText").toString(), s.model()->getItem(2, 2)->getText());
        QCOMPARE(QRect(cell->property("lastPaintedX").toInt(), cell->property("lastPaintedY").toInt(),
                       cell->property("lastPaintedWidth").toInt(), cell->property("lastPaintedHeight").toInt()),
                 rect);
        QVERIFY(!cell->property("fontUsedInPaint").toString().isEmpty());
        QCOMPARE(cell->property("treeItemId").toInt(), -1);
        QCOMPARE(cell->property("treeExpanded").toInt(), -1);

        cell->doApplyColor(WColor(QStringLiteral("red")), WColor(QStringLiteral("blue")));
        QCOMPARE(cell->property("paletteForegroundColor").toString(), QStringLiteral("#ff0000"));
        QCOMPARE(cell->property("paletteBackgroundColor").toString(), QStringLiteral("#0000ff"));
        QCOMPARE(s.model()->data(s.model()->indexForVMRow(2, 2), Qt::ForegroundRole).value<QColor>(),
                 QColor(Qt::red));
        s.view->clearSelection();
        s.view->viewport()->repaint();
        QCOMPARE(cell->property("realBackground").toString(), QStringLiteral("#0000ff"));
        QCOMPARE(cell->property("font").toString(), s.model()->getItem(2, 2)->getFont().toString());

        QItemSelectionModel* const selection = s.node()->getPrivate()->getSelectionModel();
        QVERIFY(selection);
        selection->clearSelection();
        QVERIFY(!cell->property("isSelectedInModel").toBool());
        selection->select(s.model()->indexForVMRow(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(cell->property("isSelectedInModel").toBool());
    }

    // Every buffered cell gets its adapter when the table shows it, and
    // the adapter is the way the cell is filled: the first page, a cell the
    // runtime changes, and the rows a scroll brings in, with the display
    // form, password characters and alignment of their column.
    void cellsAreFilledThroughTheirAdapters()
    {
        TableRuntime::Options options;
        options.columns = 3;
        options.rows = 1000;
        options.decorations[1] = "{Edit 3001{{width \"6\"}{isPassword \"1\"}}{}}";
        options.decorations[2] = "{Edit 3002{{width \"6\"}{justify \"right\"}}{}}";
        TableSession::Session s(options);
        QVERIFY(s.start());
        QChar const bullet(s.view->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, s.view));
        auto const shown = [&s](int row, int column) {
            return s.model()->indexForVMRow(row, column).data().toString();
        };
        auto const alignment = [&s](int row, int column) {
            return Qt::Alignment(s.model()->indexForVMRow(row, column).data(Qt::TextAlignmentRole).toInt());
        };
        int const buffer = s.node()->getAUIBufferSize();
        QVERIFY(buffer > 2);
        for (int column = 0; column < 3; ++column) {
            for (int pageRow = 0; pageRow < buffer; ++pageRow) {
                Shared<NValue> const value = s.node()->getValue(pageRow, column);
                QVERIFY(value);
                auto* const cell = qobject_cast<FTableEdit*>(value->getFWidget());
                QVERIFY2(cell, qPrintable(value->getExplicitName()));
                QCOMPARE(cell->parent(), s.node()->getPrivate()->getWidget());
                // The QA module finds a cell's adapter by its name.
                QCOMPARE(s.window->findChild<FTableEdit*>(value->getExplicitName() + QLatin1String("_TableItem")),
                         cell);
            }
        }
        struct Case {
            int column;
            QString text;
            Qt::Alignment horizontal;
        };
        QList<Case> const cases = {
            {0, TableRuntime::cellText(1, 0), Qt::AlignLeft},
            {1, QString(TableRuntime::cellText(1, 1).length(), bullet), Qt::AlignLeft},
            {2, TableRuntime::cellText(1, 2), Qt::AlignRight},
        };
        for (Case const& c : cases) {
            QCOMPARE(shown(1, c.column), c.text);
            QCOMPARE(alignment(1, c.column), c.horizontal | Qt::AlignVCenter);
        }

        // The runtime changes cells: the new texts show, and nothing goes
        // back.
        s.send(s.table.update(TableRuntime::valueId(0, 1), "{value \"changed\"}")
               + s.table.update(TableRuntime::valueId(1, 1), "{value \"abc\"}"));
        QCOMPARE(shown(1, 0), QStringLiteral("changed"));
        QCOMPARE(shown(1, 1), QString(3, bullet));
        QCOMPARE(s.node()->getValue(1, 1)->getFWidget()->getTableItemDebug()->getValueText(), QStringLiteral("abc"));
        QCOMPARE(s.events(300), QString());

        // A scroll: the same Values show other rows, their adapters fill the
        // new rows' items.
        s.bar()->setValue(500);
        s.answer(s.events());
        s.settle();
        QCOMPARE(s.node()->getAUIOffset(), 500);
        for (Case const& c : cases) {
            int const row = 501;
            QString const text = c.column == 1 ? QString(TableRuntime::cellText(row, 1).length(), bullet)
                                               : TableRuntime::cellText(row, c.column);
            QCOMPARE(shown(row, c.column), text);
            QCOMPARE(alignment(row, c.column), c.horizontal | Qt::AlignVCenter);
            auto* const cell = qobject_cast<FTableEdit*>(s.node()->getValue(1, c.column)->getFWidget());
            QCOMPARE(cell->property("row").toInt(), row);
            QCOMPARE(cell->property("text").toString(), text);
            QCOMPARE(cell->property("valueId").toInt(), TableRuntime::valueId(c.column, 1));
        }

        // The table goes with its cells' adapters, which its widget owns.
        QPointer<FTableEdit> const kept(qobject_cast<FTableEdit*>(s.node()->getValue(0, 0)->getFWidget()));
        QVERIFY(kept);
        s.send(s.table.removeTable());
        QTRY_VERIFY(!kept);
        QVERIFY(!s.node());
    }

    // A cell's name keeps the row it was made with: after the runtime
    // removed cells in the middle and at the front of a column and appended
    // new ones (the way it may answer a scroll), every cell still has a name
    // of its own, the one its adapter (and the open editor of an input
    // array) carries, and the QA module finds exactly that adapter by it.
    void cellNamesStayUniqueWhenTheListShrinksAndGrows_data()
    {
        QTest::addColumn<QByteArray>("dialogType");
        QTest::newRow("display array") << QByteArray("DisplayArray");
        QTest::newRow("input array") << QByteArray("InputArray");
    }
    void cellNamesStayUniqueWhenTheListShrinksAndGrows()
    {
        QFETCH(QByteArray, dialogType);
        TableRuntime::Options options;
        options.dialogType = dialogType;
        options.columns = 2;
        options.rows = 100;
        TableSession::Session s(options);
        QVERIFY(s.start());
        int const buffer = s.node()->getAUIBufferSize();
        QVERIFY(buffer > 6);
        QByteArray changes;
        for (int column = 0; column < 2; ++column) {
            for (int pageRow : {4, 5, 0})
                changes += "{rn " + QByteArray::number(TableRuntime::valueId(column, pageRow)) + "}";
            for (int added = 0; added < 3; ++added) {
                changes += "{an " + QByteArray::number(2000 + column) + " Value "
                    + QByteArray::number(TableRuntime::valueId(column, 500 + added)) + "{{value \"new"
                    + QByteArray::number(added) + "\"}}{}}";
            }
        }
        s.send(s.table.order(changes));
        QStringList names;
        for (int column = 0; column < 2; ++column) {
            for (int pageRow = 0; pageRow < buffer; ++pageRow) {
                Shared<NValue> const value = s.node()->getValue(pageRow, column);
                QVERIFY(value);
                QString const name = value->getExplicitName();
                QVERIFY2(!names.contains(name), qPrintable(name));
                names << name;
                auto* const adapter = qobject_cast<FTableEdit*>(value->getFWidget());
                QVERIFY2(adapter, qPrintable(name));
                QCOMPARE(adapter->objectName(), name + QLatin1String("_TableItem"));
                QCOMPARE(s.window->findChildren<FTableEdit*>(name + QLatin1String("_TableItem")),
                         QList<FTableEdit*>{adapter});
                if (FWidget* const editor = value->getTableEditor())
                    QCOMPARE(editor->getWidget()->objectName(), name);
            }
        }
        // The new cells show the appended texts in the last rows.
        QCOMPARE(s.shown(buffer - 1, 0), QStringLiteral("new2"));
        if (dialogType == "InputArray") {
            // The current cell's editor opens on the cell now first in the list.
            s.send(s.table.tableUpdate("{currentRow \"0\"}{currentColumn \"1\"}"));
            Shared<NValue> const first = s.node()->getValue(0, 1);
            QTRY_VERIFY(first->getTableEditor());
            QCOMPARE(first->getTableEditor()->getWidget()->objectName(), first->getExplicitName());
        }
    }

    // The runtime's "color" and "reverse" of a cell colour its item; a cell
    // without them keeps the table's colours.
    void cellColoursFromTheRuntime()
    {
        TableRuntime::Options options;
        options.columns = 2;
        options.rows = 100;
        TableSession::Session s(options);
        QVERIFY(s.start());
        auto const colour = [&s](int row, int column, int role) {
            return s.model()->indexForVMRow(row, column).data(role).value<QColor>();
        };
        QColor const plainForeground = colour(2, 1, Qt::ForegroundRole);
        QColor const plainBackground = colour(2, 1, Qt::BackgroundRole);

        struct Case {
            QByteArray attributes;
            QColor foreground;
            QColor background;
        };
        QList<Case> const cases = {
            {"{color \"red\"}", WColor::translateForeColor(QStringLiteral("red")), plainBackground},
            {"{color \"blue\"}{reverse \"1\"}", QApplication::palette().color(QPalette::Active, QPalette::Text),
             WColor::translateBackColor(QStringLiteral("blue"))},
        };
        for (Case const& c : cases) {
            s.send(s.table.update(TableRuntime::valueId(0, 2), c.attributes));
            QCOMPARE(colour(2, 0, Qt::ForegroundRole), c.foreground);
            QCOMPARE(colour(2, 0, Qt::BackgroundRole), c.background);
            auto* const cell = qobject_cast<FTableEdit*>(s.node()->getValue(2, 0)->getFWidget());
            QCOMPARE(cell->property("paletteForegroundColor").toString(), c.foreground.name());
        }
        QCOMPARE(colour(2, 1, Qt::ForegroundRole), plainForeground);
        QCOMPARE(colour(2, 1, Qt::BackgroundRole), plainBackground);
        QCOMPARE(s.events(300), QString());
    }

    // A cell's "image" puts the picture into its item, which the table
    // paints left of the text; an empty one clears it. A button edit's
    // "image" is its button's icon, not the cell's picture.
    void cellPicturesArePaintedLeftOfTheText()
    {
        QTemporaryDir dir;
        QString const path = PngFixtures::file(dir.path(), QStringLiteral("red.png"), 12, 12);
        QVERIFY(!path.isEmpty());
        TableRuntime::Options options;
        options.columns = 2;
        options.rows = 100;
        options.decorations[1] = "{ButtonEdit 3001{{width \"6\"}}{}}";
        TableSession::Session s(options);
        QVERIFY(s.start());

        QByteArray const image = "{image \"" + path.toUtf8() + "\"}";
        s.send(s.table.update(TableRuntime::valueId(0, 1), image) + s.table.update(TableRuntime::valueId(1, 1), image));
        WTableItem* const item = s.model()->getItem(1, 0);
        QTRY_VERIFY(item->isDecorationPixmap() && !item->getPixmap().isNull());
        QCOMPARE(item->getPixmap().size(), QSize(12, 12));
        // The name the picture was delivered under.
        QVERIFY2(item->getImageName().endsWith(path), qPrintable(item->getImageName()));
        auto* const cell = qobject_cast<FTableEdit*>(s.node()->getValue(1, 0)->getFWidget());
        QCOMPARE(cell->property("imageName").toString(), item->getImageName());
        QVERIFY(s.model()->getItem(1, 1)->getImageName().isNull());
        QVERIFY(s.model()->getItem(1, 1)->getPixmap().isNull());

        // Painted at the cell's left edge; the text moves right of it.
        QRect const rect = s.view->visualRect(s.model()->indexForVMRow(1, 0));
        QTRY_VERIFY(item->getPaintCount() > 0);
        QImage const painted = s.view->viewport()->grab().toImage();
        QPoint const inPicture(rect.left() + 4, rect.center().y());
        QCOMPARE(painted.pixelColor(inPicture), QColor(Qt::red));
        QRect const plainRect = s.view->visualRect(s.model()->indexForVMRow(2, 0));
        QVERIFY(painted.pixelColor(plainRect.left() + 4, plainRect.center().y()) != QColor(Qt::red));
        // The qa module reads where the text went, right of the picture.
        int const shift = 12 < rect.height() ? 12 + 2 : rect.height() - 1 + 2;
        QCOMPARE(QRect(cell->property("lastPaintedX").toInt(), cell->property("lastPaintedY").toInt(),
                       cell->property("lastPaintedWidth").toInt(), cell->property("lastPaintedHeight").toInt()),
                 rect.adjusted(shift, 0, 0, 0));

        s.send(s.table.update(TableRuntime::valueId(0, 1), "{image \"\"}"));
        QVERIFY(item->getPixmap().isNull());
        QVERIFY(cell->property("imageName").toString().isNull());
        QImage const cleared = s.view->viewport()->grab().toImage();
        QVERIFY(cleared.pixelColor(inPicture) != QColor(Qt::red));
        QCOMPARE(s.events(300), QString());
    }

    // A screen array's cell shows its value into the cell's margins; the qa
    // module reads the rectangle the text was drawn in.
    void screenArrayCellsPaintIntoTheMargins()
    {
        MatrixRuntime::Options options;
        options.stepY = 1;
        options.dialogType = "DisplayArray";
        ArraySession::Session s(options);
        QVERIFY(s.start());
        WMatrix* const table = s.table();
        QVERIFY(table);
        auto* const model = qobject_cast<WTableModel*>(table->model());
        QModelIndex const index = model->index(1, 0);
        WTableItem* const item = model->getItem(index);
        QVERIFY(item);
        table->viewport()->repaint();
        QCOMPARE(item->getLastPaintedRect(), table->visualRect(index).adjusted(-2, 0, 2, 0));
    }

    // A text-edit cell's editor leaves its colours to the cell's table item,
    // which the delegate paints; its own palette stays as it was.
    void textEditEditorColoursTheItem()
    {
        TableSession::Session s(textEditCellOptions());
        QVERIFY(s.start());
        QTRY_VERIFY(s.node()->getValue(0, 0)->getTableEditor());
        FWidget* const adapter = s.node()->getValue(0, 0)->getTableEditor();
        QVERIFY(qobject_cast<FTextEdit*>(adapter));
        QWidget* const editor = adapter->getWidget();
        QVERIFY(editor);
        QPalette const before = editor->palette();
        adapter->applyColor(WColor(Qt::red), WColor(Qt::yellow));
        WTableItem* const item = s.model()->getItem(s.node()->getAUIOffset(), 0);
        QVERIFY(item);
        QCOMPARE(QColor(item->getBackgroundColor()), QColor(Qt::yellow));
        QCOMPARE(QColor(item->getForegroundColor()), QColor(Qt::red));
        QCOMPARE(editor->palette().color(QPalette::Window), before.color(QPalette::Window));
    }

    // The item of a text-edit cell is repainted when its editor takes or
    // loses the focus, not when the focus only comes back from another
    // window.
    void textEditEditorRepaintsItsItemOnFocus_data()
    {
        QTest::addColumn<QList<int>>("events");
        QTest::addColumn<bool>("repainted");
        QTest::newRow("focus in") << QList<int>{QEvent::FocusIn} << true;
        QTest::newRow("focus out") << QList<int>{QEvent::FocusOut} << true;
        QTest::newRow("back from another window") << QList<int>{QEvent::WindowDeactivate, QEvent::FocusIn} << false;
        QTest::newRow("in again after that")
            << QList<int>{QEvent::WindowDeactivate, QEvent::FocusIn, QEvent::FocusIn} << true;
    }
    void textEditEditorRepaintsItsItemOnFocus()
    {
        QFETCH(QList<int>, events);
        QFETCH(bool, repainted);
        TableSession::Session s(textEditCellOptions());
        QVERIFY(s.start());
        QTRY_VERIFY(s.node()->getValue(0, 0)->getTableEditor());
        QWidget* const frame = s.node()->getValue(0, 0)->getTableEditor()->getWidget();
        QWidget* const editor = frame ? frame->findChild<WTextEdit*>() : nullptr;
        QVERIFY(editor);
        WTableItem* const item = s.model()->getItem(s.node()->getAUIOffset(), 0);
        QVERIFY(item);
        // A change the model has not shown yet.
        item->setAlignment(item->getAlignment() ^ Qt::AlignRight);
        QVERIFY(item->isUpdatePending());
        QSignalSpy changed(s.model(), &QAbstractItemModel::dataChanged);
        for (int const type : events) {
            if (type == QEvent::WindowDeactivate) {
                QEvent deactivate(QEvent::WindowDeactivate);
                QApplication::sendEvent(editor, &deactivate);
            } else {
                // Each focus event finds the change not shown yet.
                item->setAlignment(item->getAlignment() ^ Qt::AlignRight);
                item->setAlignment(item->getAlignment() ^ Qt::AlignRight);
                QFocusEvent focus(QEvent::Type(type), Qt::OtherFocusReason);
                QApplication::sendEvent(editor, &focus);
            }
        }
        QCOMPARE(!item->isUpdatePending(), repainted);
        bool shown = false;
        for (QList<QVariant> const& arguments : changed)
            shown = shown || arguments.at(0).toModelIndex() == s.model()->index(0, 0);
        QCOMPARE(shown, repainted);
    }

    // The menu of a cell's editor in an input array is the table's: the
    // editor's own entries, then the table's copy entries, which act on the
    // editor's cell; the menu goes when it closes.
    void editorMenuCarriesTheTableEntries()
    {
        TableRuntime::Options options;
        options.dialogType = "InputArray";
        options.columns = 3;
        options.rows = 100;
        TableSession::Session s(options);
        QVERIFY(s.start());
        QApplication::clipboard()->clear();
        auto* const editor = qobject_cast<QLineEdit*>(s.view->indexWidget(s.model()->indexForVMRow(0, 0)));
        QVERIFY(editor);
        FWidget* const adapter = s.node()->getValue(0, 0)->getTableEditor();
        QVERIFY(adapter && adapter->getWidget() == editor);

        QPointer<QMenu> const menu = new QMenu(editor);
        menu->addAction(QStringLiteral("Own entry"));
        QStringList entries;
        QTimer::singleShot(300, [&entries] {
            auto* const open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!open)
                return;
            for (QAction* action : open->actions()) {
                if (action->isSeparator())
                    continue;
                entries << action->text();
                if (action->text() == QLatin1String("Copy Row"))
                    open->setActiveAction(action);
            }
            QTest::keyClick(open, Qt::Key_Return);
        });
        QPoint const at(4, editor->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, editor->mapToGlobal(at));
        QVERIFY(adapter->doContextMenuInTable(&event, menu));
        QVERIFY(!menu);
        QCOMPARE(entries, QStringList({QStringLiteral("Own entry"), QStringLiteral("Copy Cell"),
                                       QStringLiteral("Copy Visible Column"), QStringLiteral("Copy Row"),
                                       QStringLiteral("Copy Visible Table")}));
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringList({TableRuntime::cellText(0, 0), TableRuntime::cellText(0, 1), TableRuntime::cellText(0, 2)})
                     .join(QLatin1Char('\t')));
        // The editor stays, and the menu asked nothing of the runtime.
        QCOMPARE(s.view->indexWidget(s.model()->indexForVMRow(0, 0)), editor);
        QCOMPARE(s.events(300), QString());
    }

    // A scroll by one row binds each Value to the item of its new row,
    // which another Value held: with the tree trace on, each such move
    // writes a line, a password column's texts masked; without it, none.
    void itemBoundToAnotherValueWritesTheTreeTrace()
    {
        TableSession::Session s(options());
        QVERIFY(s.start());
        g_shifts.clear();
        g_previousHandler = qInstallMessageHandler(collectShifts);
        auto const scrollTo = [&s](int offset) {
            s.bar()->setValue(offset);
            s.answer(s.events());
            s.settle();
            QCOMPARE(s.node()->getAUIOffset(), offset);
        };
        scrollTo(1);
        QStringList const quiet = g_shifts;
        g_TreeDebug = true;
        scrollTo(2);
        g_TreeDebug = false;
        qInstallMessageHandler(g_previousHandler);
        QVERIFY2(quiet.isEmpty(), qPrintable(quiet.join(QLatin1Char('\n'))));
        QString const all = g_shifts.join(QLatin1Char('\n'));
        QString const plain = QStringLiteral("shift value id from %1 to %2, treeId:-1,value:%3,text:%4,row:2,itemrow:2,dirty:")
                                  .arg(TableRuntime::valueId(0, 1))
                                  .arg(TableRuntime::valueId(0, 0))
                                  .arg(TableRuntime::cellText(2, 0), TableRuntime::cellText(2, 0));
        QString const password = QStringLiteral("shift value id from %1 to %2, treeId:-1,value:********,text:********,row:2,itemrow:2,dirty:")
                                     .arg(TableRuntime::valueId(1, 1))
                                     .arg(TableRuntime::valueId(1, 0));
        QVERIFY2(all.contains(plain), qPrintable(all));
        QVERIFY2(all.contains(password), qPrintable(all));
    }

    // A check-box cell whose state changes writes one line of the tree
    // trace for each change, while the trace is on; a value that leaves the
    // state as it is writes none, and so does any change with the trace off.
    void checkStateChangeWritesTheTreeTrace_data()
    {
        QTest::addColumn<bool>("trace");
        QTest::addColumn<QStringList>("lines");
        int const id = TableRuntime::valueId(0, 1);
        QString const line = QStringLiteral("WTableItem::setCheckState valueId:%1,treeItemId:-1 row:1,col:0,state:%2");
        QTest::newRow("trace on") << true << QStringList{line.arg(id).arg(2), line.arg(id).arg(0), line.arg(id).arg(1)};
        QTest::newRow("trace off") << false << QStringList();
    }
    void checkStateChangeWritesTheTreeTrace()
    {
        QFETCH(bool, trace);
        QFETCH(QStringList, lines);
        TableRuntime::Options checks = options();
        checks.decorations[0] = "{CheckBox 3000{{width \"6\"}{valueChecked \"on\"}{valueUnchecked \"off\"}}{}}";
        checks.columnValues[0] = QStringLiteral("off");
        TableSession::Session s(checks);
        QVERIFY(s.start());
        QCOMPARE(s.model()->getItem(1, 0)->getCheckState().toInt(), int(Qt::Unchecked));
        g_shifts.clear();
        g_previousHandler = qInstallMessageHandler(collectShifts);
        g_TreeDebug = trace;
        // Checked, checked again, unchecked, then neither word: the third
        // state.
        for (QByteArray const value : {"on", "on", "off", "maybe"})
            s.send(s.table.update(TableRuntime::valueId(0, 1), "{value \"" + value + "\"}"));
        g_TreeDebug = false;
        qInstallMessageHandler(g_previousHandler);
        QCOMPARE(s.model()->getItem(1, 0)->getCheckState().toInt(), int(Qt::PartiallyChecked));
        QCOMPARE(g_shifts.filter(QStringLiteral("WTableItem::setCheckState")), lines);
    }

    // Every change of a cell's item writes its line of the tree trace while
    // the trace is on, with the repaint it asks for: a new text (a
    // password's as stars), a new alignment, a picture; the same value
    // again writes none, and nothing is written with the trace off.
    void cellChangesWriteTheTreeTrace_data()
    {
        QTest::addColumn<QByteArray>("decoration");
        QTest::addColumn<int>("target");
        QTest::addColumn<QByteArray>("attributes");
        QTest::addColumn<bool>("trace");
        QTest::addColumn<QStringList>("lines");
        int const id = TableRuntime::valueId(0, 1);
        int const password = TableRuntime::valueId(1, 1);
        QString const old = TableRuntime::cellText(1, 0);
        QString const repaint = QStringLiteral("WTableItem::update: valueId:%1,treeItemId:-1,row:1,col:%2,dirty:0,"
                                               "update:1,text:%3,image:%4");
        QString const emitted = QStringLiteral("WTableItem::emitDataChanged: row:1,col:%1,valueId:%2");
        QTest::newRow("text") << QByteArray() << id << QByteArray("{value \"new\"}") << true
                              << QStringList{QStringLiteral("WTableItem::setText valueId:%1,treeItemId:-1,row:1,"
                                                            "text:new oldText:%2").arg(id).arg(old),
                                             repaint.arg(id).arg(0).arg("new", ""), emitted.arg(0).arg(id)};
        QTest::newRow("the same text") << QByteArray() << id << QByteArray("{value \"" + old.toUtf8() + "\"}")
                                       << true << QStringList();
        QTest::newRow("password text")
            << QByteArray() << password << QByteArray("{value \"secret\"}") << true
            << QStringList{QStringLiteral("WTableItem::setText valueId:%1,treeItemId:-1,row:1,text:******** "
                                          "oldText:********").arg(password),
                           repaint.arg(password).arg(1).arg("********", ""), emitted.arg(1).arg(password)};
        QTest::newRow("alignment")
            << QByteArray("{Edit 3000{{width \"6\"}}{}}") << 3000 << QByteArray("{justify \"right\"}") << true
            << QStringList{QStringLiteral("WTableItem::setAlignment valueId:%1,treeItemId:-1,row:1,alignment:%2 "
                                          "oldAlignment:%3").arg(id).arg(int(Qt::AlignRight | Qt::AlignVCenter))
                               .arg(int(Qt::AlignLeft | Qt::AlignVCenter)),
                           repaint.arg(id).arg(0).arg(old, ""), emitted.arg(0).arg(id)};
        QTest::newRow("picture")
            << QByteArray() << id << QByteArray("{image \"PICTURE\"}") << true
            << QStringList{QStringLiteral("WTableItem::setPixmap valueId:%1,treeItemId:-1,row:1,column:0,image:PICTURE")
                               .arg(id),
                           repaint.arg(id).arg(0).arg(old, "PICTURE"), emitted.arg(0).arg(id)};
        // A scaled picture is kept as an image.
        QTest::newRow("image cell")
            << QByteArray("{Image 3000{{width \"6\"}{autoScale \"1\"}}{}}") << id << QByteArray("{value \"PICTURE\"}")
            << true
            << QStringList{QStringLiteral("WTableItem::setImage valueId:%1,treeItemId:-1,row:1,column:0,image:PICTURE")
                               .arg(id),
                           repaint.arg(id).arg(0).arg("", "PICTURE"), emitted.arg(0).arg(id)};
        QTest::newRow("trace off") << QByteArray() << id << QByteArray("{value \"new\"}") << false << QStringList();
    }
    void cellChangesWriteTheTreeTrace()
    {
        QFETCH(QByteArray, decoration);
        QFETCH(int, target);
        QFETCH(QByteArray, attributes);
        QFETCH(bool, trace);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        QString const path = PngFixtures::file(dir.path(), QStringLiteral("red.png"), 12, 12);
        QVERIFY(!path.isEmpty());
        TableRuntime::Options cells = options();
        if (!decoration.isEmpty())
            cells.decorations[0] = decoration;
        TableSession::Session s(cells);
        QVERIFY(s.start());
        g_shifts.clear();
        g_previousHandler = qInstallMessageHandler(collectShifts);
        g_TreeDebug = trace;
        s.send(s.table.update(target, QByteArray(attributes).replace("PICTURE", path.toUtf8())));
        if (attributes.contains("PICTURE"))
            QTRY_VERIFY(!s.model()->getItem(1, 0)->getPixmap().isNull()
                        || !s.model()->getItem(1, 0)->getImage().isNull());
        g_TreeDebug = false;
        qInstallMessageHandler(g_previousHandler);
        // The picture as the image service names it.
        lines.replaceInStrings(QStringLiteral("PICTURE"), QStringLiteral("file:") + path);
        // A column's alignment changes every row: the second one's lines.
        QCOMPARE(target == 3000 ? g_shifts.filter(QStringLiteral("row:1,")) : g_shifts, lines);
    }

    // Without an item (a column the table lacks) or without a strategy the
    // adapter changes nothing and answers the fallback values.
    void cellWithoutItemAnswersFallbacks()
    {
        AdapterSession s(options());
        QVERIFY(s.start());
        QString const before = s.shown(0, 0);
        QList<FTableEdit*> const cells = {s.adapter(0, 0, 99), s.adapter(0, 0, -1, false)};
        for (FTableEdit* const cell : cells) {
            QVERIFY(cell);
            cell->updateAttribute(NAttr::Value, QStringLiteral("changed"));
            cell->doApplyColor(WColor(QStringLiteral("red")), WColor(QStringLiteral("blue")));
            cell->setFont();
            cell->afterUpdateDone();
            QVERIFY(!cell->getTableItemDebug());
            for (char const* name : {"paletteBackgroundColor", "paletteForegroundColor", "text", "toolTip", "font",
                                     "fontUsedInPaint", "realBackground", "lastPaintedText"})
                QVERIFY2(cell->property(name).toString().isNull(), name);
            for (char const* name : {"row", "col", "x", "y", "width", "height", "alignment"})
                QVERIFY2(cell->property(name).toInt() == 0, name);
            for (char const* name : {"paintCount", "valueId", "treeItemId", "treeExpanded", "lastPaintedX",
                                     "lastPaintedY", "lastPaintedWidth", "lastPaintedHeight"})
                QVERIFY2(cell->property(name).toInt() == -1, name);
            QVERIFY(!cell->property("isSelectedInModel").toBool());
        }
        QCOMPARE(s.shown(0, 0), before);
        QCOMPARE(EndToEnd::nextEvents(s.runtime, 300), QString());
    }
};

ZEL_TEST(TestTableCellAdapter);

} // namespace tablecelladapter

#include "tst_tablecelladapter.moc"
