#ifndef ZEL_MENUMNEMONICS_H
#define ZEL_MENUMNEMONICS_H

#include "view/tree/node.h"

#include <QChar>
#include <QHash>
#include <QString>

// The mnemonic letters taken at one menu level (the entries of one menu, or
// the menus of one menu bar), each with the entry that holds it. Letters
// compare by their upper-case form. A letter an entry already holds counts
// as free for that entry, so building the same entry again (in a further
// window) gives it the same mnemonic.
class MenuMnemonics {
public:
    // The rule of top menus: a text with "&" keeps it and takes the letter
    // after it from any holder; otherwise the first letter that is no space
    // and not taken gets the "&". An empty text stays empty; a text with no
    // free letter is shown unchanged.
    QString assign(QString const& text, Shared<Node> const& entry);
    // The rule of start menus: a text with "&" keeps it and takes nothing;
    // otherwise the scan stops at the first letter that is free, but never
    // examines the last one, which gets the "&" untaken when no earlier
    // letter was free. Empty texts are the caller's.
    QString assignStartMenu(QString const& text, Shared<Node> const& entry);
    // Frees the letter of a shown text: the first character after its first
    // "&", when there is one.
    void release(QString const& shownText);
    // The entry that holds the letter; null when it is free.
    Shared<Node> holder(QChar letter) const { return m_taken.value(letter.toUpper()); }
    void clear() { m_taken.clear(); }

private:
    bool isFreeFor(QChar upper, Shared<Node> const& entry) const;

    QHash<QChar, Shared<Node>> m_taken;
};

#endif
