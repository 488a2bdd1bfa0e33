#ifndef ZEL_NWINDOWPRIVATE_H
#define ZEL_NWINDOWPRIVATE_H

#include "view/windows/compatnode.h"

#include <QString>

class ActionPanels;
class NMessage;
class NWindow;

// What every window strategy offers its Window node. The defaults serve
// the modern strategy; the traditional one replaces most of them.
class NWindowPrivate : public CompatNodePrivate {
public:
    explicit NWindowPrivate(Shared<Node> const& node);

    void applyColor(WColor const& foreground, WColor const& background) override;
    void applyBackground(QPixmap const& pixmap, bool flag) override;

    // The window is a page of a tabbed container.
    virtual bool isInTabbedMdi() const { return false; }
    // The window's key in the settings store; null when nothing is stored.
    virtual QString getKey() const { return QString(); }
    virtual void setCurrentForm(QWidget* /*formWidget*/) {}
    virtual void eventuallyAddGridSpacers(bool& /*spacerX*/, bool& /*spacerY*/) {}
    virtual void updateFont(QWidget* /*widget*/) {}
    // Brings the View's current window to the front and gives the focus
    // back to the node the runtime designated.
    virtual void resetCurrentWindow() const;
    virtual void setMessage(Shared<NMessage> const& /*message*/) {}
    virtual void setError(Shared<NMessage> const& /*message*/) {}
    virtual void setComment(Shared<Node> const& /*node*/, QString const& /*text*/) {}
    // The window's own dialog and ring-menu panels; null when it has none
    // (it borrows the UserInterface's).
    virtual ActionPanels const* actionPanels() const { return nullptr; }


protected:
    Shared<NWindow> m_window;
};

#endif
