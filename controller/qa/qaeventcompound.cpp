// Input that needs to know the kind of widget it acts on: a folder page
// chosen, an item of an open popup menu, a menu group popped up, a splitter
// moved, a window method, a row of a table or tree found by its text and
// clicked, a tab clicked. Each ends in the tick it reaches the head of the
// queue, except the menu item, which waits a few ticks for its menu.
#include "controller/qa/qaeventplayer.h"

#include "controller/session/view.h"
#include "exe-monitor/foundation/globals.h"
#include "view/actions/nstartmenugroup.h"
#include "view/actions/ntopmenugroup.h"
#include "view/forms/nfolder.h"
#include "view/tables/wtablemodel.h"
#include "view/tables/wtableview.h"
#include "view/tables/wtreeview.h"
#include "view/widget/wsplitter.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>

namespace {

// "name(Class)", with both halves "(object is NULL)" for no object.
QString nameAndClass(QObject const* object)
{
    QString const none = QStringLiteral("(object is NULL)");
    return object ? QStringLiteral("%1(%2)").arg(object->objectName(), QLatin1String(object->metaObject()->className()))
                  : QStringLiteral("%1(%1)").arg(none);
}

// The rows that the system's own views show are the runtime's rows from
// the offset of their node: the first node up from the view tells it.
int ownViewOffset(View* view, QWidget* itemView)
{
    for (QWidget* widget = itemView; view && widget; widget = widget->parentWidget()) {
        Shared<Node> const node = view->getNode(view->getIdByQWidget(widget));
        if (node)
            return node->getAUIOffset();
    }
    return 0;
}

} // namespace

// ---- Events ----------------------------------------------------------------------

QASendFolderEvent::QASendFolderEvent(View* view, int delay, int folderId, QWidget* page)
    : QAEvent(SendFolder, view, delay)
    , folderId(folderId)
    , page(page)
{
}

QAActivateContextMenuItem::QAActivateContextMenuItem(View* view, int delay, QString const& item,
                                                     QString const& subItem, QString const& subSubItem)
    : QAEvent(ActivateContextMenuItem, view, delay)
    , item(item)
    , subItem(subItem)
    , subSubItem(subSubItem)
{
}

QAPopupGroupEvent::QAPopupGroupEvent(View* view, int delay, int groupId)
    : QAEvent(PopupGroup, view, delay)
    , groupId(groupId)
{
}

QAResizeSplitterEvent::QAResizeSplitterEvent(View* view, int delay, WSplitter* splitter, int position,
                                             int handleIndex)
    : QAEvent(ResizeSplitter, view, delay)
    , splitter(splitter)
    , position(position)
    , handleIndex(handleIndex)
{
}

QAWidgetMethod::QAWidgetMethod(View* view, int delay, QWidget* widget, int method, int arg1, int arg2)
    : QAEvent(WidgetMethod, view, delay)
    , widget(widget)
    , method(method)
    , arg1(arg1)
    , arg2(arg2)
{
}

QASelectItemViewRow::QASelectItemViewRow(View* view, int delay, QAbstractItemView* itemView,
                                         QString const& columnTitle, QString const& value)
    : QAEvent(SelectItemViewRow, view, delay)
    , itemView(itemView)
    , columnTitle(columnTitle)
    , value(value)
{
}

QATabWidgetEvent::QATabWidgetEvent(View* view, int delay, QTabWidget* tabWidget, int index)
    : QAEvent(TabWidget, view, delay)
    , tabWidget(tabWidget)
    , index(index)
{
}

// ---- Builders ----------------------------------------------------------------------

void QAEventPlayer::addSendFolder(View* view, int delay, int folderId, QWidget* page)
{
    if (checkView(view))
        appendAndCheckPlaying(new QASendFolderEvent(view, delay, folderId, page));
}

void QAEventPlayer::addActivateContextMenuItem(View* view, int delay, QString const& item, QString const& subItem,
                                               QString const& subSubItem)
{
    if (!checkView(view))
        return;
    qaTrace(QStringLiteral("add ContextMenuItem:%1").arg(item));
    appendAndCheckPlaying(new QAActivateContextMenuItem(view, delay, item, subItem, subSubItem));
}

void QAEventPlayer::addPopupGroup(View* view, int delay, int groupId)
{
    if (checkView(view))
        appendAndCheckPlaying(new QAPopupGroupEvent(view, delay, groupId));
}

void QAEventPlayer::addSplitterMove(View* view, int delay, WSplitter* splitter, int position, int handleIndex)
{
    if (checkView(view))
        appendAndCheckPlaying(new QAResizeSplitterEvent(view, delay, splitter, position, handleIndex));
}

void QAEventPlayer::addWidgetMethod(View* view, int delay, QWidget* widget, widgetMethod method, int arg1, int arg2)
{
    if (checkView(view))
        appendAndCheckPlaying(new QAWidgetMethod(view, delay, widget, method, arg1, arg2));
}

void QAEventPlayer::addSelectItemViewRow(View* view, int delay, QAbstractItemView* itemView,
                                         QString const& columnTitle, QString const& value)
{
    if (checkView(view))
        appendAndCheckPlaying(new QASelectItemViewRow(view, delay, itemView, columnTitle, value));
}

void QAEventPlayer::addTabWidgetEvent(View* view, int delay, QTabWidget* tabWidget, int index)
{
    if (checkView(view))
        appendAndCheckPlaying(new QATabWidgetEvent(view, delay, tabWidget, index));
}

// ---- Folder page -------------------------------------------------------------------

void QAEventPlayer::handleSendFolderEvent(QASendFolderEvent* event)
{
    Shared<Node> const node = event->view->getNode(event->folderId);
    if (!node) {
        playerError(event->view, QStringLiteral("can't get Folder Node for id '%1'").arg(event->folderId));
        return;
    }
    auto* folder = dynamic_cast<NFolder*>(node.node());
    if (!folder) {
        playerError(event->view, QStringLiteral("id '%1' is not a Folder").arg(event->folderId));
        return;
    }
    // Not yet the current tab: the folder moves the focus into the page and
    // tells the runtime, as for the user's choice.
    folder->currentChanged(event->page, false);
}

// ---- Item of a popup menu ----------------------------------------------------------

bool QAEventPlayer::checkPopupAction(QMenu* menu, QAction* action, QAActivateContextMenuItem const* event)
{
    QString const text = action->text().remove(QLatin1Char('&'));
    bool const matches = text.contains(event->item)
        || (!event->subItem.isEmpty() && text.contains(event->subItem))
        || (!event->subSubItem.isEmpty() && text.contains(event->subSubItem));
    if (matches)
        menu->setActiveAction(action);
    return matches;
}

// The test program opens the menu itself, with a click played just before:
// the menu may take a few ticks to appear.
void QAEventPlayer::handleActivateContextMenuItemEvent(QAActivateContextMenuItem* event, bool& done)
{
    QWidget* popup = QApplication::activePopupWidget();
    auto* menu = qobject_cast<QMenu*>(popup);
    if (!menu) {
        if (++event->attempts < 11) {
            done = false;
            return;
        }
        playerError(event->view, QStringLiteral("active Popup '%1' is not a Menu Popup, Focus:%2, Active:%3")
                                     .arg(nameAndClass(popup), nameAndClass(QApplication::focusWidget()),
                                          nameAndClass(QApplication::activeWindow())));
        return;
    }
    addProcIdContext(menu, event->view);
    QList<QAction*> tested;
    bool found = false;
    for (QObject* child : menu->children()) {
        if (auto* action = qobject_cast<QAction*>(child)) {
            tested << action;
            found = checkPopupAction(menu, action, event) || found;
        }
    }
    // Actions added from elsewhere are shown but not owned by the menu.
    QAction* last = nullptr;
    for (int y = 0; !found && y < menu->height(); y += 10) {
        QAction* action = menu->actionAt(QPoint(5, y));
        if (!action || action == last || tested.contains(action))
            continue;
        last = action;
        tested << action;
        found = checkPopupAction(menu, action, event) || found;
    }
    if (found)
        return;
    QString texts = QStringLiteral("\"%1\"").arg(event->item);
    for (QString const& alternative : {event->subItem, event->subSubItem}) {
        if (!alternative.isEmpty())
            texts += QStringLiteral(", \"%1\"").arg(alternative);
    }
    playerError(event->view, QStringLiteral("could not find item %1 in the popup menu").arg(texts));
}

// ---- Menu groups -------------------------------------------------------------------

bool QAEventPlayer::qaPopup(QMenu* menu, View* view)
{
    if (!menu)
        return false;
    Shared<NWindow> const window = view ? view->getCurrentWindowNode() : Shared<NWindow>();
    QWidget* const windowWidget = window ? window->getMainWidget() : nullptr;
    QPoint const position = windowWidget ? windowWidget->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    addProcIdContext(menu, view);
    menu->popup(position);
    return true;
}

// A group the runtime removed meanwhile has nothing to pop up: the event
// ends quietly, as for a node of another kind.
void QAEventPlayer::handlePopupGroupEvent(QAPopupGroupEvent* event)
{
    View* view = event->view;
    if (event->groupId == QAPopupGroupEvent::MdiWindowMenu) {
        Shared<NUserInterface> const& root = view->getMainNode();
        int row = -1;
        int column = -1;
        QWidget* found = root ? lookup(root->getMainWidget(), view, QStringLiteral("WindowMenu"), row, column) : nullptr;
        if (!qaPopup(qobject_cast<QMenu*>(found), view))
            playerError(view, QStringLiteral("Can't exec popup for MDI WindowMenu"));
        return;
    }
    Shared<Node> const node = view->getNode(event->groupId);
    if (!node) {
        qaTrace(QStringLiteral("popup group %1: no such node").arg(event->groupId));
        return;
    }
    // Each window shows its own pull-down of a group.
    Shared<Node> const window = view->getCurrentWindowNode();
    QAction* action = nullptr;
    if (auto* top = dynamic_cast<NTopMenuGroup*>(node.node()))
        action = top->menuAction(window);
    else if (auto* start = dynamic_cast<NStartMenuGroup*>(node.node()))
        action = start->menuAction(window);
    else
        return;
    if (!qaPopup(action ? action->menu() : nullptr, view))
        playerError(view, QStringLiteral("Can't exec popup for id:%1,classname:%2")
                              .arg(event->groupId)
                              .arg(QLatin1String(node->getTag())));
}

// ---- Splitters and window methods ----------------------------------------------------

void QAEventPlayer::handleResizeSplitterEvent(QAResizeSplitterEvent* event)
{
    if (!event->splitter) {
        playerError(event->view, QStringLiteral("Splitter not found..."));
        return;
    }
    event->splitter->moveSplitter(event->position, event->handleIndex);
}

void QAEventPlayer::handleWidgetMethod(QAWidgetMethod* event)
{
    QWidget* widget = event->widget;
    if (!widget) {
        playerError(event->view, QStringLiteral("Widget not found"));
        return;
    }
    switch (event->method) {
    case Resize: widget->resize(event->arg1, event->arg2); break;
    case Move: widget->move(event->arg1, event->arg2); break;
    case ShowMaximized: widget->showMaximized(); break;
    case ShowMinimized: widget->showMinimized(); break;
    case ShowNormal: widget->showNormal(); break;
    case Show: widget->setVisible(true); break;
    case Hide: widget->setVisible(false); break;
    default: break;
    }
}

// ---- A row of a table or tree ----------------------------------------------------------

// The system's own views hold the runtime's rows from their node's offset:
// only the rows in view are searched, and the mouse playback takes the row
// counted from the offset, for the tree too. Other views are searched in
// view first, then whole; their tree is clicked at the row's pixel middle.
bool QAEventPlayer::handleSelectItemViewRow(QASelectItemViewRow* event)
{
    QAbstractItemView* itemView = event->itemView;
    View* view = event->view;
    if (!itemView) {
        playerError(view, QStringLiteral("itemView not found"));
        return false;
    }
    QAbstractItemModel* model = itemView->model();
    int column = -1;
    for (int c = 0; model && c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == event->columnTitle) {
            column = c;
            break;
        }
    }
    if (column < 0) {
        playerError(view, QStringLiteral("did not find column title '%1'").arg(event->columnTitle));
        return false;
    }
    auto* table = qobject_cast<QTableView*>(itemView);
    auto* tree = qobject_cast<QTreeView*>(itemView);
    if (!table && !tree) {
        playerError(view, QStringLiteral("'%1' is neither table nor tree").arg(nameAndClass(itemView)));
        return false;
    }
    auto* ownModel = dynamic_cast<WTableModel*>(model);
    bool const own = ownModel && (qobject_cast<WTableView*>(itemView) || qobject_cast<WTreeView*>(itemView));
    int first = 0;
    int end = 0;
    if (own) {
        first = ownViewOffset(view, itemView);
        int const page = table ? static_cast<WTableView*>(itemView)->visiblePageSize()
                               : static_cast<WTreeView*>(itemView)->visiblePageSize();
        end = first + page;
    } else {
        int const rowHeight = table ? table->rowHeight(0) : tree->visualRect(model->index(0, 0)).height();
        if (rowHeight <= 0) {
            playerError(view, QStringLiteral("rowHeight of '%1' is 0").arg(nameAndClass(itemView)));
            return false;
        }
        QHeaderView const* header = table ? table->horizontalHeader() : tree->header();
        int const headerHeight = header && header->isVisible() ? header->height() : 0;
        // How far the rows are scrolled up, in pixels.
        int const offset = -itemView->visualRect(model->index(0, 0)).top();
        first = offset / rowHeight;
        end = qMin(first + (itemView->height() - headerHeight) / rowHeight, model->rowCount());
    }
    auto const cellIndex = [&](int row) {
        return own ? ownModel->indexForVMRow(row, column) : model->index(row, column);
    };
    auto const shows = [&](int row) {
        QModelIndex const index = cellIndex(row);
        return index.isValid() && model->data(index, Qt::DisplayRole).toString() == event->value;
    };
    int found = -1;
    for (int row = first; row < end && found < 0; ++row) {
        if (shows(row))
            found = row;
    }
    int visibleRow = found - first;
    if (found < 0 && !own) {
        for (int row = 0; row < model->rowCount() && found < 0; ++row) {
            if (shows(row))
                found = row;
        }
        if (found >= 0) {
            itemView->scrollTo(cellIndex(found), QAbstractItemView::PositionAtTop);
            visibleRow = 0;
        }
    }
    if (found < 0) {
        playerError(view, QStringLiteral("did not find row with '%1'").arg(event->value));
        return false;
    }
    int clickRow = found;
    if (own) {
        clickRow = visibleRow;
    } else if (tree) {
        QRect const rect = tree->visualRect(cellIndex(found));
        clickRow = rect.top() + (rect.bottom() + 1 - rect.top()) / 2;
    }
    auto* click = new QAKeyOrMouseEvent(view, 0, QStringLiteral("(1->%1)").arg(itemView->objectName()), itemView, 1);
    click->row = clickRow;
    click->column = column;
    // Played next, before anything queued behind the selection.
    m_Events.insert(m_Events.isEmpty() ? 0 : 1, click);
    return true;
}

// ---- Tabs ----------------------------------------------------------------------------

bool QAEventPlayer::handleTabWidgetEvent(QATabWidgetEvent* event)
{
    if (!event->tabWidget) {
        playerError(event->view, QStringLiteral("tabWidget not found"));
        return false;
    }
    QTabBar* bar = event->tabWidget->tabBar();
    QRect const rect = bar->tabRect(event->index);
    // A page removed since the call has no tab: a click there would hit
    // another one.
    if (!rect.isValid())
        return false;
    QPoint const centre((rect.left() + rect.right()) / 2, (rect.top() + rect.bottom()) / 2);
    QPoint const global = bar->mapToGlobal(centre);
    QCoreApplication::postEvent(bar, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                                                     Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(bar, new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                                                     Qt::LeftButton, Qt::NoModifier));
    return true;
}
