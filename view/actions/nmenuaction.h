#ifndef ZEL_NMENUACTION_H
#define ZEL_NMENUACTION_H

#include "view/tree/schema/auiactions.h"

#include <QPointer>

class ActionFrame;
class NMenu;
#include <QAction>

// One choice of a Menu. It registers as an action like any other and sends
// its action event when performed; what is its own is how it shows, which
// follows the kind of its menu: a button in the ring-menu panel (or, for a
// hot key, in the dialog action panel when that lies elsewhere), a button in
// the menu window, an entry of the pop-up, or a button of the message box.
//
// The buttons of ring and dialog menus carry the keyboard: arrows walk the
// choices, a typed letter selects by mnemonic, Space, Return and Enter
// perform.
class NMenuAction : public AuiMenuAction {
    Q_OBJECT
public:
    NMenuAction(View* view, Shared<Node> const& parent, int id);
    ~NMenuAction() override;

    NMenu* getMenu() const;
    // The panel that shows the choice; null when none.
    ActionFrame* getAF() const;
    bool isInDialogPanel() const { return m_inDialogPanel; }
    // Whether some panel holds the choice's button.
    bool isInAnyPanel() const;
    // "text" when received, else "name".
    QString getLabel() const;
    // The label with "&" before its first character, unless it holds a
    // mnemonic already or an active action of the window holds ALT and
    // that character.
    QString withMnemonic(QString const& label) const;

    void renderDefaultView() override;
    void removeDefaultView() override;
    void createWidget() override;
    void setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type) override;
    void updateAttribute(char const* name, QString const& value) override;
    void showNode() override;
    void hideNode() override;
    void setFocus() override;
    void reSetFocus();
    void destroy() override;
    void checkWidgetDestroyed(QWidget* widget) override;
    bool hasFixedFontInCompatMode() const override { return false; }

    // The comment of the choice focused in the panel.
    QString const& getAUIComment() const override;
    bool isAUICommentUsed() const override;
    bool hasAUIComment() const override;

    // The button goes back to the focus when it is enabled again under the
    // panel's focused choice.
    void buttonEnabledChanged(QWidget* button) override;
    // Makes a message-box button the choice's widget, or clears it.
    void setQWidget(QWidget* widget);
    // The choice's entry in the open pop-up.
    void setPopupEntry(QAction* entry) { m_popupEntry = entry; }

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void clicked() override;
    void perform() override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    bool handleKey(QKeyEvent* event, ActionFrame* frame);
    void showComment(QString const& text);
    bool treeAlive() const;
    Shared<ActionNode> focusedInRingPanel() const;

    bool m_enabled = false;
    bool m_inDialogPanel = false;
    bool m_commentGuard = false;
    int m_enableTimer = 0;
    QPointer<QAction> m_popupEntry;
};

#endif
