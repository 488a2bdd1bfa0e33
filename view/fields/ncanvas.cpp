/*
 * Shows a scene of drawn shapes in a widget and links it to the node tree. createWidget() builds
 * the view, gives it a host object that answers from the node, and sets a scene of fixed logical
 * size. Shapes then put their items into that scene through addGraphicalChild(). Resizes and
 * clicks come back through the host, which passes sizes to the shapes and turns clicks into keys
 * for the controller. The background methods work on the scene's brush and the viewport's palette,
 * so they do nothing before the widget exists.
 */
#include "view/fields/ncanvas.h"

#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/fields/canvasitem.h"
#include "view/widget/wcanvasview.h"
#include "view/widget/wcolor.h"
#include "view/windows/nwindow.h"

#include <QFontMetrics>
#include <QGraphicsItem>
#include <QMouseEvent>

namespace {

// The canvas node as its view sees it; holds the node for the view's life.
class NCanvasHost : public CanvasHost {
public:
    explicit NCanvasHost(NCanvas* canvas) : m_canvas(canvas) {}

    QSize sizeHint(QFontMetrics const& metrics) const override
    {
        int const lines = m_canvas->getAdjustedHeight();
        // Each line adds 6 pixels of height: 10 lines ask for 60 more than getPixelHeight()
        // returns.
        return QSize(m_canvas->getPixelWidth(metrics, m_canvas->getAdjustedWidth()),
                     m_canvas->getPixelHeight(metrics, lines) + 6 * lines);
    }

    void resized(int width, int height) override
    {
        for (Shared<Node> const& child : m_canvas->getChildren()) {
            if (auto* shape = dynamic_cast<CanvasItem*>(child.node()))
                shape->updateSize(width, height);
        }
    }

    bool checkCtrlRightClick(QWidget* view, QMouseEvent* event) override
    {
        return m_canvas->checkCtrlRightClick(view, event);
    }

    Click shapeClicked(int shapeId, Qt::MouseButton button) override
    {
        View* const view = m_canvas->getView();
        // The shape arrives as a bare id, so its node is looked up at each click. An id without a
        // node, or one whose node has another parent, counts as no shape.
        Shared<Node> const shape = view ? view->getNode(shapeId) : Shared<Node>();
        if (!shape || shape->getParent().node() != m_canvas.node())
            return NoShape;
        // The middle button, like any other that is not the right one, uses AcceleratorKey1.
        char const* const key = button == Qt::RightButton ? NAttr::AcceleratorKey3 : NAttr::AcceleratorKey1;
        if (shape->containsAttribute(key)) {
            view->getControllerUI()->keyPress(shape->getAttribute(key), shapeId);
            return KeySent;
        }
        // Reached only without a key for the button; a text that has one reports KeySent like the
        // other shapes.
        return shape->getTag() == NName::NodeCanvasText ? PassedThrough : Stopped;
    }

private:
    Shared<NCanvas> m_canvas;
};

} // namespace

NCanvas::NCanvas(View* view, Shared<Node> const& parent, int id)
    : AuiCanvas(view, parent, id)
{
}

void NCanvas::createWidget()
{
    QWidget* const parentWidget = getParent() ? getParent()->getMainWidget() : nullptr;
    QString const name = getExplicitName();
    auto* const canvasView = new WCanvasView(nullptr, parentWidget, name, std::make_unique<NCanvasHost>(this));
    m_mainWidget = canvasView;
    m_scene = new WGraphicsScene(canvasView);
    m_scene->setSceneRect(0, 0, WCanvasView::Units, WCanvasView::Units);
    QPalette const palette = parentWidget ? parentWidget->palette() : canvasView->palette();
    m_scene->setBackgroundBrush(palette.color(QPalette::Window));
    QString const description = getAUIComment().isEmpty() ? QStringLiteral(" ") : getAUIComment();
    canvasView->setAccessibleDescription(description);
    canvasView->setAccessibleName(getAUIText().isEmpty() ? description : getAUIText());
    canvasView->setObjectName(name);
    canvasView->setScene(m_scene);
}

void NCanvas::destroy()
{
    // The QPointer turns null with the scene, so methods that test m_scene return early from here
    // on. A node whose widget was never made deletes null, which does nothing.
    delete m_scene.data();
    AuiCanvas::destroy();
}

void NCanvas::applyColor(WColor const&, WColor const& background)
{
    auto* const canvasView = qobject_cast<WCanvasView*>(m_mainWidget);
    if (!canvasView || !m_scene)
        return;
    if (background.isValid()) {
        // The fallback below may have given the viewport a background of its own, so its palette
        // is reset before the scene's brush takes over.
        Utilities::resetPalette(canvasView->viewport());
        m_scene->setBackgroundBrush(QBrush(background));
        return;
    }
    Shared<NWindow> const window = getOwnWindow();
    QWidget* const windowWidget = window ? window->getMainWidget() : nullptr;
    if (windowWidget)
        Utilities::setWidgetBackground(canvasView->viewport(), windowWidget->palette().color(QPalette::Window));
}

void NCanvas::applyBackground(QPixmap const&, bool) {}

void NCanvas::applyBackgroundGradient(QGradient const& gradient)
{
    auto* const canvasView = qobject_cast<WCanvasView*>(m_mainWidget);
    if (!canvasView || !m_scene)
        return;
    // Makes somethingChanged() repaint the whole scene from now on.
    m_gradient = true;
    Utilities::resetPalette(canvasView->viewport());
    m_scene->setBackgroundBrush(QBrush(gradient));
}

void NCanvas::addGraphicalChild(Shared<Node> const& child)
{
    auto* const shape = dynamic_cast<CanvasItem*>(child.node());
    QGraphicsItem* const item = shape ? shape->graphicsItem() : nullptr;
    // An item already in this scene is skipped, so a repeated call keeps its place in the stacking
    // order.
    if (m_scene && item && item->scene() != m_scene)
        m_scene->addItem(item);
}

void NCanvas::somethingChanged()
{
    if (m_gradient && m_scene)
        m_scene->invalidate();
}

QString NCanvas::create4GL() const
{
    // arg() runs on these opening lines only, before the shapes' code is appended, so a percent
    // sign in that code is not taken for a placeholder.
    QString program = QStringLiteral("DEFINE w ui.Window\n"
                                     "DEFINE c, s om.DomNode\n"
                                     "LET w = ui.Window.getCurrent()\n"
                                     "LET c = w.findNode(\"Canvas\",\"%1\")\n")
                          .arg(CanvasItem::escape4GL(getAUIName()));
    for (Shared<Node> const& child : getChildren()) {
        if (auto const* shape = dynamic_cast<CanvasItem const*>(child.node()))
            program += shape->create4GL();
    }
    return program;
}
