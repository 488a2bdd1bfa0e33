#ifndef ZEL_NSCROLLGRID_H
#define ZEL_NSCROLLGRID_H

#include "view/tree/schema/auilayout.h"

#include <QObject>
#include <QPointer>
#include <QScrollBar>

// The node of a ScrollGrid: a window onto the records the runtime pages. Its
// children are the fields of the visible rows, on cells of a grid of its own
// or, with "gridChildrenInParent" in a Grid, of the parent's grid; its
// scroll bar shows which record comes first ("offset") of how many ("size"),
// "pageSize" at a time, and asks the runtime for another offset. The bar
// moves only when the runtime answers.
class NScrollGrid : public QObject, public AuiScrollGrid {
    Q_OBJECT
public:
    NScrollGrid(View* view, Shared<Node> const& parent, int id);
    ~NScrollGrid() override;

    void init() override;
    bool gridChildrenInParent() const override { return m_childrenInParent; }
    void createWidget() override;
    void updateAttribute(char const* name, QString const& value) override;
    void afterUpdateDone() override;
    void afterChildrenCreation() override;
    void addWidgetToParent() override;
    void showWidget() override;
    void hideWidget() override;
    void showNode() override;
    void hideNode() override;
    void destroy() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QScrollBar* getScrollBar() const { return m_scrollBar; }
    // Columns and rows, in cells, of the visible records.
    QSize getInternalGridSize() const;
    // The cells (x: columns, y: rows) the scroll bar takes.
    QRect scrollBarCells() const;
    // The offset one wheel turn of `delta` asks for; -1 when there is
    // nothing to scroll (fewer records than a page).
    static int wheelOffset(int offset, int size, int pageSize, int delta, int wheelScrollLines);

private slots:
    void scrollChanged(int value);

private:
    void sendOffset(int offset);

    bool m_scrollValuesChanged = false;
    QPointer<QScrollBar> m_scrollBar;
    bool m_childrenInParent = false;
};

#endif
