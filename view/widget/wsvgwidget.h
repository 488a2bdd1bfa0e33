#ifndef ZEL_WSVGWIDGET_H
#define ZEL_WSVGWIDGET_H

#include <QFrame>
#include <QSize>
#include <QSvgWidget>

// The view of an Image field's SVG drawing. Scaled images ask it for a size
// of the drawing's aspect ratio (the hint size); without one it wants the
// drawing's own size.
class WSvgWidget : public QSvgWidget {
    Q_OBJECT
public:
    explicit WSvgWidget(QWidget* parent = nullptr);

    // -1 x -1 drops the hint.
    void setHintSize(QSize const& size);
    QSize hintSize() const { return m_hintSize; }
    QSize sizeHint() const override;

private:
    QSize m_hintSize{-1, -1};
};

// The frame around an Image field's SVG view, so that the field's border
// style has a widget of the drawing's size to go to.
class WSvgWidgetContainer : public QFrame {
    Q_OBJECT
public:
    explicit WSvgWidgetContainer(QWidget* parent = nullptr);

    WSvgWidget* svgWidget() const { return m_svg; }
    QSize sizeHint() const override;

private:
    WSvgWidget* m_svg;
};

#endif
