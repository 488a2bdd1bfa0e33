/*
 * Places the "&" that marks a mnemonic in menu texts and records which entry holds each letter, so
 * that later entries of the level choose another.
 */
#include "view/actions/menumnemonics.h"

bool MenuMnemonics::isFreeFor(QChar upper, Shared<Node> const& entry) const
{
    Shared<Node> const owner = m_taken.value(upper);
    return !owner || owner == entry;
}

QString MenuMnemonics::assign(QString const& text, Shared<Node> const& entry)
{
    if (text.isEmpty())
        return QStringLiteral("");
    int const amp = text.indexOf(QLatin1Char('&'));
    if (amp >= 0) {
        // An "&" at the very end has no letter after it, so nothing is recorded.
        if (amp + 1 < text.size())
            m_taken.insert(text.at(amp + 1).toUpper(), entry);
        return text;
    }
    for (int i = 0; i < text.size(); ++i) {
        QChar const upper = text.at(i).toUpper();
        if (upper.isSpace() || !isFreeFor(upper, entry))
            continue;
        m_taken.insert(upper, entry);
        return QString(text).insert(i, QLatin1Char('&'));
    }
    return text;
}

QString MenuMnemonics::assignStartMenu(QString const& text, Shared<Node> const& entry)
{
    if (text.contains(QLatin1Char('&')))
        return text;
    int i = 0;
    for (; i < text.size() - 1; ++i) {
        QChar const upper = text.at(i).toUpper();
        if (isFreeFor(upper, entry)) {
            m_taken.insert(upper, entry);
            break;
        }
    }
    return QString(text).insert(i, QLatin1Char('&'));
}

void MenuMnemonics::release(QString const& shownText)
{
    QString const letter = shownText.section(QLatin1Char('&'), 1, 1);
    if (!letter.isEmpty())
        m_taken.remove(letter.at(0).toUpper());
}
