/*
 * Hands messages to the View for display and clears them when they go. Creation and change both
 * queue the message; the View displays it and records through setDisplayTarget() the window that
 * destroy() must clear.
 */
#include "view/windows/nmessage.h"

#include "controller/session/view.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"

namespace {

int const stateMessage = 0x200;
int const stateError = 0x400;

} // namespace

NMessage::NMessage(View* view, Shared<Node> const& parent, int id)
    : AuiMessage(view, parent, id)
{
}

bool NMessage::isError() const
{
    return getAUIType() == QLatin1String("error");
}

void NMessage::init()
{
    if (getView())
        getView()->prepareUpdateMessage(Shared<NMessage>(this));
}

void NMessage::afterUpdateDone()
{
    if (!getView())
        return;
    // The message is taken off first, so a change made before the display does not leave it queued
    // twice.
    getView()->removeMessage(Shared<NMessage>(this));
    getView()->prepareUpdateMessage(Shared<NMessage>(this));
}

void NMessage::destroy()
{
    View* view = getView();
    if (!view)
        return;
    view->removeMessage(Shared<NMessage>(this));
    // A window that is going, or a program that ends, needs no clearing.
    if (!m_displayTarget || m_displayTarget->flags().tearDown || view->isClosing() || view->isBeingDeleted())
        return;
    // The window is given this same message again, now with an empty text, which wipes what it
    // showed. The local reference holds the window for that call while the message lets go of its
    // own.
    setAttributeIntern(NAttr::Text, QString());
    Shared<NWindow> const window(m_displayTarget);
    m_displayTarget.reset();
    if (isError())
        window->setError(Shared<NMessage>(this));
    else
        window->setMessage(Shared<NMessage>(this));
}

bool NMessage::hasFixedFontInCompatMode() const
{
    View* view = getView();
    if (!view || !view->getMainNode() || !view->getMainNode()->isTraditional())
        return false;
    Shared<Node> const parent = getParent();
    if (!parent || parent->getTag() != NName::NodeWindow)
        return !view->getStatusBar();
    auto const* window = static_cast<NWindow const*>(parent.node());
    return window->getMode() == 1 && !window->getStatusBar();
}

QString NMessage::getStyleProperty(SA_Name n, int* state) const
{
    View* view = getView();
    if (!view)
        return QString();
    StyleManager& styles = view->getStyleManager();
    if (styles.attributeCount(n) < 1)
        return QString();
    int const own = isError() ? stateError : stateMessage;
    int wanted = own;
    // A caller's -1 asks for the default state and gets it written back.
    if (state && *state != -1)
        wanted = *state;
    else if (state)
        *state = own;
    // An exact match of the message's own style wins at once. Otherwise the higher match value
    // decides, with -1 for none: own 0 against star 0x200 takes the star value, 0 against 0 keeps
    // the own one.
    int matched = -1;
    QString const value = styles.getStyleProperty(n, getTag(), getStyleNames(), wanted, &matched);
    if (matched == wanted)
        return value;
    int starMatched = -1;
    QString const star = styles.getStarStyleProperty(n, wanted, &starMatched);
    if (matched == -1 && starMatched == -1)
        return QString();
    return starMatched > matched ? star : value;
}
