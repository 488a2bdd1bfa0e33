#ifndef ZEL_IMAGEHOST_H
#define ZEL_IMAGEHOST_H

#include "view/widget/fieldsubhostpointer.h"

#include <Qt>

class QMimeData;
class QString;
class QWidget;

// What the widgets of an Image field ask of its adapter beyond FieldHost:
// the Image node's scaling, stretch, alignment and border, and where a
// picture drag is announced. The Image adapter implements it.
class ImageHost {
public:
    virtual FieldHost* fieldHost() = 0;
    // The node's "autoScale": the picture is scaled to the field.
    virtual bool autoScale() const = 0;
    // The node's "stretch" ("none", "x", "y", "both").
    virtual QString stretch() const = 0;
    // Where the picture sits in the field (the style's "alignment").
    virtual Qt::Alignment pictureAlignment() const = 0;
    // Gives a widget the node's border style.
    virtual void applyBorderTo(QWidget* widget) = 0;
    // A drag of the picture starts with this data; the session keeps a
    // guarded pointer to it while the drag runs.
    virtual void pictureDragStarted(QMimeData* data) = 0;

protected:
    ~ImageHost() = default;
};

using ImageHostPointer = FieldSubHostPointer<ImageHost>;

#endif
