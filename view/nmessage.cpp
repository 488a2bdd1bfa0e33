/*
 * Hands a message node to the view for display and picks its styles by kind. init and
 * afterUpdateDone queue the message with the view, and destroy withdraws it. The type "error"
 * selects the error state for style lookups; every other type uses the message state.
 */
#include "view/nmessage.h"

#include "controller/view.h"
#include "view/nuserinterface.h"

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
    // The message is withdrawn before it is queued again, so the view handles the updated message
    // afresh.
    getView()->removeMessage(Shared<NMessage>(this));
    getView()->prepareUpdateMessage(Shared<NMessage>(this));
}

void NMessage::destroy()
{
    View* view = getView();
    if (!view)
        return;
    view->removeMessage(Shared<NMessage>(this));
    if (!m_displayTarget || view->isBeingDeleted())
        return;
    setAttributeIntern(NAttr::Text, QString());
    m_displayTarget.reset();
}

bool NMessage::hasFixedFontInCompatMode() const
{
    View* view = getView();
    if (!view || !view->getMainNode() || !view->getMainNode()->isTraditional())
        return false;
    return true;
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
    // A state given by the caller wins; -1 is replaced by the message's own state and reported
    // back.
    if (state && *state != -1)
        wanted = *state;
    else if (state)
        *state = own;
    int matched = -1;
    QString const value = styles.getStyleProperty(n, getTag(), getStyleNames(), wanted, &matched);
    if (matched == wanted)
        return value;
    int starMatched = -1;
    QString const star = styles.getStarStyleProperty(n, wanted, &starMatched);
    if (matched == -1 && starMatched == -1)
        return QString();
    // On a tie the named style wins: matches of 0 and 0 return value, while 0 against a star match
    // of 0x400 returns star.
    return starMatched > matched ? star : value;
}
