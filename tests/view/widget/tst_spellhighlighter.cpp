/*
 * Checks spelling marks, suggestions and added words against dictionaries read from disk. The
 * helper open turns a dictionary name into an FHunspell, a SpellSyntaxHighlighter applies it to a
 * QTextEdit, and markedWords collects what was underlined. The first class covers marking, lookup
 * by position and the error count. The second covers words added by the user, which travel from
 * one FHunspell object to the next through files. Both call SpellFixture::isolate with their own
 * temporary folder before opening a dictionary, and skip their tests when the Debian dictionaries
 * they need are not installed.
 */
#include "tests/common/testrunner.h"
#include "tests/support/spellfixture.h"
#include "view/widget/fhunspell.h"
#include "view/widget/spellsyntaxhighlighter.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCodec>
#include <QTextEdit>
#include <QTextLayout>

namespace spellhighlighter {

// The name holds two paths joined by a bar, the .aff file and then the .dic file. Every call
// builds a new object, which the custom word tests rely on to imitate a restart.
QSharedPointer<FHunspell> open(const QString& name)
{
    return QSharedPointer<FHunspell>::create(name.section(QLatin1Char('|'), 0, 0), name.section(QLatin1Char('|'), 1, 1));
}

// The words the highlighter underlined in red, in document order.
QStringList markedWords(const QTextEdit& edit)
{
    QStringList words;
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
        // A syntax highlighter puts its formats into the block's layout and not into the document,
        // so the character formats of a text cursor would not show them.
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            // Style and colour must both match, so a format that differs in either is not taken
            // for a spelling mark. The range counts from the start of its block, hence the lookup
            // in the block's text.
            if (range.format.underlineStyle() == QTextCharFormat::SingleUnderline
                && range.format.underlineColor() == QColor(Qt::red))
                words.append(block.text().mid(range.start, range.length));
        }
    }
    return words;
}

// The marks and suggestions of real dictionaries: Debian's en_US and de_DE
// under a UTF-8 locale, and a Latin-1 dictionary, which only works when
// words cross in the dictionary's encoding.
class SpellHighlighting : public QObject {
    Q_OBJECT
    QTemporaryDir m_Dir;
    // A name in the form that open takes. It is set in initTestCase, which QtTest runs before the
    // _data slots that read it.
    QString m_Latin1;

private slots:
    void initTestCase()
    {
        // This comes before any dictionary is opened. A skip in initTestCase skips the whole
        // class, so the tests below need no check of their own.
        SpellFixture::isolate(m_Dir.path());
        if (!SpellFixture::hasDebian(QStringLiteral("en_US")) || !SpellFixture::hasDebian(QStringLiteral("de_DE")))
            QSKIP("needs hunspell-en-us and hunspell-de-de (scripts/install-deps.sh)");
        m_Latin1 = SpellFixture::writeLatin1(m_Dir.path());
    }

    void marks_data()
    {
        QTest::addColumn<QString>("dictionary");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("marked");
        const QString en = SpellFixture::debian(QStringLiteral("en_US"));
        const QString de = SpellFixture::debian(QStringLiteral("de_DE"));
        QTest::newRow("en_US") << en << QStringLiteral("The quick brwn fox jumps over teh lazy dog.")
                               << QStringList{QStringLiteral("brwn"), QStringLiteral("teh")};
        // Splitting at the apostrophe would check "don" and "t" separately; the word has to reach
        // the dictionary whole.
        QTest::newRow("apostrophe inside the word") << en << QStringLiteral("don't worry, dont")
                                                    << QStringList{QStringLiteral("dont")};
        // Both halves are correct words, so a mark over the full "hello_world" shows that it was
        // checked as one word.
        QTest::newRow("underscore joins") << en << QStringLiteral("hello_world and hello")
                                          << QStringList{QStringLiteral("hello_world")};
        // Covers an empty paragraph and errors in two different blocks, which must come back in
        // document order.
        QTest::newRow("several paragraphs") << en << QStringLiteral("Fine text.\n\nA mistaek here\nand thre.")
                                            << QStringList{QStringLiteral("mistaek"), QStringLiteral("thre")};
        QTest::newRow("de_DE") << de << QStringLiteral("Die Größe der Strase ist schön.")
                               << QStringList{QStringLiteral("Strase")};
        // Here the umlaut is an "o" followed by a combining mark. The mark does not end the word,
        // and the underline covers all of it, although the form with a single character passes in
        // the row above.
        QTest::newRow("combining mark inside the word") << de << QStringLiteral("Die Gro\u0308ße")
                                                        << QStringList{QStringLiteral("Gro\u0308ße")};
        QTest::newRow("Latin-1") << m_Latin1 << QStringLiteral("Größe und Maß, klein Grße")
                                 << QStringList{QStringLiteral("Grße")};
        // Omega has no code in Latin-1, so the word cannot be handed over in the dictionary's
        // encoding and counts as misspelled; "Größe" beside it is still accepted.
        QTest::newRow("outside the dictionary's encoding") << m_Latin1 << QStringLiteral("klein Größe Ωmega")
                                                           << QStringList{QStringLiteral("Ωmega")};
    }
    void marks()
    {
        QFETCH(QString, dictionary);
        QFETCH(QString, text);
        QFETCH(QStringList, marked);
        QTextEdit edit;
        // The name has to be set before the highlighter is built, because the highlighter's own
        // name is derived from it.
        edit.setObjectName(QStringLiteral("notes"));
        auto* highlighter = new SpellSyntaxHighlighter(&edit, open(dictionary));
        QCOMPARE(highlighter->objectName(), QStringLiteral("notes_SpellHighlighter"));
        edit.setPlainText(text);
        // No event loop runs between setting the text and this line, so the marks must be in place
        // when setPlainText returns.
        QCOMPARE(markedWords(edit), marked);
        QCOMPARE(highlighter->property("spellErrors").toInt(), marked.size());
    }

    void suggestions_data()
    {
        QTest::addColumn<QString>("dictionary");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("suggestion");
        const QString en = SpellFixture::debian(QStringLiteral("en_US"));
        const QString de = SpellFixture::debian(QStringLiteral("de_DE"));
        // Positions count from zero through the whole text: in "See teh cat" the "t" of "teh" is
        // at 4, so 5 lies inside the word.
        QTest::newRow("inside a word") << en << QStringLiteral("See teh cat") << 5 << QStringLiteral("teh")
                                       << QStringLiteral("the");
        QTest::newRow("first letter") << en << QStringLiteral("See teh cat") << 4 << QStringLiteral("teh")
                                      << QStringLiteral("the");
        // A paragraph break takes one position, just as the newline does in the string: "tihs"
        // begins at 8, and 10 is its "h".
        QTest::newRow("last word of a paragraph") << en << QStringLiteral("one\nsee tihs\nnext") << 10
                                                  << QStringLiteral("tihs") << QStringLiteral("this");
        QTest::newRow("de_DE") << de << QStringLiteral("die Strase") << 6 << QStringLiteral("Strase")
                               << QStringLiteral("Straße");
        QTest::newRow("Latin-1 suggestion decoded") << m_Latin1 << QStringLiteral("klein Grße") << 8
                                                    << QStringLiteral("Grße") << QStringLiteral("Größe");
        // Position 3 is the "q" of "xq", a word too short to be reported.
        QTest::newRow("two letters") << en << QStringLiteral("a xq b") << 3 << QString() << QString();
        // The text has two spaces, at 3 and 4, so position 4 touches neither word.
        QTest::newRow("on a space") << en << QStringLiteral("teh  cat") << 4 << QString() << QString();
        // Position 3 is the space that follows "teh"; the end of a word does not belong to it,
        // while its first letter does.
        QTest::newRow("just after the word") << en << QStringLiteral("teh cat") << 3 << QString() << QString();
        QTest::newRow("correct word") << en << QStringLiteral("the cat") << 1 << QString() << QString();
    }
    void suggestions()
    {
        QFETCH(QString, dictionary);
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(QString, word);
        QFETCH(QString, suggestion);
        QTextEdit edit;
        SpellSyntaxHighlighter highlighter(&edit, open(dictionary));
        edit.setPlainText(text);
        const SpellSyntaxHighlighter::Misspelling found = highlighter.misspellingAt(position);
        QCOMPARE(found.word, word);
        QCOMPARE(found.isValid(), !word.isEmpty());
        if (found.isValid()) {
            // The reported position counts from the start of the document, not of the paragraph,
            // so it can index the original string directly.
            QCOMPARE(text.mid(found.position, word.size()), word);
            // Only the presence of the suggestion is checked, since its rank depends on the
            // installed dictionary.
            QVERIFY2(found.suggestions.contains(suggestion), qPrintable(found.suggestions.join(QLatin1Char(','))));
        }
    }

    // Read-only text and a dictionary taken away show no marks; the count
    // restarts with each whole pass and counts a changed block again.
    void marksFollowStateAndDictionary()
    {
        QTextEdit edit;
        auto dictionary = open(SpellFixture::debian(QStringLiteral("en_US")));
        // Without a dictionary the highlighter must still work and simply mark nothing.
        SpellSyntaxHighlighter highlighter(&edit, QSharedPointer<FHunspell>());
        edit.setPlainText(QStringLiteral("teh cat\nthe dgo"));
        QVERIFY(markedWords(edit).isEmpty());
        highlighter.setSpell(dictionary);
        // Setting a dictionary marks the existing text at once, without a call to rehighlight. The
        // extra parentheses keep the macro from splitting its arguments at the comma inside the
        // braces.
        QCOMPARE(markedWords(edit), (QStringList{QStringLiteral("teh"), QStringLiteral("dgo")}));
        QCOMPARE(highlighter.spellErrors(), 2);

        QTextCursor cursor(edit.document());
        cursor.movePosition(QTextCursor::End);
        // Only the second paragraph changes, to "the dgo cat". Checking it again adds "dgo" once
        // more to the earlier 2, while "teh" is not revisited.
        cursor.insertText(QStringLiteral(" cat"));
        QCOMPARE(highlighter.spellErrors(), 3); // the changed block counted again
        highlighter.rehighlight();
        QCOMPARE(highlighter.spellErrors(), 2);

        edit.setReadOnly(true);
        // The pass is run by hand after each change of the read-only state, so the test does not
        // depend on the highlighter noticing the switch itself.
        highlighter.rehighlight();
        QVERIFY(markedWords(edit).isEmpty());
        QCOMPARE(highlighter.spellErrors(), 0);
        edit.setReadOnly(false);
        highlighter.rehighlight();
        QCOMPARE(markedWords(edit).size(), 2);

        highlighter.setSpell(QSharedPointer<FHunspell>());
        QVERIFY(markedWords(edit).isEmpty());
        QCOMPARE(highlighter.spellErrors(), 0);
        // Position 1 lies in "teh", which was marked before; with no dictionary there is nothing
        // to report.
        QVERIFY(!highlighter.misspellingAt(1).isValid());
    }
};

// Words the user adds: accepted at once and, through the user's custom word
// file (UTF-8) of that dictionary file's name, by the next dictionary built
// from it, as after a restart. The installation's file is read too but
// never written.
class SpellCustomWords : public QObject {
    Q_OBJECT
    QTemporaryDir m_Dir;
    QString m_Installed;

private slots:
    void initTestCase()
    {
        SpellFixture::isolate(m_Dir.path());
        if (!SpellFixture::hasDebian(QStringLiteral("en_US")))
            QSKIP("needs hunspell-en-us (scripts/install-deps.sh)");
    }
    void cleanupTestCase()
    {
        if (!m_Installed.isEmpty())
            QFile::remove(m_Installed);
    }

    void addedWordsSurviveARestart()
    {
        const QString name = SpellFixture::writeLatin1(m_Dir.path(), QStringLiteral("words"));
        // Everything after the first bar, which is the path of the .dic file.
        const QString dic = name.section(QLatin1Char('|'), 1);
        QTextEdit edit;
        SpellSyntaxHighlighter highlighter(&edit, open(name));
        edit.setPlainText(QStringLiteral("klein Zelwörter Frobnitz"));
        QCOMPARE(markedWords(edit), (QStringList{QStringLiteral("Zelwörter"), QStringLiteral("Frobnitz")}));

        highlighter.addToDictionary(QStringLiteral("Zelwörter"));
        // Adding the word removes its mark and lowers the count to 1 with no rehighlight from the
        // test.
        QCOMPARE(markedWords(edit), QStringList{QStringLiteral("Frobnitz")});
        QCOMPARE(highlighter.spellErrors(), 1);

        QFile file(FHunspell::userCustomWordsPath(dic));
        QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("custom-words.dic"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The dictionary itself is Latin-1, but the user's file is UTF-8 with one word to a line,
        // so the "ö" must take two bytes here.
        QCOMPARE(file.readAll(), QStringLiteral("Zelwörter\n").toUtf8());

        auto restarted = open(name);
        QVERIFY(restarted->isCorrect(QStringLiteral("Zelwörter")));
        // "Frobnitz" was never added and is still refused, so it is the saved word that makes the
        // difference and not a dictionary that accepts everything.
        QVERIFY(!restarted->isCorrect(QStringLiteral("Frobnitz")));
    }

    void installedWordsAreReadNotWritten()
    {
        const QString name = SpellFixture::debian(QStringLiteral("en_US"));
        m_Installed = FHunspell::installedCustomWordsPath(QStringLiteral("en_US.dic"));
        if (QFile::exists(m_Installed))
            QSKIP("an installed custom word file of en_US exists beside the test program");
        // Written before the dictionary is opened, so that its words are there to be loaded. The
        // blank line checks that reading goes on past it to "Tessaly".
        SpellFixture::writeFile(m_Installed, "Quirelle\n\nTessaly\n");
        auto dictionary = open(name);
        QVERIFY(dictionary->isCorrect(QStringLiteral("Quirelle")));
        QVERIFY(dictionary->isCorrect(QStringLiteral("Tessaly")));
        dictionary->addCustomWord(QStringLiteral("Zelclient"));
        QFile installed(m_Installed);
        QVERIFY(installed.open(QIODevice::ReadOnly));
        // The bytes are compared in full, so even an appended newline would fail.
        QCOMPARE(installed.readAll(), QByteArray("Quirelle\n\nTessaly\n"));
        // A fresh object knows the added word although the installed file is unchanged, so the
        // word was kept in another file.
        QVERIFY(open(name)->isCorrect(QStringLiteral("Zelclient")));
    }

    // A dictionary file that counts no words loads no custom words, and a
    // custom word file that cannot be written still lets the word in.
    void edges()
    {
        const QString dic = m_Dir.filePath(QStringLiteral("empty.dic"));
        SpellFixture::writeFile(m_Dir.filePath(QStringLiteral("empty.aff")), "SET UTF-8\n");
        // The first line of a .dic file gives its number of words, here none.
        SpellFixture::writeFile(dic, "0\n");
        QVERIFY(!FHunspell(m_Dir.filePath(QStringLiteral("empty.aff")), dic).hasWordTable());
        QVERIFY(FHunspell(QStringLiteral("/usr/share/hunspell/en_US.aff"), QStringLiteral("/usr/share/hunspell/en_US.dic"))
                    .hasWordTable());

        const QString blocked = m_Dir.filePath(QStringLiteral("blocked"));
        // A regular file stands where a folder is expected, so no folder or word file can be
        // created beneath it.
        SpellFixture::writeFile(blocked, "a file where the data folder should be");
        // Set before the dictionary is opened, so that loading and saving both meet the blocked
        // folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(blocked));
        auto dictionary = open(SpellFixture::debian(QStringLiteral("en_US")));
        dictionary->addCustomWord(QStringLiteral("Zelblocked"));
        QVERIFY(dictionary->isCorrect(QStringLiteral("Zelblocked")));
        // The variable belongs to the whole process and would outlast this test, so the
        // environment is set up for the temporary folder again.
        SpellFixture::isolate(m_Dir.path());
    }
};

ZEL_TEST(SpellHighlighting);
ZEL_TEST(SpellCustomWords);

} // namespace spellhighlighter

#include "tst_spellhighlighter.moc"
