#ifndef ZEL_QAIMAGE_H
#define ZEL_QAIMAGE_H

#include <QColor>
#include <QString>

class QImage;
class QPixmap;
class QRect;
class QWidget;
class TablePrivate;

// Colours and pictures of what the client shows, as the qa module answers
// and compares them. Colour tests look at red, green and blue only.

// The name ("#rrggbb") of the image's average colour: each channel summed
// over all pixels and divided by their number, rounded toward zero. An
// image without pixels has no average: "".
QString ImageAvgColorName(QImage const& image);

// The palette role the widget really paints its background with: its
// "realBackgroundRole" property when it has a valid one, else its
// background role.
int getRealBackgroundRole(QWidget* widget);

// Same size and the same pixels.
bool compareQPixmap(QPixmap const& a, QPixmap const& b);

// The area of the widget (its whole rectangle when the area is null) as
// the widget paints it, in 32-bit RGB.
QImage grabWidgetImage(QWidget* widget, QRect const& area);

// The pixels of an RGB32 image whose red, green and blue each lie within
// the tolerance of the colour's.
qint64 countPixelsNear(QImage const& image, QRgb colour, int tolerance);

// The image without its letter-box bars: the outermost line of each side
// always goes, further lines while they have the border colour (the four
// corners' colour when they agree, else white) within 15 per channel. A
// null image when nothing is left.
QImage shrinkToLetterBox(QImage const& image);

// The picture of one runtime row (the node's offset plus the page row) of
// an item-view table or screen array as its widget shows it, the whole
// width of the row; a null image when the row is not shown. The strategy
// must be an item view.
QImage getImageFromWTable(TablePrivate* strategy, int row);

// Whether at least a third of the image (rounded down) lies within 3 per
// channel of the widget's highlight colour, of the inactive palette group
// or the active one. An image without pixels is not highlighted.
bool getHighlighted(QImage const& image, QWidget* widget, bool inactive);

// "can't read:<name> " for a null image, else a null text: the read errors
// of a comparison, collected in one text.
QString checkNull(QImage const& image, QString const& name);

#endif
