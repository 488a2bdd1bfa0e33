/*
 * Splits each text block into words, checks them against the dictionary and underlines the
 * rejected ones. Qt calls highlightBlock() again for each block that changes, and every mark adds
 * to m_SpellErrors. Only rehighlight() resets that count, so it can exceed the number of errors
 * now in the text. Changes of dictionary or custom words therefore go through rehighlight().
 */
#include "view/widget/spellsyntaxhighlighter.h"

#include "view/widget/fhunspell.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

SpellSyntaxHighlighter::SpellSyntaxHighlighter(QTextEdit* edit, QSharedPointer<FHunspell> spell)
    : QSyntaxHighlighter(edit->document())
    , m_Spell(std::move(spell))
    , m_Edit(edit)
{
    // The base class made the document the parent. Owned by the edit, the highlighter goes when
    // the widget m_Edit points to goes.
    setParent(edit);
    setObjectName(edit->objectName() + QStringLiteral("_SpellHighlighter"));
    m_Mark.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    m_Mark.setUnderlineColor(Qt::red);
}

bool SpellSyntaxHighlighter::isWordCharacter(QChar c)
{
    // Combining marks belong to their letter ("e" + U+0301 is one letter).
    return c.isLetterOrNumber() || c.isMark() || c == QLatin1Char('_') || c == QLatin1Char('\'');
}

void SpellSyntaxHighlighter::setSpell(QSharedPointer<FHunspell> spell)
{
    m_Spell = std::move(spell);
    rehighlight();
}

void SpellSyntaxHighlighter::rehighlight()
{
    // The reset comes first because the base call runs highlightBlock() for the whole document
    // before it returns.
    m_SpellErrors = 0;
    QSyntaxHighlighter::rehighlight();
}

void SpellSyntaxHighlighter::highlightBlock(const QString& text)
{
    // Returning without setting a format also clears the block's earlier marks.
    if (!m_Spell || m_Edit->isReadOnly())
        return;
    const int size = text.size();
    int i = 0;
    while (i < size) {
        while (i < size && !isWordCharacter(text.at(i)))
            ++i;
        const int start = i;
        while (i < size && isWordCharacter(text.at(i)))
            ++i;
        // The run is empty when the text ends in separators.
        if (i > start && !m_Spell->isCorrect(text.mid(start, i - start))) {
            setFormat(start, i - start, m_Mark);
            ++m_SpellErrors;
        }
    }
}

// The word's bounds follow the menu's rule: scanning out from the position,
// so a position on a space or a word of two letters offers nothing.
SpellSyntaxHighlighter::Misspelling SpellSyntaxHighlighter::misspellingAt(int position)
{
    Misspelling result;
    const QTextBlock block = document()->findBlock(position);
    if (!m_Spell || !block.isValid())
        return result;
    const QString text = block.text();
    const int p = position - block.position();
    int start = p;
    while (start >= 0 && start < text.size() && isWordCharacter(text.at(start)))
        --start;
    // The scan stopped one before the word. In "the wrod" with p = 5, start goes to 3 and back to
    // 4, and end goes to 8 and back to 7, a length of 4.
    ++start;
    int end = p;
    while (end < text.size() && isWordCharacter(text.at(end)))
        ++end;
    --end;
    // On the space at p = 3 neither scan moves, so start is 4, end is 2 and the length is -1.
    if (end - start + 1 < 3)
        return result;
    const QString word = text.mid(start, end - start + 1);
    if (m_Spell->isCorrect(word))
        return result;
    result.position = block.position() + start;
    result.word = word;
    result.suggestions = m_Spell->suggestions(word);
    return result;
}

void SpellSyntaxHighlighter::addToDictionary(const QString& word)
{
    if (!m_Spell)
        return;
    m_Spell->addCustomWord(word);
    // The word may occur in any block, so all are checked again.
    rehighlight();
}

#include "moc_spellsyntaxhighlighter.cpp"
