#ifndef ZEL_WDROPINDICATOR_H
#define ZEL_WDROPINDICATOR_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

// One bar of a drop indicator: a plain painted rectangle.
class WDropIndicator : public QWidget {
    Q_OBJECT
public:
    WDropIndicator(QWidget* parent, QString const& name);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Eight bars over an item view widget that draw where the runtime will put
// a drop: bars 0 to 3 the first rectangle, 4 to 7 the second. A flat
// rectangle is a single 2-pixel line.
class WIndicatorRect : public QObject {
    Q_OBJECT
public:
    explicit WIndicatorRect(QWidget* widget);
    ~WIndicatorRect() override;

    // Places, shows and raises the four bars from `first` (0 or 4).
    void setGeometry(QRect const& rect, int first);
    // Hides the second rectangle.
    void hide2();
    void hideAll();
    WDropIndicator* bar(int n) const { return n >= 0 && n < m_bars.size() ? m_bars.at(n).data() : nullptr; }

private:
    void place(int n, QRect const& rect);

    QList<QPointer<WDropIndicator>> m_bars;
};

// The frame around a whole item view when the runtime takes a drop on the
// view as a whole. One frame for the program, made on first use and freed
// before the application object.
void showDndSelectAll(QWidget* widget);
void hideDndSelectAll();
QWidget* dndSelectAllWidget();

#endif
