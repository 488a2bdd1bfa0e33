#ifndef ZEL_TERMINALCONF_KVLTTYCONFIGWIDGET_H
#define ZEL_TERMINALCONF_KVLTTYCONFIGWIDGET_H

#include "terminalconf/configwidget.h"

// The wizard's page of a direct shortcut's kvltty settings: the panels
// without dialog buttons, without what the wizard edits on its own stages,
// and with a stable object name on every child for the QA automation.
// No meta-object of its own: the object system reports "ConfigWidget".
class KvlttyConfigWidget : public ConfigWidget {
public:
    KvlttyConfigWidget();

    void fill(Conf* conf, QDialog* dialog, int midsession, int protcfginfo) override;

    using ConfigWidget::setObjectName;
    // Names object after its parent: "<parent name><class name><suffix>",
    // for a layout "<parent name><suffix>", without a parent
    // "<class name><suffix>".
    static void setObjectName(QObject* object, const QString& suffix);
    // Names every unnamed child of object from its role, recursively.
    void travers(QObject* object);

private:
    QString suffixOf(QObject* child, int& layouts) const;
};

#endif
