#ifndef ZEL_RICHTEXTFORMAT_H
#define ZEL_RICHTEXTFORMAT_H

#include <QMetaType>

class QFont;
class QTextEdit;

// The formatting commands of a rich text field (its tool box and its
// "richtext..." actions) on the text edit's cursor. The character toggles
// act on the selection, or on the word under the cursor when nothing is
// selected, and on the format that typing continues with.
class RichTextFormat {
public:
    enum ListType { NoList = 0, BulletList = 1, DecimalList = 2 };
    // The commands, in the order of the tool box's buttons.
    enum Command {
        Bold,
        Italic,
        Underline,
        AlignLeft,
        AlignCenter,
        AlignRight,
        AlignJustify,
        ListBullet,
        ListDecimal,
        DecreaseIndent,
        IncreaseIndent,
        IncreaseFontSize,
        DecreaseFontSize,
    };

    // Runs a command on the edit's cursor; a list command turns the list
    // off when the paragraph already is such an item.
    static void apply(QTextEdit* edit, Command command, QFont& currentFont);

    // Each toggle derives the new state from the font at the cursor
    // (currentFont, which the field keeps) and stores it there.
    static void toggleBold(QTextEdit* edit, QFont& currentFont);
    static void toggleItalic(QTextEdit* edit, QFont& currentFont);
    static void toggleUnderline(QTextEdit* edit, QFont& currentFont);

    // NoList takes the cursor's paragraph out of its list; a list kind turns
    // it into an item of that kind (the list keeps its indent).
    static void setListType(QTextEdit* edit, ListType kind);
    static bool isTextListBullet(const QTextEdit* edit);
    static bool isTextListDecimal(const QTextEdit* edit);

    // The cursor's paragraph indent by delta, never below 0.
    static void changeIndent(QTextEdit* edit, int delta);

    // The point-size ladder: the next size up or down from size.
    static int increasedFontSize(int size);
    static int decreasedFontSize(int size);
    // Moves the point size of the cursor's format one step along the ladder.
    static void increaseFontSize(QTextEdit* edit);
    static void decreaseFontSize(QTextEdit* edit);
};

Q_DECLARE_METATYPE(RichTextFormat::Command)

#endif
