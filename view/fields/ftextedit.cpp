/*
 * Drives a multi-line text field, plain or HTML, through a text edit that sits in a frame with a
 * search bar and a rich-text tool box. Attribute changes from the runtime enter through
 * updateAttribute and are pushed into the widget; user input enters through an event filter on the
 * text edit and its viewport and leaves as focus requests, value changes and the value and cursor
 * sent by askForValueValidation. The widget counts cursor positions in plain text while the
 * runtime counts an HTML field's positions in the HTML, so they are converted at each crossing. In
 * a table, colours and repaints go to the cell's item instead of the widget.
 */
#include "view/fields/ftextedit.h"

#include "controller/session/controllerui.h"
#include "controller/spelling/spelldictionarymanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/actionnode.h"
#include "view/actions/localactionmanager.h"
#include "view/tables/wtablemodel.h"
#include "view/tree/names.h"
#include "view/tree/schema/auifields.h"
#include "view/widget/fhunspell.h"
#include "view/widget/wcolor.h"
#include "view/widget/wtextedit.h"
#include "view/widget/wtexteditwithsearch.h"
#include "view/windows/nuserinterface.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>

FTextEdit::FTextEdit(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration,
                     QWidget* parent)
    : FWidget(view, holder, decoration, nullptr, QString())
    , m_ignoreCursor(Utilities::isSAYesLike(styleAttribute(QStringLiteral("ignoreCursor"))))
{
    // The holder may be null, in which case the frame gets an empty name.
    auto* const frame = new WTextEditWithSearch(parent, holder ? holder->getExplicitName() : QString(), this);
    WTextEdit* const edit = frame->textEdit();
    m_container = frame;
    m_textEdit = edit;
    setWidget(frame);
    setAccessibleProperties();
    frame->setSearchEnabled(Utilities::isSAYesLike(decoration->getStyleProperty(SA_integratedSearch, nullptr)));
    if (isHtml()) {
        QString const toolBox = decoration->getStyleProperty(SA_showEditToolBox, nullptr);
        // Three outcomes: a no-like value creates no tool box, a yes-like one creates it with
        // true, and a value that is neither still creates it, but with false.
        if (!Utilities::isSANoLike(toolBox))
            frame->createREToolBox(Utilities::isSAYesLike(toolBox));
    }
    connect(frame, &WTextEditWithSearch::richTextCommand, this, &FTextEdit::runRichTextCommand);
    connect(frame, &WTextEditWithSearch::runtimeFocusRequested, this, &FTextEdit::giveRuntimeFocusBack);
    // Inside a table neither the outer frame nor the text edit draws a border of its own.
    if (isInTableView()) {
        frame->setFrameStyle(QFrame::NoFrame);
        edit->setFrameStyle(QFrame::NoFrame);
        initTablePrivate(holder);
    }
    // Both objects need the filter: a QTextEdit receives keys and focus changes itself, while
    // mouse presses are delivered to its viewport.
    edit->installEventFilter(this);
    edit->viewport()->installEventFilter(this);
    connect(edit, &QTextEdit::currentCharFormatChanged, this, &FTextEdit::currentCharFormatChanged);
    // Focus, cursor and selection: copy, cut and the rich-text states.
    connect(edit, &WTextEdit::localActionViewsUpdated, this, &FWidget::updateLocalActionViews);
    // Starts true so that the first FocusIn repaints the cell; only a WindowDeactivate clears it.
    m_windowActive = true;
    if (!edit->spellDictionaryName().isEmpty()) {
        // The guarded pointer turns null when the text edit is destroyed, so a dictionary
        // delivered after that is dropped instead of being set on a dead widget.
        QPointer<WTextEdit> const target(edit);
        SpellDictionaryManager::loadDictionary(edit, edit->spellDictionaryName(),
                                               [target](QSharedPointer<FHunspell> spell) {
                                                   if (target)
                                                       target->setSpell(spell);
                                               });
    }
}

WTextEdit* FTextEdit::getWTextEdit() const
{
    return m_textEdit;
}

WTextEditWithSearch* FTextEdit::getContainer() const
{
    return m_container;
}

AuiTextEdit const* FTextEdit::textEditNode() const
{
    // The cast is unchecked: the decoration must wrap an AuiTextEdit, and the callers here use the
    // result without a null test.
    return static_cast<AuiTextEdit const*>(getDecoration().node());
}

bool FTextEdit::isHtml() const
{
    // Exact, case-sensitive match: with any other textFormat the field counts as plain and its
    // cursor positions are passed on unconverted.
    return styleAttribute(QStringLiteral("textFormat")) == QLatin1String("html");
}

// ---- Attributes -------------------------------------------------------------------

void FTextEdit::updateAttribute(char const* name, QString const& value)
{
    WTextEdit* const edit = m_textEdit;
    // Blocking signals covers the frame alone, not its children: the text edit inside still emits
    // its own signals while attributes are applied.
    QSignalBlocker const blocker(getWidget());
    if (name == NAttr::Value) {
        // Equal text is not set again, because setting the text of a QTextEdit resets its cursor
        // and its undo history.
        if (edit && edit->text() != value)
            edit->setText(value);
    } else if (name == NAttr::Stretch) {
        if (!isInTableView())
            getDecoration()->flags().stretchChanged = true;
    } else if (name == NAttr::ScrollBars) {
        applyScrollBars(value);
    } else if (name == NAttr::Uneditable) {
        setReadOnly(value == QLatin1String("1"));
    } else if (name == NAttr::Cursor || name == NAttr::Cursor2) {
        // updateCursor reads both ends from the node, so it does not matter which of the two
        // attributes arrives first; here the cursor is only marked as pending.
        setCursorPending();
    } else {
        FWidget::updateAttribute(name, value);
        // Comes after the base class so that, on DialogType under the construct flag, the text
        // edit ends up editable whatever FWidget did with the attribute.
        if (name == NAttr::DialogType && isConstructFlag())
            setReadOnly(false);
    }
}

// Turns the scroll bar attribute into bar policies and line wrapping. The bars are either always
// on or always off, so the text area does not change size as the text grows. For example "both"
// shows the two bars and turns wrapping off, while an unknown or empty value shows none and wraps
// at the widget's width.
void FTextEdit::applyScrollBars(QString const& value)
{
    WTextEdit* const edit = m_textEdit;
    if (!edit)
        return;
    // Decides how a wrapped line may break: "anywhere" also splits a word too long for the line.
    // It has no effect once a horizontal bar switches wrapping off below.
    edit->setWordWrapMode(getDecoration()->getStyleProperty(SA_wrapPolicy, nullptr) == QLatin1String("anywhere")
                              ? QTextOption::WrapAtWordBoundaryOrAnywhere
                              : QTextOption::WordWrap);
    bool const vertical = value == QLatin1String("vertical") || value == QLatin1String("both");
    bool const horizontal = value == QLatin1String("horizontal") || value == QLatin1String("both");
    edit->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // With a horizontal bar long lines run on and are scrolled to, so nothing is wrapped.
    if (horizontal) {
        edit->setLineWrapMode(QTextEdit::NoWrap);
        return;
    }
    edit->setLineWrapMode(QTextEdit::WidgetWidth);
    if (value == QLatin1String("vertical"))
        edit->setLineWrapColumnOrWidth(getDecoration()->getAdjustedWidth());
}

// The text edit takes the flag as given, whereas FWidget is told read-only also when the
// decoration is uneditable. The tool box follows the flag, and an enabled search bar is closed on
// each call, in whichever direction the state changes.
void FTextEdit::setReadOnly(bool readOnly)
{
    if (m_textEdit)
        m_textEdit->setReadOnly(readOnly);
    if (m_container) {
        if (QFrame* const toolBox = m_container->toolBox())
            toolBox->setEnabled(!readOnly);
        if (m_container->isSearchEnabled())
            m_container->closeSearch();
    }
    Decoration const* const d = getDecoration().data();
    FWidget::setReadOnly(readOnly || (d->hasAUIUneditable() && d->getAUIUneditable()));
}

// ---- Value and cursor ----------------------------------------------------------------

void FTextEdit::runtimeSelection(int* start, int* end) const
{
    // The caller must have checked m_textEdit. The start is never greater than the end, so the
    // direction in which the user selected is not passed on.
    QTextCursor const cursor = m_textEdit->textCursor();
    *start = cursor.selectionStart();
    *end = cursor.selectionEnd();
    if (!isHtml())
        return;
    miniHtmlParser const parser(m_textEdit->toPlainText(), m_textEdit->text());
    parser.convertPlainToHTMLCursor(*start, *end, *start, *end);
}

// Sends the field's current text to the runtime and, if asked, the selection. It does nothing once
// the application has ended or the view is being deleted.
void FTextEdit::askForValueValidation(bool withCursor)
{
    View* const view = getView();
    if (!m_textEdit || !getFormElement() || !view || view->isApplicationEnded() || view->isBeingDeleted())
        return;
    // The value goes before the cursor because the positions sent below count in this text.
    view->getControllerUI()->sendAttribute(getFormElement(), NAttr::Value, m_textEdit->text(), false);
    if (m_ignoreCursor || !withCursor)
        return;
    int start = 0;
    int end = 0;
    runtimeSelection(&start, &end);
    view->sendCursor(getDecoration()->getParent(), start, end, false);
}

// Applied whether or not the field is current: the runtime may place the
// cursor of a field the user sees.
void FTextEdit::updateCursor() const
{
    WTextEdit* const edit = m_textEdit;
    if (m_ignoreCursor || !edit)
        return;
    Node const* const field = getDecoration()->getParent().node();
    if (!field)
        return;
    // A missing or non-numeric attribute reads as 0. Negative values are tolerated: the second end
    // is raised to 0 here, and both are bounded again after the conversion.
    int cursor = field->getAttribute(NAttr::Cursor).toInt();
    int cursor2 = qMax(0, field->getAttribute(NAttr::Cursor2).toInt());
    // Positions in HTML that is no longer what the widget shows are taken
    // as they are.
    if (isHtml() && getFormElement() && edit->text() == getFormElement()->getAUIValue()) {
        miniHtmlParser const parser(edit->toPlainText(), edit->text());
        parser.convertHTMLtoPlainCursor(cursor, cursor2, cursor, cursor2);
    }
    // characterCount includes the closing paragraph separator, so the last valid position is one
    // less. For "abc" the count is 4 and the last position 3: a cursor of 10 becomes 3 and one of
    // -1 becomes 0. An empty document gives 0. Without the bounds setPosition would reject the
    // position.
    int const last = edit->document()->characterCount() - 1;
    cursor = qBound(0, cursor, last);
    cursor2 = qBound(0, cursor2, last);
    QTextCursor wanted(edit->document());
    // The first position is the anchor and the second is where the caret blinks: 2 and 5 select
    // the same characters as 5 and 2, but the caret stands at 5 or at 2.
    wanted.setPosition(cursor);
    wanted.setPosition(cursor2, QTextCursor::KeepAnchor);
    QTextCursor const current = edit->textCursor();
    // The caret is compared as well as the range, since the same selection can have it at either
    // end. When nothing differs the view is left alone, so the user's scroll position survives.
    if (wanted.selectionStart() == current.selectionStart() && wanted.selectionEnd() == current.selectionEnd()
        && wanted.position() == current.position())
        return;
    // Scrolls to the start of the selection first and then to the caret. Scrolling goes only as
    // far as needed, so a selection that fits is seen whole; in a longer one the caret's end wins.
    QTextCursor start(edit->document());
    start.setPosition(wanted.selectionStart());
    edit->setTextCursor(start);
    edit->ensureCursorVisible();
    edit->setTextCursor(wanted);
    edit->ensureCursorVisible();
}

// Asks the runtime for the focus with the cursor at a position of the plain text. A field that
// ignores the cursor asks with position 0.
void FTextEdit::requestFocusAt(int plainPosition)
{
    int position = 0;
    if (!m_ignoreCursor) {
        position = plainPosition;
        if (isHtml() && m_textEdit) {
            miniHtmlParser const parser(m_textEdit->toPlainText(), m_textEdit->text());
            // The parser converts a pair of positions; with a single one the same value goes in
            // twice and the second result is dropped.
            int unused = position;
            parser.convertPlainToHTMLCursor(position, position, position, unused);
        }
    }
    checkSendFocusRequest(position);
}

// ---- Events ----------------------------------------------------------------------

bool FTextEdit::eventFilter(QObject* watched, QEvent* event)
{
    // While the text edit is being destroyed it and its viewport are plain
    // QWidgets still sending their last events: they are no field's.
    if (!qobject_cast<WTextEdit*>(watched) && !(watched && qobject_cast<WTextEdit*>(watched->parent())))
        return FWidget::eventFilter(watched, event);
    WTextEdit* const edit = m_textEdit;
    // A text edit that passed the type test above may still belong to another field; only this
    // field's own edit and viewport are handled here.
    if (!edit || (watched != edit && watched != edit->viewport()))
        return FWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // A middle press kept to paste later asks for the field at its
        // character all the same.
        auto* const mouse = static_cast<QMouseEvent*>(event);
        // A press that is not kept for pasting takes the ordinary path of FWidget.
        if (!keepPastePress(watched, mouse))
            return FWidget::eventFilter(watched, event);
        // cursorForPosition expects viewport coordinates, as a press delivered to the viewport has
        // them. The result counts in plain text, and requestFocusAt converts it for HTML.
        requestFocusAt(edit->cursorForPosition(mouse->pos()).position());
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // Its first press asked for the field already.
        return keepPastePress(watched, static_cast<QMouseEvent*>(event)) || FWidget::eventFilter(watched, event);
    case QEvent::KeyPress: {
        auto* const key = static_cast<QKeyEvent*>(event);
        Qt::KeyboardModifiers const mods = key->modifiers();
        // Qt reports the keypad's Enter with KeypadModifier, hence the two forms. With Shift or
        // Ctrl held the key is no line key and goes on to offerKey below.
        if ((mods == Qt::NoModifier && key->key() == Qt::Key_Return)
            || (mods == Qt::KeypadModifier && key->key() == Qt::Key_Enter))
            return filterLineKey(key, textEditNode()->getAUIWantReturns(), QStringLiteral("\n"));
        if (mods == Qt::NoModifier && key->key() == Qt::Key_Tab)
            return filterLineKey(key, textEditNode()->getAUIWantTabs(), QStringLiteral("\t"));
        // Comes before the search keys: Ctrl+F or F3 reaches the search bar only if offerKey did
        // not take it.
        if (offerKey(key))
            return true;
        if (m_container && m_container->isSearchEnabled()) {
            if (mods == Qt::ControlModifier && key->key() == Qt::Key_F) {
                m_container->showSearch();
                return true;
            }
            // F3 searches forwards and Shift+F3 backwards; with other modifiers the key is passed
            // on.
            if (key->key() == Qt::Key_F3 && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
                if (mods == Qt::NoModifier)
                    m_container->searchNext();
                else
                    m_container->searchPrevious();
                return true;
            }
        }
        return FWidget::eventFilter(watched, event);
    }
    case QEvent::FocusIn:
        // Insert or overwrite mode belongs to the view, so it is picked up anew each time the
        // field gets the focus. Without a view the field inserts.
        setInsertMode(!getView() || getView()->isInsertMode());
        // Coming back from another window repaints nothing.
        if (m_windowActive)
            repaintCellItem();
        // Must follow the test above: the flag suppresses one repaint, for the first FocusIn after
        // the window was deactivated, and is then set again.
        m_windowActive = true;
        if (m_container)
            m_container->enableToolBox(!isReadOnly());
        // The text edit still handles the event itself, but FWidget's filter is not run for it,
        // unlike for FocusOut.
        return false;
    case QEvent::FocusOut:
        // Unlike on FocusIn, the cell is repainted here without looking at the window flag.
        repaintCellItem();
        if (m_container) {
            m_container->enableToolBox(false);
            m_container->updateREToolBox();
        }
        return FWidget::eventFilter(watched, event);
    case QEvent::WindowDeactivate:
        m_windowActive = false;
        return FWidget::eventFilter(watched, event);
    default:
        return FWidget::eventFilter(watched, event);
    }
}

QWidget* FTextEdit::pasteTarget() const
{
    // The viewport rather than the edit, since that is where mouse presses arrive.
    return m_textEdit ? m_textEdit->viewport() : nullptr;
}

// Handles Return, Enter and Tab, and consumes the key in each case. If the field does not want it,
// the key is merely offered elsewhere. If it does, the controller may claim it first; otherwise
// the character is inserted by hand, because the widget will not see the event.
bool FTextEdit::filterLineKey(QKeyEvent* event, bool wanted, QString const& insert)
{
    WTextEdit* const edit = m_textEdit;
    bool const watch = watchesTouch();
    // The text is fetched only when a change has to be reported, which spares a long text being
    // built for each key.
    QString const before = watch ? edit->text() : QString();
    if (!wanted) {
        offerKey(event);
    } else if (!getView() || !getView()->getControllerUI()->checkKeyEvent(event)) {
        int const limit = maxLength();
        // A limit of 0 or less means no limit. With a limit of 10, a text of 9 characters still
        // takes the key and one of 10 does not.
        if ((limit <= 0 || edit->text().size() < limit) && !edit->isReadOnly()) {
            edit->insertPlainText(insert);
            edit->ensureCursorVisible();
        }
    }
    // Compares the texts instead of noting the insertion, so a change made while the key was being
    // offered is reported too.
    if (watch && edit && edit->text() != before)
        valueChanged();
    return true;
}

// The search bar of a read-only text closed: the keyboard focus goes back
// where the runtime has it.
void FTextEdit::giveRuntimeFocusBack()
{
    View* const view = getView();
    if (!view)
        return;
    // The current node is preferred; the main node takes the focus when there is none.
    if (Node* const current = view->getCurrentNode().node())
        current->setFocus();
    else if (view->getMainNode())
        view->getMainNode()->setFocus();
}

bool FTextEdit::hasFocus() const
{
    return m_textEdit && m_textEdit->hasFocus();
}

void FTextEdit::focusOut()
{
    if (!m_textEdit)
        return;
    // Clearing the selection keeps the caret where it was, so the field shows no highlight after
    // losing the focus but does not lose its place.
    QTextCursor cursor = m_textEdit->textCursor();
    cursor.clearSelection();
    m_textEdit->setTextCursor(cursor);
}

void FTextEdit::setInsertMode(bool insert)
{
    if (m_textEdit)
        m_textEdit->setOverwriteMode(!insert);
}

bool FTextEdit::handleLocalAccelerators(QKeyEvent* event)
{
    return m_textEdit && m_textEdit->handleLocalAccelerators(event);
}

// Changes are watched only while the window has a "dialogtouched" action
// to perform.
bool FTextEdit::watchesTouch() const
{
    return bool(touchAction());
}

int FTextEdit::maxLength() const
{
    return textEditNode()->getAUIMaxLength();
}

QString FTextEdit::stretch() const
{
    return textEditNode()->getAUIStretch();
}

// ---- Clipboard --------------------------------------------------------------------

void FTextEdit::editCopy() const
{
    // Without a selection the clipboard keeps what it had, and a password field's text is not
    // copied.
    if (m_textEdit && m_textEdit->textCursor().hasSelection() && !isPasswordField())
        m_textEdit->copy();
}

void FTextEdit::editCut() const
{
    if (!m_textEdit)
        return;
    m_textEdit->cut();
    const_cast<FTextEdit*>(this)->valueChanged();
}

// The widget cuts a paste to the length limit; the clipboard keeps all.
void FTextEdit::editPaste() const
{
    WTextEdit* const edit = m_textEdit;
    if (!edit || edit->isReadOnly() || QApplication::clipboard()->text().isEmpty())
        return;
    QString const before = edit->text();
    edit->paste();
    // A paste may leave the text as it was, for instance when the length limit lets nothing in,
    // and then no change is reported. The cast is needed because the clipboard methods are const
    // and valueChanged is not.
    if (edit->text() != before)
        const_cast<FTextEdit*>(this)->valueChanged();
}

void FTextEdit::copyToClipboard() const
{
    WTextEdit* const edit = m_textEdit;
    if (!edit || isPasswordField())
        return;
    // Copying goes through the widget's selection, so the user's own cursor and selection are
    // saved and put back afterwards.
    QTextCursor const saved = edit->textCursor();
    edit->selectAll();
    edit->copy();
    edit->setTextCursor(saved);
}

// ---- Frame, colours and style -----------------------------------------------------------

void FTextEdit::setWidgetFrame(bool on)
{
    if (auto* const frame = qobject_cast<QFrame*>(getWidget()))
        frame->setFrameStyle(on ? QFrame::Box : QFrame::NoFrame);
}

void FTextEdit::setWidgetBackground(WColor const& color) const
{
    // Frame, text edit and viewport are separate widgets with backgrounds of their own, and the
    // viewport is the one behind the text, so each gets the colour.
    if (QWidget* const frame = getWidget())
        Utilities::setWidgetBackground(frame, color, nullptr, true);
    if (m_textEdit) {
        Utilities::setWidgetBackground(m_textEdit, color, nullptr, true);
        Utilities::setWidgetBackground(m_textEdit->viewport(), color, nullptr, true);
    }
}

void FTextEdit::applyBackground(QPixmap const& pixmap, bool flag) const
{
    if (flag || !m_textEdit)
        return;
    Utilities::setWidgetBackgroundImage(m_textEdit->viewport(), pixmap);
    // A null pixmap has been handed to the viewport as well, but it does not switch on background
    // filling.
    if (pixmap.isNull())
        return;
    getWidget()->setAutoFillBackground(true);
    m_textEdit->setAutoFillBackground(true);
    m_textEdit->viewport()->setAutoFillBackground(true);
}

void FTextEdit::applyLookAndFeel(QStyle* style)
{
    if (QWidget* const frame = getWidget())
        Utilities::setWidgetStyle(frame, style);
    if (!m_textEdit)
        return;
    Utilities::setWidgetStyle(m_textEdit, style);
    // A style set on a QWidget does not pass to its children, so the scroll bars are given it one
    // by one.
    Utilities::setWidgetStyle(m_textEdit->horizontalScrollBar(), style);
    Utilities::setWidgetStyle(m_textEdit->verticalScrollBar(), style);
}

void FTextEdit::repaintCellItem() const
{
    if (!isInTableView())
        return;
    // Column -1 stands for the value's own column. There may be no item for the cell, and then
    // there is nothing to repaint.
    if (WTableItem* const item = getWTableItemFromWTable(getTablePrivate(), -1, false))
        item->update();
}

// A table cell's colours are its item's: the delegate paints them.
void FTextEdit::doApplyColor(WColor const& fg, WColor const& bg) const
{
    if (isInTableView()) {
        if (WTableItem* const item = getWTableItemFromWTable(getTablePrivate(), -1, false))
            item->setPalette(fg, bg);
        return;
    }
    FWidget::doApplyColor(fg, bg);
    // A valid background has been dealt with by FWidget. What follows gives the viewport its
    // default look when no colour is set.
    if (bg.isValid() || !m_textEdit)
        return;
    QWidget* const viewport = m_textEdit->viewport();
    bool const active = getActiveState() == Active;
    // An inactive field that is not reversed gets a transparent base, so what lies behind the
    // viewport shows through. Otherwise the viewport is filled with the application's own base
    // colour, from the active or the disabled group according to the field's state.
    if (viewport->backgroundRole() == QPalette::Base && !active && !isReverse()) {
        QPalette palette = viewport->palette();
        palette.setBrush(QPalette::All, QPalette::Base, Qt::transparent);
        viewport->setPalette(palette);
    } else {
        Utilities::setWidgetBackground(
            viewport, QApplication::palette().color(active ? QPalette::Active : QPalette::Disabled, QPalette::Base),
            nullptr, true);
    }
}

// ---- Sizes ------------------------------------------------------------------------

namespace {

bool hasVerticalBar(QString const& scrollBars)
{
    return scrollBars == QLatin1String("vertical") || scrollBars == QLatin1String("both");
}

bool hasHorizontalBar(QString const& scrollBars)
{
    return scrollBars == QLatin1String("horizontal") || scrollBars == QLatin1String("both");
}

int lineEditHeight(QFont const& font)
{
    QLineEdit* const reference = Utilities::getStaticLineEdit();
    // The reference line edit is shared between callers, so its font is set on each call before
    // the size is read.
    reference->setFont(font);
    return reference->sizeHint().height();
}

} // namespace

// Adds to the base width the room for the vertical bar and the document's margin on both sides.
// With a base of 200, a bar of 16 and a margin of 4 the result is 200 + 16 + 8 = 224.
int FTextEdit::getPixelWidth() const
{
    double width = FWidget::getPixelWidth();
    if (m_textEdit) {
        if (hasVerticalBar(textEditNode()->getAUIScrollBars()))
            width += m_textEdit->verticalScrollBar()->sizeHint().width();
        width += 2 * m_textEdit->document()->documentMargin();
    }
    return int(width);
}

// The field is never lower than a line edit in the same font, and the horizontal bar comes on top
// of that. With a line edit of 22, a base of 60, a margin of 4 and a bar of 16 give 68 + 16 = 84.
// At an adjusted height of 1 the margins are left out, so a base of 18 without a bar is raised to
// 22.
int FTextEdit::getPixelHeight() const
{
    double height = FWidget::getPixelHeight();
    if (!m_textEdit)
        return int(height);
    if (getDecoration()->getAdjustedHeight() >= 2)
        height += 2 * m_textEdit->document()->documentMargin();
    int result = qMax(int(height), lineEditHeight(getWidget()->font()));
    if (hasHorizontalBar(textEditNode()->getAUIScrollBars()))
        result += m_textEdit->horizontalScrollBar()->sizeHint().height();
    return result;
}

// The width for a size of 1 plus the frame on both sides and the vertical bar; the document margin
// is not counted. The decoration's font stands in while there is no widget.
int FTextEdit::getMinimumPixelWidth() const
{
    QFontMetrics const metrics(getWidget() ? getWidget()->font() : getDecoration()->getFont());
    int width = getDecoration()->getDefaultPixelWidth(metrics, 1) + 2 * getFrameWidth();
    if (m_textEdit && hasVerticalBar(textEditNode()->getAUIScrollBars()))
        width += m_textEdit->verticalScrollBar()->sizeHint().width();
    return width;
}

int FTextEdit::getMinimumPixelHeight() const
{
    QFont const font = getWidget() ? getWidget()->font() : getDecoration()->getFont();
    int height = getDecoration()->getPixelHeight(QFontMetrics(font), 1) + 2 * getFrameWidth();
    if (m_textEdit && hasHorizontalBar(textEditNode()->getAUIScrollBars()))
        height += m_textEdit->horizontalScrollBar()->sizeHint().height();
    // Here the bar is already included when the line edit's height is applied as the lower bound,
    // whereas getPixelHeight adds the bar afterwards.
    return qMax(height, lineEditHeight(font));
}

int FTextEdit::minimumPixelWidth() const
{
    return getMinimumPixelWidth();
}

int FTextEdit::minimumPixelHeight() const
{
    return getMinimumPixelHeight();
}

// Only a screen array: a table's cell hands its double clicks and wheel on
// to the table's view itself, and the table's own filter would take every
// resize of the text area for one of the table.
QObject* FTextEdit::cellContainer()
{
    Shared<FormElement> const& holder = getFormElement();
    if (!holder || holder->getTag() != NName::NodeValue)
        return nullptr;
    Shared<Node> const container = holder->getMainContainer();
    // The result is null for any container other than a matrix, and also for one whose node is not
    // a QObject.
    return container && container->getTag() == NName::NodeMatrix ? dynamic_cast<QObject*>(container.node())
                                                                   : nullptr;
}

// ---- Rich text --------------------------------------------------------------------

void FTextEdit::currentCharFormatChanged(QTextCharFormat const& format)
{
    // The font at the caret is remembered because RichTextFormat::apply needs it as the starting
    // point of the next command.
    m_currentFont = format.font();
    updateREViews();
}

// Refreshes the local actions tied to this field and then the tool box, so both show the format at
// the caret.
void FTextEdit::updateREViews()
{
    if (getView() && getFormElement())
        getView()->getLocalActionManager()->updateActionViews(Shared<Node>(getFormElement()));
    if (m_container)
        m_container->updateREToolBox();
}

// Carries out one command, whether it comes from the tool box's signal or from the richText
// methods below. Bold, italic and underline are reported as a change of the value.
void FTextEdit::runRichTextCommand(RichTextFormat::Command command)
{
    if (!m_textEdit)
        return;
    RichTextFormat::apply(m_textEdit, command, m_currentFont);
    switch (command) {
    case RichTextFormat::Bold:
    case RichTextFormat::Italic:
    case RichTextFormat::Underline:
        valueChanged();
        break;
    case RichTextFormat::AlignLeft:
    case RichTextFormat::AlignCenter:
    case RichTextFormat::AlignRight:
    case RichTextFormat::AlignJustify:
    case RichTextFormat::ListBullet:
    case RichTextFormat::ListDecimal:
        // Alignment and lists belong to the paragraph and leave the character format alone, so
        // currentCharFormatChanged cannot be relied on to refresh the buttons and it is done here.
        updateREViews();
        break;
    default:
        break;
    }
}

void FTextEdit::richTextBold()
{
    runRichTextCommand(RichTextFormat::Bold);
}

void FTextEdit::richTextItalic()
{
    runRichTextCommand(RichTextFormat::Italic);
}

void FTextEdit::richTextUnderline()
{
    runRichTextCommand(RichTextFormat::Underline);
}

void FTextEdit::richTextAlignLeft()
{
    runRichTextCommand(RichTextFormat::AlignLeft);
}

void FTextEdit::richTextAlignRight()
{
    runRichTextCommand(RichTextFormat::AlignRight);
}

void FTextEdit::richTextAlignCenter()
{
    runRichTextCommand(RichTextFormat::AlignCenter);
}

void FTextEdit::richTextAlignJustify()
{
    runRichTextCommand(RichTextFormat::AlignJustify);
}

void FTextEdit::richTextListBullet()
{
    runRichTextCommand(RichTextFormat::ListBullet);
}

void FTextEdit::richTextListDecimal()
{
    runRichTextCommand(RichTextFormat::ListDecimal);
}

void FTextEdit::richTextIncreaseFontSize()
{
    runRichTextCommand(RichTextFormat::IncreaseFontSize);
}

void FTextEdit::richTextDecreaseFontSize()
{
    runRichTextCommand(RichTextFormat::DecreaseFontSize);
}

void FTextEdit::richTextIncreaseIndent()
{
    runRichTextCommand(RichTextFormat::IncreaseIndent);
}

void FTextEdit::richTextDecreaseIndent()
{
    runRichTextCommand(RichTextFormat::DecreaseIndent);
}

// Goes straight to RichTextFormat: the refresh of the action views in runRichTextCommand does not
// take place on this path.
void FTextEdit::setListType(listType kind)
{
    if (m_textEdit)
        RichTextFormat::setListType(m_textEdit, kind);
}

// Answers false when there is no text edit, as does the decimal variant.
bool FTextEdit::isTextListBullet() const
{
    return m_textEdit && RichTextFormat::isTextListBullet(m_textEdit);
}

bool FTextEdit::isTextListDecimal() const
{
    return m_textEdit && RichTextFormat::isTextListDecimal(m_textEdit);
}

#include "moc_ftextedit.cpp"
