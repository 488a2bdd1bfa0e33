/*
 * Wires a renderer to the widget: its repaintNeeded signal schedules an update, and the paint
 * event that follows has it draw the document.
 */
#include "quirelle/svg/qtsvgwidget.h"

#include "quirelle/svg/qtsvgrenderer.h"

#include <QPainter>

QtSvgWidget::QtSvgWidget(QWidget* parent) : QWidget(parent), m_renderer(new QtSvgRenderer(this))
{
    connect(m_renderer, &QtSvgRenderer::repaintNeeded, this, QOverload<>::of(&QWidget::update));
}

QtSvgWidget::QtSvgWidget(const QString& file, QWidget* parent) : QtSvgWidget(parent)
{
    m_renderer->load(file);
}

QtSvgWidget::~QtSvgWidget() = default;

QSize QtSvgWidget::sizeHint() const
{
    // Without a valid document the hint falls back to 128 by 64, so a layout still gets a usable
    // size.
    if (m_renderer->isValid())
        return m_renderer->defaultSize().toSize();
    return QSize(128, 64);
}

void QtSvgWidget::load(const QString& file)
{
    m_renderer->load(file);
}

void QtSvgWidget::load(const QByteArray& contents)
{
    m_renderer->load(contents);
}

void QtSvgWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    m_renderer->render(&p);
}

#include "moc_qtsvgwidget.cpp"
