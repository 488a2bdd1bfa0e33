/*
 * Applies the formatting commands to a text edit. apply() sends each command to its helper or
 * straight to the edit. The character toggles take the old state from the caller's QFont, write
 * the new one back and merge a format holding that single property into the text. List commands
 * take the old state from the paragraph at the cursor, and size commands from the cursor's format,
 * which they move along a fixed ladder.
 */
#include "view/widget/richtextformat.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>

#include <cmath>

namespace {

void mergeOnWordOrSelection(QTextEdit* edit, const QTextCharFormat& format)
{
    // textCursor() returns a copy, so selecting the word here leaves the user's own cursor and
    // selection as they were.
    QTextCursor cursor = edit->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
    // The edit's own format needs the merge too, or text typed next would not carry the change.
    edit->mergeCurrentCharFormat(format);
}

QTextListFormat::Style styleOf(RichTextFormat::ListType kind)
{
    // Every kind but BulletList comes out as decimal, NoList included, so a caller has to deal
    // with NoList first, as setListType() does.
    return kind == RichTextFormat::BulletList ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal;
}

bool currentListHas(const QTextEdit* edit, QTextListFormat::Style style)
{
    const QTextList* list = edit->textCursor().currentList();
    return list && list->format().style() == style;
}

// The cursor format's point size, or the widget font's when the format has
// none, as a whole number.
int currentPointSize(const QTextEdit* edit)
{
    // A format without a size reports 0. A fraction is cut off before stepping, so 10.5 counts as
    // 10 and goes up to 11 or down to 9.
    const qreal size = edit->fontPointSize();
    return size == 0 ? edit->font().pointSize() : int(std::trunc(size));
}

void applyPointSize(QTextEdit* edit, int size)
{
    // Widget fonts given in pixels have no point size; the ladder then
    // starts below zero and a size below 1 is no font.
    if (size > 0)
        edit->setFontPointSize(size);
}

} // namespace

void RichTextFormat::apply(QTextEdit* edit, Command command, QFont& currentFont)
{
    switch (command) {
    case Bold: toggleBold(edit, currentFont); break;
    case Italic: toggleItalic(edit, currentFont); break;
    case Underline: toggleUnderline(edit, currentFont); break;
    // AlignAbsolute keeps left on the left in right-to-left paragraphs too, where Qt would
    // otherwise mirror it.
    case AlignLeft: edit->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); break;
    case AlignCenter: edit->setAlignment(Qt::AlignHCenter); break;
    case AlignRight: edit->setAlignment(Qt::AlignRight | Qt::AlignAbsolute); break;
    case AlignJustify: edit->setAlignment(Qt::AlignJustify); break;
    // Only an item of the same kind is turned off; the bullet command on a decimal item changes it
    // to a bullet.
    case ListBullet: setListType(edit, isTextListBullet(edit) ? NoList : BulletList); break;
    case ListDecimal: setListType(edit, isTextListDecimal(edit) ? NoList : DecimalList); break;
    case DecreaseIndent: changeIndent(edit, -1); break;
    case IncreaseIndent: changeIndent(edit, 1); break;
    case IncreaseFontSize: increaseFontSize(edit); break;
    case DecreaseFontSize: decreaseFontSize(edit); break;
    }
}

void RichTextFormat::toggleBold(QTextEdit* edit, QFont& currentFont)
{
    // Only the weight Normal turns bold. Any other weight, such as DemiBold, goes back to Normal.
    const int weight = currentFont.weight() == QFont::Normal ? QFont::Bold : QFont::Normal;
    currentFont.setWeight(weight);
    QTextCharFormat format;
    format.setFontWeight(weight);
    mergeOnWordOrSelection(edit, format);
}

void RichTextFormat::toggleItalic(QTextEdit* edit, QFont& currentFont)
{
    // An oblique font counts as italic here and becomes upright.
    const bool italic = currentFont.style() == QFont::StyleNormal;
    currentFont.setStyle(italic ? QFont::StyleItalic : QFont::StyleNormal);
    QTextCharFormat format;
    format.setFontItalic(italic);
    mergeOnWordOrSelection(edit, format);
}

void RichTextFormat::toggleUnderline(QTextEdit* edit, QFont& currentFont)
{
    const bool underline = !currentFont.underline();
    currentFont.setUnderline(underline);
    QTextCharFormat format;
    format.setFontUnderline(underline);
    mergeOnWordOrSelection(edit, format);
}

void RichTextFormat::setListType(QTextEdit* edit, ListType kind)
{
    QTextCursor cursor = edit->textCursor();
    // The edit block makes the removal, the indent change and the new list a single undo step.
    cursor.beginEditBlock();
    QTextList* list = cursor.currentList();
    if (kind == NoList && list)
        list->remove(cursor.block());
    // Read after the removal: the format names the list it belongs to.
    QTextBlockFormat blockFormat = cursor.blockFormat();
    if (kind == NoList) {
        // Taking a block out of its list can leave it with the list's indent, so the paragraph
        // goes back to the margin. This also happens to a paragraph that was in no list.
        blockFormat.setIndent(0);
        cursor.setBlockFormat(blockFormat);
    } else {
        QTextListFormat listFormat;
        if (list) {
            // Copying the old format keeps its indent, and only the style is replaced below.
            listFormat = list->format();
        } else {
            // The paragraph's indent moves into the list, as the two would add up: indent 2
            // becomes a list at indent 3 with the block at 0.
            listFormat.setIndent(blockFormat.indent() + 1);
            blockFormat.setIndent(0);
            cursor.setBlockFormat(blockFormat);
        }
        listFormat.setStyle(styleOf(kind));
        // This starts a new list instead of restyling the old one, so items outside the cursor's
        // reach keep their kind.
        cursor.createList(listFormat);
    }
    cursor.endEditBlock();
}

bool RichTextFormat::isTextListBullet(const QTextEdit* edit)
{
    return currentListHas(edit, QTextListFormat::ListDisc);
}

bool RichTextFormat::isTextListDecimal(const QTextEdit* edit)
{
    return currentListHas(edit, QTextListFormat::ListDecimal);
}

// Changes the block's own indent, which for a list item comes on top of the list's indent. An item
// whose block indent is 0 therefore stays put when decreased.
void RichTextFormat::changeIndent(QTextEdit* edit, int delta)
{
    QTextCursor cursor = edit->textCursor();
    cursor.beginEditBlock();
    QTextBlockFormat format = cursor.blockFormat();
    format.setIndent(qMax(0, format.indent() + delta));
    cursor.setBlockFormat(format);
    cursor.endEditBlock();
}

// Sizes between two rungs go to the next rung above: 12 gives 14 and 30 gives 36.
int RichTextFormat::increasedFontSize(int size)
{
    // A pixel-sized widget font arrives as -1 and gives 0, which applyPointSize() does not set.
    if (size < 0)
        return size + 1;
    if (size == 0)
        return 9;
    if (size <= 11)
        return size + 1;
    if (size <= 13)
        return 14;
    if (size <= 26)
        return size + 2;
    if (size == 27)
        return 28;
    if (size <= 35)
        return 36;
    if (size <= 47)
        return 48;
    if (size <= 71)
        return 72;
    if (size <= 79)
        return 80;
    // From 80 on, the rungs are multiples of ten: 80 gives 90 and 95 gives 100.
    return (size / 10 + 1) * 10;
}

// Not an exact inverse of increasedFontSize(): 12 goes up to 14, but 13 goes down to 11.
int RichTextFormat::decreasedFontSize(int size)
{
    if (size <= 0)
        return 7;
    // 1 is the floor, as applyPointSize() ignores anything smaller.
    if (size == 1)
        return 1;
    if (size <= 11)
        return size - 1;
    if (size <= 13)
        return 11;
    if (size <= 28)
        return size - 2;
    if (size <= 36)
        return 28;
    if (size <= 48)
        return 36;
    if (size <= 72)
        return 48;
    if (size <= 80)
        return 72;
    // Subtracting 1 first makes an exact multiple move: 90 gives 80, while 95 gives 90.
    return (size - 1) / 10 * 10;
}

void RichTextFormat::increaseFontSize(QTextEdit* edit)
{
    // One size is read at the cursor and set on the whole selection, so mixed sizes become equal.
    // Without a selection it affects only what is typed next, not the word as with the toggles.
    applyPointSize(edit, increasedFontSize(currentPointSize(edit)));
}

void RichTextFormat::decreaseFontSize(QTextEdit* edit)
{
    applyPointSize(edit, decreasedFontSize(currentPointSize(edit)));
}
