/*
 * Colours form source one line at a time in a single pass over its characters. highlightBlock()
 * restores the state in which the line above ended, walks the text while s marks the start of the
 * pending stretch, and hands stretches to checkKeyWords() before the bracket flags change. The
 * flags are members because checkKeyWords() reads them and may itself set m_AfterGridHeader, which
 * lets a later brace open a grid body instead of a comment. The state stored at the end makes Qt
 * go on to the next line when it has changed.
 */
#include "view/widget/wsyntaxhighlighter.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <QSet>
#include <QTextEdit>

namespace {

const QSet<QString>& keywords()
{
    // Built on the first call and kept. The words are in upper case, so a word has to be
    // upper-cased before it is looked up.
    static const QSet<QString> words = [] {
        static const char* const list[] = {
            "ACCELERATOR", "ACCELERATOR2", "ACTION", "ALT", "AND", "ATTRIBUTES", "AUTO", "AUTONEXT",
            "AUTOSCALE", "BETWEEN", "BLACK", "BLINK", "BLUE", "BOTH", "BUTTON", "BUTTONEDIT",
            "BUTTONTEXTHIDDEN", "BY", "BYTE", "CANVAS", "CENTER", "CENTURY", "CHAR", "CHARACTER",
            "CHARACTERS", "CHECKBOX", "CLASS", "COLOR", "COLUMNS", "COMBOBOX", "COMMAND", "COMMENT",
            "COMMENTS", "COMPACT", "COMPRESS", "CONFIG", "CONTROL", "CURRENT", "CYAN", "DATABASE", "DATE",
            "DATEEDIT", "DATETIME", "DAY", "DEC", "DECIMAL", "DEFAULT", "DEFAULTS", "DELIMITERS",
            "DISPLAY", "DISPLAYONLY", "DOWNSHIFT", "DYNAMIC", "EDIT", "END", "FALSE", "FIXED", "FLOAT",
            "FOLDER", "FONTPITCH", "FORMAT", "FORMONLY", "FRACTION", "GREEN", "GRID",
            "GRIDCHILDRENINPARENT", "GROUP", "HBOX", "HEIGHT", "HIDDEN", "HORIZONTAL", "HOUR", "IMAGE",
            "INCLUDE", "INITIAL", "INITIALIZER", "INPUT", "INSTRUCTIONS", "INT", "INTEGER", "INTERVAL",
            "INVISIBLE", "IS", "ITEM", "ITEMS", "JUSTIFY", "KEY", "KEYS", "LABEL", "LAYOUT", "LEFT",
            "LIKE", "LINES", "MAGENTA", "MATCHES", "MINUTE", "MONEY", "MONTH", "NAME", "NOENTRY",
            "NONCOMPRESS", "NONE", "NORMAL", "NOT", "NOUPDATE", "NULL", "OPTIONS", "OR", "ORIENTATION",
            "PACKED", "PAGE", "PICTURE", "PIXELHEIGHT", "PIXELS", "PIXELWIDTH", "POINTS", "PROGRAM",
            "PROGRESSBAR", "QUERYCLEAR", "QUERYEDITABLE", "RADIOGROUP", "REAL", "RECORD", "RED",
            "REQUIRED", "REVERSE", "RIGHT", "SAMPLE", "SCHEMA", "SCREEN", "SCROLL", "SCROLLBARS",
            "SCROLLGRID", "SECOND", "SEPARATOR", "SHIFT", "SLIDER", "SIZE", "SIZEPOLICY", "SMALLFLOAT",
            "SMALLINT", "SPACING", "SPINEDIT", "STRETCH", "STYLE", "TABINDEX", "TABLE", "TABLES", "TAG",
            "TEXT", "TEXTEDIT", "THROUGH", "THRU", "TIMEEDIT", "TIMESTAMP", "TITLE", "TO", "TODAY",
            "TOOLBAR", "TOPMENU", "TRUE", "TYPE", "UNDERLINE", "UNHIDABLE", "UNHIDABLECOLUMNS",
            "UNMOVABLE", "UNMOVABLECOLUMNS", "UNSIZABLE", "UNSIZABLECOLUMNS", "UNSORTABLE",
            "UNSORTABLECOLUMNS", "UPSHIFT", "USER", "VALIDATE", "VALUECHECKED", "VALUEMAX", "VALUEMIN",
            "VALUEUNCHECKED", "VARCHAR", "VARIABLE", "VBOX", "VERIFY", "VERSION", "VERTICAL",
            "WANTCOLUMNSANCHORED", "WANTFIXEDPAGESIZE", "WANTNORETURNS", "WANTTABS", "WHERE", "WHITE",
            "WIDGET", "WIDTH", "WINDOWSTYLE", "WITHOUT", "WORDWRAP", "X", "Y", "YEAR", "YELLOW",
            "ZEROFILL",
        };
        QSet<QString> set;
        for (const char* word : list)
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    return words;
}

// In upper case as well. A name found here gets the keyword colour between angle brackets, other
// names there the field colour.
const QSet<QString>& containerTags()
{
    static const QSet<QString> tags = {
        QStringLiteral("GROUP"), QStringLiteral("TABLE"), QStringLiteral("SCROLLGRID"),
        QStringLiteral("S"),     QStringLiteral("T"),     QStringLiteral("G"),
    };
    return tags;
}

// Expects the keyword in upper case. The word alone does not make a header: isGridHeader() also
// has to agree.
bool opensGrid(const QString& keyword)
{
    return keyword == QLatin1String("GRID") || keyword == QLatin1String("SCROLLGRID")
        || keyword == QLatin1String("SCREEN") || keyword == QLatin1String("TABLE");
}

// The 2 is needed for ACCELERATOR2. Other digits and the underscore are word characters that the
// class leaves out, so LABEL1 or TABLE_A gives no match at all instead of a coloured LABEL or
// TABLE.
const QRegularExpression& outsideWord()
{
    static const QRegularExpression word(QStringLiteral("\\b[A-Za-z2]+\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return word;
}

// Unlike outsideWord() this takes digits and underscores after the first character, so a field tag
// such as f_01 is one word.
const QRegularExpression& identifier()
{
    static const QRegularExpression word(QStringLiteral("\\b[A-Za-z_][A-Za-z_0-9]*\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return word;
}

} // namespace

// darker(200) halves the brightness and darker(300) leaves a third: magenta (255, 0, 255) becomes
// about (128, 0, 128).
WSyntaxHighlighter::WSyntaxHighlighter(QTextEdit* edit)
    : QSyntaxHighlighter(edit)
    , m_NormalColor(0, 0, 0)
    , m_CommentColor(QColor(QStringLiteral("#00FF00")).darker(200))
    , m_StringColor(QColor(QStringLiteral("magenta")).darker(200))
    , m_KeywordColor(QColor(QStringLiteral("blue")).darker(200))
    , m_PunctuationColor(QColor(QStringLiteral("red")).darker(200))
    , m_FieldWordColor(QColor(QStringLiteral("yellow")).darker(300))
    , m_TextEdit(edit)
{
}

void WSyntaxHighlighter::highlightBlock(const QString& text)
{
    const int size = text.size();
    // The whole line starts out normal and later calls paint over it, so the order of the calls
    // decides which colour stays.
    setFormat(0, size, m_NormalColor);
    // After an edit Qt can start again at a block in the middle, so flags left from the last call
    // mean nothing; the stored state of the previous block counts. Brackets are not part of that
    // state and end with their line.
    m_AfterGridHeader = m_InGridBody = m_InBrackets = m_InAngleBrackets = false;
    bool inDouble = false;
    bool inSingle = false;
    bool inComment = false;
    switch (previousBlockState()) {
    case InDoubleQuotes: inDouble = true; break;
    case InSingleQuotes: inSingle = true; break;
    case InBraceComment: inComment = true; break;
    case AfterGridHeader: m_AfterGridHeader = true; break;
    case InGridBody: m_InGridBody = true; break;
    default: break;
    }
    bool escaped = false;
    bool dash = false;
    int s = 0;
    int end = size;
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (dash && c != QLatin1Char('-'))
            dash = false;
        // A second backslash cancels the first, so the quote that follows a pair of them still
        // closes its string.
        if (c == QLatin1Char('\\')) {
            escaped = !escaped;
            continue;
        }
        // An escaped character is taken literally and uses the escape up, so
        // "\"" inside a string neither closes it nor shields the next quote.
        if (escaped) {
            escaped = false;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const bool isDouble = c == QLatin1Char('"');
            // The other kind of quote is plain text inside a string, like the apostrophe in
            // "it's"; inside a comment both kinds are.
            if ((isDouble ? inSingle : inDouble) || inComment)
                continue;
            bool& open = isDouble ? inDouble : inSingle;
            if (!open) {
                // From s + 1, because the character at s may be a delimiter that has its colour
                // already. Keywords come second, or the normal colour would wipe them out.
                setFormat(s + 1, i - s - 1, m_NormalColor);
                checkKeyWords(text, s, i);
            } else {
                // s is the opening quote, or 0 when the string began on an earlier line. The + 1
                // takes in the closing quote: "ab" with s = 0 and i = 3 colours 4 characters.
                setFormat(s, i - s + 1, m_StringColor);
            }
            open = !open;
            s = i;
            continue;
        }
        if (c == QLatin1Char('{')) {
            if (inDouble || inSingle)
                continue;
            if (m_AfterGridHeader && !m_InGridBody) {
                // After a header, a body opens only with a brace that is the first visible
                // character of its line. The scan stops there, so the rest of that line keeps the
                // normal colour.
                if (text.trimmed().startsWith(QLatin1Char('{'))) {
                    myFormat(i, 1, m_PunctuationColor, true);
                    setCurrentBlockState(InGridBody);
                    return;
                }
                m_AfterGridHeader = false;
            }
            // In a body this brace is ordinary text. In a comment it does not nest: the first
            // closing brace ends the comment.
            if (!m_InGridBody && !inComment) {
                checkKeyWords(text, s, i);
                inComment = true;
                s = i;
            }
            continue;
        }
        if (c == QLatin1Char('}')) {
            if (inDouble || inSingle || m_AfterGridHeader)
                continue;
            if (!m_InGridBody && inComment) {
                setFormat(s, i - s + 1, m_CommentColor);
                inComment = false;
                s = i;
            } else if (m_InGridBody && !inComment) {
                myFormat(i, 1, m_PunctuationColor, true);
                m_InGridBody = false;
                s = i;
            }
            continue;
        }
        const bool inString = inDouble || inSingle;
        if (!m_InGridBody && (c == QLatin1Char('#') || c == QLatin1Char('-')) && !inString && !inComment) {
            // One dash means nothing yet; the comment starts when the next character is a dash
            // too. Any other character has cleared the flag above.
            if (c == QLatin1Char('-') && !dash) {
                dash = true;
                continue;
            }
            setFormat(s + 1, i - s - 1, m_NormalColor);
            checkKeyWords(text, s, i);
            // In "a -- b" the second dash is at 3, so the colour starts at 2 and covers both.
            const int from = c == QLatin1Char('#') ? i : i - 1;
            setFormat(from, size - from, m_CommentColor);
            // Leaves an empty range for the final checkKeyWords(), so that words in the comment
            // keep its colour.
            s = end = size;
            break;
        }
        if (m_InGridBody && !inString && QStringLiteral("[]:-<>").contains(c)) {
            // Words are coloured with the flags that held up to this character. In [a:b] the
            // opening bracket sets m_InBrackets, the colon then colours a, and the closing bracket
            // colours b before it clears the flag.
            checkKeyWords(text, s, i);
            if (c == QLatin1Char('<'))
                m_InAngleBrackets = true;
            else if (c == QLatin1Char('>'))
                m_InAngleBrackets = false;
            else if (c == QLatin1Char('['))
                m_InBrackets = true;
            else if (c == QLatin1Char(']'))
                m_InBrackets = false;
            // A colon or dash outside brackets is part of the drawn form and stays normal.
            const bool separator = c == QLatin1Char(':') || c == QLatin1Char('-');
            if (!separator || m_InBrackets || m_InAngleBrackets)
                myFormat(i, 1, m_PunctuationColor, true);
            s = i;
        }
    }
    // An open string or comment runs on into the next line. A string in a grid body does not: the
    // stored state has room for one value, and that stays InGridBody.
    if (!m_InGridBody) {
        if (inDouble || inSingle) {
            setFormat(s, size - s, m_StringColor);
            setCurrentBlockState(inDouble ? InDoubleQuotes : InSingleQuotes);
            return;
        }
        if (inComment) {
            setFormat(s, size - s, m_CommentColor);
            setCurrentBlockState(InBraceComment);
            return;
        }
    }
    // Has to come before the state is stored, because a header keyword in this last stretch sets
    // m_AfterGridHeader.
    checkKeyWords(text, s, end);
    setCurrentBlockState(m_AfterGridHeader ? AfterGridHeader : m_InGridBody ? InGridBody : Normal);
}

void WSyntaxHighlighter::checkKeyWords(const QString& text, int start, int end)
{
    if (start >= end)
        return;
    if (!m_InGridBody) {
        for (auto it = outsideWord().globalMatch(text, start); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            // globalMatch() runs to the end of the text, so the range is cut off here.
            if (match.capturedStart() >= end)
                break;
            const QString word = match.captured().toUpper();
            if (!keywords().contains(word))
                continue;
            setFormat(match.capturedStart(), match.capturedLength(), m_KeywordColor);
            if (opensGrid(word) && !m_AfterGridHeader && isGridHeader(text, word, match.capturedEnd()))
                m_AfterGridHeader = true;
        }
        return;
    }
    // Free text between the fields of a body stays normal.
    if (!m_InBrackets && !m_InAngleBrackets)
        return;
    for (auto it = identifier().globalMatch(text, start); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedStart() >= end)
            break;
        const bool tag = m_InAngleBrackets && containerTags().contains(match.captured().toUpper());
        setFormat(match.capturedStart(), match.capturedLength(), tag ? m_KeywordColor : m_FieldWordColor);
    }
}

bool WSyntaxHighlighter::isGridHeader(const QString& text, const QString& keyword, int keywordEnd) const
{
    // A keyword further along the line, as in END GRID, opens nothing.
    if (!text.trimmed().startsWith(keyword, Qt::CaseInsensitive))
        return false;
    QString rest = text.mid(keywordEnd).trimmed();
    // Takes an optional name off. For GRID g1 (...) the rest shrinks from "g1 (...)" to "(...)"
    // and passes the test below; TABLE a = b leaves "= b" and fails.
    const QRegularExpressionMatch name =
        identifier().match(rest, 0, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption);
    if (name.hasMatch())
        rest = rest.mid(name.capturedEnd()).trimmed();
    if (rest.isEmpty() || rest.startsWith(QLatin1Char('(')) || rest.startsWith(QLatin1Char('#'))
        || rest.startsWith(QLatin1Char('-')))
        return true;
    return keyword == QLatin1String("SCREEN")
        && (rest.startsWith(QLatin1String("SIZE"), Qt::CaseInsensitive)
            || rest.startsWith(QLatin1String("TITLE"), Qt::CaseInsensitive));
}

void WSyntaxHighlighter::myFormat(int start, int count, const QColor& colour, bool bold)
{
    if (!bold) {
        setFormat(start, count, colour);
        return;
    }
    QFont font = m_TextEdit->font();
    // Measured at the first punctuation mark, with the font of that moment, and kept for later
    // calls.
    if (!m_BoldMeasured) {
        // A bold face that is taller than the regular one would make the
        // lines with punctuation jump while typing.
        QFont boldFont = font;
        boldFont.setWeight(QFont::Bold);
        const QString sample = QStringLiteral("<[{");
        m_BoldAllowed = QFontMetrics(boldFont).boundingRect(sample).height()
            <= QFontMetrics(font).boundingRect(sample).height();
        m_BoldMeasured = true;
    }
    font.setWeight(m_BoldAllowed ? QFont::Bold : QFont::Normal);
    QTextCharFormat format;
    format.setForeground(colour);
    format.setFont(font);
    setFormat(start, count, format);
}

#include "moc_wsyntaxhighlighter.cpp"
