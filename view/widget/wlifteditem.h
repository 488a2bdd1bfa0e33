#ifndef ZEL_WLIFTEDITEM_H
#define ZEL_WLIFTEDITEM_H

#include <QLayoutItem>
#include <QObject>
#include <QPointer>

// A layout's cell for a widget that is not a child of the layout's widget
// (the host) but of one of the host's ancestors. The cell is handed out in
// the host's coordinates and the widget is placed at the same spot in its
// own parent's; it follows whenever the host or a widget between the host
// and that parent moves. The item leaves the layout when its widget dies.
class WLiftedItem : public QObject, public QWidgetItem {
public:
    WLiftedItem(QWidget* widget, QWidget* host);

    void setGeometry(QRect const& rect) override;
    QRect geometry() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The host's top left corner in the widget's parent, or none when the
    // parent is not one of the host's ancestors.
    bool hostOffset(QPoint& offset) const;
    void place();

    QPointer<QWidget> m_host;
    QRect m_cell;
};

#endif
