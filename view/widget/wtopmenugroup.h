#ifndef ZEL_WTOPMENUGROUP_H
#define ZEL_WTOPMENUGROUP_H

#include <QMenu>
#include <QString>

// The pull-down menu of one top-menu group in one window. The automation
// reads its entries as one text through the property "items".
class WTopMenuGroup : public QMenu {
    Q_OBJECT
    Q_PROPERTY(QString items READ getQAItems)
public:
    WTopMenuGroup(QString const& title, QWidget* parent) : QMenu(title, parent) {}

    // The entries in order, joined by "|": "SEPARATOR" or the entry's text,
    // followed by "!hidden", "!disabled" and "!checked" as they apply.
    QString getQAItems() const;
};

#endif
