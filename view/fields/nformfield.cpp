/*
 * Connects a form field's node with the adapter that its decoration makes. The decoration has to
 * be registered before createWidget, which obtains the adapter and replays the attributes that
 * came earlier. From then on attributes, colours, pictures and edit commands are forwarded to the
 * adapter, and nearly every method tolerates its absence. A change of dialog type or activity only
 * marks the selection as pending; afterUpdateDone settles it once the whole update is in. Focus
 * travels in two steps: sendFocusRequest asks the runtime, and setFocus does the work when the
 * field becomes current.
 */
#include "view/fields/nformfield.h"

#include "controller/session/pendinginput.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/globals.h"
#include "view/fields/fwidget.h"
#include "view/forms/ndialog.h"
#include "view/tables/nscrollarea.h"
#include "view/tree/stylemanager.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"

#include <QFocusFrame>
#include <QLineEdit>
#include <QStyle>
#include <QWidget>

NFormField::NFormField(View* view, Shared<Node> const& parent, int id)
    : AuiFormField(view, parent, id)
{
    // A field is inactive until the runtime activates it.
    if (!containsAttribute(NAttr::Active))
        setAttributeIntern(NAttr::Active, QStringLiteral("0"));
}

NFormField::~NFormField()
{
    delete m_focusFrame;
}

void NFormField::registerChild(Shared<Node> const& child)
{
    // Decorations such as NEdit call this from their own constructors. The field keeps the child
    // as its decoration, and createWidget makes nothing until there is one.
    setDecoration(child);
}

void NFormField::createWidget()
{
    if (!m_decoration)
        return;
    Node* const parent = getParent().node();
    Shared<FormElement> const self(this);
    m_fWidget = m_decoration->renderOneElement(self, parent ? parent->getMainWidget() : nullptr);
    m_mainWidget = m_fWidget ? m_fWidget->getWidget() : nullptr;
    // Registration waits until m_mainWidget is set, so that the parent can reach the widget at
    // once.
    if (parent)
        parent->registerChild(Shared<Node>(this));
    m_decoration->updateFWidget(self);
    m_decoration->updateInnerFont();
    // These attributes may have arrived while there was no adapter to take them, so they are sent
    // again. The dialog type goes first and also shows the value again.
    for (char const* name : {NAttr::DialogType, NAttr::Active, NAttr::NumAlign}) {
        if (containsAttribute(name))
            updateAttribute(name, getAttribute(name));
    }
}

void NFormField::updateAttribute(char const* name, QString const& value)
{
    if (name == NAttr::DialogType) {
        if (m_fWidget) {
            m_fWidget->setReadOnly(value == NEnum::DisplayArray);
            m_fWidget->updateAttribute(name, value);
        }
        m_selectionPending = true;
        // The new type is stored before the value is shown again, because
        // NComboBox::getValueToDisplay, for one, asks this field for its dialog type.
        setAttributeIntern(NAttr::DialogType, value);
        initializeAUIValue();
        return;
    }
    if (name == NAttr::Active) {
        if (m_fWidget) {
            m_fWidget->setActive(value == QLatin1String("1"));
            m_fWidget->updateAttribute(name, value);
        }
        // The selected row depends on both the activity and the dialog type, and one update may
        // change both. The decision is therefore left to afterUpdateDone.
        m_selectionPending = true;
        return;
    }
    if (!m_fWidget)
        return;
    // These attributes concern the node as well as the adapter, so they take both paths.
    if (name == NAttr::Hidden || name == NAttr::Cursor || name == NAttr::Cursor2)
        Node::updateAttribute(name, value);
    m_fWidget->updateAttribute(name, value);
    QWidget* const widget = getMainWidget();
    if (!widget)
        return;
    if (name == NAttr::Text) {
        widget->setAccessibleName(value.isEmpty() ? g_Silence : value);
    } else if (name == NAttr::Comment) {
        widget->setAccessibleDescription(value.isEmpty() ? g_Silence : value);
        // The comment stands in for a missing name only. After an empty text the name is
        // g_Silence, so the comment "Enter a city" becomes both name and description; after the
        // text "City" it becomes the description alone.
        QString const accessibleName = widget->accessibleName();
        if (!value.isEmpty() && (accessibleName.isEmpty() || accessibleName == g_Silence))
            widget->setAccessibleName(value);
    }
}

void NFormField::initializeAUIValue()
{
    // Going through updateAttribute sends the value down the same path as one that arrives as an
    // attribute. A field that has no value yet leaves its widget as it was made.
    if (isAUIValueUsed())
        updateAttribute(NAttr::Value, valueToShow());
}

void NFormField::afterUpdateDone()
{
    if (!m_fWidget)
        return;
    // The flag limits this to updates that touched the dialog type or the activity. A field that
    // is no longer the selected row also loses its focus frame here.
    if (m_selectionPending) {
        bool const selected = isSelectedRow();
        m_fWidget->setSelected(selected);
        m_selectionPending = false;
        if (!selected)
            deleteFocusFrame();
    }
    m_fWidget->afterUpdateDone();
}

void NFormField::afterChildrenCreation()
{
    initializeAUIValue();
    FormElement::afterChildrenCreation();
    // The creation pass styled the widget once its state was set: unless
    // the field becomes the selected row, nothing calls for the style again.
    if (m_fWidget && m_mainWidget && !isSelectedRow() && !m_fWidget->isSelected()) {
        // With the flag cleared, the afterUpdateDone below skips setSelected(false), which has
        // nothing to change on an adapter that is not selected.
        m_selectionPending = false;
        m_fWidget->styleApplied();
    }
    afterUpdateDone();
}

bool NFormField::isSelectedRow() const
{
    return getAUIActive() && getAUIDialogType() == NEnum::DisplayArray;
}

void NFormField::updateCurrentRow()
{
    updateStyle(nullptr);
}

QString const& NFormField::getAUIComment() const
{
    // The result is a reference, so the fallback must be a string that outlives the call, not a
    // temporary.
    return m_decoration ? m_decoration->getAUIComment() : Node::getAUIComment();
}

bool NFormField::isAUICommentUsed() const { return m_decoration && m_decoration->isAUICommentUsed(); }
bool NFormField::hasAUIComment() const { return m_decoration && m_decoration->hasAUIComment(); }
int NFormField::getAUIPosX() const { return m_decoration ? m_decoration->getAUIPosX() : 0; }
int NFormField::getAUIPosY() const { return m_decoration ? m_decoration->getAUIPosY() : 0; }

void NFormField::setFocus()
{
    FormElement::setFocus();
    QString const type = getAUIDialogType();
    if (type != NEnum::DisplayArray && type != NEnum::InputArray)
        return;
    // A field of a screen record brings the record's scroll bar up.
    if (Shared<NScrollArea> const area = NScrollArea::findScrollArea(Shared<Node>(this)))
        area->forceShow();
    if (type != NEnum::DisplayArray || !m_fWidget)
        return;
    // The Windows style draws no current row of its own.
    QWidget* const widget = m_fWidget->getWidget();
    if (widget && widget->style()->inherits("QWindowsStyle")) {
        // The focus can be set again without a focusOut in between, so the previous frame goes
        // before a new one takes its pointer.
        deleteFocusFrame();
        m_focusFrame = new QFocusFrame;
        m_focusFrame->setWidget(widget);
    }
}

void NFormField::focusOut()
{
    FormElement::focusOut();
    if (!m_focusFrame)
        return;
    // Only a field that had a frame gets this far; its widget is then repainted without it.
    deleteFocusFrame();
    if (m_fWidget && m_fWidget->getWidget())
        m_fWidget->getWidget()->update();
}

void NFormField::deleteFocusFrame()
{
    delete m_focusFrame;
    // The null pointer lets this be called repeatedly and keeps the destructor from deleting the
    // same frame again.
    m_focusFrame = nullptr;
}

void NFormField::updateCursor() const
{
    if (m_fWidget)
        m_fWidget->updateCursor();
}

void NFormField::askForValueValidation(bool withCursor) const
{
    if (m_fWidget)
        m_fWidget->askForValueValidation(withCursor);
}

void NFormField::applyColor(WColor const& text, WColor const& background)
{
    if (m_fWidget)
        m_fWidget->applyColor(text, background);
}

void NFormField::applyBackground(QPixmap const& image, bool flag)
{
    if (m_fWidget)
        m_fWidget->applyBackground(image, flag);
}

void NFormField::setBuddy(QWidget* buddy)
{
    if (m_fWidget)
        m_fWidget->setBuddy(buddy);
}

void NFormField::invokeContextMenu()
{
    if (m_fWidget)
        m_fWidget->invokeContextMenu();
}

void NFormField::editCopy() const
{
    if (m_fWidget)
        m_fWidget->editCopy();
}

void NFormField::editCut() const
{
    if (m_fWidget)
        m_fWidget->editCut();
}

void NFormField::editPaste() const
{
    if (m_fWidget)
        m_fWidget->editPaste();
}

// A picture with the flag set is the node's own (its background); the others
// are the field's content.
void NFormField::setPixmap(QPixmap const& pixmap, QString const& name, bool flag, pixmapType type)
{
    if (flag)
        Node::setPixmap(pixmap, name, true, type);
    else if (m_fWidget)
        m_fWidget->setPixmap(pixmap, name, false, type);
}

void NFormField::setSVG(QByteArray const& data, QString const& name, bool flag, pixmapType type)
{
    if (flag)
        Node::setSVG(data, name, true, type);
    else if (m_fWidget)
        m_fWidget->setSVG(data, name, false, type);
}

void NFormField::setSVGByFile(QString const& fileName, QString const& name, bool flag, pixmapType type)
{
    if (flag)
        Node::setSVGByFile(fileName, name, true, type);
    else if (m_fWidget)
        m_fWidget->setSVGByFile(fileName, name, false, type);
}

void NFormField::setMovie(QByteArray const& data, QString const& name, bool flag, pixmapType type)
{
    if (flag)
        Node::setMovie(data, name, true, type);
    else if (m_fWidget)
        m_fWidget->setMovie(data, name, false, type);
}

void NFormField::setAccessibleProperties()
{
    if (m_fWidget)
        m_fWidget->setAccessibleProperties();
    else
        Node::setAccessibleProperties();
}

QString NFormField::getExplicitName()
{
    Shared<NWindow> const window = getOwnWindow();
    if (!window)
        return QString();
    // Window "main" and column "city" give "main_FormField_city" when the tag is "FormField". The
    // three texts are filled in by one call, so a "%2" inside a window name is not replaced in
    // turn.
    return QStringLiteral("%1_%2_%3").arg(window.node()->getAUIName(), QLatin1String(getTag()), getAUIColName());
}

QString NFormField::getStyleProperty(SA_Name n, int* state) const
{
    View* const view = getView();
    if (!view || view->getStyleManager().attributeCount(n) < 1 || !m_decoration)
        return QString();
    // A state of -1, or no state at all, means that the adapter's selector state is used, or 0
    // without an adapter. It is written back so that the caller can reuse it for its next
    // property.
    int s = state ? *state : -1;
    if (s == -1) {
        s = m_fWidget ? m_fWidget->getBasicSelectorState() : 0;
        if (state)
            *state = s;
    }
    StyleManager& styles = view->getStyleManager();
    int matched = -1;
    QString const value = styles.getStyleProperty(n, m_decoration->getTag(), m_decoration->getStyleNames(), s, &matched);
    // A match on the full state cannot be beaten by a star style, so the second lookup is skipped.
    if (matched == s)
        return value;
    QString result = matched >= 0 ? value : QString();
    // The higher match wins and a tie goes to the decoration's own style. For state 6, a
    // decoration match of 2 loses to a star match of 4 but holds against a star match of 2. If
    // neither lookup matched, both scores are -1 and the result stays null.
    int const score = matched >= 0 ? matched : -1;
    int starMatched = -1;
    QString const star = styles.getStarStyleProperty(n, s, &starMatched);
    if (starMatched > score)
        result = star;
    return result;
}

void NFormField::sendFocusRequest(int cursor)
{
    View* const view = getView();
    if (!view)
        return;
    Shared<Node> const self(this);
    view->pendingInput().requested(self);
    Shared<Node> current = view->getCurrentNode();
    if (!current)
        current = Shared<Node>(view->getMainNode());
    // The node that has the focus is asked for its value before the cursor request goes out, with
    // the main node standing in when none is current. The argument is false when this field is
    // itself the current one.
    if (current)
        current->askForValueValidation(current != self);
    int cursor2 = cursor;
    // For -1 and an editor holding "Paris" the request carries 0 and 5, which spans the whole
    // text. Without a line editor it carries 0 and -1. An explicit cursor of 3 goes out as 3 and
    // 3, a plain position.
    if (cursor == -1) {
        cursor = 0;
        QLineEdit const* const editor = m_fWidget ? m_fWidget->getEditor() : nullptr;
        cursor2 = editor ? editor->text().length() : -1;
    }
    view->sendCursor(self, cursor, cursor2, true);
}

Shared<Node> NFormField::getMainContainer() const
{
    // The field is its own container; the cast is needed because the handle refers to a node that
    // is not const.
    return Shared<Node>(const_cast<NFormField*>(this));
}

void NFormField::addItem(Shared<Node> const& item) const
{
    if (!m_fWidget)
        return;
    m_fWidget->addItem(item);
    // The reset is scheduled rather than done here, so a run of added items need not apply the
    // value after each one.
    m_fWidget->scheduleResetValue();
}

void NFormField::removeItem(Shared<Node> const& item) const
{
    // A field that goes with its items leaves its adapter alone.
    if (flags().destroying || !m_fWidget)
        return;
    m_fWidget->removeItem(item);
    m_fWidget->scheduleResetValue();
}

void NFormField::updateItem(Shared<Node> const& item, char const* name, QString const& value) const
{
    if (!m_fWidget)
        return;
    m_fWidget->updateItem(item, name, value);
    m_fWidget->scheduleResetValue();
}

bool NFormField::doOnChange()
{
    Shared<NWindow> const window = getOwnWindow();
    if (!window)
        return false;
    Shared<Node> const dialog = window->getCurrentDialog();
    if (!dialog)
        return false;
    // The dialog knows its fields by node id. The cast is unchecked, so getCurrentDialog must
    // yield nothing but an NDialog.
    return static_cast<NDialog*>(dialog.data())->isFieldOnChange(getId());
}
