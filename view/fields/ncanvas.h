#ifndef ZEL_NCANVAS_H
#define ZEL_NCANVAS_H

#include "view/tree/schema/auicanvas.h"
#include "view/widget/wcanvasview.h"

#include <QPointer>

// A drawing area of a form: its shapes (the Canvas* children) lie on a
// square of 1001 by 1001 canvas units that the view stretches to its size.
// A click on a shape sends the shape's key for the button to the runtime,
// naming the shape.
class NCanvas : public AuiCanvas {
public:
    NCanvas(View* view, Shared<Node> const& parent, int id);

    void createWidget() override;
    void destroy() override;
    // The background colour of the style fills the scene; without one the
    // viewport shows the window's colour.
    void applyColor(WColor const& text, WColor const& background) override;
    // A background picture is ignored on a canvas.
    void applyBackground(QPixmap const& image, bool flag) override;
    void applyBackgroundGradient(QGradient const& gradient) override;
    // Adds a shape's item to the scene, above those added before.
    void addGraphicalChild(Shared<Node> const& child) override;

    // A shape changed visibly; a gradient background is repainted whole.
    void somethingChanged();
    // The 4GL program that rebuilds the canvas's shapes in the current
    // window.
    QString create4GL() const;

    WGraphicsScene* scene() const { return m_scene; }

private:
    QPointer<WGraphicsScene> m_scene;
    bool m_gradient = false;
};

#endif
