/*
 * Shows a report's page view inside a scroll area and turns user input into paging, zooming,
 * panning and link jumps. Each displayed report gets a new page view, and closing deletes it, so
 * the methods that need the view test it first. Paging goes to the view, then the scroll bar is
 * placed and changedPage tells listeners the index. Zoom changes pass through zoomBy, which keeps
 * the limits.
 */
#include "quirelle/widgets/rwplainreportsvgwidget.h"

#include "quirelle/widgets/rwpageview.h"
#include "quirelle/report/rwreport.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
const double maxZoom = 10.0;
const double minZoom = 0.1;
}

RWPlainReportSvgWidget::RWPlainReportSvgWidget(RWReport* report)
    : RWPlainReportSvgWidget(nullptr, report)
{
}

RWPlainReportSvgWidget::RWPlainReportSvgWidget(QWidget* parent, RWReport* report)
    : QScrollArea(parent)
    , m_report(report)
{
    init();
}

void RWPlainReportSvgWidget::init()
{
    m_pageView = new RWPageView(this, m_report);
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignCenter);
    // The view's own size carries the zoom, so the area must not stretch it to fit.
    setWidgetResizable(false);
    setWidget(m_pageView);
}

void RWPlainReportSvgWidget::displayReport(RWReport* report)
{
    // The old view must go first: init overwrites the only pointer kept to it.
    closeReport();
    m_report = report;
    init();
}

// Harmless when called twice: the QPointer turns null on deletion, and deleting null does nothing.
void RWPlainReportSvgWidget::closeReport()
{
    // Deleting the page view tells the report that it is no longer shown.
    delete m_pageView;
}

void RWPlainReportSvgWidget::closeAllReports()
{
    closeReport();
}

void RWPlainReportSvgWidget::firstPage()
{
    if (!m_pageView)
        return;
    verticalScrollBar()->setSliderPosition(0);
    m_pageView->firstPage();
    // Sent even if the first page was already showing, unlike in nextPage and previousPage, which
    // signal only a real change.
    emit changedPage(m_pageView->getCurrentPageIndex());
}

void RWPlainReportSvgWidget::lastPage()
{
    if (!m_pageView)
        return;
    verticalScrollBar()->setSliderPosition(0);
    m_pageView->lastPage();
    emit changedPage(m_pageView->getCurrentPageIndex());
}

void RWPlainReportSvgWidget::nextPage()
{
    if (m_pageView && m_pageView->nextPage()) {
        verticalScrollBar()->setSliderPosition(0);
        emit changedPage(m_pageView->getCurrentPageIndex());
    }
}

void RWPlainReportSvgWidget::previousPage()
{
    if (m_pageView && m_pageView->previousPage()) {
        verticalScrollBar()->setSliderPosition(0);
        emit changedPage(m_pageView->getCurrentPageIndex());
    }
}

void RWPlainReportSvgWidget::pageDown()
{
    if (!m_pageView)
        return;
    QScrollBar* v = verticalScrollBar();
    // Scrolls by screenfuls and turns the page only at the bottom. With a maximum of 500 and a
    // step of 300, the calls go from 0 to 300, to 500 (the bar caps 600), then to the top of the
    // next page.
    if (v->value() < v->maximum()) {
        v->setSliderPosition(v->value() + v->pageStep());
        return;
    }
    if (m_pageView->nextPage()) {
        v->setSliderPosition(0);
        emit changedPage(m_pageView->getCurrentPageIndex());
    }
}

void RWPlainReportSvgWidget::pageUp()
{
    if (!m_pageView)
        return;
    QScrollBar* v = verticalScrollBar();
    if (v->value() > v->minimum()) {
        v->setSliderPosition(v->value() - v->pageStep());
        return;
    }
    if (m_pageView->previousPage()) {
        // Enters the previous page at its bottom, so that reading backwards carries on where that
        // page ends.
        v->setSliderPosition(v->maximum());
        emit changedPage(m_pageView->getCurrentPageIndex());
    }
}

void RWPlainReportSvgWidget::zoomIn()
{
    // The steps 1.25 and 0.8 are reciprocal, so zooming in and out again returns to the same zoom
    // unless a limit cut in.
    zoomBy(1.25);
}

void RWPlainReportSvgWidget::zoomOut()
{
    zoomBy(0.8);
}

void RWPlainReportSvgWidget::zoomBy(double factor)
{
    // Clamping stores the limit itself, so the exact comparisons with maxZoom and minZoom hold: 9
    // times 1.25 is 11.25 and becomes 10.
    m_zoom = std::max(minZoom, std::min(m_zoom * factor, maxZoom));
    if (m_pageView)
        m_pageView->scale(m_zoom);
    emit changedZoom(m_zoom == maxZoom, m_zoom == minZoom);
}

void RWPlainReportSvgWidget::setSelectionMode(RWPageView::SelectionMode mode)
{
    m_selectionMode = mode;
    viewport()->setCursor(Qt::OpenHandCursor);
}

bool RWPlainReportSvgWidget::isZoomAtMax()
{
    return m_zoom == maxZoom;
}

bool RWPlainReportSvgWidget::isZoomAtMin()
{
    return m_zoom == minZoom;
}

int RWPlainReportSvgWidget::getPageCount()
{
    return m_report ? m_report->getCurrentNumberOfPages() : 0;
}

RWReport* RWPlainReportSvgWidget::getCurrentReport()
{
    return m_report;
}

int RWPlainReportSvgWidget::getCurrentPageIndex()
{
    return m_pageView ? m_pageView->getCurrentPageIndex() : 0;
}

void RWPlainReportSvgWidget::setCurrentPageIndex(int index)
{
    if (!m_pageView)
        return;
    m_pageView->setCurrentPageIndex(index);
    // Reads the index back, because the view keeps its page when the requested one is out of
    // range.
    emit changedPage(m_pageView->getCurrentPageIndex());
}

void RWPlainReportSvgWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (m_selectionMode == RWPageView::PanSelection) {
        // Global coordinates are needed, since the page moves under the pointer while it is
        // dragged and local ones would move along.
        m_dragAnchor = event->globalPos();
        viewport()->setCursor(Qt::ClosedHandCursor);
    }
}

void RWPlainReportSvgWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_selectionMode == RWPageView::PanSelection) {
        const QPoint g = event->globalPos();
        // Dragging 30 pixels to the left raises the scroll value by 30, so the page follows the
        // hand.
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + (m_dragAnchor.x() - g.x()));
        verticalScrollBar()->setValue(verticalScrollBar()->value() + (m_dragAnchor.y() - g.y()));
        // Moves the anchor along, so the next event adds only the new distance.
        m_dragAnchor = g;
    }
    QScrollArea::mouseMoveEvent(event);
}

void RWPlainReportSvgWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_selectionMode == RWPageView::PanSelection) {
        m_dragAnchor = QPoint(0, 0);
        viewport()->setCursor(Qt::OpenHandCursor);
    }
    followHyperlink(event->pos());
    QScrollArea::mouseReleaseEvent(event);
}

bool RWPlainReportSvgWidget::isOpenableUrl(const QUrl& url)
{
    static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")};
    // A relative link has an empty scheme and is refused; an empty target makes an invalid URL.
    return url.isValid() && schemes.contains(url.scheme().toLower());
}

void RWPlainReportSvgWidget::followHyperlink(const QPoint& viewportPos)
{
    if (!m_pageView)
        return;
    // The view is a child of the viewport and is shifted by scrolling: at a scroll position of
    // 200, viewport y 50 becomes 250 in the view.
    const QString target = m_pageView->hyperlinkAtLocation(m_pageView->mapFromParent(viewportPos));
    if (target.startsWith(QLatin1Char('#'))) {
        const QString id = target.mid(1);
        setCurrentPageIndex(m_pageView->indexOfPageContainingId(id));
        // Slots connected to changedPage may have closed the report during the call above.
        if (!m_pageView)
            return;
        const QRectF r = m_pageView->screenBoundingRect(id);
        // The sizes act as margins around the top left corner: an element at x 100, 200 wide, gets
        // a margin of 250, which reaches 50 past its right edge.
        ensureVisible(int(r.x()), int(r.y()), int(r.width() + 50), int(r.height() + 50));
        return;
    }
    // Links come from the report stream: only web and mail addresses leave
    // the viewer, never local files or programs.
    const QUrl url(target, QUrl::TolerantMode);
    if (isOpenableUrl(url))
        QDesktopServices::openUrl(url);
}

void RWPlainReportSvgWidget::wheelEvent(QWheelEvent* event)
{
    // Only Control alone zooms; with further modifiers held the wheel scrolls.
    if (event->modifiers() == Qt::ControlModifier) {
        // An angle of 480 doubles the zoom. A usual wheel notch of 120 multiplies it by about
        // 1.19, and a notch back undoes that.
        zoomBy(std::pow(2.0, event->angleDelta().y() / 480.0));
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}

#include "moc_rwplainreportsvgwidget.cpp"
