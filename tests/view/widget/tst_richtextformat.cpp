/*
 * Runs the rich text commands on a QTextEdit that is never shown and reads the results back from
 * its document. The ladder and the toggles are table-driven: QtTest calls the slot ending in _data
 * first, then the slot of the same name once for each row. The toggle rows carry the command and
 * the check for its effect as std::function values, so one test body covers bold, italic and
 * underline. The list and indent tests act on the paragraph that holds the cursor, which is the
 * first one after setPlainText.
 */
#include "tests/common/testrunner.h"
#include "view/widget/richtextformat.h"

#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>

#include <functional>

namespace richtextformat {

// Takes the zero-based index of an existing character and uses a cursor of its own, so the edit's
// cursor and typing format stay as they are.
QTextCharFormat formatAt(const QTextEdit& edit, int position)
{
    QTextCursor cursor(edit.document());
    cursor.setPosition(position + 1); // the format of the character before
    return cursor.charFormat();
}

} // namespace richtextformat

// The macro specialises a Qt template and has to stand at global scope, which is why the namespace
// is closed and opened again around it.
Q_DECLARE_METATYPE(std::function<void(QTextEdit*, QFont&)>)
Q_DECLARE_METATYPE(std::function<bool(const QTextCharFormat&)>)

namespace richtextformat {

// The formatting commands of rich text fields on a real QTextEdit.
class RichTextFormatTest : public QObject {
    Q_OBJECT

private slots:
    void ladder_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("up");
        QTest::addColumn<int>("down");
        // Each row is a size, the size one step up and the size one step down. From 12 to 27 a
        // step up goes to the next even size, and from 13 to 28 a step down takes off two, so 13
        // gives 14 and 11. Beyond 28 a size between two rungs goes to its neighbours: 37 gives 48
        // and 36. Size 1 cannot shrink, and 0 and -3 both step down to 7.
        const QList<QVector<int>> rows = {
            {-3, -2, 7}, {0, 9, 7},    {1, 2, 1},    {2, 3, 1},    {11, 12, 10}, {12, 14, 11},
            {13, 14, 11}, {14, 16, 12}, {26, 28, 24}, {27, 28, 25}, {28, 36, 26}, {29, 36, 28},
            {35, 36, 28}, {36, 48, 28}, {37, 48, 36}, {48, 72, 36}, {49, 72, 48}, {72, 80, 48},
            {73, 80, 72}, {80, 90, 72}, {81, 90, 80}, {90, 100, 80},
        };
        for (const QVector<int>& row : rows)
            QTest::addRow("%d", row[0]) << row[0] << row[1] << row[2];
    }

    void ladder()
    {
        QFETCH(int, size);
        QFETCH(int, up);
        QFETCH(int, down);
        QCOMPARE(RichTextFormat::increasedFontSize(size), up);
        QCOMPARE(RichTextFormat::decreasedFontSize(size), down);
    }

    // The step starts from the cursor format's size, or the widget font's
    // when the format has none; what typing continues with changes.
    void fontSizeOfTheCursor()
    {
        QTextEdit edit;
        QFont font = edit.font();
        font.setPointSize(12);
        edit.setFont(font);
        edit.setPlainText(QStringLiteral("abc"));
        // Zero means that the format carries no size, so the next step has to start from the
        // widget font: 12 becomes 14.
        QCOMPARE(edit.fontPointSize(), 0.0);
        RichTextFormat::increaseFontSize(&edit);
        QCOMPARE(edit.fontPointSize(), 14.0);
        // A fractional size is accepted and ends on a whole rung: 80.5 goes up to 90, and from
        // there down to 80.
        edit.setFontPointSize(80.5);
        RichTextFormat::increaseFontSize(&edit);
        QCOMPARE(edit.fontPointSize(), 90.0);
        RichTextFormat::decreaseFontSize(&edit);
        QCOMPARE(edit.fontPointSize(), 80.0);
    }

    void toggles_data()
    {
        using Toggle = std::function<void(QTextEdit*, QFont&)>;
        using Probe = std::function<bool(const QTextCharFormat&)>;
        QTest::addColumn<Toggle>("toggle");
        QTest::addColumn<Probe>("isOn");
        // The explicit Toggle and Probe conversions are needed because a cell must have exactly
        // its column's type, and a function or lambda does not.
        QTest::newRow("bold") << Toggle(RichTextFormat::toggleBold)
                              << Probe([](const QTextCharFormat& f) { return f.fontWeight() == QFont::Bold; });
        QTest::newRow("italic") << Toggle(RichTextFormat::toggleItalic)
                                << Probe([](const QTextCharFormat& f) { return f.fontItalic(); });
        QTest::newRow("underline") << Toggle(RichTextFormat::toggleUnderline)
                                   << Probe([](const QTextCharFormat& f) { return f.fontUnderline(); });
    }

    // Without a selection the word under the cursor changes, and typing goes
    // on in the new format; a second toggle turns it back.
    void toggles()
    {
        using Toggle = std::function<void(QTextEdit*, QFont&)>;
        using Probe = std::function<bool(const QTextCharFormat&)>;
        QFETCH(Toggle, toggle);
        QFETCH(Probe, isOn);
        QTextEdit edit;
        edit.setPlainText(QStringLiteral("hello world"));
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(2);
        edit.setTextCursor(cursor);
        // Passed by reference to all three toggles below, so each call sees what the one before
        // left in it.
        QFont current = edit.currentFont();
        toggle(&edit, current);
        for (int i = 0; i < 5; ++i)
            QVERIFY2(isOn(formatAt(edit, i)), qPrintable(QString::number(i)));
        // Index 6 is the "w" of the second word; index 5, the space, is left unchecked.
        QVERIFY(!isOn(formatAt(edit, 6)));
        QVERIFY(isOn(QTextCharFormat(edit.currentCharFormat())));
        QTest::keyClicks(&edit, QStringLiteral("x"));
        QCOMPARE(edit.toPlainText(), QStringLiteral("hexllo world"));
        QVERIFY(isOn(formatAt(edit, 2)));

        toggle(&edit, current);
        // The typed "x" made the word six letters long, and the cursor now stands at 3, still
        // inside it.
        for (int i = 0; i < 6; ++i)
            QVERIFY(!isOn(formatAt(edit, i)));

        // A selection changes exactly the selected characters.
        cursor.setPosition(7);
        // In "hexllo world" this selects "wo", indexes 7 and 8; the space at 6 and the "r" at 9
        // are the neighbours that must not change.
        cursor.setPosition(9, QTextCursor::KeepAnchor);
        edit.setTextCursor(cursor);
        toggle(&edit, current);
        QVERIFY(!isOn(formatAt(edit, 6)));
        QVERIFY(isOn(formatAt(edit, 7)) && isOn(formatAt(edit, 8)));
        QVERIFY(!isOn(formatAt(edit, 9)));
    }

    // An indented paragraph becomes a list one level deeper; switching the
    // kind keeps the list's indent; leaving the list clears the indent.
    void lists()
    {
        QTextEdit edit;
        edit.setPlainText(QStringLiteral("one\ntwo"));
        RichTextFormat::changeIndent(&edit, 1);
        RichTextFormat::setListType(&edit, RichTextFormat::BulletList);
        QTextList* list = edit.textCursor().currentList();
        QVERIFY(list);
        // The paragraph's indent of 1 plus one level for the list makes 2, and the paragraph's own
        // indent drops to 0 so that it is not applied twice.
        QCOMPARE(list->format().indent(), 2);
        QCOMPARE(edit.textCursor().blockFormat().indent(), 0);
        QVERIFY(RichTextFormat::isTextListBullet(&edit));
        QVERIFY(!RichTextFormat::isTextListDecimal(&edit));
        QVERIFY(!edit.document()->lastBlock().textList());

        RichTextFormat::setListType(&edit, RichTextFormat::DecimalList);
        QVERIFY(RichTextFormat::isTextListDecimal(&edit));
        QVERIFY(!RichTextFormat::isTextListBullet(&edit));
        // The list is fetched again instead of using the earlier pointer, so the check holds even
        // if the switch put the paragraph into another list.
        QCOMPARE(edit.textCursor().currentList()->format().indent(), 2);

        RichTextFormat::setListType(&edit, RichTextFormat::NoList);
        QVERIFY(!edit.textCursor().currentList());
        QVERIFY(!RichTextFormat::isTextListDecimal(&edit));
        QCOMPARE(edit.textCursor().blockFormat().indent(), 0);
    }

    void indentNeverBelowZero()
    {
        QTextEdit edit;
        edit.setPlainText(QStringLiteral("one"));
        RichTextFormat::changeIndent(&edit, -1);
        QCOMPARE(edit.textCursor().blockFormat().indent(), 0);
        RichTextFormat::changeIndent(&edit, 1);
        RichTextFormat::changeIndent(&edit, 1);
        // Above zero a decrease still counts: 0, 1, 2 and back to 1.
        RichTextFormat::changeIndent(&edit, -1);
        QCOMPARE(edit.textCursor().blockFormat().indent(), 1);
    }
};

ZEL_TEST(RichTextFormatTest);

} // namespace richtextformat

#include "tst_richtextformat.moc"
