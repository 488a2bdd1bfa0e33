/*
 * Connects a node of the form tree with the Qt widget that shows it: attributes set by the runtime
 * reach the widget here, and what the user types or clicks goes back as values, cursors, actions
 * and focus requests. Attribute changes largely just mark flags in m_flags; afterUpdateDone() then
 * applies style, cursor, font, colours and alignment together. Style colours run through
 * setColor() and applyColor() to doApplyColor(), which skips a line edit whose inputs are
 * unchanged. A press or context menu on a field that is not current is kept and replayed once the
 * runtime grants the field. Form element, view, widget and editor may be missing; the decoration
 * must be there.
 */
#include "view/fields/fwidget.h"

#include "controller/session/controllerui.h"
#include "controller/session/pendinginput.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/actionmanager.h"
#include "view/actions/actionnode.h"
#include "view/actions/localactionmanager.h"
#include "view/actions/nlocalaction.h"
#include "view/fields/keptclick.h"
#include "view/fields/nformfield.h"
#include "view/forms/nvalue.h"
#include "view/tables/nmatrix.h"
#include "view/tables/nscrollarea.h"
#include "view/tables/ntable.h"
#include "view/tables/pasteintable.h"
#include "view/tables/valuecontainernode.h"
#include "view/tree/names.h"
#include "view/tree/runtimefocus.h"
#include "view/tree/schema/auivalues.h"
#include "view/tree/styleattributes.h"
#include "view/tree/stylemanager.h"
#include "view/widget/dragscope.h"
#include "view/widget/sizefixable.h"
#include "view/widget/wcolor.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"
#include "view/windows/showscheduler.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimerEvent>

#include <memory>

namespace {

// Tags are compared by address, not by text, so the caller must pass the NName constant itself. A
// null node has no tag and gives false, which lets callers pass a container without testing it.
bool hasTag(Node const* node, char const* tag)
{
    return node && node->getTag() == tag;
}

// Decorations that show a value but never edit it.
bool isDisplayOnlyDecoration(Node const* decoration)
{
    return hasTag(decoration, NName::NodeLabel) || hasTag(decoration, NName::NodeProgressBar)
        || hasTag(decoration, NName::NodeImage);
}

// Just the text "1" counts as true: a missing attribute, "0" or "true" are false, and so is a null
// node.
bool isTrue(Node const* node, char const* name)
{
    return node && node->getAttribute(name) == QLatin1String("1");
}

// What a decoration's pixel width depends on: the font, the width in
// characters, its sample text, and without a sample the decoration's kind
// (its tag), whose default measures another text (a spin field digits, a
// time field a time).
struct PixelWidthKey {
    QFont font;
    int length;
    QString sample;
    char const* kind;
    bool operator==(PixelWidthKey const& other) const
    {
        return length == other.length && kind == other.kind && sample == other.sample && font == other.font;
    }
};

// The kind is hashed by its address, because operator== compares it that way too; hashing its text
// would also work but cost more. The global functions are named with :: since this overload hides
// them inside the namespace.
uint qHash(PixelWidthKey const& key, uint seed = 0)
{
    return ::qHash(key.font, seed) ^ ::qHash(key.length, seed) ^ ::qHash(key.sample, seed)
        ^ ::qHash(static_cast<void const*>(key.kind), seed);
}

// Measuring a sample text shapes it anew each time (about 7 % of what a
// line edit field cost to build); a form's fields share a few fonts and
// widths, so each is measured once for the process.
int measuredPixelWidth(Decoration const* decoration, QFont const& font)
{
    static QHash<PixelWidthKey, int> widths;
    int const length = decoration->getAdjustedWidth();
    // A sample counts when the decoration has one, uses it and it is not empty. Otherwise the
    // default text of the decoration's kind is measured, and the kind has to be part of the key.
    bool const sampled = decoration->hasAUISample() && decoration->isAUISampleUsed()
        && !decoration->getAUISample().isEmpty();
    // With a sample the kind is left null, so that different kinds share one entry: two
    // decorations with the same font, width 10 and sample "M" are measured once, whatever their
    // tags.
    PixelWidthKey key{font, length, sampled ? decoration->getAUISample() : QString(),
                      sampled ? nullptr : decoration->getTag()};
    auto it = widths.constFind(key);
    if (it != widths.constEnd())
        return it.value();
    // Keeps the cache bounded. The 1025th distinct key empties it and starts again with one entry,
    // so it holds at most 1024; the widths dropped are simply measured again when asked for.
    if (widths.size() >= 1024)
        widths.clear();
    // Whatever this call depends on must be part of PixelWidthKey, or one decoration would get
    // another's width. The frame is not included here; getPixelWidth() adds it, as it depends on
    // the widget's style.
    int const width = decoration->getPixelWidth(QFontMetrics(font), length);
    widths.insert(std::move(key), width);
    return width;
}

} // namespace

// The flags start at zero and the active state as unknown, so that the first setActive() is not
// taken for a repeat, whichever state it brings. Widget and editor are set later, so methods
// called before that must cope without them.
FWidget::FWidget(View* view, Shared<FormElement> const& formElement, Shared<Decoration> const& decoration,
                 QObject* parent, QString const& name)
    : QObject(parent), m_view(view), m_formElement(formElement), m_decoration(decoration), m_flags()
{
    m_flags.activeState = ActiveUnknown;
    setObjectName(name);
}

// The reset timer was started for this object and must not fire after it is gone; view and timer
// manager are tested because they may have gone first. A context menu event still waiting is owned
// here. The editor pointer is dropped without deleting the editor.
FWidget::~FWidget()
{
    if (m_resetTimer && m_view && m_view->getTimerManager())
        m_view->getTimerManager()->killTimer(m_resetTimer, __FILE__, __LINE__);
    delete m_pendingContextMenu;
    m_editor.clear();
}

// The member is cleared before the widget is handed on for deletion, so that code running
// meanwhile finds no widget instead of one half destroyed.
void FWidget::deleteWidget()
{
    QWidget* const widget = m_widget.data();
    m_widget.clear();
    DragScope::deleteOutside(widget);
}

// ---- FieldHost ----------------------------------------------------------------------

QString FWidget::picture() const
{
    return m_decoration->isAUIPictureUsed() ? m_decoration->getAUIPicture() : QString();
}

QString FWidget::shift() const
{
    return m_decoration->getAUIShift();
}

bool FWidget::autoNext() const
{
    return m_decoration->getAUIAutoNext();
}

QString FWidget::sizePolicy() const
{
    return m_decoration->getAUISizePolicy();
}

// The dialog type lives on the holder's main container: the form field
// itself, or the screen array or table above a cell.
QString FWidget::dialogType() const
{
    // The search starts at the holder and ends at the first node that has a dialog type, even when
    // that type is empty. Without such a node, or without a holder, the result is a null string.
    for (Node const* node = m_formElement.node(); node; node = node->getParent().node()) {
        if (node->hasAUIDialogType())
            return node->getAUIDialogType();
    }
    return QString();
}

bool FWidget::isCurrentField() const
{
    return m_formElement && m_formElement->isCurrentNode();
}

bool FWidget::isInTableView() const
{
    auto const* value = dynamic_cast<NValue const*>(m_formElement.node());
    return value && value->isInWTableView();
}

// Counts in the unit the program uses for lengths. Without a view it is UTF-8 bytes, so "é" counts
// 2; with character semantics on the main node it is QString's UTF-16 units, so "é" counts 1 and a
// character outside the basic plane 2; otherwise the controller counts.
int FWidget::textLength(QString const& text) const
{
    if (!m_view)
        return text.toUtf8().size();
    Shared<NUserInterface> const& root = m_view->getMainNode();
    if (root && root->getAUICharLengthSemantics())
        return text.length();
    return m_view->getControllerUI()->MBStringLength(text);
}

// A negative cached value means not measured yet. afterUpdateDone() sets it back to -1, so a
// change that alters the size has to be followed by that call before the new width shows here.
int FWidget::pixelWidth() const
{
    if (m_cachedPixelWidth < 0)
        m_cachedPixelWidth = getPixelWidth();
    return m_cachedPixelWidth;
}

int FWidget::pixelHeight() const
{
    if (m_cachedPixelHeight < 0)
        m_cachedPixelHeight = getPixelHeight();
    return m_cachedPixelHeight;
}

// A key bound to an action of the window performs it and goes no further.
bool FWidget::offerKey(QKeyEvent* event)
{
    return m_view && m_view->getControllerUI()->checkForActionKey(event);
}

bool FWidget::isDraggedFromOwnTable() const
{
    return m_formElement && m_formElement->isDraggedFromMyTable();
}

// True means that a paste over several cells was under way and has been moved on to its next cell;
// false leaves the caller to do its ordinary work.
bool FWidget::continueTablePaste()
{
    PasteInTable* const paste = m_view ? m_view->pasteInTable() : nullptr;
    if (!paste || !paste->isUnderWay())
        return false;
    paste->pasteNextCell();
    return true;
}

QMenu* FWidget::createContextMenu(QWidget* parent)
{
    return m_view ? m_view->createContextMenu(this, parent) : nullptr;
}

void FWidget::appendMenuWithActions(QMenu* menu)
{
    if (m_view)
        m_view->getActionManager()->appendMenuWithActions(menu);
}

// The flag is stored before the refresh, so that the actions are updated with the present
// selection and not the previous one.
void FWidget::updateLocalActionViews(bool selectedText)
{
    if (!m_view || !m_formElement)
        return;
    m_view->getLocalActionManager()->setSelectedTextFlag(selectedText);
    m_view->getLocalActionManager()->updateActionViews(Shared<Node>(m_formElement));
}

// The cast goes from the widget to an interface beside it, so a widget that does not implement
// SizeFixable is silently left alone.
void FWidget::scheduleSizeFix(QWidget* widget)
{
    if (auto* const fixable = dynamic_cast<SizeFixable*>(widget)) {
        if (m_view)
            m_view->getShowScheduler().addWidgetToBeFixed(fixable);
    }
}

// ---- Input reported to the runtime ---------------------------------------------------

void FWidget::askForValueValidation(bool withCursor)
{
    // Without an editor there is no text to send; adapters of other widgets use sendValue().
    // Nothing goes out once the application has ended or the view is being deleted. The value is
    // sent before the cursor, which is a position in that value.
    if (!m_editor || !m_formElement || !m_view || m_view->isApplicationEnded() || m_view->isBeingDeleted())
        return;
    m_view->getControllerUI()->sendAttribute(m_formElement, NAttr::Value, m_editor->text(), false);
    if (withCursor)
        sendCursor();
}

void FWidget::sendValue(QString const& value) const
{
    if (!m_formElement || !m_view || m_view->isApplicationEnded() || m_view->isBeingDeleted())
        return;
    m_view->getControllerUI()->sendAttribute(m_formElement, NAttr::Value, value, false);
}

// Decides whether a press or wheel turn on the field is kept from the widget (true) or reaches it
// (false). The container chooses the rule: a screen array first, then a table column, then a plain
// form field. A holder that is not current asks the runtime for the focus with -1, that is,
// without a caret position. In input arrays and tables the event still reaches the widget unless
// the field is read-only.
bool FWidget::filterFieldClick(QEvent* event, ArrayFocusRule rule)
{
    Node* const holder = m_formElement.node();
    if (!holder)
        return false;
    // A wheel event is no QMouseEvent, so the cast below would be wrong for it; the type is tested
    // first.
    if (event->type() != QEvent::Wheel
        && holder->checkCtrlRightClick(holder->getMainWidget(), static_cast<QMouseEvent*>(event)))
        return true;
    // The node that has the focus in the view: its current node, or the main node while there is
    // none.
    Node* const focus = !m_view ? nullptr
                                : (m_view->getCurrentNode() ? m_view->getCurrentNode().node() : m_view->getMainNode().node());
    Node* const container = m_decoration->getParent().node();
    // Being the array's focused cell is enough under the looser rule. With ArrayMustHaveFocus the
    // array itself must hold the view's focus too, so a press on its current cell asks again when
    // the focus lies elsewhere in the form.
    if (auto* const matrix = dynamic_cast<NMatrix*>(container)) {
        bool current = matrix->getFocusedValue().node() == holder;
        if (rule == ArrayMustHaveFocus)
            current = current && focus == matrix;
        if (!current)
            m_formElement->sendFocusRequest(-1);
        return m_flags.readOnly;
    }
    if (hasTag(container, NName::NodeTableColumn)) {
        // Rows of a display array are chosen, not edited: the press asks for the row and never
        // reaches the widget.
        if (container->getDialogType() == NEnum::DisplayArray) {
            m_formElement->sendFocusRequest(-1);
            return true;
        }
        auto* const table = dynamic_cast<NTable*>(container->getParent().node());
        if (!table || table->getCurrentCellValue().node() != holder)
            m_formElement->sendFocusRequest(-1);
        return m_flags.readOnly;
    }
    // A field that is not active, or whose state is not known yet, cannot get the focus by a
    // click. The focus is put back on the node that has it, and the event is used up.
    if (m_flags.activeState != Active) {
        if (focus)
            focus->setFocus();
        return true;
    }
    if (isCurrentField())
        return m_flags.readOnly;
    // An active field that is not current asks for the focus and still lets the press through, so
    // that the widget can react to it while the answer is under way.
    m_formElement->sendFocusRequest(-1);
    return false;
}

bool FWidget::filterComboWheel(QEvent* event)
{
    FormElement* const holder = m_formElement.data();
    // A cell's screen array scrolls, unless its input keeps the field's own
    // rules, which its array applies; a table's view scrolls.
    if (!holder || holder->getTag() != NName::NodeFormField)
        return false;
    // In a display array the wheel belongs to the scroll area around the field, never to the combo
    // box, so true is returned even when no area was found.
    if (holder->getDialogType() == NEnum::DisplayArray) {
        if (Shared<NScrollArea> const area = NScrollArea::findScrollArea(Shared<Node>(holder)))
            area->eventFilterFromEx(m_widget, event);
        return true;
    }
    // A wheel turn over a combo box that is not current is swallowed; otherwise scrolling across
    // the form would change its value.
    return !holder->isCurrentNode();
}

// A state that is still unknown does not stop the request; just a known inactive one does. The
// cursor is passed on as given, where -1 is what callers without a caret position use.
void FWidget::checkSendFocusRequest(int cursor)
{
    // A screen array's row that is not current takes no input in an Input
    // or Construct dialog, but a press there still asks for it.
    if (!m_formElement || isCurrentField() || (m_flags.activeState == Inactive && !isScreenArrayRow()))
        return;
    m_formElement->sendFocusRequest(cursor);
}

void FWidget::sendCursor() const
{
    if (!m_editor || !m_view)
        return;
    // The cursor attributes live on the decoration's container, not on the form element, so the
    // comparison and the report both use that node.
    Shared<Node> const node = m_decoration->getParent();
    if (!node)
        return;
    int cursor2 = 0;
    int cursor = 0;
    // The selection's start lands in cursor2 and the caret end in cursor, the same pairing that
    // updateCursor() reads back: with characters 2 to 5 selected, cursor2 is 2 and cursor is 5.
    m_editor->getSelection(&cursor2, &cursor);
    // The whole text selected on entry, as the runtime asked (0, -1), is no
    // move of the user's.
    if (m_editor->hasSelectedText() && m_editor->selectedText() == m_editor->text()
        && node->getAttribute(NAttr::Cursor).toInt() == 0 && node->getAttribute(NAttr::Cursor2).toInt() == -1)
        return;
    m_view->sendCursor(node, cursor, cursor2, false);
}

// Handles a change made by the user. The "dialogtouched" action goes first, then the container
// says whether the program wants to hear of changes. A change to report goes out at once when the
// holder is where the focus is; otherwise it is marked as validationPending and nothing is sent
// here. The mark falls when the runtime sets a value, in updateEditorAttribute().
void FWidget::doOnChange()
{
    valueChanged();
    bool changeReported = false;
    Node* const container = m_decoration->getParent().node();
    if (auto* const field = dynamic_cast<NFormField*>(m_formElement.node())) {
        changeReported = field->doOnChange();
        // A reported change in a field that is not current yet has to wait: its value would reach
        // the runtime while another field is the current one.
        m_flags.validationPending = changeReported && !isCurrentField();
    } else if (auto* const cells = dynamic_cast<ValueContainerNode*>(container)) {
        changeReported = cells->doOnChange();
        if (changeReported) {
            // A column answers for its table, a screen array for itself.
            Node* const owner = hasTag(container, NName::NodeTableColumn) ? container->getParent().node() : container;
            Node* const focus = m_view && m_view->getCurrentNode() ? m_view->getCurrentNode().node()
                                                                   : (m_view ? m_view->getMainNode().node() : nullptr);
            // For cells the test is on the array or table and not on the cell, because that is the
            // node that becomes current in the view.
            m_flags.validationPending = owner != focus;
        } else {
            m_flags.validationPending = false;
        }
    }
    if (changeReported && !m_flags.validationPending) {
        // Value and cursor are sent before the change is announced, so that the runtime handles
        // the change with the text it belongs to.
        askForValueValidation(true);
        if (m_formElement && m_view)
            m_view->getControllerUI()->changeReported(*m_formElement);
    }
}

// The first change of a dialog tells the runtime, when it asked for it with
// an active "dialogtouched" action, at once.
Shared<ActionNode> FWidget::touchAction() const
{
    if (!m_view || !m_formElement)
        return Shared<ActionNode>();
    Shared<ActionNode> const touched = m_view->getActionManager()->getActionNodeByNameAndWindow(
        QStringLiteral("dialogtouched"), m_formElement->getOwnWindow());
    // An action that exists but cannot be triggered now counts as none, so valueChanged() sends
    // nothing for it.
    return ActionManager::canTrigger(touched.data()) ? touched : Shared<ActionNode>();
}

void FWidget::valueChanged()
{
    Shared<ActionNode> const touched = touchAction();
    if (!touched)
        return;
    m_view->getControllerUI()->actionPerformed(Shared<Node>(touched));
    // Flushed here and not left to the next turn: in doOnChange() the value itself may be sent
    // right after, and the touch has to come before it.
    m_view->getControllerUI()->flush();
}

void FWidget::clicked() {}

// The unique connection keeps a second call with the same editor from adding another one, which
// would move two fields on for each autoNextReached. A null editor is allowed and leaves the
// adapter without one.
void FWidget::setEditor(WLineEdit* editor)
{
    m_editor = editor;
    if (editor)
        connect(editor, &WLineEdit::autoNextReached, this, &FWidget::moveToNextField, Qt::UniqueConnection);
}

void FWidget::moveToNextField()
{
    performFieldMove(NLocalAction::NextField);
}

void FWidget::moveToPreviousField()
{
    performFieldMove(NLocalAction::PrevField);
}

// Moving goes through the runtime as an action of the holder's window. No widget gets the focus
// here; that follows when the runtime makes another field current.
void FWidget::performFieldMove(QString const& name)
{
    if (m_view && m_formElement)
        m_view->getControllerUI()->actionPerformed(name, m_formElement->getOwnWindow());
}

void FWidget::copyToClipboard() const
{
    // Hidden text must not leave the field through the clipboard; editCopy() has the same test.
    if (!m_editor || isPasswordField())
        return;
    QApplication::clipboard()->setText(m_editor->text());
}

// One of three signs is enough: the editor hides its text, the decoration is marked, or the form
// element is. The attributes also cover adapters without an editor, and the editor covers an echo
// mode set on it directly.
bool FWidget::isPasswordField() const
{
    return (m_editor && m_editor->echoMode() != QLineEdit::Normal) || m_decoration->getAUIIsPassword()
        || (m_formElement && m_formElement->getAUIIsPassword());
}

// ---- Attributes -----------------------------------------------------------------------

void FWidget::updateAttribute(char const* name, QString const& value)
{
    // Names are compared by address, so the caller must pass the NAttr constant; an equal text
    // from elsewhere would match nothing. Colours and fonts are only marked here, so that several
    // changes in one update cost a single application in afterUpdateDone().
    if (name == NAttr::Color || name == NAttr::Reverse) {
        m_flags.colorChanged = true;
    } else if (name == NAttr::Bold || name == NAttr::Underline || name == NAttr::FontPitch) {
        m_flags.fontChanged = true;
    } else if (name == NAttr::Comment) {
        if (m_widget)
            m_widget->setToolTip(value);
    } else if (name == NAttr::DialogType) {
        m_flags.construct = value == NEnum::Construct;
    } else if (name == NAttr::NoEntry) {
        // A query takes input in every field.
        if (!m_flags.construct)
            setReadOnly(value == QLatin1String("1"));
    } else if (m_editor
               && (name == NAttr::Value || name == NAttr::IsPassword || name == NAttr::MaxLength
                   || name == NAttr::Justify || name == NAttr::NumAlign)) {
        updateEditorAttribute(name, value);
    }
}

// Needs an editor, which updateAttribute() has checked. Its signals stay blocked for the whole
// call, because a text set by the runtime must not be taken for typing and reported back as a
// change of the user's.
void FWidget::updateEditorAttribute(char const* name, QString const& value)
{
    QSignalBlocker const blocker(m_editor.data());
    if (name == NAttr::Value) {
        // The runtime's value replaces whatever the user's unsent change was, so there is nothing
        // left to validate, even when the text turns out to be the same.
        m_flags.validationPending = false;
        QString const text = m_decoration->getValueToDisplay(value);
        // Setting an equal text would still clear the selection, the undo history and the caret's
        // place, so it is skipped. A real change is marked, and afterUpdateDone() then restores
        // the caret from the node's attributes.
        if (text != m_editor->text()) {
            m_editor->setText(text);
            m_flags.valueChanged = true;
            // Setting a text leaves the caret at its end, which would scroll a long value out of
            // view. A read-only field shows its beginning instead.
            if (m_editor->isReadOnly())
                m_editor->setCursorPosition(0);
        }
    } else if (name == NAttr::IsPassword) {
        m_editor->setEchoMode(value == QLatin1String("1") ? QLineEdit::Password : QLineEdit::Normal);
    } else if (name == NAttr::MaxLength) {
        // Below 1 is no limit: a negative Qt maximum would empty the field.
        int const limit = qMax(0, value.toInt());
        // The editor's own limit uses 0 for none, while Qt needs a real maximum: "0" and "-1" both
        // give limit 0 with a maximum of 32000, and "10" gives 10 for both.
        m_editor->setLengthLimit(limit);
        m_editor->setMaxLength(limit == 0 ? 32000 : limit);
        // The maximum may now be shorter than the old caret position: a caret at 8 under a maximum
        // of 5 goes to 5.
        m_editor->setCursorPosition(qMin(m_editor->cursorPosition(), m_editor->maxLength()));
    } else {
        m_flags.alignmentChanged = true;
    }
}

// Ends an update: applies what the flags collected, then clears them. A changed state can select
// other style rules, so it goes through the form element's style, and the plain colours are set
// directly just when that path is not taken or there is no form element.
void FWidget::afterUpdateDone()
{
    if (m_flags.stateChanged) {
        if (m_formElement) {
            m_flags.stateChanged = false;
            m_formElement->updateStyle(nullptr);
        } else if (m_flags.colorChanged) {
            setColor();
        }
    } else if (m_flags.colorChanged) {
        setColor();
    }
    // Done only after a new text, so that an update of some other attribute does not move the
    // caret while the user types.
    if (m_flags.valueChanged) {
        m_flags.valueChanged = false;
        updateCursor();
    }
    if (m_flags.fontChanged) {
        setFont();
        // A new font resets the palette.
        if (m_editor)
            setColor();
    }
    if (m_flags.alignmentChanged) {
        updateAlignment();
        m_flags.alignmentChanged = false;
    }
    // Cleared this late because both the state and the font branch above may have to set the
    // colours.
    m_flags.colorChanged = false;
    // Font, sample or width may have changed during the update, so both sizes are measured again
    // when next asked for.
    m_cachedPixelWidth = -1;
    m_cachedPixelHeight = -1;
}

// The state change is marked even for a repeated call, so that the next afterUpdateDone() applies
// the style anew. The rest is done only for a real change.
void FWidget::setActive(bool active)
{
    m_flags.stateChanged = true;
    unsigned const state = active ? Active : Inactive;
    if (m_flags.activeState == state)
        return;
    // Must be stored before setReadOnly(), which reads it to decide whether the editor may be
    // typed in.
    m_flags.activeState = state;
    m_flags.colorChanged = true;
    // Inactivity makes the editor read-only, not the adapter.
    bool const readOnly = m_flags.readOnly;
    // setReadOnly() overwrites the adapter's flag, so the flag is saved and put back. A writable
    // field made inactive gets a read-only editor with the flag still false; made active again,
    // its editor opens without anyone having to remember why it was closed.
    setReadOnly(!active || readOnly);
    m_flags.readOnly = readOnly;
}

// Keeps two things apart: the adapter's own flag, which takes the argument as it is, and the
// editor's state, which may be stricter. For combo boxes the editor is left untouched and only the
// flag changes.
void FWidget::setReadOnly(bool readOnly)
{
    if (m_editor && !hasTag(m_decoration.node(), NName::NodeComboBox)
        && !hasTag(m_decoration.node(), NName::NodeRipCOMBO)) {
        // An inactive field's editor stays read-only whatever the adapter's
        // own flag becomes (a dialog type that opens the rows).
        bool editorReadOnly = readOnly || m_flags.activeState == Inactive;
        // The decoration can close an editor that would otherwise be open. Its uneditable
        // attribute decides first; only when that does not apply does the not-editable one count.
        if (!editorReadOnly) {
            Decoration const* const d = m_decoration.data();
            if (d->hasAUIUneditable() && d->isAUIUneditableUsed() && d->getAUIUneditable())
                editorReadOnly = true;
            else if (d->hasAUINotEditable() && d->isAUINotEditableUsed())
                editorReadOnly = d->getAUINotEditable();
        }
        m_editor->setReadOnly(editorReadOnly);
    }
    m_flags.readOnly = readOnly;
}

void FWidget::setSelected(bool selected)
{
    m_flags.stateChanged = true;
    if (selected == m_flags.selected)
        return;
    m_flags.selected = selected;
    m_flags.colorChanged = true;
    // Text marked in the current field survives when its row loses the row selection; in the other
    // cases a marked text would mix with the colours of the row.
    if (m_editor && (!m_formElement || selected || !isCurrentField()))
        m_editor->deselect();
}

// Tells the adapter that its style has just been applied, so that afterUpdateDone() does not do
// the same work again for the marks already set.
void FWidget::styleApplied()
{
    m_flags.stateChanged = false;
    m_flags.colorChanged = false;
}

// Wider than the flag alone: decorations that merely show a value, an inactive container and a
// no-entry field are read-only as well. No-entry does not count in a Construct dialog, where
// updateAttribute() ignores it too.
bool FWidget::isReadOnly() const
{
    if (isDisplayOnlyDecoration(m_decoration.node()))
        return true;
    Node const* const field = m_decoration->getParent().node();
    if (field && field->hasAUIActive() && !field->getAUIActive())
        return true;
    // isTrue() is false for a null node, so the dialog type is read only when there is a
    // container.
    if (isTrue(field, NAttr::NoEntry) && field->getDialogType() != NEnum::Construct)
        return true;
    return m_flags.readOnly;
}

// Builds the state bits that style rules are matched against. An inactive or unknown field has
// StateInactive alone. A display array gives display and active, with focus just for a form field
// that has the array's focus. Otherwise it is input, active or not, with query and focus added:
// the current no-entry field of an Input dialog gets StateInput, StateInactive and StateFocus.
int FWidget::getBasicSelectorState() const
{
    if (m_flags.activeState != Active)
        return StateInactive;
    if (dialogType() == NEnum::DisplayArray) {
        int const state = StateDisplay | StateActive;
        bool const daFocus = hasTag(m_formElement.node(), NName::NodeFormField) && m_formElement->hasDAFocus();
        return daFocus ? state | StateFocus : state;
    }
    int state = StateInput | StateInactive;
    if (!isDisplayOnlyDecoration(m_decoration.node())) {
        Node const* const field = m_decoration->getParent().node();
        bool const fieldActive = !field || !field->hasAUIActive() || field->getAUIActive();
        bool const noEntry = isTrue(field, NAttr::NoEntry) && field->getDialogType() != NEnum::Construct;
        // Within an input dialog, StateActive means that the field can be typed in: the container
        // is active, no-entry does not apply and the adapter is not read-only. A display-only
        // decoration stays inactive.
        if (fieldActive && !noEntry && !m_flags.readOnly)
            state = StateInput | StateActive;
    }
    if (m_flags.construct)
        state |= StateQuery;
    if (isCurrentField())
        state |= StateFocus;
    return state;
}

// ---- Focus and cursor --------------------------------------------------------------------

void FWidget::setFocus()
{
    if (!m_widget)
        return;
    // A disabled widget cannot take the focus in Qt, so it is enabled first.
    m_widget->setEnabled(true);
    if (m_editor)
        m_editor->setFocus(Qt::ShortcutFocusReason);
    else
        m_widget->setFocus(Qt::ShortcutFocusReason);
    // The field is usually current by now, and a current editable field is aligned for typing, not
    // by "justify". The kept press comes last, because its paste needs the focused widget.
    updateAlignment();
    pasteAtKeptPress();
}

bool FWidget::hasFocus() const
{
    return m_widget && m_widget->hasFocus();
}

// Besides giving up the focus it undoes the traces of editing: no marked text, the caret back at
// the start so that the beginning of a long value shows, and the alignment set again for a field
// that may not be current any more.
void FWidget::focusOut()
{
    if (m_widget)
        m_widget->clearFocus();
    if (m_editor) {
        m_editor->deselect();
        m_editor->setCursorPosition(0);
    }
    updateAlignment();
}

// Puts the runtime's cursor on the editor. Qt wants a start and a length: cursor2 = 2 and cursor =
// 5 become a selection of 3 characters from 2 with the caret at 5, and equal values give a bare
// caret. A field that is not current shows no selection.
void FWidget::updateCursor() const
{
    if (!m_editor || m_editor->isReadOnly())
        return;
    if (isCurrentField()) {
        Node const* const field = m_decoration->getParent().node();
        int const cursor = field->getAttribute(NAttr::Cursor).toInt();
        int const cursor2 = field->getAttribute(NAttr::Cursor2).toInt();
        m_editor->setSelection(cursor2, cursor - cursor2);
        return;
    }
    m_editor->deselect();
    if (isReadOnly())
        m_editor->setCursorPosition(0);
}

// Alignment depends on whether the field is being edited. With numeric alignment on and "justify"
// set to "center", the text stands right while the field is current and editable, and in the
// centre otherwise. A "justify" text other than "right" or "center" gives left.
void FWidget::updateAlignment() const
{
    if (!m_editor)
        return;
    Node const* const field = m_decoration->getParent().node();
    bool const numAlign = isTrue(field, NAttr::NumAlign);
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (isCurrentField() && !m_editor->isReadOnly()) {
        // "justify" is not applied while editing.
        if (numAlign)
            horizontal = Qt::AlignRight;
    } else if (!m_decoration->isAUIJustifyUsed()) {
        // Without "justify" numbers still stand right, except in a combo box, which follows
        // numeric alignment only while it is edited.
        if (numAlign && !hasTag(m_decoration.node(), NName::NodeComboBox))
            horizontal = Qt::AlignRight;
    } else {
        QString const& justify = m_decoration->getAUIJustify();
        if (justify == QLatin1String("right"))
            horizontal = Qt::AlignRight;
        else if (justify == QLatin1String("center"))
            horizontal = Qt::AlignHCenter;
    }
    m_editor->setAlignment(horizontal | Qt::AlignVCenter);
}

// ---- Font and colours -------------------------------------------------------------------

void FWidget::setFont()
{
    // The holder's font rules win over the decoration's, which is used just for a decoration
    // without a form element.
    m_flags.fontChanged = false;
    Node* const node = m_formElement ? static_cast<Node*>(m_formElement.node()) : m_decoration.node();
    node->updateFont(m_widget, -1);
}

void FWidget::setColor()
{
    Node const* const node = m_formElement ? static_cast<Node const*>(m_formElement.node()) : m_decoration.node();
    int state = -1;
    WColor const fg(node->getStyleProperty(SA_textColor, &state));
    WColor bg;
    // With a background image the colour is not read at all: bg stays invalid, and the later steps
    // take that as no colour asked for by the style.
    if (node->getStyleProperty(SA_backgroundImage, &state).isEmpty())
        bg = WColor(node->getStyleProperty(SA_backgroundColor, &state));
    applyColor(fg, bg);
}

// Works out the final colours from three sources. A selected row may settle them in
// selectionColors(). Otherwise the colour and reverse attributes count, the cell's own if it uses
// one of them, else the decoration's. The style's fg and bg fill in what the attributes leave
// open.
void FWidget::applyColor(WColor const& fg, WColor const& bg)
{
    Node const* source = m_decoration.node();
    if (!m_formElement) {
        m_flags.reverse = false;
    } else {
        // With both highlights on, the adapter returns without touching its colours, as painting
        // over them would hide the table's highlight.
        if (!fg.isValid() && !bg.isValid() && m_formElement->isInWTableView() && isCurrentField()) {
            // The table paints the current cell itself.
            if (tableHighlightsCurrentCell())
                return;
            m_flags.reverse = false;
        }
        if (m_flags.selected && selectionColors(fg, bg))
            return;
        auto const* const value = dynamic_cast<AuiValue const*>(m_formElement.node());
        if (value && (value->isAUIColorUsed() || value->isAUIReverseUsed()))
            source = value;
    }
    QString name;
    bool reverse = false;
    if (auto const* const decoration = dynamic_cast<Decoration const*>(source)) {
        // "white" is treated as no colour given, so the style's text colour applies instead.
        if (decoration->isAUIColorUsed() && decoration->getAUIColor() != QLatin1String("white"))
            name = decoration->getAUIColor();
        reverse = decoration->getAUIReverse();
    } else if (auto const* const value = dynamic_cast<AuiValue const*>(source)) {
        if (value->isAUIColorUsed() && value->getAUIColor() != QLatin1String("white"))
            name = value->getAUIColor();
        reverse = value->getAUIReverse();
    }
    // Stored before the colours are applied, because the steps behind doApplyColor() read it to
    // decide whether an inactive field may become transparent.
    m_flags.reverse = reverse;
    WColor rfg;
    WColor rbg;
    // Reverse moves the named colour to the background. With "red", a plain field gets red text
    // and a reversed one a red background under the application's text colour; the style's fg is
    // used as text on a reversed field only when no colour is named.
    if (!reverse) {
        rfg = name.isEmpty() ? fg : WColor::translateForeColor(name);
    } else {
        rbg = WColor::translateBackColor(name);
        rfg = QApplication::palette().color(QPalette::Active, QPalette::Text);
        if (name.isEmpty() && fg.isValid())
            rfg = fg;
    }
    // The style's background fills in only where reverse gave none, so a reversed colour wins over
    // the style.
    if (!rbg.isValid() && bg.isValid())
        rbg = bg;
    doApplyColor(rfg, rbg);
}

// Both highlights set by some style and not turned off for this field.
bool FWidget::tableHighlightsCurrentCell() const
{
    if (!m_view)
        return false;
    StyleManager const& styles = m_view->getStyleManager();
    for (SA_Name const name : {SA_highlightCurrentCell, SA_highlightCurrentRow}) {
        if (styles.attributeCount(name) < 1 || Utilities::isSANoLike(m_formElement->getStyleProperty(name, nullptr)))
            return false;
    }
    return true;
}

// The current row of a display array; true when the colours were applied.
bool FWidget::selectionColors(WColor const& fg, WColor const& bg)
{
    // A form element is required here. False sends applyColor() on to its ordinary colours: for
    // holders that are neither a form field nor a cell, and for input dialogs, where a row is
    // edited and not picked.
    Node const* const holder = m_formElement.node();
    bool const isField = hasTag(holder, NName::NodeFormField);
    if (!isField && !hasTag(holder, NName::NodeValue))
        return false;
    QString const type = dialogType();
    if (type == NEnum::Input || type == NEnum::Construct)
        return false;
    // A cell's screen record is its container's.
    Node const* const recordNode = m_decoration->getParent().node();
    bool const screenRecord = recordNode && !recordNode->getAttribute(NAttr::ScreenRecord).isNull();
    bool const daFocus = holder->hasDAFocus();
    // A table view shows its current row in the inactive colours while
    // another node holds the focus.
    bool const inTable = m_formElement->isInWTableView();
    Node const* const focus = !m_view ? nullptr
        : m_view->getCurrentNode()    ? m_view->getCurrentNode().node()
                                      : m_view->getMainNode().node();
    bool const tableWithoutFocus = inTable && m_formElement->getMainContainer().node() != focus;
    WColor rfg;
    WColor rbg;
    if (m_flags.activeState == Inactive || (screenRecord && !daFocus && !isField) || tableWithoutFocus) {
        // Outside tables, an active field comes here only as a cell of a screen record without the
        // array's focus. It keeps the inactive highlight in a display array; in another dialog
        // both colours stay invalid, and doApplyColor() goes back to the defaults. Inactive fields
        // and tables without the focus always get the inactive highlight.
        bool const noColours = !inTable && m_flags.activeState != Inactive
            && !(screenRecord && type == NEnum::DisplayArray && !daFocus);
        if (!noColours) {
            rbg = QApplication::palette().color(QPalette::Inactive, QPalette::Highlight);
            rfg = QApplication::palette().color(QPalette::Inactive, QPalette::HighlightedText);
        }
    } else if (screenRecord && isField) {
        // Fixed greys stand in for the colours that the style does not give.
        rfg = fg.isValid() ? fg : WColor(QColor(0x77, 0x77, 0x77));
        rbg = bg.isValid() ? bg : WColor(QColor(0xfa, 0xfa, 0xfa));
    } else {
        rbg = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
        rfg = getForegroundColorForCurrentRowInMatrix();
    }
    doApplyColor(rfg, rbg);
    return true;
}

// The class name in the call below goes past an override of doApplyColor(), so an override can use
// this method without coming back to itself.
void FWidget::applyColorOverForm(WColor const& fg, WColor const& bg) const
{
    QWidget* const widget = m_widget;
    if (!widget)
        return;
    // The form shows around the field. The widget keeps the transparent
    // colours, which it reports, and draws its boxes and rings with the
    // application's (Utilities::framesPalette).
    FWidget::doApplyColor(fg, bg.isValid() ? bg : WColor(QColor(Qt::transparent)));
}

// A single difference must be enough to apply the colours again. Palettes are compared by their
// cache keys, which change with the content, and that is much cheaper than comparing brushes.
bool FWidget::AppliedColors::operator==(AppliedColors const& other) const
{
    return fg == other.fg && bg == other.bg && state == other.state && parent == other.parent
        && parentPalette == other.parentPalette && applicationPalette == other.applicationPalette
        && classPalette == other.classPalette && widgetPalette == other.widgetPalette
        && editorPalette == other.editorPalette;
}

// Everything doApplyColor reads, with the palettes it would start from.
FWidget::AppliedColors FWidget::colorInputs(WColor const& fg, WColor const& bg) const
{
    // Needs both the widget and the editor; doApplyColor() calls it only when they are there.
    AppliedColors inputs;
    inputs.fg = fg;
    inputs.bg = bg;
    QWidget const* const widget = m_widget;
    bool const transparent = m_formElement && m_formElement->hasTransparentBackground();
    bool const inTable = m_formElement && m_formElement->isInWTableView();
    // Packs the small inputs into one number: bit 0 selected, bits 1 and 2 the active state, bits
    // 3 to 7 one flag each, the widget's background role from bit 8 and the editor's from bit 16.
    // A new input needs a free bit, and an active state above 3 would run into the reverse flag.
    inputs.state = m_flags.selected | m_flags.activeState << 1 | m_flags.reverse << 3 | transparent << 4
        | inTable << 5 | widget->isEnabled() << 6 | mustUnsetPalette() << 7 | widget->backgroundRole() << 8
        | m_editor->backgroundRole() << 16;
    inputs.parent = widget->parentWidget();
    inputs.parentPalette = inputs.parent ? inputs.parent->palette().cacheKey() : 0;
    inputs.applicationPalette = QApplication::palette().cacheKey();
    inputs.classPalette = QApplication::palette(widget).cacheKey();
    inputs.widgetPalette = widget->palette().cacheKey();
    inputs.editorPalette = m_editor->palette().cacheKey();
    return inputs;
}

void FWidget::doApplyColor(WColor const& fg, WColor const& bg) const
{
    QWidget* const widget = m_widget;
    if (!widget)
        return;
    // Only a line-edit field's writes all stay on its widget and editor,
    // whose palettes the inputs hold.
    AppliedColors inputs;
    if (m_editor) {
        // When nothing that the result depends on has changed, including the palettes on the
        // widget and editor now, the work is skipped. Setting a palette is costly in Qt, as it
        // spreads to children and repaints.
        inputs = colorInputs(fg, bg);
        if (inputs == m_appliedColors)
            return;
    }
    bool const inTable = m_formElement && m_formElement->isInWTableView();
    // A selected row that is inactive counts as unselected here, so its palette is built anew like
    // that of an ordinary field.
    bool const unselected = !(m_flags.selected && m_flags.activeState != Inactive);
    QWidget const* const parent = widget->parentWidget();
    // True for a field with a background of its own on a parent whose background is fully
    // transparent; its own background then has to be reset first.
    bool const overTransparent = m_formElement && !m_formElement->hasTransparentBackground() && parent
        && parent->palette().brush(parent->backgroundRole()).color().alpha() == 0;
    if (unselected && overTransparent && !inTable && widget == m_editor) {
        applyOwnLineEditColors(fg, bg);
    } else {
        applyColorSteps(fg, bg, unselected && overTransparent);
    }
    if (m_editor) {
        // The palettes are recorded as they are after the write, not before. The next call with
        // the same colours then finds them unchanged and returns, while a palette set from
        // elsewhere in between has another key and makes the colours go on again.
        inputs.widgetPalette = widget->palette().cacheKey();
        inputs.editorPalette = m_editor->palette().cacheKey();
        m_appliedColors = inputs;
    }
}

// The palette of applyColorSteps built in one piece and set once, for the
// most common field of a form: a line edit, its own widget, on a
// transparent grid. Resetting the background makes its role solid in every
// group, so there is no texture to keep.
void FWidget::applyOwnLineEditColors(WColor const& fg, WColor const& bg) const
{
    QWidget* const widget = m_widget;
    // Must start from the same palette as applyColorSteps(), or a field would change its look when
    // it moves from one route to the other.
    QPalette palette = mustUnsetPalette() ? QPalette() : QApplication::palette(widget);
    palette.setBrush(QPalette::Disabled, QPalette::Text, palette.brush(QPalette::Inactive, QPalette::Text));
    // The reset comes before the given background, which would otherwise be wiped out again.
    Utilities::putResetBackground(palette, widget);
    if (bg.isValid()) {
        // A fully transparent background must not be filled, so that what lies behind the field
        // shows.
        widget->setAutoFillBackground(bg.alpha() != 0);
        Utilities::putBackground(palette, widget, bg);
    }
    if (fg.isValid())
        Utilities::putForeground(palette, widget, fg);
    bool const active = m_flags.activeState == Active;
    QPalette::ColorRole const role = widget->backgroundRole();
    // Without a background of its own the field takes the application's colour, from the disabled
    // group when it is not active, and in all groups so that it looks the same enabled or not.
    palette.setBrush(QPalette::All, role,
                     bg.isValid() ? QColor(bg)
                                  : QApplication::palette().color(active ? QPalette::Active : QPalette::Disabled, role));
    // An inactive field lets its parent show through. The grey #c0c0c0 is handled like no
    // background: an inactive field with it becomes transparent, while a reversed one keeps the
    // grey.
    if (role == QPalette::Base && !active && !m_flags.reverse && (!bg.isValid() || bg == QColor(0xc0, 0xc0, 0xc0)))
        palette.setBrush(QPalette::All, QPalette::Base, Qt::transparent);
    widget->setPalette(palette);
}

// The general route, in small steps on the live widget. Every step reads the palette that the one
// before left, so the order matters: start palette, background, the editor's colours, and the
// widget's text colour at the end.
void FWidget::applyColorSteps(WColor const& fg, WColor const& bg, bool resetBackground) const
{
    QWidget* const widget = m_widget;
    bool const active = m_flags.activeState == Active;
    bool const inTable = m_formElement && m_formElement->isInWTableView();
    // A selected row that is not inactive keeps the palette it has, and the highlight colours go
    // on top of it.
    if (!(m_flags.selected && m_flags.activeState != Inactive)) {
        QPalette palette = mustUnsetPalette() ? QPalette() : QApplication::palette(widget);
        // Disabled fields are not greyed.
        palette.setBrush(QPalette::Disabled, QPalette::Text, palette.brush(QPalette::Inactive, QPalette::Text));
        widget->setPalette(palette);
        if (resetBackground)
            Utilities::resetBackgroundColor(widget);
        // An empty palette sets no role of its own, so the cell's editor takes over its
        // surroundings' colours again instead of keeping those of an earlier cell.
        if (inTable && m_editor)
            m_editor->setPalette(QPalette());
    }
    if (bg.isValid()) {
        setWidgetBackground(bg);
    } else if (inTable && widget->parentWidget()) {
        // A cell editor without colour of its own shows the table's.
        QPalette::ColorGroup const group = widget->isEnabled() ? QPalette::Active : QPalette::Disabled;
        // The parent's colour is read from the group the widget itself is drawn with, so that a
        // disabled cell matches its table.
        QWidget const* const parent = widget->parentWidget();
        setWidgetBackground(WColor(parent->palette().color(group, parent->backgroundRole())));
    }
    if (WLineEdit* const editor = m_editor) {
        // The text colour goes in before the palette is copied: the copy is written back whole
        // below and would otherwise undo it.
        Utilities::setWidgetForeground(editor, fg);
        QPalette palette = editor->palette();
        QPalette::ColorRole const role = editor->backgroundRole();
        QBrush const current = palette.brush(role);
        // A textured brush is a background image and stays. In a table without a colour given the
        // editor is left alone too, since the table's background was set just above.
        if (current.texture().isNull() && current.textureImage().isNull() && (bg.isValid() || !inTable)) {
            QColor const color = bg.isValid()
                ? QColor(bg)
                : QApplication::palette().color(active ? QPalette::Active : QPalette::Disabled, role);
            palette.setBrush(QPalette::All, role, color);
        }
        // An inactive field without colour of its own shows its parent.
        if (role == QPalette::Base && !active && !m_flags.reverse
            && (!bg.isValid() || bg == QColor(0xc0, 0xc0, 0xc0)))
            palette.setBrush(QPalette::All, QPalette::Base, Qt::transparent);
        editor->setPalette(palette);
    }
    Utilities::setWidgetForeground(widget, fg);
}

// With the flag set, a widget that is a QFrame does not get the image.
void FWidget::applyBackground(QPixmap const& image, bool flag) const
{
    if (!m_widget || (flag && qobject_cast<QFrame*>(m_widget.data())))
        return;
    Utilities::setWidgetBackgroundImage(m_widget, image);
}

void FWidget::setWidgetBackground(WColor const& color) const
{
    if (m_widget)
        Utilities::setWidgetBackground(m_widget, color);
}

void FWidget::applyLookAndFeel(QStyle* style)
{
    if (m_widget)
        Utilities::setWidgetStyle(m_widget, style);
}

// True makes the colour code start from an empty palette, which inherits from the parent; false
// would start from the application's palette for the widget's class.
bool FWidget::mustUnsetPalette() const
{
    return true;
}

WColor FWidget::getForegroundColorForCurrentRowInMatrix() const
{
    return QApplication::palette().color(QPalette::Active, QPalette::HighlightedText);
}

// ---- Sizes and widgets --------------------------------------------------------------------

int FWidget::getFrameWidth() const
{
    // Before the widget exists the application's style answers, so a size asked for early may
    // differ from the later one under another style.
    QStyle const* const style = m_widget ? m_widget->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_widget);
}

// The text's width plus the frame on both sides, and one pixel more inside a table view: 80 with a
// frame of 2 gives 84, and 85 in a table. The decoration's font serves until the widget exists.
int FWidget::getPixelWidth() const
{
    QFont const font = m_widget ? m_widget->font() : m_decoration->getFont();
    int const width = measuredPixelWidth(m_decoration.data(), font) + 2 * getFrameWidth();
    return isInTableView() ? width + 1 : width;
}

// Reads the number before the first "px": "120px" gives 120 and "10em" gives -1, the sign for a
// size not in pixels. Text before "px" that is no whole number gives 0, and what follows "px" is
// ignored.
int FWidget::pixelsOf(QString const& size)
{
    int const px = size.indexOf(QLatin1String("px"));
    return px < 0 ? -1 : size.left(px).toInt();
}

// A cell in a table view has no frame in its height, unlike in its width: a text height of 18 with
// a frame of 2 gives 22 in a form and 18 in a table.
int FWidget::getPixelHeight() const
{
    QFontMetrics const metrics(m_widget ? m_widget->font() : m_decoration->getFont());
    int const height = m_decoration->getPixelHeight(metrics, m_decoration->getAdjustedHeight());
    return isInTableView() ? height : height + 2 * getFrameWidth();
}

// An editor that is the widget itself or lies inside it appears twice in the list, so callers must
// not count on distinct entries.
QList<QWidget*> FWidget::getWidgetList() const
{
    QList<QWidget*> list;
    if (m_widget) {
        list << m_widget;
        list << m_widget->findChildren<QWidget*>();
    }
    if (m_editor) {
        list << m_editor;
        list << m_editor->findChildren<QWidget*>();
    }
    return list;
}

// The buddy's events then pass through eventFilter(), which turns its mnemonic into a focus
// request for this field.
void FWidget::setBuddy(QWidget* buddy)
{
    if (buddy)
        buddy->installEventFilter(this);
}

bool FWidget::handleLocalAccelerators(QKeyEvent* event)
{
    return m_editor && m_editor->handleLocalAccelerators(event);
}

void FWidget::editCopy() const
{
    if (m_editor && !isPasswordField())
        m_editor->copy();
}

void FWidget::editCut() const
{
    if (m_editor)
        m_editor->cut();
}

void FWidget::editPaste() const
{
    if (m_editor && !m_editor->isReadOnly())
        m_editor->paste();
}

void FWidget::setInsertMode(bool) {}
void FWidget::setWidgetFrame(bool) {}
// The SVG and movie setters below all end in setPixmap() with what they loaded; this version drops
// the picture.
void FWidget::setPixmap(QPixmap const&, QString const&, bool, Node::pixmapType) {}

// Data that cannot be read leaves the pixmap null, and it is still passed on. The "SVG" format
// needs Qt's SVG image plugin.
void FWidget::setSVG(QByteArray const& data, QString const& name, bool flag, Node::pixmapType type)
{
    QPixmap pixmap;
    pixmap.loadFromData(data, "SVG");
    setPixmap(pixmap, name, flag, type);
}

void FWidget::setSVGByFile(QString const& fileName, QString const& name, bool flag, Node::pixmapType type)
{
    QPixmap pixmap;
    pixmap.load(fileName, "SVG");
    setPixmap(pixmap, name, flag, type);
}

// The data goes into a pixmap, which holds a single still image, so no animation plays here. Qt
// finds the format from the data.
void FWidget::setMovie(QByteArray const& data, QString const& name, bool flag, Node::pixmapType type)
{
    QPixmap pixmap;
    pixmap.loadFromData(data);
    setPixmap(pixmap, name, flag, type);
}

void FWidget::addItem(Shared<Node> const&) {}
void FWidget::removeItem(Shared<Node> const&) {}
void FWidget::updateItem(Shared<Node> const&, char const*, QString const&) {}

// ---- Accessibility ---------------------------------------------------------------------

void FWidget::setAccessibleProperties()
{
    // Asked once for the process, at the first field that gets here; the answer then holds for all
    // later fields.
    static bool const accessibilityActive = QAccessible::isActive();
    if (!accessibilityActive || !m_widget)
        return;
    Node const* const holder = m_formElement.node();
    Node const* const decoration = m_decoration.node();
    QString description = QStringLiteral(" ");
    if (holder && holder->hasAUIComment())
        description = holder->getAUIComment();
    else if (decoration->hasAUIComment())
        description = decoration->getAUIComment();
    // The description is the fallback for the name. A field with the comment "Customer number" and
    // no text on holder or decoration is announced by that comment; with a text, the text is its
    // name and the comment stays the description.
    QString name = description;
    if (holder && holder->hasAUIText())
        name = holder->getAUIText();
    else if (decoration->hasAUIText())
        name = decoration->getAUIText();
    setAccessiblePropertiesImplementation(name, description);
}

void FWidget::setAccessiblePropertiesImplementation(QString const& name, QString const& description)
{
    // A single space is used instead of an empty text, because Qt looks for a name of its own,
    // such as a buddy label's, when the accessible name is empty.
    QString const blank = QStringLiteral(" ");
    QString const shownName = name.isEmpty() ? blank : name;
    QString const shownDescription = description.isEmpty() ? blank : description;
    QWidget* target = m_widget;
    // The editor is what gets the keyboard focus, so it carries the texts and the widget around it
    // is blanked to avoid a second announcement. When both are the same widget the blanks are
    // overwritten below, so they must be written first.
    if (m_editor) {
        if (m_widget) {
            m_widget->setAccessibleName(blank);
            m_widget->setAccessibleDescription(blank);
        }
        target = m_editor;
    }
    if (!target)
        return;
    target->setAccessibleName(shownName);
    target->setAccessibleDescription(shownDescription);
}

// ---- Value reset -----------------------------------------------------------------------

void FWidget::scheduleResetValue()
{
    // An interval of 0 puts the reset off to the next turn of the event loop. While a timer runs,
    // further calls add no other, so several requests lead to one reset.
    TimerManager* const timers = m_view ? m_view->getTimerManager() : nullptr;
    if (!m_resetTimer && timers)
        m_resetTimer = timers->startTimer(this, 0, __FILE__, __LINE__, false);
}

void FWidget::timerEvent(QTimerEvent* event)
{
    if (!m_resetTimer || event->timerId() != m_resetTimer) {
        QObject::timerEvent(event);
        return;
    }
    // Stopped at once, since the reset is meant to happen one time and a Qt timer repeats.
    m_view->getTimerManager()->killTimer(m_resetTimer, __FILE__, __LINE__);
    // Keys typed ahead, replayed once the answer made the field current,
    // may come before this turn: what they typed stays.
    if (m_formElement && !holdsUserChange()) {
        // The value goes in through the form element and not straight into the widget, so that the
        // node and its adapter stay in step.
        QString const value = m_formElement->valueToShow();
        m_formElement->updateAttribute(NAttr::Value, value);
    }
}

// ---- Events and context menus --------------------------------------------------------------

bool FWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Shortcut && m_formElement) {
        // The mnemonic first does its own work; the field then asks for
        // the focus.
        if (!watched->event(event))
            return false;
        m_formElement->sendFocusRequest(-1);
        // The watched object has handled the shortcut in the call above; returning false would
        // have Qt deliver it a second time.
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        Node const* const node = m_formElement ? static_cast<Node const*>(m_formElement.node()) : m_decoration.node();
        if (node->checkCtrlRightClick(qobject_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event)))
            return true;
        askForArrayRow();
    }
    // The release of a middle press kept to paste later, or that pasted
    // already, pastes nothing now; nor does one on a field that is not
    // current, whose press the runtime refused while the button was down.
    if (event->type() == QEvent::MouseButtonRelease && watched == pasteTarget()
        && static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) {
        // The mark is good for one release, so it is read and cleared before the test, whatever
        // the outcome.
        bool const due = m_flags.pasteReleaseDue;
        m_flags.pasteReleaseDue = false;
        if (due || releaseKeptPress(static_cast<QMouseEvent*>(event)) || (m_formElement && !isCurrentField()))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

// Cells of a table view have rules of their own and do not count, even though their holder is an
// NValue too.
bool FWidget::isScreenArrayRow() const
{
    auto const* const cell = dynamic_cast<NValue const*>(m_formElement.node());
    return cell && !cell->isInWTableView() && hasTag(cell->getContainer().data(), NName::NodeMatrix);
}

void FWidget::askForArrayRow()
{
    // Whatever the widget does with the press; once, when the adapter's
    // own press handling asked already (with the caret it put); never for
    // the current row (a selection made again on it once granted).
    if (isScreenArrayRow() && m_view && !isCurrentField() && !m_view->pendingInput().isRequested(m_formElement.node()))
        m_formElement->sendFocusRequest(-1);
}

// Unlike its neighbours this one uses the view without testing it, so the caller must have made
// sure of view and form element, as keepPastePress() does.
KeptClick& FWidget::keepPress(QMouseEvent const* press, QWidget* pressed)
{
    return m_view->pendingInput().pressed(Shared<Node>(m_formElement.node()), press, pressed);
}

bool FWidget::releaseKeptPress(QMouseEvent const* release) const
{
    return m_view && m_view->pendingInput().released(release);
}

KeptClick* FWidget::grantedClick() const
{
    return m_view && m_formElement ? m_view->pendingInput().grantedClick(m_formElement.node()) : nullptr;
}

// The widget that a middle click pastes into. Null, as without an editor, switches the kept paste
// off: neither keepPastePress() nor pasteAtKeptPress() then does a thing.
QWidget* FWidget::pasteTarget() const
{
    return m_editor;
}

// True means that the press is kept and will be pasted when the field is granted. A current field
// pastes by itself and needs none of this, and neither does a platform whose clipboard has no
// mouse selection.
bool FWidget::keepPastePress(QObject* watched, QMouseEvent const* press)
{
    QWidget* const target = pasteTarget();
    // A new press makes a mark from an earlier one stale; left standing, it would swallow the
    // release of this press.
    if (watched == target)
        m_flags.pasteReleaseDue = false;
    // A double click's second press is kept too, in place of the first:
    // the field still pastes once.
    bool const pressed = press->type() == QEvent::MouseButtonPress || press->type() == QEvent::MouseButtonDblClick;
    if (!pressed || press->button() != Qt::MiddleButton || !target
        || watched != target || !m_view || !m_formElement || isCurrentField()
        || !QGuiApplication::clipboard()->supportsSelection())
        return false;
    // Kept before the request, so that the answer to that request ends it
    // when it does not grant the field.
    keepPress(press, target);
    return true;
}

// Runs from setFocus(), once the field was granted, and replays a kept middle press as a press and
// release at the same place. A kept press of another button is left alone for its own handling.
void FWidget::pasteAtKeptPress()
{
    // Guarded, because the events sent below run foreign code that may delete the widget.
    QPointer<QWidget> const target = pasteTarget();
    if (!target || !m_view || !m_formElement
        || !m_view->pendingInput().isPressed(m_formElement.node(), Qt::MiddleButton))
        return;
    KeptClick* const click = grantedClick();
    QPoint at;
    Qt::MouseButton mouseButton = Qt::NoButton;
    // The position is read before clear(), which gives the press up; it is cleared even when it
    // cannot be pasted, so that it is not replayed later.
    bool const paste = click && click->keptOn(target) && click->keptPress(at, mouseButton);
    if (click)
        click->clear();
    if (!paste)
        return;
    // Read before the events are sent, as handling them may take long enough for the button to
    // come up.
    bool const held = QApplication::mouseButtons() & Qt::MiddleButton;
    // The text widget puts its caret under the press and pastes at the
    // release: the paste goes where the person clicked, and the caret ends
    // after the pasted text, as on a current field. The caret the runtime
    // gives back with the focus is the one the press asked with, under the
    // press: applied after the paste, it would put the keys typed next
    // before the pasted text.
    QPoint const local = target->mapFromGlobal(at);
    QMouseEvent down(QEvent::MouseButtonPress, local, at, Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    if (target) {
        QMouseEvent up(QEvent::MouseButtonRelease, local, at, Qt::MiddleButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &up);
    }
    // Set only after the replayed release, which eventFilter() would otherwise stop. When the
    // button is still down, its real release is yet to come and must not paste again.
    m_flags.pasteReleaseDue = held;
    if (Shared<Node> const granted = focusRequestTarget(Shared<Node>(m_formElement)))
        granted->flags().cursorChanged = false;
}

namespace {
// Opens a granted press's pop-up once the dialog of the program that
// blocks the field's window (or is about to) closed and the window is
// active again; goes with the field.
class PopupAfterDialog : public QObject {
public:
    // The blocked argument tells whether a modal dialog blocks the window already. If not, the
    // object first waits for the WindowBlocked event of the dialog about to open.
    PopupAfterDialog(QObject* field, QWidget* window, bool blocked, std::function<void()> open)
        : QObject(field)
        , m_window(window)
        , m_blocked(blocked)
        , m_open(std::move(open))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        // Steps from blocked to unblocked. An unblock without a block before it is ignored, and a
        // new block, as when one dialog follows another, starts the waiting over.
        if (event->type() == QEvent::WindowBlocked) {
            m_blocked = true;
            m_unblocked = false;
        } else if (event->type() == QEvent::WindowUnblocked && m_blocked) {
            m_unblocked = true;
        }
        // Once the window is active again, as when the person clicked it.
        if (m_unblocked && m_window->isActiveWindow()) {
            // The filter goes first, so that events during the pop-up do not open it twice. The
            // callback is moved to a local because the pop-up may run an event loop in which this
            // object is deleted.
            m_window->removeEventFilter(this);
            std::function<void()> const open = std::move(m_open);
            deleteLater();
            open();
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    bool m_blocked;
    bool m_unblocked = false;
    std::function<void()> m_open;
};
} // namespace

// Three outcomes for a press that was kept on this widget: the pop-up opens at once when no dialog
// is in the way, it waits when the dialog belongs to this view, and it is dropped when a modal
// window from elsewhere blocks the field.
void FWidget::openPopupOfGrantedPress(KeptClick& click, QWidget* widget, std::function<void()> open)
{
    // Asked before clear(), which gives up the kept press.
    bool const on = click.keptOn(widget);
    click.clear();
    if (!on)
        return;
    QWidget* const modal = QApplication::activeModalWidget();
    bool const blocked = Node::isBlockedByModal(widget);
    bool const programs = blocked ? modal && View::getViewFromQWidget(modal) == m_view
                                  : m_view && m_view->pendingInput().dialogToShow();
    if (!blocked && !programs) {
        open();
        return;
    }
    if (!programs)
        return;
    // Between now and the dialog's end the adapter may go and the program may move the focus, so
    // both are checked again before opening.
    QPointer<FWidget> const self(this);
    new PopupAfterDialog(this, widget->window(), blocked, [self, open] {
        if (self && self->isCurrentField())
            open();
    });
}

// True tells the widget not to open its menu now. That covers two cases: the menu is stored for
// later because a focus request is still unanswered, or nothing was requested and the field is not
// current, when no menu opens at all. During a replay the answer is false, or the stored menu
// would be put off again.
bool FWidget::mustInvokeContextMenuLater(QContextMenuEvent const* event, QWidget const*)
{
    if (!m_view || m_view->isReplayingContextMenu())
        return false;
    Shared<Node> const pending = m_view->pendingInput().lastRequest();
    if (m_formElement && !isInTableView() && m_view->getCurrentNode() != m_formElement && !isCurrentField()
        && pending) {
        // The View opens it once the runtime made current what the press
        // asked for: a screen array's row makes the array current.
        m_view->pendingInput().menuAsked(focusRequestTarget(pending));
        // One event is kept at most, and the latest replaces an earlier one. It is a copy, because
        // Qt's own event does not outlive its handler.
        delete m_pendingContextMenu;
        m_pendingContextMenu =
            new QContextMenuEvent(event->reason(), event->pos(), event->globalPos(), event->modifiers());
        return true;
    }
    delete m_pendingContextMenu;
    m_pendingContextMenu = nullptr;
    // A cell editor lies on its table's current cell: its menu opens now,
    // with the table's entries after its own.
    if (isInTableView())
        return false;
    return !pending && (!m_formElement || !isCurrentField());
}

void FWidget::invokeContextMenu()
{
    // The menu runs its own event loop, during which this adapter may go.
    std::unique_ptr<QContextMenuEvent> const event(m_pendingContextMenu);
    // Emptied before the event is sent, so that neither a nested call nor the destructor deletes
    // the event a second time. It is dropped as well when there is no widget left to show a menu.
    m_pendingContextMenu = nullptr;
    QWidget* const target = m_editor ? static_cast<QWidget*>(m_editor.data()) : m_widget.data();
    if (!event || !target)
        return;
    event->setAccepted(true);
    QCoreApplication::sendEvent(target, event.get());
}

// ---- FieldHost: WComboBox ---------------------------------------------------------------

QString FWidget::styleAttribute(QString const& name) const
{
    // The table of names is built once for the process. An unknown name gives a null string, the
    // same as a missing holder.
    static QHash<QString, SA_Name> const names = getStyleAttributeMap();
    Node* holder = m_formElement.data();
    SA_Name const attribute = names.value(name, SA_None);
    if (!holder || attribute == SA_None)
        return QString();
    return holder->getStyleProperty(attribute, nullptr);
}

// 0 stands for no timer, which is also what a caller gets without a view; killSessionTimer()
// leaves its id at that value.
int FWidget::startSessionTimer(QObject* object, int interval, char const* file, int line)
{
    TimerManager* timers = m_view ? m_view->getTimerManager() : nullptr;
    return timers ? timers->startTimer(object, interval, file, line) : 0;
}

void FWidget::killSessionTimer(int& id, char const* file, int line)
{
    if (TimerManager* timers = m_view ? m_view->getTimerManager() : nullptr)
        timers->killTimer(id, file, line);
    // Reset even without a timer manager, so that the caller does not go on with the id of a timer
    // that is gone.
    id = 0;
}

void FWidget::registerQAWidget(QWidget* widget)
{
    if (m_view && m_formElement)
        m_view->addQWidget(widget, Shared<Node>(m_formElement));
}

// ---- FieldHost: WSpinEdit ----------------------------------------------------------------

QString FWidget::numberFormat() const
{
    return QString();
}

// ---- FieldHost: WButtonGroup ------------------------------------------------------------

bool FWidget::isReplayingContextMenu() const
{
    return m_view && m_view->isReplayingContextMenu();
}

// ---- FieldHost: WLineEdit ---------------------------------------------------------------

bool FWidget::isInsertMode() const
{
    // Without a view to ask, typing inserts, as is usual in a text field.
    return !m_view || m_view->isInsertMode();
}

// A window without a type counts as normal, but a field without a window does not. The decoration
// is asked for the window when there is no form element.
bool FWidget::isInNormalWindow() const
{
    Node const* holder = m_formElement ? static_cast<Node const*>(m_formElement.data()) : m_decoration.data();
    Shared<NWindow> const window = holder ? holder->getOwnWindow() : Shared<NWindow>();
    if (!window)
        return false;
    QString const type = window->getStyleProperty(SA_windowType, nullptr);
    return type.isEmpty() || type == QLatin1String("normal");
}

bool FWidget::isFormField() const
{
    return hasTag(m_formElement.data(), NName::NodeFormField);
}

// Also true for a cell whose array or table is the view's current node, since the view's focus
// rests on that container and not on the cell.
bool FWidget::holdsViewFocus() const
{
    if (!m_view || !m_formElement)
        return false;
    Node const* current = m_view->getCurrentNode().data();
    if (!current)
        return false;
    if (m_formElement.data() == current)
        return true;
    auto const* value = dynamic_cast<NValue const*>(m_formElement.node());
    return value && value->getMainContainer().data() == current;
}

// For code that comes back to the field after events have run: the holder may be on its way out,
// the view closing or the application ended, although the pointers are still set.
bool FWidget::isFieldAlive() const
{
    return m_formElement && !m_formElement->flags().destroying && m_view && !m_view->isBeingDeleted()
        && !m_view->isApplicationEnded();
}

#include "moc_fwidget.cpp"
