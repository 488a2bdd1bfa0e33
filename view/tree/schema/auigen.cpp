/*
 * Keeps one shared "1" and "0", built on first call, so ofBool can return references.
 */
#include "view/tree/schema/auigen.h"

QString const& AuiText::one()
{
    static const QString text = QStringLiteral("1");
    return text;
}

QString const& AuiText::zero()
{
    static const QString text = QStringLiteral("0");
    return text;
}
