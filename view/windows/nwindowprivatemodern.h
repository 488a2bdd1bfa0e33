#ifndef ZEL_NWINDOWPRIVATEMODERN_H
#define ZEL_NWINDOWPRIVATEMODERN_H

#include "view/actions/actionframe.h"
#include "view/tree/styleattributes.h"
#include "view/windows/nwindowprivate.h"

#include <functional>

class WMainWindow;

// The strategy of a window in the ordinary windowed mode: a WMainWindow that
// is a top-level window, a sheet over the previous window, an MDI sub-window
// of a container or a page of its tab area, with flags from the window's
// styles, its status bar, and its state and position kept in the settings.
class NWindowPrivateModern : public NWindowPrivate {
public:
    enum Flag : quint8 { InTabbedMdi = 0x01, Placed = 0x02, Modal = 0x04 };

    explicit NWindowPrivateModern(Shared<Node> const& node);

    QWidget* createWidget() override;
    int getMode() const override { return 0; }
    void destroy() override;
    void afterChildrenCreation() override;
    void applyBackground(QPixmap const& pixmap, bool flag) override;
    bool isModal() const override { return m_flags & Modal; }
    bool isInTabbedMdi() const override { return m_flags & InTabbedMdi; }
    QString getKey() const override { return m_key; }
    void setCurrentForm(QWidget* formWidget) override;
    void eventuallyAddGridSpacers(bool& spacerX, bool& spacerY) override;
    void updateFont(QWidget* widget) override;
    void setMessage(Shared<NMessage> const& message) override;
    void setError(Shared<NMessage> const& message) override;
    void setComment(Shared<Node> const& node, QString const& text) override;
    ActionPanels const* actionPanels() const override { return m_borrowsPanels ? nullptr : &m_panels; }

    // The Qt window flags the window's styles ask for. `heldBack` receives
    // the title and min/max hints a window without close button keeps.
    static Qt::WindowFlags windowFlags(std::function<QString(SA_Name)> const& style, bool resizable, bool modal,
                                       Qt::WindowFlags* heldBack);
    // "sizable": unset or yes-like; "auto" when something stretches.
    static bool isResizable(QString const& sizable, bool stretches);

private:
    WMainWindow* mainWindow() const;
    void saveSettings(WMainWindow* mainWindow);

    quint8 m_flags = 0;
    QString m_key;
    ActionPanels m_panels;
    // A container's own window shows its actions in the container's panels.
    bool m_borrowsPanels = false;
};

#endif
