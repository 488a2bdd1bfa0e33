/*
 * Links a value-holding node to the adapter that shows it and to the decoration that describes its
 * look. Focus changes enter through setFocus and focusOut, which update the focus flag, restyle
 * the field and pass the change on to the adapter. Size and font questions go to the decoration,
 * with a neutral default when there is none. The attribute accessors for value, include and column
 * name answer empty or false here, and subclasses that carry such attributes override them.
 */
#include "view/fields/formelement.h"

#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/localactionmanager.h"
#include "view/fields/fwidget.h"

#include <QWidget>

FormElement::FormElement(View* view, Shared<Node> const& parent, int id, char const* tag)
    : Node(view, parent, id, tag)
{
}

FormElement::~FormElement() = default;

void FormElement::setDecoration(Shared<Node> const& decoration)
{
    // The cast gives null for a node of another class, and the accessors below test for that
    // before use.
    m_decoration = Shared<Decoration>(dynamic_cast<Decoration*>(decoration.node()));
}

void FormElement::destroy()
{
    // The adapter holds a reference on this holder and on the decoration.
    delete m_fWidget;
    // Cleared before the base class tears down, so nothing called from there can reach the deleted
    // adapter.
    m_fWidget = nullptr;
    m_decoration.reset();
    Node::destroy();
}

bool FormElement::holdsQueuedValue() const
{
    // With no view or no controller there is no queue, and the answer is false.
    View* const view = getView();
    ControllerUI* const queue = view ? view->getControllerUI() : nullptr;
    return queue && queue->isQueued(*this, NAttr::Value);
}

QString FormElement::valueToShow() const
{
    View* const view = getView();
    ControllerUI* const queue = view ? view->getControllerUI() : nullptr;
    return queue ? queue->requestedValue(*this, NAttr::Value) : getAUIValue();
}

void FormElement::setFocus()
{
    // Copy, paste and the row moves follow the field that got the focus.
    if (View* const view = getView())
        view->getLocalActionManager()->updateActionViews(Shared<Node>(this));
    // The second test covers a field already marked current whose widget has lost the real
    // keyboard focus: it is focused again although the flag is set.
    if (!m_hasFocus || (m_fWidget && !m_fWidget->hasFocus())) {
        m_hasFocus = true;
        // The style now has the focus bit in its selector state.
        updateStyle(nullptr);
        if (m_fWidget)
            m_fWidget->setFocus();
    }
    if (View* const view = getView()) {
        // Asks the adapter for the outcome, since a widget can refuse the focus it was offered.
        view->setFocusSet(m_fWidget && m_fWidget->hasFocus());
        if (m_fWidget)
            view->storePreviousField(m_fWidget->getWidget());
    }
}

void FormElement::focusOut()
{
    // Dropped first, so the restyling below no longer sees the field as focused.
    m_hasFocus = false;
    initializeAUIValue();
    QWidget* const widget = getMainWidget();
    // isHidden speaks of the widget itself and not of its parents, so a field inside a hidden
    // container is still restyled. A field in a table view is restyled even without a main widget.
    if ((widget && !widget->isHidden()) || isInWTableView())
        updateStyle(nullptr);
    if (m_fWidget)
        m_fWidget->focusOut();
}

void FormElement::sendFocusRequest(int) {}
Shared<Node> FormElement::getMainContainer() const { return Shared<Node>(); }
bool FormElement::isInWTableView() const { return false; }
// The return type is a reference, so the empty answer must be an object that outlives the call; a
// temporary would dangle.
QString const& FormElement::getAUIValue() const { return g_NULL_QString(); }
void FormElement::initializeAUIValue() {}
bool FormElement::isAUIValueUsed() const { return false; }
QString const& FormElement::getAUIInclude() const { return g_NULL_QString(); }
QString const& FormElement::getAUIColName() const { return g_NULL_QString(); }
bool FormElement::isAUIColNameUsed() const { return false; }
bool FormElement::hasAUIColName() const { return false; }

// ---- Size and font: the decoration's ---------------------------------------------

int FormElement::getAUIGridWidth() const
{
    // An unset width counts as 1, and qMax lifts zero or negative values to 1 as well, so callers
    // can divide by the result. A set width of 12 comes back as 12.
    if (!m_decoration || !m_decoration->isAUIGridWidthUsed())
        return 1;
    return qMax(1, m_decoration->getAUIGridWidth());
}

bool FormElement::isAUIGridWidthUsed() const { return m_decoration && m_decoration->isAUIGridWidthUsed(); }
bool FormElement::hasAUIGridWidth() const { return m_decoration && m_decoration->hasAUIGridWidth(); }

int FormElement::getAUIGridHeight() const
{
    // The same floor as for the width: unset, 0 and -3 all give 1.
    if (!m_decoration || !m_decoration->isAUIGridHeightUsed())
        return 1;
    return qMax(1, m_decoration->getAUIGridHeight());
}

bool FormElement::isAUIGridHeightUsed() const { return m_decoration && m_decoration->isAUIGridHeightUsed(); }
bool FormElement::hasAUIGridHeight() const { return m_decoration && m_decoration->hasAUIGridHeight(); }

QString const& FormElement::getAUIFontPitch() const
{
    // Both branches yield references, so no temporary string is made and the returned reference
    // stays bound to its owner's string.
    return m_decoration ? m_decoration->getAUIFontPitch() : Node::getAUIFontPitch();
}

bool FormElement::isAUIFontPitchUsed() const { return m_decoration && m_decoration->isAUIFontPitchUsed(); }
bool FormElement::hasAUIFontPitch() const { return m_decoration && m_decoration->hasAUIFontPitch(); }
bool FormElement::getAUIBold() const { return m_decoration && m_decoration->getAUIBold(); }
bool FormElement::isAUIBoldUsed() const { return m_decoration && m_decoration->isAUIBoldUsed(); }
bool FormElement::hasAUIBold() const { return m_decoration && m_decoration->hasAUIBold(); }
bool FormElement::getAUIUnderline() const { return m_decoration && m_decoration->getAUIUnderline(); }
bool FormElement::isAUIUnderlineUsed() const { return m_decoration && m_decoration->isAUIUnderlineUsed(); }
bool FormElement::hasAUIUnderline() const { return m_decoration && m_decoration->hasAUIUnderline(); }

int FormElement::getAdjustedWidth() const
{
    return m_decoration ? m_decoration->getAdjustedWidth() : Node::getAdjustedWidth();
}

int FormElement::getAdjustedHeight() const
{
    return m_decoration ? m_decoration->getAdjustedHeight() : Node::getAdjustedHeight();
}

// ---- Routing to the adapter ---------------------------------------------------------

QList<QWidget*> FormElement::getWidgetList() const
{
    return m_fWidget ? m_fWidget->getWidgetList() : QList<QWidget*>();
}

bool FormElement::handleLocalAccelerators(QKeyEvent* event)
{
    return m_fWidget && m_fWidget->handleLocalAccelerators(event);
}

void FormElement::setInsertMode(bool insert)
{
    if (m_fWidget)
        m_fWidget->setInsertMode(insert);
}

void FormElement::afterChildrenCreation()
{
    // An adapter may align by attributes of the decoration, which is itself a child node, so this
    // waits until the children exist.
    if (m_fWidget)
        m_fWidget->updateAlignment();
}

bool FormElement::isPastable() const
{
    if (!m_fWidget || m_fWidget->isReadOnly() || m_fWidget->getActiveState() != FWidget::Active)
        return false;
    // A text edit qualifies by its tag even when its adapter returns no editor.
    return m_fWidget->getEditor() || (m_decoration && m_decoration->getTag() == NName::NodeTextEdit);
}

void FormElement::showWidget()
{
    Node::showWidget();
    // Only image and text edit decorations are shown in addition to the node itself; hideWidget
    // tests the same two tags, and the pair must stay in step.
    if (m_decoration
        && (m_decoration->getTag() == NName::NodeImage || m_decoration->getTag() == NName::NodeTextEdit))
        m_decoration->showWidget();
}

void FormElement::hideWidget()
{
    Node::hideWidget();
    if (m_decoration
        && (m_decoration->getTag() == NName::NodeImage || m_decoration->getTag() == NName::NodeTextEdit))
        m_decoration->hideWidget();
}

void FormElement::updateFont(QWidget* widget, int state)
{
    if (widget && m_decoration)
        widget->setFont(computeFont(m_decoration->getInnerFont(), state));
}

void FormElement::applyLookAndFeel(int* state)
{
    View* const view = getView();
    // When no style sets a look and feel, the property lookup and the restyling are skipped for
    // every field.
    if (!m_fWidget || !view || view->getStyleManager().attributeCount(SA_lookAndFeel) < 1)
        return;
    // A name that resolves to no style falls back to that of the parent widget. Without a parent,
    // null is what the adapter receives.
    QStyle* style = Utilities::getLFStyle(getStyleProperty(SA_lookAndFeel, state));
    if (!style) {
        QWidget* const widget = m_fWidget->getWidget();
        QWidget* const parent = widget ? widget->parentWidget() : nullptr;
        style = parent ? parent->style() : nullptr;
    }
    m_fWidget->applyLookAndFeel(style);
}

// Answers a null string for every property and leaves the state argument untouched; holders with
// real styles override it.
QString FormElement::getStyleProperty(SA_Name, int*) const
{
    return QString();
}

QString FormElement::debugValue(QString const& value) const
{
    bool const password = getAUIIsPassword() || (m_decoration && m_decoration->getAUIIsPassword());
    // The mask has a fixed length, so the trace does not reveal how long the password is.
    return password ? QStringLiteral("********") : value;
}
