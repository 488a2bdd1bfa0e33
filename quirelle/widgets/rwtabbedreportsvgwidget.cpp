/*
 * Gives each report its own viewer in a tab and passes paging, zoom and selection calls on to the
 * viewer in front. The viewers' page and zoom signals are re-emitted here, so a listener need only
 * connect to this object. A change of the front tab runs currentTabChanged(), which announces the
 * report with its page count and page index. The corner button and closeReport() end in
 * closeTab(), which asks about running print jobs before removeViewer() deletes the viewer, while
 * closeReportTabs() and closeAllReports() do not ask. With no tab, the forwarded calls do nothing
 * or return fixed defaults.
 */
#include "quirelle/widgets/rwtabbedreportsvgwidget.h"

#include "quirelle/widgets/rwplainreportsvgwidget.h"
#include "quirelle/report/rwreport.h"

#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

RWTabbedReportSvgWidget::RWTabbedReportSvgWidget(QWidget* parent)
    : QTabWidget(parent)
{
    auto* closeButton = new QToolButton(this);
    closeButton->setIcon(QIcon(QStringLiteral(":/S1/resources/images/S1/close.png")));
    closeButton->setAutoRaise(true);
    setCornerWidget(closeButton, Qt::TopRightCorner);
    connect(closeButton, &QToolButton::clicked, this, &RWTabbedReportSvgWidget::closeCurrentTab);
    // The slot drops the index Qt sends and reads the front tab itself, so removeViewer() can also
    // call it directly.
    connect(this, &QTabWidget::currentChanged, this, &RWTabbedReportSvgWidget::currentTabChanged);
}

// widget() gives null for an index out of range, such as the -1 of an empty tab widget, and the
// cast keeps it null. Callers therefore need just one null test.
RWPlainReportSvgWidget* RWTabbedReportSvgWidget::viewerAt(int tabIndex) const
{
    return qobject_cast<RWPlainReportSvgWidget*>(widget(tabIndex));
}

RWPlainReportSvgWidget* RWTabbedReportSvgWidget::front() const
{
    return viewerAt(currentIndex());
}

RWIAbstractReportSvgWidget* RWTabbedReportSvgWidget::getCurrentReportSvgWidget()
{
    return front();
}

void RWTabbedReportSvgWidget::displayReport(RWReport* report)
{
    createNewReportTab(report);
}

int RWTabbedReportSvgWidget::createNewReportTab(RWReport* report)
{
    // Undoes what removeViewer() did when the last tab went: the parent stops filling its
    // background and this widget shows again.
    if (count() == 0) {
        if (parentWidget())
            parentWidget()->setAutoFillBackground(false);
        show();
    }
    auto* viewer = new RWPlainReportSvgWidget(this, report);
    connect(viewer, &RWPlainReportSvgWidget::changedPage, this, &RWTabbedReportSvgWidget::onPlainWidgetChangedPage);
    connect(viewer, &RWPlainReportSvgWidget::changedZoom, this, &RWTabbedReportSvgWidget::onPlainWidgetChangedZoom);
    // Qt makes the first tab of an empty widget current at once, so currentTabChanged() can run
    // inside this call; the viewer is complete and connected by then.
    const int index = addTab(viewer, report->getTitle());
    setTabToolTip(index, report->getSystemIdOrTitle());
    // Brings a later tab to the front, which triggers currentTabChanged(). For a first tab, index
    // 0 is current already and nothing happens.
    setCurrentIndex(index);
    return index;
}

void RWTabbedReportSvgWidget::closeReport()
{
    closeCurrentTab();
}

void RWTabbedReportSvgWidget::closeAllReports()
{
    // Deleting a page makes Qt drop its tab and choose another, so front() yields a new viewer on
    // each round and null after the last.
    while (RWPlainReportSvgWidget* viewer = front())
        delete viewer;
}

void RWTabbedReportSvgWidget::closeReportTabs(RWReport* report)
{
    // Runs backwards because a removal shifts the tabs after it: removing tab 2 of 4 moves tab 3
    // to 2, but leaves 1 and 0, still to be visited, in place.
    for (int i = count() - 1; i >= 0; --i) {
        RWPlainReportSvgWidget* viewer = viewerAt(i);
        if (viewer && viewer->getCurrentReport() == report)
            removeViewer(viewer);
    }
}

bool RWTabbedReportSvgWidget::confirmClose(RWPlainReportSvgWidget* viewer)
{
    RWReport* report = viewer->getCurrentReport();
    if (!report || report->getRunningPrintJobs().isEmpty())
        return true;
    QMessageBox box(QMessageBox::Question, tr("Report Viewer"), tr("Report is still printing:\nWhat do you want to do?"),
                    QMessageBox::NoButton);
    QPushButton* abortButton = box.addButton(tr("Abort Printing"), QMessageBox::AcceptRole);
    box.addButton(tr("Finish Printing"), QMessageBox::AcceptRole);
    QPushButton* cancelButton = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    // Escape or closing the box counts as Cancel, so the tab stays.
    box.setEscapeButton(cancelButton);
    // Both guards turn null if their object is deleted while the box is open. That prevents a
    // cancel() on a dead report and a second delete of the viewer in closeTab().
    QPointer<RWPlainReportSvgWidget> guard(viewer);
    QPointer<RWReport> reportGuard(report);
    box.exec();
    if (box.clickedButton() == cancelButton)
        return false;
    // Both other buttons have the accept role, so they are told apart by pointer. Finish Printing
    // matches neither test: the jobs are left alone and the tab may close.
    if (box.clickedButton() == abortButton && reportGuard)
        reportGuard->cancel();
    // The box ran an event loop: the tab may have gone meanwhile.
    return guard;
}

void RWTabbedReportSvgWidget::removeViewer(RWPlainReportSvgWidget* viewer)
{
    // Tested before the delete, while the viewer still counts, so 1 means that the last tab is
    // going.
    if (count() == 1) {
        if (parentWidget())
            parentWidget()->setAutoFillBackground(true);
        hide();
    }
    // The page view goes with the viewer and clears the report's displayed
    // flag; the tab disappears with its widget.
    delete viewer;
    // Removing a tab behind the front one need not make Qt emit currentChanged, so the state is
    // announced here in any case.
    currentTabChanged();
}

void RWTabbedReportSvgWidget::closeCurrentTab()
{
    closeTab(currentIndex());
}

void RWTabbedReportSvgWidget::closeTab(int tabIndex)
{
    RWPlainReportSvgWidget* viewer = viewerAt(tabIndex);
    if (!viewer || !confirmClose(viewer))
        return;
    removeViewer(viewer);
}

void RWTabbedReportSvgWidget::firstPage()
{
    if (RWPlainReportSvgWidget* v = front())
        v->firstPage();
}

void RWTabbedReportSvgWidget::lastPage()
{
    if (RWPlainReportSvgWidget* v = front())
        v->lastPage();
}

void RWTabbedReportSvgWidget::nextPage()
{
    if (RWPlainReportSvgWidget* v = front())
        v->nextPage();
}

void RWTabbedReportSvgWidget::previousPage()
{
    if (RWPlainReportSvgWidget* v = front())
        v->previousPage();
}

void RWTabbedReportSvgWidget::pageDown()
{
    if (RWPlainReportSvgWidget* v = front())
        v->pageDown();
}

void RWTabbedReportSvgWidget::pageUp()
{
    if (RWPlainReportSvgWidget* v = front())
        v->pageUp();
}

void RWTabbedReportSvgWidget::zoomIn()
{
    if (RWPlainReportSvgWidget* v = front())
        v->zoomIn();
}

void RWTabbedReportSvgWidget::zoomOut()
{
    if (RWPlainReportSvgWidget* v = front())
        v->zoomOut();
}

void RWTabbedReportSvgWidget::setSelectionMode(RWPageView::SelectionMode mode)
{
    if (RWPlainReportSvgWidget* v = front())
        v->setSelectionMode(mode);
}

// With no tab both zoom limits count as reached, so a caller that goes by them offers neither
// direction.
bool RWTabbedReportSvgWidget::isZoomAtMax()
{
    RWPlainReportSvgWidget* v = front();
    return v ? v->isZoomAtMax() : true;
}

bool RWTabbedReportSvgWidget::isZoomAtMin()
{
    RWPlainReportSvgWidget* v = front();
    return v ? v->isZoomAtMin() : true;
}

int RWTabbedReportSvgWidget::getPageCount()
{
    RWPlainReportSvgWidget* v = front();
    return v ? v->getPageCount() : 0;
}

RWReport* RWTabbedReportSvgWidget::getCurrentReport()
{
    RWPlainReportSvgWidget* v = front();
    return v ? v->getCurrentReport() : nullptr;
}

int RWTabbedReportSvgWidget::getCurrentPageIndex()
{
    RWPlainReportSvgWidget* v = front();
    return v ? v->getCurrentPageIndex() : 0;
}

void RWTabbedReportSvgWidget::setCurrentPageIndex(int index)
{
    if (RWPlainReportSvgWidget* v = front())
        v->setCurrentPageIndex(index);
}

void RWTabbedReportSvgWidget::currentTabChanged()
{
    RWPlainReportSvgWidget* v = front();
    RWReport* report = v ? v->getCurrentReport() : nullptr;
    // A viewer without a report is announced just like an empty tab widget: null, 0, 0.
    if (report)
        emit changedReport(report, report->getCurrentNumberOfPages(), v->getCurrentPageIndex());
    else
        emit changedReport(nullptr, 0, 0);
}

void RWTabbedReportSvgWidget::onPlainWidgetChangedPage(int index)
{
    emit changedPage(index);
}

void RWTabbedReportSvgWidget::onPlainWidgetChangedZoom(bool maxReached, bool minReached)
{
    emit changedZoom(maxReached, minReached);
}

#include "moc_rwtabbedreportsvgwidget.cpp"
