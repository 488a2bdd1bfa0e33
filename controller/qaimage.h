#ifndef ZEL_QAIMAGE_H
#define ZEL_QAIMAGE_H

#include <QString>

class QImage;
class QWidget;

// Colours of what the client shows, as the qa module answers them.

// The name ("#rrggbb") of the image's average colour: each channel summed
// over all pixels and divided by their number, rounded toward zero. An
// image without pixels has no average: "".
QString ImageAvgColorName(QImage const& image);

// The palette role the widget really paints its background with: its
// "realBackgroundRole" property when it has a valid one, else its
// background role.
int getRealBackgroundRole(QWidget* widget);

#endif
