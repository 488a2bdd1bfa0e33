/*
 * Gives value holders their common behaviour: a focus flag that drives restyling, a link to the
 * decoration, and size and font answers taken from that decoration. Without a decoration those
 * answers fall back to fixed defaults or to Node. Many of the remaining methods are neutral
 * answers or empty bodies. The link has to be set before the forwarded answers reflect a
 * decoration, and destroy cuts it again.
 */
#include "view/formelement.h"

#include "controller/view.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/utilities.h"

#include <QWidget>

FormElement::FormElement(View* view, Shared<Node> const& parent, int id, char const* tag)
    : Node(view, parent, id, tag)
{
}

FormElement::~FormElement() = default;

void FormElement::setDecoration(Shared<Node> const& decoration)
{
    // A node that is not a Decoration leaves the link null, which the methods below test for.
    m_decoration = Shared<Decoration>(dynamic_cast<Decoration*>(decoration.node()));
}

void FormElement::destroy()
{
    m_decoration.reset();
    Node::destroy();
}

void FormElement::setFocus()
{
    // Repeated calls change nothing: only the step from unfocused to focused restyles.
    if (!m_hasFocus) {
        m_hasFocus = true;
        updateStyle(nullptr);
    }
}

void FormElement::focusOut()
{
    // The flag falls before updateStyle, so that the restyling finds the element unfocused.
    m_hasFocus = false;
    initializeAUIValue();
    QWidget* const widget = getMainWidget();
    // A hidden or missing widget is not restyled, unless the element sits in a table view.
    if ((widget && !widget->isHidden()) || isInWTableView())
        updateStyle(nullptr);
}

void FormElement::sendFocusRequest(int) {}
Shared<Node> FormElement::getMainContainer() const { return Shared<Node>(); }
bool FormElement::isInWTableView() const { return false; }
// The getter returns a reference, so it hands out a shared null string rather than a temporary.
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
    // An unset width counts as 1 cell and a set one is raised to at least 1: 0 gives 1, 5 stays 5.
    if (!m_decoration || !m_decoration->isAUIGridWidthUsed())
        return 1;
    return qMax(1, m_decoration->getAUIGridWidth());
}

// Without a decoration the "used" and "has" questions are answered with false.
bool FormElement::isAUIGridWidthUsed() const { return m_decoration && m_decoration->isAUIGridWidthUsed(); }
bool FormElement::hasAUIGridWidth() const { return m_decoration && m_decoration->hasAUIGridWidth(); }

int FormElement::getAUIGridHeight() const
{
    if (!m_decoration || !m_decoration->isAUIGridHeightUsed())
        return 1;
    return qMax(1, m_decoration->getAUIGridHeight());
}

bool FormElement::isAUIGridHeightUsed() const { return m_decoration && m_decoration->isAUIGridHeightUsed(); }
bool FormElement::hasAUIGridHeight() const { return m_decoration && m_decoration->hasAUIGridHeight(); }

QString const& FormElement::getAUIFontPitch() const
{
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
    return QList<QWidget*>();
}

bool FormElement::handleLocalAccelerators(QKeyEvent*)
{
    return false;
}

void FormElement::setInsertMode(bool) {}

void FormElement::afterChildrenCreation() {}

bool FormElement::isPastable() const
{
    return false;
}

void FormElement::showWidget()
{
    Node::showWidget();
    // Only Image and TextEdit decorations are shown along with their holder, after the holder
    // itself.
    if (m_decoration
        && (m_decoration->getTag() == NName::NodeImage || m_decoration->getTag() == NName::NodeTextEdit))
        m_decoration->showWidget();
}

void FormElement::hideWidget()
{
    Node::hideWidget();
    // Must name the same two tags as showWidget, or a decoration hidden here would not come back.
    if (m_decoration
        && (m_decoration->getTag() == NName::NodeImage || m_decoration->getTag() == NName::NodeTextEdit))
        m_decoration->hideWidget();
}

void FormElement::updateFont(QWidget* widget, int state)
{
    // The font is computed from the decoration's inner font, so the widget keeps its font while
    // there is no decoration.
    if (widget && m_decoration)
        widget->setFont(computeFont(m_decoration->getInnerFont(), state));
}

void FormElement::applyLookAndFeel(int*) {}

QString FormElement::getStyleProperty(SA_Name, int*) const
{
    return QString();
}

QString FormElement::debugValue(QString const& value) const
{
    // Either the element or its decoration can mark a password. The mask has eight asterisks
    // whatever the value, so it gives away neither content nor length.
    bool const password = getAUIIsPassword() || (m_decoration && m_decoration->getAUIIsPassword());
    return password ? QStringLiteral("********") : value;
}
