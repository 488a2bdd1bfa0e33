/*
 * Resolves a mouse press to a node in stages: the event filter checks the window, the press
 * handler settles which widget was meant, and a press on a table header or folder tab is first
 * played through as a full click, so that Qt's own signals report the section or page. Those
 * signals land in two index members that are set to -1 just before the click and read right after
 * it. The node found is stored before the select action runs, and it is dropped when the next
 * press comes or the node is deleted.
 */
#include "view/tools/formeditor.h"

#include "controller/session/view.h"
#include "view/actions/actionmanager.h"
#include "view/forms/nfolder.h"
#include "view/tables/ntable.h"
#include "view/tables/ntablecolumn.h"
#include "view/tables/wtableview.h"
#include "view/tree/names.h"
#include "view/widget/wtabwidget.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTabBar>

namespace {

// The press and release handlers are called directly: sent as events, the
// clicks would come back through this filter.
struct HeaderAccess : QHeaderView {
    using QHeaderView::mousePressEvent;
    using QHeaderView::mouseReleaseEvent;
};
struct TabBarAccess : QTabBar {
    using QTabBar::mousePressEvent;
    using QTabBar::mouseReleaseEvent;
};

// Keeps the positions of the press, so that the handler sees both halves at one point and takes
// them for a click, not a drag.
QMouseEvent releaseOf(QMouseEvent const* press)
{
    return QMouseEvent(QEvent::MouseButtonRelease, press->localPos(), press->windowPos(), press->screenPos(),
                       press->button(), press->buttons(), press->modifiers());
}

// The object name decides, because a table's vertical header is a QHeaderView as well.
bool isHorizontalHeader(QObject const* object)
{
    return qobject_cast<QHeaderView const*>(object) && object->objectName().contains(QLatin1String("HHEADER"));
}

// The horizontal header of the table view under the global position.
QWidget* headerAt(WTableView* table, QPoint const& global)
{
    for (QHeaderView* header : table->findChildren<QHeaderView*>()) {
        if (!isHorizontalHeader(header))
            continue;
        // Both corners belong to the rectangle, hence the minus one: a header 100 pixels wide ends
        // at x offset 99.
        QRect const area(header->mapToGlobal(QPoint(0, 0)),
                         header->mapToGlobal(QPoint(header->width() - 1, header->height() - 1)));
        if (area.contains(global))
            return header;
    }
    return nullptr;
}

} // namespace

FormEditor::FormEditor(QObject* parent, View* view, QWidget* form)
    : QObject(parent)
    , m_View(view)
    , m_Form(form)
{
    // Direct, so that the reference to a dying node is dropped before the signal returns.
    connect(view, &View::nodeDeleted, this, &FormEditor::removeNode, Qt::DirectConnection);
}

void FormEditor::handleHeaderClicked(int section)
{
    m_HeaderSection = section;
}

void FormEditor::currentPageChanged(int index)
{
    m_PageIndex = index;
}

void FormEditor::removeNode(NodePointer const& node)
{
    if (m_ClickedNode == node)
        m_ClickedNode.reset();
}

bool FormEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
        return false;
    // The guarded pointer turns null when the form is destroyed; the filter then takes itself off
    // the application and lets the event pass.
    if (!m_Form) {
        qApp->removeEventFilter(this);
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != m_Form->window())
        return false;
    bool selected = false;
    bool const result = handleMouseButtonPress(static_cast<QMouseEvent*>(event), widget, selected);
    if (selected)
        m_View->getActionManager()->performAction(QStringLiteral("kvlfed_select"), -1);
    return result;
}

bool FormEditor::handleMouseButtonPress(QMouseEvent* event, QWidget* widget, bool& selected)
{
    // A press that finds no node must leave null here, not the node of the press before.
    m_ClickedNode.reset();
    // Looked up before a tab click is played, since that click may change what lies under the
    // pointer.
    QWidget* const underPointer = QApplication::widgetAt(event->globalPos());
    QWidget* target = widget;
    // A scroll area gets its presses on an inner viewport, so the header or table meant is the
    // viewport's parent. A press on the table's own viewport is compared with the header areas by
    // position.
    if (widget->objectName() == QLatin1String("qt_scrollarea_viewport")) {
        QWidget* const parent = widget->parentWidget();
        if (isHorizontalHeader(parent)) {
            target = parent;
        } else if (auto* table = qobject_cast<WTableView*>(parent)) {
            if (QWidget* const header = headerAt(table, event->globalPos()))
                target = header;
        }
    }
    bool result = true;
    int id = -1;
    if (qobject_cast<QHeaderView*>(target) && qobject_cast<WTableView*>(target->parentWidget())) {
        // The table's own id stands unless headerClick finds a column under the press.
        id = m_View->getIdByQWidget(target->parentWidget());
        Shared<Node> const table = m_View->getNode(id);
        if (table && table->getTag() == NName::NodeTable)
            id = headerClick(event, target, id);
    } else if (qobject_cast<QTabBar*>(target) && qobject_cast<WTabWidget*>(target->parentWidget())) {
        Shared<Node> const folder = m_View->getNode(m_View->getIdByQWidget(target->parentWidget()));
        if (folder)
            id = tabClick(event, target, folder);
        // The tab bar sees the press too.
        result = false;
    } else {
        id = m_View->getIdByQWidget(target);
    }
    // While no id is known, the ancestors of the widget under the pointer are tried from the
    // inside out, and the first one that belongs to a node wins.
    for (QWidget* w = underPointer; id == -1 && w; w = w->parentWidget())
        id = m_View->getIdByQWidget(w);
    if (id == -1)
        return false;
    // When the parent widget belongs to the same node, it becomes the target of the debug-click
    // check below.
    QWidget* const parent = target->parentWidget();
    if (parent && m_View->getIdByQWidget(parent) == id)
        target = parent;
    Shared<Node> const node = m_View->getNode(id);
    if (!node)
        return false;
    // A debug click opens its viewer instead of selecting.
    QWidget* const main = node->getMainWidget();
    if (node->checkCtrlRightClick(target, event)
        || (main && main == target->parentWidget() && node->checkCtrlRightClick(main, event)))
        return false;
    m_ClickedNode = node;
    selected = true;
    return result;
}

int FormEditor::headerClick(QMouseEvent* event, QWidget* header, int tableId)
{
    auto* view = static_cast<QHeaderView*>(header);
    // The sentinel tells afterwards whether the click named a section. A header whose sections are
    // not clickable, or a press that starts a resize, leaves it at -1 and the table is chosen.
    m_HeaderSection = -1;
    QMetaObject::Connection const connection
        = connect(view, &QHeaderView::sectionClicked, this, &FormEditor::handleHeaderClicked);
    // Named through the access struct, the protected handlers have the type of a QHeaderView
    // member, so they can be called on any header. The call is still virtual and reaches an
    // override.
    auto const press = static_cast<void (QHeaderView::*)(QMouseEvent*)>(&HeaderAccess::mousePressEvent);
    auto const release = static_cast<void (QHeaderView::*)(QMouseEvent*)>(&HeaderAccess::mouseReleaseEvent);
    QMouseEvent pressEvent(QEvent::MouseButtonPress, event->localPos(), event->windowPos(), event->screenPos(),
                           event->button(), event->buttons(), event->modifiers());
    (view->*press)(&pressEvent);
    QMouseEvent releaseEvent = releaseOf(event);
    (view->*release)(&releaseEvent);
    disconnect(connection);
    auto const* table = dynamic_cast<NTable const*>(m_View->getNode(tableId).node());
    if (!table || m_HeaderSection == -1)
        return tableId;
    Shared<NTableColumn> const column = table->getColumn(m_HeaderSection);
    return column ? column->getId() : tableId;
}

int FormEditor::tabClick(QMouseEvent* event, QWidget* tabBar, Shared<Node> const& folder)
{
    auto* bar = static_cast<QTabBar*>(tabBar);
    auto* folderNode = dynamic_cast<NFolder*>(folder.node());
    // Selecting the tab that is already current emits no signal; -1 then makes the code below read
    // the bar's current index.
    m_PageIndex = -1;
    // The page shows without the folder telling the runtime.
    if (folderNode)
        folderNode->connectPageClick(false);
    QMetaObject::Connection const connection
        = connect(bar, &QTabBar::currentChanged, this, &FormEditor::currentPageChanged);
    auto const press = static_cast<void (QTabBar::*)(QMouseEvent*)>(&TabBarAccess::mousePressEvent);
    auto const release = static_cast<void (QTabBar::*)(QMouseEvent*)>(&TabBarAccess::mouseReleaseEvent);
    (bar->*press)(event);
    QMouseEvent releaseEvent = releaseOf(event);
    (bar->*release)(&releaseEvent);
    disconnect(connection);
    if (folderNode)
        folderNode->connectPageClick(true);
    int const index = m_PageIndex == -1 ? bar->currentIndex() : m_PageIndex;
    QList<Shared<Node>> const& pages = folder->getChildren();
    if (index < 0 || pages.isEmpty())
        return -1;
    // Clamped to the last page: with 3 pages, index 5 gives page 2.
    return pages.at(qMin(index, pages.size() - 1))->getId();
}

#include "moc_formeditor.cpp"
