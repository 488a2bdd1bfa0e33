#ifndef RWPAGEVIEW_H
#define RWPAGEVIEW_H

#include "quirelle/quirelle_global.h"

#include <QPointer>
#include <QWidget>

class RWReport;

// Paints one page of one report over the whole widget. The widget keeps the
// page's proportions (see scale), so one factor converts between its pixels
// and the page's coordinates. Creating a page view marks the report as
// displayed; destroying it lets the report end (RWReport::setDisplayed).
class QUIRELLE_EXPORT RWPageView : public QWidget {
    Q_OBJECT
public:
    // 0: a left-button drag pans the page; any other value: no panning.
    enum SelectionMode { PanSelection = 0, NoPanSelection = 1 };

    RWPageView(QWidget* parent, RWReport* report);
    ~RWPageView() override;

    int getCurrentPageIndex() const { return m_currentPageIndex; }
    void setCurrentPageIndex(int index);
    virtual void firstPage();
    virtual void lastPage();
    bool nextPage();
    bool previousPage();

    void scale(double factor);
    QSize sizeHint() const override;

    QString hyperlinkAtLocation(const QPointF& point);
    QRectF screenBoundingRect(const QString& id);
    int indexOfPageContainingId(const QString& id);

public slots:
    void reloadCurrentPage();
    void onReportLoadedPrintablePage(int index, bool containsUpdates);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int pageCount() const;
    // Page units per widget pixel.
    double pageUnitsPerPixel();

    QPointer<RWReport> m_report;
    int m_currentPageIndex = 0;
    bool m_reloadPending = false;
};

#endif
