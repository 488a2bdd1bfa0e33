#ifndef ZEL_NGRID_H
#define ZEL_NGRID_H

#include "view/tree/schema/auilayout.h"
#include "view/windows/compatnode.h"

#include <QSize>

class QFormLayout;

// The node of a Grid: its children lie on character cells. The strategy
// follows the mode of the holding form: in the modern mode the cells are
// columns and rows of a WGrid2, in the traditional mode pixel positions on a
// CompatWGrid. With the style "layoutType" "form" the children are the rows
// of a two-column form instead, labelled with their texts.
class NGrid : public AuiGrid, public CompatNode {
public:
    NGrid(View* view, Shared<Node> const& parent, int id);
    ~NGrid() override;

    virtual bool isScreen() const { return false; }
    char const* getRealClassName() const override;
    void createPrivate() override;
    // Traditional mode: whether the point lies on the child's cells;
    // modern mode: on a screen array's scroll-bar cells.
    virtual bool isPointInArea(Shared<Node> const& child, QPoint const& point) const;

    void createWidget() override;
    void afterChildrenCreation() override;
    void addGraphicalChild(Shared<Node> const& child) override;
    void removeGraphicalChild(Shared<Node> const& child) override;
    bool hasTransparentBackground() const override { return true; }
    void applyColor(WColor const& foreground, WColor const& background) override;
    void destroy() override;

    // The size in cells is computed once and kept.
    QSize getAdjustedSize() override;
    int getAdjustedWidth() const override;
    int getAdjustedHeight() const override;

    WBaseGrid* createGrid(QWidget* parent, QString const& name, QString const& layoutName) override;
    void grid(Shared<Node> const& child, QWidget* widget, bool add) override;

    // The widget carrying the two-column form layout; null otherwise.
    QWidget* getFormLayoutWidget() const { return m_formLayoutWidget; }

private:
    QFormLayout* formLayout() const;

    QWidget* m_formLayoutWidget = nullptr;
    QSize m_adjustedSize{-1, -1};
};

// A Grid that identifies itself as a screen: below a form of a traditional
// program it selects the character-cell layout for that form.
class NScreen : public NGrid {
public:
    using NGrid::NGrid;
    bool isScreen() const override { return true; }
    char const* getRealClassName() const override;
};

#endif
