#ifndef ZEL_NMENU_H
#define ZEL_NMENU_H

#include "view/tree/schema/auiactions.h"

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class ActionFrame;
class NMenuAction;
class QLabel;
class WMainWindow;
class WMessageBox;

// The ring menu the runtime waits in. Its "style" picks one of four
// presentations: buttons in the window's ring-menu panel (default), an own
// window with image, comment and a row of buttons (dialog), a pop-up menu
// (popup) or a modal message box (winmsg). Everything the runtime receives
// from a menu is the action of one of its choices, except "close" for a
// pop-up dismissed without a choice or a menu window closed by the user.
//
// The pop-up and the message box run nested event loops during which the
// runtime's orders keep coming and may remove the menu: every return from
// such a run checks a guard first and touches nothing of a menu that went.
class NMenu : public QObject, public AuiMenu {
    Q_OBJECT
public:
    enum Kind { DefaultKind, DialogKind, PopupKind, WinmsgKind };

    static QString const MenuDefault;
    static QString const MenuDialog;
    static QString const MenuPopup;
    static QString const MenuWinmsg;

    NMenu(View* view, Shared<Node> const& parent, int id);
    ~NMenu() override;

    // The received style, else "default".
    QString getMenuType() const;
    // Case-sensitive substring tests in the order dialog, popup, winmsg.
    static Kind kindOf(QString const& style);
    Kind getKind() const { return kindOf(getMenuType()); }
    bool isDefaultLike() const { return getKind() == DefaultKind; }

    // The ring-menu panel of the own window for a default-like menu.
    ActionFrame* getMenuActionFrame() const;
    // The widget the menu window and the message box belong to: the
    // container's main window in an MDI container, else the menu's window.
    QWidget* getTopParentWidget() const;

    void createWidget() override;
    void updateAttribute(char const* name, QString const& value) override;
    void afterChildrenCreation() override;
    void addGraphicalChild(Shared<Node> const& child) override;
    void destroy() override;
    void checkWidgetDestroyed(QWidget*) override {}
    void showWidget() override {}
    bool hasFixedFontInCompatMode() const override { return false; }
    void applyStyle(int* state) override;
    void applyColor(WColor const& foreground, WColor const& background) override;
    void setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type) override;
    QFont getDefaultFont() const override;

    // Keyboard travel between the choices and selection by a typed letter.
    void goNext(Shared<NMenuAction> const& choice);
    void goPrevious(Shared<NMenuAction> const& choice);
    void setFocusByAccelerator(QString const& keyText);
    // Keeps the buttons of a dialog menu of one height.
    void setMaxDlgButtonHeight(int height);
    // Lends the dialog action panel to the ring menu when it lies elsewhere.
    void checkDialogFrameActionsWhenActive(Shared<NWindow> const& window, ActionFrame* menuFrame);
    // Builds, runs and ends the message box of the winmsg kind.
    void winMessage();
    // The QA automation's menu-ready notification.
    void sendMenuReady();
    // Delivers the next event waiting for the remote-control program.
    void sendRemoteEvent();

    // The mnemonic letter of a choice label: after the first single "&",
    // else after a leading "&", else the first character.
    static QChar mnemonicOf(QString const& label);

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void timerEvent(QTimerEvent* event) override;

private slots:
    void on_m_MessageBoxDestroyed();
    void menuWindowDestroyed();

private:
    void createDialogWindow(QString const& name);
    void standInFrontOfOpenBox(QWidget* window) const;
    void preparePopup();
    void openPopup();
    void sendCloseAfterPopup();
    void goTo(Shared<NMenuAction> const& choice, int step);
    void startTimer(int& id, int interval);
    void killTimer(int& id);
    void applyDefaultKindAttribute(char const* name, QString const& value);
    void applyDialogKindAttribute(char const* name, QString const& value);
    QWidget* styleTarget() const;
    bool treeAlive() const;

    QPointer<WMainWindow> m_menuWindow;
    QPoint m_popupPosition;
    QPointer<QLabel> m_imageLabel;
    QPointer<QLabel> m_commentLabel;
    WMessageBox* m_messageBox = nullptr;
    int m_popupTimer = 0;
    int m_messageBoxTimer = 0;
    int m_popupCloseTimer = 0;
    int m_menuReadyTimer = 0;
    int m_remoteEventTimer = 0;
    int m_qaChoiceId = -1;
    int m_maxDlgButtonHeight = 0;
    bool m_dialogFrameChecked = false;
    bool m_destroyed = false;
    QString m_savedParentTitle;
    QPointer<QMenu> m_popupMenu;
    int m_menuReadyRetries = 0;
    // The widgets a waiting pop-up or message box watches for their Show.
    QList<QPointer<QWidget>> m_waitingOn;
};

#endif
