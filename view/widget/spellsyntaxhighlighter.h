#ifndef ZEL_SPELLSYNTAXHIGHLIGHTER_H
#define ZEL_SPELLSYNTAXHIGHLIGHTER_H

#include <QSharedPointer>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class FHunspell;
class QTextEdit;

// Underlines in red the words of a text edit that its dictionary rejects,
// and finds the rejected word under a position for the edit's menu. A word
// is a run of letters (with their combining marks), digits, underscores
// and apostrophes ("don't", "two_parts"). The highlighter holds its dictionary: one that the registry
// let go stays alive while a text edit still checks with it.
class SpellSyntaxHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
    // Marks made since the last reset (new dictionary or rehighlight()).
    Q_PROPERTY(int spellErrors READ spellErrors)
public:
    // The rejected word at a position of the document, as the menu offers
    // it: the word (three characters or more) and the dictionary's
    // suggestions; empty when there is none to offer.
    struct Misspelling {
        int position = -1; // of the word's first character in the document
        QString word;
        QStringList suggestions;
        bool isValid() const { return position >= 0; }
    };

    SpellSyntaxHighlighter(QTextEdit* edit, QSharedPointer<FHunspell> spell);

    // Takes a dictionary (or none), resets the count and marks the whole
    // document again.
    void setSpell(QSharedPointer<FHunspell> spell);
    QSharedPointer<FHunspell> spell() const { return m_Spell; }
    int spellErrors() const { return m_SpellErrors; }

    Misspelling misspellingAt(int position);
    // Accepts the word from now on (and after a restart), then marks the
    // document again.
    void addToDictionary(const QString& word);

    static bool isWordCharacter(QChar c);

public slots:
    // Resets the count before marking the whole document again.
    void rehighlight();

protected:
    void highlightBlock(const QString& text) override;

private:
    QSharedPointer<FHunspell> m_Spell;
    QTextEdit* m_Edit;
    int m_SpellErrors = 0;
    QTextCharFormat m_Mark;
};

#endif
