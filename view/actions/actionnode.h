#ifndef ZEL_ACTIONNODE_H
#define ZEL_ACTIONNODE_H

#include "view/tree/node.h"

#include <QObject>
#include <QPixmap>
#include <QString>

#include <memory>

class ActionFrame;
class ButtonHost;
class QSvgRenderer;
class WButton;

// Base of the action node types (Action, LocalAction, MenuAction,
// IdleAction). One object, two views: the action view (this class, QObject
// first), used by the action manager and the widgets, and the node view
// (Node), used by the parser, the factory and walks of the tree.
//
// It registers the action with the View's action manager, owns the action's
// default view (a button in its window's action panel), passes the action's
// attributes on to the views named after it and queues the action event
// when the action is performed.
//
// The attribute hooks below answer for a type without the attribute; the
// schema classes of the types that carry it override them.
class ActionNode : public QObject, public Node {
    Q_OBJECT
public:
    ActionNode(View* view, Shared<Node> const& parent, int id, char const* tag);

    // ---- Default view ------------------------------------------------------
    // The panel button of the action, made when the update cycle decides the
    // action shows one; it is the node's main widget.
    virtual void renderDefaultView();
    virtual void removeDefaultView();
    WButton* getDefaultView() const;
    // Shows or hides the default view when the panel holds the action.
    void showOrHideAction(ActionFrame* frame, bool show);
    // The comment as tool tip, with the accelerator when the style asks.
    void updateToolTip(QString const& text);

    // ---- Node operations -----------------------------------------------------
    // Window name, tag and action name joined by "_"; null without window.
    QString getExplicitName() override;
    // The image, then the registration with the action manager.
    void createWidget() override;
    // Leaves the action manager, so that no key or name finds it.
    void destroy() override;
    void destroyWidget() override;
    // Passes received attributes to the views named after the action.
    void afterUpdateDone() override;
    void afterChildrenCreation() override;
    void setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type) override;
    void setSVG(QByteArray const& data, QString const& name, bool background, pixmapType type) override;
    void setSVGByFile(QString const& fileName, QString const& name, bool background, pixmapType type) override;
    // The current form of the own window, cached on first use.
    Shared<NForm> getOwnForm() override;
    void applyBackground(QPixmap const& image, bool flag) override;

    // ---- Attribute hooks -------------------------------------------------------
    virtual QString const& getAUIAcceleratorName() const;
    virtual QString const& getAUIAcceleratorName2() const;
    virtual QString const& getAUIAcceleratorName3() const;
    virtual QString const& getAUIAcceleratorName4() const;
    virtual QString const& getAUIContextMenu() const;
    virtual QString const& getAUIDefaultView() const;
    virtual bool isAUIDefaultViewUsed() const;
    virtual void initializeAUIActive();
    virtual void initializeAUIImage();
    virtual void initializeAUIText();

    // ---- Perform index ---------------------------------------------------------
    // The row sent with the next action event; -1 for none. The event queue
    // sets it back to -1 once it sent the row.
    int getPerformIndex() const { return m_performIndex; }
    void setPerformIndex(int index) { m_performIndex = index; }

    // The last image given to the node, unscaled, and its name.
    QPixmap const& getPixmap() const { return m_pixmap; }
    QString const& getImageName() const { return m_imageName; }

public slots:
    // Performs the action (a default view's click).
    virtual void clicked();
    // Queues the action event when the action and its parent are active.
    virtual void perform();

    // The enabled state of a button made by makeButtonHost() changed.
    virtual void buttonEnabledChanged(QWidget* button);

protected:
    // The node side of a button that shows the action (default views,
    // menu choices).
    std::unique_ptr<ButtonHost> makeButtonHost();
    // For a subclass that shows the picture elsewhere (a background).
    void setStoredPixmap(QPixmap const& pixmap) { m_pixmap = pixmap; }
    // Draws the SVG at the size the default view shows it.
    void setSVG(QSvgRenderer& renderer, QString const& name, pixmapType type);
    // Puts the picture on the default view.
    void applyIcon(QPixmap const& pixmap, pixmapType type);

private:
    QPixmap m_pixmap;
    QString m_imageName;
    Shared<NForm> m_ownForm;
    int m_performIndex = -1;
};

#endif
