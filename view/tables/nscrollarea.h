#ifndef ZEL_NSCROLLAREA_H
#define ZEL_NSCROLLAREA_H

#include "view/tables/pagingbounds.h"
#include "view/tree/schema/auitables.h"

#include <QObject>

#include <memory>

class QScrollBar;
class ScrollDelegate;
class WScrollBar;

// The ScrollArea of a screen record: the vertical bar that pages the
// record's screen arrays (the Matrix nodes whose "screenRecord" is this
// node's "name") with the runtime. The bar shows "offset" within "size",
// "pageSize" rows at a time; a move of the user's, or the wheel over the
// array's cells, asks for a new "offset" through a ScrollDelegate. In a
// modern window the bar floats right of the cells in the top-level window
// and fades out a few seconds after it was last needed, while the node's
// own widget is an empty placeholder on the cells; in a traditional window
// the bar is the node's widget, laid into the character grid.
class NScrollArea : public QObject, public AuiScrollArea {
    Q_OBJECT
public:
    NScrollArea(View* view, Shared<Node> const& parent, int id);
    ~NScrollArea() override;

    void createWidget() override;
    void destroy() override;
    // Hostile paging values are clamped before they are used or stored.
    void setAttributeIntern(char const* name, QString const& value) override;
    void updateAttribute(char const* name, QString const& value) override;
    void afterUpdateDone() override;
    // The value typed into the record's current array goes out before an
    // offset request: the area has no input of its own.
    void askForValueValidation(bool withCursor) const override;

    // Shows the bar on demand (after a change of the runtime's values, or
    // when an array of the record takes the focus).
    void forceShow();
    // Sets the bar from the runtime's values; reports no change.
    void setScrollValue(int value);
    // The wheel over a field of the record scrolls the record, even where
    // the point is outside the cells.
    bool eventFilterFromEx(QObject* object, QEvent* event);
    bool eventFilter(QObject* object, QEvent* event) override;

    // The scroll area of a node's screen record: the first sibling
    // ScrollArea whose "name" is the node's "screenRecord"; null if none.
    static Shared<NScrollArea> findScrollArea(Shared<Node> const& node);

    WScrollBar* getScrollBar() const { return m_scrollBar; }
    ScrollDelegate* getDelegate() const { return m_delegate.get(); }

public slots:
    void scrollChanged(int value);
    void applyPageVisibility(QWidget* page);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void styleScrollBar();
    void placeScrollBar();
    void doShow();
    void killTimers();

    PagingBounds m_bounds;
    bool m_valuesChanged = false;
    bool m_forwardingForField = false;
    bool m_wheelGuard = false;
    bool m_showRequested = false;
    bool m_placementScheduled = false;
    bool m_pageVisible = true;
    WScrollBar* m_scrollBar = nullptr;
    QWidget* m_overlay = nullptr;
    int m_fadeTimer = 0;
    int m_placementTimer = 0;
    std::unique_ptr<ScrollDelegate> m_delegate;
};

#endif
