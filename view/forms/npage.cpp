/*
 * Turns a node into a page of a tab widget: a grid holds the content, while text, comment, image
 * and title colour go to the tab. The tab's index is looked up anew for each use, because a hidden
 * page has no tab and the other indexes shift. The folder adds and removes the tab; the page shows
 * its grid only while it is the current one. A background that arrives before then is stored and
 * applied by showWidget.
 */
#include "view/forms/npage.h"

#include "controller/session/view.h"
#include "view/actions/actionmanager.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/forms/nfolder.h"
#include "view/widget/wcolor.h"
#include "view/widget/wgrid2.h"
#include "view/widget/wtabwidget.h"
#include "view/windows/nwindow.h"

#include <QIcon>
#include <QTabBar>

NPage::NPage(View* view, Shared<Node> const& parent, int id)
    : AuiPage(view, parent, id)
{
}

NFolder* NPage::getFolder() const
{
    return dynamic_cast<NFolder*>(getParent().node());
}

// The result is -1 when folder, tab widget or grid is missing, and also when the grid exists but
// is not among the tabs at present.
int NPage::tabIndex() const
{
    NFolder* folder = getFolder();
    if (!folder || !folder->getTabWidget() || !m_grid)
        return -1;
    return folder->getTabWidget()->indexOf(m_grid);
}

void NPage::createWidget()
{
    NFolder* folder = getFolder();
    // Being a child of the tab widget does not make the grid a tab; until it is inserted,
    // tabIndex() gives -1.
    m_grid = new WGrid2(folder ? folder->getTabWidget() : nullptr, getExplicitName(), QString());
    m_mainWidget = m_grid;
    if (Shared<NWindow> const window = getOwnWindow()) {
        QString const spacing = window->getSpacingStyle();
        Utilities::adjustLayoutSpacing(m_grid->getGridLayout(), spacing);
        Utilities::adjustLayoutMargin(m_grid->getGridLayout(), spacing, -1, -1, -1, -1);
    }
    if (folder)
        folder->registerChild(Shared<Node>(this));
    m_grid->setEnabled(true);
    // A page with an action follows the action's state like any view of it.
    if (isAUIActionUsed() && getView())
        getView()->getActionManager()->addActionView(Shared<Node>(this));
}

void NPage::destroy()
{
    // Undoes the registration made in createWidget, before the base class takes the node apart.
    if (isAUIActionUsed() && getView())
        getView()->getActionManager()->removeActionView(Shared<Node>(this));
    AuiPage::destroy();
}

void NPage::updateAttribute(char const* name, QString const& value)
{
    NFolder* folder = getFolder();
    WTabWidget* tabs = folder ? folder->getTabWidget() : nullptr;
    // Names outside these four are ignored and do not reach the base class. For a page without a
    // tab the index is -1, which QTabWidget quietly ignores.
    if (name == NAttr::Hidden) {
        AuiPage::updateAttribute(name, value);
    } else if (tabs && name == NAttr::Text) {
        tabs->setTabText(tabIndex(), value);
    } else if (tabs && name == NAttr::Comment) {
        tabs->setTabToolTip(tabIndex(), value);
    } else if (name == NAttr::Image && getView()) {
        getView()->getPixmap(Shared<Node>(this), value, usesImageCache(), true, false);
    }
}

QString NPage::getActionName() const
{
    return isAUIActionUsed() ? getAUIAction() : QString();
}

void NPage::setFocus()
{
    // Focusing a page means making it the folder's current one; no keyboard focus is given to the
    // grid here.
    if (NFolder* folder = getFolder())
        folder->setCurrentWidget(m_grid);
}

void NPage::forceShowPage(bool onlyIfNotCurrent)
{
    NFolder* folder = getFolder();
    WTabWidget* tabs = folder ? folder->getTabWidget() : nullptr;
    if (!tabs || !m_grid)
        return;
    if (onlyIfNotCurrent && tabs->currentWidget() == m_grid)
        return;
    // A hidden page is not brought forward, whatever the flag says.
    if (!isHidden())
        tabs->setCurrentWidget(m_grid);
}

QString NPage::getTitle() const
{
    NFolder* folder = getFolder();
    return folder && folder->getTabWidget() ? folder->getTabWidget()->tabText(tabIndex()) : QString();
}

WBaseGrid* NPage::getGrid() const
{
    return m_grid;
}

void NPage::setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type)
{
    // Only a background picture goes to the base class; any other becomes the tab's icon, and is
    // dropped while the page has no tab.
    if (background) {
        AuiPage::setPixmap(pixmap, name, true, type);
        return;
    }
    NFolder* folder = getFolder();
    int const index = tabIndex();
    if (folder && index >= 0)
        folder->getTabWidget()->setTabIcon(index, QIcon(pixmap));
}

// Children come first, then the tab, then the grid: showWidget acts only on the folder's current
// page, so the folder must have handled the page before it.
void NPage::showNode()
{
    if (!flags().showingNodes) {
        for (Shared<Node> const& child : getChildren()) {
            if (!child->isHidden())
                child->showNode();
        }
    }
    if (NFolder* folder = getFolder())
        folder->showPage(Shared<NPage>(this));
    showWidget();
}

void NPage::hideNode()
{
    if (!flags().showingNodes) {
        for (Shared<Node> const& child : getChildren())
            child->hideNode();
    }
    if (NFolder* folder = getFolder())
        folder->hidePage(Shared<NPage>(this));
    AuiPage::hideWidget();
}

void NPage::showWidget()
{
    NFolder* folder = getFolder();
    // Only the current page may be raised, or it would cover the one whose tab is selected.
    if (!m_grid || !folder || folder->getTabWidget()->currentWidget() != m_grid)
        return;
    m_grid->setVisible(true);
    m_grid->raise();
    // A background that arrived while the page was out of sight.
    if (!m_backgroundPixmap.isNull())
        AuiPage::applyBackground(m_backgroundPixmap, m_backgroundFlag);
}

void NPage::addGraphicalChild(Shared<Node> const& child)
{
    if (child->flags().inGraphicalParent)
        return;
    // Every child goes to cell (0, 0), and the flag keeps a second call from inserting it again.
    if (QWidget* widget = child->getMainWidget(); widget && m_grid)
        m_grid->addWidget(widget, 0, 0);
    child->flags().inGraphicalParent = true;
}

void NPage::applyStyle(int* state)
{
    AuiPage::applyStyle(state);
    int const index = tabIndex();
    // An index of 0 or more also proves that folder and tab widget exist, which the last line
    // relies on.
    if (index < 0)
        return;
    WColor const colour(getSubControlStyleProperty(SCName::Page_Title, SA_textColor));
    getFolder()->getTabWidget()->tabBar()->setTabTextColor(index, colour);
}

void NPage::applyBackground(QPixmap const& pixmap, bool flag)
{
    // Stored even when it is applied at once, so that showWidget can apply it again at a later
    // showing.
    m_backgroundPixmap = pixmap;
    m_backgroundFlag = flag;
    if (m_grid && m_grid->isVisible())
        AuiPage::applyBackground(pixmap, flag);
}
