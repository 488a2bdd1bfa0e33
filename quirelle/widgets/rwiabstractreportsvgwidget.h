/*
 * Declares the operations for paging, zooming and selection, so that callers can drive a viewer
 * without knowing its widget class.
 */
#ifndef RWIABSTRACTREPORTSVGWIDGET_H
#define RWIABSTRACTREPORTSVGWIDGET_H

#include "quirelle/quirelle_global.h"
#include "quirelle/widgets/rwpageview.h"

class RWReport;

// What every report viewer widget offers. Implementations are QWidgets and
// declare every operation but displayReport as a slot.
class QUIRELLE_EXPORT RWIAbstractReportSvgWidget {
public:
    virtual void displayReport(RWReport* report) = 0;
    virtual void closeReport() = 0;
    virtual void closeAllReports() = 0;
    virtual void firstPage() = 0;
    virtual void lastPage() = 0;
    virtual void nextPage() = 0;
    virtual void previousPage() = 0;
    virtual void pageDown() = 0;
    virtual void pageUp() = 0;
    virtual void zoomIn() = 0;
    virtual void zoomOut() = 0;
    virtual void setSelectionMode(RWPageView::SelectionMode mode) = 0;
    virtual bool isZoomAtMax() = 0;
    virtual bool isZoomAtMin() = 0;
    virtual int getPageCount() = 0;
    virtual RWReport* getCurrentReport() = 0;
    virtual int getCurrentPageIndex() = 0;
    virtual void setCurrentPageIndex(int index) = 0;

protected:
    // Protected and not virtual: code that holds only this interface cannot delete the viewer,
    // whose lifetime is managed through its QWidget side.
    ~RWIAbstractReportSvgWidget() = default;
};

#endif
