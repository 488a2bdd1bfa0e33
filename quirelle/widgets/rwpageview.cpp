/*
 * Paints the current page of a report and answers questions about links and elements in widget
 * pixels. The paging methods change the index and schedule a repaint; positions are converted with
 * one factor taken from the widths. The report is held by a QPointer and tested before use, as it
 * may be destroyed before the view.
 */
#include "quirelle/widgets/rwpageview.h"

#include "quirelle/report/rwreport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

RWPageView::RWPageView(QWidget* parent, RWReport* report)
    : QWidget(parent)
    , m_report(report)
{
    if (m_report) {
        m_report->setDisplayed(true);
        connect(m_report, &RWReport::loadedPrintablePage, this, &RWPageView::onReportLoadedPrintablePage);
    }
    // Sends move events with no button held, which the link cursor needs.
    setAttribute(Qt::WA_MouseTracking);
}

RWPageView::~RWPageView()
{
    if (m_report)
        m_report->setDisplayed(false);
}

int RWPageView::pageCount() const
{
    return m_report ? m_report->getCurrentNumberOfPages() : 0;
}

void RWPageView::setCurrentPageIndex(int index)
{
    // An index out of range, such as the -1 for an unknown id, keeps the current page.
    if (index >= 0 && index < pageCount())
        m_currentPageIndex = index;
    else
        QApplication::beep();
    update();
}

void RWPageView::firstPage()
{
    m_currentPageIndex = 0;
    update();
}

void RWPageView::lastPage()
{
    // Without pages the index stays, since pageCount() - 1 would be -1.
    if (pageCount() > 0)
        m_currentPageIndex = pageCount() - 1;
    update();
}

bool RWPageView::nextPage()
{
    if (m_currentPageIndex + 1 < pageCount()) {
        ++m_currentPageIndex;
        update();
        return true;
    }
    QApplication::beep();
    return false;
}

bool RWPageView::previousPage()
{
    if (m_currentPageIndex >= 1) {
        --m_currentPageIndex;
        update();
        return true;
    }
    QApplication::beep();
    return false;
}

void RWPageView::scale(double factor)
{
    if (!m_report)
        return;
    // Starts from the report's size, not the widget's, so factors do not pile up: a page 600 wide
    // becomes 750 pixels at 1.25 and 600 again at 1.0.
    const QSizeF size = m_report->getSize();
    resize(int(size.width() * factor), int(size.height() * factor));
    update();
}

QSize RWPageView::sizeHint() const
{
    if (!m_report)
        return QSize();
    return m_report->getSize().toSize();
}

double RWPageView::pageUnitsPerPixel()
{
    // A factor of 1.0 spares the callers a division by zero.
    if (!m_report || width() <= 0)
        return 1.0;
    return m_report->getSize().width() / width();
}

QString RWPageView::hyperlinkAtLocation(const QPointF& point)
{
    if (!m_report)
        return QString();
    const double f = pageUnitsPerPixel();
    // With a page 600 wide on 750 pixels the factor is 0.8, so pixel 375 is page position 300.
    return m_report->hyperlinkAtLocation(QPointF(point.x() * f, point.y() * f));
}

QRectF RWPageView::screenBoundingRect(const QString& id)
{
    if (!m_report)
        return QRectF();
    const QRectF r = m_report->screenBoundingRect(id);
    const double f = 1.0 / pageUnitsPerPixel();
    return QRectF(r.x() * f, r.y() * f, r.width() * f, r.height() * f);
}

int RWPageView::indexOfPageContainingId(const QString& id)
{
    return m_report ? m_report->indexOfPageContainingId(id) : -1;
}

void RWPageView::reloadCurrentPage()
{
    if (m_report)
        m_report->reload(m_currentPageIndex);
    update();
    m_reloadPending = false;
}

void RWPageView::onReportLoadedPrintablePage(int index, bool containsUpdates)
{
    // One queued reload serves a burst of updates, because it reads the current index only when it
    // runs.
    if (m_reloadPending || !containsUpdates || index != m_currentPageIndex)
        return;
    m_reloadPending = true;
    // Queued, so the reload runs from the event loop and not inside the report's signal.
    QMetaObject::invokeMethod(this, &RWPageView::reloadCurrentPage, Qt::QueuedConnection);
}

void RWPageView::mouseMoveEvent(QMouseEvent* event)
{
    if (pageCount() == 0) {
        event->accept();
        return;
    }
    if (hyperlinkAtLocation(event->localPos()).isEmpty())
        unsetCursor();
    else
        setCursor(Qt::PointingHandCursor);
    // The base handler ignores the event, which passes it on to the parent, where dragging pans
    // the page.
    QWidget::mouseMoveEvent(event);
}

void RWPageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_report)
        m_report->render(&painter, m_currentPageIndex);
}

#include "moc_rwpageview.cpp"
