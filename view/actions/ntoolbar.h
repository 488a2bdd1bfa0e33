#ifndef ZEL_NTOOLBAR_H
#define ZEL_NTOOLBAR_H

#include "view/tree/schema/auiinterface.h"

#include <QHash>
#include <QObject>
#include <QToolBar>

class NToolBar;
class NToolBarItem;
class WMainWindow;
class WToolBarButton;

// Hashes keyed by a node hash on its AUI id and compare identity.
inline uint qHash(Shared<Node> const& node, uint seed = 0)
{
    return ::qHash(node ? node->getId() : 0, seed);
}

// The tool bar one ToolBar node shows in one main window. It keeps the node
// while it lives and never widens the preferred size of its window.
class WToolBar : public QToolBar {
    Q_OBJECT
public:
    WToolBar(WMainWindow* mainWindow, QString const& name, Shared<NToolBar> const& node, bool textShown,
             QString const& dockAreaName);
    ~WToolBar() override;

    Shared<NToolBar> const& node() const { return m_node; }
    QString const& dockAreaName() const { return m_dockAreaName; }
    bool isTextShown() const { return m_textShown; }
    void setTextShown(bool on) { m_textShown = on; }
    QSize sizeHint() const override;

private:
    Shared<NToolBar> m_node;
    QString m_dockAreaName;
    bool m_textShown;
};

// A ToolBar node: one WToolBar per owner (a Window, or the UserInterface of
// an MDI container or traditional program) that shows it. A ToolBar under a
// Form is shown by the form's window, one under the UserInterface by every
// owner the View knows. Its context menu switches the button texts of the
// owner's tool bar.
class NToolBar : public QObject, public AuiToolBar {
    Q_OBJECT
public:
    NToolBar(View* view, Shared<Node> const& parent, int id);
    ~NToolBar() override;

    void createWidget() override;
    void createToolBar(Shared<Node> const& owner);
    void destroyToolBar(Shared<Node> const& owner);
    void destroy() override;
    void addGraphicalChild(Shared<Node> const& child) override;
    void updateAttribute(char const* name, QString const& value) override;
    QString getExplicitName() override;
    bool hasFixedFontInCompatMode() const override { return false; }
    void showWidget() override;
    void hideWidget() override;
    void applyLookAndFeel(int* state) override;
    void applyColor(WColor const& foreground, WColor const& background) override;
    void applyBackgroundGradient(QGradient const& gradient) override;
    void applyBackground(QPixmap const& pixmap, bool flag) override;

    static void setToolBarItemStyle(Shared<NToolBarItem> const& item, WToolBarButton* button, bool showText);
    // Switches the texts of the context window's tool bar.
    void enableText(bool on);
    void enableText(WToolBar* toolBar, bool on);
    void updateText();

    QHash<Shared<Node>, WToolBar*> const& toolBars() const { return m_toolBars; }
    WToolBar* toolBarOf(Shared<Node> const& owner) const { return m_toolBars.value(owner); }
    Shared<Node> const& contextWindow() const { return m_contextWindow; }
    // The owner whose tool bar the context menu acts on: the node's own
    // window, else the UserInterface of a container or traditional
    // program, else the View's current window.
    void chooseContextWindow();
    // The context menu's entries after the View's actions.
    void fillContextMenu(QMenu* menu);

public slots:
    void switchEnableText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<Shared<NToolBarItem>> items() const;

    QHash<Shared<Node>, WToolBar*> m_toolBars;
    Shared<Node> m_contextWindow;
};

#endif
