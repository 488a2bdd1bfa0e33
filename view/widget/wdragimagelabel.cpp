/*
 * Turns a left press on a still picture into a drag once the mouse has moved far enough. The press
 * stores its position in m_dragStart, moves are measured from it, and a release or the start of a
 * drag resets it.
 */
#include "view/widget/wdragimagelabel.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>

char const* const WDragImageLabel::DragFormat = "FileGroupDescriptor";
char const* const WDragImageLabel::DragBytes = "pnr.vcf";

WDragImageLabel::WDragImageLabel(QWidget* parent, ImageHost* host)
    : QLabel(parent)
    , m_host(host)
{
}

bool WDragImageLabel::hasStillImage() const
{
    QPixmap const* const shown = pixmap();
    return shown && !shown->isNull();
}

void WDragImageLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && hasStillImage())
        m_dragStart = event->pos();
    QLabel::mousePressEvent(event);
}

void WDragImageLabel::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragStart = QPoint();
    QLabel::mouseReleaseEvent(event);
}

void WDragImageLabel::mouseMoveEvent(QMouseEvent* event)
{
    // With a start distance of 10, a move 6 right and 4 down (6 + 4 = 10) starts the drag; 5 and 4
    // does not.
    if (!(event->buttons() & Qt::LeftButton) || !hasStillImage() || m_dragStart.isNull()
        || (event->pos() - m_dragStart).manhattanLength() < QApplication::startDragDistance()) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    // The drag's own loop takes the release: the press is forgotten here.
    m_dragStart = QPoint();
    auto* const drag = new QDrag(this);
    auto* const data = new QMimeData;
    data->setData(QLatin1String(DragFormat), QByteArray(DragBytes));
    drag->setMimeData(data);
    // The host gets the data before exec, which returns only when the drag is over.
    if (ImageHost* const host = m_host.get())
        host->pictureDragStarted(data);
    drag->exec(Qt::MoveAction);
}

#include "moc_wdragimagelabel.cpp"
