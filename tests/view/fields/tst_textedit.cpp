#include "controller/session/controllerui.h"
#include "tests/common/testrunner.h"
#include "tests/view/formfixture.h"
#include "view/fields/formelement.h"
#include "view/fields/ftextedit.h"
#include "view/fields/ntextedit.h"
#include "view/widget/wtextedit.h"
#include "view/widget/wtexteditsearch.h"
#include "view/widget/wtexteditwithsearch.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>

namespace textedit {

using HtmlMap = FTextEdit::miniHtmlParser;

// Builds a document by steps: text, a new paragraph ("|"), a line break
// inside the paragraph ("/"), a bullet or decimal list for the current
// paragraph ("*", "#"), bold text ("!text").
QTextDocument* build(QStringList const& steps)
{
    auto* const document = new QTextDocument;
    QTextCursor cursor(document);
    for (QString const& step : steps) {
        if (step == QLatin1String("|")) {
            cursor.insertBlock();
        } else if (step == QLatin1String("/")) {
            cursor.insertText(QString(QChar::LineSeparator));
        } else if (step == QLatin1String("*") || step == QLatin1String("#")) {
            QTextListFormat list;
            list.setStyle(step == QLatin1String("*") ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal);
            cursor.createList(list);
        } else if (step.startsWith(QLatin1Char('!'))) {
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            cursor.insertText(step.mid(1), bold);
            cursor.setCharFormat(QTextCharFormat());
        } else {
            cursor.insertText(step, QTextCharFormat());
        }
    }
    return document;
}

// The runtime's form of the HTML: units of 128 and above as references.
QString asciiHtml(QString const& html)
{
    QString out;
    for (QChar const c : html)
        out += c.unicode() < 128 ? QString(c) : QStringLiteral("&#%1;").arg(c.unicode());
    return out;
}

// The HTML from an index on, without its tags and source line breaks.
QString textFrom(QString const& html, int index)
{
    QString text;
    bool inTag = false;
    for (int i = index; i < html.size(); ++i) {
        QChar const c = html.at(i);
        if (c == QLatin1Char('<'))
            inTag = true;
        else if (c == QLatin1Char('>'))
            inTag = false;
        else if (!inTag && c != QLatin1Char('\n'))
            text += c;
    }
    return text;
}

// One TextEdit field (FormField 4, TextEdit 5) in window "w".
struct TextEditProgram {
    explicit TextEditProgram(QString const& fieldAttributes, QString const& textEditAttributes = QString(),
                             QString const& styles = QString())
        : program(QStringLiteral("{Form 2 {{name \"f\"}} {{Grid 3 {} {{FormField 4 {{name \"memo\"}{colName \"memo\"}"
                                 "{dialogType \"Input\"}%1} {{TextEdit 5 {%2} {}}}}}}}}")
                      .arg(fieldAttributes, textEditAttributes),
                  QString(), styles)
    {
    }
    FTextEdit* adapter() const
    {
        auto* holder = dynamic_cast<FormElement*>(program.node(4).node());
        return holder ? dynamic_cast<FTextEdit*>(holder->getFWidget()) : nullptr;
    }
    WTextEdit* edit() const { return adapter() ? adapter()->getWTextEdit() : nullptr; }
    bool update(QString const& orders) { return program.session.parse(orders); }
    // The events sent since the last call.
    QString events()
    {
        program.session.view.getControllerUI()->flush();
        QString const all = program.session.connection.m_sent.join(QString());
        program.session.connection.m_sent.clear();
        return all;
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QString const& text = QString())
    {
        QTest::sendKeyEvent(QTest::Click, edit(), Qt::Key(key), text, modifiers);
    }

    FormProgram program;
};

QString htmlStyle()
{
    return styleList({{QStringLiteral("TextEdit"), QStringLiteral("textFormat"), QStringLiteral("html")}});
}

class TestTextEdit : public QObject {
    Q_OBJECT
private slots:
    // ---- Cursor mapping -----------------------------------------------------------

    // The plain text rebuilt from a document's HTML is its toPlainText(), and
    // every plain position goes to the HTML and back unchanged, landing
    // before the character's own source (tags only in between).
    void mappingFollowsThePlainText_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("empty") << QStringList{};
        QTest::newRow("one paragraph") << QStringList{"ab c"};
        QTest::newRow("two paragraphs") << QStringList{"ab", "|", "cd"};
        QTest::newRow("empty first paragraph") << QStringList{"|", "ab"};
        QTest::newRow("empty middle paragraphs") << QStringList{"ab", "|", "|", "|", "cd"};
        QTest::newRow("empty last paragraph") << QStringList{"ab", "|"};
        QTest::newRow("only empty paragraphs") << QStringList{"|", "|"};
        QTest::newRow("line break in a paragraph") << QStringList{"ab", "/", "cd"};
        QTest::newRow("list at the start") << QStringList{"*", "one", "|", "two", "|", "three"};
        QTest::newRow("list after a paragraph") << QStringList{"intro", "|", "#", "one", "|", "two", "|", "end"};
        QTest::newRow("list with an empty item") << QStringList{"*", "one", "|", "|", "three"};
        QTest::newRow("bold inside") << QStringList{"a", "!bold", "c"};
        QTest::newRow("markup characters") << QStringList{"a<b>&\"c'"};
        QTest::newRow("accents and beyond the basic plane")
            << QStringList{QStringLiteral("caf\u00e9 \U0001F600 na\u00efve")};
        QTest::newRow("spaces and tabs") << QStringList{"a  b\t\tc   "};
    }
    void mappingFollowsThePlainText()
    {
        QFETCH(QStringList, steps);
        QScopedPointer<QTextDocument> const document(build(steps));
        QString const plain = document->toPlainText();
        for (QString const& html : {document->toHtml(), asciiHtml(document->toHtml())}) {
            HtmlMap const parser(plain, html);
            QCOMPARE(parser.rebuiltText(), plain);
            for (int p = 0; p <= plain.size(); ++p) {
                int h = -7;
                int h2 = -7;
                parser.convertPlainToHTMLCursor(p, p, h, h2);
                QVERIFY2(h >= 0 && h == h2, qPrintable(QStringLiteral("plain %1").arg(p)));
                int back = -7;
                int back2 = -7;
                parser.convertHTMLtoPlainCursor(h, h, back, back2);
                QCOMPARE(back, p);
                QString const rest = textFrom(html, h);
                if (p == plain.size())
                    QVERIFY2(rest.trimmed().isEmpty(), qPrintable(rest));
                else if (plain.at(p).isLetter())
                    QVERIFY2(rest.startsWith(plain.at(p)) || rest.startsWith(QLatin1String("&#")),
                             qPrintable(QStringLiteral("plain %1: %2").arg(p).arg(rest.left(10))));
            }
        }
    }

    // Hand-written HTML: positions in both directions, entities as one
    // character, tags and source line breaks as none.
    void mappingOfWrittenHtml_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QList<int>>("plainToHtml"); // for plain positions 0, 1, ...
        QTest::newRow("one paragraph") << "<p>ab</p>" << "ab" << QList<int>{3, 4, 5};
        QTest::newRow("entity") << "<p>a&amp;b</p>" << "a&b" << QList<int>{3, 4, 9, 10};
        QTest::newRow("source line break") << "<p>a</p>\n<p>b</p>" << "a\nb" << QList<int>{3, 4, 12, 13};
        QTest::newRow("two paragraphs") << "<p>a</p><p>b</p>" << "a\nb" << QList<int>{3, 4, 11, 12};
        QTest::newRow("br with attributes") << "<p>a<br class=\"x\" />b</p>" << "a\nb" << QList<int>{3, 4, 20, 21};
        QTest::newRow("style and script") << "<style>p{}</style><p>a</p><script>x</script>"
                                          << "a" << QList<int>{21, 22};
        QTest::newRow("quoted >") << "<p title=\"1>0\">a</p>" << "a" << QList<int>{15, 16};
    }
    void mappingOfWrittenHtml()
    {
        QFETCH(QString, html);
        QFETCH(QString, plain);
        QFETCH(QList<int>, plainToHtml);
        HtmlMap const parser(QString(), html);
        QCOMPARE(parser.rebuiltText(), plain);
        for (int p = 0; p < plainToHtml.size(); ++p) {
            int start = -1;
            int end = -1;
            parser.convertPlainToHTMLCursor(p, plainToHtml.size() - 1, start, end);
            QCOMPARE(start, plainToHtml.at(p));
            QCOMPARE(end, plainToHtml.last());
        }
    }

    // A position inside a tag maps to the plain length before the tag; a
    // position beyond either text leaves its output as it was.
    void mappingEdges()
    {
        HtmlMap const parser(QString(), QStringLiteral("<p>ab</p><p>c</p>"));
        int start = -1;
        int end = -1;
        parser.convertHTMLtoPlainCursor(11, 7, start, end);
        QCOMPARE(start, 2); // inside the second <p>: before its line break
        QCOMPARE(end, 2);   // inside </p>
        start = 99;
        end = 98;
        parser.convertPlainToHTMLCursor(5, 2, start, end);
        QCOMPARE(start, 99);
        QCOMPARE(end, 5);
        start = 42;
        parser.convertHTMLtoPlainCursor(18, 17, start, end);
        QCOMPARE(start, 42);
        QCOMPARE(end, 4);
    }

    // ---- Node and adapter ---------------------------------------------------------

    // The factory makes the TextEdit node and its adapter; without the
    // runtime's attributes the field scrolls vertically, wraps at the widget
    // width, inserts Return and leaves Tab alone.
    void defaults()
    {
        TextEditProgram p(QStringLiteral("{active \"1\"}"));
        QVERIFY(p.program.ok);
        QVERIFY(dynamic_cast<NTextEdit*>(p.program.node(5).node()));
        QVERIFY(p.edit());
        QCOMPARE(p.edit()->objectName(), QStringLiteral("w_FormField_memo"));
        QCOMPARE(p.edit()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(p.edit()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(p.edit()->lineWrapMode(), QTextEdit::WidgetWidth);
        QCOMPARE(p.program.node(5)->getAttribute(NAttr::Stretch), QStringLiteral("none"));
        p.edit()->setPlainText(QStringLiteral("ab"));
        p.edit()->moveCursor(QTextCursor::End);
        p.key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        p.key(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QCOMPARE(p.edit()->toPlainText(), QStringLiteral("ab\n"));
    }

    void scrollBars_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("vertical");
        QTest::addColumn<int>("horizontal");
        QTest::addColumn<int>("wrap");
        QTest::newRow("horizontal") << "horizontal" << int(Qt::ScrollBarAlwaysOff) << int(Qt::ScrollBarAlwaysOn)
                                    << int(QTextEdit::NoWrap);
        QTest::newRow("both") << "both" << int(Qt::ScrollBarAlwaysOn) << int(Qt::ScrollBarAlwaysOn)
                              << int(QTextEdit::NoWrap);
        QTest::newRow("none") << "none" << int(Qt::ScrollBarAlwaysOff) << int(Qt::ScrollBarAlwaysOff)
                              << int(QTextEdit::WidgetWidth);
        QTest::newRow("unknown") << "sideways" << int(Qt::ScrollBarAlwaysOff) << int(Qt::ScrollBarAlwaysOff)
                                 << int(QTextEdit::WidgetWidth);
    }
    void scrollBars()
    {
        QFETCH(QString, value);
        QFETCH(int, vertical);
        QFETCH(int, horizontal);
        QFETCH(int, wrap);
        TextEditProgram p(QStringLiteral("{active \"1\"}"), QStringLiteral("{scrollBars \"%1\"}").arg(value));
        QVERIFY(p.edit());
        QCOMPARE(int(p.edit()->verticalScrollBarPolicy()), vertical);
        QCOMPARE(int(p.edit()->horizontalScrollBarPolicy()), horizontal);
        QCOMPARE(int(p.edit()->lineWrapMode()), wrap);
    }

    // "wantReturns" "0" leaves Return to the runtime; a full field takes no
    // more line breaks; "wantTabs" inserts tabs.
    void returnsAndTabs()
    {
        TextEditProgram p(QStringLiteral("{active \"1\"}"),
                          QStringLiteral("{wantReturns \"0\"}{wantTabs \"1\"}{maxLength \"3\"}"));
        QVERIFY(p.edit());
        p.edit()->setPlainText(QStringLiteral("a"));
        p.edit()->moveCursor(QTextCursor::End);
        p.key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCOMPARE(p.edit()->toPlainText(), QStringLiteral("a"));
        p.key(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        p.key(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        p.key(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QCOMPARE(p.edit()->toPlainText(), QStringLiteral("a\t\t"));
    }

    // The value in plain and in HTML form; the runtime's value is shown
    // only when it differs from what the field would send.
    void values()
    {
        TextEditProgram plain(QStringLiteral("{active \"1\"}{value \"<b>x</b>\"}"), QString(),
                              styleList({{QStringLiteral("TextEdit"), QStringLiteral("textFormat"),
                                          QStringLiteral("plain")}}));
        QVERIFY(plain.edit());
        QCOMPARE(plain.edit()->toPlainText(), QStringLiteral("<b>x</b>"));

        TextEditProgram rich(QStringLiteral("{active \"1\"}{value \"<p>caf&#233; <b>x</b></p>\"}"), QString(),
                             htmlStyle());
        QVERIFY(rich.edit());
        QCOMPARE(rich.edit()->toPlainText(), QStringLiteral("caf\u00e9 x"));
        QString const value = rich.edit()->text();
        QVERIFY2(value.contains(QLatin1String("caf&#233; ")), qPrintable(value));
        for (QChar const c : value)
            QVERIFY(c.unicode() < 128);
        int const conversions = rich.edit()->htmlConversionCount();
        QVERIFY(rich.update(QStringLiteral("{un 4 {{value \"%1\"}}}").arg(QString(value).replace('"', "\\\""))));
        QCOMPARE(rich.edit()->text(), value);
        QCOMPARE(rich.edit()->htmlConversionCount(), conversions);
    }

    // Value and cursor go out together; in HTML mode the cursor pair is
    // the selection's place in the HTML value.
    void valueAndCursorSent()
    {
        TextEditProgram p(QStringLiteral("{active \"1\"}{value \"<p>ab</p><p>cd</p>\"}"), QString(), htmlStyle());
        QVERIFY(p.edit());
        p.events();
        QTextCursor cursor = p.edit()->textCursor();
        cursor.setPosition(1);
        cursor.setPosition(4, QTextCursor::KeepAnchor); // "b\nc"
        p.edit()->setTextCursor(cursor);
        p.adapter()->askForValueValidation(true);
        QString const html = p.edit()->text();
        HtmlMap const parser(p.edit()->toPlainText(), html);
        int start = -1;
        int end = -1;
        parser.convertPlainToHTMLCursor(1, 4, start, end);
        QCOMPARE(html.at(start), QLatin1Char('b'));
        QCOMPARE(html.at(end), QLatin1Char('d'));
        QString const sent = p.events();
        QVERIFY2(sent.contains(QStringLiteral("{cursor \"%1\"}{cursor2 \"%2\"}").arg(start).arg(end)),
                 qPrintable(sent));
    }

    // The runtime's cursor: cursor2 -1 counts as 0 (a selection back to the
    // start); in HTML mode positions are converted while the HTML is the
    // field's value, and taken as they are once it differs.
    void runtimeCursor()
    {
        TextEditProgram p(QStringLiteral("{active \"1\"}{value \"abcdefgh\"}"));
        QVERIFY(p.edit());
        QVERIFY(p.update(QStringLiteral("{un 4 {{cursor \"5\"}{cursor2 \"-1\"}}}")));
        QCOMPARE(p.edit()->textCursor().anchor(), 5);
        QCOMPARE(p.edit()->textCursor().position(), 0);

        TextEditProgram rich(QStringLiteral("{active \"1\"}{value \"<p>abc</p>\"}"), QString(), htmlStyle());
        QVERIFY(rich.edit());
        QString const html = rich.edit()->text();
        int const b = html.indexOf(QLatin1String("bc</p>"));
        QVERIFY(rich.update(QStringLiteral("{un 4 {{value \"%1\"}{cursor \"%2\"}{cursor2 \"%2\"}}}")
                                .arg(QString(html).replace('"', "\\\""))
                                .arg(b)));
        QCOMPARE(rich.edit()->textCursor().position(), 1);
        // The user changed the text: the runtime's value is stale.
        rich.edit()->textCursor().insertText(QStringLiteral("x"));
        QVERIFY(rich.update(QStringLiteral("{un 4 {{cursor \"2\"}{cursor2 \"2\"}}}")));
        QCOMPARE(rich.edit()->textCursor().position(), 2);
    }

    // With "ignoreCursor" no cursor goes out and a click asks for the focus
    // at 0.
    void ignoreCursor()
    {
        TextEditProgram p(QStringLiteral("{active \"1\"}{value \"abc\"}"), QString(),
                          styleList({{QStringLiteral("TextEdit"), QStringLiteral("ignoreCursor"),
                                      QStringLiteral("yes")}}));
        QVERIFY(p.edit());
        p.events();
        p.edit()->setPlainText(QStringLiteral("abcd"));
        p.adapter()->askForValueValidation(true);
        QString const sent = p.events();
        QVERIFY2(sent.contains(QLatin1String("{value \"abcd\"}")), qPrintable(sent));
        QVERIFY2(!sent.contains(QLatin1String("cursor")), qPrintable(sent));
    }

    // "uneditable" makes the text read-only; a query makes it editable.
    void uneditableThenConstruct()
    {
        TextEditProgram p(QStringLiteral("{active \"1\"}"), QStringLiteral("{uneditable \"1\"}"));
        QVERIFY(p.edit());
        QVERIFY(p.edit()->isReadOnly());
        QVERIFY(p.update(QStringLiteral("{un 4 {{dialogType \"Construct\"}}}")));
        QVERIFY(!p.edit()->isReadOnly());
    }

    // A paste cut to "maxLength" inserts the beginning of the clipboard's
    // text and leaves the clipboard as it was; a full field takes nothing.
    void pasteCutToMaxLength()
    {
        TextEditProgram p(QStringLiteral("{active \"1\"}{value \"12345678\"}"), QStringLiteral("{maxLength \"10\"}"));
        QVERIFY(p.edit());
        p.edit()->moveCursor(QTextCursor::End);
        auto* const data = new QMimeData;
        data->setText(QStringLiteral("abcdef"));
        data->setHtml(QStringLiteral("<b>abcdef</b>"));
        QApplication::clipboard()->setMimeData(data);
        p.adapter()->editPaste();
        QCOMPARE(p.edit()->toPlainText(), QStringLiteral("12345678ab"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("abcdef"));
        QVERIFY(QApplication::clipboard()->mimeData()->hasHtml());
        p.adapter()->editPaste();
        QCOMPARE(p.edit()->toPlainText(), QStringLiteral("12345678ab"));
    }

    // The tool box comes only with HTML: docked for a yes-like
    // "showEditToolBox", floating when it is unset, none for a no-like one.
    void toolBox_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("showEditToolBox");
        QTest::addColumn<int>("expected"); // 0 none, 1 docked, 2 floating
        QTest::newRow("plain, yes") << "plain" << "yes" << 0;
        QTest::newRow("html, unset") << "html" << QString() << 2;
        QTest::newRow("html, yes") << "html" << "1" << 1;
        QTest::newRow("html, none") << "html" << "none" << 0;
        QTest::newRow("html, other") << "html" << "sometimes" << 2;
    }
    void toolBox()
    {
        QFETCH(QString, format);
        QFETCH(QString, showEditToolBox);
        QFETCH(int, expected);
        QList<QStringList> rows{{QStringLiteral("TextEdit"), QStringLiteral("textFormat"), format}};
        if (!showEditToolBox.isNull())
            rows.append({QStringLiteral("TextEdit"), QStringLiteral("showEditToolBox"), showEditToolBox});
        TextEditProgram p(QStringLiteral("{active \"1\"}"), QString(), styleList(rows));
        QVERIFY(p.adapter());
        WTextEditWithSearch* const container = p.adapter()->getContainer();
        QCOMPARE(container->toolBox() != nullptr, expected != 0);
        if (expected)
            QCOMPARE(container->isToolBoxFloating(), expected == 2);
    }

    // With "integratedSearch" Control+F on the text opens the search bar,
    // and a read-only field closes it; the text, not its container, takes
    // the style's border.
    void searchKeysAndBorder()
    {
        TextEditProgram p(QStringLiteral("{active \"1\"}"), QString(),
                          styleList({{QStringLiteral("TextEdit"), QStringLiteral("integratedSearch"), QStringLiteral("yes")},
                                     {QStringLiteral("TextEdit"), QStringLiteral("border"), QStringLiteral("panel raised")}}));
        QVERIFY(p.edit());
        WTextEditWithSearch* const container = p.adapter()->getContainer();
        QCOMPARE(p.edit()->frameStyle(), int(QFrame::Panel | QFrame::Raised));
        QVERIFY(container->frameStyle() != int(QFrame::Panel | QFrame::Raised));
        QVERIFY(container->searchBar());
        QVERIFY(container->searchBar()->isHidden());
        p.key(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(!container->searchBar()->isHidden());
        p.adapter()->setReadOnly(true);
        QVERIFY(container->searchBar()->isHidden());
    }

    // A removed TextEdit whose field lives ends nothing.
    void removedDecorationIsSilent()
    {
        TextEditProgram p(QStringLiteral("{active \"1\"}"));
        QVERIFY(p.update(QStringLiteral("{rn 5}")));
        QCOMPARE(p.program.session.connection.destroyStatus(), 0);
    }

    // ---- Rich text ---------------------------------------------------------------

    // Bold inside a word: the whole word, and what is typed next; a second
    // bold undoes it. Lists toggle; indents never go below 0.
    void richTextCommands()
    {
        TextEditProgram p(QStringLiteral("{active \"1\"}{value \"<p>one two</p>\"}"), QString(), htmlStyle());
        QVERIFY(p.edit());
        QTextCursor cursor = p.edit()->textCursor();
        cursor.setPosition(5); // inside "two"
        p.edit()->setTextCursor(cursor);
        p.adapter()->richTextBold();
        auto weightAt = [&p](int position) {
            QTextCursor c(p.edit()->document());
            c.setPosition(position);
            return c.charFormat().fontWeight();
        };
        QCOMPARE(weightAt(5), int(QFont::Bold));
        QCOMPARE(weightAt(7), int(QFont::Bold));
        QCOMPARE(weightAt(3), int(QFont::Normal));
        p.edit()->textCursor().insertText(QStringLiteral("X"));
        QCOMPARE(weightAt(6), int(QFont::Bold));
        p.adapter()->richTextBold();
        QCOMPARE(weightAt(5), int(QFont::Normal));

        QVERIFY(!p.adapter()->isTextListBullet());
        p.adapter()->richTextListBullet();
        QVERIFY(p.adapter()->isTextListBullet());
        p.adapter()->richTextListDecimal();
        QVERIFY(p.adapter()->isTextListDecimal());
        p.adapter()->richTextListDecimal();
        QVERIFY(!p.edit()->textCursor().currentList());

        p.adapter()->richTextDecreaseIndent();
        QCOMPARE(p.edit()->textCursor().blockFormat().indent(), 0);
        p.adapter()->richTextIncreaseIndent();
        QCOMPARE(p.edit()->textCursor().blockFormat().indent(), 1);
    }
};

ZEL_TEST(TestTextEdit);

} // namespace textedit

#include "tst_textedit.moc"
