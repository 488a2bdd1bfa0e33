#ifndef ZEL_WFOCUSFRAME_H
#define ZEL_WFOCUSFRAME_H

#include <QPointer>
#include <QWidget>

// The widget a frame around w is clipped by: the content of the nearest
// scroll area above w (w's parent inside a table view), else w's window.
QWidget* clippingParent(QWidget* w);

// A frame drawn around a followed widget, inside the widget's clipping
// parent. With the check-tabs flag it shows only while every tab widget
// above the widget shows the page holding it. Updates come late, from a
// 10 ms timer, so a burst of moves and focus changes places it once.
class WFocusFrame : public QWidget {
    Q_OBJECT
public:
    WFocusFrame(QWidget* widget, bool checkTabs);

    QWidget* widget() const { return m_widget; }
    void doUpdateLater();
    void setHidden(bool hidden);
    void myUpdateInt();
    // Places the frame around the widget; false when a tab hides it.
    bool updateSize();
    void checkInvalidateWTableView();

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    bool isOnCurrentTabs() const;
    QMargins focusMargins() const;

    QPointer<QWidget> m_widget;
    bool m_checkTabs;
    bool m_hidden = false;
    int m_timerId = -1;
};

#endif
