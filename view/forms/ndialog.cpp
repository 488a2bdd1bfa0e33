/*
 * Runs a dialog that makes no widget of its own: while active it uses the window's dialog panel as
 * its main widget and shows its actions there. updateAttribute() carries out the switch between
 * active and inactive, and createWidget() goes through it for the initial state. Under QA a timer
 * polls until the dialog is ready and then clicks a marker action. The registered dialog info node
 * supplies the answers of isFieldOnChange(), which are cached per field.
 */
#include "view/forms/ndialog.h"

#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "view/actions/actionmanager.h"
#include "view/actions/actionframe.h"
#include "view/actions/localactionmanager.h"
#include "view/forms/ndialoginfo.h"
#include "view/forms/nform.h"
#include "view/tree/stylemanager.h"
#include "view/windows/nwindow.h"

#include <QTimerEvent>

namespace {
QString const QA_DIALOG_READY = QStringLiteral("qa_dialog_ready");
}

NDialog::NDialog(View* view, Shared<Node> const& parent, int id)
    : AuiDialog(view, parent, id)
{
    if (view)
        view->getLocalActionManager()->createLocalActions(Shared<Node>(this));
}

NDialog::~NDialog() = default;

void NDialog::init()
{
    // Nothing is shown yet: the window's form is its last one not hidden by
    // the runtime.
    Shared<NWindow> const window = getOwnWindow();
    if (!window)
        return;
    QList<Shared<Node>> const& children = window->getChildren();
    for (int i = children.size() - 1; i >= 0; --i) {
        Shared<Node> const& child = children.at(i);
        if (child->getTag() == NName::NodeForm && child->getAUIHidden() != 1) {
            Shared<NForm>(child)->appendLocalActions(Shared<Node>(this));
            return;
        }
    }
}

void NDialog::destroy()
{
    // Stopped first, so that no readiness check runs on a dialog being taken down.
    if (getView() && getView()->getTimerManager())
        getView()->getTimerManager()->killTimer(m_readyTimer, __FILE__, __LINE__);
    QObject::disconnect(this, nullptr, nullptr, nullptr);
    Shared<Node> const self(this);
    Shared<NWindow> const window = getOwnWindow();
    // The panel it lent its actions to is the window's: it stays, without
    // this owner, and no longer maps to this node's id (which the runtime
    // may give to another node). A dialog active after this one has mapped
    // the panel to itself already.
    ActionFrame* panel = window ? window->getDialogActionFrame() : nullptr;
    if (panel && panel->getOwner() == self)
        panel->release(self);
    View* const view = getView();
    // The panel may be mapped to another dialog by now, so the mapping is removed just when it
    // still names this node. This has to come before the main widget is cleared below.
    if (view && m_mainWidget && view->getIdByQWidget(m_mainWidget) == getId())
        view->removeQWidget(m_mainWidget);
    m_dialogInfo.reset();
    setMainWidget(nullptr);
}

void NDialog::registerChild(Shared<Node> const& child)
{
    // Of several info children the last one registered counts.
    if (auto* info = dynamic_cast<NDialogInfo*>(child.node()))
        m_dialogInfo = Shared<NDialogInfo>(info);
}

void NDialog::updateAttribute(char const* name, QString const& value)
{
    // Names are compared as pointers, so a caller has to pass the NAttr constant and not an equal
    // string.
    if (name != NAttr::Active)
        return;
    // A value other than "1", the empty one included, means inactive.
    bool const active = value == QLatin1String("1");
    // Stored first: the window's queries and the check below read the
    // dialog's state after this update.
    setAttributeIntern(NAttr::Active, value);
    Shared<NWindow> const window = getOwnWindow();
    if (window)
        window->prepareUpdateActivation(active);
    // The active dialog lends its actions to the window's dialog panel.
    if (ActionFrame* panel = window ? window->getDialogActionFrame() : nullptr) {
        if (active) {
            // The panel is the window's, so the dialog borrows it here and merely lets go of it in
            // the other branch; nothing is created or deleted.
            setMainWidget(panel->widget());
            panel->setOwner(Shared<Node>(this), QString());
            panel->setButtonSpacing(StyleManager::getActionButtonSpace(window->getActionPanelButtonSpace()));
        } else {
            setMainWidget(nullptr);
        }
    }
    if (!getAUIActive()) {
        // A copy: a child may leave the tree while it finishes.
        QList<Shared<Node>> const children = getChildren();
        for (Shared<Node> const& child : children)
            child->afterUpdateDone();
    }
}

void NDialog::createWidget()
{
    // Without the attribute no panel is taken, and the dialog stays without a main widget until an
    // update activates it.
    if (isAUIActiveUsed())
        updateAttribute(NAttr::Active, AuiText::ofBool(getAUIActive()));
}

QFont NDialog::getDefaultFont() const
{
    Shared<NWindow> const window = getOwnWindow();
    // The main widget is the borrowed panel, so its font applies while the dialog is active;
    // otherwise the inherited default does.
    if (window && window->testFlag(NWindow::Traditional) && m_mainWidget)
        return m_mainWidget->font();
    return AuiDialog::getDefaultFont();
}

// ---- QA readiness -----------------------------------------------------------------

void NDialog::afterChildrenCreation()
{
    View* const view = getView();
    if (!view || !view->isQAActive() || !view->getTimerManager())
        return;
    for (Shared<Node> const& child : getChildren()) {
        // The first child with the marker name is taken. Its id is kept instead of the node, since
        // the node may be gone when the timer fires.
        if (child->getAUIName() == QA_DIALOG_READY) {
            m_qaActionId = child->getId();
            // Stops a check still pending from an earlier call, so that one timer runs at a time.
            view->getTimerManager()->killTimer(m_readyTimer, __FILE__, __LINE__);
            m_readyTimer = view->getTimerManager()->doWhenIdle(this, __FILE__, __LINE__);
            return;
        }
    }
}

void NDialog::timerEvent(QTimerEvent* event)
{
    // Zero stands for no timer, hence the first test. Other timers of this object go to the base
    // class.
    if (m_readyTimer && event->timerId() == m_readyTimer)
        checkReady();
    else
        QObject::timerEvent(event);
}

void NDialog::checkReady()
{
    View* const view = getView();
    TimerManager* const timers = view->getTimerManager();
    // Makes the timer fire once; a further check needs the new timer started below.
    timers->killTimer(m_readyTimer, __FILE__, __LINE__);
    Shared<Node> const action = view->getNode(m_qaActionId);
    // The id may belong to another node by now, hence the checks of tag and name. If the action is
    // gone, polling ends without an error.
    if (!action || action->getTag() != NName::NodeAction || action->getAUIName() != QA_DIALOG_READY)
        return;
    // The action, the dialog and the view's own test must agree in the same check; one failing
    // leads to another try.
    if (action->getAUIActive() && getAUIActive() && view->isToplevelReadyForQA(Shared<Node>(this))) {
        view->getActionManager()->clickOnActionView(action, QString());
        return;
    }
    // With ReadyChecks at 3, the first two failed checks start another wait and the third raises
    // the error.
    if (++m_readyRetries >= ReadyChecks)
        view->raiseError(QStringLiteral("qa_dialog_ready timeout"));
    else
        m_readyTimer = timers->startTimer(this, ReadyRetryDelay, __FILE__, __LINE__);
}

bool NDialog::isFieldOnChange(int fieldId)
{
    auto const cached = m_onChangeCache.constFind(fieldId);
    if (cached != m_onChangeCache.constEnd())
        return cached.value();
    // Answers given for lack of the dialog info or the field are not cached, so a later call finds
    // them once they have arrived.
    if (!m_dialogInfo)
        return false;
    Shared<NFieldInfo> const field = m_dialogInfo->getFieldInfo(fieldId);
    if (!field)
        return false;
    bool const onChange = field->isOnChange();
    m_onChangeCache.insert(fieldId, onChange);
    return onChange;
}

#include "moc_ndialog.cpp"
