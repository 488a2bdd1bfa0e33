#ifndef ZEL_STYLEATTRIBUTES_H
#define ZEL_STYLEATTRIBUTES_H

#include <QHash>
#include <QString>

// The style attributes the client understands, by number. Readers pick the
// action-panel or ring-menu variant of a pair by adding 0 or 1 to the lower
// number, so the numbering is part of the interface.
enum SA_Name {
#define SA(name) SA_##name,
#include "view/tree/styleattributes.def"
#undef SA
    // One past the last: a name that is no style attribute.
    SA_None
};

// A new table of every style-attribute name with its number.
QHash<QString, SA_Name> getStyleAttributeMap();

// The pseudo-state bits of a selector and of the state a node asks in.
// Masks above 255 (message, error, summaryLine) answer a style-name search
// only when the asked state equals them.
enum StylePseudoState {
    StateActive = 0x1,
    StateInactive = 0x2,
    StateOdd = 0x4,
    StateEven = 0x8,
    StateInput = 0x10,
    StateDisplay = 0x20,
    StateQuery = 0x40,
    StateFocus = 0x80,
    StateMessage = 0x200,
    StateError = 0x400,
    StateSummaryLine = 0x800
};

extern const QString selectorInactive;
extern const QString selectorOdd;
extern const QString selectorEven;
extern const QString selectorInput;
extern const QString selectorDisplay;
extern const QString selectorQuery;
extern const QString selectorFocus;
extern const QString selectorMessage;
extern const QString selectorError;
extern const QString selectorSummaryLine;

// Element names of the parts of a widget that have a style of their own.
namespace SCName {
extern char const Group_Title[];
extern char const Page_Title[];
} // namespace SCName

#endif
