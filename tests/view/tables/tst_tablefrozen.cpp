#include "controller/session/cfeaui.h"
#include "exe-monitor/config/settingsmanager.h"
#include "tests/common/testrunner.h"
#include "tests/view/settingsfixture.h"
#include "tests/view/tables/tablesession.h"
#include "view/fields/fwidget.h"
#include "view/forms/nvalue.h"
#include "view/tables/ntable.h"
#include "view/tables/ntablecolumn.h"
#include "view/tables/tableprivatefrozen.h"
#include "view/tables/wfrozentableview.h"
#include "view/tables/wheaderview.h"
#include "view/tables/wtablemodel.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace tablefrozen {

using TableSession::Session;
using TableSession::configure;
using TableSession::pageSizeEvent;
using TableSession::contextMenu;

using Columns = QList<int>;

// Five columns, 200 rows, frozen by the table's style.
TableRuntime::Options frozenOptions(int left, int right, QByteArray const& dialogType = "DisplayArray")
{
    TableRuntime::Options options;
    options.columns = 5;
    options.rows = 200;
    options.dialogType = dialogType;
    options.styles = TableRuntime::style("Table", {{"tableType", "frozenTable"},
                                                   {"leftFrozenColumns", QByteArray::number(left)},
                                                   {"rightFrozenColumns", QByteArray::number(right)}});
    return options;
}

TableRuntime::Options plainOptions(QByteArray const& dialogType = "DisplayArray")
{
    TableRuntime::Options options;
    options.columns = 5;
    options.rows = 200;
    options.dialogType = dialogType;
    return options;
}

WFrozenTableView* frozen(Session const& s)
{
    return qobject_cast<WFrozenTableView*>(s.view);
}

// The columns a view shows, in the order it shows them.
Columns shownColumns(QTableView const* view)
{
    Columns columns;
    if (!view)
        return columns;
    QHeaderView const* const header = view->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        int const logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns << logical;
    }
    return columns;
}

// The part that shows a column.
WFrozenSubTableView* partShowing(WFrozenTableView* view, int column)
{
    for (WFrozenSubTableView* const part : view->getParts()) {
        if (!part->isColumnHidden(column))
            return part;
    }
    return nullptr;
}

QPoint sectionCenter(QHeaderView const* header, int logical)
{
    return QPoint(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2, header->height() / 2);
}

QString pick(QString const& text)
{
    return text;
}

// Counts the paints of the widgets under a root, by object name (the
// parent's name before it). The window's pending repaint is done before
// any of these widgets takes a timer event, as when the page's paint comes
// before Qt's 0 ms timers: a timer that repaints shows as a second paint.
class PaintTally : public QObject {
public:
    explicit PaintTally(QWidget* root)
        : m_root(root)
    {
        qApp->installEventFilter(this);
    }
    ~PaintTally() override { qApp->removeEventFilter(this); }
    QMap<QString, int> paints;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_root || !watched->isWidgetType()
            || (watched != m_root && !m_root->isAncestorOf(static_cast<QWidget*>(watched))))
            return false;
        if (event->type() == QEvent::Paint)
            ++paints[nameOf(watched)];
        else if (event->type() == QEvent::Timer)
            QCoreApplication::sendPostedEvents(m_root->window(), QEvent::UpdateRequest);
        return false;
    }
    static QString nameOf(QObject const* object)
    {
        QObject const* const parent = object->parent();
        return (parent ? parent->objectName() + QLatin1Char('/') : QString()) + object->objectName();
    }

private:
    QPointer<QWidget> m_root;
};

class TestTableFrozen : public QObject {
    Q_OBJECT
private slots:
    // Each test starts with an empty, enabled settings store (the program
    // keeps it in a folder of its own).
    void init() { resetSettings(); }

    void partsFollowTheCounts_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<Columns>("leftPart");
        QTest::addColumn<Columns>("centerPart");
        QTest::addColumn<Columns>("rightPart");
        QTest::newRow("one at the left") << 1 << 0 << Columns{0} << Columns{1, 2, 3, 4} << Columns{};
        QTest::newRow("two at the right") << 0 << 2 << Columns{} << Columns{0, 1, 2} << Columns{3, 4};
        QTest::newRow("both sides") << 2 << 1 << Columns{0, 1} << Columns{2, 3} << Columns{4};
        QTest::newRow("nothing frozen") << 0 << 0 << Columns{} << Columns{} << Columns{};
        // More than the table has: all but the last column at the left,
        // nothing left over for the right.
        QTest::newRow("too many") << 9 << 3 << Columns{0, 1, 2, 3} << Columns{4} << Columns{};
    }
    // The style's counts make the parts; each shows its columns only, they
    // lie side by side over the whole table, and rows sit at the same y in
    // every part (a view without a left part answers from its centre).
    void partsFollowTheCounts()
    {
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(Columns, leftPart);
        QFETCH(Columns, centerPart);
        QFETCH(Columns, rightPart);
        Session s(frozenOptions(left, right));
        QVERIFY(s.start());
        WFrozenTableView* const view = frozen(s);
        QVERIFY(view);
        QVERIFY(dynamic_cast<TablePrivateFrozenTableView*>(s.node()->getPrivate()));
        WFrozenSubTableView* const l = view->getPart(WFrozenTableView::Left);
        WFrozenSubTableView* const c = view->getPart(WFrozenTableView::Center);
        WFrozenSubTableView* const r = view->getPart(WFrozenTableView::Right);
        QTRY_COMPARE(shownColumns(l), leftPart);
        QCOMPARE(shownColumns(c), centerPart);
        QCOMPARE(shownColumns(r), rightPart);
        QCOMPARE(shownColumns(view), (Columns{0, 1, 2, 3, 4}));
        int const rowHeight = view->verticalHeader()->defaultSectionSize();
        QCOMPARE(view->getRowViewportPosition(3), 3 * rowHeight);
        if (!c) {
            QVERIFY(view->getParts().isEmpty());
            QVERIFY(!view->horizontalScrollBar()->testAttribute(Qt::WA_TransparentForMouseEvents));
            return;
        }
        QString const name = view->objectName();
        QCOMPARE(c->objectName(), name + QStringLiteral("_CENTER_FROZEN"));
        QCOMPARE(c->subHeader()->objectName(), name + QStringLiteral("_CENTER_FROZEN_HHEADER"));
        QVERIFY(view->horizontalScrollBar()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QTRY_VERIFY(c->isVisible());
        for (WFrozenSubTableView* const part : view->getParts())
            QCOMPARE(part->rowViewportPosition(3), 3 * rowHeight);
        if (l)
            QCOMPARE(l->geometry().right() + 1, c->x());
        if (r) {
            QCOMPARE(c->geometry().right() + 1, r->x());
            QCOMPARE(r->geometry().right() + 1, view->getRightX());
        } else {
            QCOMPARE(c->geometry().right() + 1, view->getRightX());
        }
    }

    // A scroll asks the runtime for the offset only; its answer shows the
    // same rows in every part, also when the current column is one the
    // centre part hides.
    void partsShowTheSameRows()
    {
        Session s(frozenOptions(1, 1));
        QVERIFY(s.start());
        WFrozenTableView* const view = frozen(s);
        QTRY_COMPARE(view->getParts().size(), 3);
        for (int offset : {40, 120, 7}) {
            s.bar()->setValue(offset);
            QString const request = s.events();
            QCOMPARE(request, configure(QStringLiteral("{offset \"%1\"}").arg(offset)));
            s.answer(request);
            QCOMPARE(s.node()->getAUIOffset(), offset);
            for (int column = 0; column < 5; ++column) {
                WFrozenSubTableView* const part = partShowing(view, column);
                QVERIFY(part);
                QRect const first = part->visualRect(s.model()->indexForVMRow(offset, column));
                QCOMPARE(first.top(), 0);
                QModelIndex const top = part->indexAt(QPoint(first.left() + 1, 1));
                QCOMPARE(s.model()->getVMRow(top), offset);
                QCOMPARE(top.data().toString(), TableRuntime::cellText(offset, column));
                QCOMPARE(part->verticalScrollBar()->value(), view->verticalScrollBar()->value());
            }
        }
    }

    // A page change repaints each part's cells once, with the batch (whose
    // changed cells reach the views together): no
    // part lays its rows out again from a timer afterwards (which would
    // repaint it whole a second time), and the whole table's own cells
    // under the parts are not repainted. Nothing else of the table
    // repaints but the virtual bar (with the whole view under it): not the
    // headers, which show nothing of the selection that moved with the
    // page, nor the bar strips under the parts, which the whole view's
    // layout raises at every page.
    void pageChangeRepaintsEachPartOnce()
    {
        Session s(frozenOptions(1, 1));
        QVERIFY(s.start());
        WFrozenTableView* const view = frozen(s);
        QTRY_COMPARE(view->getParts().size(), 3);
        QTest::qWait(200);
        for (int offset : {40, 80}) {
            PaintTally tally(view);
            QSignalSpy cells(s.model(), &QAbstractItemModel::dataChanged);
            s.send(s.table.answer(configure(QStringLiteral("{offset \"%1\"}").arg(offset))));
            QCOMPARE(s.node()->getAUIOffset(), offset);
            // The page's cells reach the four views in one signal (a cell
            // refreshed later on its own, as those of the row below the page
            // are, still goes alone), not in one signal per cell.
            QVERIFY(!cells.isEmpty());
            QCOMPARE(cells.first().at(0).toModelIndex(), s.model()->index(0, 0));
            QCOMPARE(cells.first().at(1).toModelIndex(),
                     s.model()->index(s.model()->rowCount() - 1, s.model()->columnCount() - 1));
            QVERIFY(cells.count() <= 1 + s.model()->columnCount());
            QStringList shown{PaintTally::nameOf(view), PaintTally::nameOf(s.bar())};
            for (WFrozenSubTableView* const part : view->getParts()) {
                QCOMPARE(tally.paints.value(PaintTally::nameOf(part->viewport())), 1);
                shown << PaintTally::nameOf(part->viewport());
            }
            QCOMPARE(tally.paints.value(PaintTally::nameOf(view->viewport())), 0);
            for (auto it = tally.paints.cbegin(); it != tally.paints.cend(); ++it)
                QVERIFY2(shown.contains(it.key()), qPrintable(it.key()));
        }
    }

    void clicksAreThePlainTables_data()
    {
        QTest::addColumn<QByteArray>("dialogType");
        QTest::addColumn<int>("column");
        QTest::newRow("display array, left part") << QByteArray("DisplayArray") << 0;
        QTest::newRow("display array, centre part") << QByteArray("DisplayArray") << 2;
        QTest::newRow("display array, right part") << QByteArray("DisplayArray") << 4;
        QTest::newRow("input array, left part") << QByteArray("InputArray") << 0;
        QTest::newRow("input array, centre part") << QByteArray("InputArray") << 3;
        QTest::newRow("input array, right part") << QByteArray("InputArray") << 4;
    }
    // A click on a cell of any part sends what the same click sends on a
    // plain table, once; the runtime's answer moves the one current row
    // that every part shows.
    void clicksAreThePlainTables()
    {
        QFETCH(QByteArray, dialogType);
        QFETCH(int, column);
        int const row = 3;
        QString plain;
        {
            Session s(plainOptions(dialogType));
            QVERIFY(s.start());
            QRect const cell = s.view->visualRect(s.model()->indexForVMRow(row, column));
            QTest::mouseClick(s.view->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(cell.left() + 3, cell.center().y()));
            plain = s.events();
            QVERIFY(plain.contains(QStringLiteral("{currentRow \"3\"}")));
        }
        SettingsManager::getInstance()->clear();
        Session s(frozenOptions(1, 1, dialogType));
        QVERIFY(s.start());
        WFrozenTableView* const view = frozen(s);
        QTRY_COMPARE(view->getParts().size(), 3);
        WFrozenSubTableView* const part = partShowing(view, column);
        QRect const cell = part->visualRect(s.model()->indexForVMRow(row, column));
        QTest::mouseClick(part->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.left() + 3, cell.center().y()));
        QString const request = s.events();
        QCOMPARE(request, plain);
        s.answer(request);
        QCOMPARE(s.events(300), QString());
        QCOMPARE(view->getCurrentRow(), row);
        QModelIndex const current = s.model()->indexForVMRow(row, 0);
        for (WFrozenSubTableView* const each : view->getParts()) {
            QCOMPARE(each->selectionModel(), view->selectionModel());
            QCOMPARE(each->currentIndex().row(), current.row());
        }
    }

    // A column resized in the left part's header takes that width in the
    // master and in every other part, once, and the column keeps it; a
    // column moved in the centre part moves everywhere and the runtime
    // hears the plain table's records; moved across the boundary, it
    // changes part.
    void headerChangesReachEveryPart()
    {
        QString plainMove;
        {
            Session s(plainOptions());
            QVERIFY(s.start());
            s.header()->moveSection(3, 1);
            plainMove = s.events();
            QVERIFY(plainMove.contains(QStringLiteral("tabIndex")));
        }
        // Not the plain table's saved order.
        SettingsManager::getInstance()->clear();
        Session s(frozenOptions(1, 1));
        QVERIFY(s.start());
        WFrozenTableView* const view = frozen(s);
        QTRY_COMPARE(view->getParts().size(), 3);
        WHeaderView* const left = view->getPart(WFrozenTableView::Left)->subHeader();
        WHeaderView* const center = view->getPart(WFrozenTableView::Center)->subHeader();
        WHeaderView* const right = view->getPart(WFrozenTableView::Right)->subHeader();

        QSignalSpy masterResized(view->horizontalHeader(), &QHeaderView::sectionResized);
        int const width = left->sectionSize(0) + 30;
        left->resizeSection(0, width);
        QCOMPARE(masterResized.count(), 1);
        QCOMPARE(view->horizontalHeader()->sectionSize(0), width);
        QCOMPARE(s.node()->getColumn(0)->getPreferredWidth(), width);
        QTRY_COMPARE(view->getPart(WFrozenTableView::Center)->x(), view->getPart(WFrozenTableView::Left)->x() + width);
        // Where the column is hidden, it keeps the width for when it shows.
        center->setSectionHidden(0, false);
        QCOMPARE(center->sectionSize(0), width);
        center->setSectionHidden(0, true);

        // The resize made room for the horizontal bar: a new page size.
        s.settle();
        center->moveSection(3, 1);
        QString const moved = s.events();
        QCOMPARE(moved, plainMove);
        s.answer(moved);
        for (QHeaderView const* header : {static_cast<QHeaderView const*>(view->horizontalHeader()),
                                          static_cast<QHeaderView const*>(left),
                                          static_cast<QHeaderView const*>(right)})
            QCOMPARE(header->visualIndex(3), 1);
        QTRY_COMPARE(shownColumns(view->getPart(WFrozenTableView::Center)), (Columns{3, 1, 2}));

        center->moveSection(1, 0);
        QVERIFY(!s.events().isEmpty());
        QTRY_COMPARE(shownColumns(view->getPart(WFrozenTableView::Left)), (Columns{3}));
        QCOMPARE(shownColumns(view->getPart(WFrozenTableView::Center)), (Columns{0, 1, 2}));
        QCOMPARE(shownColumns(view->getPart(WFrozenTableView::Right)), (Columns{4}));
    }

    // While the centre has its horizontal bar, the corner buttons fill the
    // strip under the frozen parts; once the frozen columns fill the width,
    // the centre and its bar go out of sight and so do the corners: the
    // strip shows nothing. Room again brings them back.
    void frozenColumnsFillingTheWidthShowNoBar()
    {
        Session s(frozenOptions(1, 1));
        QVERIFY(s.start());
        WFrozenTableView* const view = frozen(s);
        QTRY_COMPARE(view->getParts().size(), 3);
        auto const cornersShown = [view] {
            int shown = 0;
            for (FakeCornerButton const* corner :
                 view->findChildren<FakeCornerButton*>(QString(), Qt::FindDirectChildrenOnly))
                shown += corner->isVisible() ? 1 : 0;
            return shown;
        };
        WFrozenSubTableView* const center = view->getPart(WFrozenTableView::Center);
        center->subHeader()->resizeSection(2, 3 * view->width());
        QTRY_VERIFY(view->horizontalScrollBar()->isVisible());
        QTRY_COMPARE(cornersShown(), 2);

        WHeaderView* const left = view->getPart(WFrozenTableView::Left)->subHeader();
        int const before = left->sectionSize(0);
        left->resizeSection(0, 2 * view->width());
        QTRY_VERIFY(!view->rect().intersects(center->geometry()));
        QCOMPARE(cornersShown(), 0);

        left->resizeSection(0, before);
        QTRY_VERIFY(view->rect().intersects(center->geometry()));
        QTRY_COMPARE(cornersShown(), 2);
    }

    // The header menu offers the freeze entries for the clicked column;
    // they freeze up to it or unfreeze. What the user chose comes back with
    // the table, an unfreeze too.
    void freezeEntriesChangeAndKeepTheCounts()
    {
        QString const key = QStringLiteral("Forms/Table Columns/f.name_t/");
        SettingsManager* const settings = SettingsManager::getInstance();
        {
            Session s(frozenOptions(0, 0));
            QVERIFY(s.start());
            WFrozenTableView* const view = frozen(s);
            QStringList const entries = s.headerMenu(2, std::bind(pick, QStringLiteral("Left Frozen")));
            QVERIFY2(entries.contains(QStringLiteral("Left Frozen[ ]")), qPrintable(entries.join(',')));
            QVERIFY(entries.contains(QStringLiteral("Right Frozen[ ]")));
            QVERIFY(entries.contains(QStringLiteral("Unfreeze(off)")));
            QTRY_COMPARE(shownColumns(view->getPart(WFrozenTableView::Left)), (Columns{0, 1, 2}));
            QCOMPARE(view->getLeftCount(), 3);

            // The right part starts at the clicked column of the centre.
            WHeaderView* const center = view->getPart(WFrozenTableView::Center)->subHeader();
            QStringList const more = contextMenu(center->viewport(), sectionCenter(center, 4),
                                                 std::bind(pick, QStringLiteral("Right Frozen")));
            QVERIFY2(more.contains(QStringLiteral("Left Frozen[ ](off)")), qPrintable(more.join(',')));
            QVERIFY(more.contains(QStringLiteral("Right Frozen[ ]")));
            QVERIFY(more.contains(QStringLiteral("Unfreeze")));
            QTRY_COMPARE(shownColumns(view->getPart(WFrozenTableView::Right)), (Columns{4}));
            QCOMPARE(shownColumns(view->getPart(WFrozenTableView::Center)), (Columns{3}));
            // The runtime hears at most of a new page when the view's room
            // changed.
            QString const sent = s.settle();
            QVERIFY2(QString(sent).remove(QRegularExpression(QStringLiteral(
                                              "\\{ConfigureEvent 0\\{\\{idRef \"100\"\\}\\{pageSize \"\\d+\"\\}"
                                              "\\{bufferSize \"\\d+\"\\}\\}\\{\\}\\}")))
                         .isEmpty(),
                     qPrintable(sent));
        }
        // The table writes its settings when its last holder lets it go,
        // which can come after its session ended.
        QTRY_COMPARE(settings->getValue(key + QStringLiteral("leftFrozenColumns")).toInt(), 3);
        QCOMPARE(settings->getValue(key + QStringLiteral("rightFrozenColumns")).toInt(), 1);
        {
            Session s(frozenOptions(0, 0));
            QVERIFY(s.start());
            WFrozenTableView* const view = frozen(s);
            QTRY_COMPARE(shownColumns(view->getPart(WFrozenTableView::Left)), (Columns{0, 1, 2}));
            QCOMPARE(shownColumns(view->getPart(WFrozenTableView::Right)), (Columns{4}));
            // On a frozen column its own entry is checked; unchecking it
            // unfreezes from that column on.
            WHeaderView* const left = view->getPart(WFrozenTableView::Left)->subHeader();
            QStringList const entries = contextMenu(left->viewport(), sectionCenter(left, 1),
                                                    std::bind(pick, QStringLiteral("Unfreeze")));
            QVERIFY2(entries.contains(QStringLiteral("Left Frozen[x]")), qPrintable(entries.join(',')));
            QVERIFY(entries.contains(QStringLiteral("Right Frozen[ ](off)")));
            QTRY_VERIFY(view->getParts().isEmpty());
        }
        QTRY_COMPARE(settings->getValue(key + QStringLiteral("leftFrozenColumns"), -1).toInt(), 0);
        {
            Session s(frozenOptions(0, 0));
            QVERIFY(s.start());
            // No part may come: time for a late one.
            QTest::qWait(50);
            QVERIFY(frozen(s)->getParts().isEmpty());
        }
    }

    void adjustSizeInAPartFitsTheColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("left part") << 0;
        QTest::newRow("centre part") << 2;
        QTest::newRow("right part") << 4;
    }
    // "Adjust Size" in a part's header fits the column to its cells as on
    // the plain table, and the part shows it at that width.
    void adjustSizeInAPartFitsTheColumn()
    {
        QFETCH(int, column);
        Session s(frozenOptions(1, 1));
        QVERIFY(s.start());
        WFrozenTableView* const view = frozen(s);
        QTRY_COMPARE(view->getParts().size(), 3);
        WHeaderView* const header = partShowing(view, column)->subHeader();
        header->resizeSection(column, 300);
        QTRY_COMPARE(view->columnWidth(column), 300);
        contextMenu(header->viewport(), sectionCenter(header, column), std::bind(pick, QStringLiteral("Adjust Size")));
        QTRY_VERIFY(view->columnWidth(column) < 300);
        int const adjusted = view->columnWidth(column);
        QTRY_COMPARE(partShowing(view, column)->columnWidth(column), adjusted);
        // The width Qt's own fitting gives the column on the whole table.
        view->setColumnWidth(column, 300);
        view->resizeColumnToContents(column);
        QCOMPARE(view->columnWidth(column), adjusted);
    }

    // "Left Frozen" on a frozen column with its mark cleared keeps the
    // columns before it frozen.
    void uncheckingLeftFrozenKeepsTheColumnsBefore()
    {
        Session s(frozenOptions(3, 0));
        QVERIFY(s.start());
        WFrozenTableView* const view = frozen(s);
        QTRY_COMPARE(shownColumns(view->getPart(WFrozenTableView::Left)), (Columns{0, 1, 2}));
        WHeaderView* const left = view->getPart(WFrozenTableView::Left)->subHeader();
        contextMenu(left->viewport(), sectionCenter(left, 1), std::bind(pick, QStringLiteral("Left Frozen")));
        QTRY_COMPARE(shownColumns(view->getPart(WFrozenTableView::Left)), (Columns{0}));
        QCOMPARE(shownColumns(view->getPart(WFrozenTableView::Center)), (Columns{1, 2, 3, 4}));
    }

    void lowerRowsFollowAfterTheBufferShrankAndGrew_data()
    {
        QTest::addColumn<bool>("frozenTable");
        QTest::addColumn<QByteArray>("dialogType");
        QTest::newRow("plain") << false << QByteArray("DisplayArray");
        QTest::newRow("frozen") << true << QByteArray("DisplayArray");
        QTest::newRow("plain, construct") << false << QByteArray("Construct");
        QTest::newRow("frozen, construct") << true << QByteArray("Construct");
    }
    // A smaller page makes the runtime drop the cells of the lower rows, a
    // larger one gives new cells for them. The runtime then changes those
    // rows in place (a total, a status refreshed), and every part shows
    // each change; in construct mode the cell of the current row, and only
    // that one, takes input.
    void lowerRowsFollowAfterTheBufferShrankAndGrew()
    {
        QFETCH(bool, frozenTable);
        QFETCH(QByteArray, dialogType);
        Session s(frozenTable ? frozenOptions(1, 0, dialogType) : plainOptions(dialogType));
        QVERIFY(s.start());
        int const full = s.table.bufferSize();
        QVERIFY(full > 4);
        // What the view asks for when its window gets smaller and larger;
        // an odd number of rows dropped, so that a row given anew differs
        // in parity from the count of cells made before it.
        int const smaller = full % 2 == 0 ? 5 : 4;
        s.answer(pageSizeEvent(smaller - 1));
        QCOMPARE(s.table.bufferSize(), smaller);
        QCOMPARE(s.model()->rowCount(), smaller);
        s.answer(pageSizeEvent(full - 1));
        QCOMPARE(s.table.bufferSize(), full);
        int const last = full - 1;
        // A new cell of a lower row is that row's in stripe and visibility,
        // whatever rows were given before; its name keeps the row it was
        // made with, given to no other cell.
        for (int column : {0, 3}) {
            Shared<NValue> const value = s.node()->getValue(last, column);
            QVERIFY(value);
            QVERIFY(value->getRow() > last);
            QVERIFY2(value->getExplicitName().endsWith(QLatin1Char('_') + QString::number(value->getRow())),
                     qPrintable(value->getExplicitName()));
            QCOMPARE(value->isOdd(), last % 2 == 0);
            QVERIFY(!value->isHidden());
        }
        for (int column : {0, 3}) {
            QByteArray const total = "total" + QByteArray::number(column);
            s.send(s.table.update(TableRuntime::valueId(column, last), "{value \"" + total + "\"}"));
            QTRY_COMPARE(s.shown(last, column), QString::fromLatin1(total));
        }
        if (dialogType != "Construct")
            return;
        s.send(s.table.tableUpdate("{currentRow \"" + QByteArray::number(last) + "\"}{active \"1\"}"));
        for (int column : {0, 3}) {
            FWidget* const current = s.node()->getValue(last, column)->getFWidget();
            FWidget* const other = s.node()->getValue(last - 1, column)->getFWidget();
            QVERIFY(current && other);
            QTRY_COMPARE(current->getActiveState(), int(FWidget::Active));
            QCOMPARE(other->getActiveState(), int(FWidget::Inactive));
        }
    }

    // A drag from one part into the next is one entry for the runtime, and
    // it hears of the Value under the mouse in the part that shows it.
    void dragOverThePartsIsOneEntry()
    {
        Session s(frozenOptions(1, 1));
        QVERIFY(s.open());
        QVERIFY(s.settlePageSize());
        WFrozenTableView* const view = frozen(s);
        QTRY_COMPARE(view->getParts().size(), 3);
        QMimeData mime;
        mime.setText(QStringLiteral("dropped text"));
        auto cell = [&](WFrozenSubTableView* part, int row, int column) {
            return part->visualRect(s.model()->indexForVMRow(row, column)).center();
        };
        WFrozenSubTableView* const left = view->getPart(WFrozenTableView::Left);
        WFrozenSubTableView* const center = view->getPart(WFrozenTableView::Center);
        QDragEnterEvent enterLeft(cell(left, 2, 0), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                                  Qt::NoModifier);
        QApplication::sendEvent(left->viewport(), &enterLeft);
        QCOMPARE(s.events(), EndToEnd::dragDropEvent(TableRuntime::TableId, QStringLiteral("dragEnter"),
                                 QStringLiteral("{dndMimeTypes \"text/plain\"}{dndOperation \"copy\"}")));
        s.send(s.table.dragDropInfo("{dndIdRef \"100\"}{dndAccepted \"1\"}{dndFeedback \"select\"}"
                                    "{dndRequiredMimeType \"text/plain\"}"));
        QDragLeaveEvent leave;
        QApplication::sendEvent(left->viewport(), &leave);
        QDragEnterEvent enterCenter(cell(center, 2, 2), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                                    Qt::NoModifier);
        QApplication::sendEvent(center->viewport(), &enterCenter);
        QDragMoveEvent move(cell(center, 2, 2), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                            Qt::NoModifier);
        QApplication::sendEvent(center->viewport(), &move);
        QVERIFY(move.isAccepted());
        QCOMPARE(s.events(), EndToEnd::dragDropEvent(TableRuntime::valueId(2, 2), QStringLiteral("dragOver"),
                                 QStringLiteral("{dndOperation \"copy\"}")));
        QCOMPARE(s.events(400), QString());
    }

};

ZEL_TEST(TestTableFrozen);

} // namespace tablefrozen

#include "tst_tablefrozen.moc"
