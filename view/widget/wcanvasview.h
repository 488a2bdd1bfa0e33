#ifndef ZEL_WCANVASVIEW_H
#define ZEL_WCANVASVIEW_H

#include "view/widget/canvashost.h"

#include <QGraphicsScene>
#include <QGraphicsView>

#include <memory>

class QGraphicsItem;

// The widget of a Canvas node: shows its scene, the fixed square of
// 1001 by 1001 canvas units, stretched to fill the viewport whatever its
// shape (the aspect ratio is not kept). It takes no focus and shows no
// scroll bars or menus.
class WCanvasView : public QGraphicsView {
    Q_OBJECT
public:
    // The side of the canvas square in scene units.
    static constexpr int Units = 1001;

    WCanvasView(QGraphicsScene* scene, QWidget* parent, QString const& name, std::unique_ptr<CanvasHost> host);
    ~WCanvasView() override;

    CanvasHost* host() const { return m_host.get(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Lets the shapes that keep a pixel size place themselves for the
    // widget's size.
    void updateItems();
    // Scales the canvas square onto the viewport.
    void fit();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<CanvasHost> m_host;
};

// The scene of a canvas view, its Qt child. A released left or right
// button becomes the key of the topmost shape under the pointer; a help
// event shows the tooltip of the topmost shape that has one. Where no shape
// lies directly under the pointer, shapes within five pixels count.
class WGraphicsScene : public QGraphicsScene {
    Q_OBJECT
public:
    explicit WGraphicsScene(WCanvasView* view);

    // The shapes at a scene point, topmost first; with none directly there,
    // those within five pixels of the view widget.
    QList<QGraphicsItem*> shapesAt(QPointF const& position) const;

protected:
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void helpEvent(QGraphicsSceneHelpEvent* event) override;

private:
    WCanvasView* m_view;
};

#endif
