/*
 * Lets a table keep columns fixed at its left and right edges while the middle ones scroll, by
 * steering one whole view and the part views laid over its columns. The frozen state is two
 * counts, left and right, which finalizeView takes from the table's style or from positive saved
 * values and passes to the view's freeze. The header menu changes the counts later: one method
 * adds the entries, another applies the chosen one and marks the settings as changed. The
 * destructor writes the counts back if that mark is set. Size, grid and selection calls go to the
 * whole view's own setters for its parts, and most methods do nothing without a view.
 */
#include "view/tables/tableprivatefrozen.h"

#include "exe-monitor/config/settingsmanager.h"
#include "view/tables/ntable.h"
#include "view/tables/wfrozentableview.h"
#include "view/tables/wtablemodel.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>

namespace {

// Kept as the data of the menu actions and read back when one is chosen. The numbers start at 1
// because an action without data reads as 0, which must match no entry.
enum FreezeEntry { LeftFrozen = 1, RightFrozen = 2, Unfreeze = 3 };

// The store, or none while the user's settings are switched off.
SettingsManager* store()
{
    SettingsManager* const settings = SettingsManager::getInstance();
    return settings && !settings->isSettingsDisabled() ? settings : nullptr;
}

int styleCount(NTable* table, SA_Name name)
{
    return table->getStyleProperty(name, nullptr).toInt();
}

} // namespace

// The environment is read once, at the first call; changing the variable later has no effect. A
// variable that is set but empty counts as off.
bool NTable::isFrozenTableTestEnabled()
{
    static bool const enabled = !qEnvironmentVariableIsEmpty("ZEL_FROZEN_TABLE_TEST");
    return enabled;
}

TablePrivateFrozenTableView::TablePrivateFrozenTableView(Shared<NTable> const& table)
    : TablePrivateTableView(table)
{
}

TablePrivateFrozenTableView::~TablePrivateFrozenTableView()
{
    NTable* const table = getTable().data();
    WFrozenTableView* const view = getFrozenView();
    SettingsManager* const settings = store();
    // Counts that came from the style or the store are not written back; a choice in the header
    // menu has to have set the mark. This must run before the view is destroyed below, since the
    // counts are read from it.
    if (table && view && settings && m_settingsChanged && table->areSettingsUsable()) {
        // What the user chose last is kept, an unfrozen side too (0), so
        // that it is not frozen again by an older choice.
        QString const key = table->getSettingsKey();
        int const columns = getModel() ? getModel()->columnCount() : 0;
        // The boundary is the visual index of the last column that is not frozen on the right,
        // negative when there is none. With 8 columns and boundary 5, columns 6 and 7 are frozen:
        // 8 - 1 - 5 = 2.
        int const right = view->getRightBoundary() >= 0 ? columns - 1 - view->getRightBoundary() : 0;
        settings->setValue(key + QStringLiteral("leftFrozenColumns"), qMax(view->getLeftCount(), 0));
        settings->setValue(key + QStringLiteral("rightFrozenColumns"), qMax(right, 0));
    }
    if (view) {
        // As the plain table: the editor closes while the strategy is still
        // there; then no part reaches back here.
        view->setNoEditMode();
        view->destroy();
        for (WFrozenSubTableView* const part : view->getParts())
            part->setModel(nullptr);
    }
}

WTableView* TablePrivateFrozenTableView::makeTableView(QWidget* parent, QString const& name)
{
    m_settingsChanged = false;
    auto* const view = new WFrozenTableView(this, parent, name);
    // The whole view stays first in the list; setupTables adds the parts behind it.
    m_views = {view};
    return view;
}

WHeaderView* TablePrivateFrozenTableView::makeHorizontalHeader(QWidget* widget)
{
    if (auto* const view = qobject_cast<WFrozenTableView*>(widget))
        return new WFrozenHeaderView(view, getTable());
    return TablePrivateTableView::makeHorizontalHeader(widget);
}

WFrozenTableView* TablePrivateFrozenTableView::getFrozenView() const
{
    return qobject_cast<WFrozenTableView*>(getTableView());
}

QRect TablePrivateFrozenTableView::getVisualRect(QModelIndex const& index) const
{
    WFrozenTableView const* const view = getFrozenView();
    return view ? view->getVisualRect(index) : QRect();
}

// Rebuilds the list from the view's present parts and returns its length, the whole view included;
// 0 without a view. The list must be renewed when parts come or go, because clearFocus and
// getWidgetList walk it.
int TablePrivateFrozenTableView::setupTables()
{
    m_views.clear();
    if (WFrozenTableView* const view = getFrozenView()) {
        m_views << view;
        for (WFrozenTableView::Part const part :
             {WFrozenTableView::Left, WFrozenTableView::Right, WFrozenTableView::Center}) {
            if (WFrozenSubTableView* const sub = view->getPart(part))
                m_views << sub;
        }
    }
    return m_views.size();
}

void TablePrivateFrozenTableView::finalizeView()
{
    NTable* const table = getTable().data();
    WFrozenTableView* const view = getFrozenView();
    if (table && view) {
        int left = styleCount(table, SA_leftFrozenColumns);
        int right = styleCount(table, SA_rightFrozenColumns);
        SettingsManager* const settings = store();
        if (settings && table->areSettingsUsable() && !table->ignoresSavedSettings()) {
            QString const key = table->getSettingsKey();
            int const savedLeft = settings->getValue(key + QStringLiteral("leftFrozenColumns"), -1).toInt();
            int const savedRight = settings->getValue(key + QStringLiteral("rightFrozenColumns"), -1).toInt();
            if (savedLeft > 0)
                left = savedLeft;
            if (savedRight > 0)
                right = savedRight;
        }
        int const last = getModel()->columnCount() - 1;
        // The test switch freezes at least one column on the left even when neither style nor
        // settings ask for it.
        int const atLeast = NTable::isFrozenTableTestEnabled() ? 1 : -1;
        int const l = qMin(qMax(atLeast, left), last);
        // The left side is served first and the right gets what remains, so that one column is
        // left to scroll. With 5 columns, left 3 and right 4: last is 4, l is 3, r is cut to 1,
        // and one column stays in the middle.
        int const r = qMin(right, last - l);
        view->freeze(l, r);
        table->updateStyle(nullptr);
    }
    TablePrivateTableView::finalizeView();
}

QList<QWidget*> TablePrivateFrozenTableView::getWidgetList() const
{
    QList<QWidget*> list = TablePrivateTableView::getWidgetList();
    // Starts at 1 because entry 0 is the whole view, not a part.
    for (int i = 1; i < m_views.size(); ++i) {
        if (auto* const part = qobject_cast<WFrozenSubTableView*>(m_views.at(i)))
            list << part << part->subHeader();
    }
    return list;
}

bool TablePrivateFrozenTableView::isHeader(QObject const* object) const
{
    if (TablePrivateTableView::isHeader(object))
        return true;
    WFrozenTableView* const view = getFrozenView();
    if (!view || !object)
        return false;
    for (WFrozenSubTableView* const part : view->getParts()) {
        if (object == part->subHeader())
            return true;
    }
    return false;
}

int TablePrivateFrozenTableView::getRowHeight() const
{
    WFrozenTableView* const view = getFrozenView();
    return view ? view->verticalHeader()->defaultSectionSize() : 0;
}

void TablePrivateFrozenTableView::setRowsHeight(int h)
{
    WFrozenTableView* const view = getFrozenView();
    if (view && h > getRowHeight())
        view->setDefaultSectionSizes(h);
}

void TablePrivateFrozenTableView::setColumnWidth(int column, int width)
{
    if (WFrozenTableView* const view = getFrozenView())
        view->setColumnsWidth(column, width);
}

void TablePrivateFrozenTableView::resizeColumnToContents(int column)
{
    if (WFrozenTableView* const view = getFrozenView())
        view->resizeColumnsToContents(column);
}

void TablePrivateFrozenTableView::setColumnHidden(int column, bool hidden)
{
    if (WFrozenTableView* const view = getFrozenView())
        view->setColumnsHidden(column, hidden);
}

void TablePrivateFrozenTableView::setShowGrid(bool on)
{
    if (WFrozenTableView* const view = getFrozenView())
        view->setShowGrids(on);
}

void TablePrivateFrozenTableView::setSelectionMode(QAbstractItemView::SelectionMode mode)
{
    if (WFrozenTableView* const view = getFrozenView())
        view->setSelectionModes(mode);
}

void TablePrivateFrozenTableView::clearFocus()
{
    for (QAbstractItemView* const view : m_views) {
        if (view)
            view->clearFocus();
    }
    // The table view's own version is passed over, as the loop has already cleared the whole view;
    // this call still drops a menu waiting for its cell.
    TablePrivateItemView::clearFocus();
}

void TablePrivateFrozenTableView::updatePending()
{
    TablePrivateTableView::updatePending();
    // The sort indicator may have been switched on or off alone, which the
    // header does not signal.
    if (WFrozenTableView* const view = getFrozenView()) {
        if (WFrozenHeaderView* const header = view->getFrozenHeader())
            header->synchronizeSortIndicator();
        // The parts show the cells the whole view repaints after a batch.
        for (WFrozenSubTableView* const part : view->getParts()) {
            // Pending row layout comes before the repaint, so that the part paints the rows at
            // their new places.
            part->layOutPendingRows();
            part->viewport()->update();
        }
    }
}

// Gives a part's header the same setup as the table's own header.
void TablePrivateFrozenTableView::configurePartHeader(WHeaderView* header, QString const& name)
{
    configureHorizontalHeader(header, name);
}

void TablePrivateFrozenTableView::customizeHeaderContexMenu(int section, QMenu* menu)
{
    WFrozenTableView* const view = getFrozenView();
    if (section < 0 || !menu || !view)
        return;
    QHeaderView const* const header = view->horizontalHeader();
    int const n = header->count();
    // Frozen sides are ranges of visual positions, so the section is translated first; columns may
    // have been moved by the user.
    int const v = header->visualIndex(section);
    int const l = view->getLeftCount();
    int const r = view->getRightBoundary();
    QAction* const left = menu->addAction(QObject::tr("Left Frozen"));
    left->setData(LeftFrozen);
    left->setCheckable(true);
    QAction* const right = menu->addAction(QObject::tr("Right Frozen"));
    right->setData(RightFrozen);
    right->setCheckable(true);
    QAction* const unfreeze = menu->addAction(QObject::tr("Unfreeze"));
    unfreeze->setData(Unfreeze);
    // A column already frozen on one side offers just that side, ticked, so that choosing it
    // releases the column. With l = 2 and r = 7, position 1 is left, 8 is right and 4 is in the
    // middle.
    if (l > 0 && v < l) {
        left->setEnabled(true);
        left->setChecked(true);
        right->setEnabled(false);
        right->setChecked(false);
    } else if (r >= 0 && v > r) {
        left->setEnabled(false);
        left->setChecked(false);
        right->setEnabled(true);
        right->setChecked(true);
    } else {
        left->setChecked(false);
        right->setChecked(false);
        // Freezing up to v must leave a middle column. With l = 2 and r = 7, position 7 cannot go
        // left, as 0 to 7 would use up the middle; likewise position 2 cannot go right. With no
        // right side, the last column takes the place of r.
        left->setEnabled(v < r || (r < 0 && v < n - 1));
        right->setEnabled(l < v || (l < 0 && v > 0));
    }
    unfreeze->setEnabled(l > 0 || r >= 0);
    menu->addSeparator();
}

void TablePrivateFrozenTableView::performHeaderContexAction(int section, QAction* action)
{
    WFrozenTableView* const view = getFrozenView();
    if (section < 0 || !action || !view)
        return;
    int const entry = action->data().toInt();
    if (entry != LeftFrozen && entry != RightFrozen && entry != Unfreeze)
        return;
    QHeaderView const* const header = view->horizontalHeader();
    int const n = header->count();
    int const v = header->visualIndex(section);
    int const r = view->getRightBoundary();
    int const rightCount = r >= 1 ? n - 1 - r : 0;
    // Qt toggles a checkable action before it is handed over, so this is the new state: 1 when the
    // column is to be frozen, 0 when it is to be released.
    int const c = action->isChecked() ? 1 : 0;
    m_settingsChanged = true;
    if (entry == Unfreeze)
        view->freeze(0, 0);
    else if (entry == LeftFrozen)
        view->freeze(v + c, rightCount);
    else
        view->freeze(view->getLeftCount(), (n - 1 - v) + c);
}
