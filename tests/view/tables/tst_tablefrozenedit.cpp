#include "controller/session/cfeaui.h"
#include "exe-monitor/config/settingsmanager.h"
#include "tests/common/testrunner.h"
#include "tests/view/settingsfixture.h"
#include "tests/view/sessionsettle.h"
#include "tests/view/tables/tablesession.h"
#include "view/fields/fwidget.h"
#include "view/forms/nvalue.h"
#include "view/tables/ntable.h"
#include "view/tables/tableprivatefrozen.h"
#include "view/tables/wdropindicator.h"
#include "view/tables/wfrozentableview.h"
#include "view/tables/wtablemodel.h"
#include "view/widget/wlineedit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTest>

namespace tablefrozenedit {

using TableSession::Session;
using TableSession::configure;

// Editing, key walks, drops and scrolling across the parts of a table with
// frozen columns: each must look and sound as on the plain table.

int const Columns = 10;

TableRuntime::Options options(QByteArray const& dialogType, int left, int right)
{
    TableRuntime::Options options;
    options.columns = Columns;
    options.rows = 200;
    options.dialogType = dialogType;
    // Its local actions put the field moves on their keys.
    options.dialog = dialogType == "InputArray";
    if (left >= 0) {
        options.styles = TableRuntime::style("Table", {{"tableType", "frozenTable"},
                                                       {"leftFrozenColumns", QByteArray::number(left)},
                                                       {"rightFrozenColumns", QByteArray::number(right)}});
    }
    return options;
}

WFrozenTableView* frozen(Session const& s)
{
    return qobject_cast<WFrozenTableView*>(s.view);
}

QWidget* editorAt(Session const& s, int row, int column)
{
    return s.strategy()->indexWidget(s.model()->indexForVMRow(row, column));
}

// The widget the user sees at the middle of a widget: itself (or a child)
// when nothing lies over it.
bool onTop(QWidget* widget)
{
    QWidget* const window = widget->window();
    QPoint const middle = widget->mapTo(window, widget->rect().center());
    QWidget* const top = window->childAt(middle);
    return top && (top == widget || widget->isAncestorOf(top));
}

// Where a cell lies on the whole table, as the part that shows it draws it.
QRect cellOnView(WFrozenTableView* view, QModelIndex const& index)
{
    WFrozenSubTableView* const part = qobject_cast<WFrozenSubTableView*>(view->getQAIVForIndex(index));
    QRect const rect = part->visualRect(index);
    return QRect(part->viewport()->mapTo(view, rect.topLeft()), rect.size());
}

// The character-mode fields a click in a cell acts on: a button whose
// click performs the action "go" (51 of the window's Dialog), a check box
// whose click checks it ("Y").
enum CellField { Button, Check };

TableRuntime::Options fieldOptions(QByteArray const& dialogType, CellField field, int column)
{
    TableRuntime::Options o = options(dialogType, 1, 1);
    QByteArray const id = QByteArray::number(3000 + column);
    if (field == Button) {
        o.decorations[column] = "{RipBUTTON " + id + "{{width \"6\"}{config \"Go\"}}{}}";
        o.columnValues[column] = QStringLiteral("Send");
    } else {
        o.decorations[column] = "{RipCHECK " + id + "{{width \"6\"}{config \"Y N {Paid}\"}}{}}";
        o.columnValues[column] = QStringLiteral("N");
    }
    o.dialog = true;
    o.dialogChildren = "{Action 51{{name \"go\"}{active \"1\"}}{}}";
    return o;
}

// How a person clicks a cell that is not current: released at once, held
// while the runtime answers, with the right button, or on a row the runtime
// does not make current.
enum Gesture { Quick, Held, RightButton, Refused };

// The part that shows a cell, its centre scrolled sideways so that the
// cell shows whole but not where the whole table would put it.
WFrozenSubTableView* showPartOf(WFrozenTableView* view, QModelIndex const& index)
{
    auto* const part = qobject_cast<WFrozenSubTableView*>(view->getQAIVForIndex(index));
    if (part && part == view->getPart(WFrozenTableView::Center))
        part->horizontalScrollBar()->setValue(part->subHeader()->sectionPosition(index.column()) - 10);
    return part;
}

// The first menu a widget or one of its children is asked for: where, on
// the screen. A menu opens at that point unless the screen's edge pushes
// it aside.
class MenuAsked : public QObject {
public:
    explicit MenuAsked(QWidget* widget)
        : m_widget(widget)
    {
        qApp->installEventFilter(this);
    }
    QPoint at;
    bool asked = false;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* const receiver = qobject_cast<QWidget*>(object);
        if (!asked && event->type() == QEvent::ContextMenu && m_widget && receiver
            && (receiver == m_widget || m_widget->isAncestorOf(receiver))) {
            asked = true;
            at = static_cast<QContextMenuEvent*>(event)->globalPos();
        }
        return false;
    }

private:
    QPointer<QWidget> m_widget;
};

class TestTableFrozenEdit : public QObject {
    Q_OBJECT
private slots:
    // Each test starts with an empty, enabled settings store (the program
    // keeps it in a folder of its own).
    void init() { resetSettings(); }

    void editorLiesOverItsPart_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("part");
        QTest::newRow("left") << 0 << int(WFrozenTableView::Left);
        QTest::newRow("centre, out of sight at first") << 7 << int(WFrozenTableView::Center);
        QTest::newRow("right") << Columns - 1 << int(WFrozenTableView::Right);
    }
    // The runtime makes a cell current: its editor lies over the cell as the
    // part that shows the column draws it, in sight, and what is typed goes
    // out as on the plain table.
    void editorLiesOverItsPart()
    {
        QFETCH(int, column);
        QFETCH(int, part);
        QByteArray const current = "{currentColumn \"" + QByteArray::number(column) + "\"}";
        QString plain;
        {
            Session s(options("InputArray", -1, 0));
            QVERIFY(s.start());
            s.send(s.table.tableUpdate(current));
            QWidget* editor = nullptr;
            QTRY_VERIFY((editor = editorAt(s, 0, column)));
            QVERIFY(EndToEnd::waitForFocus(editor));
            QTest::keyClicks(editor, QStringLiteral("X"));
            QTest::keyClick(editor, Qt::Key_Tab);
            plain = s.events();
            QVERIFY2(plain.contains(QStringLiteral("X\"}")), qPrintable(plain + s.started));
        }
        SettingsManager::getInstance()->clear();
        Session s(options("InputArray", 1, 1));
        QVERIFY(s.start());
        WFrozenTableView* const view = frozen(s);
        QTRY_COMPARE(view->getParts().size(), 3);
        WFrozenSubTableView* const holder = view->getPart(WFrozenTableView::Part(part));
        QVERIFY(holder);
        s.send(s.table.tableUpdate(current));
        QWidget* editor = nullptr;
        QTRY_VERIFY((editor = editorAt(s, 0, column)));
        QModelIndex const index = s.model()->indexForVMRow(0, column);
        QCOMPARE(editor->parentWidget(), holder->viewport());
        QTRY_VERIFY(editor->isVisible());
        QCOMPARE(QRect(editor->mapTo(view, QPoint()), editor->size()), cellOnView(view, index));
        // Whole inside its part, and nothing lies over it.
        QVERIFY(holder->viewport()->rect().contains(editor->geometry()));
        QVERIFY(onTop(editor));
        QVERIFY(EndToEnd::waitForFocus(editor));
        QTest::keyClicks(editor, QStringLiteral("X"));
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(s.events(), plain);
    }

    // Tab walks the cells through the parts: each editor opens over the part
    // that shows its column, the centre scrolls each of its columns into
    // sight, and the last column's Tab comes back to the left part.
    void tabWalksAcrossTheParts()
    {
        Session s(options("InputArray", 1, 1));
        QVERIFY(s.start());
        WFrozenTableView* const view = frozen(s);
        QTRY_COMPARE(view->getParts().size(), 3);
        WFrozenSubTableView* const center = view->getPart(WFrozenTableView::Center);
        QScrollBar* const bar = center->horizontalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
        QWidget* editor = nullptr;
        QTRY_VERIFY((editor = editorAt(s, 0, 0)));
        int furthest = 0;
        for (int step = 1; step <= Columns; ++step) {
            QVERIFY(EndToEnd::waitForFocus(editor));
            QTest::keyClick(editor, Qt::Key_Tab);
            QString const sent = s.events();
            QVERIFY2(sent.contains(QStringLiteral("Tab")), qPrintable(sent + s.started));
            s.answer(sent);
            int const row = step / Columns;
            int const column = step % Columns;
            QCOMPARE(s.node()->getAUICurrentColumn(), column);
            QTRY_VERIFY((editor = editorAt(s, row, column)));
            QModelIndex const index = s.model()->indexForVMRow(row, column);
            QAbstractItemView* const holder = view->getQAIVForIndex(index);
            QCOMPARE(editor->parentWidget(), holder->viewport());
            QVERIFY2(holder->viewport()->rect().contains(editor->geometry()), qPrintable(QString::number(column)));
            QVERIFY(onTop(editor));
            if (holder == center)
                furthest = qMax(furthest, bar->value());
        }
        // The centre scrolled to reach its last columns.
        QVERIFY(furthest > 0);
        QCOMPARE(editorAt(s, 1, 0)->parentWidget(), view->getPart(WFrozenTableView::Left)->viewport());
    }

    // The editor follows its column: the header menu freezes it into
    // another part, a move takes it across a boundary; it keeps the focus
    // and the text typed into it.
    void editorFollowsItsColumn()
    {
        Session s(options("InputArray", 1, 1));
        QVERIFY(s.start());
        WFrozenTableView* const view = frozen(s);
        QTRY_COMPARE(view->getParts().size(), 3);
        s.send(s.table.tableUpdate("{currentColumn \"2\"}"));
        QWidget* editor = nullptr;
        QTRY_VERIFY((editor = editorAt(s, 0, 2)));
        QCOMPARE(editor->parentWidget(), view->getPart(WFrozenTableView::Center)->viewport());
        QVERIFY(EndToEnd::waitForFocus(editor));
        QTest::keyClicks(editor, QStringLiteral("typed"));
        auto textOf = [](QWidget* widget) {
            auto* const line = qobject_cast<QLineEdit*>(widget) ? qobject_cast<QLineEdit*>(widget)
                                                                : widget->findChild<QLineEdit*>();
            return line ? line->text() : QString();
        };
        QString const typed = textOf(editor);
        QVERIFY2(typed.contains(QStringLiteral("typed")), qPrintable(typed));

        // Three columns frozen at the left: column 2 is the left part's.
        view->freeze(3, 1);
        QTRY_VERIFY((editor = editorAt(s, 0, 2)));
        QCOMPARE(editor->parentWidget(), view->getPart(WFrozenTableView::Left)->viewport());
        QTRY_VERIFY(editor->hasFocus());
        QVERIFY(onTop(editor));
        QCOMPARE(textOf(editor), typed);

        // Moved to the far right, it changes part once the parts update.
        QHeaderView* const master = view->horizontalHeader();
        master->moveSection(master->visualIndex(2), Columns - 1);
        QTRY_COMPARE(editorAt(s, 0, 2) ? editorAt(s, 0, 2)->parentWidget() : nullptr,
                     view->getPart(WFrozenTableView::Right)->viewport());
        editor = editorAt(s, 0, 2);
        QTRY_VERIFY(editor->hasFocus());
        QCOMPARE(QRect(editor->mapTo(view, QPoint()), editor->size()),
                 cellOnView(view, s.model()->indexForVMRow(0, 2)));
        QCOMPARE(textOf(editor), typed);

        // Unfrozen, the whole table holds it again.
        view->freeze(0, 0);
        QTRY_VERIFY((editor = editorAt(s, 0, 2)));
        QCOMPARE(editor->parentWidget(), view->viewport());
        QVERIFY(onTop(editor));
        QCOMPARE(textOf(editor), typed);
        // The runtime gets what was typed.
        QTRY_VERIFY(editor->hasFocus());
        QTest::keyClick(editor, Qt::Key_Tab);
        QString const sent = s.events();
        QVERIFY2(sent.contains(QStringLiteral("{value \"") + typed + QStringLiteral("\"}")), qPrintable(sent));
    }

    void editDuringTeardown_data()
    {
        QTest::addColumn<QByteArray>("order");
        QTest::newRow("its column removed") << QByteArray("{rn 1005}");
        QTest::newRow("the table removed") << QByteArray("{rn 100}");
    }
    // The runtime takes the editor's column or the whole table away while a
    // cell of the centre is being edited: the editor goes, nothing crashes,
    // and what is left still answers the user.
    void editDuringTeardown()
    {
        QFETCH(QByteArray, order);
        Session s(options("InputArray", 1, 1));
        QVERIFY(s.start());
        QPointer<WFrozenTableView> const view = frozen(s);
        QTRY_COMPARE(view->getParts().size(), 3);
        s.send(s.table.tableUpdate("{currentColumn \"5\"}"));
        QWidget* found = nullptr;
        QTRY_VERIFY((found = editorAt(s, 0, 5)));
        QPointer<QWidget> const editor = found;
        QVERIFY(EndToEnd::waitForFocus(editor));
        QTest::keyClicks(editor, QStringLiteral("typed"));
        s.send(s.table.order(order));
        QTRY_VERIFY(!editor);
        if (!view)
            return;
        s.settle();
        // A click on a cell of the centre still reaches the runtime.
        WFrozenSubTableView* const center = view->getPart(WFrozenTableView::Center);
        QVERIFY(center);
        QRect const cell = center->visualRect(s.model()->indexForVMRow(3, 2));
        QVERIFY(cell.isValid());
        QTest::mouseClick(center->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QVERIFY(s.events().contains(QStringLiteral("{currentRow \"3\"}")));
    }

    // Right and Left in a display array, and a sideways wheel over a part,
    // scroll the centre part the user sees; the runtime hears nothing.
    void keysAndWheelScrollTheCentre()
    {
        Session s(options("DisplayArray", 1, 1));
        QVERIFY(s.start());
        WFrozenTableView* const view = frozen(s);
        QTRY_COMPARE(view->getParts().size(), 3);
        QScrollBar* const bar = view->getPart(WFrozenTableView::Center)->horizontalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(bar->value(), bar->singleStep());
        QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClick(view, Qt::Key_Left);
        QCOMPARE(bar->value(), bar->singleStep());
        WFrozenSubTableView* const left = view->getPart(WFrozenTableView::Left);
        QPoint const at = left->viewport()->rect().center();
        QWheelEvent wheel(at, left->viewport()->mapToGlobal(at), QPoint(), QPoint(-120, 0), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(left->viewport(), &wheel);
        QVERIFY2(bar->value() != bar->singleStep(), qPrintable(QString::number(bar->value())));
        QCOMPARE(s.events(300), QString());
        // The runtime's next page keeps the user's sideways position.
        int const kept = bar->value();
        s.bar()->setValue(20);
        s.answer(s.events());
        QCOMPARE(s.node()->getAUIOffset(), 20);
        QCOMPARE(bar->value(), kept);
    }

    // The walks over the columns go left part, centre, right part; in the
    // viewport they skip what the centre scrolled away.
    void columnWalksCrossTheParts()
    {
        Session s(options("DisplayArray", 1, 1));
        QVERIFY(s.start());
        WFrozenTableView* const view = frozen(s);
        QTRY_COMPARE(view->getParts().size(), 3);
        WFrozenSubTableView* const center = view->getPart(WFrozenTableView::Center);
        QScrollBar* const bar = center->horizontalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        // Column 1 out of sight at the centre's left.
        bar->setValue(center->subHeader()->sectionSize(1) + 1);
        auto walk = [view](bool inViewport) {
            QList<int> columns;
            for (int c = view->getFirstVisibleColumn(inViewport); c >= 0 && columns.size() <= Columns;
                 c = view->getNextVisibleColumn(c, inViewport))
                columns << c;
            return columns;
        };
        QList<int> const all = walk(false);
        QCOMPARE(all, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        QList<int> const seen = walk(true);
        QVERIFY2(seen.size() >= 3 && seen.first() == 0 && seen.at(1) == 2 && seen.last() == Columns - 1,
                 qPrintable(QStringList(QStringList() << QString::number(seen.size())).join(',')));
        for (int c : seen.mid(1, seen.size() - 2))
            QVERIFY(center->columnVisibleInViewport(c));
        QCOMPARE(view->getLastVisibleColumn(), Columns - 1);
        // A hidden last column: the right part shows none, the centre's
        // last is the last.
        s.node()->getPrivate()->setColumnHidden(Columns - 1, true);
        QTRY_COMPARE(view->getLastVisibleColumn(), Columns - 2);
        QCOMPARE(walk(false).last(), Columns - 2);
    }

    // The runtime accepts a drop on a row of the centre: the bars frame the
    // row across the three parts, over them, also after the parts were laid
    // out again.
    void dropBarsLieOverTheParts()
    {
        Session s(options("DisplayArray", 1, 1));
        QVERIFY(s.open());
        QVERIFY(s.settlePageSize());
        WFrozenTableView* const view = frozen(s);
        QTRY_COMPARE(view->getParts().size(), 3);
        WFrozenSubTableView* const center = view->getPart(WFrozenTableView::Center);
        QMimeData mime;
        mime.setText(QStringLiteral("dropped"));
        QPoint const over = center->visualRect(s.model()->indexForVMRow(2, 2)).center();
        QDragEnterEvent enter(over, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(center->viewport(), &enter);
        QVERIFY(s.events().contains(QStringLiteral("dragEnter")));
        s.send(s.table.dragDropInfo("{dndIdRef \"100\"}{dndAccepted \"1\"}{dndFeedback \"select\"}"
                                    "{dndRequiredMimeType \"text/plain\"}"));
        QDragMoveEvent move(over, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(center->viewport(), &move);
        int const value = TableRuntime::valueId(2, 2);
        QCOMPARE(s.events(), EndToEnd::dragDropEvent(value, QStringLiteral("dragOver"), QStringLiteral("{dndOperation \"copy\"}")));
        s.send(s.table.dragDropInfo("{dndIdRef \"" + QByteArray::number(value) + "\"}{dndAccepted \"1\"}"));
        QList<WDropIndicator*> bars;
        for (WDropIndicator* const bar : view->findChildren<WDropIndicator*>()) {
            if (bar->isVisible())
                bars << bar;
        }
        QCOMPARE(bars.size(), 4);
        QRect frame;
        for (WDropIndicator* const bar : bars)
            frame |= bar->geometry();
        QRect const first = cellOnView(view, s.model()->indexForVMRow(2, 0));
        QRect const last = cellOnView(view, s.model()->indexForVMRow(2, Columns - 1));
        QRect const centreCell = cellOnView(view, s.model()->indexForVMRow(2, 2));
        // Around the row as the parts show it: a pixel out for the grid,
        // and the bars' x is the viewport's (the plain table's too).
        int const slack = view->frameWidth() + 2;
        QVERIFY2(qAbs(frame.top() - centreCell.top()) <= 2 && qAbs(frame.bottom() - centreCell.bottom()) <= 3,
                 qPrintable(QStringLiteral("%1 %2").arg(frame.top()).arg(centreCell.top())));
        QVERIFY2(qAbs(frame.left() - first.left()) <= slack,
                 qPrintable(QStringLiteral("%1 %2").arg(frame.left()).arg(first.left())));
        QVERIFY2(qAbs(frame.right() - last.right()) <= slack,
                 qPrintable(QStringLiteral("%1 %2").arg(frame.right()).arg(last.right())));
        // The bars show over the parts, in their colour, also after the
        // parts were laid out again.
        for (int round = 0; round < 2; ++round) {
            QImage const shot = view->grab().toImage();
            for (WDropIndicator* const bar : bars) {
                QPoint const middle = bar->geometry().center();
                QVERIFY2(shot.pixelColor(middle) == QColor(77, 114, 220),
                         qPrintable(QStringLiteral("%1 round %2").arg(bar->objectName()).arg(round)));
            }
            view->updateFrozenGeometry();
        }
    }

    // A part's own vertical bar that moves during a drag of rows asks the
    // runtime for the rows it went to, as the whole table's bar does;
    // outside a drag it asks nothing. Either way the part keeps showing the
    // whole table's rows until the runtime answers.
    void partBarScrollsDuringADrag()
    {
        Session s(options("DisplayArray", 1, 1));
        QVERIFY(s.start());
        WFrozenTableView* const view = frozen(s);
        QTRY_COMPARE(view->getParts().size(), 3);
        QScrollBar* const own = view->getPart(WFrozenTableView::Center)->verticalScrollBar();
        // Outside a drag it shows the whole table's rows again.
        own->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(own->value(), 0);
        QCOMPARE(s.events(300), QString());
        s.strategy()->setDragActive(true);
        own->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(own->value(), 0);
        QString const asked = s.events();
        s.strategy()->setDragActive(false);
        QCOMPARE(asked, configure(QStringLiteral("{offset \"1\"}")));
        s.answer(asked);
        QCOMPARE(s.node()->getAUIOffset(), 1);
        QCOMPARE(own->value(), view->verticalScrollBar()->value());
        QCOMPARE(s.events(300), QString());
    }

    void clicksReachTheFieldInTheirPart_data()
    {
        QTest::addColumn<QByteArray>("dialogType");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("gesture");
        QTest::addColumn<bool>("acts");
        int const right = Columns - 1;
        int const centre = 6;
        QTest::newRow("display array, button, left") << QByteArray("DisplayArray") << int(Button) << 0 << int(Quick)
                                                     << true;
        QTest::newRow("display array, button, centre scrolled")
            << QByteArray("DisplayArray") << int(Button) << centre << int(Quick) << true;
        QTest::newRow("display array, button, right") << QByteArray("DisplayArray") << int(Button) << right
                                                      << int(Quick) << true;
        QTest::newRow("display array, button, right, held") << QByteArray("DisplayArray") << int(Button) << right
                                                            << int(Held) << true;
        QTest::newRow("display array, button, right, right button")
            << QByteArray("DisplayArray") << int(Button) << right << int(RightButton) << false;
        QTest::newRow("input array, button, right") << QByteArray("InputArray") << int(Button) << right << int(Quick)
                                                    << true;
        QTest::newRow("input array, button, centre scrolled, held until current")
            << QByteArray("InputArray") << int(Button) << centre << int(Held) << true;
        QTest::newRow("input array, check, left") << QByteArray("InputArray") << int(Check) << 0 << int(Quick)
                                                  << true;
        QTest::newRow("input array, check, centre scrolled") << QByteArray("InputArray") << int(Check) << centre
                                                             << int(Quick) << true;
        QTest::newRow("input array, check, right, held until current")
            << QByteArray("InputArray") << int(Check) << right << int(Held) << true;
        QTest::newRow("input array, check, right, right button")
            << QByteArray("InputArray") << int(Check) << right << int(RightButton) << false;
        QTest::newRow("input array, check, right, refused") << QByteArray("InputArray") << int(Check) << right
                                                            << int(Refused) << false;
    }
    // A click on the button or box of a cell in any part reaches the field
    // there, as on the plain table: a display array's button clicks at
    // once, an input array's cell clicks once the runtime made it current.
    // The runtime gets the action or the checked value of one click; a
    // right click, or a row the runtime does not make current, gets it
    // nothing.
    void clicksReachTheFieldInTheirPart()
    {
        QFETCH(QByteArray, dialogType);
        QFETCH(int, field);
        QFETCH(int, column);
        QFETCH(int, gesture);
        QFETCH(bool, acts);
        Session s(fieldOptions(dialogType, CellField(field), column));
        QVERIFY(s.start());
        WFrozenTableView* const view = frozen(s);
        QTRY_COMPARE(view->getParts().size(), 3);
        int const row = 2;
        QModelIndex const index = s.model()->indexForVMRow(row, column);
        WFrozenSubTableView* const part = showPartOf(view, index);
        QVERIFY(part);
        QRect const cell = part->visualRect(index);
        QVERIFY(part->viewport()->rect().contains(cell));
        QWidget* const viewport = part->viewport();
        Qt::MouseButton const button = gesture == RightButton ? Qt::RightButton : Qt::LeftButton;
        QTest::mousePress(viewport, button, {}, cell.center());
        if (gesture != Held)
            QTest::mouseRelease(viewport, button, {}, cell.center());
        if (dialogType != "DisplayArray") {
            QString const asked = s.events();
            QVERIFY2(asked.contains(QStringLiteral("{currentRow \"%1\"}").arg(row)), qPrintable(asked));
            if (gesture == Refused) {
                s.send(s.table.tableUpdate("{currentRow \"0\"}{currentColumn \"0\"}"));
            } else {
                s.answer(asked);
                QTRY_VERIFY(s.strategy()->indexWidget(index));
            }
        } else if (gesture == Held) {
            // What the press set off has run while the button is down.
            QCoreApplication::processEvents();
            QCOMPARE(s.events(300), QString());
        }
        if (gesture == Held)
            QTest::mouseRelease(viewport, button, {}, cell.center());
        // What the runtime got once events settled.
        QVERIFY(sessionSettled(s.session(), s.view->window()));
        if (field == Check)
            s.node()->askForValueValidation(false);
        QString const got = s.events(acts ? 5000 : 800);
        QString const click = field == Button
            ? QStringLiteral("{ActionEvent 0{{idRef \"51\"}}{}}")
            : QStringLiteral("{idRef \"%1\"}{value \"Y\"}").arg(TableRuntime::valueId(column, row));
        QVERIFY2(got.contains(click) == acts, qPrintable(got));
        QVERIFY2(got.count(QStringLiteral("{ActionEvent")) <= 1, qPrintable(got));
    }

    void cellGeometryIsWhereItsPartShowsIt_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("left") << 0;
        QTest::newRow("centre, scrolled") << 6;
        QTest::newRow("right") << Columns - 1;
    }
    // The rectangle the QA module reads of a cell is where the part that
    // shows it draws it in the table's viewport, not where the whole
    // table, unscrolled and wider than the view, would put it.
    void cellGeometryIsWhereItsPartShowsIt()
    {
        QFETCH(int, column);
        Session s(options("DisplayArray", 1, 1));
        QVERIFY(s.start());
        WFrozenTableView* const view = frozen(s);
        QTRY_COMPARE(view->getParts().size(), 3);
        int const row = 3;
        QModelIndex const index = s.model()->indexForVMRow(row, column);
        WFrozenSubTableView* const part = showPartOf(view, index);
        QVERIFY(part);
        QRect const shown = part->visualRect(index);
        QRect const expected(view->viewport()->mapFromGlobal(part->viewport()->mapToGlobal(shown.topLeft())),
                             shown.size());
        QVERIFY(view->viewport()->rect().contains(expected));
        FWidget* const adapter = s.node()->getValue(row, column)->getFWidget();
        QVERIFY(adapter);
        QRect const read(adapter->property("x").toInt(), adapter->property("y").toInt(),
                         adapter->property("width").toInt(), adapter->property("height").toInt());
        QCOMPARE(read, expected);
    }

    void menuKeyOpensTheMenuOnTheCell_data()
    {
        QTest::addColumn<int>("left"); // frozen columns at the left; -1 for a plain table
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("column");
        QTest::newRow("left part, centre scrolled") << 1 << 1 << 0;
        QTest::newRow("centre, scrolled") << 1 << 1 << 6;
        QTest::newRow("right part, centre scrolled") << 1 << 1 << Columns - 1;
        // The whole table shows the cell at its right edge, the part left
        // of its last column.
        QTest::newRow("right part of two, its first column") << 1 << 2 << Columns - 2;
        QTest::newRow("plain table") << -1 << 0 << 2;
    }
    // The menu key on the table opens the cells' menu on the current cell
    // where the user sees it: in the part that shows the cell, the centre
    // scrolled sideways, not where the whole table, unscrolled and wider
    // than the view, would put it. The cell's editor, which lies over the
    // cell, shows it there.
    void menuKeyOpensTheMenuOnTheCell()
    {
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(int, column);
        Session s(options("InputArray", left, right));
        QVERIFY(s.start());
        int const row = 0;
        QModelIndex const index = s.model()->indexForVMRow(row, column);
        s.send(s.table.tableUpdate("{currentColumn \"" + QByteArray::number(column) + "\"}"));
        QWidget* editor = nullptr;
        QTRY_VERIFY((editor = editorAt(s, row, column)));
        QCOMPARE(s.strategy()->getCurrentIndex(), index);
        QAbstractItemView* shows = s.view;
        if (WFrozenTableView* const view = frozen(s); left >= 0) {
            QTRY_COMPARE(view->getParts().size(), 3);
            // The user scrolls the centre sideways: to the cell when it
            // lies there, else to a column of its own.
            shows = view->getQAIVForIndex(index);
            showPartOf(view, shows == view->getPart(WFrozenTableView::Center) ? index
                                                                                : s.model()->indexForVMRow(row, 6));
        }
        QRect const cell = shows->visualRect(index);
        QVERIFY(shows->viewport()->rect().contains(cell));

        TableSession::MenuCatcher catcher;
        MenuAsked const asked(editor);
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), s.view->mapToGlobal(QPoint()));
        QApplication::sendEvent(s.view, &key);
        QTRY_COMPARE(catcher.count, 1);
        QCOMPARE(catcher.owner.data(), editor);
        QVERIFY(asked.asked);
        QRect const onScreen(shows->viewport()->mapToGlobal(cell.topLeft()), cell.size());
        QVERIFY2(onScreen.contains(asked.at),
                 qPrintable(QStringLiteral("menu at %1,%2; cell %3,%4 %5x%6")
                                .arg(asked.at.x()).arg(asked.at.y()).arg(onScreen.x()).arg(onScreen.y())
                                .arg(onScreen.width()).arg(onScreen.height())));
    }

    void masterHeaderActsOnThePartShown_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("column");
        QTest::newRow("left") << int(WFrozenTableView::Left) << 0;
        QTest::newRow("centre, scrolled") << int(WFrozenTableView::Center) << 6;
        QTest::newRow("right") << int(WFrozenTableView::Right) << Columns - 1;
    }
    // A click that reaches the whole table's header under the parts' headers
    // sorts the column the user sees there, as a click on that part's header
    // does.
    void masterHeaderActsOnThePartShown()
    {
        QFETCH(int, part);
        QFETCH(int, column);
        auto click = [&](bool onMaster) {
            SettingsManager::getInstance()->clear();
            Session s(options("DisplayArray", 1, 1));
            if (!s.start())
                return QStringLiteral("no session");
            WFrozenTableView* const view = frozen(s);
            if (!QTest::qWaitFor([view] { return view->getParts().size() == 3; }))
                return QStringLiteral("no parts");
            WFrozenSubTableView* const holder = view->getPart(WFrozenTableView::Part(part));
            WHeaderView* const sub = holder->subHeader();
            if (holder == view->getPart(WFrozenTableView::Center))
                holder->horizontalScrollBar()->setValue(sub->sectionPosition(column) - 10);
            QPoint const at(sub->sectionViewportPosition(column) + sub->sectionSize(column) / 2, sub->height() / 2);
            QWidget* const target = onMaster ? view->horizontalHeader()->viewport() : sub->viewport();
            QPoint const point = target->mapFromGlobal(sub->viewport()->mapToGlobal(at));
            QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, point);
            return s.events();
        };
        QString const onPart = click(false);
        QVERIFY2(onPart.contains(QStringLiteral("{sortColumn \"%1\"}").arg(column)), qPrintable(onPart));
        QCOMPARE(click(true), onPart);
    }

};

ZEL_TEST(TestTableFrozenEdit);

} // namespace tablefrozenedit

#include "tst_tablefrozenedit.moc"
