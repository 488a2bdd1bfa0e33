#ifndef ZEL_NTOPMENUCOMMAND_H
#define ZEL_NTOPMENUCOMMAND_H

#include "view/tree/ownerrecord.h"
#include "view/tree/schema/auiinterface.h"

#include <QPixmap>

class QAction;

// One entry of a top-menu group: choosing it performs the action its "name"
// names. It is an action view, so the action manager enables it from that
// action's state. Each owner showing the group has its own entry.
class NTopMenuCommand : public AuiTopMenuCommand {
public:
    NTopMenuCommand(View* view, Shared<Node> const& parent, int id);

    void destroy() override;
    void init() override;
    void updateAttribute(char const* name, QString const& value) override;
    void setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type) override;
    // Joins the parent's menus, then registers as an action view.
    void createWidget() override;
    void applyLookAndFeel(int*) override {}

    // The entry in the owner's menu of the parent group (the menu of
    // `groupAction`).
    void createTopMenuCommand(Shared<Node> const& owner, QAction* groupAction);
    void destroyTopMenuCommand(Shared<Node> const& owner);
    QAction* entry(Shared<Node> const& owner) const { return m_entries.value(owner); }

    QString getRealAttribute(Shared<Node> const& owner, QString const& name) const;

private:
    void applyAccelerator(QAction* entry) const;

    OwnerRecord<QAction*> m_entries;
    QPixmap m_icon;
    QString m_accelerator;
};

// A separator line of a top-menu group, one per owner.
class NTopMenuSeparator : public AuiTopMenuSeparator {
public:
    NTopMenuSeparator(View* view, Shared<Node> const& parent, int id);

    void destroy() override;
    // Offers the separator to its parent once its attributes are known.
    void init() override;
    void updateAttribute(char const* name, QString const& value) override;

    void createTopMenuSeparator(Shared<Node> const& owner, QAction* groupAction);
    void destroyTopMenuSeparator(Shared<Node> const& owner);
    QAction* entry(Shared<Node> const& owner) const { return m_entries.value(owner); }

private:
    OwnerRecord<QAction*> m_entries;
};

#endif
