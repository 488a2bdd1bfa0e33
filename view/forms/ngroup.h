#ifndef ZEL_NGROUP_H
#define ZEL_NGROUP_H

#include "view/tree/schema/auilayout.h"
#include "view/widget/wgroupbox.h"

#include <QPointer>

class QSpacerItem;

// A titled frame around a grid of fields. The frame (WGroupFrame) stands in
// the parent's layout in the group's place and holds the group box, which
// holds the group's own grid. With "gridChildrenInParent" inside a Grid or
// another Group, the children go straight into the parent's grid; four fixed
// spacers around their cells then keep room for the title and the border.
//
// Groups nested in one another deeper than kFrameNestingDepth lift their
// frames into the grid of the group at that depth (WGroupFrame::lift): much
// of what Qt does to a widget walks up its chain of parents, and a chain
// three widgets longer per level made each level cost as much as the depth.
class NGroup : public AuiGroup {
public:
    NGroup(View* view, Shared<Node> const& parent, int id);
    ~NGroup() override;

    void destroy() override;
    void init() override;
    void updateAttribute(char const* name, QString const& value) override;
    int getAdjustedWidth() const override;
    int getAdjustedHeight() const override;
    void eventuallyAddGridSpacers(bool& spacerX, bool& spacerY) override;
    void showNode() override;
    void hideNode() override;
    void showWidget() override;
    void hideWidget() override;
    void addWidgetToParent() override;
    void createWidget() override;
    void applyStyle(int* state) override;
    void applyBorderTo(QWidget* widget, int* state) override;
    void applyLookAndFeel(int* state) override;
    void applyColor(WColor const& foreground, WColor const& background) override;
    QFont getFontForWidget() const override;
    bool hasTransparentBackground() const override { return true; }
    void afterChildrenCreation() override;
    void applyBackground(QPixmap const& pixmap, bool flag) override;
    void setAccessibleProperties() override;
    // The frame, and the group's own grid when the children are in it.
    QList<QWidget*> getWidgetList() const override;

    QSize getAdjustedSize() override;
    bool gridChildrenInParent() const override { return m_childrenInParentGrid; }
    void setGridChildrenInParentBounds(int fromRow, int toRow, int fromCol, int toCol, int extraWidth) override;
    void removeGridChildrenInParentMinWidth();

    WGroupFrame* getFrame() const { return m_frame; }
    // The layout inside the box around the group's grid: its margins part
    // the group's content from the border.
    QLayout* getBoxLayout() const { return m_frame ? m_frame->getGroupBox()->layout() : nullptr; }
    // In a window whose spacing is "compact", the groups side by side in a
    // grid keep 3 pixels between their boxes and none at the grid's outer
    // edges; top and bottom stay (the grid calls it once its children exist).
    static void applyCompactMargins(Node* grid);

    static int const kFrameNestingDepth = 8;

private:
    // Runs `call` with the widget (the frame, the box) standing in as the
    // group's main widget.
    template <class Call>
    void standIn(QWidget* widget, Call call);
    int singleContainerChildSize(bool width) const;

    QPointer<WGroupFrame> m_frame;
    bool m_childrenInParentGrid = false;
    // Groups with their own grids around this one's frame.
    int m_nesting = 0;
    QSpacerItem* m_topSpacer = nullptr;
    QSpacerItem* m_bottomSpacer = nullptr;
    QSpacerItem* m_leftSpacer = nullptr;
    QSpacerItem* m_rightSpacer = nullptr;
};

#endif
