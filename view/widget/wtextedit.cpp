/*
 * Edits the text of a form field and leaves decisions to its host, whose field supplies styles,
 * sizes, focus and menus; many handlers first check that the host still exists. setText() and
 * text() move the value in and out, and the HTML form is cached until contentChanged() marks it
 * stale. Typed and pasted text passes a length limit and a case shift before it goes in. A click
 * on a field that is not current becomes a focus request, while the current field handles the
 * press itself. Spelling marks and the menu's suggestions share m_spellHighlighter.
 */
#include "view/widget/wtextedit.h"

#include "exe-monitor/foundation/utilities.h"
#include "view/widget/dragscope.h"
#include "view/widget/fhunspell.h"
#include "view/widget/fieldcontextmenu.h"
#include "view/widget/spellsyntaxhighlighter.h"

#include <QPalette>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

WTextEdit::WTextEdit(QWidget* parent, QString const& name, TextEditHost* host)
    : QTextBrowser(parent)
    , m_host(host)
{
    setObjectName(name);
    // The parts are named after the widget: f1 gives f1_H_scroll, f1_V_scroll and f1_Viewport.
    horizontalScrollBar()->setObjectName(name + QStringLiteral("_H_scroll"));
    verticalScrollBar()->setObjectName(name + QStringLiteral("_V_scroll"));
    viewport()->setObjectName(name + QStringLiteral("_Viewport"));
    setAttribute(Qt::WA_MacShowFocusRect);
    setTabChangesFocus(false);
    setUndoRedoEnabled(true);
    document()->setDocumentMargin(2.0);
    // A cell's text area is its screen array's too: a double click there is
    // the array's "accept", the wheel pages the array.
    if (QObject* const container = m_host ? m_host->cellContainer() : nullptr)
        viewport()->installEventFilter(container);
    // The runtime decides which field holds the focus.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QTextEdit::cursorPositionChanged, this, &WTextEdit::updateLocalActionViews);
    connect(this, &QTextEdit::selectionChanged, this, &WTextEdit::updateLocalActionViews);

    QString const format = textFormat();
    if (format == QLatin1String("plain")) {
        setAcceptRichText(false);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable);
        setOpenExternalLinks(false);
    } else if (format == QLatin1String("html")) {
        setAcceptRichText(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                | Qt::LinksAccessibleByMouse | Qt::TextEditable);
        setOpenExternalLinks(true);
        // Typing changes the document without going through setText(), so the cached HTML is
        // marked stale here. The other formats have no such connection.
        connect(this, &QTextEdit::textChanged, this, &WTextEdit::contentChanged);
    } else {
        setAcceptRichText(true);
    }

    FieldHost* const field = m_host.field();
    // A field with a syntax highlighting style gets no spelling highlighter here.
    if (field && field->styleAttribute(QStringLiteral("textSyntaxHighlight")).isEmpty()) {
        m_spellDictionaryName = field->styleAttribute(QStringLiteral("spellCheck"));
        // Marks nothing until the adapter hands over the dictionary.
        if (!m_spellDictionaryName.isEmpty())
            m_spellHighlighter = new SpellSyntaxHighlighter(this, QSharedPointer<FHunspell>());
    }
}

QString WTextEdit::textFormat() const
{
    FieldHost* const field = m_host.field();
    return field ? field->styleAttribute(QStringLiteral("textFormat")) : QString();
}

// The field decides how a length is counted; without a field it is the number of UTF-16 units. The
// limit checks measure through this method, so that they all count alike.
int WTextEdit::textLength(QString const& text) const
{
    FieldHost* const field = m_host.field();
    return field ? field->textLength(text) : text.size();
}

// ---- Content --------------------------------------------------------------------

void WTextEdit::setText(QString const& value)
{
    if (!m_host)
        return;
    // The caller may block the change notification.
    m_htmlDirty = true;
    // With any other format the base class decides for itself whether the value looks like rich
    // text.
    QString const format = textFormat();
    if (format == QLatin1String("html"))
        setHtml(value);
    else if (format == QLatin1String("plain"))
        setPlainText(value);
    else
        QTextBrowser::setText(value);
}

// Converts only when the cache is stale, so m_htmlConversionCount counts conversions and not
// calls. The result is right only as long as each change of the document sets m_htmlDirty.
QString WTextEdit::toHtml() const
{
    if (m_htmlDirty) {
        m_htmlDirty = false;
        ++m_htmlConversionCount;
        m_cachedHtml = document()->toHtml();
    }
    return m_cachedHtml;
}

// The runtime's encoding may not hold every character: the HTML value
// carries only ASCII.
QString WTextEdit::text() const
{
    if (!m_host || !m_host->isHtmlMode())
        return toPlainText();
    QString const html = toHtml();
    QString result;
    result.reserve(html.size());
    // An é, code 233, becomes the six characters &#233; while ASCII, the markup included, passes
    // unchanged.
    for (QChar const c : html) {
        if (c.unicode() < 128)
            result.append(c);
        else
            result.append(QStringLiteral("&#%1;").arg(c.unicode()));
    }
    return result;
}

// Goes through the fragment because QTextCursor::selectedText() puts U+2029 between paragraphs,
// where this gives a line feed.
QString WTextEdit::selectedText() const
{
    return textCursor().selection().toPlainText();
}

void WTextEdit::contentChanged()
{
    m_htmlDirty = true;
}

// ---- Cursor ---------------------------------------------------------------------

QString WTextEdit::cursorParagraph() const
{
    // Paragraphs count from 0, and so does the offset inside one that cursorPosition() returns.
    return QString::number(textCursor().blockNumber());
}

QString WTextEdit::cursorPosition() const
{
    return QString::number(textCursor().positionInBlock());
}

// An offset in the whole document, unlike cursorPosition(). Without a selection it equals
// realCursorPosition().
int WTextEdit::anchorPosition() const
{
    QTextCursor const cursor = textCursor();
    return cursor.isNull() ? -1 : cursor.anchor();
}

int WTextEdit::realCursorPosition() const
{
    QTextCursor const cursor = textCursor();
    return cursor.isNull() ? -1 : cursor.position();
}

// The colour as #rrggbb, taken from the group now in force, so that a disabled view reports its
// disabled colour.
QString WTextEdit::paletteForegroundColor() const
{
    QPalette const& palette = viewport()->palette();
    return palette.color(palette.currentColorGroup(), viewport()->foregroundRole()).name();
}

QString WTextEdit::paletteBackgroundColor() const
{
    QPalette const& palette = viewport()->palette();
    return palette.color(palette.currentColorGroup(), QPalette::Base).name();
}

// The codes are not Qt's enum values: WordWrap is 1 in Qt and "0" here. NoWrap and ManualWrap end
// up as "-1".
QString WTextEdit::wrapPolicy() const
{
    switch (wordWrapMode()) {
    case QTextOption::WordWrap:
        return QStringLiteral("0");
    case QTextOption::WrapAnywhere:
        return QStringLiteral("1");
    case QTextOption::WrapAtWordBoundaryOrAnywhere:
        return QStringLiteral("3");
    default:
        return QStringLiteral("-1");
    }
}

// Accepts the caret and delete keys listed below, subject to their modifiers and the
// localAccelerators style. With "auto" a key is refused once nothing is left on its side of the
// caret: at position 0, Left and Backspace give false, while Right gives true if there is text.
bool WTextEdit::handleLocalAccelerators(QKeyEvent* event) const
{
    int const key = event->key();
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        break;
    default:
        return false;
    }
    Qt::KeyboardModifiers const mods = event->modifiers();
    // Some platforms report arrow keys with the keypad modifier, so that one does not count as a
    // modifier.
    bool const plain = mods == Qt::NoModifier || (mods & Qt::KeypadModifier);
    bool const control = mods == Qt::ControlModifier;
    FieldHost* const field = m_host.field();
    QString const mode = field ? field->styleAttribute(QStringLiteral("localAccelerators")) : QString();
    if (Utilities::isSANoLike(mode))
        return false;
    // These stay false outside "auto", so that no edge of the text refuses a key there.
    bool atStart = false;
    bool atEnd = false;
    bool firstBlock = false;
    bool lastBlock = false;
    if (mode == QLatin1String("auto")) {
        QTextCursor const cursor = textCursor();
        atStart = cursor.atStart();
        atEnd = cursor.atEnd();
        firstBlock = !cursor.block().previous().isValid();
        lastBlock = !cursor.block().next().isValid();
    }
    switch (key) {
    case Qt::Key_Left:
        return plain && !atStart;
    case Qt::Key_Right:
        return plain && !atEnd;
    // Up and Down look at paragraphs, not at wrapped lines: with "auto", Up is refused on every
    // line of the first paragraph.
    case Qt::Key_Up:
        return plain && !firstBlock;
    case Qt::Key_Down:
        return plain && !lastBlock;
    case Qt::Key_Home:
    // Ctrl alone is allowed for Home, End, Delete and Backspace, but not for the arrows.
    case Qt::Key_Backspace:
        return (plain || control) && !atStart;
    default: // End, Delete
        return (plain || control) && !atEnd;
    }
}

// ---- Keys -----------------------------------------------------------------------

void WTextEdit::keyPressEvent(QKeyEvent* event)
{
    TextEditHost* const host = m_host.get();
    QString const keyText = event->text();
    QString current;
    bool haveCurrent = false;
    int const limit = host ? host->maxLength() : 0;
    // Keys without printable text skip the limit, so that Backspace and the arrows still work in a
    // full field.
    if (limit > 0 && !keyText.isEmpty() && keyText.at(0).isPrint()) {
        current = text();
        haveCurrent = true;
        int removed;
        // When overwriting, all text up to the end counts as replaceable. With a limit of 10, ten
        // characters and the caret at 5, the sum is 10 - 5 + 1 = 6 and the key passes; at the end
        // it is 10 - 0 + 1 = 11 and the key is dropped.
        if (overwriteMode()) {
            QTextCursor rest = textCursor();
            rest.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            removed = textLength(rest.selection().toPlainText());
        } else {
            removed = textLength(selectedText());
        }
        bool const paste = (event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_V;
        int const added = textLength(paste ? QApplication::clipboard()->text() : keyText);
        // The base class never sees a key that is refused, so the text and the selection stay as
        // they are.
        if (textLength(current) - removed + added > limit)
            return;
    }
    // Reading the text may mean an HTML conversion, so it is done only for a host that watches,
    // and not again if the limit check has done it.
    bool const watch = host && host->watchesTouch();
    if (watch && !haveCurrent)
        current = text();

    Qt::KeyboardModifiers const mods = event->modifiers();
    QString const shift = host ? host->fieldHost()->shift() : QString();
    if ((mods & Qt::ControlModifier) && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // A line break inside the paragraph, never a plain Return.
        QKeyEvent lineBreak(event->type(), event->key(), Qt::ShiftModifier, keyText);
        QTextBrowser::keyPressEvent(&lineBreak);
        // The base class handled the copy, so the original event has to be accepted separately.
        event->accept();
    } else if (!shift.isEmpty() && !keyText.isEmpty() && keyText.at(0).isLetterOrNumber()
               && (shift == QLatin1String("up") || shift == QLatin1String("down"))) {
        // The base class inserts the text of the event, so the case is changed there: with "up" a
        // typed "a" arrives as "A" together with the Shift modifier.
        bool const up = shift == QLatin1String("up");
        QKeyEvent shifted(event->type(), event->key(), up ? Qt::ShiftModifier : Qt::NoModifier,
                          up ? keyText.toUpper() : keyText.toLower());
        QTextBrowser::keyPressEvent(&shifted);
        event->accept();
    } else {
        QTextBrowser::keyPressEvent(event);
    }
    // Asks m_host again, since handling the key may have ended the host. Keys that leave the text
    // alone, such as arrows, report nothing.
    if (watch && m_host && text() != current)
        m_host->fieldHost()->valueChanged();
}

// ---- Mouse ----------------------------------------------------------------------

// A press on a field that is not current only asks the runtime for the
// focus at the clicked position: the caret and the selection stay.
void WTextEdit::mousePressEvent(QMouseEvent* event)
{
    TextEditHost* const host = m_host.get();
    if (!host) {
        QTextBrowser::mousePressEvent(event);
        return;
    }
    FieldHost* const field = host->fieldHost();
    if (!field->isCurrentField()) {
        if (field->isActive())
            host->requestFocusAt(cursorForPosition(event->pos()).position());
        // An ignored press goes on to the parent widget, so that the table gets it as well.
        if (field->isInTableView())
            event->ignore();
        return;
    }
    // With Qt::NoFocus a click does not bring the focus, so it is set here before the base class
    // places the caret.
    if (QApplication::focusWidget() != this)
        setFocus(Qt::ShortcutFocusReason);
    QTextBrowser::mousePressEvent(event);
}

// The search is recursive, so it also finds drags that belong to the viewport.
int WTextEdit::dragObjectCount() const
{
    return findChildren<QDrag*>().size();
}

// A QDrag can outlive its drag for a moment, so the number found at the last release is the base
// line: 1 then and 1 now means no drag, 2 now means that one is running.
bool WTextEdit::hasDragActive() const
{
    return dragObjectCount() > m_dragCountAtRelease;
}

void WTextEdit::mouseReleaseEvent(QMouseEvent* event)
{
    FieldHost* const field = m_host.field();
    // The widget has outlived its field. It must not delete itself inside its own handler, so the
    // event loop does it, and the base class is skipped.
    if (!field) {
        m_dragCountAtRelease = dragObjectCount();
        deleteLater();
        return;
    }
    // Done first, because the base class may still accept the event; if it does not, the release
    // goes on to the parent.
    if (field->isInTableView())
        event->ignore();
    QTextBrowser::mouseReleaseEvent(event);
    m_dragCountAtRelease = dragObjectCount();
}

void WTextEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    FieldHost* const field = m_host.field();
    if (field && field->isInTableView())
        event->ignore();
    QTextBrowser::mouseDoubleClickEvent(event);
}

void WTextEdit::wheelEvent(QWheelEvent* event)
{
    FieldHost* const field = m_host.field();
    if (field && field->isInTableView())
        event->ignore();
    QTextBrowser::wheelEvent(event);
}

// Near the top edge a floating tool box rolls open; further down it shuts.
void WTextEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (m_host) {
        // Between 5 and 20 nothing is sent, which keeps the tool box from flickering at a single
        // border: 4 opens it, 12 leaves it as it is, 21 shuts it.
        int const y = event->pos().y();
        if (y < 5)
            emit toolBoxRollRequested(true);
        else if (y >= 21)
            emit toolBoxRollRequested(false);
    }
    // May run a whole drag of the text.
    DragScope const scope(this);
    QTextBrowser::mouseMoveEvent(event);
}

// ---- Focus and local actions ----------------------------------------------------------

void WTextEdit::focusInEvent(QFocusEvent* event)
{
    // The clipboard is watched from here until focusOutEvent(). UniqueConnection keeps a repeated
    // focus-in from connecting twice, which would emit the update twice for one change.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &WTextEdit::updateLocalActionViews,
            Qt::UniqueConnection);
    QTextBrowser::focusInEvent(event);
    updateLocalActionViews();
}

void WTextEdit::focusOutEvent(QFocusEvent* event)
{
    disconnect(QApplication::clipboard(), &QClipboard::dataChanged, this, &WTextEdit::updateLocalActionViews);
    QTextBrowser::focusOutEvent(event);
    updateLocalActionViews();
}

void WTextEdit::updateLocalActionViews()
{
    // Text set by the program moves the caret of unfocused fields too, and those must not touch
    // the action views.
    if (!m_host || !hasFocus())
        return;
    emit localActionViewsUpdated(textCursor().hasSelection());
}

// ---- Read-only and spelling ---------------------------------------------------------------

void WTextEdit::setReadOnly(bool readOnly)
{
    // Comes first because it replaces the interaction flags that are put together below.
    QTextBrowser::setReadOnly(readOnly);
    // The text browser drops the editing flags; the field keeps selecting
    // and, in HTML mode, following links.
    Qt::TextInteractionFlags flags = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
    if (textFormat() != QLatin1String("plain"))
        flags |= Qt::LinksAccessibleByMouse;
    if (!readOnly)
        flags |= Qt::TextEditable;
    setTextInteractionFlags(flags);
    viewport()->setCursor(readOnly ? Qt::ArrowCursor : Qt::IBeamCursor);
    if (m_spellHighlighter)
        m_spellHighlighter->rehighlight();
}

void WTextEdit::setSpell(QSharedPointer<FHunspell> spell)
{
    // Set even without a highlighter, so the flag tells that the call has come, not that words are
    // being marked.
    m_spellCheckerReady = true;
    if (m_spellHighlighter)
        m_spellHighlighter->setSpell(spell);
}

// -1 means that the field has no spelling highlighter, 0 that it found no errors.
int WTextEdit::spellingErrorCount() const
{
    return m_spellHighlighter ? m_spellHighlighter->spellErrors() : -1;
}

// ---- Context menu ---------------------------------------------------------------

void WTextEdit::contextMenuEvent(QContextMenuEvent* event)
{
    FieldHost* const field = m_host.field();
    if (!field || event->modifiers() & Qt::ControlModifier)
        return;
    QMenu* menu = nullptr;
    if (field->isActive() && !isReadOnly()) {
        // The field may put the menu off; no menu has been created by then, so nothing is left to
        // delete.
        if (field->mustInvokeContextMenuLater(event, this))
            return;
        // The standard menu finds links under the point in document
        // coordinates.
        menu = createStandardContextMenu(
            event->pos() + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
        field->appendMenuWithActions(menu);
    } else {
        menu = field->createContextMenu(this);
    }
    if (!menu)
        return;
    // This call takes viewport coordinates, so the scroll offset that the standard menu needs must
    // not be added.
    QTextCursor const at = cursorForPosition(event->pos());
    if (m_searchAvailable) {
        menu->addSeparator();
        QAction* const find = menu->addAction(tr("&Find..."), this, &WTextEdit::searchRequested);
        if (!isReadOnly())
            find->setShortcut(QKeySequence(tr("Ctrl+F", "Integrated search")));
        find->setObjectName(QStringLiteral("popup_menu_find_action"));
    }
    if (!isReadOnly())
        addSpellingEntries(menu, at);
    // On true the menu is neither run nor deleted here; that is then up to the field.
    if (field->doContextMenuInTable(event, menu))
        return;
    execAndDeleteMenu(menu, event->globalPos());
}

void WTextEdit::addSpellingEntries(QMenu* menu, QTextCursor const& at)
{
    // Between the constructor and setSpell() the highlighter exists without a dictionary, and
    // there is nothing to suggest.
    if (!m_spellHighlighter || !m_spellHighlighter->spell())
        return;
    SpellSyntaxHighlighter::Misspelling const wrong = m_spellHighlighter->misspellingAt(at.position());
    if (!wrong.isValid())
        return;
    QPointer<WTextEdit> const self(this);
    // The entries are triggered after this method has returned, so they capture copies and not the
    // local result.
    int const position = wrong.position;
    int const length = wrong.word.size();
    if (!wrong.suggestions.isEmpty()) {
        menu->addSeparator();
        QFont bold = menu->font();
        bold.setWeight(QFont::Bold);
        for (QString const& suggestion : wrong.suggestions) {
            QAction* const entry = menu->addAction(suggestion);
            entry->setFont(bold);
            connect(entry, &QAction::triggered, this, [self, position, length, suggestion]() {
                if (!self)
                    return;
                QTextCursor cursor(self->document());
                // Selecting the word makes insertText() replace it: position 10 and length 3
                // select 10 to 13. This holds only while the text has not changed since the menu
                // was built.
                cursor.setPosition(position);
                cursor.setPosition(position + length, QTextCursor::KeepAnchor);
                cursor.insertText(suggestion);
                self->setTextCursor(cursor);
            });
        }
    }
    // Offered without suggestions too, since an unknown word may be correct.
    QString const word = wrong.word;
    connect(menu->addAction(tr("Add to Dictionary")), &QAction::triggered, this, [self, word]() {
        if (self && self->m_spellHighlighter)
            self->m_spellHighlighter->addToDictionary(word);
    });
}

// ---- Drag, drop and paste --------------------------------------------------------------

void WTextEdit::dragEnterEvent(QDragEnterEvent* event)
{
    TextEditHost* const host = m_host.get();
    QMimeData const* const data = event->mimeData();
    if (!host || isReadOnly() || !host->fieldHost()->isActive() || host->fieldHost()->isDraggedFromOwnTable()
        || !(data->hasFormat(QStringLiteral("text/plain")) || data->hasFormat(QStringLiteral("text/uri-list")))) {
        event->ignore();
        return;
    }
    QTextBrowser::dragEnterEvent(event);
    // Set after the base class, which may have chosen a move; a copy leaves the text in its
    // source.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // dropEvent() takes foreign text only in the current field, so the focus is requested while
    // the drag is still on its way.
    if (!host->fieldHost()->isInTableView())
        host->requestFocusAt(cursorForPosition(event->pos()).position());
}

// Only the current field takes text dropped from elsewhere.
void WTextEdit::dropEvent(QDropEvent* event)
{
    FieldHost* const field = m_host.field();
    // source() is null for a drag from another program, which therefore counts as foreign. Text
    // moved within the view needs no current field.
    bool const own = event->source() == this || event->source() == viewport();
    if (!own && (!field || !field->isCurrentField())) {
        event->ignore();
        return;
    }
    QTextBrowser::dropEvent(event);
}

bool WTextEdit::canInsertFromMimeData(QMimeData const* source) const
{
    TextEditHost* const host = m_host.get();
    // With a limit of 10 and 8 already held, 2 more pass and 3 do not. Without a limit or without
    // text the base class decides alone.
    if (host && source->hasText() && host->maxLength() >= 1
        && textLength(text()) + textLength(source->text()) > host->maxLength())
        return false;
    return QTextBrowser::canInsertFromMimeData(source);
}

// A paste or drop never takes the text past the length limit: the text is
// cut at its end to the room left (the clipboard keeps all of it).
void WTextEdit::insertFromMimeData(QMimeData const* source)
{
    TextEditHost* const host = m_host.get();
    QString const shift = host ? host->fieldHost()->shift() : QString();
    bool const shifted = source->hasText() && (shift == QLatin1String("up") || shift == QLatin1String("down"));
    QString plain = source->text();
    bool cut = false;
    int const limit = host ? host->maxLength() : 0;
    if (limit > 0 && source->hasText()) {
        // The selection is about to be replaced, so its length counts as free: 3 selected, a limit
        // of 10 and 8 held leave room for 5.
        int const room = textLength(selectedText()) + limit - textLength(text());
        // In a full field nothing goes in, and the selection is not deleted either.
        if (room < 1)
            return;
        int const fits = fittingPrefix(plain, room);
        cut = fits < plain.size();
        plain.truncate(fits);
    }
    // The base class can keep rich text. Below this point only plain text goes in, so a cut or
    // shifted paste loses its formatting.
    if (!shifted && !cut) {
        QTextBrowser::insertFromMimeData(source);
        return;
    }
    if (shift == QLatin1String("up"))
        plain = plain.toUpper();
    else if (shift == QLatin1String("down"))
        plain = plain.toLower();
    textCursor().insertText(plain);
    ensureCursorVisible();
}

// The longest beginning of the text (whole characters) within the room.
int WTextEdit::fittingPrefix(QString const& text, int room) const
{
    // Binary search, which relies on a longer beginning never measuring less. With 6 characters of
    // length 1 and room for 4 it tries 3 (fits), 5 (too long) and 4 (fits), and ends at 4.
    int low = 0;
    int high = text.size();
    while (low < high) {
        // Rounded up, because with low = 3 and high = 4 the lower middle would be 3 again and the
        // loop would not end.
        int const middle = (low + high + 1) / 2;
        if (textLength(text.left(middle)) <= room)
            low = middle;
        else
            high = middle - 1;
    }
    // A character outside the basic plane takes two units. If the cut falls between them, the
    // first one is dropped too.
    if (low > 0 && low < text.size() && text.at(low - 1).isHighSurrogate())
        --low;
    return low;
}

// ---- Sizes ----------------------------------------------------------------------

QSize WTextEdit::sizeHint() const
{
    FieldHost* const field = m_host.field();
    if (!field)
        return QTextBrowser::sizeHint();
    return QSize(field->pixelWidth(), field->pixelHeight());
}

QSize WTextEdit::minimumSizeHint() const
{
    TextEditHost* const host = m_host.get();
    if (!host)
        return QTextBrowser::minimumSizeHint();
    // Only a stretching direction may shrink below the hint: with a hint of 200 x 100 and a
    // minimum width of 50, "x" gives 50 x 100.
    QString const stretch = host->stretch();
    QSize const hint = sizeHint();
    if (stretch == QLatin1String("x"))
        return QSize(host->minimumPixelWidth(), hint.height());
    if (stretch == QLatin1String("y"))
        return QSize(hint.width(), host->minimumPixelHeight());
    if (stretch == QLatin1String("both"))
        return QSize(host->minimumPixelWidth(), host->minimumPixelHeight());
    return hint;
}

#include "moc_wtextedit.cpp"
