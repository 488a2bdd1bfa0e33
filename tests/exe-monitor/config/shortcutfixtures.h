#ifndef ZEL_SHORTCUTFIXTURES_H
#define ZEL_SHORTCUTFIXTURES_H

#include "exe-monitor/config/directshortcut.h"
#include "exe-monitor/config/httpshortcut.h"
#include "exe-monitor/config/localshortcut.h"

#include <QStringList>

// Shortcuts of each kind with every stored field away from its default, and
// a field-by-field comparison, for the round trips through every store.
namespace ShortcutFixtures {
DirectShortcut* filledDirect(const QString& name);
HTTPShortcut* filledHTTP(const QString& name);
LocalShortcut* filledLocal(const QString& name);
// Names of the stored fields in which a and b differ (the name included);
// *compared receives the names of all fields compared.
QStringList differences(const Shortcut& a, const Shortcut& b, QStringList* compared = nullptr);
}

#endif
