/*
 * Keeps one graphics item in step with its canvas shape node. createWidget needs the item handed
 * over through setGraphicsItem beforehand; it then registers the node with its parent and applies
 * fill, comment, shadow, opacity, animation, style and border in that order. Later, flagGeometry
 * notes a geometry change and afterUpdateDone turns it into one move, animated or direct, followed
 * by a notice to the canvas.
 */
#include "view/fields/canvasitem.h"

#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/fields/ncanvas.h"
#include "view/tree/stylemanager.h"

#include <QEasingCurve>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsItem>
#include <QPropertyAnimation>
#include <QVariant>

CanvasItem::CanvasItem(View* view, Shared<Node> const& parent, int id, char const* tag)
    : Node(view, parent, id, tag)
{
}

CanvasItem::~CanvasItem()
{
    delete m_animation;
}

void CanvasItem::initializeAUIFillColor() {}
void CanvasItem::updateSize(int, int) {}
void CanvasItem::updateBorder(int*) {}
void CanvasItem::internalSetupAnimation() {}
void CanvasItem::internalStartAnimation() {}
void CanvasItem::applyGeometry() {}

bool CanvasItem::flagGeometry(char const* name, std::initializer_list<char const*> geometry)
{
    for (char const* attribute : geometry) {
        // Compares addresses, not text: the name must be the very constant that stands in the
        // list, and an equal string in another buffer does not match.
        if (name == attribute) {
            m_geometryChanged = true;
            return true;
        }
    }
    return false;
}

void CanvasItem::afterUpdateDone()
{
    if (!m_geometryChanged)
        return;
    m_geometryChanged = false;
    if (m_animation)
        startAnimation();
    else
        applyGeometry();
    attributeChanged();
}

void CanvasItem::setGraphicsItem(QGraphicsItem* item, QObject* object)
{
    m_item = item;
    m_itemGuard = object;
}

QWidget* CanvasItem::canvasWidget() const
{
    return getParent() ? getParent()->getMainWidget() : nullptr;
}

void CanvasItem::createWidget()
{
    QGraphicsItem* const item = graphicsItem();
    if (!item)
        return;
    if (getParent())
        getParent()->addGraphicalChild(Shared<Node>(this));
    initializeAUIFillColor();
    initializeAUIComment();
    item->setData(0, getId());
    // getStyleProperty rewrites this -1 to 0 once a lookup gets past its attributeCount test. When
    // no style names a shadow or an opacity, updateStyle and updateBorder still receive -1.
    int state = -1;
    if (Utilities::isSAYesLike(getStyleProperty(SA_shadow, &state)))
        createShadow();
    QString const opacity = getStyleProperty(SA_opacity, &state);
    if (!opacity.isEmpty())
        applyOpacity(opacity.toDouble());
    setupAnimation();
    updateStyle(&state);
    updateBorder(&state);
}

void CanvasItem::destroy()
{
    // A canvas that goes with its shapes has deleted the items with its scene.
    if (!(getParent() && getParent()->flags().tearDown))
        delete graphicsItem();
    // Cleared on the tearDown path too, where the item went with the scene and the plain pointer
    // would dangle.
    m_item = nullptr;
    m_itemGuard = nullptr;
    delete m_animation;
    m_animation = nullptr;
    Node::destroy();
}

void CanvasItem::updateAttribute(char const* name, QString const& value)
{
    if (name == NAttr::Comment) {
        if (QGraphicsItem* item = graphicsItem())
            item->setToolTip(value);
    }
}

QString CanvasItem::getStyleProperty(SA_Name n, int* state) const
{
    if (!getView())
        return QString();
    StyleManager& styles = getView()->getStyleManager();
    if (styles.attributeCount(n) < 1)
        return QString();
    int s = state ? *state : 0;
    // s is -1 only when it came from *state, so the write below never meets a null pointer.
    if (s == -1) {
        s = 0;
        *state = 0;
    }
    int matched = -1;
    QString own = styles.getStyleProperty(n, getTag(), getStyleNames(), s, &matched);
    if (matched == s)
        return own;
    int rank = matched;
    if (matched < 0) {
        own = QString();
        rank = -1;
    }
    // With s = 2, an own match at 0 loses to a star match at 1, while two matches at 1 keep the
    // own value. Without an own match the rank is -1, so a star match at 0 is enough; if neither
    // matched, the result is the empty string.
    int starMatched = -1;
    QString const star = styles.getStarStyleProperty(n, s, &starMatched);
    return starMatched > rank ? star : own;
}

void CanvasItem::createShadow()
{
    if (QGraphicsItem* item = graphicsItem())
        item->setGraphicsEffect(new QGraphicsDropShadowEffect);
}

void CanvasItem::applyOpacity(double const& opacity)
{
    if (QGraphicsItem* item = graphicsItem())
        item->setOpacity(opacity);
}

void CanvasItem::attributeChanged()
{
    if (auto* canvas = dynamic_cast<NCanvas*>(getParent().node()))
        canvas->somethingChanged();
}

void CanvasItem::setupAnimation()
{
    int state = 0;
    if (Utilities::isSAYesLike(getStyleProperty(SA_animation, &state)))
        internalSetupAnimation();
}

void CanvasItem::startAnimation()
{
    if (!m_animation)
        return;
    // The hook runs before start() so that an end value set there counts for this run. No start
    // value is set, so the glide begins at the property's current value.
    internalStartAnimation();
    m_animation->start();
}

void CanvasItem::createBasicAnimation(QObject* target, char const* property)
{
    delete m_animation;
    // Created without a QObject parent, so this class must delete it; the delete above keeps a
    // second call from leaking the first animation.
    m_animation = new QPropertyAnimation(target, property);
    m_animation->setDuration(750);
    m_animation->setEasingCurve(QEasingCurve::InOutExpo);
}

void CanvasItem::setBasicAnimationEndValue(QVariant const& value)
{
    if (m_animation)
        m_animation->setEndValue(value);
}

QString CanvasItem::escape4GL(QString const& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar const c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else
            out += c;
    }
    return out;
}

QString CanvasItem::create4GL() const
{
    QString block = QStringLiteral("LET s = c.createChild(\"%1\")\n").arg(QLatin1String(getTag()));
    for (int i = 0; i < getAttributesCount(); ++i) {
        char const* const name = getAttributeName(i);
        if (name && containsAttribute(name)) {
            // Both arguments go in through one arg call, so a "%1" or "%2" inside an attribute's
            // value is not taken for a place marker.
            block += QStringLiteral("CALL s.setAttribute( \"%1\", \"%2\")\n")
                         .arg(QLatin1String(name), escape4GL(getAttribute(name)));
        }
    }
    return block;
}
