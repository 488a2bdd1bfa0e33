// The user's requests on the table's header: sorting, the header menu with
// hiding and showing columns and the column chooser, and moved columns.
// The runtime sorts and decides what is shown; the client asks and shows the
// answer.

#include "view/tables/ntable.h"

#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/questionbox.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/tables/columnlisttoolboxmanager.h"
#include "view/tables/ntablecolumn.h"
#include "view/tables/tableprivate.h"
#include "view/tables/wheaderview.h"
#include "view/tables/wtablemodel.h"
#include "view/tree/names.h"
#include "view/windows/nwindow.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDebug>
#include <QDesktopWidget>
#include <QMenu>
#include <QPointer>

// Puts the sort held in the node's attributes on the header. An empty sort type hides the arrow,
// "asc" points it ascending, and every other text reads as descending.
void NTable::applySortIndicator()
{
    WHeaderView* const header = m_private ? m_private->getHorizontalHeader() : nullptr;
    if (!header)
        return;
    if (getAUISortType().isEmpty()) {
        header->setSortIndicatorShown(false);
        return;
    }
    header->setSortIndicator(getAUISortColumn(), getAUISortType() == QLatin1String("asc") ? Qt::AscendingOrder
                                                                                           : Qt::DescendingOrder);
    header->setSortIndicatorShown(true);
}

// Turns a header click into a sort request. The new sort is only sent to the runtime, never stored
// here, so the steps before it can stop the request without anything to undo.
void NTable::changeOrder(int logicalIndex)
{
    // The header turned its indicator on the click already; it shows the
    // runtime's sort until the runtime answers.
    applySortIndicator();
    updateAttribute(NAttr::SortColumn, QString::number(getAUISortColumn()));
    if (getAUIUnsortableColumns())
        return;
    View* const view = getView();
    if (!view)
        return;
    ControllerUI* const events = view->getControllerUI();
    // Read once before focus is requested, because it also decides further down whose value is
    // validated. If another node is current, that node is asked here and the main node is told to
    // focus this table, all ahead of the sort attributes.
    bool const wasCurrent = isCurrentTable();
    if (!wasCurrent) {
        if (Shared<NWindow> const window = view->getCurrentWindowNode())
            view->getShowScheduler().scheduleResetCurrentFocus(window);
        if (Shared<Node> const current = currentNode())
            current->askForValueValidation(true);
        if (view->getMainNode())
            events->sendAttribute(Shared<Node>(view->getMainNode().node()), NAttr::Focus, QString::number(getId()),
                                  false);
    }
    // Only display and input arrays sort. In other dialogs the click can still have moved the
    // focus above, but it ends by setting the selection up again.
    QString const dialogType = getAUIDialogType();
    if (dialogType != NEnum::DisplayArray && dialogType != NEnum::InputArray) {
        initSelection();
        return;
    }
    // A missing column does not stop the request; only a column that is found and marked
    // unsortable does.
    Shared<NTableColumn> const column = getColumn(logicalIndex);
    if (column && column->getAUIUnsortable())
        return;
    // The table was already current, so the value being edited is its own and is validated before
    // the sort is asked for.
    if (wasCurrent)
        askForValueValidation(true);
    // With column 2 sorted "asc", a click on 2 sends only the type "desc", and the click after the
    // runtime's answer sends "asc" again. A click on column 4 sends sort column 4 first and then
    // "asc".
    QString sortType = QStringLiteral("asc");
    if (getAUISortColumn() != logicalIndex)
        events->sendAttribute(Shared<Node>(this), NAttr::SortColumn, QString::number(logicalIndex), false);
    else if (getAUISortType() == QLatin1String("asc"))
        sortType = QStringLiteral("desc");
    events->sendAttribute(Shared<Node>(this), NAttr::SortType, sortType, false);
}

// Builds the header's menu, runs it, and acts on the chosen entry. The column entries are matched
// through a map and the fixed ones by their action pointers.
void NTable::manageHeaderContextMenu(WHeaderView* header, QContextMenuEvent const* event)
{
    if (!m_private || !header || !event)
        return;
    QWidget* const mainWidget = getMainWidget();
    // Owned by the table's widget: the runtime may remove the table while
    // the menu runs, and the menu goes with it.
    QPointer<QMenu> const menu = new QMenu(mainWidget);
    menu->setObjectName(QStringLiteral("solmar_popup"));

    QMap<QAction*, int> columnEntries;
    if (!getAUIUnhidableColumns()) {
        int const count = m_private->getModel()->columnCount();
        // Counted first so that the last visible column cannot be switched off: with three columns
        // and two hidden the count is 1, and the entry of the remaining column is disabled.
        int visible = 0;
        for (int i = 0; i < count; ++i)
            visible += m_private->isColumnHidden(i) ? 0 : 1;
        bool const current = isCurrentTable();
        bool const display = getAUIDialogType() == NEnum::DisplayArray;
        for (int i = 0; i < count; ++i) {
            // A column whose hidden attribute is exactly 1 gets no entry; one with another nonzero
            // value keeps its entry and can be brought back.
            Shared<NTableColumn> const column = getColumn(i);
            if (!column || column->getAUIUnhidable() || column->getAUIHidden() == 1)
                continue;
            QAction* const entry = menu->addAction(ColumnListToolboxManager::oneLine(column->getAUIText()));
            entry->setCheckable(true);
            // Unticked only when the view and the column node agree that it is hidden.
            bool const hidden = m_private->isColumnHidden(i) && column->isHidden();
            entry->setChecked(!hidden);
            bool const lastVisible = !m_private->isColumnHidden(i) && visible == 1;
            // The column holding the current cell can be toggled only in a display array, and even
            // there not when it is the last visible one.
            if (current && i == m_private->getCurrentCol())
                entry->setEnabled(display && !lastVisible);
            else
                entry->setEnabled(!lastVisible);
            columnEntries.insert(entry, i);
        }
    }
    menu->addSeparator();

    // The keyboard gives no useful mouse position, so the menu opens near the main widget's
    // corner. The same point decides the clicked column and anchors the column chooser.
    QPoint const position = event->reason() == QContextMenuEvent::Keyboard && mainWidget
                                ? mainWidget->mapToGlobal(QPoint(10, 10))
                                : event->globalPos();
    // Qt returns -1 when the point lies over no section.
    int const clicked = header->logicalIndexAt(header->mapFromGlobal(position).x());
    qDebug("clicked index:%d in hdr:%s", clicked, qPrintable(header->objectName()));
    m_private->customizeHeaderContexMenu(clicked, menu);

    // These two pointers stay null when their entry is not offered. The chosen action is known to
    // be non-null before it is compared, so a missing entry never matches.
    QAction* more = nullptr;
    if (!getAUIUnhidableColumns())
        more = menu->addAction(QCoreApplication::translate("NTable", "More..."));
    QAction* adjust = nullptr;
    Shared<NTableColumn> const clickedColumn = getColumn(clicked);
    if (clickedColumn && !clickedColumn->getAUIUnsizable())
        adjust = menu->addAction(QCoreApplication::translate("NTable", "Adjust Size"));
    QAction* const resetAll = menu->addAction(QCoreApplication::translate("NTable", "Reset to Defaults"));
    QAction* const resetOrder = menu->addAction(QCoreApplication::translate("NTable", "Reset Sort Order"));

    QPointer<NTable> const alive(this);
    QPointer<WHeaderView> const shownHeader(header);
    QAction* const chosen = menu->exec(position);
    // The menu's loop may have seen the table, its header or the menu go.
    if (!menu || !alive || !shownHeader || !m_private || flags().destroying) {
        delete menu.data();
        return;
    }
    std::unique_ptr<QMenu> const done(menu.data());
    if (!chosen)
        return;
    // The column is looked up again by index, since the columns may have changed while the menu
    // was open.
    if (columnEntries.contains(chosen)) {
        if (Shared<NTableColumn> const column = getColumn(columnEntries.value(chosen)))
            column->setHiddenByUser(!column->isHidden());
    } else if (chosen == more) {
        manageColumnListToolBox(position);
    } else if (chosen == adjust) {
        m_private->resizeColumnToContents(clicked);
        header->applyResizeFillsEmptySpaceStyle();
    } else if (chosen == resetAll) {
        resetToDefaults();
    } else if (chosen == resetOrder) {
        resetSort();
    } else {
        // What is left are entries added by customizeHeaderContexMenu, which was given the same
        // clicked column.
        m_private->performHeaderContexAction(clicked, chosen);
    }
}

// Runs the column chooser and, once accepted, applies only the differences between its ticks and
// the columns' present state.
void NTable::manageColumnListToolBox(QPoint const& position)
{
    // Owned by the table's widget: the runtime may remove the table while
    // the chooser runs, and the chooser goes with it. Through the one dialog
    // queue, as every modal dialog of the program.
    QPointer<ColumnListToolboxManager> const dialog = new ColumnListToolboxManager(Shared<NTable>(this));
    dialog->setAnchor(position);
    if (QWidget* const mainWidget = getMainWidget())
        applyLookAndFeelTo(dialog, nullptr, mainWidget->style());
    dialog->setFocus();
    QPointer<NTable> const alive(this);
    int const result = QuestionBox::execDialog(dialog);
    // Ownership is taken only after the dialog's loop: if the dialog was deleted meanwhile, the
    // QPointer is null and nothing is deleted twice.
    std::unique_ptr<ColumnListToolboxManager> const done(dialog.data());
    if (!dialog || result != QDialog::Accepted || !alive || !m_private || flags().destroying)
        return;
    ColumnListToolboxManager::CLTModel* const model = dialog->getModel();
    // Counts listed children only, so it must follow the same filter and order as the chooser's
    // model. If the first child is not listed, the second one is model row 0.
    int row = 0;
    for (Shared<Node> const& child : getChildren()) {
        if (!ColumnListToolboxManager::isListed(child))
            continue;
        Shared<NTableColumn> const column(child);
        bool const show = model->data(model->index(row++, 0), Qt::CheckStateRole).toInt() == Qt::Checked;
        // Any nonzero value counts as hidden here.
        bool const hidden = column->getAUIHidden() != 0;
        if (show && hidden)
            column->setHiddenByUser(false);
        else if (!show && !hidden)
            column->setHiddenByUser(true);
    }
}

// The indexes of the move are ignored, because one move shifts other columns too: taking the last
// of three to the front changes all three positions. So each column reports its own.
void NTable::on_HorizontalHeaderSectionMoved(int, int, int)
{
    for (Shared<Node> const& child : getChildren()) {
        if (child->getTag() != NName::NodeTableColumn)
            continue;
        Shared<NTableColumn> const column(child);
        column->sendTabIndex();
        column->sendOrdinal();
    }
    // The indicator and the columns' resize modes follow the new order.
    updateAttribute(NAttr::SortColumn, QString::number(getAUISortColumn()));
    updateAttribute(NAttr::UnsizableColumns,
                    getAUIUnsizableColumns() ? QStringLiteral("1") : QStringLiteral("0"));
    initSelection();
}

// Keeps the present sort as the one resetSort returns to, so it has to run before the user's
// sorting changes the attributes.
void NTable::storeInitialSort()
{
    m_initialSortColumn = getAUISortColumn();
    m_initialSortType = getAUISortType();
}

// Asks the runtime for the stored sort. Unlike changeOrder it sends both attributes whatever the
// present sort is; an empty stored type asks for no sort.
void NTable::resetSort()
{
    View* const view = getView();
    if (!view)
        return;
    ControllerUI* const events = view->getControllerUI();
    events->sendAttribute(Shared<Node>(this), NAttr::SortColumn, QString::number(m_initialSortColumn), false);
    events->sendAttribute(Shared<Node>(this), NAttr::SortType, m_initialSortType, false);
    m_showCurrentRowRequested = true;
}
