#ifndef RWTABBEDREPORTSVGWIDGET_H
#define RWTABBEDREPORTSVGWIDGET_H

#include "quirelle/quirelle_global.h"
#include "quirelle/widgets/rwiabstractreportsvgwidget.h"

#include <QTabWidget>

class RWPlainReportSvgWidget;
class RWReport;

// One tab per report, each an RWPlainReportSvgWidget; the interface goes to
// the tab in front. Hidden while it has no tab; its parent then fills its own
// background.
class QUIRELLE_EXPORT RWTabbedReportSvgWidget : public QTabWidget, public RWIAbstractReportSvgWidget {
    Q_OBJECT
public:
    explicit RWTabbedReportSvgWidget(QWidget* parent);

    void displayReport(RWReport* report) override;
    int createNewReportTab(RWReport* report);
    RWIAbstractReportSvgWidget* getCurrentReportSvgWidget();
    // Closes, without asking, every tab that shows the report.
    void closeReportTabs(RWReport* report);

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
    void setSelectionMode(RWPageView::SelectionMode mode) override;
    bool isZoomAtMax() override;
    bool isZoomAtMin() override;
    int getPageCount() override;
    RWReport* getCurrentReport() override;
    int getCurrentPageIndex() override;
    void setCurrentPageIndex(int index) override;
    virtual void closeCurrentTab();
    virtual void closeTab(int tabIndex);
    void currentTabChanged();
    void onPlainWidgetChangedPage(int index);
    void onPlainWidgetChangedZoom(bool maxReached, bool minReached);

signals:
    void changedPage(int index);
    void changedReport(RWReport* report, int pageCount, int pageIndex);
    void changedZoom(bool maxReached, bool minReached);

private:
    RWPlainReportSvgWidget* viewerAt(int tabIndex) const;
    RWPlainReportSvgWidget* front() const;
    // Asks what to do with a report that still prints; false to keep the tab.
    bool confirmClose(RWPlainReportSvgWidget* viewer);
    void removeViewer(RWPlainReportSvgWidget* viewer);
};

#endif
