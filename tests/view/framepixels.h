#ifndef ZEL_TEST_FRAMEPIXELS_H
#define ZEL_TEST_FRAMEPIXELS_H

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtMath>
#include <QWidget>

#include <memory>

// Where the style draws a widget's frame, and how dark it drew it: a field
// whose frame vanished into its form shows the form's colour there, where
// the plain Qt widget drawn by the same style shows a darker outline.
namespace FramePixels {

enum class Shape { Box, Ring };

// Where a background colour comes from: none (the application's), the
// widget's own style, or the window's style with the containers between
// them transparent.
enum class Colour { None, Own, Window };

// A style's light background colour: outlines drawn from it stay apart
// from it.
inline QColor const StyledBackground(0xff, 0xf0, 0xa0);
// Darker by up to this many grey levels than the plain widget's is the same
// outline: antialiasing and the gradient's steps differ by a few.
inline int const OutlineTolerance = 16;

// What shows of a widget: its window's picture over the widget's place,
// with the containers behind it.
inline QImage shown(QWidget* widget)
{
    QWidget* const window = widget->window();
    return window->grab(QRect(widget->mapTo(window, QPoint()), widget->size())).toImage();
}

inline QStyleOptionButton buttonOption(QAbstractButton const* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    return option;
}

// The indicator of a check box or radio button, in the button's
// coordinates.
inline QRect indicator(QAbstractButton const* button, QStyle::SubElement element)
{
    QStyleOptionButton const option = buttonOption(button);
    return button->style()->subElementRect(element, &option, button);
}

// The darkest grey of the band a one-pixel outline of `rect` lies in: the
// border of a box (its corners left out, a push button's are rounded), or
// the ring of the circle inside `rect`; what lies inside (a tick, a dot) is
// not looked at.
inline int darkestOutline(QImage const& image, QRect const& rect, Shape shape)
{
    int darkest = 255;
    QPointF const centre = QRectF(rect).center();
    qreal const radius = rect.width() / 2.0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (!image.rect().contains(x, y))
                continue;
            bool inBand = false;
            if (shape == Shape::Box) {
                int const fromEdgeX = qMin(x - rect.left(), rect.right() - x);
                int const fromEdgeY = qMin(y - rect.top(), rect.bottom() - y);
                bool const corner = fromEdgeX < 3 && fromEdgeY < 3;
                inBand = !corner && qMin(fromEdgeX, fromEdgeY) <= 1;
            } else {
                qreal const distance = qSqrt(qPow(x + 0.5 - centre.x(), 2) + qPow(y + 0.5 - centre.y(), 2));
                inBand = distance > radius - 2.5 && distance < radius + 0.5;
            }
            if (inBand)
                darkest = qMin(darkest, qGray(image.pixel(x, y)));
        }
    }
    return darkest;
}

// A plain Qt button of the field's kind, text, font, states and size, on a
// plain widget whose window colour is the form's (the application's) or
// the background colour the field was given; kept until the test ends.
template <class Button>
struct PlainButton {
    std::unique_ptr<QWidget> host{new QWidget};
    Button* button = new Button(host.get());

    PlainButton(QAbstractButton const* field, QColor const& background)
    {
        if (background.isValid()) {
            QPalette palette = host->palette();
            palette.setColor(QPalette::Window, background);
            palette.setColor(QPalette::Button, background);
            palette.setColor(QPalette::Base, background);
            host->setPalette(palette);
        }
        host->setAutoFillBackground(true);
        host->resize(field->size() + QSize(8, 8));
        button->setEnabled(field->isEnabled());
        button->setText(field->text());
        button->setFont(field->font());
        button->setCheckable(field->isCheckable());
        button->setChecked(field->isChecked());
        auto const* const box = qobject_cast<QCheckBox const*>(field);
        if (auto* const plainBox = qobject_cast<QCheckBox*>(button); box && plainBox) {
            plainBox->setTristate(box->isTristate());
            plainBox->setCheckState(box->checkState());
        }
        button->setGeometry(QRect(QPoint(4, 4), field->size()));
    }
    QImage shown() const { return FramePixels::shown(button); }
};

// The darkest outline of a button as shown, and of the plain Qt button of
// the same kind and states.
template <class Plain>
QPair<int, int> outlines(QAbstractButton* button, QStyle::SubElement element, Shape shape, QColor const& background)
{
    PlainButton<Plain> const plain(button, background);
    return qMakePair(darkestOutline(shown(button), indicator(button, element), shape),
                     darkestOutline(plain.shown(), indicator(plain.button, element), shape));
}

// Over a coloured window the form shows around the widget: some of its
// pixels are the window's colour.
inline bool showsTheWindowAround(QWidget* widget)
{
    QImage const picture = shown(widget);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (QColor(picture.pixel(x, y)) == StyledBackground)
                return true;
        }
    }
    return false;
}

// The outlines (shown, plain) that came out lighter than the plain
// widget's; empty when none did.
inline QString fadedOutlines(QList<QPair<int, int>> const& found)
{
    QStringList faded;
    for (int i = 0; i < found.size(); ++i) {
        if (found.at(i).first > found.at(i).second + OutlineTolerance)
            faded << QStringLiteral("button %1: outline %2, plain %3")
                         .arg(i)
                         .arg(found.at(i).first)
                         .arg(found.at(i).second);
    }
    return faded.join(QLatin1String("; "));
}

} // namespace FramePixels

Q_DECLARE_METATYPE(FramePixels::Colour)

#endif
