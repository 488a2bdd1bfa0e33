// The cursor mapping of rich TextEdit fields: positions in the document's
// plain text against positions in the HTML exchanged with the runtime.
#include "view/fields/ftextedit.h"

#include <algorithm>

namespace {

// Tags whose element starts a block of the document.
bool isBlockTag(QString const& name)
{
    static QStringList const blocks{QStringLiteral("p"),  QStringLiteral("li"), QStringLiteral("pre"),
                                    QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"),
                                    QStringLiteral("h4"), QStringLiteral("h5"), QStringLiteral("h6")};
    return blocks.contains(name);
}

// Elements whose text is no part of the document's text.
bool isIgnoredElement(QString const& name)
{
    return name == QLatin1String("style") || name == QLatin1String("script") || name == QLatin1String("title");
}

// The index of the ">" that ends the tag opened at start; quoted attribute
// values may hold one. The last index when the tag is never closed.
int tagEnd(QString const& html, int start)
{
    QChar quote;
    for (int i = start + 1; i < html.size(); ++i) {
        QChar const c = html.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('>')) {
            return i;
        }
    }
    return html.size() - 1;
}

// The tag's name in lower case, "/p" for a closing tag.
QString tagName(QStringRef const& inner)
{
    int i = 0;
    QString name;
    if (i < inner.size() && inner.at(i) == QLatin1Char('/')) {
        name.append(QLatin1Char('/'));
        ++i;
    }
    while (i < inner.size() && !inner.at(i).isSpace() && inner.at(i) != QLatin1Char('/'))
        name.append(inner.at(i++));
    return name.toLower();
}

// The character of an entity as the document's plain text shows it.
QChar entityCharacter(QStringRef const& name)
{
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        uint const code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
            ? name.mid(2).toUInt(&ok, 16)
            : name.mid(1).toUInt(&ok, 10);
        if (ok && code < 0x10000)
            return code == 0xa0 ? QLatin1Char(' ') : QChar(ushort(code));
        return QChar::ReplacementCharacter;
    }
    if (name == QLatin1String("lt"))
        return QLatin1Char('<');
    if (name == QLatin1String("gt"))
        return QLatin1Char('>');
    if (name == QLatin1String("amp"))
        return QLatin1Char('&');
    if (name == QLatin1String("quot"))
        return QLatin1Char('"');
    if (name == QLatin1String("apos"))
        return QLatin1Char('\'');
    if (name == QLatin1String("nbsp"))
        return QLatin1Char(' ');
    return QChar::ReplacementCharacter;
}

} // namespace

// One walk over the HTML notes, for every index, how many plain characters
// come before it. Line breaks of the HTML source are no text; an empty
// paragraph is written as a paragraph holding one "br", which is no line
// of its own.
FTextEdit::miniHtmlParser::miniHtmlParser(QString const&, QString const& html)
{
    int const size = html.size();
    m_plainBefore.resize(size + 1);
    int plain = 0;
    bool blockSeen = false;
    bool contentStartSet = false;
    bool emptyParagraph = false;
    QString ignored;
    auto append = [&](QChar c) {
        m_rebuilt.append(c);
        ++plain;
        emptyParagraph = false;
    };
    auto markContent = [&](int index) {
        if (!contentStartSet) {
            m_contentStart = index;
            contentStartSet = true;
        }
    };
    int i = 0;
    while (i < size) {
        QChar const c = html.at(i);
        if (c == QLatin1Char('<')) {
            int const end = tagEnd(html, i);
            std::fill(m_plainBefore.begin() + i, m_plainBefore.begin() + end + 1, plain);
            QStringRef const inner = html.midRef(i + 1, end - i - 1);
            QString const name = tagName(inner);
            if (name.startsWith(QLatin1Char('/'))) {
                if (!ignored.isEmpty() && name.midRef(1) == ignored)
                    ignored.clear();
            } else if (!ignored.isEmpty()) {
            } else if (isIgnoredElement(name)) {
                if (!inner.endsWith(QLatin1Char('/')))
                    ignored = name;
            } else if (isBlockTag(name)) {
                if (blockSeen)
                    append(QLatin1Char('\n'));
                blockSeen = true;
                emptyParagraph = inner.contains(QLatin1String("-qt-paragraph-type:empty"));
                markContent(end + 1);
            } else if (name == QLatin1String("br")) {
                if (emptyParagraph)
                    emptyParagraph = false;
                else
                    append(QLatin1Char('\n'));
            } else if (name == QLatin1String("img")) {
                append(QChar::ObjectReplacementCharacter);
            }
            i = end + 1;
        } else if (c == QLatin1Char('&')) {
            int end = html.indexOf(QLatin1Char(';'), i);
            if (end < 0)
                end = size - 1;
            std::fill(m_plainBefore.begin() + i, m_plainBefore.begin() + end + 1, plain);
            if (ignored.isEmpty()) {
                markContent(i);
                append(entityCharacter(html.midRef(i + 1, end - i - 1)));
            }
            i = end + 1;
        } else {
            m_plainBefore[i] = plain;
            if (ignored.isEmpty() && c != QLatin1Char('\n') && c != QLatin1Char('\r')) {
                markContent(i);
                append(c == QChar::Nbsp ? QLatin1Char(' ') : c);
            }
            ++i;
        }
    }
    m_plainBefore[size] = plain;
}

int FTextEdit::miniHtmlParser::plainToHtml(int plain) const
{
    if (plain == 0)
        return m_contentStart;
    auto const it = std::lower_bound(m_plainBefore.cbegin(), m_plainBefore.cend(), plain);
    if (it == m_plainBefore.cend() || *it != plain)
        return -1;
    return int(it - m_plainBefore.cbegin());
}

void FTextEdit::miniHtmlParser::convertPlainToHTMLCursor(int start, int end, int& htmlStart, int& htmlEnd) const
{
    int const s = start < 0 ? -1 : plainToHtml(start);
    int const e = end < 0 ? -1 : plainToHtml(end);
    if (s >= 0)
        htmlStart = s;
    if (e >= 0)
        htmlEnd = e;
}

void FTextEdit::miniHtmlParser::convertHTMLtoPlainCursor(int start, int end, int& plainStart, int& plainEnd) const
{
    int const last = m_plainBefore.size() - 1;
    int const s = start;
    int const e = end;
    if (s >= 0 && s <= last)
        plainStart = m_plainBefore.at(s);
    if (e >= 0 && e <= last)
        plainEnd = m_plainBefore.at(e);
}
