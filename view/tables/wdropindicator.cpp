/*
 * Marks where a drop will land, either with thin filled bars laid over a widget or with one shared
 * frame round a whole widget. The bars come in two groups of four, so two rectangles can show at
 * once; each bar is a child widget that lets mouse events through to what lies below. Callers
 * place a group, hide the second one, or hide all. The frame is kept in a static guarded pointer
 * and moves from widget to widget.
 */
#include "view/tables/wdropindicator.h"

#include <QCoreApplication>
#include <QFocusFrame>
#include <QPainter>

WDropIndicator::WDropIndicator(QWidget* parent, QString const& name)
    : QWidget(parent)
{
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoChildEventsForParent);
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(false);
    hide();
}

void WDropIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor const colour(77, 114, 220, 255);
    painter.setPen(colour);
    painter.setBrush(colour);
    painter.drawRect(rect());
    painter.fillRect(rect(), colour);
}

WIndicatorRect::WIndicatorRect(QWidget* widget)
    : QObject(widget)
{
    for (int n = 0; n < 8; ++n)
        m_bars.append(new WDropIndicator(widget, widget->objectName() + QStringLiteral("_dropIndicator%1").arg(n)));
}

WIndicatorRect::~WIndicatorRect()
{
    // The bars are children of the watched widget and may be gone before this object; the guarded
    // pointers are null then, and deleting null does nothing.
    for (QPointer<WDropIndicator> const& bar : m_bars)
        delete bar.data();
}

void WIndicatorRect::place(int n, QRect const& rect)
{
    if (WDropIndicator* const b = bar(n)) {
        b->setGeometry(rect);
        b->show();
        b->raise();
    }
}

void WIndicatorRect::setGeometry(QRect const& rect, int first)
{
    int const left = rect.left();
    int const top = rect.top();
    int const right = rect.right();
    int const bottom = rect.bottom();
    place(first, QRect(QPoint(left, top), QPoint(right, top + 1)));
    // A rectangle of height 1 at top 40 has bottom 40, so 41 - 40 is below 2: the top bar alone
    // shows, and the other three of the group are hidden in case an earlier rectangle used them.
    if (bottom + 1 - top < 2) {
        for (int n = first + 1; n <= first + 3; ++n) {
            if (WDropIndicator* const b = bar(n))
                b->hide();
        }
        return;
    }
    place(first + 1, QRect(QPoint(left, bottom), QPoint(right, bottom + 1)));
    place(first + 2, QRect(QPoint(left, top), QPoint(left + 1, bottom)));
    place(first + 3, QRect(QPoint(right, top), QPoint(right + 1, bottom)));
}

void WIndicatorRect::hide2()
{
    for (int n = 4; n < 8; ++n) {
        if (WDropIndicator* const b = bar(n))
            b->hide();
    }
}

void WIndicatorRect::hideAll()
{
    for (QPointer<WDropIndicator> const& b : m_bars) {
        if (b)
            b->hide();
    }
}

namespace {

// A focus frame becomes a sibling of the widget it surrounds and can be deleted with their parent;
// the pointer turns null then, and the next use makes a new frame.
QPointer<QFocusFrame> staticDndAllFrame;

void freeDndAllFrame()
{
    delete staticDndAllFrame.data();
}

} // namespace

void showDndSelectAll(QWidget* widget)
{
    if (!staticDndAllFrame) {
        staticDndAllFrame = new QFocusFrame;
        staticDndAllFrame->setAcceptDrops(false);
        qAddPostRoutine(freeDndAllFrame);
    }
    staticDndAllFrame->setWidget(widget);
}

void hideDndSelectAll()
{
    if (staticDndAllFrame)
        staticDndAllFrame->setWidget(nullptr);
}

QWidget* dndSelectAllWidget()
{
    return staticDndAllFrame ? staticDndAllFrame->widget() : nullptr;
}

#include "moc_wdropindicator.cpp"
