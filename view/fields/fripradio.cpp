#include "view/fields/fripradio.h"

#include "controller/session/controllerui.h"
#include "controller/session/pendinginput.h"
#include "controller/session/view.h"
#include "view/fields/keptclick.h"
#include "view/fields/ripconfig.h"
#include "view/tree/names.h"
#include "view/widget/wbuttongroup.h"
#include "view/widget/wradiobutton.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

FRipRADIO::FRipRADIO(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration,
                     QWidget* parent)
    : FWidget(view, holder, decoration, nullptr, QString())
{
    QString const fieldName = holder ? holder->getExplicitName() : QString();
    auto* const group = new WButtonGroup(Qt::Vertical, parent, fieldName, this);
    setWidget(group);
    connect(group->buttonGroup(), QOverload<int>::of(&QButtonGroup::buttonClicked), this, &FRipRADIO::clicked);
    for (RipConfig::RadioChoice const& choice : RipConfig::radioChoices(decoration->getAttribute(NAttr::Config))) {
        auto* const button = new WRadioButton(choice.label, group, fieldName + QLatin1Char('_') + choice.label, this);
        group->addButton(button);
        button->show();
        button->installEventFilter(this);
        m_valueToButton.insert(choice.value, button);
        m_buttonToValue.insert(button, choice.value);
        m_buttons.append(button);
    }
}

WButtonGroup* FRipRADIO::frame() const
{
    return qobject_cast<WButtonGroup*>(getWidget());
}

bool FRipRADIO::parentIsConstruct() const
{
    Node* const field = getDecoration()->getParent().node();
    return field && field->getDialogType() == NEnum::Construct;
}

bool FRipRADIO::parentNotNull() const
{
    Node* const field = getDecoration()->getParent().node();
    return field && field->getAttribute(NAttr::NotNull) == QLatin1String("1");
}

void FRipRADIO::updateAttribute(char const* name, QString const& value)
{
    WButtonGroup* const group = frame();
    if (!group)
        return FWidget::updateAttribute(name, value);
    if (name == NAttr::Active) {
        group->setEnabled(value == QLatin1String("1"));
        return;
    }
    if (name == NAttr::Value) {
        if (RipConfig::applySpecialValue(group, value))
            return;
        m_valueApplied = false;
        if (value.isEmpty()) {
            for (WRadioButton* button : m_buttons) {
                if (button->isChecked())
                    group->setCheckedFreely(button, false);
            }
        } else if (WRadioButton* button = m_valueToButton.value(value)) {
            button->setChecked(true);
        }
        m_valueApplied = true;
        return;
    }
    FWidget::updateAttribute(name, value);
    if (name == NAttr::DialogType)
        group->buttonGroup()->setExclusive(!isConstructFlag());
}

QString FRipRADIO::getValue() const
{
    QString text;
    for (WRadioButton* button : m_buttons) {
        if (!button->isChecked())
            continue;
        if (!text.isEmpty())
            text += QLatin1Char('|');
        text += m_buttonToValue.value(button);
    }
    return text;
}

void FRipRADIO::askForValueValidation(bool)
{
    if (!getFormElement() || !getView())
        return;
    getView()->getControllerUI()->sendAttribute(Shared<Node>(getFormElement().node()), NAttr::Value, getValue(),
                                                false);
}

void FRipRADIO::clicked()
{
    Shared<FormElement> const& holder = getFormElement();
    View* const view = getView();
    if (!holder || !view)
        return;
    // The choice itself goes out when the value holder is asked for it. A
    // cell's click replayed while the runtime's answer makes it current
    // asked already: a second request would take the place of the row the
    // person asked for since.
    if (!isCurrentField() && !view->pendingInput().isRequested(holder.node()))
        holder->sendFocusRequest(-1);
    if (!m_valueApplied || !RipConfig::isKeyField(*this))
        return;
    auto* const checked = qobject_cast<WRadioButton*>(frame()->buttonGroup()->checkedButton());
    QString const name = checked ? m_buttonToValue.value(checked).toLower() : QString();
    view->getControllerUI()->actionPerformed(name, holder->getOwnWindow());
}

bool FRipRADIO::eventFilter(QObject* watched, QEvent* event)
{
    auto* const button = qobject_cast<WRadioButton*>(watched);
    if (!button || !m_buttonToValue.contains(button))
        return FWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return mousePress(button, static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        // The release of a kept press is the kept click's: the button never
        // saw the press.
        if (releaseKeptPress(static_cast<QMouseEvent*>(event)))
            return true;
        button->setFocus(Qt::ShortcutFocusReason);
        break;
    case QEvent::KeyPress:
        return keyPress(button, static_cast<QKeyEvent*>(event));
    default:
        break;
    }
    return FWidget::eventFilter(watched, event);
}

bool FRipRADIO::mousePress(WRadioButton* button, QMouseEvent const* event)
{
    // Another row of a screen array asks for its row and keeps the click
    // until the runtime made the row current: the row's value its answer
    // applies would undo a choice made before.
    Shared<FormElement> const& holder = getFormElement();
    if (holder && isScreenArrayRow() && !isCurrentField()) {
        if (event->button() == Qt::LeftButton && !isReadOnly() && getView())
            keepPress(event, button);
        askForArrayRow();
        return true;
    }
    // A right press asks for the field, whose menu opens once it is current;
    // a left one asks once the button clicked (clicked).
    if (event->button() == Qt::RightButton && holder && !isCurrentField() && getActiveState() == Active)
        holder->sendFocusRequest(-1);
    // In a query a press on a checked button clears it.
    Shared<Node> const container = getFormElement() ? getFormElement()->getMainContainer() : Shared<Node>();
    if (button->isChecked() && container && container->getDialogType() == NEnum::Construct) {
        frame()->setCheckedFreely(button, false);
        return true;
    }
    return false;
}

bool FRipRADIO::keyPress(WRadioButton* button, QKeyEvent* event)
{
    if (!m_relayingKey && offerKey(event))
        return true;
    if (isReadOnly())
        return true;
    switch (event->key()) {
    case Qt::Key_Space:
        button->setFocus(Qt::ShortcutFocusReason);
        if (button->isChecked() && parentNotNull())
            return true;
        frame()->setCheckedFreely(button, !button->isChecked());
        clicked();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (!getFormElement() || getFormElement()->getTag() != NName::NodeValue)
            return false;
        // A cell's row keys belong to the table; Left and Right move
        // through the buttons instead.
        QKeyEvent relayed(QEvent::KeyPress, event->key() == Qt::Key_Left ? Qt::Key_Up : Qt::Key_Down,
                          Qt::NoModifier);
        m_relayingKey = true;
        QCoreApplication::sendEvent(button, &relayed);
        m_relayingKey = false;
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!parentIsConstruct())
            return false;
        moveFocus(event->key() == Qt::Key_Up ? -1 : 1);
        return true;
    default:
        return false;
    }
}

void FRipRADIO::moveFocus(int step)
{
    int const at = m_buttons.indexOf(qobject_cast<WRadioButton*>(frame()->focusWidget()));
    int const next = at < 0 ? (step > 0 ? 0 : -1) : at + step;
    if (next >= 0 && next < m_buttons.size())
        m_buttons.at(next)->setFocus(Qt::ShortcutFocusReason);
}

void FRipRADIO::setFocus()
{
    FWidget::setFocus();
    WButtonGroup* const group = frame();
    if (!group)
        return;
    // A screen array's row takes the click that asked for it (a table
    // cell's editor takes it from its delegate).
    KeptClick* const click = isScreenArrayRow() ? grantedClick() : nullptr;
    if (WRadioButton* const pressed = click ? click->keptButton(group) : nullptr) {
        click->replay(pressed);
        pressed->setFocus(Qt::ShortcutFocusReason);
    } else if (WRadioButton* checked = group->selected())
        checked->setFocus(Qt::ShortcutFocusReason);
    else if (!m_buttons.isEmpty())
        m_buttons.first()->setFocus(Qt::ShortcutFocusReason);
}

bool FRipRADIO::hasFocus() const
{
    WButtonGroup* const group = frame();
    return group && group->hasFocusedButton();
}

void FRipRADIO::applyBackground(QPixmap const& image, bool flag) const
{
    FWidget::applyBackground(image, flag);
    if (WButtonGroup* group = frame())
        group->setButtonsBackgroundImage(image);
}

#include "moc_fripradio.cpp"
