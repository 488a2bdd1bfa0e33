/*
 * Reads back from the document what WSyntaxHighlighter left there: the colours in a block's text
 * layout and the block's user state. A test attaches a highlighter to a local QTextEdit, sets or
 * edits the text and inspects the blocks at once, without running the event loop in between, so
 * the colouring has to be finished by then. `colours` turns the format ranges of one block into a
 * string of letters as long as the source line, which lets a table row state its expectation as
 * text under the source.
 */
#include "tests/common/testrunner.h"
#include "view/widget/wsyntaxhighlighter.h"

#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

namespace wsyntaxhighlighter {

// One letter per character of a block, from the colour the highlighter gave
// it (8 bits a channel): n normal, k keyword or container tag, s string,
// c comment, p punctuation, f field word.
QString colours(const QTextBlock& block)
{
    // Another colour set in the highlighter needs an entry here too, or its characters come out as
    // `?` and the comparison fails.
    const QList<QPair<QColor, QChar>> letters = {
        {QColor(0, 0, 0), QLatin1Char('n')},     {QColor(0, 0, 127), QLatin1Char('k')},
        {QColor(127, 0, 127), QLatin1Char('s')}, {QColor(0, 127, 0), QLatin1Char('c')},
        {QColor(127, 0, 0), QLatin1Char('p')},   {QColor(85, 85, 0), QLatin1Char('f')},
    };
    // `length()` counts the block separator, so one is taken off and an empty line gives an empty
    // string. A character that no format range covers stays `?`, which means normal text needs a
    // range of its own to read as `n`.
    QString result(block.length() - 1, QLatin1Char('?'));
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        QChar letter = QLatin1Char('?');
        // The colours are compared by `rgb()`, which has 8 bits a channel, because `==` on QColor
        // also compares the colour spec and the 16-bit channels.
        for (const auto& pair : letters) {
            if (range.format.foreground().color().rgb() == pair.first.rgb())
                letter = pair.second;
        }
        // A later range overwrites an earlier one where they overlap, and the second bound keeps a
        // range that reaches past the text from writing outside `result`.
        for (int i = range.start; i < range.start + range.length && i < result.size(); ++i)
            result[i] = letter;
    }
    return result;
}

// Form-file source coloured block by block, each block carrying its
// lexical state to the next.
class WSyntaxHighlighterTest : public QObject {
    Q_OBJECT

private slots:
    void states_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // The state at the end of a block: 0 outside of everything, 1 and 2 in an open double- or
        // single-quoted string, 3 in an open brace comment, 4 after a header whose brace has not
        // come yet, 5 in the body.
        QTest::addColumn<QList<int>>("states");

        QTest::newRow("keywords in any case, other words normal")
            << "LAYOUT grid foo" << QStringList{"kkkkkknkkkknnnn"} << QList<int>{0};
        // The third line shows that the colon depends on its place: it is punctuation in `[a:b]`
        // but normal in `c:d`. Behind `<` the first word is a container tag and the next one a
        // field word.
        QTest::newRow("grid body: brackets, colon, angle brackets")
            << "GRID\n{\n[a:b] c:d <G x>\n}\nLAYOUT"
            << QStringList{"kkkk", "p", "pfpfpnnnnnpknfp", "p", "kkkkkk"} << QList<int>{4, 5, 5, 0, 0};
        QTest::newRow("named grid, the brace after blanks")
            << "grid main\n  {\n<TABLE t1>\n}"
            << QStringList{"kkkknnnnn", "nnp", "pkkkkknffp", "p"} << QList<int>{4, 5, 5, 0};
        // State 4 lasts for one line here: since the second line does not start with a brace, its
        // `{x}` is a brace comment and not a body, and the state returns to 0.
        QTest::newRow("a line without the brace ends the header")
            << "GRID\nLAYOUT {x}" << QStringList{"kkkk", "kkkkkknccc"} << QList<int>{4, 0};
        QTest::newRow("hash comment after a keyword") << "LAYOUT# x" << QStringList{"kkkkkkccc"} << QList<int>{0};
        QTest::newRow("two dashes comment") << "a -- b" << QStringList{"nncccc"} << QList<int>{0};
        QTest::newRow("one dash is no comment") << "a - b" << QStringList{"nnnnn"} << QList<int>{0};
        QTest::newRow("hash inside a string") << "\"a#b\" q" << QStringList{"sssssnn"} << QList<int>{0};
        QTest::newRow("brace comment over three lines")
            << "a {b\nc\nd} LAYOUT" << QStringList{"nncc", "c", "ccnkkkkkk"} << QList<int>{3, 3, 0};
        QTest::newRow("double-quoted string continues")
            << "say \"ab\ncd\" LAYOUT" << QStringList{"nnnnsss", "sssnkkkkkk"} << QList<int>{1, 0};
        QTest::newRow("single-quoted string continues")
            << "'x\ny' END" << QStringList{"ss", "ssnkkk"} << QList<int>{2, 0};
        QTest::newRow("double quote inside single quotes")
            << "'a\"b' END" << QStringList{"sssssnkkk"} << QList<int>{0};
        // The source is `\"LAYOUT`. Were the quote taken as an opening one, the keyword would be
        // coloured as a string and the state would end at 1.
        QTest::newRow("escaped quote opens nothing") << "\\\"LAYOUT" << QStringList{"nnkkkkkk"} << QList<int>{0};
        // The escaped quote is used up: the quote after it closes the string.
        QTest::newRow("escaped quote at the end of a string")
            << "\"a\\\"\" LAYOUT" << QStringList{"sssssnkkkkkk"} << QList<int>{0};
        QTest::newRow("SCREEN alone is a header") << "screen" << QStringList{"kkkkkk"} << QList<int>{4};
        QTest::newRow("SCREEN name SIZE is a header")
            << "SCREEN s SIZE 24" << QStringList{"kkkkkknnnkkkknnn"} << QList<int>{4};
        QTest::newRow("SCREEN RECORD name is no header")
            << "SCREEN RECORD s" << QStringList{"kkkkkknkkkkkknn"} << QList<int>{0};
        QTest::newRow("GRID name and more is no header") << "GRID a b" << QStringList{"kkkknnnn"} << QList<int>{0};
        QTest::newRow("TABLE with a comment is a header")
            << "TABLE t -- x" << QStringList{"kkkkknnncccc"} << QList<int>{4};
        QTest::newRow("keyword not first on the line is no header")
            << "LAYOUT GRID" << QStringList{"kkkkkknkkkk"} << QList<int>{0};
        // The same brackets appear twice on the line: `"[x]"` is five string characters, while
        // `[y]` after the blank is punctuation, field word, punctuation.
        QTest::newRow("string in a grid body keeps its brackets")
            << "GRID\n{\n\"[x]\" [y]\n}"
            << QStringList{"kkkk", "p", "sssssnpfp", "p"} << QList<int>{4, 5, 5, 0};
    }

    void states()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QFETCH(QList<int>, states);
        QTextEdit edit;
        // The edit is the parent and destroys the highlighter, so the test does not delete it.
        auto* highlighter = new WSyntaxHighlighter(&edit);
        QCOMPARE(highlighter->parent(), &edit);
        edit.setPlainText(text);
        QStringList actual;
        QList<int> actualStates;
        for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
            actual.append(colours(block));
            actualStates.append(block.userState());
        }
        QCOMPARE(actual, expected);
        QCOMPARE(actualStates, states);
    }

    // Opening a brace comment above colours the lines below it again.
    void editingCarriesTheStateDown()
    {
        QTextEdit edit;
        new WSyntaxHighlighter(&edit);
        edit.setPlainText(QStringLiteral("a\nLAYOUT\nb}"));
        QTextCursor cursor(edit.document());
        // A new cursor stands at position 0, so the first block becomes `{a` and its state changes
        // from 0 to 3. Just that block was edited; the second turns into a comment because the
        // changed state makes Qt highlight the following block again.
        cursor.insertText(QStringLiteral("{"));
        const QTextBlock second = edit.document()->findBlockByNumber(1);
        QCOMPARE(colours(second), QStringLiteral("cccccc"));
        QCOMPARE(second.userState(), 3);
        // The comment closes at the brace in `b}`, so the state stops being 3 there.
        QCOMPARE(edit.document()->lastBlock().userState(), 0);
    }

    // Punctuation takes bold only when bold keeps the line height, and keeps
    // the edit's font otherwise.
    void punctuationFont()
    {
        QTextEdit edit;
        new WSyntaxHighlighter(&edit);
        edit.setPlainText(QStringLiteral("GRID\n{"));
        const QTextBlock brace = edit.document()->lastBlock();
        const QVector<QTextLayout::FormatRange> ranges = brace.layout()->formats();
        QCOMPARE(ranges.size(), 1);
        const QFont font = ranges.first().format.font();
        QCOMPARE(font.family(), edit.font().family());
        QFont bold = edit.font();
        bold.setWeight(QFont::Bold);
        // The expected weight is worked out from the metrics of the font in use, so the test holds
        // with fonts whose bold is taller and with those whose bold is not.
        const bool taller = QFontMetrics(bold).boundingRect(QStringLiteral("<[{")).height()
            > QFontMetrics(edit.font()).boundingRect(QStringLiteral("<[{")).height();
        QCOMPARE(font.weight(), taller ? int(QFont::Normal) : int(QFont::Bold));
    }
};

ZEL_TEST(WSyntaxHighlighterTest);

} // namespace wsyntaxhighlighter

#include "tst_wsyntaxhighlighter.moc"
