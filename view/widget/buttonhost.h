#ifndef ZEL_BUTTONHOST_H
#define ZEL_BUTTONHOST_H

#include <QPixmap>
#include <QString>

class QFontMetrics;
class QMenu;
class QMouseEvent;
class QWidget;
class SizeFixable;

// What a push button asks of the node it shows: a Button node, a Rip button
// field or, for an action button, the action node. The node side implements
// it and hands it to the button, which owns it, so the node stays referenced
// for the button's life.
class ButtonHost {
public:
    virtual ~ButtonHost() = default;

    // Accessible name and description.
    virtual QString tag() const = 0;
    virtual QString comment() const = 0;
    // The node names a non-empty `image`.
    virtual bool hasImage() const = 0;
    // The node's style attribute of that name ("border").
    virtual QString styleProperty(char const* name) const = 0;
    // The `sizePolicy` attribute; null when the runtime did not send it.
    virtual QString sizePolicy() const = 0;
    // The node's window uses the character-cell (traditional) layout.
    virtual bool isTraditional() const = 0;
    // Row height of the enclosing character-cell grid, 0 outside one.
    virtual double cellRowHeight() const = 0;
    // The node's width and height, in pixels of the metrics.
    virtual int pixelWidth(QFontMetrics const& metrics) const = 0;
    virtual int pixelHeight(QFontMetrics const& metrics) const = 0;
    virtual void applyStyleTo(QWidget* button) = 0;
    // The picture shown while an image file is on its way.
    virtual QPixmap placeholderPixmap() const = 0;
    // An action or menu action node: such buttons are never size-fixed.
    virtual bool isActionNode() const = 0;
    // The node sits in a table column, or is the cell of a screen array
    // shown as a table: its cells are never size-fixed, and their menu is
    // their table's.
    virtual bool isInTableColumn() const = 0;

    // The Control+right-click inspector hook; true when it took the event.
    virtual bool checkCtrlRightClick(QWidget* button, QMouseEvent* event) = 0;
    // Fills the button's context menu with the View's actions.
    virtual void appendMenuWithActions(QMenu* menu) = 0;
    // The button's enabled state changed (a menu action follows it).
    virtual void enabledChanged(QWidget* button, bool enabled) = 0;
    // Registers the button with the View's show scheduler for fixing.
    virtual void scheduleSizeFix(SizeFixable* button) = 0;
    // Width of an action button's size keyword: 0 shrinks to the text, -1
    // is the normal size.
    virtual int actionButtonSize(QString const& keyword) const = 0;
};

#endif
