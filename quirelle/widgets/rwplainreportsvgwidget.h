/*
 * Declares the scrolling viewer for one report at a time. Its paging and zooming slots work on a
 * page view that is replaced with each report, and two signals keep outside controls in step.
 */
#ifndef RWPLAINREPORTSVGWIDGET_H
#define RWPLAINREPORTSVGWIDGET_H

#include "quirelle/quirelle_global.h"
#include "quirelle/widgets/rwiabstractreportsvgwidget.h"

#include <QPointer>
#include <QScrollArea>

class RWPageView;
class RWReport;

// One report in a scroll area: zoom from 0.1 to 10, paging by pages and by
// screenfuls, panning by dragging, and hyperlinks.
class QUIRELLE_EXPORT RWPlainReportSvgWidget : public QScrollArea, public RWIAbstractReportSvgWidget {
    Q_OBJECT
public:
    explicit RWPlainReportSvgWidget(RWReport* report);
    RWPlainReportSvgWidget(QWidget* parent, RWReport* report);

    void displayReport(RWReport* report) override;

    double getZoom() const { return m_zoom; }
    // Null after closeReport; do not keep the pointer across displayReport, which replaces the
    // view.
    RWPageView* getPageView() const { return m_pageView; }

    // Link targets that are handed to the desktop: web and mail addresses.
    static bool isOpenableUrl(const QUrl& url);

public slots:
    void closeReport() override;
    void closeAllReports() override;
    void firstPage() override;
    void lastPage() override;
    void nextPage() override;
    void previousPage() override;
    void pageDown() override;
    void pageUp() override;
    void zoomIn() override;
    void zoomOut() override;
    // Multiplies the current zoom and does not set it: 2.0 at zoom 1.5 gives 3.0.
    void zoomBy(double factor);
    void setSelectionMode(RWPageView::SelectionMode mode) override;
    bool isZoomAtMax() override;
    bool isZoomAtMin() override;
    int getPageCount() override;
    RWReport* getCurrentReport() override;
    int getCurrentPageIndex() override;
    void setCurrentPageIndex(int index) override;

signals:
    // Carries the index counted from 0.
    void changedPage(int index);
    // Sent after each zoomBy, even when the zoom was already at its limit.
    void changedZoom(bool maxReached, bool minReached);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void init();
    void followHyperlink(const QPoint& viewportPos);

    // At 1.0 one page unit takes one pixel.
    double m_zoom = 1.0;
    // The last pointer position of a drag, in global coordinates.
    QPoint m_dragAnchor;
    int m_selectionMode = RWPageView::PanSelection;
    QPointer<RWPageView> m_pageView;
    // Not deleted here; the QPointer turns null if the report is destroyed elsewhere.
    QPointer<RWReport> m_report;
};

#endif
