/*
 * Answers a push button's questions about its node: attributes, style, pixel size, kind of window
 * and place in a table. Node data is read at each call rather than copied, so the button sees the
 * current state. Requests that need the View, such as filling a menu or scheduling a size fix, are
 * dropped when the node has none.
 */
#include "view/fields/nodebuttonhost.h"

#include "controller/images/pixmapfactory.h"
#include "controller/session/view.h"
#include "view/actions/actionmanager.h"
#include "view/tables/valuecontainernode.h"
#include "view/tree/stylemanager.h"
#include "view/windows/compatwgrid.h"
#include "view/windows/nwindow.h"

QString NodeButtonHost::tag() const
{
    return m_node->getAttribute(NAttr::Tag);
}

QString NodeButtonHost::comment() const
{
    return m_node->getAttribute(NAttr::Comment);
}

bool NodeButtonHost::hasImage() const
{
    return !m_node->getAttribute(NAttr::Image).isEmpty();
}

QString NodeButtonHost::styleProperty(char const* name) const
{
    // Built on the first call and shared by all hosts. A name the map lacks gives SA_None, and the
    // caller gets a null string without the node being asked.
    static QHash<QString, SA_Name> const names = getStyleAttributeMap();
    SA_Name const attribute = names.value(QLatin1String(name), SA_None);
    return attribute == SA_None ? QString() : m_node->getStyleProperty(attribute, nullptr);
}

QString NodeButtonHost::sizePolicy() const
{
    return m_node->containsAttribute(NAttr::SizePolicy) ? m_node->getAttribute(NAttr::SizePolicy) : QString();
}

bool NodeButtonHost::isTraditional() const
{
    Shared<NWindow> const window = m_node->getOwnWindow();
    // A node outside any window counts as not traditional.
    return window && window.data()->testFlag(NWindow::Traditional);
}

double NodeButtonHost::cellRowHeight() const
{
    // Zero means there is no cell grid to measure by: the node has no parent grid, or one of
    // another class.
    auto const* const cells = qobject_cast<CompatWGrid const*>(m_node->getParentGrid());
    return cells ? cells->getCellHeight() : 0;
}

int NodeButtonHost::pixelWidth(QFontMetrics const& metrics) const
{
    // The metrics turn the node's width into pixels, so the result holds for that font only; a new
    // font needs a new call.
    return m_node->getPixelWidth(metrics, m_node->getAdjustedWidth());
}

int NodeButtonHost::pixelHeight(QFontMetrics const& metrics) const
{
    return m_node->getPixelHeight(metrics, m_node->getAdjustedHeight());
}

void NodeButtonHost::applyStyleTo(QWidget* button)
{
    m_node->applyStyleTo(button, nullptr);
}

QPixmap NodeButtonHost::placeholderPixmap() const
{
    return PixMapFactory::getDotDotDot();
}

bool NodeButtonHost::isInTableColumn() const
{
    Node const* const parent = m_node->getParent().node();
    if (!parent)
        return false;
    if (parent->getTag() == NName::NodeTableColumn)
        return true;
    // A screen array shown as a table holds its cells' decoration itself.
    auto const* const array = dynamic_cast<ValueContainerNode const*>(parent);
    // The array counts only once it has its TablePrivate, so the answer can turn from false to
    // true when the table is made.
    return array && array->getTablePrivate();
}

void NodeButtonHost::appendMenuWithActions(QMenu* menu)
{
    if (View* const view = m_node->getView())
        view->getActionManager()->appendMenuWithActions(menu);
}

bool NodeButtonHost::checkCtrlRightClick(QWidget* button, QMouseEvent* event)
{
    return m_node->checkCtrlRightClick(button, event);
}

void NodeButtonHost::scheduleSizeFix(SizeFixable* button)
{
    if (View* const view = m_node->getView())
        view->getShowScheduler().addWidgetToBeFixed(button);
}

int NodeButtonHost::actionButtonSize(QString const& keyword) const
{
    return StyleManager::getActionButtonSize(keyword);
}
