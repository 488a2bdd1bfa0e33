#ifndef ZEL_WSCROLLBAR_H
#define ZEL_WSCROLLBAR_H

#include <QRect>
#include <QScrollBar>

// A scroll bar whose range and page step only its owner changes: a table's
// bar covering every row of the runtime, or a scroll area's thin bar. The
// owner makes its changes inside an OwnerChange; any other range or page
// step (the scroll area the bar belongs to setting its own) is undone at
// once. A disabled bar takes every change without a word, not even a
// repaint. A change of value, range or page step repaints the bar only
// when it shows differently: a table's bar over a million rows moves its
// handle by less than a pixel per page of rows, and a batch may set the
// page step and put it back.
class WScrollBar : public QScrollBar {
    Q_OBJECT
public:
    // Allows the owner's changes for its lifetime.
    class OwnerChange {
    public:
        explicit OwnerChange(WScrollBar* bar) : m_bar(bar) { m_bar->m_changeAllowed = true; }
        ~OwnerChange() { m_bar->m_changeAllowed = false; }
        OwnerChange(OwnerChange const&) = delete;
        OwnerChange& operator=(OwnerChange const&) = delete;

    private:
        WScrollBar* m_bar;
    };

    WScrollBar(Qt::Orientation orientation, QWidget* parent);

    void fadeIn() { show(); }
    void fadeOut() { hide(); }

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What a paint shows of the value, range and page step: the handle's
    // place, and whether the value sits at either end (the arrows there are
    // disabled) or the range is empty.
    struct Look {
        QRect handle;
        bool atMinimum = false;
        bool atMaximum = false;
        bool empty = false;
        bool operator==(Look const& other) const
        {
            return handle == other.handle && atMinimum == other.atMinimum && atMaximum == other.atMaximum
                && empty == other.empty;
        }
    };
    Look currentLook() const;

    // The look of the last paint; none before the first.
    Look m_paintedLook;
    bool m_painted = false;
    bool m_changeAllowed = false;
    bool m_restoring = false;
    int m_pageStep = 0;
    int m_minimum = 0;
    int m_maximum = 0;
};

#endif
