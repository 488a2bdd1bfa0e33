#ifndef ZEL_RANGEFIELDHOST_H
#define ZEL_RANGEFIELDHOST_H

#include <QString>

class QContextMenuEvent;
class QMenu;
class QWidget;

// What the slider and progress-bar widgets ask of their field's adapter,
// which implements it and detaches itself from the widget when it goes.
class RangeFieldHost {
public:
    // The field's width in pixels, as the adapter computes it once.
    virtual int pixelWidth() const = 0;
    // The decoration's `orientation` attribute.
    virtual QString orientation() const = 0;
    // The field's style attribute of that name ("percentageVisible").
    virtual QString styleProperty(char const* name) const = 0;
    // The View's field menu for the widget; null for none.
    virtual QMenu* createContextMenu(QWidget* widget) = 0;
    // True when the field is a table's cell and the table shows the menu,
    // which it then owns.
    virtual bool doContextMenuInTable(QMenu* menu, QContextMenuEvent* event) = 0;

protected:
    ~RangeFieldHost() = default;
};

#endif
