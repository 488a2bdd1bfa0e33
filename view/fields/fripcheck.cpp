/*
 * The box is kept in step with the runtime through two words from "config", one for each state.
 * Values from the runtime are applied with the box's signals blocked, so they do not reach
 * clicked, which performs an action for a key field. The state's word goes back in
 * askForValueValidation. A mouse press on a field that is not current is kept, the focus is
 * requested, and setFocus replays the click when the grant comes; mouseRelease keeps the matching
 * release from acting a second time.
 */
#include "view/fields/fripcheck.h"

#include "controller/session/controllerui.h"
#include "controller/session/pendinginput.h"
#include "controller/session/view.h"
#include "view/actions/actionmanager.h"
#include "view/actions/actionnode.h"
#include "view/fields/keptclick.h"
#include "view/fields/ripconfig.h"
#include "view/tree/names.h"
#include "view/widget/wcheckbox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <utility>

FRipCHECK::FRipCHECK(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration,
                     QWidget* parent)
    : FWidget(view, holder, decoration, nullptr, QString())
{
    auto* const box = new WCheckBox(parent, holder ? holder->getExplicitName() : QString(), this);
    setWidget(box);
    box->setText(RipConfig::checkWords(decoration->getAttribute(NAttr::Config)).label);
    box->installEventFilter(this);
    connect(box, &QCheckBox::stateChanged, this, &FRipCHECK::clicked);
}

WCheckBox* FRipCHECK::checkBox() const
{
    return qobject_cast<WCheckBox*>(getWidget());
}

void FRipCHECK::updateAttribute(char const* name, QString const& value)
{
    WCheckBox* const box = checkBox();
    if (!box)
        return FWidget::updateAttribute(name, value);
    // stateChanged is emitted for changes made by code, too. Without the blocker a value from the
    // runtime would run clicked and could perform an action. It holds until the method returns,
    // the base's handling included.
    QSignalBlocker const blocker(box);
    if (name == NAttr::Active) {
        box->setEnabled(value == QLatin1String("1"));
    } else if (name == NAttr::Value) {
        // With "Y" as the checked word, "Y" checks the box and any other ordinary value, "y"
        // included, unchecks it. A special value leaves the check mark as it is.
        if (!RipConfig::applySpecialValue(box, value))
            box->setChecked(value == RipConfig::checkWords(getDecoration()->getAttribute(NAttr::Config)).checked);
    } else if (name == NAttr::Text) {
        box->setText(value);
    } else {
        FWidget::updateAttribute(name, value);
    }
}

void FRipCHECK::askForValueValidation(bool)
{
    WCheckBox* const box = checkBox();
    if (!box || !getFormElement() || !getView())
        return;
    RipConfig::CheckWords const words = RipConfig::checkWords(getDecoration()->getAttribute(NAttr::Config));
    getView()->getControllerUI()->sendAttribute(Shared<Node>(getFormElement().node()), NAttr::Value,
                                                box->isChecked() ? words.checked : words.unchecked, false);
}

bool FRipCHECK::eventFilter(QObject* watched, QEvent* event)
{
    WCheckBox* const box = checkBox();
    if (!box || watched != box)
        return FWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt delivers the second press of a quick pair as a double click, so it has to take the same
    // way as a first press.
    case QEvent::MouseButtonDblClick:
        return mousePress(box, static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        return mouseRelease(box, static_cast<QMouseEvent*>(event));
    case QEvent::KeyPress:
        // Space toggles the box, also when the field is read-only.
        if (offerKey(static_cast<QKeyEvent*>(event)))
            return true;
        break;
    default:
        break;
    }
    return FWidget::eventFilter(watched, event);
}

// True keeps the press from the box. The box gets it only when the field is current and not
// read-only; then it toggles by itself.
bool FRipCHECK::mousePress(WCheckBox* box, QMouseEvent* event)
{
    Shared<FormElement> const& holder = getFormElement();
    if (!holder || holder->checkCtrlRightClick(box, event))
        return true;
    if (!box->isEnabled() || !RipConfig::inCurrentWindow(*this))
        return true;
    // An empty row below the table's data does not react.
    if (RipConfig::isRowBeyondTable(holder.node()))
        return true;
    // Set after the refusals above and before any request, so that the release knows this press
    // was dealt with. A refused press leaves it unset.
    m_pressedHere = true;
    if (isCurrentField())
        return isReadOnly();
    // The box toggles once the runtime made the field current (setFocus).
    if (event->button() == Qt::LeftButton && !isReadOnly() && getView()) {
        // The press is kept before the request goes out, so that setFocus can find it. Another
        // mouse button, or a read-only field, asks for the focus without keeping anything, and the
        // box then does not toggle.
        keepPress(event, box);
        holder->sendFocusRequest(-1);
    } else
        holder->sendFocusRequest(-1);
    return true;
}

bool FRipCHECK::mouseRelease(WCheckBox* box, QMouseEvent* event)
{
    // The press has asked already, unless it never reached the box (it
    // closed a pop-up): also when the runtime answered it, and moved the
    // focus away again before this release.
    bool const pressedHere = std::exchange(m_pressedHere, false);
    View* const view = getView();
    // Either sign is enough: this box saw the press, or a request for the field is still pending.
    // A second request would make one click count twice.
    bool const asked = pressedHere
        || (view && getFormElement() && view->pendingInput().isRequested(getFormElement().node()));
    if (view && !(event->modifiers() & Qt::ControlModifier) && !isCurrentField() && getActiveState() == Active
        && box->isEnabled() && !asked) {
        // The release alone is the click to replay.
        keepPress(event, box);
        getFormElement()->sendFocusRequest(-1);
    }
    // The release of a kept press is the kept click's, not the box's.
    return releaseKeptPress(event) || isReadOnly();
}

void FRipCHECK::clicked()
{
    WCheckBox* const box = checkBox();
    View* const view = getView();
    // For a field that is no key field the new state stays in the box until askForValueValidation
    // sends it.
    if (!box || !view || !getFormElement() || !RipConfig::isKeyField(*this))
        return;
    RipConfig::CheckWords const words = RipConfig::checkWords(getDecoration()->getAttribute(NAttr::Config));
    // If the checked word is "F5", checking the box looks for "f5" in the field's own window,
    // first as an accelerator and then as an action name. When neither exists, nothing is
    // performed.
    QString const name = (box->isChecked() ? words.checked : words.unchecked).toLower();
    Shared<NWindow> const window = getFormElement()->getOwnWindow();
    ActionManager* const manager = view->getActionManager();
    Shared<ActionNode> action
        = manager->getActionNodeByAcceleratorAndWindow(ActionManager::transformAccel(name), window);
    if (!action)
        action = manager->getActionNodeByNameAndWindow(name, window);
    if (action)
        action->perform();
}

void FRipCHECK::setFocus()
{
    // The base takes the focus first. Without a granted click, the focus came some other way and
    // the check mark stays untouched.
    FWidget::setFocus();
    WCheckBox* const box = checkBox();
    if (KeptClick* const click = box ? grantedClick() : nullptr)
        click->replay(box);
}

void FRipCHECK::doApplyColor(WColor const& fg, WColor const& bg) const
{
    applyColorOverForm(fg, bg);
}

#include "moc_fripcheck.cpp"
