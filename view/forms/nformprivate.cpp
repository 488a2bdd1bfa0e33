/*
 * Builds the widgets of a form, with one strategy for each mode. The modern one makes a scroll
 * view with a grid inside it and hands the scroll view to the form; the traditional one makes a
 * character-cell grid and sizes it from the window's cells. Both return only the grid, or null
 * when the window node can't be found, and both make the form an event filter of that grid.
 */
#include "view/forms/nformprivate.h"

#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/forms/nform.h"
#include "view/forms/wscrollview.h"
#include "view/widget/wgrid2.h"
#include "view/windows/compatwgrid.h"
#include "view/windows/nwindow.h"
#include "view/windows/wmainwindow.h"

#include <QGridLayout>

#include <cmath>

NFormPrivate::NFormPrivate(Shared<Node> const& form) : CompatNodePrivate(form) {}

NForm* NFormPrivate::form() const
{
    return dynamic_cast<NForm*>(m_node.node());
}

QWidget* NFormPrivateModern::createWidget()
{
    NForm* const form = this->form();
    Shared<NWindow> const window = form ? form->getOwnWindow() : Shared<NWindow>();
    if (!window)
        return nullptr;
    NWindow* const windowNode = window.data();
    auto* const mainWindow = qobject_cast<WMainWindow*>(windowNode->getMainWidget());
    QWidget* const parent = mainWindow ? mainWindow->centralWidget() : windowNode->getMainWidget();
    QString const name = form->getExplicitName();
    // Only an explicit no keeps the form from shrinking to the screen.
    bool const adaptMinSize = !Utilities::isSANoLike(windowNode->getStyleProperty(SA_formScroll, nullptr));

    auto* scrollView = new WScrollView(form->getView(), Shared<Node>(form), mainWindow, parent,
                                       name + QLatin1String("_ScrollView"), adaptMinSize);
    scrollView->viewport()->setAutoFillBackground(false);
    scrollView->setAutoFillBackground(false);
    scrollView->setProperty("bgRoleProperty", 2);
    // The return value is the inner grid alone, so the form learns of the scroll view here.
    form->setScrollView(scrollView);

    auto* grid = new WGrid2(scrollView->viewport(), name, QStringLiteral("grForm"));
    QGridLayout* layout = grid->getGridLayout();
    layout->setContentsMargins(2, 2, 2, 2);
    Utilities::adjustLayoutSpacing(layout, windowNode->getSpacingStyle());
    scrollView->setChild(grid);
    scrollView->setWidgetResizable(true);
    grid->installEventFilter(form);
    scrollView->setAcceptDrops(true);
    return grid;
}

// The column total is rounded once, while the cell height is cut to whole pixels before
// multiplying, so that all rows are equally high. 80 x 24 cells of 7.53 x 15.8 pixels give 602.4,
// so 602, by 24 * 15 = 360 rather than 379.
QSize NFormPrivateCompat::minimumGridSize(int width, int height, double cellWidth, double cellHeight)
{
    return QSize(int(std::round(width * cellWidth)), height * int(cellHeight));
}

QWidget* NFormPrivateCompat::createWidget()
{
    NForm* const form = this->form();
    auto* const window = form ? dynamic_cast<NWindow*>(form->getParent().node()) : nullptr;
    if (!window)
        return nullptr;
    auto* const windowGrid = qobject_cast<CompatWGrid*>(window->getGrid());
    // A layout form in a modern window (the runtime was told) still stays
    // inside its window.
    QWidget* const parent = windowGrid ? static_cast<QWidget*>(windowGrid) : window->getMainWidget();
    auto* grid = new CompatWGrid(parent, form->getExplicitName(), QStringLiteral("grForm"));
    grid->installEventFilter(form);
    grid->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Without a window grid there are no cell measures, so no minimum is set. A width or height
    // that isn't a number counts as 0 cells.
    if (windowGrid) {
        grid->setMinimumSize(minimumGridSize(window->getAUIWidth().toInt(), window->getAUIHeight().toInt(),
                                             windowGrid->getCellWidth(), windowGrid->getCellHeight()));
    }
    return grid;
}
