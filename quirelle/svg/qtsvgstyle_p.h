/*
 * Turns SVG presentation properties into painter state that can be put on and taken off again. A
 * property's apply changes its share of the QPainter and its revert brings back the earlier
 * values, most of which wait on a stack inside the property. Properties are reference counted, so
 * several nodes can share one, and QtSvgStyle gathers those of one node. Calls must nest: what was
 * applied last on a painter is reverted first. The two animation properties also take their
 * position in time from a common timing base, measured on the document clock.
 */
#ifndef QTSVGSTYLE_P_H
#define QTSVGSTYLE_P_H

#include "quirelle/svg/qtsvgrefcounted_p.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QTransform>
#include <QVector>

class QPainter;
class QGradient;
class QtSvgNode;
class QtSvgFont;
class QtSvgTinyDocument;
class RWAbstractFontProvider;

// The stroke every pen starts from: black, width 1, switched off.
QUIRELLE_AUTOTEST_EXPORT QPen& defaultPen();

// The painter state a property saved when it was applied. A stack, so that
// one shared property applied by a node and again by a descendant restores
// the right state at each revert.
template <class T>
class QtSvgSavedState {
public:
    void push(const T& value) { m_stack.append(value); }
    // Gives back the newest saved value. After pushes of A and then B, the first pop yields B, the
    // second A, and a third returns false and leaves *value as it was, so a caller must check the
    // result before using the value.
    bool pop(T* value)
    {
        if (m_stack.isEmpty())
            return false;
        *value = m_stack.takeLast();
        return true;
    }

private:
    QVector<T> m_stack;
};

// Interface of the painter properties. Each apply needs one matching revert on the same painter,
// or the saved states run out of step. Derived destructors are marked override, so QSvgRefCounted
// supplies the virtual destructor and a property may be deleted through a base pointer.
class QUIRELLE_AUTOTEST_EXPORT QtSvgStyleProperty : public QSvgRefCounted {
public:
    // One value for each concrete property class below, so that code holding only a base pointer
    // can learn the class from type() before it casts.
    enum Type {
        Quality,
        Fill,
        ViewportFill,
        Font,
        Stroke,
        SolidColor,
        Gradient,
        Transform,
        AnimateTransform,
        AnimateColor,
        Opacity,
        Clip
    };

    // The bounds matter to properties whose result depends on the size of the painted node, such
    // as a gradient.
    virtual void apply(QPainter* p, const QRectF& bounds, QtSvgNode* node) = 0;
    virtual void revert(QPainter* p) = 0;
    virtual Type type() const = 0;
};

class QUIRELLE_AUTOTEST_EXPORT QtSvgQualityStyle : public QtSvgStyleProperty {
public:
    explicit QtSvgQualityStyle(int color) : m_colorRendering(color) {}
    // Nothing on the painter is changed or saved here, which is why revert can be empty too.
    void apply(QPainter*, const QRectF&, QtSvgNode*) override {}
    void revert(QPainter*) override {}
    Type type() const override { return Quality; }

private:
    int m_colorRendering;
};

class QUIRELLE_AUTOTEST_EXPORT QtSvgFillStyle : public QtSvgStyleProperty {
public:
    explicit QtSvgFillStyle(const QBrush& brush) : m_fill(brush) {}
    void apply(QPainter* p, const QRectF& bounds, QtSvgNode* node) override;
    void revert(QPainter* p) override;
    Type type() const override { return Fill; }
    const QBrush& qbrush() const { return m_fill; }

private:
    QBrush m_fill;
    // Holds brushes only. An apply that also changed the pen or the opacity would have no saved
    // copy from which to restore it.
    QtSvgSavedState<QBrush> m_oldFill;
};

// A class of its own although it is built like the fill, so that one node can carry both a fill
// and a viewport fill, each with its own saved brushes.
class QUIRELLE_AUTOTEST_EXPORT QtSvgViewportFillStyle : public QtSvgStyleProperty {
public:
    explicit QtSvgViewportFillStyle(const QBrush& brush) : m_viewportFill(brush) {}
    void apply(QPainter* p, const QRectF& bounds, QtSvgNode* node) override;
    void revert(QPainter* p) override;
    Type type() const override { return ViewportFill; }

private:
    QBrush m_viewportFill;
    QtSvgSavedState<QBrush> m_oldFill;
};

class QUIRELLE_AUTOTEST_EXPORT QtSvgFontStyle : public QtSvgStyleProperty {
public:
    QtSvgFontStyle(QtSvgFont* font, QtSvgTinyDocument* doc);
    QtSvgFontStyle(const QFont& font, QtSvgTinyDocument* doc);
    // Defined out of line because releasing m_font needs the full QtSvgFont type, which this
    // header only declares.
    ~QtSvgFontStyle() override;
    void apply(QPainter* p, const QRectF& bounds, QtSvgNode* node) override;
    void revert(QPainter* p) override;
    Type type() const override { return Font; }

    // Stores the size beside the font and leaves m_qfont alone, so qfont() keeps the size it was
    // built with.
    void setPointSize(qreal size) { m_pointSize = size; }
    qreal pointSize() const { return m_pointSize; }
    void setTextAnchor(const QString& anchor) { m_textAnchor = anchor; }
    QString textAnchor() const { return m_textAnchor; }
    QtSvgFont* svgFont() const;
    const QFont& qfont() const { return m_qfont; }
    QtSvgTinyDocument* doc() const { return m_doc; }
    RWAbstractFontProvider* fontProvider() const;

private:
    // The counted reference keeps the SVG font alive for as long as this style uses it, even if
    // the font table drops its own reference.
    QtSvgRefCounter<QtSvgFont> m_font;
    qreal m_pointSize = 24;
    // A plain pointer that keeps nothing alive: the style must not reach for its document after
    // that is gone.
    QtSvgTinyDocument* m_doc;
    QString m_textAnchor;
    QFont m_qfont;
    QtSvgSavedState<QFont> m_oldQFont;
};

class QUIRELLE_AUTOTEST_EXPORT QtSvgStrokeStyle : public QtSvgStyleProperty {
public:
    explicit QtSvgStrokeStyle(const QPen& pen) : m_stroke(pen) {}
    void apply(QPainter* p, const QRectF& bounds, QtSvgNode* node) override;
    void revert(QPainter* p) override;
    Type type() const override { return Stroke; }
    const QPen& qpen() const { return m_stroke; }

private:
    QPen m_stroke;
    // Whole pens are saved, so width, dashes, caps and joins come back together with the colour.
    QtSvgSavedState<QPen> m_oldStroke;
};

class QUIRELLE_AUTOTEST_EXPORT QtSvgSolidColorStyle : public QtSvgStyleProperty {
public:
    explicit QtSvgSolidColorStyle(const QColor& color) : m_solidColor(color) {}
    void apply(QPainter* p, const QRectF& bounds, QtSvgNode* node) override;
    void revert(QPainter* p) override;
    Type type() const override { return SolidColor; }
    const QColor& qcolor() const { return m_solidColor; }

private:
    QColor m_solidColor;
    // Unlike a fill or a stroke, this property has room for both a brush and a pen. Each of the
    // two stacks needs as many pops as pushes.
    QtSvgSavedState<QBrush> m_oldFill;
    QtSvgSavedState<QPen> m_oldStroke;
};

class QUIRELLE_AUTOTEST_EXPORT QtSvgGradientStyle : public QtSvgStyleProperty {
public:
    // Takes ownership of the gradient.
    QtSvgGradientStyle(QGradient* grad, bool objectBoundingBox);
    ~QtSvgGradientStyle() override;
    void apply(QPainter* p, const QRectF& bounds, QtSvgNode* node) override;
    void revert(QPainter* p) override;
    Type type() const override { return Gradient; }

    // Linking and resolving are separate calls: the link is held as text with the document to
    // search, and resolveStops does the lookup later.
    void setStopLink(const QString& link, QtSvgTinyDocument* doc);
    QString stopLink() const { return m_link; }
    void resolveStops();
    void setMatrix(const QTransform& matrix) { m_matrix = matrix; }
    QTransform qmatrix() const { return m_matrix; }
    void addResolve(qreal offset) { m_resolvePoints.append(offset); }
    // The style still owns the gradient, so callers must not delete it or keep it longer than the
    // style.
    QGradient* qgradient() const { return m_gradient; }
    bool objectBoundingBox() const { return m_objectBoundingBox; }
    // The brush this gradient paints with on a node of the given bounds.
    QBrush brush(const QRectF& bounds) const;

private:
    // A copy would hold the same raw gradient pointer, and both destructors would then delete it.
    Q_DISABLE_COPY(QtSvgGradientStyle)
    QGradient* m_gradient;
    QList<qreal> m_resolvePoints;
    QtSvgSavedState<QBrush> m_oldFill;
    // With bounding box units, gradient coordinates are fractions of the painted node's bounds:
    // for bounds from x 10 with width 200, 0.5 lies at x 110. One shared gradient can therefore
    // need a different brush for each node.
    bool m_objectBoundingBox;
    QTransform m_matrix;
    // Stays null for a gradient that has no stop link.
    QtSvgTinyDocument* m_doc = nullptr;
    QString m_link;
};

class QUIRELLE_AUTOTEST_EXPORT QtSvgTransformStyle : public QtSvgStyleProperty {
public:
    explicit QtSvgTransformStyle(const QTransform& transform) : m_transform(transform) {}
    void apply(QPainter* p, const QRectF& bounds, QtSvgNode* node) override;
    void revert(QPainter* p) override;
    Type type() const override { return Transform; }
    const QTransform& qtransform() const { return m_transform; }
    // QTransform puts the shift in front of the existing matrix, so it is measured in the inner
    // coordinates: with a scale of 2, translate(10, 0) moves the origin to 20, not 10. The change
    // reaches every node that shares this property.
    void translate(qreal dx, qreal dy) { m_transform.translate(dx, dy); }

private:
    QTransform m_transform;
    QtSvgSavedState<QTransform> m_oldWorldTransform;
};

// Shared timing of the two animation properties: clock values in
// milliseconds of the document clock.
class QUIRELLE_AUTOTEST_EXPORT QtSvgAnimationTiming {
public:
    QtSvgAnimationTiming(int startMs, int endMs);
    void setFreeze(bool freeze) { m_freeze = freeze; }
    // A real number, so part of a cycle can be asked for: 2.5 cycles of 1000 ms last 2500 ms.
    void setRepeatCount(qreal count) { m_repeatCount = count; }
    bool freeze() const { return m_freeze; }
    bool finished() const { return m_finished; }
    qreal start() const { return m_from; }
    qreal duration() const { return m_totalRunningTime; }

protected:
    // The position in the cycle, 0 to 1, for the clock time; false when the
    // animation has no effect now (before its start, finished, or of no
    // duration). Marks the animation finished when its time is up, and then
    // gives the position at which it ended.
    bool cyclePosition(int clockMs, qreal* position);

private:
    qreal m_from;
    qreal m_to;
    qreal m_totalRunningTime;
    bool m_finished = false;
    // Tells whether the end value stays in effect once the time is up or the animation lets go.
    bool m_freeze = false;
    qreal m_repeatCount = 0;
};

// Delete objects of this class through the property side, since the timing base has no virtual
// destructor. The same holds for QtSvgAnimateColor.
class QUIRELLE_AUTOTEST_EXPORT QtSvgAnimateTransform : public QtSvgStyleProperty, public QtSvgAnimationTiming {
public:
    enum TransformType { NoTransform, Translate, Scale, Rotate, SkewX, SkewY };

    QtSvgAnimateTransform(int startMs, int endMs, int byMs = 0);
    void setArgs(TransformType type, const QVector<qreal>& args);
    void apply(QPainter* p, const QRectF& bounds, QtSvgNode* node) override;
    void revert(QPainter* p) override;
    Type type() const override { return AnimateTransform; }
    void resolveMatrix(QtSvgNode* node);

private:
    // The clock moves on between apply and revert, so whether the animation took effect must be
    // remembered with the saved transform and not worked out again.
    struct Saved {
        QTransform world;
        bool applied;
    };
    TransformType m_type = NoTransform;
    QVector<qreal> m_args;
    int m_count = 0;
    QTransform m_transform;
    QtSvgSavedState<Saved> m_saved;
};

class QUIRELLE_AUTOTEST_EXPORT QtSvgAnimateColor : public QtSvgStyleProperty, public QtSvgAnimationTiming {
public:
    QtSvgAnimateColor(int startMs, int endMs, int byMs = 0);
    void setArgs(bool fill, const QList<QColor>& colors);
    void apply(QPainter* p, const QRectF& bounds, QtSvgNode* node) override;
    void revert(QPainter* p) override;
    Type type() const override { return AnimateColor; }

private:
    QList<QColor> m_colors;
    // Chooses between the fill and the stroke colour, which is why both a brush stack and a pen
    // stack stand ready.
    bool m_fill = true;
    QtSvgSavedState<QBrush> m_oldBrush;
    QtSvgSavedState<QPen> m_oldPen;
};

class QUIRELLE_AUTOTEST_EXPORT QtSvgOpacityStyle : public QtSvgStyleProperty {
public:
    explicit QtSvgOpacityStyle(qreal opacity) : m_opacity(opacity) {}
    void apply(QPainter* p, const QRectF& bounds, QtSvgNode* node) override;
    void revert(QPainter* p) override;
    Type type() const override { return Opacity; }
    qreal opacity() const { return m_opacity; }

private:
    qreal m_opacity;
    // The earlier opacity is kept because it need not be 1: inside a group at 0.5, a revert has to
    // return to 0.5.
    QtSvgSavedState<qreal> m_oldOpacity;
};

class QUIRELLE_AUTOTEST_EXPORT QtSvgClipStyle : public QtSvgStyleProperty {
public:
    QtSvgClipStyle() = default;
    void apply(QPainter* p, const QRectF& bounds, QtSvgNode* node) override;
    void revert(QPainter* p) override;
    Type type() const override { return Clip; }
    // Unites the shape with the clip region collected so far.
    void setClipPath(const QPainterPath& shape);
    const QPainterPath& clipPath() const { return m_clipPath; }

private:
    // Empty until the first setClipPath. Later shapes add to it and never narrow it: squares
    // spanning 0 to 10 and 20 to 30 leave both visible.
    QPainterPath m_clipPath;
    QRectF m_clipBounds;
    // A region that is one axis-parallel rectangle clips much faster as such.
    bool m_isRect = false;
    QRectF m_rect;
    // A number and not a flag, so that nested applies of one shared clip can be told from a single
    // one.
    int m_applied = 0;
};

// One slot per property kind; animated transforms in document order.
class QUIRELLE_AUTOTEST_EXPORT QtSvgStyle {
public:
    ~QtSvgStyle();
    // A slot holds null when the node does not set that property, so slots must be tested before
    // use.
    void apply(QPainter* p, const QRectF& bounds, QtSvgNode* node);
    void revert(QPainter* p);

    QtSvgRefCounter<QtSvgQualityStyle> quality;
    QtSvgRefCounter<QtSvgFillStyle> fill;
    QtSvgRefCounter<QtSvgViewportFillStyle> viewportFill;
    QtSvgRefCounter<QtSvgFontStyle> font;
    QtSvgRefCounter<QtSvgStrokeStyle> stroke;
    QtSvgRefCounter<QtSvgSolidColorStyle> solidColor;
    QtSvgRefCounter<QtSvgGradientStyle> gradient;
    QtSvgRefCounter<QtSvgTransformStyle> transform;
    QtSvgRefCounter<QtSvgAnimateColor> animateColor;
    // A list, because several animated transforms can act on one node and their order changes the
    // result: translating by 10 and then scaling by 2 on the painter takes 5 to 20, the other
    // order takes it to 30.
    QList<QtSvgRefCounter<QtSvgAnimateTransform>> animateTransforms;
    QtSvgRefCounter<QtSvgOpacityStyle> opacity;
    QtSvgRefCounter<QtSvgClipStyle> clip;
};

#endif
