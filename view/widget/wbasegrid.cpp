#include "view/widget/wbasegrid.h"

#include <QColor>
#include <QEvent>

WBaseGrid::WBaseGrid(QWidget* parent)
    : QFrame(parent)
{
    // Contents margins would otherwise ask the window for its safe area (a
    // walk up the chain of parents at every layout pass); no desktop window
    // has one.
    setAttribute(Qt::WA_ContentsMarginsRespectsSafeArea, false);
}

// QFrame measures its frame again when it gets a parent and when it is
// polished, filling style options that walk up to the window and the root;
// a grid without a frame shape has nothing to measure, and in a deep
// nesting each of those walks is as long as the depth.
bool WBaseGrid::event(QEvent* event)
{
    if ((event->type() == QEvent::ParentChange || event->type() == QEvent::Polish) && frameShape() == NoFrame)
        return QWidget::event(event);
    return QFrame::event(event);
}

QString WBaseGrid::paletteForegroundColor() const
{
    return palette().color(QPalette::Active, QPalette::WindowText).name();
}

QString WBaseGrid::paletteBackgroundColor() const
{
    return palette().color(QPalette::Active, QPalette::Window).name();
}

void WBaseGrid::doDebugOn()
{
    m_flags |= DebugOn;
    checkDebug();
}

void WBaseGrid::doDebugOff()
{
    m_flags &= ~DebugOn;
    checkDebug();
}

void WBaseGrid::toggleZ()
{
    doDebugOn();
    m_flags ^= MarkersRaised;
    qreal const opacity = markersRaised() ? 0.5 : 1.0;
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        child->setWindowOpacity(opacity);
        child->update();
    }
}

void WBaseGrid::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
}

#include "moc_wbasegrid.cpp"
