#ifndef ZEL_WDRAGIMAGELABEL_H
#define ZEL_WDRAGIMAGELABEL_H

#include "view/widget/imagehost.h"

#include <QLabel>
#include <QPoint>

class QMouseEvent;

// The label that shows an Image field's still picture or animation. A
// still picture can be dragged out with the left button: the drag carries
// "FileGroupDescriptor" data and moves.
class WDragImageLabel : public QLabel {
    Q_OBJECT
public:
    // The MIME format and bytes that a picture drag carries.
    static char const* const DragFormat;
    static char const* const DragBytes;

    WDragImageLabel(QWidget* parent, ImageHost* host);

    // A still picture (not null) is shown.
    bool hasStillImage() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    ImageHostPointer m_host;
    // Where the left button went down on a picture; null when it did not.
    QPoint m_dragStart;
};

#endif
