/*
 * Wraps one WTextEdit in a frame that adds a search bar below it and a rich-text tool box above or
 * over it. The text edit's signals open the search, roll the box and refresh its buttons; button
 * clicks leave as richTextCommand signals and change no text here. An event filter on the search
 * parts and the floating box handles their keys, focus changes and pointer exits. Search works
 * directly on the editor's document and cursor, so a match is simply the editor's selection. Both
 * extras are optional, and the methods that use them return early while they do not exist.
 */
#include "view/widget/wtexteditwithsearch.h"

#include "exe-monitor/foundation/utilities.h"
#include "view/widget/wsyntaxhighlighter.h"
#include "view/widget/wtextedit.h"
#include "view/widget/wtexteditsearch.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One tool box button. The suffix completes its object name, the icon is a file name without
// extension, and checkable marks commands that have a state to show at the cursor.
struct ToolBoxEntry {
    RichTextFormat::Command command;
    const char* suffix;
    const char* icon;
    bool checkable;
    bool separatorBefore;
};

// The order is binding: a button's place in this table must equal the numeric value of its
// command. toolBoxButton() uses the command as an index, and updateREToolBox() turns the index
// back into a command.
const ToolBoxEntry toolBoxEntries[] = {
    {RichTextFormat::Bold, "_Bold", "textbold", true, false},
    {RichTextFormat::Italic, "_Italic", "textitalic", true, false},
    {RichTextFormat::Underline, "_Underline", "textunder", true, false},
    {RichTextFormat::AlignLeft, "_Left", "textleft", true, true},
    {RichTextFormat::AlignCenter, "_Center", "textcenter", true, false},
    {RichTextFormat::AlignRight, "_Right", "textright", true, false},
    {RichTextFormat::AlignJustify, "_Justify", "textjustify", true, false},
    {RichTextFormat::ListBullet, "_BulletList", "textlistbullet", true, true},
    {RichTextFormat::ListDecimal, "_DecimalList", "textlistnumbered", true, false},
    {RichTextFormat::DecreaseIndent, "_DecreaseIndent", "textindentdecrease", false, true},
    {RichTextFormat::IncreaseIndent, "_IncreaseIndent", "textindentincrease", false, false},
    {RichTextFormat::IncreaseFontSize, "_IncreaseFontSize", "textfontsizeup", false, true},
    {RichTextFormat::DecreaseFontSize, "_DecreaseFontSize", "textfontsizedown", false, false},
};

// Compares the modifiers exactly, so Ctrl+F3 matches neither F3 nor Shift+F3.
bool isKey(QKeyEvent const* key, int code, Qt::KeyboardModifiers modifiers)
{
    return key->key() == code && key->modifiers() == modifiers;
}

} // namespace

WTextEditWithSearch::WTextEditWithSearch(QWidget* parent, QString const& name, TextEditHost* host)
    : QFrame(parent)
    , m_host(host)
{
    // The plain name goes to the text edit; the frame takes the suffix, and the extras build their
    // names on it. For a field "f" the search bar becomes "f_VBOX_SEARCHBOX" and its text
    // "f_VBOX_SEARCHBOX_m_Text".
    setObjectName(name + QStringLiteral("_VBOX"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_textEdit = new WTextEdit(this, name, host);
    m_textEdit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    layout->addWidget(m_textEdit);
    FieldHost* field = m_host.field();
    if (field && field->styleAttribute(QStringLiteral("textSyntaxHighlight")) == QLatin1String("per"))
        new WSyntaxHighlighter(m_textEdit);

    // Read before any search can strip the editor's frame; showSearch() and closeSearch() pass
    // this style between the editor and the container.
    m_savedFrameStyle = m_textEdit->frameStyle();
    // Focus given to the container lands in the text edit.
    setFocusProxy(m_textEdit);
    const QPalette palette = m_textEdit->palette();
    // The original inactive selection colours, kept because setHighLightColor() overwrites them
    // while the search has the focus.
    m_savedHighlight = palette.color(QPalette::Inactive, QPalette::Highlight);
    m_savedHighlightedText = palette.color(QPalette::Inactive, QPalette::HighlightedText);

    connect(m_textEdit, &WTextEdit::searchRequested, this, &WTextEditWithSearch::showSearch);
    connect(m_textEdit, &WTextEdit::localActionViewsUpdated, this, &WTextEditWithSearch::updateREToolBox);
    connect(m_textEdit, &WTextEdit::toolBoxRollRequested, this, [this](bool open) {
        if (open)
            showREToolBox();
        else
            hideREToolBox();
    });
}

// ---- Search ----------------------------------------------------------------------

void WTextEditWithSearch::setSearchEnabled(bool enabled)
{
    m_searchEnabled = enabled;
    m_textEdit->setSearchAvailable(enabled);
    if (!enabled) {
        // The bar is a child of the holder and dies with it, hence both pointers are cleared.
        delete m_searchHolder;
        m_searchHolder = nullptr;
        m_search = nullptr;
        return;
    }
    if (m_search)
        return;
    m_searchHolder = new QWidget(this);
    auto* holderLayout = new QHBoxLayout(m_searchHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->setSpacing(0);
    // The horizontal hint is ignored, so the bar's preferred width does not widen the field; the
    // height stays fixed.
    m_searchHolder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout()->addWidget(m_searchHolder);

    m_search = new WTextEditSearch(m_searchHolder, objectName() + QStringLiteral("_SEARCHBOX"));
    holderLayout->addWidget(m_search);
    m_search->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_search->layout()->setSizeConstraint(QLayout::SetMinAndMaxSize);
    m_search->layout()->setContentsMargins(3, 0, 3, 3);
    m_search->layout()->setSpacing(0);
    m_search->setFrameStyle(QFrame::NoFrame);
    m_search->hide();

    connect(m_search->m_Close, &QToolButton::clicked, this, &WTextEditWithSearch::closeSearch);
    connect(m_search->m_Next, &QToolButton::clicked, this, &WTextEditWithSearch::searchNext);
    connect(m_search->m_Previous, &QToolButton::clicked, this, &WTextEditWithSearch::searchPrevious);
    // textEdited reports typing only, so setting the text from code starts no search.
    connect(m_search->m_Text, &QLineEdit::textEdited, this, &WTextEditWithSearch::searchTextChanged);
    // These three parts need the filter for Tab, Escape and F3, and for the selection colours that
    // follow their focus.
    m_search->m_Text->installEventFilter(this);
    m_search->m_Whole->installEventFilter(this);
    m_search->m_Case->installEventFilter(this);
}

// Selects the old search text so that typing replaces it, and moves the frame from the editor to
// the container, where it encloses text and bar together.
void WTextEditWithSearch::showSearch()
{
    if (!m_search)
        return;
    m_search->show();
    m_search->m_Text->selectAll();
    m_search->m_Text->setFocus();
    setFrameStyle(m_savedFrameStyle);
    m_textEdit->setFrameStyle(QFrame::NoFrame);
}

// Closing a closed bar moves no focus: the adapter closes it whenever the
// text turns read-only, also while another field is current.
void WTextEditWithSearch::closeSearch()
{
    // isHidden() tells whether the bar itself was hidden. An open bar on a page that is not
    // showing still counts as open and gets closed.
    if (!m_search || m_search->isHidden())
        return;
    m_textEdit->setFrameStyle(m_savedFrameStyle);
    setFrameStyle(QFrame::NoFrame);
    m_search->hide();
    // A read-only editor does not take the focus back; the signal leaves it to the runtime to
    // place it.
    if (!m_textEdit->isReadOnly())
        m_textEdit->setFocus();
    else
        emit runtimeFocusRequested();
}

QTextDocument::FindFlags WTextEditWithSearch::searchFlags() const
{
    QTextDocument::FindFlags flags;
    if (m_search && m_search->m_Whole->isChecked())
        flags |= QTextDocument::FindWholeWords;
    if (m_search && m_search->m_Case->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    return flags;
}

void WTextEditWithSearch::searchNext()
{
    // The empty text makes find() read the search field.
    find(searchFlags(), true, QString());
}

void WTextEditWithSearch::searchPrevious()
{
    find(searchFlags() | QTextDocument::FindBackward, false, QString());
}

void WTextEditWithSearch::searchTextChanged(QString const& text)
{
    // Searches again from the start of the present match, so a match can grow while the user
    // types: with "ab" found at 0, adding "c" tests position 0 again for "abc".
    find(searchFlags(), false, text);
}

// Selects the next match from the cursor, or wraps around once. The search starts from a bare
// position: continueAfterSelection takes the cursor end of the selection, otherwise its anchor. A
// found match has its anchor at the start, so in "ab ab" with 0 to 2 selected, next starts at 2
// and finds 3 to 5, while previous starts at 0 and wraps to 3.
void WTextEditWithSearch::find(QTextDocument::FindFlags flags, bool continueAfterSelection, QString const& text)
{
    if (!m_search)
        return;
    const QString needle = text.isEmpty() ? m_search->m_Text->text() : text;
    QTextCursor cursor = m_textEdit->textCursor();
    if (cursor.isNull())
        return;
    if (cursor.hasSelection())
        cursor.setPosition(continueAfterSelection ? cursor.position() : cursor.anchor());
    // Removes the red of an earlier failure before the new result is known.
    Utilities::resetPalette(m_search->m_Text);
    // With an empty needle or no match this remains the collapsed cursor, so the editor loses its
    // selection.
    QTextCursor result = cursor;
    if (!needle.isEmpty()) {
        QTextDocument* document = m_textEdit->document();
        m_search->m_Wrapped->hide();
        QTextCursor found = document->find(needle, cursor, flags);
        if (found.isNull()) {
            // Second try from the far end: the document's start going forward, its end going
            // backward. The notice appears only if this try succeeds; otherwise the search field
            // turns red.
            QTextCursor from(document);
            if (flags & QTextDocument::FindBackward)
                from.movePosition(QTextCursor::End);
            found = document->find(needle, from, flags);
            if (!found.isNull())
                m_search->m_Wrapped->show();
            else
                Utilities::setWidgetBackground(m_search->m_Text, QColor(255, 102, 102));
        }
        if (!found.isNull())
            result = found;
    }
    // The match's start first, so a long match shows from its beginning.
    QTextCursor start = result;
    start.setPosition(result.selectionStart());
    m_textEdit->setTextCursor(start);
    m_textEdit->ensureCursorVisible();
    // Puts the selection back, which the bare start cursor had cleared for scrolling.
    m_textEdit->setTextCursor(result);
    m_textEdit->ensureCursorVisible();
}

// With restore false the inactive selection takes the active colours, so a match stays as visible
// as in a focused editor while the search field has the focus. With true the saved colours return.
void WTextEditWithSearch::setHighLightColor(bool restore)
{
    QPalette palette = m_textEdit->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     restore ? m_savedHighlight : palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     restore ? m_savedHighlightedText : palette.color(QPalette::Active, QPalette::HighlightedText));
    m_textEdit->setPalette(palette);
}

// ---- Events ----------------------------------------------------------------------

bool WTextEditWithSearch::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab leads back to the text instead of on to the next part of the bar.
        if (key->key() == Qt::Key_Tab) {
            key->accept();
            m_textEdit->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (!m_search)
            return false;
        if (watched == m_search->m_Text) {
            // Return and Enter count with any modifiers, as the keypad's Enter carries one of its
            // own.
            if (isKey(key, Qt::Key_F3, Qt::NoModifier) || key->key() == Qt::Key_Return
                || key->key() == Qt::Key_Enter) {
                searchNext();
                return true;
            }
            if (isKey(key, Qt::Key_F3, Qt::ShiftModifier)) {
                searchPrevious();
                return true;
            }
        }
        if (key->key() == Qt::Key_Escape) {
            closeSearch();
            return true;
        }
        return false;
    }
    // When the focus moves between two search parts, the old part's FocusOut comes first and the
    // new part's FocusIn last, so the active colours win.
    case QEvent::FocusIn:
        setHighLightColor(false);
        return false;
    case QEvent::FocusOut:
        hideREToolBox();
        setHighLightColor(true);
        return false;
    // The pointer left the floating box, which rolls shut; without a floating box the call does
    // nothing.
    case QEvent::Leave:
        hideREToolBox();
        return false;
    default:
        return false;
    }
}

void WTextEditWithSearch::keyPressEvent(QKeyEvent* event)
{
    // A key the text edit ignores comes back here through its parent chain.
    if (m_forwarding)
        return;
    // Holds for the whole synchronous send; without it, an ignored key would go back and forth
    // between frame and editor without end.
    m_forwarding = true;
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                   event->count());
    QCoreApplication::sendEvent(m_textEdit, &copy);
    event->setAccepted(copy.isAccepted());
    m_forwarding = false;
}

// Hands the request to the viewport in the viewport's own coordinates; the global position stays.
// With the viewport's origin at (0, 30) in the frame, (10, 50) becomes (10, 20).
void WTextEditWithSearch::contextMenuEvent(QContextMenuEvent* event)
{
    QWidget* viewport = m_textEdit->viewport();
    QContextMenuEvent mapped(event->reason(), viewport->mapFrom(this, event->pos()), event->globalPos(),
                             event->modifiers());
    QCoreApplication::sendEvent(viewport, &mapped);
    event->setAccepted(mapped.isAccepted());
}

// ---- Rich-text tool box ----------------------------------------------------------

void WTextEditWithSearch::createREToolBox(bool docked)
{
    if (m_toolBox)
        return;
    m_toolBox = new QFrame(docked ? static_cast<QWidget*>(this) : m_textEdit);
    if (docked)
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_toolBox);
    m_toolBox->setObjectName(objectName() + QStringLiteral("_REToolBox"));
    auto* row = new QHBoxLayout(m_toolBox);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_toolBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_toolBox->setContentsMargins(0, 0, 0, 0);

    for (const ToolBoxEntry& entry : toolBoxEntries) {
        if (entry.separatorBefore) {
            auto* line = new QFrame(m_toolBox);
            line->setFrameStyle(QFrame::VLine | QFrame::Sunken);
            row->addWidget(line);
        }
        auto* button = new QToolButton(m_toolBox);
        button->setObjectName(m_toolBox->objectName() + QLatin1String(entry.suffix));
        button->setIcon(QIcon(QStringLiteral(":/ZEL/richText/%1.png").arg(QLatin1String(entry.icon))));
        button->setCheckable(entry.checkable);
        // A click must not take the focus from the text, since updateREToolBox() disables the
        // buttons when the editor lacks it.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Floating buttons paint their own background, or the text below would show through.
        button->setAutoFillBackground(!docked);
        // A copy for the lambda, which runs long after this loop.
        const RichTextFormat::Command command = entry.command;
        connect(button, &QToolButton::clicked, this, [this, command] { emit richTextCommand(command); });
        row->addWidget(button);
        m_toolBoxButtons.append(button);
    }

    if (docked) {
        m_toolBox->setFrameShape(QFrame::StyledPanel);
        // Takes the spare width, so the buttons stay together at the left.
        row->addItem(new QSpacerItem(1, 0, QSizePolicy::Expanding, QSizePolicy::Fixed));
        m_toolBox->adjustSize();
        m_toolBox->show();
        m_floating = false;
    } else {
        m_toolBox->adjustSize();
        // Mouse moves without a button reach the text edit, which rolls the
        // box open near its top edge.
        m_textEdit->setMouseTracking(true);
        m_textEdit->viewport()->setMouseTracking(true);
        m_toolBox->setAutoFillBackground(true);
        // The open height has to be read before the box rolls to zero; showREToolBox() rolls back
        // to it.
        m_toolBoxHeight = m_toolBox->height();
        m_toolBox->show();
        hideREToolBox();
        m_toolBox->installEventFilter(this);
    }
    // The box starts disabled until enableToolBox() allows it. While it is disabled, its buttons
    // stay unusable whatever their own state, and a floating box does not open.
    m_toolBox->setEnabled(false);
    updateREToolBox();
}

QToolButton* WTextEditWithSearch::toolBoxButton(RichTextFormat::Command command) const
{
    // Yields null for a command without a button, also before the box is created.
    return m_toolBoxButtons.value(command);
}

// Brings the buttons in line with the format at the cursor. setChecked() does not emit clicked, so
// refreshing the states sends no command.
void WTextEditWithSearch::updateREToolBox()
{
    if (!m_toolBox)
        return;
    const bool focus = m_textEdit->hasFocus();
    // Without focus or host, the checkable buttons show as unchecked instead of keeping an old
    // state.
    const bool states = focus && m_host;
    const QFont font = m_textEdit->currentCharFormat().font();
    const Qt::Alignment alignment = m_textEdit->alignment();
    auto checked = [&](RichTextFormat::Command command) {
        switch (command) {
        // Only the exact weight Bold counts, so a semi-bold font leaves the button unchecked; for
        // italic, an oblique font counts too.
        case RichTextFormat::Bold: return font.weight() == QFont::Bold;
        case RichTextFormat::Italic: return font.style() != QFont::StyleNormal;
        case RichTextFormat::Underline: return font.underline();
        case RichTextFormat::AlignLeft: return bool(alignment & Qt::AlignLeft);
        case RichTextFormat::AlignCenter: return bool(alignment & Qt::AlignHCenter);
        case RichTextFormat::AlignRight: return bool(alignment & Qt::AlignRight);
        case RichTextFormat::AlignJustify: return bool(alignment & Qt::AlignJustify);
        case RichTextFormat::ListBullet: return RichTextFormat::isTextListBullet(m_textEdit);
        case RichTextFormat::ListDecimal: return RichTextFormat::isTextListDecimal(m_textEdit);
        default: return false;
        }
    };
    for (int i = 0; i < m_toolBoxButtons.size(); ++i) {
        QToolButton* button = m_toolBoxButtons.at(i);
        button->setEnabled(focus);
        if (button->isCheckable())
            button->setChecked(states && checked(RichTextFormat::Command(i)));
    }
}

// Opens only from height zero, so repeated requests during pointer moves do not restart a roll
// that is under way.
void WTextEditWithSearch::showREToolBox()
{
    if (m_toolBox && m_floating && m_toolBox->height() == 0 && m_toolBox->isEnabled())
        rollToolBox(m_toolBoxHeight, 250);
}

// Accepts any height but zero, so a half-open box can turn back at once.
void WTextEditWithSearch::hideREToolBox()
{
    if (m_toolBox && m_floating && m_toolBox->height() != 0)
        rollToolBox(0, 125);
}

// Animates the height from its present value, so a reversed roll does not jump: a box caught at 12
// of 30 pixels closes from 12 to 0. The duration is in milliseconds.
void WTextEditWithSearch::rollToolBox(int height, int duration)
{
    // Stopping also deletes the old animation, which was started with DeleteWhenStopped; two
    // running at once would both set the size.
    if (m_roll)
        m_roll->stop();
    m_roll = new QPropertyAnimation(m_toolBox, "size", this);
    m_roll->setStartValue(QSize(m_toolBox->width(), m_toolBox->height()));
    m_roll->setEndValue(QSize(m_toolBox->width(), height));
    m_roll->setDuration(duration);
    m_roll->start(QAbstractAnimation::DeleteWhenStopped);
}

// Switches the box as a whole; a button is usable only if the editor also has the focus.
void WTextEditWithSearch::enableToolBox(bool enabled)
{
    if (m_toolBox)
        m_toolBox->setEnabled(enabled);
}

// ---- Properties ------------------------------------------------------------------

QString WTextEditWithSearch::text() const
{
    return m_textEdit->text();
}

QString WTextEditWithSearch::selectedText() const
{
    return m_textEdit->selectedText();
}

QString WTextEditWithSearch::paletteForegroundColor() const
{
    // Read by property name, so renaming the property in WTextEdit would give an empty string here
    // and no compile error; the same holds for the next two methods.
    return m_textEdit->property("paletteForegroundColor").toString();
}

QString WTextEditWithSearch::paletteBackgroundColor() const
{
    return m_textEdit->property("paletteBackgroundColor").toString();
}

QString WTextEditWithSearch::wrapPolicy() const
{
    return m_textEdit->property("wrapPolicy").toString();
}

QString WTextEditWithSearch::cursorParagraph() const
{
    return m_textEdit->cursorParagraph();
}

QString WTextEditWithSearch::cursorPosition() const
{
    return m_textEdit->cursorPosition();
}

#include "moc_wtexteditwithsearch.cpp"
