#ifndef ZEL_CANVASITEM_H
#define ZEL_CANVASITEM_H

#include "view/tree/node.h"

#include <QPointer>
#include <QString>

#include <initializer_list>

class QGraphicsItem;
class QObject;
class QPropertyAnimation;
class QVariant;

// Base of the canvas shape nodes (CanvasArc to CanvasText). Each shape owns
// one graphics item in its canvas's scene, placed in canvas units: x to
// the right, y upward from the bottom (scene y = 1001 - canvas y). The
// style may give it a shadow, an opacity and, for circles, ovals and
// rectangles, an animation of its moves.
class CanvasItem : public Node {
public:
    CanvasItem(View* view, Shared<Node> const& parent, int id, char const* tag);
    ~CanvasItem() override;

    // The shape's block of the canvas's 4GL program: one createChild line,
    // then one setAttribute line per received attribute in schema order.
    virtual QString create4GL() const;
    // Every shape's schema class replays its own fillColor here.
    virtual void initializeAUIFillColor();
    // The canvas view took a new size in pixels.
    virtual void updateSize(int width, int height);

    void createWidget() override;
    void destroy() override;
    // A change of the shape's geometry (flagged by updateAttribute) moves
    // the item once per order: gliding when the shape is animated.
    void afterUpdateDone() override;
    void updateAttribute(char const* name, QString const& value) override;
    // A style state of -1 counts as 0; a "*" style wins over the node's own
    // style only when it matched a higher state.
    QString getStyleProperty(SA_Name n, int* state) const override;

    // The item in the scene; null before createWidget and once it went.
    QGraphicsItem* graphicsItem() const { return m_itemGuard ? m_item : nullptr; }
    QPropertyAnimation* animation() const { return m_animation; }

    // A text as a 4GL string literal's content: backslash, double quote and
    // line feed escaped.
    static QString escape4GL(QString const& text);

protected:
    // Takes the new item; its QObject side guards it.
    void setGraphicsItem(QGraphicsItem* item, QObject* object);
    QObject* itemObject() const { return m_itemGuard; }
    // Sets the item's geometry from the current attributes.
    virtual void applyGeometry();
    // Flags a geometry change when the attribute is one of the shape's
    // geometry attributes; true when it is.
    bool flagGeometry(char const* name, std::initializer_list<char const*> geometry);
    virtual void createShadow();
    virtual void applyOpacity(double const& opacity);
    // Tells the canvas that something visible changed.
    virtual void attributeChanged();
    virtual void setupAnimation();
    virtual void startAnimation();
    virtual void updateBorder(int* state);
    virtual void internalSetupAnimation();
    virtual void internalStartAnimation();
    void createBasicAnimation(QObject* target, char const* property);
    void setBasicAnimationEndValue(QVariant const& value);
    // The canvas view's widget; null before it exists.
    QWidget* canvasWidget() const;

private:
    QGraphicsItem* m_item = nullptr;
    QPointer<QObject> m_itemGuard;
    QPropertyAnimation* m_animation = nullptr;
    bool m_geometryChanged = false;
};

#endif
