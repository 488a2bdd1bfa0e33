/*
 * Holds the pseudo-state words and widget part names, and builds the table from attribute name to
 * number. The table comes from the same list as the SA_Name enum, so names and numbers stay in
 * step.
 */
#include "view/tree/styleattributes.h"

const QString selectorInactive = QStringLiteral("inactive");
const QString selectorOdd = QStringLiteral("odd");
const QString selectorEven = QStringLiteral("even");
const QString selectorInput = QStringLiteral("input");
const QString selectorDisplay = QStringLiteral("display");
const QString selectorQuery = QStringLiteral("query");
const QString selectorFocus = QStringLiteral("focus");
const QString selectorMessage = QStringLiteral("message");
const QString selectorError = QStringLiteral("error");
const QString selectorSummaryLine = QStringLiteral("summaryLine");

namespace SCName {
char const Group_Title[] = "Group::title";
char const Page_Title[] = "Page::title";
} // namespace SCName

QHash<QString, SA_Name> getStyleAttributeMap()
{
    QHash<QString, SA_Name> map;
    // SA_None is one past the last number, hence the count of names.
    map.reserve(SA_None);
#define SA(name) map.insert(QStringLiteral(#name), SA_##name);
#include "view/tree/styleattributes.def"
#undef SA
    return map;
}
