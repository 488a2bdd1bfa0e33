/*
 * Edits one line of text for a form or table field, with the host deciding what is allowed. Keys
 * go to the host first, then through case shifting to either the picture code or QLineEdit, and a
 * changed text is reported back with valueChanged. Pictures keep the text at template length and
 * fill it cell by cell; fields without one are held to a length limit by a validator. Filling a
 * field can announce auto-next. The host may disappear while the widget lives, so code here must
 * fetch it from m_host and be ready for null.
 */
#include "view/widget/wlineedit.h"

#include "exe-monitor/foundation/utilities.h"
#include "view/widget/dragscope.h"
#include "view/widget/fieldcontextmenu.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QUrl>

namespace {

// The dialog type whose text is free of the field's format: setText adds no template, paste
// ignores the picture and onTextChanged starts no auto-next.
const QString CONSTRUCT = QStringLiteral("Construct");

// Picture characters other than these three are literals. A new kind of cell needs a case in
// match() too, or nothing could be typed into it.
bool isInputCell(QChar c)
{
    return c == QLatin1Char('X') || c == QLatin1Char('A') || c == QLatin1Char('#');
}

bool isInputPosition(QString const& picture, int pos)
{
    return pos >= 0 && pos < picture.size() && isInputCell(picture.at(pos));
}

// The smallest input position after `pos`, or the picture's length.
int nextInput(QString const& picture, int pos)
{
    // The lower bound of 0 lets callers pass -1 or less to start at the first character.
    for (int i = qMax(pos + 1, 0); i < picture.size(); ++i) {
        if (isInputCell(picture.at(i)))
            return i;
    }
    return picture.size();
}

int inputAtOrAfter(QString const& picture, int pos)
{
    // Stepping back by one makes the search include pos itself: in "##/##" position 2, the slash,
    // gives 3, and 3 gives 3.
    return nextInput(picture, pos - 1);
}

// The largest input position from 1 to `from`, else 0: position 0 is never
// tested, so the cursor may rest on a leading literal.
int backwardSearch(QString const& picture, int from)
{
    if (from < 1)
        return qMax(from, 0);
    // Starting points past the end are pulled back to the last character. In "##/##" a search from
    // 5 gives 4, from 2 gives 1, and from 0 gives 0.
    for (int j = qMin(from, picture.size() - 1); j >= 1; --j) {
        if (isInputCell(picture.at(j)))
            return j;
    }
    return 0;
}

// Puts the template's characters back over `count` characters at `pos`.
void blank(QString& text, QString const& mask, int pos, int count)
{
    // Clipped to both strings, so a range reaching past the text or the mask is cut short.
    // Literals inside the range come back as themselves and input cells as spaces.
    for (int i = qMax(pos, 0); i < pos + count && i < text.size() && i < mask.size(); ++i)
        text[i] = mask.at(i);
}

// Control characters (Ctrl+C and friends) carry text but type nothing.
bool typesText(QKeyEvent const* event)
{
    QString const t = event->text();
    return !t.isEmpty() && t.at(0).isPrint();
}

// Removes the last character, a surrogate pair as a whole.
void chopCharacter(QString& text)
{
    int n = 1;
    // Halving a surrogate pair would leave an invalid character behind, so both code units go
    // together.
    if (text.size() >= 2 && text.at(text.size() - 1).isLowSurrogate() && text.at(text.size() - 2).isHighSurrogate())
        n = 2;
    text.chop(n);
}

} // namespace

// ---- MaxLengthValidator ------------------------------------------------------

MaxLengthValidator::MaxLengthValidator(WLineEdit* lineEdit, FieldHost* host)
    : QValidator(lineEdit), m_lineEdit(lineEdit), m_host(host)
{
}

QValidator::State MaxLengthValidator::validate(QString& text, int& pos) const
{
    // The text is corrected in place and accepted in every case. QLineEdit takes over the changed
    // string, so an overlong entry is shortened rather than refused.
    Q_UNUSED(pos);
    FieldHost* host = m_host.get();
    if (!host)
        return Acceptable;
    QString const shift = host->shift();
    if (shift == QLatin1String("up"))
        text = text.toUpper();
    else if (shift == QLatin1String("down"))
        text = text.toLower();
    int const limit = m_lineEdit->lengthLimit();
    if (limit < 1)
        return Acceptable;
    // The limit counts in the host's units, which need not be QString positions. The loop
    // therefore drops one character and measures again instead of cutting at an index.
    while (!text.isEmpty() && host->textLength(text) > limit)
        chopCharacter(text);
    return Acceptable;
}

// ---- Construction ----------------------------------------------------------

WLineEdit::WLineEdit(QWidget* parent, QString const& name, FieldHost* host)
    : QLineEdit(parent), m_host(host)
{
    // Without a host, or when the host reports no normal window, the policy stays NoFocus for
    // good. Otherwise focusInEvent and focusOutEvent switch it.
    m_focusPolicyToggling = host && host->isInNormalWindow();
    setObjectName(name);
    // Keeps Qt from giving the field the focus by itself on a click or a Tab; a call of setFocus
    // still works.
    setFocusPolicy(Qt::NoFocus);
    setDragEnabled(true);
    setAcceptDrops(true);
    connect(this, &QLineEdit::textChanged, this, &WLineEdit::onTextChanged);
    // Copy and cut depend on the selection, which can change with the text or without it, hence
    // the two connections. Code that blocks this widget's signals silences both and must update
    // the actions itself if they matter.
    connect(this, &QLineEdit::selectionChanged, this, &WLineEdit::updateLocalActionViews);
    connect(this, &QLineEdit::textChanged, this, &WLineEdit::updateLocalActionViews);
    if (host)
        setSizePolicy(QSizePolicy::Preferred, host->isInTableView() ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    // As its own filter the widget sees its events before event() does, which eventFilter uses to
    // stop a window activation.
    installEventFilter(this);
}

bool WLineEdit::isComboBoxEdit() const
{
    return qobject_cast<QComboBox*>(parentWidget()) != nullptr;
}

bool WLineEdit::isInTableView() const
{
    FieldHost* host = m_host.get();
    return host && host->isInTableView();
}

bool WLineEdit::isPictureTyping() const
{
    FieldHost* host = m_host.get();
    if (!host || host->picture().isEmpty())
        return false;
    // A picture guides the keys in these two dialog types only; in others the keys take the plain
    // QLineEdit path.
    QString const type = host->dialogType();
    return type == QLatin1String("Input") || type == QLatin1String("InputArray");
}

QString WLineEdit::shifted(QString const& text) const
{
    FieldHost* host = m_host.get();
    QString const shift = host ? host->shift() : QString();
    if (shift == QLatin1String("up"))
        return text.toUpper();
    if (shift == QLatin1String("down"))
        return text.toLower();
    return text;
}

// ---- Key pipeline ------------------------------------------------------------

void WLineEdit::keyPressEvent(QKeyEvent* event)
{
    FieldHost* host = m_host.get();
    if (!host) {
        // The field is gone: nothing typed here could reach the runtime.
        event->ignore();
        return;
    }
    // Taken before the host sees the key, so a change made by offerKey is reported as well.
    QString const before = text();
    if (!host->offerKey(event)) {
        // False means the key was sent again with converted text. The nested keyPressEvent has
        // then reported the change, and going on would report it twice.
        if (!internalKeyPressEvent(event))
            return;
        // An ignored Tab would reach the parents, which move the focus.
        if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
            event->accept();
    }
    // Fetched again, because handling the key may have ended the field and the earlier pointer
    // could be stale.
    host = m_host.get();
    if (host && text() != before)
        host->valueChanged();
}

bool WLineEdit::internalKeyPressEvent(QKeyEvent* event)
{
    FieldHost* host = m_host.get();
    if (!host)
        return true;
    int const key = event->key();
    // Overwrite mode: the character after the cursor, or the selection, is removed so that the
    // typed one takes its place. The redelivery flag keeps a converted key from deleting a second
    // time, and picture fields overwrite by their own rules.
    if (!m_redelivering && !host->isInsertMode() && host->picture().isEmpty() && typesText(event)
        && key != Qt::Key_Backspace && key != Qt::Key_Delete)
        QLineEdit::del();

    QString const shift = host->shift();
    QString const t = event->text();
    QString converted;
    if (shift == QLatin1String("up"))
        converted = t.toUpper();
    else if (shift == QLatin1String("down"))
        converted = t.toLower();
    // A null string means no shift applies. The comparison also ends the redelivery: "a" is resent
    // as "A", whose upper case is itself, so the second pass goes on to the editing code.
    if (!converted.isNull() && converted != t) {
        // A key event's text cannot be changed, so a copy carries the converted text through the
        // whole pipeline, including the host's offerKey.
        QKeyEvent copy(event->type(), key, event->modifiers(), converted, event->isAutoRepeat(), ushort(event->count()));
        // The old value is restored rather than false, so that a nested call does not clear the
        // flag of an outer one.
        bool const previous = m_redelivering;
        m_redelivering = true;
        QCoreApplication::sendEvent(this, &copy);
        m_redelivering = previous;
        return false;
    }

    if (isPictureTyping()) {
        if (key == Qt::Key_A && event->modifiers() == Qt::ControlModifier) {
            selectAll();
        } else if (key == Qt::Key_End) {
            QLineEdit::end(false);
        } else if (key == Qt::Key_Home) {
            QLineEdit::home(false);
            // A made-up Left key turns the bare cursor into a picture selection. From position 0
            // the backward search gives 0, so the first character ends up selected and ready to be
            // overwritten.
            QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
            handlePicture(&left, host->picture());
        } else {
            handlePicture(event, host->picture());
        }
        return true;
    }

    if (host->isInTableView() && key == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(0, 0), mapToGlobal(QPoint(0, 0)));
        contextMenuEvent(&menuEvent);
        return true;
    }
    appleKeyPressEvent(event);
    return true;
}

void WLineEdit::appleKeyPressEvent(QKeyEvent* event)
{
    // Only Shift is looked at for Home and End, so Ctrl+End acts as End does and both keys stay
    // within the line.
    bool const extend = event->modifiers() & Qt::ShiftModifier;
    if (event->key() == Qt::Key_Home)
        QLineEdit::home(extend);
    else if (event->key() == Qt::Key_End)
        QLineEdit::end(extend);
    else
        QLineEdit::keyPressEvent(event);
}

bool WLineEdit::focusNextPrevChild(bool next)
{
    Q_UNUSED(next);
    // With false, Qt does not move the focus on Tab but passes the key to keyPressEvent, where the
    // host can decide about it.
    return false;
}

// ---- Pictures ----------------------------------------------------------------

QString WLineEdit::createMask(QString const& picture)
{
    // The mask has the picture's length, so an index means the same cell in picture, mask and
    // text. "##/##" becomes two spaces, a slash and two spaces.
    QString mask = picture;
    for (QChar& c : mask) {
        if (isInputCell(c))
            c = QLatin1Char(' ');
    }
    return mask;
}

bool WLineEdit::match(QString const& picture, QString const& text, int pos)
{
    // Only the first character of the text is tested. Empty text and positions outside the picture
    // fail, which lets callers pass the result of mid() unchecked.
    if (pos < 0 || pos >= picture.size() || text.isEmpty())
        return false;
    QChar const c = text.at(0);
    switch (picture.at(pos).unicode()) {
    case 'X':
        return true;
    case 'A':
        return c.isLetter();
    case '#':
        return c.isDigit();
    // A literal matches nothing, not even itself; pasteWithPicture compares with the mask for
    // that.
    default:
        return false;
    }
}

void WLineEdit::setPictureSelection(int start, int length)
{
    // -1 asks for the whole text, the same convention as in setSelection.
    if (start == -1) {
        selectAll();
        return;
    }
    // Moving from cell to cell would otherwise emit selectionChanged and update copy and cut on
    // each key.
    QSignalBlocker block(this);
    QLineEdit::setSelection(start, length);
}

void WLineEdit::setSelection(int start, int length, bool usePicture)
{
    FieldHost* host = m_host.get();
    if (usePicture && host && !host->picture().isEmpty())
        setPictureSelection(start, length);
    else if (start != -1)
        QLineEdit::setSelection(start, length);
    else
        selectAll();
}

void WLineEdit::setText(QString const& value)
{
    FieldHost* host = m_host.get();
    QString const mask = host ? createMask(host->picture()) : QString();
    // Short values are completed with the end of the mask, so that the text covers the whole
    // picture: "12" in "##/##" gains the slash and two spaces. Without a host or a picture the
    // mask is empty and this branch is not taken.
    if ((!host || host->dialogType() != CONSTRUCT) && value.size() < mask.size()) {
        QLineEdit::setText(value + mask.right(mask.size() - value.size()));
    } else if (text() != value) {
        QLineEdit::setText(value);
    }
    // QLineEdit::setText leaves the cursor at the end. A field without the focus goes back to its
    // start, so that the beginning of a long value shows; in a table only an empty value resets
    // it.
    if (!hasFocus() && !isInTableView())
        QLineEdit::setCursorPosition(0);
    else if (value.isEmpty())
        QLineEdit::setCursorPosition(0);
}

void WLineEdit::handlePicture(QKeyEvent* event, QString const& picture)
{
    int const n = picture.size();
    QString const mask = createMask(picture);
    QString t = text();
    int const cursor = cursorPosition();
    // The position a key works on is the start of the selection, if there is one. Normally one
    // cell is selected, put there by the previous key.
    int p = hasSelectedText() ? selectionStart() : cursor;
    int const k = selectedText().size();
    bool const plainArrow = !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    // setText comes first because it replaces the selection along with the text.
    auto commitAndSelect = [&](QString const& value, int c) {
        setText(value);
        setPictureSelection(c, 1);
    };
    auto backFrom = [&](int q) { return q < 1 ? q : backwardSearch(picture, q); };

    switch (event->key()) {
    case Qt::Key_Backspace: {
        int q;
        if (k == 1) {
            // With one cell selected the character before it is erased, skipping literals. In
            // "##/##" with cell 3 selected, the search starts at 2, passes the slash and blanks
            // cell 1, which is selected next.
            q = p == 0 ? 0 : backwardSearch(picture, p - 1);
            blank(t, mask, q, 1);
        } else if (k > 1) {
            q = p;
            blank(t, mask, q, k);
        } else {
            if (cursor == 0) {
                QLineEdit::keyPressEvent(event);
                return;
            }
            q = backwardSearch(picture, cursor);
            blank(t, mask, q, cursor - q);
        }
        commitAndSelect(t, backFrom(q));
        return;
    }
    case Qt::Key_Delete: {
        if (k == 0 && cursor == n)
            return;
        // Starts at an input cell, so a Delete with the selection on a literal moves on to the
        // next place that can hold a character.
        int const q = inputAtOrAfter(picture, p);
        blank(t, mask, q, k);
        commitAndSelect(t, backFrom(q));
        return;
    }
    case Qt::Key_Left:
        // Plain arrows jump over literals and select the cell they reach. With Shift or Ctrl
        // QLineEdit handles them, so a longer selection can still be made.
        if (plainArrow)
            setPictureSelection(backwardSearch(picture, p - 1), 1);
        else
            QLineEdit::keyPressEvent(event);
        return;
    case Qt::Key_Right:
        if (plainArrow)
            setPictureSelection(nextInput(picture, p), 1);
        else
            QLineEdit::keyPressEvent(event);
        return;
    default:
        break;
    }
    if (!typesText(event))
        return;

    // One code unit is enough, since a cell holds a single one. The shift comes before match() so
    // that the stored character is the one tested.
    QString typed = shifted(event->text().left(1));
    // Changes the local copy only. If the character is rejected below, the method returns and the
    // field still shows its old text.
    if (p > 0 || k > 0)
        blank(t, mask, p, k);
    if (isInputPosition(picture, p)) {
        if (!match(picture, typed, p))
            return;
    } else {
        // Typing on a literal goes to the next input cell: in "##/##" a digit typed at 2 lands in
        // 3.
        p = nextInput(picture, p);
    }
    if (p < n) {
        if (!match(picture, typed, p))
            return;
        setText(t.left(p) + typed + t.mid(p + 1));
    }
    // After cell 1 of "##/##" this gives 3. After cell 4 it gives 5, the picture's length, which
    // means that no input cell is left and the field counts as finished.
    int const c = nextInput(picture, p);
    setPictureSelection(c, 1);
    // Picture fields announce auto-next here, at once; onTextChanged leaves them out so that it
    // does not happen twice.
    if (c == n) {
        FieldHost* host = m_host.get();
        if (host && host->autoNext())
            emit autoNextReached();
    }
}

// ---- Length limit, paste and cut ---------------------------------------------

void WLineEdit::installMaxLengthValidator()
{
    if (m_noLengthValidator)
        return;
    // Created on first use and kept, owned by this widget as its parent. Later calls install the
    // same object again.
    if (!m_lengthValidator)
        m_lengthValidator = new MaxLengthValidator(this, m_host.get());
    setValidator(m_lengthValidator);
}

void WLineEdit::setReadOnly(bool readOnly)
{
    QLineEdit::setReadOnly(readOnly);
    // The validator is in force only while the user can edit. A read-only field shows its value
    // without shifting or shortening by it.
    if (!readOnly)
        installMaxLengthValidator();
    else if (!m_noLengthValidator)
        setValidator(nullptr);
}

void WLineEdit::paste()
{
    // A paste of several table cells goes on instead of the clipboard.
    FieldHost* const host = m_host.get();
    if (host && host->continueTablePaste())
        return;
    paste(QApplication::clipboard()->text());
}

void WLineEdit::paste(QString const& pasted)
{
    FieldHost* host = m_host.get();
    if (!host)
        return;
    QString const picture = host->picture();
    // Text pasted into a picture is placed cell by cell, and the length limit below does not apply
    // to it.
    if (host->dialogType() != CONSTRUCT && !picture.isEmpty()) {
        pasteWithPicture(pasted, picture, false);
        host->doOnChange();
        return;
    }
    QString insertText = pasted;
    // The field holds one line, so line breaks are dropped and the lines joined: "ab", a line
    // break and "cd" give "abcd".
    insertText.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    // The length that stays once the selection is replaced. With a limit of 10, a text of 8 and 3
    // of it selected, 5 remain and up to 5 can be inserted.
    int const remaining = host->textLength(text()) - host->textLength(selectedText());
    // Measured before shortening, so that a paste too long for the field still counts as filling
    // it.
    int const wanted = host->textLength(insertText);
    {
        // The insertion would run onTextChanged through the signal. It is held back here and the
        // method called below, once the insertion is done.
        QSignalBlocker block(this);
        if (m_maxLength >= 1) {
            while (!insertText.isEmpty() && host->textLength(insertText) + remaining > m_maxLength)
                chopCharacter(insertText);
        }
        insert(shifted(insertText));
    }
    if (wanted + remaining >= m_maxLength)
        onTextChanged(text());
    host->doOnChange();
}

void WLineEdit::pasteWithPicture(QString const& pasted, QString const& picture, bool fromEmptyMask)
{
    Q_UNUSED(fromEmptyMask);
    int const n = picture.size();
    QString const mask = createMask(picture);
    QString t = text().left(n);
    // Cells whose content does not fit the picture are reset to the mask first, literals included,
    // so the paste starts from a well-formed text.
    for (int i = 0; i < t.size(); ++i) {
        if (!match(picture, t.mid(i, 1), i))
            t[i] = mask.at(i);
    }
    if (t.size() < n)
        t += mask.right(n - t.size());

    int p = hasSelectedText() ? selectionStart() : cursorPosition();
    // An empty paste must end here, because the loop below reads the first character of each
    // piece. With the cursor behind the last cell there is no room left.
    if (pasted.isEmpty() || (!hasSelectedText() && cursorPosition() == n))
        return;
    int j = 0;
    while (p < n) {
        QString const c = shifted(pasted.mid(j, 1));
        // The comparison with the mask accepts a pasted literal at its own place, and a space as
        // an empty input cell.
        if (match(picture, c, p) || c.at(0) == mask.at(p)) {
            t[p] = c.at(0);
            ++p;
            if (++j >= pasted.size())
                break;
        } else if (isInputPosition(picture, p)) {
            // A character that does not fit an input cell ends the paste. What was placed so far
            // is kept and the offending cell selected: "1x" in "##/##" stores the 1 and selects
            // cell 1.
            setText(t);
            setPictureSelection(p, 1);
            return;
        } else {
            // On a literal only the position moves, and the same character is tried again. "1234"
            // thus fills "##/##" as 12/34, just as pasting "12/34" does.
            p = inputAtOrAfter(picture, p);
        }
    }
    setText(t);
    int const c = inputAtOrAfter(picture, p);
    // After a full paste there is no next input cell, so the last character is selected instead of
    // a place behind the text.
    setPictureSelection(c == n ? n - 1 : c, 1);
}

void WLineEdit::cut()
{
    FieldHost* host = m_host.get();
    if (!host)
        return;
    if (isReadOnly()) {
        // A field the user may not edit keeps its value; the text is copied.
        copy();
        return;
    }
    QString const picture = host->picture();
    if (!picture.isEmpty())
        cutWithPicture(picture);
    else
        QLineEdit::cut();
    host->valueChanged();
}

void WLineEdit::cutWithPicture(QString const& picture)
{
    if (!hasSelectedText())
        return;
    QString const selected = selectedText();
    // A password never reaches the clipboard.
    if (echoMode() == Normal)
        QApplication::clipboard()->setText(selected);
    int const lower = selectionStart();
    QString t = text();
    // The cut cells are blanked and not removed, because the text must keep the picture's length.
    // Cutting "2/3" out of "12/34" leaves the 1, a space, the slash, a space and the 4, with cell
    // 1 selected.
    blank(t, createMask(picture), lower, selected.size());
    setText(t);
    setPictureSelection(inputAtOrAfter(picture, lower), 1);
}

// ---- Auto-next -----------------------------------------------------------------

void WLineEdit::onTextChanged(QString const& value)
{
    FieldHost* host = m_host.get();
    if (!host || isReadOnly() || host->dialogType() == CONSTRUCT || !host->autoNext() || !host->picture().isEmpty())
        return;
    // Only a text of exactly the limit with the cursor at its end goes on, so correcting a
    // character in the middle of a full field does not leave it.
    if (host->textLength(value) != m_maxLength || cursorPosition() != value.size())
        return;
    armAutoNext();
}

// After the current event, so that the key or paste that filled the field
// has been reported first.
void WLineEdit::armAutoNext()
{
    FieldHost* host = m_host.get();
    // A timer still waiting is ended first, so several changes within one event lead to a single
    // auto-next. The host must exist here; onTextChanged has checked it.
    if (m_autoNextTimer)
        host->killSessionTimer(m_autoNextTimer, __FILE__, __LINE__);
    m_autoNextTimer = host->startSessionTimer(this, 0, __FILE__, __LINE__);
}

void WLineEdit::timerEvent(QTimerEvent* event)
{
    // Zero stands for no timer. Other ids belong to QLineEdit, which needs them for its own work,
    // such as the blinking cursor.
    if (m_autoNextTimer && event->timerId() == m_autoNextTimer) {
        if (FieldHost* host = m_host.get()) {
            host->killSessionTimer(m_autoNextTimer, __FILE__, __LINE__);
            emit autoNextReached();
        } else { // the session's timers went with the field
            killTimer(m_autoNextTimer);
            m_autoNextTimer = 0;
        }
        return;
    }
    QLineEdit::timerEvent(event);
}

// ---- Local accelerators ---------------------------------------------------------

bool WLineEdit::handleLocalAccelerators(QKeyEvent* event) const
{
    FieldHost* host = m_host.get();
    if (!host)
        return false;
    QString const v = host->styleAttribute(QStringLiteral("localAccelerators"));
    // Both stay false unless the attribute is "auto", so by default the keys below count as the
    // field's own even at the ends of the text. With "auto", "abc" and the cursor at 3, Right
    // gives false and Left gives true.
    bool atStart = false;
    bool atEnd = false;
    if (v == QLatin1String("auto")) {
        atStart = cursorPosition() == 0;
        atEnd = cursorPosition() == text().size();
    }
    int const key = event->key();
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        break;
    default:
        return false;
    }
    if (v == QLatin1String("0") || v == QLatin1String("no") || v == QLatin1String("false") || v == QLatin1String("none"))
        return false;
    Qt::KeyboardModifiers const mods = event->modifiers();
    if (mods == Qt::NoModifier) {
        if ((key == Qt::Key_Left || key == Qt::Key_Home) && !atStart)
            return true;
        if ((key == Qt::Key_Right || key == Qt::Key_End) && !atEnd)
            return true;
    }
    // Delete and Backspace are also claimed with Ctrl or from the keypad, while the movement keys
    // are claimed without modifiers only.
    if (mods == Qt::NoModifier || mods == Qt::ControlModifier || mods == Qt::KeypadModifier) {
        if (key == Qt::Key_Delete && !atEnd)
            return true;
        if (key == Qt::Key_Backspace && !atStart)
            return true;
    }
    return false;
}

// ---- Cursor, selection and focus ----------------------------------------------

void WLineEdit::setCursorPosition(int pos)
{
    // Asking for the present position changes nothing, so an existing selection survives.
    if (pos == cursorPosition())
        return;
    m_requestedCursor = pos;
    reallySetCursor();
}

void WLineEdit::selectAll()
{
    // -1 is the mark for the whole text, which reallySetCursor reads.
    m_requestedCursor = -1;
    reallySetCursor();
}

// A field that is not the current one never shows a cursor or a selection
// of its own: the runtime decides where typing starts. The signals stay
// blocked, so copy and cut learn of the selection here.
void WLineEdit::reallySetCursor()
{
    QSignalBlocker block(this);
    FieldHost* host = m_host.get();
    if (host && host->isCurrentField()) {
        if (m_requestedCursor == -1)
            QLineEdit::selectAll();
        else
            QLineEdit::setCursorPosition(qMin(m_requestedCursor, text().size()));
        updateLocalActionViews();
    } else {
        QLineEdit::setCursorPosition(0);
    }
}

void WLineEdit::deselect()
{
    FieldHost* host = m_host.get();
    if (!host || !host->isFieldAlive())
        return;
    // A selection is dropped only in the widget that really has the focus, and a table cell keeps
    // its own.
    if (QApplication::focusWidget() == this && !host->isInTableView())
        QLineEdit::deselect();
}

bool WLineEdit::getSelection(int* start, int* end) const
{
    // The end is where the cursor stands and the start is the other edge, so start can be greater
    // than end. Selecting "bcd" in "abcdef" from right to left leaves the cursor at 1, and the
    // result is start 4, end 1.
    int const c = cursorPosition();
    if (!hasSelectedText()) {
        *start = *end = c;
        return false;
    }
    int const s = selectionStart();
    *end = c;
    // Positions are characters, whatever the field's length units.
    *start = s != c ? s : c + selectedText().size();
    return true;
}

bool WLineEdit::hasFocus() const
{
    // The line edit of a combo box counts as focused when the combo box has the focus in its
    // place.
    return QWidget::hasFocus() || (isComboBoxEdit() && parentWidget()->hasFocus());
}

namespace {
// A focus given by a key (a Tab, a shortcut, the runtime's) selects the text.
bool isKeyFocus(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}
} // namespace

// Ends with the selection's report: a text selected before the focus came
// enables copy and cut.
void WLineEdit::setFocus(Qt::FocusReason reason)
{
    FieldHost* host = m_host.get();
    bool const comboBoxEditFocused = isComboBoxEdit() && parentWidget()->hasFocus();
    // Only the current field may take the focus; a request for another one just refreshes the
    // actions.
    if (!QWidget::hasFocus() && !comboBoxEditFocused && host && host->isCurrentField()) {
        // Given already, and waiting for the window: it selected then.
        bool const focusWaits = window()->focusWidget() == this;
        QWidget::setFocus(reason);
        // While the person is in another window (zel's About box, say) the
        // focus comes only when this one is activated again, for a reason
        // that selects nothing: the field selects now what the focus given
        // by a key selects, so that what is typed into it once the person
        // is back, or typed before and replayed now, types over it as with
        // the window active.
        QWidget const* const active = QApplication::activeWindow();
        if (!focusWaits && active && active != window() && window()->focusWidget() == this && isKeyFocus(reason)
            && !isDisplayArrayRow() && inputMask().isEmpty() && !hasSelectedText())
            QLineEdit::selectAll();
    }
    updateLocalActionViews();
}

bool WLineEdit::isDisplayArrayRow() const
{
    FieldHost* host = m_host.get();
    return host && host->isFormField() && host->dialogType() == QLatin1String("DisplayArray");
}

void WLineEdit::focusInEvent(QFocusEvent* event)
{
    // While it has the focus the field accepts it in the ordinary way too; focusOutEvent takes
    // that back.
    if (m_focusPolicyToggling)
        setFocusPolicy(Qt::StrongFocus);
    if (isKeyFocus(event->reason()) && isDisplayArrayRow()) {
        // A display array's row shows no cursor and selects nothing.
        QWidget::focusInEvent(event);
        return;
    }
    QLineEdit::focusInEvent(event);
}

void WLineEdit::focusOutEvent(QFocusEvent* event)
{
    if (m_focusPolicyToggling)
        setFocusPolicy(Qt::NoFocus);
    QLineEdit::focusOutEvent(event);
}

// Re-activating the window keeps the current field's cursor and selection.
bool WLineEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::WindowActivate) {
        FieldHost* host = m_host.get();
        // Returning true swallows the activation, so QLineEdit does not react to it.
        if (host && host->holdsViewFocus())
            return true;
    }
    return QLineEdit::eventFilter(watched, event);
}

// ---- Mouse and drags ------------------------------------------------------------

int WLineEdit::dragObjectCount() const
{
    // QLineEdit makes itself the parent of the drags it starts. A count higher than before an
    // event therefore shows that the event began a drag.
    return findChildren<QDrag*>(QString(), Qt::FindDirectChildrenOnly).size();
}

void WLineEdit::handleClick(QMouseEvent* event)
{
    FieldHost* host = m_host.get();
    if (!host)
        return;
    if (!host->isCurrentField()) {
        // The press has already been handled by QLineEdit and may have selected something, which a
        // field that is not current must not show.
        if (event->button() == Qt::LeftButton)
            QLineEdit::deselect();
        return;
    }
    if (!hasFocus())
        setFocus(Qt::ShortcutFocusReason);
}

bool WLineEdit::inSelection(QPoint const& point) const
{
    int const p = const_cast<WLineEdit*>(this)->cursorPositionAt(point);
    int const s = selectionStart();
    int const e = s + selectedText().size();
    // Both edges are excluded: with characters 2 to 5 selected, positions 3 and 4 are inside.
    // Without a selection the start is -1 and the answer is false.
    return s >= 0 && s < p && p < e;
}

void WLineEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    if (!m_host)
        return;
    // Equal counts at release mean that no drag began in between.
    m_dragCount = m_dragCountAtPress = dragObjectCount();
    if (!(event->modifiers() & Qt::ShiftModifier) && dragEnabled() && echoMode() == Normal
        && event->button() == Qt::LeftButton && inSelection(event->pos())) {
        // A press inside the selection may be the start of a drag, so the click is put off until
        // the release shows which it was.
        m_pressPosition = event->pos();
        return;
    }
    handleClick(event);
}

void WLineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (!m_host) {
        // Deferred, since the widget is still inside its own event handler.
        deleteLater();
        return;
    }
    // The point (-1, -1) means that no click was put off. Otherwise a release close to the press,
    // without a drag, is treated as a click after all and sets the cursor.
    if (m_dragCount == m_dragCountAtPress && m_pressPosition != QPoint(-1, -1)
        && (event->pos() - m_pressPosition).manhattanLength() <= QApplication::startDragDistance()) {
        setCursorPosition(cursorPositionAt(event->pos()));
        handleClick(event);
    }
    m_pressPosition = QPoint(-1, -1);
}

void WLineEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    // The parent (a table row) sees the double click too.
    event->ignore();
}

void WLineEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (hasFocus()) {
        int const before = dragObjectCount();
        // The base for hasDragActive, which is true while a drag started by this move is running.
        // checkDragEnded raises the count afterwards.
        m_dragCount = before;
        {
            DragScope const scope(this);
            QLineEdit::mouseMoveEvent(event);
        }
        checkDragEnded(before);
    }
    if (!m_host)
        deleteLater();
}

bool WLineEdit::event(QEvent* event)
{
    if (event->type() != QEvent::Timer)
        return QLineEdit::event(event);
    // QLineEdit starts its drags from a timer too.
    int const before = dragObjectCount();
    bool result = false;
    {
        DragScope const scope(this);
        result = QLineEdit::event(event);
    }
    checkDragEnded(before);
    return result;
}

void WLineEdit::checkDragEnded(int before)
{
    m_dragCount = dragObjectCount();
    if (m_dragCount > before)
        emit dragEnded();
}

bool WLineEdit::hasDragActive() const
{
    return dragObjectCount() > m_dragCount;
}

void WLineEdit::dragEnterEvent(QDragEnterEvent* event)
{
    FieldHost* host = m_host.get();
    QMimeData const* data = event->mimeData();
    bool const textual = data && (data->hasFormat(QStringLiteral("text/plain")) || data->hasFormat(QStringLiteral("text/uri-list")));
    if (isReadOnly() || !host || !host->isActive() || !textual || host->isDraggedFromOwnTable()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Moves and drops are refused until the field is current, so the focus is requested as soon as
    // the drag enters. Table cells do not ask here.
    if (!host->isInTableView())
        host->checkSendFocusRequest(cursorPositionAt(event->pos()));
}

// The insertion cursor follows the mouse whatever the dragged data is.
void WLineEdit::dragMoveEvent(QDragMoveEvent* event)
{
    FieldHost* host = m_host.get();
    if (!host || !host->isCurrentField()) {
        event->ignore();
        return;
    }
    QMimeData fake;
    fake.setText(QStringLiteral("fake"));
    QDragMoveEvent move(event->pos(), Qt::CopyAction, &fake, event->mouseButtons(), event->keyboardModifiers());
    QLineEdit::dragMoveEvent(&move);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void WLineEdit::dropEvent(QDropEvent* event)
{
    if (event->source() == this) {
        // Text dragged within the field is moved by QLineEdit itself; pasting it would leave the
        // original in place.
        QLineEdit::dropEvent(event);
        return;
    }
    FieldHost* host = m_host.get();
    if (!host || !host->isCurrentField()) {
        event->ignore();
        return;
    }
    QMimeData const* data = event->mimeData();
    if (!data)
        return;
    QString dropped;
    if (data->hasText())
        dropped = data->text();
    else if (data->hasUrls() && !data->urls().isEmpty())
        dropped = data->urls().constFirst().toString();
    else {
        event->ignore();
        return;
    }
    // Inserted at the cursor that dragMoveEvent has placed, and subject to the same picture, shift
    // and length rules as a paste.
    paste(dropped);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void WLineEdit::updateLocalActionViews()
{
    FieldHost* host = m_host.get();
    if (host && hasFocus())
        host->updateLocalActionViews(hasSelectedText());
}

// ---- Context menu ------------------------------------------------------------------

void WLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    FieldHost* host = m_host.get();
    if (!host)
        return;
    QMenu* menu = nullptr;
    if (!host->isActive() || isReadOnly()) {
        menu = host->createContextMenu(this);
    } else {
        // When the host puts the menu off, no menu has been created yet and none is left to
        // delete.
        if (host->mustInvokeContextMenuLater(event, this))
            return;
        menu = createStandardContextMenu();
        Utilities::setWidgetStyle(menu, style());
        host->appendMenuWithActions(menu);
    }
    if (!menu)
        return;
    // A table cell's editor hands its menu over to the table.
    if (host->doContextMenuInTable(event, menu))
        return;
    execAndDeleteMenu(menu, event->globalPos());
}

// ---- Size ----------------------------------------------------------------------------

QSize WLineEdit::sizeHint() const
{
    QSize hint = QLineEdit::sizeHint();
    FieldHost* host = m_host.get();
    // A spin box lays out its inner editor itself, so the hint stays as Qt computes it.
    if (!host || qobject_cast<QAbstractSpinBox*>(parentWidget()))
        return hint;
    int const width = host->pixelWidth();
    // A negative width means that the host sets none.
    if (width >= 0)
        hint.setWidth(width);
    if (!hasFrame()) {
        // Without a frame the space for its upper and lower edge is taken off: a hint of 24 and a
        // frame width of 2 give 20, or 19 in a table under the two styles named below.
        int height = hint.height() - 2 * host->frameWidth();
        if (host->isInTableView() && (style()->inherits("QWindowsXPStyle") || style()->inherits("QWindowsVistaStyle")))
            --height;
        hint.setHeight(height);
    }
    return hint;
}

int WLineEdit::frameWidth() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    QRect const contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    // The style's contents rectangle leaves out the frame on both sides, so half the difference is
    // one side: a width of 100 with contents of 96 gives 2.
    return (width() - contents.width()) / 2;
}

QString WLineEdit::paletteForegroundColor() const
{
    // Read for the present colour group, so the result can differ between an active, an inactive
    // and a disabled widget.
    return palette().brush(palette().currentColorGroup(), foregroundRole()).color().name();
}

QString WLineEdit::paletteBackgroundColor() const
{
    return palette().brush(palette().currentColorGroup(), backgroundRole()).color().name();
}

#include "moc_wlineedit.cpp"
