#include "controller/session/controllerui.h"
#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"
#include "tests/common/testutil.h"
#include "tests/view/answerpace.h"
#include "tests/view/sessionsettle.h"
#include "tests/view/tables/arraysession.h"
#include "tests/view/tables/listcellkeys.h"
#include "view/forms/nform.h"
#include "view/forms/wscrollview.h"
#include "view/tables/witemdelegate.h"
#include "view/widget/wtabwidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDesktopWidget>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>
#include <QHeaderView>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>

namespace tablearrays {

using ArraySession::configure;
using ArraySession::offsetEvent;
using ArraySession::rows;

MatrixRuntime::Options asTable(bool scrollArea = false, QByteArray const& dialogType = "InputArray")
{
    MatrixRuntime::Options options;
    options.stepY = 1;
    options.scrollArea = scrollArea;
    options.dialogType = dialogType;
    return options;
}

// The batch without the caret of the open cell editor, which goes out with
// the edited value before any request (as a table's does).
QString withoutCaret(QString batch)
{
    static QRegularExpression const caret(QStringLiteral("\\{cursor \"\\d+\"\\}(\\{cursor2 \"\\d+\"\\})?"));
    batch.remove(caret);
    batch.remove(configure(MatrixRuntime::MatrixId, QString()));
    return batch;
}

// Picks an entry of the next popup menu 300 ms from now, or closes the menu
// when it has no such entry; its entries are recorded.
void chooseInNextMenu(QStringList& entries, QString const& choice)
{
    QTimer::singleShot(300, [&entries, choice] {
        auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            entries << action->text();
            if (action->text() == choice)
                menu->setActiveAction(action);
        }
        if (entries.contains(choice))
            QTest::keyClick(menu, Qt::Key_Return);
        else
            menu->close();
    });
}

// The context menu asked for over a page row of the table.
void openMenu(ArraySession::Session& s, int pageRow)
{
    QPoint const at = s.rowRect(pageRow).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, s.table()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(s.table()->viewport(), &event);
}

// What the cell delegate hands its base class to draw.
struct RecordingDelegate : WLineEditDelegate {
    using WLineEditDelegate::WLineEditDelegate;
    void drawDisplay(QPainter*, QStyleOptionViewItem const& option, QRect const& rect, QString const&) const override
    {
        drawn = option;
        drawnRect = rect;
        ++draws;
    }
    mutable QStyleOptionViewItem drawn;
    mutable QRect drawnRect;
    mutable int draws = 0;
};

// The cells of the kinds a click acts on, for an array whose Dialog has
// the actions 51 "go" and 52 "accept".
QByteArray const ActionsOfTheDialog = "{Action 51{{name \"go\"}{active \"1\"}}{}}"
                                      "{Action 52{{name \"accept\"}{active \"1\"}}{}}";
QByteArray const FruitItems = "{Item 110{{name \"a\"}{text \"Apple\"}}{}}{Item 111{{name \"b\"}{text \"Banana\"}}{}}";
QByteArray const CheckBoxCell = "{CheckBox 101{{width \"6\"}{valueChecked \"on\"}{valueUnchecked \"off\"}}{}}";
QByteArray const RadioCell = "{RadioGroup 101{{width \"16\"}{orientation \"horizontal\"}}{" + FruitItems + "}}";
QByteArray const ComboCell = "{ComboBox 101{{width \"8\"}}{" + FruitItems + "}}";

// A cell kind that acts on a click: its decoration, the value its row shows
// and what the click makes the runtime get.
struct ClickedCellKind {
    char const* name;
    QByteArray decoration;
    char const* rowValue;
    char const* effect;
};
QByteArray const ButtonCell = "{RipBUTTON 101{{width \"6\"}{config \"Go\"}}{}}";
QByteArray const BitmapCell = "{RipBMP 101{{width \"6\"}{config \"none.png go\"}}{}}";

// The left mouse button at a point of the table's viewport as the window
// system gives it to the window (TableSession::mouseOnViewport).
void mouseAt(ArraySession::Session& s, QEvent::Type type, QPoint at, int afterMs)
{
    TableSession::mouseOnViewport(s.table()->viewport(), type, at, afterMs);
}

// Where the radio cell of a page row paints its "Banana" button, which the
// editor the row opens puts at the same place.
QPoint bananaOf(ArraySession::Session& s, int pageRow)
{
    QWidget* const viewport = s.table()->viewport();
    for (QAbstractButton* const button : viewport->findChildren<QAbstractButton*>()) {
        if (button->text() != QLatin1String("Banana"))
            continue;
        QWidget* stamp = button;
        while (stamp->parentWidget() && stamp->parentWidget() != viewport)
            stamp = stamp->parentWidget();
        return s.rowRect(pageRow).topLeft() + button->mapTo(stamp, QPoint(6, button->height() / 2));
    }
    return QPoint();
}

// What the runtime got of the dialog's actions.
QString actionsIn(QString const& got)
{
    return QStringLiteral("go %1, accept %2")
        .arg(got.count(QStringLiteral("{ActionEvent 0{{idRef \"51\"}")))
        .arg(got.count(QStringLiteral("{ActionEvent 0{{idRef \"52\"}")));
}

// A screen array of one column ("stepY" 1, "stepX" 0) is one table widget:
// its rows are the runtime's buffered rows from "offset", and everything the
// user does goes to the runtime as for the array shown as fields.
class TestScreenArrayTable : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setWheelScrollLines(3); }

    void arrayIsOneTableColumn()
    {
        ArraySession::Session s(asTable());
        QVERIFY(s.start());
        Shared<NMatrix> const matrix = s.node();
        QVERIFY(!matrix->isEx());
        QVERIFY(matrix->getPrivate());
        QCOMPARE(matrix->getPrivate()->getType(), int(TablePrivate::MatrixType));
        WMatrix* const view = s.table();
        QVERIFY(view);
        QVERIFY(view->isVisible());
        QCOMPARE(view->window(), s.window);
        QCOMPARE(view->model()->columnCount(), 1);
        QString const title = view->model()->headerData(0, Qt::Horizontal).toString();
        QVERIFY(title.isEmpty() && !title.isNull()); // an empty title, not none
        QCOMPARE(s.tableRows(), rows(0, 5));
        // No header, no bars of its own; the virtual bar exists, hidden.
        QVERIFY(!view->horizontalHeader()->isVisible());
        QVERIFY(!view->verticalScrollBar()->isVisible());
        QVERIFY(!view->horizontalScrollBar()->isVisible());
        QVERIFY(matrix->getPrivate()->getWScrollBar());
        QVERIFY(!matrix->getPrivate()->getWScrollBar()->isVisible());
        QCOMPARE(matrix->getPrivate()->getWScrollBar()->maximum(), 995);
        // The cells are the table's: no field widget of their own.
        for (int i = 0; i < 5; ++i)
            QVERIFY(!s.cell(i) || !s.cell(i)->isVisible());
        // The rows lie one under the other and the whole page shows.
        for (int i = 1; i < 5; ++i)
            QVERIFY(s.rowRect(i).top() >= s.rowRect(i - 1).bottom());
        QVERIFY(view->viewport()->rect().contains(s.rowRect(4)));
        QCOMPARE(matrix->getAUIGridWidth(), 10);
        QCOMPARE(matrix->getAUIGridHeight(), 5);
        int const frame = view->frameWidth() >= 1 ? 2 : 0;
        QCOMPARE(matrix->getMatrixPixelHeight(), matrix->getMinimumRowHeight() * 5 + frame);
        QVERIFY(matrix->getMinimumRowHeight() >= 10);
        QVERIFY(view->height() >= matrix->getMatrixPixelHeight());
    }

    void wheelAsksOnlyForOffset_data()
    {
        QTest::addColumn<bool>("scrollArea");
        QTest::newRow("array alone") << false;
        QTest::newRow("with its scroll area") << true;
    }
    // The rows move when the runtime answered, never before.
    void wheelAsksOnlyForOffset()
    {
        QFETCH(bool, scrollArea);
        ArraySession::Session s(asTable(scrollArea));
        QVERIFY(s.start());
        int const asked = scrollArea ? MatrixRuntime::ScrollAreaId : MatrixRuntime::MatrixId;
        s.tableWheel(-1);
        QString batch = s.events();
        QCOMPARE(withoutCaret(batch), offsetEvent(asked, 3));
        QCOMPARE(s.tableRows(), rows(0, 5));
        s.answer(batch);
        QCOMPARE(s.tableRows(), rows(3, 5));
        s.tableWheel(-1);
        batch = s.events();
        QCOMPARE(withoutCaret(batch), offsetEvent(asked, 6));
        s.answer(batch);
        QCOMPARE(s.tableRows(), rows(6, 5));
        s.tableWheel(1);
        batch = s.events();
        QCOMPARE(withoutCaret(batch), offsetEvent(asked, 3));
        s.answer(batch);
        QCOMPARE(s.tableRows(), rows(3, 5));
        s.tableWheel(1);
        batch = s.events();
        QCOMPARE(withoutCaret(batch), offsetEvent(asked, 0));
        s.answer(batch);
        QCOMPARE(s.tableRows(), rows(0, 5));
        // At the top already: no offset to ask for.
        s.tableWheel(1);
        QCOMPARE(withoutCaret(s.events(800)), QString());
    }

    // The table's bar over the runtime's rows: moves while the runtime has
    // not answered show the answer, then ask for the last position once.
    void barMovesWhileWaitingAskForTheLastOnce()
    {
        ArraySession::Session s(asTable());
        QVERIFY(s.start());
        WScrollBar* const bar = s.node()->getPrivate()->getWScrollBar();
        bar->setValue(7);
        QString const first = s.events();
        QCOMPARE(withoutCaret(first), offsetEvent(MatrixRuntime::MatrixId, 7));
        bar->setValue(9);
        bar->setValue(12);
        QCOMPARE(s.events(500), QString());
        s.answer(first);
        QString const last = s.events();
        QCOMPARE(withoutCaret(last), offsetEvent(MatrixRuntime::MatrixId, 12));
        QCOMPARE(s.tableRows(), rows(7, 5));
        s.answer(last);
        QCOMPARE(s.tableRows(), rows(12, 5));
        QCOMPARE(bar->value(), 12);
        QCOMPARE(s.node()->getAUIOffset(), 12);
        QCOMPARE(s.events(500), QString());
    }

    // A click asks for the row; the cell of the current row is edited in
    // place, and what was typed goes out before the next row move.
    void clickAndTypeReachTheRuntime()
    {
        ArraySession::Session s(asTable());
        QVERIFY(s.start());
        QTRY_VERIFY(s.editor());
        QCOMPARE(s.editor()->text(), QStringLiteral("row0"));
        QTest::mouseClick(s.table()->viewport(), Qt::LeftButton, Qt::NoModifier, s.rowRect(2).center());
        // The row, forced, with the caret the click put at the end of "row2".
        QString batch = s.events();
        QCOMPARE(batch, configure(MatrixRuntime::MatrixId,
                                  QStringLiteral("{currentRow \"2\"}{cursor \"4\"}{cursor2 \"4\"}")));
        s.answer(batch);
        QTRY_VERIFY(s.editor() && s.editor()->text() == QStringLiteral("row2"));
        QCOMPARE(s.table()->currentIndex().row(), 2);
        // A click in the row that holds the cursor asks for nothing.
        QTest::mouseClick(s.table()->viewport(), Qt::LeftButton, Qt::NoModifier, s.rowRect(2).center());
        QCOMPARE(s.events(800), QString());
        s.editor()->selectAll();
        QTest::keyClicks(s.editor(), QStringLiteral("typed"));
        s.node()->navigate(QStringLiteral("nextrow"));
        batch = s.events();
        QCOMPARE(batch, EndToEnd::valueEvent(MatrixRuntime::valueId(2), QStringLiteral("typed"))
                            + configure(MatrixRuntime::MatrixId, QStringLiteral("{currentRow \"3\"}")));
        s.answer(batch);
        QCOMPARE(s.array.cell(2), QStringLiteral("typed"));
        QCOMPARE(s.tableRows().at(2), QStringLiteral("typed"));
        QTRY_VERIFY(s.editor() && s.editor()->text() == QStringLiteral("row3"));
        // Down past the page: the page follows with the current row.
        s.send(s.array.update(MatrixRuntime::MatrixId, "{currentRow \"4\"}"));
        QTRY_VERIFY(s.editor() && s.editor()->text() == QStringLiteral("row4"));
        s.editor()->selectAll();
        QTest::keyClicks(s.editor(), QStringLiteral("more"));
        s.node()->navigate(QStringLiteral("nextrow"));
        batch = s.events();
        QCOMPARE(batch, EndToEnd::valueEvent(MatrixRuntime::valueId(4), QStringLiteral("more"))
                            + configure(MatrixRuntime::MatrixId, QStringLiteral("{currentRow \"5\"}{offset \"1\"}")));
        s.answer(batch);
        QCOMPARE(s.tableRows(), QStringList({"row1", "typed", "row3", "more", "row5"}));
        QTRY_VERIFY(s.editor() && s.editor()->text() == QStringLiteral("row5"));
        QCOMPARE(s.table()->currentIndex().row(), 4);
    }

    // In a display array a click asks for the row only; the current row is
    // the table's selected row, and no cell is edited.
    void displayArraySelectsTheCurrentRow()
    {
        ArraySession::Session s(asTable(false, "DisplayArray"));
        QVERIFY(s.start());
        QTest::mouseClick(s.table()->viewport(), Qt::LeftButton, Qt::NoModifier, s.rowRect(3).center());
        QString const batch = s.events();
        QCOMPARE(batch, configure(MatrixRuntime::MatrixId, QStringLiteral("{currentRow \"3\"}")));
        s.answer(batch);
        QTRY_COMPARE(s.table()->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(s.table()->selectionModel()->selectedRows().first().row(), 3);
        QVERIFY(!s.editor());
        QCOMPARE(s.tableRows(), rows(0, 5));
    }

    void currentRowColoursFollowTheFocus_data()
    {
        QTest::addColumn<bool>("fieldFirst");
        QTest::addColumn<bool>("screenRecord");
        // The nodes the runtime gives the focus to after the start.
        QTest::addColumn<QList<int>>("focus");
        QTest::addColumn<int>("group");
        int const array = MatrixRuntime::MatrixId;
        int const field = MatrixRuntime::FieldId;
        QTest::newRow("array holds the focus") << false << false << QList<int>() << int(QPalette::Active);
        QTest::newRow("a field holds the focus") << true << false << QList<int>() << int(QPalette::Inactive);
        QTest::newRow("a field holds the focus, screen record")
            << true << true << QList<int>() << int(QPalette::Inactive);
        QTest::newRow("array takes the focus") << true << false << QList<int>{array} << int(QPalette::Active);
        QTest::newRow("array loses the focus")
            << true << false << QList<int>{array, field} << int(QPalette::Inactive);
    }
    // The current row of a display array shown as a table takes the
    // application's highlight colours, those of an inactive window while
    // another field holds the focus, screen record or not, and changes them
    // as the focus comes and goes.
    void currentRowColoursFollowTheFocus()
    {
        QFETCH(bool, fieldFirst);
        QFETCH(bool, screenRecord);
        QFETCH(QList<int>, focus);
        QFETCH(int, group);
        QPalette const saved = QApplication::palette();
        QPalette palette = saved;
        palette.setColor(QPalette::Active, QPalette::Highlight, QColor(200, 30, 30));
        palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(30, 30, 200));
        QApplication::setPalette(palette);
        auto const restore = qScopeGuard([&saved] { QApplication::setPalette(saved); });
        MatrixRuntime::Options options = asTable(false, "DisplayArray");
        options.fieldFirst = fieldFirst;
        options.screenRecord = screenRecord;
        ArraySession::Session s(options);
        QVERIFY(s.start());
        WTableModel* const model = qobject_cast<WTableModel*>(s.table()->model());
        QVERIFY(model);
        for (int i = 0; i < focus.size(); ++i) {
            // Each move shows before the next: the row's colours change.
            QPalette::ColorGroup const before = focus.at(i) == MatrixRuntime::MatrixId ? QPalette::Inactive
                                                                                         : QPalette::Active;
            QTRY_COMPARE(QColor(model->getItem(0, 0)->getBackgroundColor()),
                         palette.color(before, QPalette::Highlight));
            s.send(s.array.order("{un 0{{focus \"" + QByteArray::number(focus.at(i)) + "\"}}}"));
        }
        QTRY_COMPARE(QColor(model->getItem(0, 0)->getBackgroundColor()),
                     palette.color(QPalette::ColorGroup(group), QPalette::Highlight));
    }

    // The menu of a display array's current row offers the copy entries of
    // the table; a right click on another row asks for it, and its menu
    // opens once the runtime made it current.
    void cellMenuCopiesTheRow()
    {
        ArraySession::Session s(asTable(false, "DisplayArray"));
        QVERIFY(s.start());
        QStringList entries;
        chooseInNextMenu(entries, QStringLiteral("Copy Row"));
        openMenu(s, 0);
        QVERIFY2(entries.contains(QStringLiteral("Copy Row")), qPrintable(entries.join(',')));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("row0"));
        QCOMPARE(s.events(500), QString());

        entries.clear();
        QTest::mouseClick(s.table()->viewport(), Qt::RightButton, Qt::NoModifier, s.rowRect(2).center());
        QString const batch = s.events();
        QCOMPARE(batch, configure(MatrixRuntime::MatrixId, QStringLiteral("{currentRow \"2\"}")));
        openMenu(s, 2);
        QVERIFY(entries.isEmpty());
        chooseInNextMenu(entries, QStringLiteral("Copy Row"));
        s.answer(batch);
        QTRY_VERIFY(entries.contains(QStringLiteral("Copy Row")));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("row2"));
    }

    // The menu of an input array's cell editor is the array's: the editor's
    // own entries, then the copy entries, which act on the editor's row.
    void editorMenuCarriesTheCopyEntries()
    {
        ArraySession::Session s(asTable());
        QVERIFY(s.start());
        QTRY_VERIFY(s.editor());
        QApplication::clipboard()->clear();
        QStringList entries;
        chooseInNextMenu(entries, QStringLiteral("Copy Row"));
        QLineEdit* const editor = s.editor();
        QPoint const at = editor->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, editor->mapToGlobal(at));
        QApplication::sendEvent(editor, &event);
        QVERIFY2(entries.filter(QStringLiteral("Select All")).size() == 1 && entries.contains(QStringLiteral("Copy Row")),
                 qPrintable(entries.join(',')));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("row0"));
        QCOMPARE(s.editor(), editor);
    }

    // A text edit's cell editor leaves its colours to the cell's item, which
    // the view paints.
    void textEditEditorColoursTheItem()
    {
        MatrixRuntime::Options options = asTable();
        options.decoration = "{TextEdit 101{{width \"12\"}{height \"1\"}}{}}";
        ArraySession::Session s(options);
        QVERIFY(s.start());
        FWidget* adapter = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (adapter = s.node()->getValue(0)->getTableEditor()) != nullptr; }, 3000));
        QVERIFY(adapter->inherits("FTextEdit"));
        adapter->applyColor(WColor(Qt::red), WColor(Qt::yellow));
        WTableItem* const item = s.node()->getPrivate()->getModel()->getItem(s.node()->getAUIOffset(), 0);
        QVERIFY(item);
        QCOMPARE(QColor(item->getBackgroundColor()), QColor(Qt::yellow));
        QCOMPARE(QColor(item->getForegroundColor()), QColor(Qt::red));
    }

    // Keys typed on the table of a display array whose current row lies
    // below the page: a letter goes out as a key, any other key with text
    // first asks for the page that shows the current row.
    void keysBelowThePage()
    {
        ArraySession::Session s(asTable(false, "DisplayArray"));
        QVERIFY(s.start());
        s.send(s.array.update(MatrixRuntime::MatrixId, "{currentRow \"12\"}"));
        QTest::keyClick(s.table(), Qt::Key_K);
        QString const key = s.events();
        QVERIFY2(key.startsWith(QStringLiteral("{KeyEvent")), qPrintable(key));
        QVERIFY(!key.contains(QStringLiteral("offset")));
        s.answer(key);
        QTest::keyClick(s.table(), Qt::Key_Minus);
        QCOMPARE(s.events(), offsetEvent(MatrixRuntime::MatrixId, 8));
    }

    // The rows share the table's height (never below the cell's own) and
    // the column its width.
    void resizeSetsRowHeightAndColumnWidth()
    {
        ArraySession::Session s(asTable());
        QVERIFY(s.start());
        WMatrix* const view = s.table();
        int const frame = view->frameWidth() >= 1 ? 2 : 0;
        view->resize(300, 5 * 40 + frame);
        QCOMPARE(view->verticalHeader()->defaultSectionSize(), 40);
        QCOMPARE(view->columnWidth(0), view->contentsRect().width());
        QCOMPARE(view->visiblePageSize(), 5);
        // Smaller: the rows keep their height.
        view->resize(300, 5 * 30 + frame);
        QCOMPARE(view->verticalHeader()->defaultSectionSize(), 40);
    }

    // An array that takes the runtime's focus in a form too small for it:
    // the form scrolls to the row being edited in an input array, and
    // leaves a display array where the user scrolled it.
    void formScrollsToTheEditedRow_data()
    {
        QTest::addColumn<QByteArray>("dialogType");
        QTest::newRow("input array") << QByteArray("InputArray");
        QTest::newRow("display array") << QByteArray("DisplayArray");
    }
    void formScrollsToTheEditedRow()
    {
        QFETCH(QByteArray, dialogType);
        MatrixRuntime::Options options = asTable(false, dialogType);
        options.fieldFirst = true;
        ArraySession::Session s(options);
        QVERIFY(s.start());
        WMatrix* const view = s.table();
        // Rows taller than the form's view: the array alone fills it.
        view->resize(view->width(), 5 * 60);
        view->setMinimumHeight(5 * 60);
        s.window->resize(s.window->width(), 150);
        WScrollView* const scroll = s.node()->getOwnForm()->getScrollView();
        QVERIFY(scroll);
        QScrollBar* const down = scroll->verticalScrollBar();
        QTRY_VERIFY(down->maximum() > 0);
        for (QString batch = s.events(500); !batch.isEmpty(); batch = s.events(300))
            s.answer(batch);
        down->setValue(dialogType == "DisplayArray" ? down->maximum() : 0);
        int const userValue = down->value();

        s.send(s.array.order("{un 100{{currentRow \"4\"}}}{un 0{{focus \"100\"}}}"));
        QTRY_COMPARE(s.session()->getCurrentNode()->getId(), MatrixRuntime::MatrixId);
        if (dialogType == "DisplayArray") {
            QCOMPARE(down->value(), userValue);
            return;
        }
        QTRY_VERIFY(s.editor());
        QWidget* const editor = s.editor();
        QRect const shown(editor->mapTo(scroll->viewport(), QPoint()), editor->size());
        QVERIFY2(shown.top() >= 0 && shown.bottom() < scroll->viewport()->height(),
                 qPrintable(QStringLiteral("%1 to %2 in %3 at %4")
                                .arg(shown.top()).arg(shown.bottom()).arg(scroll->viewport()->height())
                                .arg(down->value())));
        QVERIFY(down->value() > 0);
    }

    // An input array that does not hold the focus edits no cell; a click on
    // a row asks for the row with the caret the click gives.
    void inputArrayWithoutTheFocusEditsNothing()
    {
        MatrixRuntime::Options options = asTable();
        options.fieldFirst = true;
        ArraySession::Session s(options);
        QVERIFY(s.start());
        for (int i = 0; i < 5; ++i)
            QVERIFY(!s.table()->indexWidget(s.table()->model()->index(i, 0)));
        QVERIFY(!s.editor());
        QTest::mouseClick(s.table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(s.rowRect(1).left() + 1, s.rowRect(1).center().y()));
        QString const batch = s.events();
        QVERIFY2(batch.endsWith(configure(MatrixRuntime::MatrixId,
                                          QStringLiteral("{currentRow \"1\"}{cursor \"0\"}{cursor2 \"0\"}"))),
                 qPrintable(batch));
    }

    // Hostile paging values are held to their bounds and logged once; the
    // table goes on paging with sane values.
    void hostileValuesAreClamped()
    {
        ArraySession::Session s(asTable());
        QVERIFY(s.start());
        RecordingSink sink;
        s.send(s.array.update(MatrixRuntime::MatrixId,
                              "{bufferSize \"99999999\"}{pageSize \"-4\"}{size \"-1\"}"
                              "{offset \"9999999999999\"}{currentRow \"x\"}"));
        Shared<NMatrix> const matrix = s.node();
        QCOMPARE(matrix->getAUIBufferSize(), 10000);
        QCOMPARE(matrix->getAUIPageSize(), 0);
        QCOMPARE(matrix->getAUIOffset(), 2000000000);
        QVERIFY(s.table()->model()->rowCount() <= 10000);
        QCOMPARE(sink.texts(LogMessage::Error).filter(QStringLiteral("Matrix 100")).size(), 5);
        QByteArray const sane = "{bufferSize \"5\"}{pageSize \"5\"}{size \"1000\"}{offset \"0\"}{currentRow \"0\"}";
        s.send(s.array.update(MatrixRuntime::MatrixId, sane));
        QCOMPARE(s.table()->model()->rowCount(), 5);
        QCOMPARE(s.tableRows(), rows(0, 5));
        s.tableWheel(-1);
        QString const batch = s.events();
        QCOMPARE(withoutCaret(batch), offsetEvent(MatrixRuntime::MatrixId, 3));
        s.answer(batch);
        QCOMPARE(s.tableRows(), rows(3, 5));
    }

    // The runtime removes the array while a cell is being edited.
    void removedDuringAnEdit()
    {
        ArraySession::Session s(asTable(true));
        QVERIFY(s.start());
        QTRY_VERIFY(s.editor());
        QPointer<QLineEdit> const editor = s.editor();
        QPointer<WMatrix> const view = s.table();
        QTest::keyClicks(editor, QStringLiteral("half"));
        s.send(s.array.order("{rn 100}{rn 200}"));
        QTRY_VERIFY(!view);
        QTRY_VERIFY(!editor);
        QVERIFY(!s.node());
        QVERIFY(!s.area());
        QVERIFY(s.session());
    }

    // In an active input or construct array only the current row is
    // active: the others show the window and disabled-text colours. Every
    // row of another dialog, or of an inactive array, is active.
    void onlyTheCurrentRowIsActive_data() { ArraySession::addActiveRowCases(); }
    void onlyTheCurrentRowIsActive()
    {
        QFETCH(QByteArray, dialogType);
        QFETCH(bool, othersActive);
        ArraySession::Session s(asTable(false, dialogType));
        QVERIFY(s.start());
        auto* const model = qobject_cast<WTableModel*>(s.table()->model());
        QVERIFY(model);
        auto const active = [model](int row) { return model->getItem(row, 0)->isRowActive(); };
        QVERIFY(active(0));
        QCOMPARE(active(2), othersActive);
        if (!othersActive) {
            QPalette const palette = QApplication::palette();
            QCOMPARE(model->index(2, 0).data(Qt::BackgroundRole).value<QColor>(), palette.color(QPalette::Window));
            QCOMPARE(model->index(2, 0).data(Qt::ForegroundRole).value<QColor>(),
                     palette.color(QPalette::Disabled, QPalette::Text));
        }
        s.send(s.array.update(MatrixRuntime::MatrixId, "{currentRow \"2\"}"));
        QVERIFY(active(2));
        QCOMPARE(active(0), othersActive);
        s.send(s.array.update(MatrixRuntime::MatrixId, "{active \"0\"}"));
        QVERIFY(active(0));
    }

    // A screen array's cell shows its value whole: neither elided nor
    // wrapped, drawn 2 pixels wider on each side than the cell.
    void cellsAreNeitherElidedNorWrapped()
    {
        ArraySession::Session s(asTable(false, "DisplayArray"));
        QVERIFY(s.start());
        RecordingDelegate delegate(s.node()->getPrivate(), 0);
        QStyleOptionViewItem option;
        option.initFrom(s.table()->viewport());
        option.rect = s.rowRect(2);
        option.textElideMode = Qt::ElideRight;
        option.features = QStyleOptionViewItem::WrapText;
        QImage image(s.table()->viewport()->size(), QImage::Format_ARGB32);
        QPainter painter(&image);
        delegate.paint(&painter, option, s.table()->model()->index(2, 0));
        QCOMPARE(delegate.draws, 1);
        QCOMPARE(delegate.drawn.textElideMode, Qt::ElideNone);
        QVERIFY(!(delegate.drawn.features & QStyleOptionViewItem::WrapText));
        QCOMPARE(delegate.drawnRect, option.rect.adjusted(-2, 0, 2, 0));
    }

    // Inside a folder page a screen array asks for 2 more pixels each way.
    void folderPageMargin()
    {
        ArraySession::Session s(asTable());
        QVERIFY(s.start());
        TablePrivateMatrix* const strategy = s.node()->getPrivate();
        WMatrix* const view = s.table();
        QWidget* const parent = view->parentWidget();
        strategy->invalidateCachedSize();
        QSize const plain = strategy->sizeHint();
        QWidget window;
        WTabWidget folder(&window, QStringLiteral("folder"));
        auto* const page = new QWidget;
        folder.addTab(page, QStringLiteral("page"));
        view->setParent(page);
        strategy->invalidateCachedSize();
        QSize const inFolder = strategy->sizeHint();
        view->setParent(parent);
        view->show();
        strategy->invalidateCachedSize();
        QCOMPARE(inFolder - plain, QSize(2, 2));
    }
};

// The rows of the cell clicks: the double clicks, or the single ones.
void addCellClickRows(bool doubleClicks)
{
    QTest::addColumn<QByteArray>("decoration");
    QTest::addColumn<QString>("rowValue");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QString>("effect");
    // The effect on the current row of the current array, whose widget
    // is live.
    QTest::addColumn<QString>("liveEffect");
    ArraySession::addPressColumns();
    struct Kind {
        char const* name;
        QByteArray decoration;
        char const* rowValue;
        QList<QByteArray> dialogTypes;
        bool doubleClick;
        char const* effect;
        // What a double click does on the current row's live widget,
        // when it is not the effect.
        char const* liveDoubleEffect;
    };
    QList<Kind> const kinds = {
        {"CheckBox", CheckBoxCell, "off", {"InputArray"}, false, "value ", nullptr},
        {"CheckBox double click", CheckBoxCell, "off", {"InputArray"}, true, "value ", "value on"},
        {"RadioGroup", RadioCell, "a", {"InputArray"}, false, "value b", nullptr},
        {"ComboBox", ComboCell, "a", {"InputArray"}, false, "list", nullptr},
        {"RipBUTTON", ButtonCell, "Send", {"InputArray", "DisplayArray"}, false, "go 1, accept 0", nullptr},
        {"RipBUTTON double click", ButtonCell, "Send", {"InputArray"}, true, "go 1, accept 0", "go 2, accept 0"},
        {"RipBMP", BitmapCell, "Send", {"InputArray", "DisplayArray"}, false, "go 1, accept 0", nullptr},
        {"RipBMP double click", BitmapCell, "Send", {"InputArray"}, true, "go 1, accept 0", "go 2, accept 0"},
        // A display array's button takes a double click as one click, on
        // any row: it accepts no row.
        {"RipBUTTON double click", ButtonCell, "Send", {"DisplayArray"}, true, "go 1, accept 0", nullptr},
        {"RipBMP double click", BitmapCell, "Send", {"DisplayArray"}, true, "go 1, accept 0", nullptr},
        {"Edit double click", QByteArray(), "", {"DisplayArray"}, true, "go 0, accept 1", "go 0, accept 1"},
    };
    for (Kind const& kind : kinds) {
        if (kind.doubleClick != doubleClicks)
            continue;
        QString const effect = QString::fromLatin1(kind.effect);
        QString const liveEffect = QString::fromLatin1(kind.liveDoubleEffect ? kind.liveDoubleEffect : kind.effect);
        ArraySession::addPressRows(kind.name, {1}, kind.dialogTypes, [&](QTestData& row) -> QTestData& {
            return row << kind.decoration << QString::fromLatin1(kind.rowValue) << kind.doubleClick << effect
                       << liveEffect;
        });
    }
}

// Clicks a cell of the row as the data says and checks what the runtime got.
void clickCellOfTheRow()
{
    QFETCH(QByteArray, decoration);
    QFETCH(QString, rowValue);
    QFETCH(bool, doubleClick);
    QFETCH(QString, effect);
    QFETCH(QString, liveEffect);
    QFETCH(QByteArray, dialogType);
    QFETCH(bool, arrayCurrent);
    QFETCH(int, row);
    QFETCH(AnswerPace, answer);
    MatrixRuntime::Options options = ArraySession::pressedArray(decoration);
    options.rowValue = rowValue;
    options.dialogChildren = ActionsOfTheDialog;
    ArraySession::Session s(options);
    QVERIFY(s.start());
    bool const displayButton = dialogType == "DisplayArray" && decoration.startsWith("{Rip");
    bool const asks = !(arrayCurrent && row == 0) && !displayButton;
    QPoint const at = decoration == RadioCell ? bananaOf(s, row) : s.rowRect(row).center();
    QVERIFY(!at.isNull());
    // What the runtime got, in its order.
    QString got;
    QString asked;
    auto const answerTheRow = [&] {
        asked = s.events();
        s.answer(asked);
        got += asked;
    };
    mouseAt(s, QEvent::MouseButtonPress, at, 1000);
    if (asks && answer == AnswerPace::DuringThePress)
        answerTheRow();
    mouseAt(s, QEvent::MouseButtonRelease, at, PersonsPressMs);
    if (doubleClick) {
        mouseAt(s, QEvent::MouseButtonPress, at, 80);
        mouseAt(s, QEvent::MouseButtonRelease, at, 80);
    }
    if (asks && answer != AnswerPace::DuringThePress) {
        QString const batch = s.events();
        answerAtTheRuntimesPace(answer, [&] {
            s.answer(batch);
            got += batch;
        });
    }
    got += s.settle(800);
    QVERIFY(sessionSettled(s.session(), s.window));
    QCOMPARE(got.count(QStringLiteral("{currentRow \"%1\"}").arg(row)), asks ? 1 : 0);
    QCOMPARE(s.node()->getAUICurrentRow(), asks ? row : 0);
    QString result;
    if (effect == QLatin1String("list")) {
        auto* const box = qobject_cast<QComboBox*>(s.table()->indexWidget(s.table()->model()->index(row, 0)));
        QVERIFY(box);
        QTRY_VERIFY(box->view()->isVisible());
        QVERIFY(sessionSettled(s.session(), s.window));
        result = box->view()->isVisible() ? QStringLiteral("list") : QStringLiteral("closed");
        box->hidePopup();
    } else if (effect.startsWith(QLatin1String("value"))) {
        // The row's value as the field sent it last: with the click's
        // answer, or when the runtime asks.
        s.node()->askForValueValidation(false);
        QString const sent = got + s.events();
        std::optional<QString> const value = ArraySession::lastRowValue(sent, row);
        QVERIFY2(value, qPrintable(sent));
        result = QStringLiteral("value ") + *value;
    } else {
        result = actionsIn(got);
    }
    QCOMPARE(result, arrayCurrent && row == 0 ? liveEffect : effect);
}

// The presses on the cells of a screen array shown as a table: a cell of
// another row asks for its row once and acts once the row is current.
class TestScreenArrayTablePresses : public QObject {
    Q_OBJECT
private slots:
    // A click on a box, radio, list or button cell of a row that is not
    // current asks the runtime for the row once, then acts once on what
    // the row opened, as a table's cell does, whenever the runtime answers
    // and whether the array or a field below it held the focus; a double
    // click there is one click (on the current row's live box or button it
    // is two). A display array's button cell acts on a left click at once,
    // on any row, and a double click on a display array's row accepts it.
    void clickOnACellActsOnceOnItsRow_data() { addCellClickRows(false); }
    void clickOnACellActsOnceOnItsRow() { clickCellOfTheRow(); }

    // A click on the list cell of row 1 drops its list once, when the
    // runtime made the row current, whatever held the keyboard before the
    // click: the array, the other column of its screen record, or another
    // program's window, from which the click brings the window back.
    void clickOnAListCellDropsItFromAnyFocus_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<AnswerPace>("answer");
        for (char const* before : {"the array", "the record's other column", "another program's window"}) {
            for (AnswerPace const answer : answerPaces()) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(before),
                                                                      QLatin1String(answerPaceName(answer)))))
                    << QString::fromLatin1(before) << answer;
            }
        }
    }
    void clickOnAListCellDropsItFromAnyFocus()
    {
        QFETCH(QString, before);
        bool const otherProgram = before == QLatin1String("another program's window");
        if (otherProgram)
            REQUIRE_PROGRAMS(QStringLiteral("xmessage"));
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestScreenArrayTablePresses")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        QFETCH(AnswerPace, answer);
        MatrixRuntime::Options options;
        options.decoration = ComboCell;
        options.stepY = 1;
        options.rowValue = QStringLiteral("a");
        options.otherColumn = true;
        options.otherColumnFirst = before == QLatin1String("the record's other column");
        options.dialogChildren = ActionsOfTheDialog;
        ArraySession::Session s(options);
        QVERIFY(s.start());
        QVERIFY(QTest::qWaitFor([&s] { return s.window->isActiveWindow(); }));
        QProcess other;
        auto const endOther = qScopeGuard([&other] {
            other.kill();
            other.waitForFinished();
        });
        if (otherProgram) {
            other.start(QStringLiteral("xmessage"),
                        {QStringLiteral("-geometry"), QStringLiteral("+700+500"), QStringLiteral("another program")});
            QVERIFY(QTest::qWaitFor([&s] { return !s.window->isActiveWindow(); }, 20000));
        }
        QVERIFY(XSession::pointerOver(s.table()->viewport(), s.rowRect(1).center()));
        XSession::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        QString const request = s.events();
        if (answer == AnswerPace::DuringThePress)
            s.answer(request);
        XSession::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        if (answer != AnswerPace::DuringThePress)
            answerAtTheRuntimesPace(answer, [&] { s.answer(request); });
        QString const got = request + s.settle(800);
        QCOMPARE(got.count(QStringLiteral("{currentRow \"1\"}")), 1);
        auto* const box = qobject_cast<QComboBox*>(s.table()->indexWidget(s.table()->model()->index(1, 0)));
        QVERIFY(box);
        QTRY_VERIFY(box->view()->isVisible());
        QVERIFY(sessionSettled(s.session(), s.window));
        QVERIFY(box->view()->isVisible());
        box->hidePopup();
    }

    // A quick click on the RipBMP cell of page row 2 of an input array shown
    // as a table, not current, in a form wider than its window, scrolled so
    // that the array is cut at the view's right edge: the pass that grants
    // the row scrolls the form to show the row's editor, so that a release
    // where the person pressed lies beside the array when the runtime
    // answered while the button was down. The program moved the array, not
    // the person: the click acts once, as it does answered after the
    // release, and with the form scrolled so that the array shows whole.
    void clickOnACellTheFormScrollsIntoView_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::addColumn<AnswerPace>("answer");
        for (bool const cut : {true, false}) {
            for (AnswerPace const answer : {AnswerPace::DuringThePress, AnswerPace::AtOnce}) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(cut ? "cut at the edge" : "shown whole"),
                                                                      QLatin1String(answerPaceName(answer)))))
                    << cut << answer;
            }
        }
    }
    void clickOnACellTheFormScrollsIntoView()
    {
        QFETCH(bool, cut);
        QFETCH(AnswerPace, answer);
        MatrixRuntime::Options options;
        options.decoration = "{RipBMP 101{{width \"6\"}{posX \"30\"}{posY \"1\"}{config \"none.png go\"}}{}}";
        options.stepY = 1;
        options.rowValue = QStringLiteral("Send");
        options.otherColumn = true;
        options.otherColumnFirst = true;
        options.dialogChildren = ActionsOfTheDialog;
        ArraySession::Session s(options);
        QVERIFY(s.start());
        WScrollView* const scroll = s.node()->getOwnForm()->getScrollView();
        QVERIFY(scroll);
        QScrollBar* const across = scroll->horizontalScrollBar();
        // The record's other column, before the array, grows wider than
        // the screen: so does the form, and its window takes the screen's
        // width.
        QWidget* const other = s.session()->getNode(MatrixRuntime::OtherColumnId)->getMainWidget();
        QVERIFY(other);
        QWidget* const top = s.table()->window();
        int const screen = QApplication::desktop()->availableGeometry(other).width();
        other->setMinimumWidth(screen);
        QTRY_VERIFY(top->width() > screen * 9 / 10);
        QVERIFY(sessionSettled(s.session(), s.window));
        // Room beside the array, where the form takes the next ones.
        QTRY_VERIFY(s.table()->mapTo(scroll->widget(), QPoint()).x() >= screen);
        scroll->widget()->setMinimumWidth(s.table()->mapTo(scroll->widget(), QPoint(s.table()->width(), 0)).x() + 300);
        QTRY_VERIFY(across->maximum() > s.table()->mapTo(scroll->widget(), QPoint(s.table()->width(), 0)).x()
                                             - scroll->viewport()->width() + 100);
        QVERIFY(sessionSettled(s.session(), s.window));
        // The person scrolls the form: the array's right half lies past the
        // view's right edge, or the whole array shows with room beside it.
        int const left = s.table()->mapTo(scroll->widget(), QPoint()).x();
        int const width = s.table()->width();
        int const scrolled = left + (cut ? width / 2 : width + 60) - scroll->viewport()->width();
        QVERIFY(scrolled > 0);
        across->setValue(scrolled);
        QVERIFY(sessionSettled(s.session(), s.window));
        QCOMPARE(across->value(), scrolled);
        int const before = across->value();
        // Near the view's right edge, where a scroll to the left takes the
        // row's editor away from under the pointer.
        QRect const cell = s.rowRect(2);
        QPoint const inWindow = s.table()->viewport()->mapTo(
            top, QPoint(cut ? s.table()->viewport()->mapFrom(scroll->viewport(), QPoint(scroll->viewport()->width() - 4, 0)).x()
                            : cell.right() - 3,
                        cell.center().y()));
        QVERIFY(scroll->viewport()->rect().contains(scroll->viewport()->mapFrom(top, inWindow)));
        TableSession::mouseOnViewport(top, QEvent::MouseButtonPress, inWindow, 1000);
        QString const request = s.events();
        QVERIFY2(request.contains(QStringLiteral("{currentRow \"2\"}")), qPrintable(request));
        if (answer == AnswerPace::DuringThePress) {
            s.answer(request);
            QTRY_COMPARE_WITH_TIMEOUT(s.session()->getCurrentNode()->getId(), MatrixRuntime::MatrixId, 30000);
            QVERIFY(sessionSettled(s.session(), s.window));
        }
        TableSession::mouseOnViewport(top, QEvent::MouseButtonRelease, inWindow, 40);
        if (answer != AnswerPace::DuringThePress)
            s.answer(request);
        QString const got = request + s.settle(800);
        QVERIFY(sessionSettled(s.session(), s.window));
        QCOMPARE(s.node()->getAUICurrentRow(), 2);
        // The form scrolled to show the editor only where it was cut.
        QCOMPARE(across->value() > before, cut);
        QCOMPARE(actionsIn(got), QStringLiteral("go 1, accept 0"));
    }
};

// Double clicks and right clicks on the cells of a screen array shown as a
// table.
class TestScreenArrayTableDoubleClicks : public QObject {
    Q_OBJECT
private slots:
    void doubleClickOnACellActsOnceOnItsRow_data() { addCellClickRows(true); }
    void doubleClickOnACellActsOnceOnItsRow() { clickCellOfTheRow(); }

    // A right click on a button cell opens the row's menu with the copy
    // entries, as any other cell's does: at once on the current row, once
    // the runtime made it current on another.
    void rightClickOnAButtonCellOpensTheRowsMenu_data()
    {
        QTest::addColumn<QByteArray>("decoration");
        ArraySession::addPressColumns();
        for (QByteArray const& decoration : {ButtonCell, BitmapCell}) {
            QByteArray const kind = decoration == ButtonCell ? "RipBUTTON" : "RipBMP";
            ArraySession::addPressRows(kind, {1}, {"InputArray"},
                                       [&](QTestData& row) -> QTestData& { return row << decoration; });
        }
    }
    void rightClickOnAButtonCellOpensTheRowsMenu()
    {
        QFETCH(QByteArray, decoration);
        QFETCH(bool, arrayCurrent);
        QFETCH(int, row);
        QFETCH(AnswerPace, answer);
        MatrixRuntime::Options options = ArraySession::pressedArray(decoration);
        options.rowValue = QStringLiteral("Send");
        options.dialogChildren = ActionsOfTheDialog;
        ArraySession::Session s(options);
        QVERIFY(s.start());
        // The widget the window system finds under the mouse: the row's
        // editor when it has one open.
        QPoint at = s.rowRect(row).center();
        QWidget* const target = ArraySession::widgetAt(s.table()->viewport(), at);
        bool const asks = !(arrayCurrent && row == 0);
        TableSession::MenuCatcher catcher;
        ArraySession::rightClickTheRow(s, target, at, row, asks, answer, catcher);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(!catcher.entries.isEmpty());
        QVERIFY2(catcher.entries.contains(QStringLiteral("Copy Row")), qPrintable(catcher.entries.join(',')));
        QCOMPARE(s.node()->getAUICurrentRow(), row);
        QVERIFY(sessionSettled(s.session(), s.window));
        QCOMPARE(catcher.count, 1);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(actionsIn(s.settle(300)), QStringLiteral("go 0, accept 0"));
    }
};

// The clicks on the cells of a screen array shown as a table at the
// runtime's own pace.
class TestScreenArrayTablePaces : public QObject {
    Q_OBJECT
private slots:
    // A click on a box, radio, list or button cell of row 1, in an input
    // array: made while an action key's batch waits, it asks for the row
    // after that batch's answer and acts once the row is current, also
    // where the row shows once that answer scrolled the array; a second
    // row clicked before the first answer acts too, once, after the first
    // (a box's or radio's value of row 1 goes before the request for row
    // 2); refused (the runtime keeps row 0), it is dropped, and the row the
    // runtime moves to later acts on nothing.
    void clickOnACellAtTheRuntimesPace_data()
    {
        QTest::addColumn<QByteArray>("decoration");
        QTest::addColumn<QString>("rowValue");
        QTest::addColumn<QString>("effect");
        QTest::addColumn<ArraySession::ClickPace>("pace");
        QList<ClickedCellKind> const kinds = {
            {"CheckBox", CheckBoxCell, "off", "value "},
            {"RadioGroup", RadioCell, "a", "value b"},
            {"ComboBox", ComboCell, "a", "list"},
            {"RipBUTTON", ButtonCell, "Send", "go 1, accept 0"},
            {"RipBMP", BitmapCell, "Send", "go 1, accept 0"},
        };
        for (ClickedCellKind const& kind : kinds) {
            for (auto const& pace : ArraySession::clickPaces()) {
                // A list dropped on one row closes at the press on the next.
                if (ArraySession::clicksTwoRows(pace.first) && kind.decoration == ComboCell)
                    continue;
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(kind.name), QLatin1String(pace.second))))
                    << kind.decoration << QString::fromLatin1(kind.rowValue) << QString::fromLatin1(kind.effect)
                    << pace.first;
            }
        }
    }
    void clickOnACellAtTheRuntimesPace()
    {
        QFETCH(QByteArray, decoration);
        QFETCH(QString, rowValue);
        QFETCH(QString, effect);
        QFETCH(ArraySession::ClickPace, pace);
        MatrixRuntime::Options options;
        options.decoration = decoration;
        options.stepY = 1;
        options.rowValue = rowValue;
        options.dialogChildren = ActionsOfTheDialog;
        ArraySession::Session s(options);
        QVERIFY(s.start());
        // What the runtime got, in its order.
        QString got;
        auto const take = [&](QString const& batch) {
            s.answer(batch);
            got += batch;
        };
        auto const click = [&](int row) {
            QPoint const at = decoration == RadioCell ? bananaOf(s, row) : s.rowRect(row).center();
            QVERIFY(!at.isNull());
            mouseAt(s, QEvent::MouseButtonPress, at, 1000);
            mouseAt(s, QEvent::MouseButtonRelease, at, PersonsPressMs);
        };
        auto const rowRequest = [](int row) { return QStringLiteral("{currentRow \"%1\"}").arg(row); };
        auto const valueOf = [](int pageRow) {
            return QStringLiteral("{ConfigureEvent 0{{idRef \"%1\"}{value \"").arg(MatrixRuntime::valueId(pageRow));
        };
        bool const value = effect.startsWith(QLatin1String("value"));
        int clickedRow = 1;
        ArraySession::clickAtThePace(s, pace, click, take, value ? std::function<QString(int)>(valueOf) : nullptr,
                                     clickedRow);
        if (QTest::currentTestFailed())
            return;
        got += s.settle(800);
        QVERIFY(sessionSettled(s.session(), s.window));
        QCOMPARE(s.node()->getAUICurrentRow(), clickedRow);
        int const pageRow = clickedRow - s.array.offset();
        bool const acts = pace != ArraySession::ClickPace::RefusedThenMovedTo;
        QString result;
        if (effect == QLatin1String("list")) {
            auto* const box = qobject_cast<QComboBox*>(s.table()->indexWidget(s.table()->model()->index(pageRow, 0)));
            if (acts) {
                QVERIFY(box);
                QTRY_VERIFY(box->view()->isVisible());
                QVERIFY(sessionSettled(s.session(), s.window));
            }
            result = box && box->view()->isVisible() ? QStringLiteral("list") : QStringLiteral("closed");
            if (box)
                box->hidePopup();
            QCOMPARE(result, acts ? effect : QStringLiteral("closed"));
        } else if (value) {
            // The row's value as the cell sent it last: with the click's
            // answers, or when the runtime asks; none when it did not change.
            s.node()->askForValueValidation(false);
            if (std::optional<QString> const sent = ArraySession::lastRowValue(got + s.events(300), pageRow))
                result = QStringLiteral("value ") + *sent;
            QCOMPARE(result, acts ? effect : QString());
            if (ArraySession::clicksTwoRows(pace))
                QVERIFY2(got.contains(valueOf(1 - s.array.offset()) + effect.mid(6) + QLatin1Char('"')), qPrintable(got));
        } else {
            QString const actions = ArraySession::clicksTwoRows(pace) ? QStringLiteral("go 2, accept 0")
                                  : acts                             ? effect
                                                                     : QStringLiteral("go 0, accept 0");
            QCOMPARE(actionsIn(got), actions);
        }
        // Each row was asked for once: nothing went out by itself.
        QCOMPARE(got.count(rowRequest(clickedRow)), acts ? 1 : 0);
    }

    // A quick click on a box or button of page row 4, row 0 current,
    // answered while the button is down or after the release by an answer
    // that grants the row and scrolls the array, so that the row shows one
    // or three page rows higher, or where it was: the click acts once, as
    // when nothing scrolls. The release, where the person pressed, belongs
    // to the row the program moved from under the pointer, not to the one
    // moved there. Shown as a table and as fields.
    void clickOnARowTheAnswerScrolls_data()
    {
        QTest::addColumn<int>("stepY");
        QTest::addColumn<QByteArray>("decoration");
        QTest::addColumn<QString>("rowValue");
        QTest::addColumn<QString>("effect");
        QTest::addColumn<int>("scroll");
        QTest::addColumn<bool>("duringThePress");
        QList<ClickedCellKind> const kinds = {
            {"CheckBox", CheckBoxCell, "off", "value "},
            {"RipBUTTON", ButtonCell, "Send", "go 1, accept 0"},
            {"RipBMP", BitmapCell, "Send", "go 1, accept 0"},
        };
        for (int const stepY : {1, 2}) {
            for (ClickedCellKind const& kind : kinds) {
                for (int const scroll : {0, 1, 3}) {
                    for (bool const during : {true, false}) {
                        QTest::newRow(qPrintable(QStringLiteral("%1, %2, scrolls %3, %4")
                                                     .arg(QLatin1String(kind.name),
                                                          QLatin1String(stepY == 1 ? "in a table" : "fields"))
                                                     .arg(scroll)
                                                     .arg(QLatin1String(during ? "answered while the button is down"
                                                                               : "answered after the release"))))
                            << stepY << kind.decoration << QString::fromLatin1(kind.rowValue)
                            << QString::fromLatin1(kind.effect) << scroll << during;
                    }
                }
            }
        }
    }
    void clickOnARowTheAnswerScrolls()
    {
        QFETCH(int, stepY);
        QFETCH(QByteArray, decoration);
        QFETCH(QString, rowValue);
        QFETCH(QString, effect);
        QFETCH(int, scroll);
        QFETCH(bool, duringThePress);
        MatrixRuntime::Options options;
        options.decoration = decoration;
        options.stepY = stepY;
        options.rowValue = rowValue;
        options.dialogChildren = ActionsOfTheDialog;
        ArraySession::Session s(options);
        QVERIFY(s.start());
        QWidget* const top = s.window;
        QPoint inWindow;
        if (stepY == 1) {
            inWindow = s.table()->viewport()->mapTo(top, s.rowRect(4).center());
        } else {
            QPoint at;
            QWidget* const target = ArraySession::clickTarget(s.cellWidget(4), effect, at);
            inWindow = target->mapTo(top, at);
        }
        TableSession::mouseOnViewport(top, QEvent::MouseButtonPress, inWindow, 1000);
        QString const request = s.events();
        QVERIFY2(request.contains(QStringLiteral("{currentRow \"4\"}")), qPrintable(request));
        QString const answer = request + configure(MatrixRuntime::MatrixId, QStringLiteral("{offset \"%1\"}").arg(scroll));
        QString got = request;
        if (duringThePress) {
            s.answer(answer);
            QTRY_COMPARE(s.node()->getAUIOffset(), scroll);
            QTRY_COMPARE_WITH_TIMEOUT(s.session()->getCurrentNode()->getId(), MatrixRuntime::MatrixId, 30000);
        }
        TableSession::mouseOnViewport(top, QEvent::MouseButtonRelease, inWindow, 40);
        if (!duringThePress)
            s.answer(answer);
        got += s.settle(800);
        QVERIFY(sessionSettled(s.session(), s.window));
        QCOMPARE(s.node()->getAUICurrentRow(), 4);
        QCOMPARE(s.array.offset(), scroll);
        if (effect.startsWith(QLatin1String("value"))) {
            s.node()->askForValueValidation(false);
            std::optional<QString> const sent = ArraySession::lastRowValue(got + s.events(300), 4 - scroll);
            QCOMPARE(sent ? QStringLiteral("value ") + *sent : QStringLiteral("no value"), effect);
        } else {
            QCOMPARE(actionsIn(got), effect);
        }
    }

    // Keys typed on the private display's keyboard after a click on the
    // list cell of row 1, before the runtime answered, go to the list the
    // click drops once the row is current, as they do when the runtime
    // answers at once and the person types once the list shows, also when
    // the answer and a replay turn due meanwhile come in one turn of the
    // event loop: the same entry picked, the same list open or closed, the
    // same records; the row left and the field below take none. The window
    // system decides which window the list's closing gives the keyboard
    // back to.
    void keysTypedBeforeTheAnswerGoToTheList_data()
    {
        addKeysAtAListRows("arrayCurrent",
                           {{true, QLatin1String("array current")}, {false, QLatin1String("field current")}});
    }
    void keysTypedBeforeTheAnswerGoToTheList()
    {
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestScreenArrayTablePaces")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        QFETCH(bool, arrayCurrent);
        QFETCH(QStringList, keys);
        compareListCellPlays(1, [&](ListAnswer answer, QString& outcome) {
            MatrixRuntime::Options options;
            options.decoration = ComboCell;
            options.stepY = 1;
            options.rowValue = QStringLiteral("a");
            options.fieldFirst = !arrayCurrent;
            options.dialogChildren = ActionsOfTheDialog;
            ArraySession::Session s(options);
            QVERIFY(s.start());
            auto const box = [&s] {
                return qobject_cast<QComboBox*>(s.table()->indexWidget(s.table()->model()->index(1, 0)));
            };
            outcome = keysAfterAListCellClick(s, s.table()->viewport(), s.rowRect(1).center(), keys, answer, box,
                                              s.node().data());
        });
    }
};

ZEL_TEST(TestScreenArrayTable);
ZEL_TEST(TestScreenArrayTablePresses);
ZEL_TEST(TestScreenArrayTablePaces);
ZEL_TEST(TestScreenArrayTableDoubleClicks);

} // namespace tablearrays

#include "tst_tablearrays.moc"
