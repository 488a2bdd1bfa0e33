#include "view/widget/wbasegrid.h"

#include <QColor>

WBaseGrid::WBaseGrid(QWidget* parent)
    : QFrame(parent)
{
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
