/*
 * Shows an SVG drawing at a size that can be set from outside, inside a frame that follows that
 * size.
 */
#include "view/widget/wsvgwidget.h"

#include <QHBoxLayout>

WSvgWidget::WSvgWidget(QWidget* parent)
    : QSvgWidget(parent)
{
}

void WSvgWidget::setHintSize(QSize const& size)
{
    m_hintSize = size;
    // Layouts keep using the old hint until they are told.
    updateGeometry();
}

QSize WSvgWidget::sizeHint() const
{
    // One negative side is enough to fall back to the drawing's own size.
    if (m_hintSize.width() >= 0 && m_hintSize.height() >= 0)
        return m_hintSize;
    return QSvgWidget::sizeHint();
}

WSvgWidgetContainer::WSvgWidgetContainer(QWidget* parent)
    : QFrame(parent)
    , m_svg(new WSvgWidget(this))
{
    auto* const layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_svg);
}

// The frame's border lies around the drawing, not over it.
QSize WSvgWidgetContainer::sizeHint() const
{
    // Both sides: a width of 2 adds 4 pixels.
    int const frame = 2 * frameWidth();
    return m_svg->sizeHint() + QSize(frame, frame);
}

#include "moc_wsvgwidget.cpp"
