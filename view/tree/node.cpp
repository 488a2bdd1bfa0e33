/*
 * Carries the common part of a tree node: registration, visibility, stretch, attribute updates and
 * teardown, with many empty defaults for node types to override. setAttribute() updates the
 * widget, once it was created, and then stores the value. A hidden change during an update is
 * recorded first, and eventuallyShowAfterUpdate() later shows or hides the widget. Parents and
 * children hold each other through counted handles until destroyNodeInternal() breaks these links.
 * Tags and schema attribute names are compared by address, so callers must pass the interned
 * arrays.
 */
#include "view/tree/node.h"

#include "controller/session/auiconnection.h"
#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/globals.h"
#include "view/widget/dragscope.h"
#include "view/windows/nwindow.h"

#include <QWidget>

namespace {
int s_liveNodes = 0;
}

Node::Node(View* view, Shared<Node> const& parent, int id, char const* tag)
    : m_view(view)
    , m_parent(parent)
    , m_tag(tag)
    , m_id(id)
    , m_flags()
{
    ++s_liveNodes;
    // Starting hidden makes the first visibility check of a shown node count as a change, so
    // checkStretch() goes on to ask for its stretch policy.
    m_flags.hidden = true;
    // Without a view the node keeps its parent link but is neither registered nor entered in the
    // parent's children.
    if (view) {
        view->registerNode(this);
        if (parent)
            parent->m_children.append(Shared<Node>(this));
    }
}

Node::~Node()
{
    --s_liveNodes;
    delete m_unknownAttributes;
    delete[] m_styleNames;
    delete m_pixmapUrl;
    delete m_stretchingChildrenX;
    delete m_stretchingChildrenY;
}

int Node::liveNodeCount()
{
    return s_liveNodes;
}

QString const& Node::getPixmapUrl() const
{
    return m_pixmapUrl ? *m_pixmapUrl : g_NULL_QString();
}

void Node::setPixmapUrl(QString const& url)
{
    if (m_pixmapUrl)
        *m_pixmapUrl = url;
    else
        m_pixmapUrl = new QString(url);
}

void Node::resetPixmapUrl()
{
    delete m_pixmapUrl;
    m_pixmapUrl = nullptr;
}

// ---- Default virtual operations ------------------------------------------

void Node::destroy() {}

void Node::destroyWidget()
{
    deleteQWidget();
}

void Node::checkWidgetDestroyed(QWidget*) {}
void Node::init() {}
void Node::registerChild(Shared<Node> const&) {}

char const* Node::getAuiClassName() const
{
    return m_tag;
}

int Node::getAuiId() const
{
    return m_id;
}

QList<QWidget*> Node::getWidgetList() const
{
    QList<QWidget*> list;
    if (m_mainWidget)
        list.append(m_mainWidget);
    return list;
}

bool Node::hasFixedFontInCompatMode() const
{
    return true;
}

bool Node::handleLocalAccelerators(QKeyEvent*)
{
    return false;
}

bool Node::hasDAFocus() const
{
    return m_flags.daFocus;
}

void Node::updateCurrentRow() {}

#define NATTR(Sym, name) AUI_NODE_DEFINE(Sym, AUI_ENTRY(Node, Sym))
#include "view/tree/schema/attributes.def"
#undef NATTR

void Node::startVMDrag() {}
void Node::handleVMDropAnswer() {}

QString Node::getActionName() const
{
    if (hasAUIAction() && isAUIActionUsed())
        return getAUIAction();
    return getAUIName();
}

void Node::updateCursor() const {}

bool Node::hasCursorChanged()
{
    return m_flags.cursorChanged;
}

void Node::editCopy() const {}
void Node::editCut() const {}
void Node::editPaste() const {}

bool Node::isPastable() const
{
    return false;
}

void Node::askForValueValidation(bool) const {}

void Node::showNode()
{
    showWidget();
    m_flags.showStateApplied = true;
    addWidgetToParent();
}

void Node::hideNode()
{
    m_flags.showStateApplied = true;
    hideWidget();
}

void Node::showWidget()
{
    if (m_mainWidget)
        m_mainWidget->setVisible(true);
}

void Node::hideWidget()
{
    if (m_mainWidget)
        m_mainWidget->setVisible(false);
    if (m_parent && m_flags.inGraphicalParent)
        m_parent->removeGraphicalChild(Shared<Node>(this));
}

void Node::addGraphicalChild(Shared<Node> const&) {}
void Node::removeGraphicalChild(Shared<Node> const&) {}

void Node::addWidgetToParent()
{
    // The parent is asked to place the widget only while inGraphicalParent is clear, so a repeated
    // show does not place it again once that flag is set.
    if (m_parent && m_mainWidget && !m_flags.inGraphicalParent)
        m_parent->addGraphicalChild(Shared<Node>(this));
}

void Node::focusOut() {}
void Node::createWidget() {}
void Node::appendNodeDone() {}

bool Node::hasTransparentBackground() const
{
    return false;
}

void Node::setInsertMode(bool) {}
void Node::updateComplete() {}
void Node::afterUpdateDone() {}

bool Node::isHidden() const
{
    return m_flags.hidden;
}

QString Node::getDialogType() const
{
    if (hasAUIDialogType())
        return getAUIDialogType();
    return QString();
}

void Node::setBuddy(QWidget*) {}
void Node::getNodeStretch(StretchPolicy&, StretchPolicy&) {}
void Node::childrenCreated() {}
void Node::afterChildrenCreation() {}
void Node::invokeContextMenu() {}

void Node::dropContextMenu() {}

bool Node::canStretchX() const
{
    return m_stretchingChildrenX && !m_stretchingChildrenX->isEmpty();
}

bool Node::canStretchY() const
{
    return m_stretchingChildrenY && !m_stretchingChildrenY->isEmpty();
}

namespace {
// The first node at or above `node` with the tag, or null.
Shared<Node> ancestorWithTag(Node* node, char const* tag)
{
    // The walk starts at the node itself. The tag test compares addresses, so equal characters in
    // another array do not match.
    for (; node; node = node->getParent().node()) {
        if (node->getTag() == tag)
            return Shared<Node>(node);
    }
    return Shared<Node>();
}
} // namespace

Shared<NWindow> Node::getOwnWindow()
{
    // A flag rather than the handle marks the cache as filled, since null is a valid result. It
    // stays set when teardown empties the handle, so a node that had asked before then gets null.
    if (!m_flags.ownWindowCached) {
        m_flags.ownWindowCached = true;
        m_ownWindow = Shared<NWindow>(ancestorWithTag(this, NName::NodeWindow));
    }
    return m_ownWindow;
}

Shared<NWindow> Node::getOwnWindow() const
{
    if (m_flags.ownWindowCached)
        return m_ownWindow;
    if (m_tag == NName::NodeWindow)
        return Shared<NWindow>();
    return Shared<NWindow>(ancestorWithTag(m_parent.node(), NName::NodeWindow));
}

Shared<NPage> Node::getOwnPage()
{
    if (!m_flags.ownPageCached) {
        m_flags.ownPageCached = true;
        m_ownPage = Shared<NPage>(ancestorWithTag(this, NName::NodePage));
    }
    return m_ownPage;
}

Shared<NForm> Node::getOwnForm()
{
    if (!m_flags.ownFormCached) {
        m_flags.ownFormCached = true;
        m_ownForm = Shared<NForm>(ancestorWithTag(this, NName::NodeForm));
    }
    return m_ownForm;
}

// ---- Attributes --------------------------------------------------------------

void Node::setAttribute(char const* name, QString const& value)
{
    if (m_view && m_view->getControllerUI())
        m_view->getControllerUI()->runtimeSet(*this, name);
    // Before the widget is created, only the style names and the stored value are set. Afterwards
    // the style is applied first, then updateAttribute() runs while the old value is still stored,
    // and storing comes last. A Value with a queued change skips the widget but is still stored.
    if (m_flags.widgetCreated) {
        if (name == NAttr::Style) {
            setStyleAttr(value);
            updateStyle(nullptr);
        }
        if (name != NAttr::Value || !holdsQueuedValue())
            updateAttribute(name, value);
    } else if (name == NAttr::Style) {
        setStyleAttr(value);
    }
    setAttributeIntern(name, value);
}

void Node::setStyleAttr(QString const& value)
{
    delete[] m_styleNames;
    m_styleNames = nullptr;
    // The names are kept as zero-terminated bytes in the connection's encoding, or in UTF-8
    // without one. QByteArray keeps a zero after its data, hence the extra byte copied below.
    // Pointers from getStyleNames() do not survive this call.
    QByteArray const encoded = (m_view && m_view->getConnection())
        ? m_view->getConnection()->fromUnicode(value)
        : value.toUtf8();
    m_styleNames = new char[encoded.size() + 1];
    memcpy(m_styleNames, encoded.constData(), size_t(encoded.size()) + 1);
}

void Node::updateAttribute(char const* name, QString const& value)
{
    if (name == NAttr::Hidden) {
        // Stored ahead of setAttribute()'s own store because the visibility check below reads the
        // attribute back through getAUIHidden().
        setAttributeIntern(NAttr::Hidden, value);
        if (m_view && m_view->isUpdating()) {
            checkHiddenAndStretch(false, true);
            m_flags.showAfterUpdate = true;
        }
    } else if (name == NAttr::Cursor || name == NAttr::Cursor2) {
        m_flags.cursorChanged = true;
    } else if (name == NAttr::ActionActive) {
        if (value != QLatin1String("1") && m_view && m_view->getControllerUI())
            m_view->getControllerUI()->removeEvents(Shared<Node>(this), false);
    }
}

void Node::eventuallyShowAfterUpdate()
{
    if (!m_flags.showAfterUpdate)
        return;
    if (getAUIHidden() == 0) {
        if (m_view)
            m_view->setShowFocusAfterUpdate(true);
    } else {
        // Has to come before hideNode(): it acts only while the widget is marked as lying in its
        // graphical parent, and hiding asks the parent to remove it.
        checkRemovedOrHidden();
    }
    if (getAUIHidden() != 0)
        hideNode();
    else
        showNode();
    m_flags.showAfterUpdate = false;
}

void Node::setUnknownAttribute(char const* name, QString const& value)
{
    if (!m_unknownAttributes)
        m_unknownAttributes = new QVector<QPair<QByteArray, QString>>;
    QByteArray const key(name);
    for (auto& entry : *m_unknownAttributes) {
        // A repeated name replaces the value in place, so the indices of the other entries stay
        // the same.
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    m_unknownAttributes->append(qMakePair(key, value));
}

QString Node::getUnknownAttribute(char const* name) const
{
    if (!m_unknownAttributes || !name)
        return QString();
    for (auto const& entry : *m_unknownAttributes) {
        if (entry.first == name)
            return entry.second;
    }
    return QString();
}

bool Node::containsUnknownAttribute(QString const& name) const
{
    if (!m_unknownAttributes)
        return false;
    QByteArray key = name.toLocal8Bit();
    // Stored keys were built from C strings and so end at their first zero byte; the name is cut
    // the same way before comparing.
    int const nul = key.indexOf('\0');
    if (nul >= 0)
        key.truncate(nul);
    for (auto const& entry : *m_unknownAttributes) {
        if (entry.first == key)
            return true;
    }
    return false;
}

int Node::getUnknownAttributesCount() const
{
    return m_unknownAttributes ? m_unknownAttributes->size() : 0;
}

QString Node::getUnknownAttributeName(int index) const
{
    if (!m_unknownAttributes || index < 0 || index >= m_unknownAttributes->size())
        return QString();
    return QString::fromLatin1(m_unknownAttributes->at(index).first);
}

QString Node::getUnknownAttribute(int index) const
{
    if (!m_unknownAttributes || index < 0 || index >= m_unknownAttributes->size())
        return QString();
    return m_unknownAttributes->at(index).second;
}

int Node::getAllAttributesCount() const
{
    return getAttributesCount() + getUnknownAttributesCount();
}

QString Node::getAttributeByQString(QString const& name) const
{
    // Names outside the schema list give a null string here, even if the node holds them as
    // unknown attributes.
    char const* interned = NAttr::fromQStringRef(QStringRef(&name));
    if (!interned)
        return QString();
    return getAttribute(interned);
}

bool Node::hasAttribute(char const* name) const
{
    char const* const* names = getAttributeNames();
    int const count = getAttributesCount();
    for (int i = 0; names && i < count; ++i) {
        if (names[i] == name)
            return true;
    }
    return false;
}

// ---- Visibility and stretch ----------------------------------------------------

void Node::checkHiddenAndStretch(bool parentHidden, bool withStretch)
{
    // Saved before it is overwritten, because checkStretch() compares the two. The children
    // receive the effective state: under a hidden parent, a child whose own attribute is 0 still
    // becomes hidden.
    bool const wasHidden = m_flags.hidden;
    if (parentHidden)
        m_flags.hidden = true;
    else
        m_flags.hidden = hasAUIHidden() && isAUIHiddenUsed() && getAUIHidden() > 0;
    if (withStretch)
        checkStretch(wasHidden);
    bool const hidden = m_flags.hidden;
    for (Shared<Node> const& child : m_children)
        child->checkHiddenAndStretch(hidden, withStretch);
}

void Node::checkStretch(bool wasHidden)
{
    if (!m_flags.canStretch)
        return;
    if (m_flags.hidden == wasHidden && !m_flags.stretchChanged)
        return;
    StretchPolicy const oldX = m_stretchX;
    StretchPolicy const oldY = m_stretchY;
    // A node that turns hidden goes from, say, FullStretch to NoStretch and is queued with the
    // View. The members are overwritten then, so getNodeStretch() has to supply both policies
    // again when the node reappears.
    getNodeStretch(m_stretchX, m_stretchY);
    if (m_flags.hidden) {
        m_stretchX = NoStretch;
        m_stretchY = NoStretch;
    }
    if ((m_stretchX != oldX || m_stretchY != oldY) && m_view)
        m_view->addNodeToBeStretched(Shared<Node>(this));
    m_flags.stretchChanged = false;
}

void Node::applyStretch()
{
    // A changed stretch makes the ancestors' computed sizes stale, so each cache is set to -1,
    // which hasAdjustedSizeCache() reads as empty, before the new policies go up.
    for (Node* ancestor = m_parent.node(); ancestor; ancestor = ancestor->m_parent.node()) {
        ancestor->m_adjustedWidth = -1;
        ancestor->m_adjustedHeight = -1;
    }
    StretchPolicy const x = m_flags.hidden ? NoStretch : m_stretchX;
    StretchPolicy const y = m_flags.hidden ? NoStretch : m_stretchY;
    setStretchable(x, y, true);
}

void Node::setStretchable(StretchPolicy x, StretchPolicy y, bool force)
{
    bool const visible = m_mainWidget && m_mainWidget->isVisible();
    if ((visible || force) && m_parent && !m_parent->m_flags.tearDown && !m_flags.showingNodes)
        m_parent->setStretchable(Shared<Node>(this), x, y, force);
}

void Node::checkRemovedOrHidden()
{
    // The window's geometry is checked again once its layout lost a widget;
    // a window, form or root going leaves no layout to check, and a
    // traditional window's screen keeps its size.
    if (!m_mainWidget || !m_flags.inGraphicalParent || getTag() == NName::NodeWindow
        || getTag() == NName::NodeForm || getTag() == NName::NodeUserInterface)
        return;
    auto* window = dynamic_cast<NWindow*>(getOwnWindow().node());
    if (window && !window->testFlag(NWindow::Traditional))
        window->setFlag(NWindow::GeometryChanged, true);
}

bool Node::handleStretchAttribute(QString const& value, StretchPolicy& x, StretchPolicy& y)
{
    x = NoStretch;
    y = NoStretch;
    // Both sets x and y. X alone sets x and returns false, since the result reports only the
    // vertical direction. Any other text leaves both at NoStretch.
    if (value == NEnum::Both || value == NEnum::X)
        x = FullStretch;
    if (value == NEnum::Both || value == NEnum::Y)
        y = FullStretch;
    return y == FullStretch;
}

// ---- Destruction -------------------------------------------------------------

void Node::destroyNode()
{
    // Runs once for the top of the subtree, while its widget and parent link still exist;
    // descendants go through destroyNodeInternal() and skip it.
    checkRemovedOrHidden();
    destroyNodeInternal();
}

void Node::destroyNodeInternal()
{
    m_flags.destroying = true;
    destroy();
    // Reported before the parent link is cut. For a descendant the parent already has tearDown
    // set, so the report stops in setStretchable().
    if (m_flags.canStretch)
        setStretchable(NoStretch, NoStretch, false);
    delete m_stretchingChildrenX;
    m_stretchingChildrenX = nullptr;
    delete m_stretchingChildrenY;
    m_stretchingChildrenY = nullptr;
    m_flags.tearDown = true;
    // A widget that a torn-down ancestor's hide already took off screen is
    // not hidden again: each hide walks the whole widget subtree below it,
    // so that removing a deep nesting cost the cube of its depth.
    bool const hiddenWithParent = m_parent && m_parent->m_flags.tearDown && m_mainWidget && !m_mainWidget->isVisible();
    if (m_mainWidget && !hiddenWithParent)
        m_mainWidget->setVisible(false);

    // Keeps the object alive while the parent's list, the View and the own reference let go of it;
    // without it the member accesses below could touch freed memory.
    Shared<Node> const self(this);
    if (m_parent)
        m_parent->m_children.removeOne(self);

    // A child normally takes itself out of m_children, so the loop reads the first entry again
    // rather than iterating. The local handle keeps the child valid for the comparison afterwards.
    while (!m_children.isEmpty()) {
        Shared<Node> const child = m_children.first();
        child->destroyNodeInternal();
        // A child whose parent link was lost cannot take itself out.
        if (!m_children.isEmpty() && m_children.first() == child)
            m_children.removeFirst();
    }

    // The children have been through their own destroyWidget() by now. Resetting the parent link
    // next breaks this node's half of the reference cycle with its parent.
    destroyWidget();
    m_parent.reset();
    // A Window, Page or Form caches itself: keeping the cache would keep the
    // node alive for ever.
    m_ownWindow.reset();
    m_ownPage.reset();
    m_ownForm.reset();
    if (m_view)
        m_view->unrefNode(self);
    delete[] m_styleNames;
    m_styleNames = nullptr;
    resetPixmapUrl();
    // The own reference; `self` still holds the node until this returns.
    deref();
}

void Node::deleteQWidget()
{
    QWidget* const widget = m_mainWidget;
    // Cleared before the deletion, so that code run by it finds no widget here instead of a dying
    // one.
    m_mainWidget = nullptr;
    DragScope::deleteOutside(widget);
}

void Node::checkAllNodesDestroyed(View*) {}
