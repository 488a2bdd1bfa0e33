/*
 * Carries out named actions in the client, choosing the operation by the part of the name after
 * the last dot. Two paths use that base name: updateFromContext() works out from the current node
 * whether the action is active and which key it has, and perform() acts if the stored active flag
 * allows it. Both use the same helpers to find the node, table or editor concerned. Copy, cut,
 * paste and rich-text commands are judged again in perform(), since the focus may have moved; row
 * moves rely on the flag. createWidget() registers the action with the action manager and
 * destroy() unregisters it.
 */
#include "view/actions/nlocalaction.h"

#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "view/actions/actionframe.h"
#include "view/actions/actionmanager.h"
#include "view/actions/localactionmanager.h"
#include "view/fields/ftextedit.h"
#include "view/forms/nfolder.h"
#include "view/forms/nform.h"
#include "view/forms/nvalue.h"
#include "view/tables/nmatrix.h"
#include "view/tables/ntable.h"
#include "view/tables/valuecontainernode.h"
#include "view/tables/rowactiontarget.h"
#include "view/tree/schema/auilists.h"
#include "view/widget/richtextformat.h"
#include "view/widget/wtextedit.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"

// The names are matched exactly and in lower case against baseName(), so a name in other letters
// or unknown here does nothing when performed.
QString const NLocalAction::EditCopy = QStringLiteral("editcopy");
QString const NLocalAction::EditCut = QStringLiteral("editcut");
QString const NLocalAction::EditPaste = QStringLiteral("editpaste");
QString const NLocalAction::NextField = QStringLiteral("nextfield");
QString const NLocalAction::PrevField = QStringLiteral("prevfield");
QString const NLocalAction::NextRow = QStringLiteral("nextrow");
QString const NLocalAction::PrevRow = QStringLiteral("prevrow");
QString const NLocalAction::FirstRow = QStringLiteral("firstrow");
QString const NLocalAction::LastRow = QStringLiteral("lastrow");
QString const NLocalAction::NextPage = QStringLiteral("nextpage");
QString const NLocalAction::PrevPage = QStringLiteral("prevpage");
QString const NLocalAction::Interrupt = QStringLiteral("interrupt");
QString const NLocalAction::NextFolderPage = QStringLiteral("nexttab");
QString const NLocalAction::PrevFolderPage = QStringLiteral("prevtab");
QString const NLocalAction::SelectAll = QStringLiteral("selectall");
QString const NLocalAction::RichTextBold = QStringLiteral("richtextbold");
QString const NLocalAction::RichTextItalic = QStringLiteral("richtextitalic");
QString const NLocalAction::RichTextUnderline = QStringLiteral("richtextunderline");
QString const NLocalAction::RichTextAlignLeft = QStringLiteral("richtextalignleft");
QString const NLocalAction::RichTextAlignRight = QStringLiteral("richtextalignright");
QString const NLocalAction::RichTextAlignCenter = QStringLiteral("richtextaligncenter");
QString const NLocalAction::RichTextAlignJustify = QStringLiteral("richtextalignjustify");
QString const NLocalAction::RichTextListBullet = QStringLiteral("richtextlistbullet");
QString const NLocalAction::RichTextListDecimal = QStringLiteral("richtextlistdecimal");
QString const NLocalAction::RichTextIncreaseIndent = QStringLiteral("richtextincreaseindent");
QString const NLocalAction::RichTextDecreaseIndent = QStringLiteral("richtextdecreaseindent");
QString const NLocalAction::RichTextIncreaseFontSize = QStringLiteral("richtextincreasefontsize");
QString const NLocalAction::RichTextDecreaseFontSize = QStringLiteral("richtextdecreasefontsize");

namespace {

bool isRowMove(QString const& base)
{
    // One list serves perform(), updateFromContext() and movesRows(), so a new row move must be
    // added here and also get its rule in isRowActive().
    return base == NLocalAction::NextRow || base == NLocalAction::PrevRow || base == NLocalAction::FirstRow
        || base == NLocalAction::LastRow || base == NLocalAction::NextPage || base == NLocalAction::PrevPage;
}

// The formatting command of a rich-text action; false for another name.
bool richTextCommand(QString const& base, RichTextFormat::Command* command)
{
    // Built on the first call and then shared by all actions. A rich-text name missing here is
    // neither performed nor given a state, since both paths look it up in this table.
    static QHash<QString, RichTextFormat::Command> const commands{
        {NLocalAction::RichTextBold, RichTextFormat::Bold},
        {NLocalAction::RichTextItalic, RichTextFormat::Italic},
        {NLocalAction::RichTextUnderline, RichTextFormat::Underline},
        {NLocalAction::RichTextAlignLeft, RichTextFormat::AlignLeft},
        {NLocalAction::RichTextAlignCenter, RichTextFormat::AlignCenter},
        {NLocalAction::RichTextAlignRight, RichTextFormat::AlignRight},
        {NLocalAction::RichTextAlignJustify, RichTextFormat::AlignJustify},
        {NLocalAction::RichTextListBullet, RichTextFormat::ListBullet},
        {NLocalAction::RichTextListDecimal, RichTextFormat::ListDecimal},
        {NLocalAction::RichTextDecreaseIndent, RichTextFormat::DecreaseIndent},
        {NLocalAction::RichTextIncreaseIndent, RichTextFormat::IncreaseIndent},
        {NLocalAction::RichTextIncreaseFontSize, RichTextFormat::IncreaseFontSize},
        {NLocalAction::RichTextDecreaseFontSize, RichTextFormat::DecreaseFontSize}};
    auto const it = commands.constFind(base);
    // The output stays unset on this path, so callers read the command only after a true result.
    if (it == commands.constEnd())
        return false;
    *command = *it;
    return true;
}

// The toggles have a checked state; the steps (indent, font size) none.
bool isToggle(RichTextFormat::Command command)
{
    // This relies on the order of the enum: toggles must stand up to ListDecimal and steps after
    // it, or a step would get a checked state.
    return command <= RichTextFormat::ListDecimal;
}

// Whether the format at the editor's cursor has what the toggle sets.
bool isChecked(FTextEdit const* editor, RichTextFormat::Command command)
{
    WTextEdit const* const text = editor ? editor->getWTextEdit() : nullptr;
    if (!text)
        return false;
    QFont const& font = editor->currentFont();
    switch (command) {
    // Only the exact Bold weight counts, so a demi-bold or black font shows as not bold. Italic
    // below also takes in oblique fonts.
    case RichTextFormat::Bold: return font.weight() == QFont::Bold;
    case RichTextFormat::Italic: return font.style() != QFont::StyleNormal;
    case RichTextFormat::Underline: return font.underline();
    case RichTextFormat::AlignLeft: return text->alignment() & Qt::AlignLeft;
    case RichTextFormat::AlignRight: return text->alignment() & Qt::AlignRight;
    case RichTextFormat::AlignCenter: return text->alignment() & Qt::AlignHCenter;
    case RichTextFormat::AlignJustify: return text->alignment() & Qt::AlignJustify;
    case RichTextFormat::ListBullet: return editor->isTextListBullet();
    case RichTextFormat::ListDecimal: return editor->isTextListDecimal();
    default: return false;
    }
}

bool isTag(Shared<Node> const& node, char const* tag)
{
    // A null node gives false, so callers can pass a node they have not tested.
    return node && node->getTag() == tag;
}

// The cell of a table or screen array whose editor is open; null for any
// other node.
Shared<NValue> currentCell(Shared<Node> const& node)
{
    if (auto* table = isTag(node, NName::NodeTable) ? dynamic_cast<NTable*>(node.node()) : nullptr)
        return table->getCurrentCellValue();
    if (auto* matrix = isTag(node, NName::NodeMatrix) ? dynamic_cast<NMatrix*>(node.node()) : nullptr)
        return matrix->getFocusedValue();
    return Shared<NValue>();
}

// The table or screen array a row action addresses; null for other nodes.
RowActionTarget* rowTarget(Shared<Node> const& node)
{
    if (!isTag(node, NName::NodeTable) && !isTag(node, NName::NodeMatrix))
        return nullptr;
    // The cast gives null if the node's class does not implement RowActionTarget, so callers test
    // the result even for the right tags.
    return dynamic_cast<RowActionTarget*>(node.node());
}

Shared<Node> enclosingFolder(Shared<Node> node)
{
    // The search starts with the node itself, so a current folder finds itself, and with nested
    // folders the innermost one wins. Past the root the result is null.
    while (node && !isTag(node, NName::NodeFolder))
        node = node->getParent();
    return node;
}

} // namespace

NLocalAction::NLocalAction(View* view, Shared<Node> const& parent, int id)
    : AuiLocalAction(view, parent, id)
{
}

Node* NLocalAction::buildNode(View* view, Shared<Node> const& parent, int id)
{
    return new NLocalAction(view, parent, id);
}

QString NLocalAction::baseName() const
{
    // Without a dot lastIndexOf() gives -1 and mid(0) returns the whole name. In "orders.nextrow"
    // the dot is at 6, so mid(7) gives "nextrow".
    QString const name = getAUIName();
    return name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
}

QString NLocalAction::prefix() const
{
    // The first dot counts here and the last one in baseName(): "a.b.nextrow" has the prefix "a"
    // and the base "nextrow", and "b" is ignored.
    QString const name = getAUIName();
    int const dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.left(dot);
}

Shared<Node> NLocalAction::currentNode() const
{
    View* view = getView();
    if (!view)
        return Shared<Node>();
    if (view->getCurrentNode())
        return view->getCurrentNode();
    return view->getMainNode();
}

bool NLocalAction::parentAllows() const
{
    Shared<Node> const& parent = getParent();
    return !parent || !parent->hasAUIActive() || parent->getAUIActive();
}

Shared<Node> NLocalAction::target()
{
    QString const pre = prefix();
    // A prefix that leads to no window, form or registered node is not an error: the action then
    // falls back to the current node, as if it had no prefix.
    if (!pre.isEmpty()) {
        if (Shared<NWindow> const window = getOwnWindow()) {
            Shared<NForm> const form(window->getCurrentForm());
            if (form && isTag(form, NName::NodeForm)) {
                if (Shared<Node> const node = form->getNodeForLocalAction(pre))
                    return node;
            }
        }
    }
    return currentNode();
}

void NLocalAction::setFlag(char const* name, bool on)
{
    setAttributeIntern(name, on ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---- Widget part --------------------------------------------------------------

void NLocalAction::createWidget()
{
    View* view = getView();
    if (!view)
        return;
    if (Shared<Node> const defaults = view->getActionDefault(getAUIName(), getOwnForm())) {
        int const count = defaults->getAttributesCount();
        for (int i = 0; i < count; ++i) {
            char const* name = defaults->getAttributeName(i);
            // Names starting with an underscore are not copied, nor are attributes the default
            // node does not contain.
            if (!name || name[0] == '_' || !defaults->containsAttribute(name))
                continue;
            QString const value = defaults->getAttribute(name);
            // The default key replaces the action's own, while other defaults fill just the gaps
            // and leave a value the action already contains. The upper-case copy is what
            // updateRowAccelerator() goes back to later.
            if (name == NAttr::AcceleratorName) {
                setAttributeIntern(name, value);
                m_defaultAccel = value.toUpper();
            } else if (hasAttribute(name) && !containsAttribute(name)) {
                setAttributeIntern(name, value);
            }
        }
    }
    view->getActionManager()->addAction(Shared<ActionNode>(this));
}

void NLocalAction::destroy()
{
    if (View* view = getView()) {
        Shared<NLocalAction> const self(this);
        view->getActionManager()->removeAction(self);
        view->getLocalActionManager()->removeAction(self);
        Shared<NWindow> const window = getOwnWindow();
        if (ActionFrame* panel = window ? window->getDialogActionFrame() : nullptr)
            panel->removeAction(Shared<ActionNode>(this));
    }
    AuiLocalAction::destroy();
}

// ---- Performing ---------------------------------------------------------------

void NLocalAction::perform()
{
    View* view = getView();
    QString const base = baseName();
    if (!view || !getAUIActive())
        return;
    // The interrupt skips the parent's test, so it can still be sent while the dialog is inactive.
    if (base != Interrupt && !parentAllows())
        return;
    ControllerUI* controller = view->getControllerUI();
    Shared<Node> const current = currentNode();
    // Offered while the runtime's answer may make another field current,
    // an edit acts only as the field current now allows.
    bool const edits = editAllowed(base, current, view->getLocalActionManager()->hasSelectedText());
    // A true value implies a non-null current node, so the three branches need no test of their
    // own. For names other than these three it is false.
    if (base == EditCopy) {
        if (edits)
            current->editCopy();
    } else if (base == EditCut) {
        if (edits)
            current->editCut();
    } else if (base == EditPaste) {
        if (edits)
            current->editPaste();
    } else if (base == NextField) {
        controller->keyPress(QStringLiteral("Tab"), -1);
    } else if (base == PrevField) {
        controller->keyPress(QStringLiteral("Shift-Tab"), -1);
    } else if (isRowMove(base)) {
        // The table gets the base name: "orders.nextrow" arrives as "nextrow", with the prefix
        // already used by target() to find the table.
        if (RowActionTarget* rows = rowTarget(target()))
            rows->navigate(base);
    } else if (base == SelectAll) {
        // Screen arrays have no multi-row selection.
        Shared<Node> const node = target();
        if (isTag(node, NName::NodeTable)) {
            if (RowActionTarget* rows = rowTarget(node))
                rows->sendSelectAll();
        }
    } else if (base == Interrupt) {
        controller->sendInterrupt();
    } else if (base == NextFolderPage || base == PrevFolderPage) {
        // The folder is looked up from the current node, not from target(), so a prefix has no
        // effect on page moves.
        Shared<NFolder> const folder(enclosingFolder(current));
        if (folder && base == NextFolderPage)
            folder->nextPage();
        else if (folder)
            folder->prevPage();
    } else if (RichTextFormat::Command command; richTextCommand(base, &command)) {
        // Just the returned editor matters here: in a plain-text field it is null and the command
        // is dropped.
        bool possible = false;
        if (FTextEdit* const editor = richTextEditor(&possible))
            editor->runRichTextCommand(command);
    }
}

bool NLocalAction::editAllowed(QString const& base, Shared<Node> const& current, bool selectedText) const
{
    if (!current)
        return false;
    if (base == EditCopy)
        return selectedText;
    if (base == EditCut) {
        // A node without the attribute, or with a value other than "1", counts as editable.
        bool const uneditable = current->hasAttribute(NAttr::Uneditable)
            && current->getAttribute(NAttr::Uneditable) == QLatin1String("1");
        return selectedText && !uneditable;
    }
    View* const view = getView();
    // Paste ignores the selection. A name that is none of the three edits also ends here and gives
    // false.
    return base == EditPaste && view && current->isPastable() && view->hasClipboardText();
}

bool NLocalAction::movesRows() const
{
    return isRowMove(baseName());
}

// ---- State from the focus context -------------------------------------------------

void NLocalAction::updateFromContext(bool selectedText)
{
    View* view = getView();
    if (!view)
        return;
    QString const base = baseName();
    if (base != Interrupt && !parentAllows()) {
        setFlag(NAttr::Active, false);
        return;
    }
    Shared<Node> const current = currentNode();
    // Neither a current node nor an interface root: nothing to act on.
    if (!current && base != Interrupt) {
        setFlag(NAttr::Active, false);
        return;
    }
    if (base == EditCopy || base == EditCut || base == EditPaste) {
        // While the runtime's answer may make another field current, the
        // field they act on is not known yet: they are offered, and one
        // chosen then waits for that answer and acts on the field it leaves
        // current, as that field allows (ActionManager::performClicked), as
        // when the runtime answers at once.
        setFlag(NAttr::Active,
                view->getControllerUI()->focusOnItsWay() || editAllowed(base, current, selectedText));
    } else if (base == NextField || base == PrevField) {
        // Nodes of other kinds, such as the interface root that currentNode() falls back to, make
        // field moves inactive.
        setFlag(NAttr::Active, isTag(current, NName::NodeButton) || isTag(current, NName::NodeAction)
                    || isTag(current, NName::NodeMatrix) || isTag(current, NName::NodeFormField)
                    || isTag(current, NName::NodeTable));
    } else if (base == NextFolderPage || base == PrevFolderPage) {
        setFlag(NAttr::Active, bool(enclosingFolder(current)));
    } else if (isRowMove(base) || base == SelectAll) {
        Shared<Node> const node = target();
        // The key is set before the active test and independently of it, because it follows from
        // the kind of array and not from the row.
        if (base == FirstRow || base == LastRow)
            updateRowAccelerator(base, node);
        setFlag(NAttr::Active, isRowActive(base, node));
    } else if (RichTextFormat::Command command; richTextCommand(base, &command)) {
        bool possible = false;
        FTextEdit const* const editor = richTextEditor(&possible);
        // Active asks just for a TextEdit field, while the checked state needs the HTML editor and
        // is off without one.
        setFlag(NAttr::Active, possible);
        if (isToggle(command))
            setFlag(NAttr::_Checked, isChecked(editor, command));
    } else if (base == Interrupt) {
        updateInterrupt();
    } else {
        // An unknown name keeps its active flag, and its button is not touched.
        return;
    }
    if (QWidget* button = getMainWidget())
        button->setEnabled(getAUIActive());
}

bool NLocalAction::isRowActive(QString const& base, Shared<Node> const& node) const
{
    // The value -2 means that no active table was found. With 3 rows and current row 0, nextrow (0
    // < 2), lastrow and nextpage are active while prevrow, firstrow and prevpage are not; at row 2
    // of a display array it is the other way round.
    int row = -2;
    int size = 0;
    if (node && node->hasAUIActive() && node->getAUIActive()) {
        if (RowActionTarget* rows = rowTarget(node)) {
            row = node->getAttribute(NAttr::CurrentRow).toInt();
            size = rows->getRowCount();
        }
    }
    QString const dialogType = node && node->hasAttribute(NAttr::DialogType)
        ? node->getAttribute(NAttr::DialogType) : QString();
    bool const display = dialogType == QLatin1String("DisplayArray");
    bool const input = dialogType == QLatin1String("InputArray");
    // A true display implies a node, so the node needs no test here. The current row plays no part
    // in select-all.
    if (base == SelectAll) {
        return display && node->hasAttribute(NAttr::MultiRowSelection)
            && node->containsAttribute(NAttr::MultiRowSelection)
            && node->getAttribute(NAttr::MultiRowSelection) == QLatin1String("1");
    }
    if (!display && !input)
        return false;
    if (base == NextRow)
        return input || (row != -2 && row < size - 1);
    if (base == PrevRow)
        return row > 0;
    if (base == FirstRow)
        return row != 0 && row != -2 && size > 0;
    if (base == LastRow || base == NextPage)
        return row != size - 1 && row != -2;
    if (base == PrevPage)
        return row != 0 && row != -2 && size >= 1;
    return false;
}

// In a display array Home and End move to the first and last row; in an
// input array they stay with the field's editor, so the rows take
// Control+Home and Control+End.
void NLocalAction::updateRowAccelerator(QString const& base, Shared<Node> const& node)
{
    bool const first = base == FirstRow;
    // The fallback applies if createWidget() found no default key. It is set once and then
    // restored when a display array becomes current.
    if (m_defaultAccel.isNull())
        m_defaultAccel = first ? QStringLiteral("HOME") : QStringLiteral("END");
    if (!node || !node->hasAttribute(NAttr::DialogType))
        return;
    // A prefixed action changes its key for a screen array alone; for a table it keeps the key it
    // has.
    if (!prefix().isEmpty() && !isTag(node, NName::NodeMatrix))
        return;
    // With a default of F7, firstrow has F7 in a display array but CONTROL-HOME in an input array,
    // which does not use the default at all.
    QString const dialogType = node->getAttribute(NAttr::DialogType);
    QString accel;
    if (dialogType == QLatin1String("DisplayArray"))
        accel = m_defaultAccel;
    else if (dialogType == QLatin1String("InputArray"))
        accel = first ? QStringLiteral("CONTROL-HOME") : QStringLiteral("CONTROL-END");
    else
        return;
    // The caller has tested the view. The manager is told while the attribute still has the old
    // key, and updateInterrupt() keeps the same order.
    getView()->getActionManager()->changeAccelerator(Shared<ActionNode>(this), accel, 1);
    setAttributeIntern(NAttr::AcceleratorName, accel);
}

void NLocalAction::updateInterrupt()
{
    View* view = getView();
    Shared<NForm> form;
    // The current window's form comes first and the action's own form is the fallback, so the
    // interrupt key follows the window in use.
    if (Shared<NWindow> const window = view->getCurrentWindowNode()) {
        Shared<Node> const current = window->getCurrentForm();
        if (isTag(current, NName::NodeForm))
            form = Shared<NForm>(current);
    }
    if (!form)
        form = getOwnForm();
    // No default, or one without a key, leaves the key set last in force.
    Shared<Node> const defaults = view->getActionDefault(Interrupt, form);
    if (!defaults)
        return;
    QString const accel = defaults->getAttribute(NAttr::AcceleratorName);
    if (accel.isEmpty())
        return;
    view->getActionManager()->changeAccelerator(Shared<ActionNode>(this), accel, 1);
    m_defaultAccel = accel.toUpper();
    setAttributeIntern(NAttr::AcceleratorName, accel);
}

FTextEdit* NLocalAction::richTextEditor(bool* possible) const
{
    *possible = false;
    // The two results are independent: a TextEdit field without an adapter, or with plain text,
    // sets the flag but returns null.
    Shared<Node> const current = currentNode();
    Shared<Node> decoration;
    FWidget* adapter = nullptr;
    if (isTag(current, NName::NodeFormField)) {
        // The decoration is the field's one child.
        if (!current->getChildren().isEmpty())
            decoration = current->getChildren().first();
        auto* const holder = dynamic_cast<FormElement*>(current.data());
        adapter = holder ? holder->getFWidget() : nullptr;
    } else if (Shared<NValue> const cell = currentCell(current)) {
        if (cell->getContainer())
            decoration = cell->getContainer()->getDecoration();
        // A table view edits the cell in an editor of its own.
        adapter = cell->getTableEditor() ? cell->getTableEditor() : cell->getFWidget();
    }
    // A field with another kind of decoration, or with none, ends here with the flag still false.
    if (!isTag(decoration, NName::NodeTextEdit))
        return nullptr;
    *possible = true;
    auto* const editor = qobject_cast<FTextEdit*>(adapter);
    // Plain text has no format to change.
    return editor && editor->isHtml() ? editor : nullptr;
}
