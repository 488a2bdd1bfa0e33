#ifndef ZEL_WSYNTAXHIGHLIGHTER_H
#define ZEL_WSYNTAXHIGHLIGHTER_H

#include <QColor>
#include <QSyntaxHighlighter>

class QTextEdit;

// Colours form-file source (sections with a braced body, field tags
// in brackets, container tags in angle brackets, strings and comments) while
// it is edited. Each block ends in one of the BlockState values, which the
// next block starts from.
class WSyntaxHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    enum BlockState {
        Normal = 0,
        InDoubleQuotes = 1,
        InSingleQuotes = 2,
        InBraceComment = 3,
        AfterGridHeader = 4,
        InGridBody = 5,
    };

    // Highlights the edit's document; a child of the edit.
    explicit WSyntaxHighlighter(QTextEdit* edit);

protected:
    void highlightBlock(const QString& text) override;

private:
    // Colours the words that start in [start, end).
    void checkKeyWords(const QString& text, int start, int end);
    // The GRID/SCROLLGRID/SCREEN/TABLE header test of a keyword that ends at
    // keywordEnd.
    bool isGridHeader(const QString& text, const QString& keyword, int keywordEnd) const;
    // Punctuation: the colour, and bold where bold keeps the line height.
    void myFormat(int start, int count, const QColor& colour, bool bold);

    const QColor m_NormalColor;
    const QColor m_CommentColor;
    const QColor m_StringColor;
    const QColor m_KeywordColor;
    const QColor m_PunctuationColor;
    const QColor m_FieldWordColor;
    bool m_AfterGridHeader = false;
    bool m_InGridBody = false;
    bool m_InBrackets = false;
    bool m_InAngleBrackets = false;
    bool m_BoldMeasured = false;
    bool m_BoldAllowed = false;
    QTextEdit* m_TextEdit;
};

#endif
