#ifndef ZEL_CANVASHOST_H
#define ZEL_CANVASHOST_H

#include <QSize>
#include <Qt>

class QFontMetrics;
class QMouseEvent;
class QWidget;

// What a canvas view and its scene ask of the canvas node they show. The
// node side makes it and hands it to the view, which owns it, so the canvas
// node stays referenced for the view's life. Shapes are named by the node
// id that every shape item carries as item data 0.
class CanvasHost {
public:
    // What a click on one shape did.
    enum Click {
        NoShape,      // the id names no node: the click looks below
        KeySent,      // the shape's key went to the runtime
        Stopped,      // a shape without key for the button: nothing is sent
        PassedThrough // a text without key: the click looks below
    };

    virtual ~CanvasHost() = default;

    // The canvas's width and height, in pixels of the metrics.
    virtual QSize sizeHint(QFontMetrics const& metrics) const = 0;
    // The view widget took a new size: the shapes that keep a pixel size
    // (texts) place themselves again.
    virtual void resized(int width, int height) = 0;
    // The Control+right-click inspector hook; true when it took the event.
    virtual bool checkCtrlRightClick(QWidget* view, QMouseEvent* event) = 0;
    // A left or right button released over the shape.
    virtual Click shapeClicked(int shapeId, Qt::MouseButton button) = 0;
};

#endif
