#include "view/widget/pictureflow.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QTimerEvent>
#include <QTransform>

#include <climits>
#include <cmath>

namespace {

int const AnimationInterval = 30;
// Rendered slides kept at most; the cache starts over when it is full.
int const RenderedCacheLimit = 64;
// How far a side slide turns away, in degrees.
qreal const SideAngle = 62.0;

qreal sign(qreal value)
{
    return value < 0 ? -1.0 : 1.0;
}

} // namespace

PictureFlow::PictureFlow(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

PictureFlow::~PictureFlow() = default;

void PictureFlow::setBackgroundColor(QColor const& color)
{
    if (color == m_background)
        return;
    m_background = color;
    // The reflections fade into the background: they are rendered again.
    m_rendered.clear();
    m_emptyRendered = QImage();
    update();
}

void PictureFlow::setSlideSize(QSize size)
{
    size = size.expandedTo(QSize(1, 1));
    if (size == m_slideSize)
        return;
    m_slideSize = size;
    m_rendered.clear();
    m_emptyRendered = QImage();
    update();
}

QImage PictureFlow::slide(int index) const
{
    return m_images.value(index);
}

void PictureFlow::addSlide(QImage const& image)
{
    if (!image.isNull())
        m_images.insert(m_count, image);
    ++m_count;
    update();
}

void PictureFlow::addEmptySlides(int n)
{
    if (n < 1)
        return;
    m_count = int(qMin<qint64>(qint64(m_count) + n, INT_MAX));
    update();
}

void PictureFlow::setSlide(int index, QImage const& image)
{
    if (index < 0 || index >= m_count)
        return;
    if (image.isNull()) {
        if (m_images.remove(index) == 0)
            return;
    } else {
        m_images.insert(index, image);
    }
    m_rendered.remove(index);
    update();
}

void PictureFlow::setSlide(int index, QPixmap const& pixmap)
{
    setSlide(index, pixmap.toImage());
}

void PictureFlow::clear()
{
    stopAnimation();
    m_images.clear();
    m_rendered.clear();
    m_count = 0;
    m_center = 0;
    m_target = 0;
    m_position = 0;
    update();
}

void PictureFlow::setCenterIndex(int index)
{
    index = qBound(0, index, qMax(0, m_count - 1));
    stopAnimation();
    m_center = index;
    m_target = index;
    m_position = index;
    update();
}

void PictureFlow::showSlide(int index)
{
    index = qBound(0, index, qMax(0, m_count - 1));
    m_target = index;
    if (qFuzzyCompare(m_position + 1, qreal(index) + 1)) {
        stopAnimation();
        return;
    }
    if (!m_animation.isActive())
        m_animation.start(AnimationInterval, this);
}

void PictureFlow::showPrevious()
{
    showSlide(m_target - 1);
}

void PictureFlow::showNext()
{
    showSlide(m_target + 1);
}

void PictureFlow::stopAnimation()
{
    m_animation.stop();
}

void PictureFlow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_animation.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // A quarter of the way on each tick, so that a long way costs few
    // frames, and never slower than a slide in eight ticks.
    qreal const rest = m_target - m_position;
    qreal const step = qMax(0.125, std::abs(rest) / 4);
    if (std::abs(rest) <= step) {
        m_position = m_target;
        stopAnimation();
    } else {
        m_position += sign(rest) * step;
    }
    int const center = qBound(0, int(std::lround(m_position)), qMax(0, m_count - 1));
    update();
    if (center != m_center) {
        m_center = center;
        emit centerIndexChanged(center);
    }
}

void PictureFlow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    update();
}

void PictureFlow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left)
        showPrevious();
    else if (event->key() == Qt::Key_Right)
        showNext();
    else
        QWidget::keyPressEvent(event);
}

void PictureFlow::mousePressEvent(QMouseEvent* event)
{
    int const half = m_slideSize.width() / 2;
    if (event->x() < width() / 2 - half)
        showPrevious();
    else if (event->x() > width() / 2 + half)
        showNext();
}

QRect PictureFlow::centerSlideRect() const
{
    return QRect(QPoint((width() - m_slideSize.width()) / 2, (height() - m_slideSize.height()) / 3), m_slideSize);
}

QImage const& PictureFlow::rendered(int index)
{
    auto const found = m_rendered.constFind(index);
    if (found != m_rendered.constEnd())
        return *found;
    auto const picture = m_images.constFind(index);
    if (picture == m_images.constEnd() && !m_emptyRendered.isNull())
        return m_emptyRendered;

    int const w = m_slideSize.width();
    int const h = m_slideSize.height();
    int const reflection = h / 2;
    QImage image(w, h + reflection, QImage::Format_ARGB32_Premultiplied);
    image.fill(m_background);
    QPainter painter(&image);
    QRect area;
    if (picture != m_images.constEnd()) {
        // The picture keeps its proportions, standing on the slide's foot
        // so that its reflection joins it.
        QSize const size = picture->size().scaled(m_slideSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        area = QRect(QPoint((w - size.width()) / 2, h - size.height()), size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(area, *picture);
    } else {
        // An empty slide is a frame, so that the row still has its place.
        area = QRect(0, 0, w, h);
        QColor frame = m_background.lightness() > 127 ? m_background.darker(140) : m_background.lighter(180);
        if (frame == m_background)
            frame = Qt::gray;
        painter.setPen(QPen(frame, 2));
        painter.drawRect(area.adjusted(1, 1, -1, -1));
    }
    // The reflection: the foot of the slide mirrored, fading into the
    // background.
    QImage const mirrored = image.copy(0, h - reflection, w, reflection).mirrored(false, true);
    painter.drawImage(0, h, mirrored);
    QLinearGradient fade(0, h, 0, h + reflection);
    QColor faint = m_background;
    faint.setAlpha(150);
    fade.setColorAt(0, faint);
    fade.setColorAt(1, m_background);
    painter.fillRect(0, h, w, reflection, fade);
    painter.end();

    if (picture == m_images.constEnd()) {
        m_emptyRendered = image;
        return m_emptyRendered;
    }
    if (m_rendered.size() >= RenderedCacheLimit)
        m_rendered.clear();
    return *m_rendered.insert(index, image);
}

void PictureFlow::drawSlide(QPainter& painter, int index, qreal distance)
{
    QImage const& image = rendered(index);
    qreal const w = m_slideSize.width();
    qreal const h = m_slideSize.height();
    qreal const near = qMin(std::abs(distance), qreal(1));
    qreal const far = qMax(std::abs(distance) - 1, qreal(0));
    // The slide in space: turned about its vertical axis, moved aside and
    // back; then projected from a viewer in front of the centre slide.
    qreal const angle = sign(distance) * near * SideAngle * M_PI / 180;
    qreal const x = sign(distance) * (near * w * 0.8 + far * w * 0.32);
    qreal const z = near * w * 0.35;
    qreal const viewer = w * 2.2;
    QRect const centerRect = centerSlideRect();
    // Slides shrink towards the middle of the centre slide's height.
    QPointF const center(centerRect.left() + w / 2, centerRect.top() + h / 2);
    auto project = [&](qreal localX, qreal localY) {
        qreal const px = x + localX * std::cos(angle);
        qreal const pz = z + localX * std::sin(angle);
        qreal const scale = viewer / (viewer + pz);
        return QPointF(center.x() + px * scale, center.y() + localY * scale);
    };
    qreal const bottom = image.height();
    QPolygonF quad;
    quad << project(-w / 2, -h / 2) << project(w / 2, -h / 2) << project(w / 2, bottom - h / 2)
         << project(-w / 2, bottom - h / 2);
    // Four corners: the polygon of a rectangle closes itself with a fifth.
    QPolygonF source;
    source << QPointF(0, 0) << QPointF(image.width(), 0) << QPointF(image.width(), image.height())
           << QPointF(0, image.height());
    QTransform transform;
    if (!QTransform::quadToQuad(source, quad, transform))
        return;
    painter.save();
    painter.setTransform(transform);
    // Slides further out grow darker.
    painter.setOpacity(qMax(0.3, 1 - 0.14 * std::abs(distance)));
    painter.drawImage(0, 0, image);
    painter.restore();
}

void PictureFlow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    if (m_count == 0 || m_slideSize.width() < 1)
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !m_animation.isActive());
    // Enough slides on each side to reach the widget's edges.
    int const side = qBound(1, int(width() / 2 / (m_slideSize.width() * 0.3)) + 1, 12);
    int const first = qMax(0, int(std::floor(m_position)) - side);
    int const last = int(qMin<qint64>(qint64(std::ceil(m_position)) + side, m_count - 1));
    // From the outside in, so that nearer slides cover the farther ones.
    int left = first;
    int right = last;
    while (left <= right) {
        if (m_position - left >= right - m_position) {
            drawSlide(painter, left, left - m_position);
            ++left;
        } else {
            drawSlide(painter, right, right - m_position);
            --right;
        }
    }
}

#include "moc_pictureflow.cpp"
