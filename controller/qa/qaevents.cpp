// The commands that queue input on the event player, and the settings
// they play with. They answer once the input is queued; what fails while it
// plays reaches the test program as a QA error and through "getErrors".
#include "controller/qa/qa.h"

#include "controller/qa/qaeventplayer.h"
#include "controller/session/view.h"
#include "view/windows/nuserinterface.h"

QWidget* QA::getSearchRoot(View* view) const
{
    if (m_rootWidget)
        return m_rootWidget;
    Shared<NUserInterface> const& uiNode = view ? view->getMainNode() : Shared<NUserInterface>();
    return uiNode ? uiNode->getMainWidget() : nullptr;
}

void QA::doSetEventDelay()
{
    m_eventDelay = getParamValue(0).toInt();
    sendResult(Success);
}

// A name that finds nothing clears an earlier root too, so that later
// lookups do not run in a window the test no longer means.
void QA::doSetRootWidget()
{
    QString const name = getParamValue(0);
    QString errorText;
    m_rootWidget = QAEventPlayer::lookupRootWidget(name, errorText);
    if (!m_rootWidget)
        raiseError(errorText);
    startResult(Success);
    addReturnString(1, false, m_rootWidget ? name : QString(""));
    endResult();
}

void QA::doSetDragReleaseDelay()
{
    QAEventPlayer* player = QAEventPlayer::instance();
    int const previous = player->getDragReleaseDelay();
    player->setDragReleaseDelay(getParamValue(0).toInt());
    startResult(Success);
    addReturnInteger(1, false, previous);
    endResult();
}

void QA::doPlayEventList()
{
    View* view = getView();
    int count = 0;
    if (view && view->getMainNode())
        count = QAEventPlayer::instance()->playList(getParamValue(0), view, getParamValue(1).toInt(),
                                                    getParamValue(2).toInt(), getSearchRoot(view));
    startResult(Success);
    addReturnInteger(0, false, count);
    endResult();
}

void QA::doFeedVMEvent()
{
    QAEventPlayer::instance()->addVMEvent(getView(), getParamValue(1).toInt(), getParamValue(0));
    sendResult(Success);
}
