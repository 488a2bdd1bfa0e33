/*
 * Implements a form field whose look comes from a separate decoration node. registerChild passes
 * the child to setDecoration; comment, position and styles are then read from m_decoration, with
 * fallbacks while it is null. Changes of DialogType or Active raise m_selectionPending, while text
 * and comment end up in the widget's accessibility data. Several virtuals are deliberately empty
 * bodies, so those calls have no effect at this level.
 */
#include "view/nformfield.h"

#include "controller/view.h"
#include "exe-monitor/foundation/globals.h"
#include "view/ndialog.h"
#include "view/nuserinterface.h"
#include "view/nwindow.h"
#include "view/stylemanager.h"

#include <QFocusFrame>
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
    setDecoration(child);
}

void NFormField::createWidget() {}

// DialogType and Active are handled before the widget is looked up, so they work on a field that
// has none yet. Hidden and the cursor attributes go to Node first and then match none of the
// branches below.
void NFormField::updateAttribute(char const* name, QString const& value)
{
    if (name == NAttr::DialogType) {
        m_selectionPending = true;
        setAttributeIntern(NAttr::DialogType, value);
        initializeAUIValue();
        return;
    }
    if (name == NAttr::Active) {
        m_selectionPending = true;
        return;
    }
    if (name == NAttr::Hidden || name == NAttr::Cursor || name == NAttr::Cursor2)
        Node::updateAttribute(name, value);
    QWidget* const widget = getMainWidget();
    if (!widget)
        return;
    if (name == NAttr::Text) {
        // An empty text becomes g_Silence, which the Comment branch treats as "no name yet".
        widget->setAccessibleName(value.isEmpty() ? g_Silence : value);
    } else if (name == NAttr::Comment) {
        widget->setAccessibleDescription(value.isEmpty() ? g_Silence : value);
        QString const accessibleName = widget->accessibleName();
        // The comment serves as the name only while there is no real one: with the name g_Silence
        // and the comment "Zip code" the name becomes "Zip code", but an existing "City" stays.
        if (!value.isEmpty() && (accessibleName.isEmpty() || accessibleName == g_Silence))
            widget->setAccessibleName(value);
    }
}

void NFormField::afterUpdateDone() {}

void NFormField::afterChildrenCreation()
{
    // The value is initialised before the base class finishes the children, and afterUpdateDone
    // runs last so that overrides see both steps completed.
    initializeAUIValue();
    FormElement::afterChildrenCreation();
    afterUpdateDone();
}

void NFormField::updateCurrentRow()
{
    updateStyle(nullptr);
}

QString const& NFormField::getAUIComment() const
{
    return m_decoration ? m_decoration->getAUIComment() : Node::getAUIComment();
}

bool NFormField::isAUICommentUsed() const { return m_decoration && m_decoration->isAUICommentUsed(); }
bool NFormField::hasAUIComment() const { return m_decoration && m_decoration->hasAUIComment(); }
int NFormField::getAUIPosX() const { return m_decoration ? m_decoration->getAUIPosX() : 0; }
int NFormField::getAUIPosY() const { return m_decoration ? m_decoration->getAUIPosY() : 0; }

void NFormField::setFocus()
{
    FormElement::setFocus();
}

void NFormField::focusOut()
{
    FormElement::focusOut();
    deleteFocusFrame();
}

void NFormField::deleteFocusFrame()
{
    // The pointer is cleared after the delete because focus can be lost repeatedly and the
    // destructor deletes the frame too.
    delete m_focusFrame;
    m_focusFrame = nullptr;
}

void NFormField::updateCursor() const {}
void NFormField::askForValueValidation(bool) const {}
void NFormField::applyColor(WColor const&, WColor const&) {}
void NFormField::applyBackground(QPixmap const&, bool) {}
void NFormField::setBuddy(QWidget*) {}
void NFormField::invokeContextMenu() {}
void NFormField::editCopy() const {}
void NFormField::editCut() const {}
void NFormField::editPaste() const {}

void NFormField::setPixmap(QPixmap const& pixmap, QString const& name, bool flag, pixmapType type)
{
    // Only pictures with the flag set reach Node; the others are dropped. The SVG and movie
    // setters below follow the same rule.
    if (flag)
        Node::setPixmap(pixmap, name, true, type);
}

void NFormField::setSVG(QByteArray const& data, QString const& name, bool flag, pixmapType type)
{
    if (flag)
        Node::setSVG(data, name, true, type);
}

void NFormField::setSVGByFile(QString const& fileName, QString const& name, bool flag, pixmapType type)
{
    if (flag)
        Node::setSVGByFile(fileName, name, true, type);
}

void NFormField::setMovie(QByteArray const& data, QString const& name, bool flag, pixmapType type)
{
    if (flag)
        Node::setMovie(data, name, true, type);
}

void NFormField::setAccessibleProperties()
{
    Node::setAccessibleProperties();
}

QString NFormField::getExplicitName()
{
    Shared<NWindow> const window = getOwnWindow();
    if (!window)
        return QString();
    // The three-argument arg() replaces all places in one pass, so a "%2" inside a window name is
    // not expanded. Window "w1", tag "T" and column "c" give "w1_T_c".
    return QStringLiteral("%1_%2_%3").arg(window.node()->getAUIName(), QLatin1String(getTag()), getAUIColName());
}

// Looks the property up by the decoration's tag and style names, then lets the star style compete.
// An empty string means that nothing matched, or that there is no view, decoration or such
// attribute.
QString NFormField::getStyleProperty(SA_Name n, int* state) const
{
    View* const view = getView();
    if (!view || view->getStyleManager().attributeCount(n) < 1 || !m_decoration)
        return QString();
    int s = state ? *state : -1;
    // A missing state or -1 means state 0, which is written back so the caller learns which state
    // was used.
    if (s == -1) {
        s = 0;
        if (state)
            *state = s;
    }
    StyleManager& styles = view->getStyleManager();
    int matched = -1;
    QString const value = styles.getStyleProperty(n, m_decoration->getTag(), m_decoration->getStyleNames(), s, &matched);
    if (matched == s)
        return value;
    QString result = matched >= 0 ? value : QString();
    int const score = matched >= 0 ? matched : -1;
    int starMatched = -1;
    QString const star = styles.getStarStyleProperty(n, s, &starMatched);
    // The star style must match strictly better. For state 4, a named match of 0 loses to a star
    // match of 4, while 0 against 0 keeps the named value.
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
    view->setFocusNode(self);
    Shared<Node> current = view->getCurrentNode();
    if (!current)
        current = Shared<Node>(view->getMainNode());
    // The node being left, or the main node if there is none, is asked to validate; the argument
    // is true only when that is a different node from this field.
    if (current)
        current->askForValueValidation(current != self);
    int cursor2 = cursor;
    // A cursor of -1 is sent as the pair 0 and -1, while 5 is sent as 5 and 5.
    if (cursor == -1) {
        cursor = 0;
        cursor2 = -1;
    }
    view->sendCursor(self, cursor, cursor2, true);
}

Shared<Node> NFormField::getMainContainer() const
{
    return Shared<Node>(const_cast<NFormField*>(this));
}

void NFormField::addItem(Shared<Node> const&) const {}
void NFormField::removeItem(Shared<Node> const&) const {}
void NFormField::updateItem(Shared<Node> const&, char const*, QString const&) const {}

bool NFormField::doOnChange()
{
    Shared<NWindow> const window = getOwnWindow();
    if (!window)
        return false;
    Shared<Node> const dialog = window->getCurrentDialog();
    if (!dialog)
        return false;
    // The cast is unchecked, so getCurrentDialog must yield an NDialog.
    return static_cast<NDialog*>(dialog.data())->isFieldOnChange(getId());
}
