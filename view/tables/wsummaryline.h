#ifndef ZEL_WSUMMARYLINE_H
#define ZEL_WSUMMARYLINE_H

#include "view/tree/shared.h"
#include "view/widget/wcolor.h"

#include <QWidget>

class AbstractItemView;
class NTable;
class QAbstractItemView;

// The one-line strip over the bottom of a table's viewport (or right under
// its last row) that shows each visible column's aggregate value, computed
// by the runtime, with its label. It follows the view's columns, places
// itself again when the view or its viewport is resized or shown, and offers
// the aggregate under the mouse for copying.
class WSummaryLine : public QWidget {
    Q_OBJECT
public:
    WSummaryLine(QAbstractItemView* view, Shared<NTable> const& table);

    // Sizes and places the strip in its view.
    void showAndMove();
    void setAlwaysAtBottom(bool on) { m_alwaysAtBottom = on; }
    bool isAlwaysAtBottom() const { return m_alwaysAtBottom; }
    int getLineHeight() const { return m_lineHeight; }
    // The width a column needs to show its aggregate value as the strip
    // paints it; 0 for a column without one.
    int getSummaryWidthForColumn(int column) const;
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The logical column under an x of the strip, -1 when none.
    int columnAt(int x) const;
    // The view's logic beside its Qt base; null for a view without it.
    AbstractItemView* itemView() const;
    // Each value and label through the column's delegate, then the
    // separators.
    void paintLine(QPainter& painter);

    QAbstractItemView* m_view;
    Shared<NTable> m_table;
    int m_lineHeight = 0;
    WColor m_background;
    WColor m_text;
    bool m_alwaysAtBottom = false;
};

#endif
