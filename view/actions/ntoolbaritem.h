#ifndef ZEL_NTOOLBARITEM_H
#define ZEL_NTOOLBARITEM_H

#include "view/actions/ntoolbar.h"

#include <QHash>
#include <QObject>

class QAction;
class QSvgRenderer;
class WToolBarButton;

// One button of a ToolBar, in every tool bar its parent shows. It names an
// action by its "name": the action manager tells it, through "_Active",
// whether that action can be triggered in its window, and a click performs
// the action (or sends the item itself when the runtime marks it as an
// action).
class NToolBarItem : public QObject, public AuiToolBarItem {
    Q_OBJECT
public:
    NToolBarItem(View* view, Shared<Node> const& parent, int id);
    ~NToolBarItem() override;

    void init() override;
    void createWidget() override;
    void createToolBarItem(Shared<Node> const& owner, WToolBar* toolBar);
    // The owner's tool bar is going: its button goes with it.
    void forgetOwner(Shared<Node> const& owner);
    void updateAttribute(char const* name, QString const& value) override;
    void destroy() override;
    bool hasFixedFontInCompatMode() const override { return false; }
    QString getExplicitName() override { return QString(); }
    void setAccessibleProperties() override;

    void setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type) override;
    void setSVG(QByteArray const& data, QString const& name, bool background, pixmapType type) override;
    void setSVGByFile(QString const& fileName, QString const& name, bool background, pixmapType type) override;

    WToolBarButton* buttonOf(Shared<Node> const& owner) const { return m_buttons.value(owner); }
    QAction* widgetActionOf(Shared<Node> const& owner) const { return m_widgetActions.value(owner); }

public slots:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The item's scaleIcon, else its parent's.
    QString scaleIcon() const;
    // The icon edge scaleIcon asks for: 16 unless it names a positive size.
    int iconEdge(QString const& scale) const;
    void setSVG(QSvgRenderer& renderer, QString const& name);
    void applyPixmap(QPixmap const& pixmap, QString const& name);
    void applyTooltip(QString const& comment);
    void applyEnabled(QString const& value);

    QHash<Shared<Node>, WToolBarButton*> m_buttons;
    QHash<Shared<Node>, QAction*> m_widgetActions;
};

// A separator line between the buttons of a tool bar, one per tool bar of
// its parent.
class NToolBarSeparator : public AuiToolBarSeparator {
public:
    NToolBarSeparator(View* view, Shared<Node> const& parent, int id);

    void setActionForToolBar(WToolBar* toolBar, QAction* action);
    void destroyToolBarSeparator(WToolBar* toolBar);
    void updateAttribute(char const* name, QString const& value) override;
    void destroy() override;

private:
    QHash<WToolBar*, QAction*> m_actions;
};

#endif
