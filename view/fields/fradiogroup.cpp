/*
 * Presents a field as a set of radio buttons, one per item node, and translates between the
 * checked buttons and the value text. Two maps tie buttons to item names, and a list keeps their
 * display order for arrow keys and type-ahead. Mouse and key events pass through the event filter,
 * which decides whether a button sees them at all. A click reaches doOnChange after a short timer,
 * while keys that change the choice call it directly. Normally one button is checked; under the
 * construct flag several can be, and their names are joined with a bar sign.
 */
#include "view/fields/fradiogroup.h"

#include "controller/session/controllerui.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/fields/keptclick.h"
#include "view/tree/names.h"
#include "view/tree/styleattributes.h"
#include "view/widget/wbuttongroup.h"
#include "view/widget/wradiobutton.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTimerEvent>

namespace {

// The wait between a click and doOnChange; another click within it starts the wait afresh.
int const changeDelay = 50;
// Applies when the completionTimeout style is not an integer.
int const defaultCompletionTimeout = 400;

} // namespace

FRadioGroup::FRadioGroup(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration,
                         QWidget* parent)
    : FWidget(view, holder, decoration, nullptr, QString())
{
    Qt::Orientation const orientation =
        decoration->getAttribute(NAttr::Orientation) == QLatin1String("horizontal") ? Qt::Horizontal : Qt::Vertical;
    auto* frame = new WButtonGroup(orientation, parent, holder ? holder->getExplicitName() : QString(), this);
    setWidget(frame);
    frame->installEventFilter(this);
    // QButtonGroup emits this for clicks and not for setChecked, so a value set by code never
    // enters clicked().
    connect(frame->buttonGroup(), QOverload<int>::of(&QButtonGroup::buttonClicked), this, &FRadioGroup::clicked);
    for (Shared<Node> const& child : decoration->getChildren()) {
        if (child->getTag() == NName::NodeItem)
            addItem(child);
    }
}

WButtonGroup* FRadioGroup::frame() const
{
    return qobject_cast<WButtonGroup*>(getWidget());
}

bool FRadioGroup::parentNotNull() const
{
    // The attribute is read from the decoration's parent node; without a parent the group counts
    // as nullable.
    Node* const field = getDecoration()->getParent().node();
    return field && field->getAttribute(NAttr::NotNull) == QLatin1String("1");
}

void FRadioGroup::killTimer(int& id)
{
    if (id && getView() && getView()->getTimerManager())
        getView()->getTimerManager()->killTimer(id, __FILE__, __LINE__);
    // Reset even when no timer manager is left, because 0 is what the other methods read as "not
    // running".
    id = 0;
}

// ---- Items ----------------------------------------------------------------------------

void FRadioGroup::addItem(Shared<Node> const& item)
{
    WButtonGroup* const group = frame();
    QString const name = item->getAttribute(NAttr::Name);
    // A second item with a name already taken gets no button; the first one stays.
    if (!group || m_nameToButton.contains(name))
        return;
    QSignalBlocker const blocker(group);
    QString const text = item->getAttribute(NAttr::Text);
    QString const fieldName = getFormElement() ? getFormElement()->getExplicitName() : QString();
    auto* button = new WRadioButton(text, group, fieldName + QLatin1Char('_') + text, this);
    // An item has no comment: a blank keeps screen readers from reading
    // the label twice.
    QString const description = QStringLiteral(" ");
    button->setAccessibleDescription(description);
    button->setAccessibleName(text.isEmpty() ? description : text);
    // The qualified call asks for the natural QRadioButton height and skips any override in
    // WRadioButton. Only the width comes from the decoration.
    if (!isInTableView() && getDecoration()->getAUISizePolicy() == QLatin1String("fixed"))
        button->recordFixedSize(QSize(pixelWidth(), button->QRadioButton::sizeHint().height()));
    group->addButton(button);
    button->show();
    // The two maps mirror each other, so each add, remove or rename must touch both.
    m_nameToButton.insert(name, button);
    m_buttonToName.insert(button, name);
    button->installEventFilter(this);
    if (getView())
        getView()->addQWidget(button, item);
    m_buttons.append(button);
    // A value applied before this button existed could not check it, hence the request to reset
    // the value.
    scheduleResetValue();
}

void FRadioGroup::removeItem(Shared<Node> const& item)
{
    WRadioButton* const button = m_nameToButton.take(item->getAttribute(NAttr::Name));
    if (!button)
        return;
    m_buttons.removeOne(button);
    m_buttonToName.remove(button);
    // Both pointers are dropped before the delete, since focusOut and setFocus would otherwise use
    // a destroyed button.
    if (m_pressed == button)
        m_pressed = nullptr;
    if (m_focusButton == button)
        m_focusButton = nullptr;
    delete button;
}

void FRadioGroup::updateItem(Shared<Node> const& item, char const* name, QString const& value)
{
    // The item still answers its old name.
    QString const oldName = item->getAttribute(NAttr::Name);
    WRadioButton* const button = m_nameToButton.value(oldName);
    if (!button)
        return;
    if (name == NAttr::Text) {
        button->setText(value);
    } else if (name == NAttr::Name) {
        // The forward map needs the old key removed, while the reverse map is keyed by the button
        // and its entry is simply overwritten.
        m_nameToButton.remove(oldName);
        m_nameToButton.insert(value, button);
        m_buttonToName.insert(button, value);
    }
}

// ---- Value ----------------------------------------------------------------------------

void FRadioGroup::updateAttribute(char const* name, QString const& value)
{
    WButtonGroup* const group = frame();
    if (!group)
        return FWidget::updateAttribute(name, value);
    // Both objects stay silent while the runtime's value is applied, so it is not mistaken for the
    // person's choice.
    QSignalBlocker const blocker(group);
    QSignalBlocker const groupBlocker(group->buttonGroup());
    if (name == NAttr::Value) {
        setValidationPending(false);
        QButtonGroup* const buttons = group->buttonGroup();
        bool const exclusive = buttons->exclusive();
        // An exclusive QButtonGroup refuses to uncheck its checked button. Lifting the rule lets a
        // value leave no button checked, or several.
        buttons->setExclusive(false);
        for (WRadioButton* button : m_buttons) {
            QString const itemName = m_buttonToName.value(button);
            // Compares whole names first, which also covers a name that contains a bar sign. The
            // value "=" stands for the item whose name is empty.
            button->setChecked(itemName == value || (itemName.isEmpty() && value == QLatin1String("=")));
        }
        bool const current = isCurrentField();
        // For "a|c" the loop above checks neither button, and this one checks both. Parts that
        // name no item are ignored, and the last part found becomes the focus button.
        for (QString const& part : value.split(QLatin1Char('|'))) {
            if (WRadioButton* button = m_nameToButton.value(part)) {
                button->setChecked(true);
                if (current)
                    m_focusButton = button;
            }
        }
        // Focus moves only in the current field; an update elsewhere must not take the keyboard
        // away from it.
        if (current) {
            if (WRadioButton* selected = group->selected())
                selected->setFocus(Qt::ShortcutFocusReason);
        }
        buttons->setExclusive(exclusive);
        return;
    }
    if (name == NAttr::Active) {
        group->setEnabled(value == QLatin1String("1"));
        return;
    }
    if (name == NAttr::_Active) {
        // This attribute can switch the group off, but can switch it on only while the field's own
        // state is Active.
        group->setEnabled(getActiveState() == Active && value == QLatin1String("1"));
        return;
    }
    FWidget::updateAttribute(name, value);
    // Runs after the base class has taken in the new dialog type, so that isConstructFlag answers
    // for it.
    if (name == NAttr::DialogType)
        group->buttonGroup()->setExclusive(!isConstructFlag());
}

QString FRadioGroup::getValue() const
{
    WButtonGroup* const group = frame();
    if (!group)
        return QString();
    // With nothing checked the lookup key is null, which is in no entry, and the result is an
    // empty string.
    if (group->buttonGroup()->exclusive())
        return m_buttonToName.value(qobject_cast<WRadioButton*>(group->buttonGroup()->checkedButton()));
    QStringList names;
    // Names come out in display order, not in the order of clicking: with a, b and c shown,
    // checking c and then a gives "a|c".
    for (WRadioButton* button : m_buttons) {
        if (button->isChecked())
            names.append(m_buttonToName.value(button));
    }
    // Tells a checked item with an empty name from no checked item at all, which joins to an empty
    // string.
    if (names.size() == 1 && names.first().isEmpty())
        return QStringLiteral("=");
    return names.join(QLatin1Char('|'));
}

void FRadioGroup::askForValueValidation(bool)
{
    if (!getFormElement() || !getView())
        return;
    getView()->getControllerUI()->sendAttribute(Shared<Node>(getFormElement().node()), NAttr::Value, getValue(),
                                                false);
}

void FRadioGroup::copyToClipboard() const
{
    QApplication::clipboard()->setText(getValue());
}

// ---- User input -----------------------------------------------------------------------

void FRadioGroup::clicked()
{
    WButtonGroup* const group = frame();
    if (!group)
        return;
    if (WRadioButton* checked = group->selected())
        giveFocus(checked);
    if (getFormElement() && !isCurrentField())
        getFormElement()->sendFocusRequest(-1);
    // Restarting the timer folds quick clicks into one change, which reads the final state of the
    // buttons.
    killTimer(m_changeTimer);
    if (getView() && getView()->getTimerManager())
        m_changeTimer = getView()->getTimerManager()->startTimer(this, changeDelay, __FILE__, __LINE__);
}

void FRadioGroup::giveFocus(WRadioButton* button)
{
    m_focusButton = button;
    button->setFocus(Qt::ShortcutFocusReason);
}

bool FRadioGroup::eventFilter(QObject* watched, QEvent* event)
{
    WButtonGroup* const group = frame();
    if (!group)
        return FWidget::eventFilter(watched, event);
    auto* const button = qobject_cast<WRadioButton*>(watched);
    // A radio button that is not in the map is left to the base class.
    bool const ours = watched == group || (button && m_buttonToName.contains(button));
    if (!ours)
        return FWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        // Returning true keeps the event from the button, so QRadioButton neither draws itself
        // down nor clicks.
        if (mouseEvent(button, event))
            return true;
        break;
    case QEvent::KeyPress:
        // keyEvent returns true on each of its paths, so the buttons' built-in key handling never
        // runs.
        return keyEvent(static_cast<QKeyEvent*>(event));
    default:
        break;
    }
    return FWidget::eventFilter(watched, event);
}

bool FRadioGroup::mouseEvent(WRadioButton* button, QEvent* event)
{
    auto* const mouse = static_cast<QMouseEvent*>(event);
    Shared<FormElement> const& holder = getFormElement();
    if (event->type() != QEvent::MouseButtonRelease) {
        // The button is null when the event came to the frame between the buttons.
        QWidget* const target = button ? static_cast<QWidget*>(button) : frame();
        if (holder && holder->checkCtrlRightClick(target, mouse))
            return true;
        // Remembered for the release, which needs to know which button the press was on. A right
        // press leaves it unchanged.
        if (button && mouse->button() != Qt::RightButton)
            m_pressed = button;
        // Another row of a screen array asks for its row and keeps the
        // click, as an active field does.
        if ((getActiveState() == Active || isScreenArrayRow()) && holder && !isCurrentField()) {
            // A press on a button of a writable field is kept for setFocus to replay once the
            // focus is granted. Read-only fields ask for the focus without keeping it.
            if (!isReadOnly() && getView() && button && mouse->button() != Qt::RightButton)
                keepPress(mouse, button);
            holder->sendFocusRequest(-1);
            return true;
        }
        return false;
    }
    // The release of a kept press is the kept click's: the button never
    // saw the press.
    if (releaseKeptPress(mouse))
        return true;
    // Swallowing the release stops the button from completing a click that would change the
    // choice.
    if (!holder || !isCurrentField() || isReadOnly())
        return true;
    // A click on the checked button of a nullable group clears it.
    if (m_pressed && m_pressed->isChecked() && !parentNotNull() && !isConstructFlag()) {
        // The button will not see this release, so it has to be raised by hand. No click signal
        // follows either, which is why doOnChange is called directly.
        m_pressed->setDown(false);
        frame()->setCheckedFreely(m_pressed, false);
        doOnChange();
        return true;
    }
    return false;
}

bool FRadioGroup::keyEvent(QKeyEvent* event)
{
    // The key is offered first even in a read-only field; only what is left over is dropped there.
    if (offerKey(event) || isReadOnly())
        return true;
    WButtonGroup* const group = frame();
    int const key = event->key();
    bool const back = key == Qt::Key_Left || key == Qt::Key_Up;
    if (back || key == Qt::Key_Right || key == Qt::Key_Down) {
        if (m_buttons.isEmpty())
            return true;
        auto* const focused = qobject_cast<WRadioButton*>(group->focusWidget());
        int const at = m_buttons.indexOf(focused);
        int next;
        // With no focused button, going back starts at the last one and going forward at the
        // first. Otherwise the index wraps: with 4 buttons, Left from 0 gives (0 - 1 + 4) % 4 = 3,
        // and Right from 3 gives 0. Adding the size keeps the left operand from being negative.
        if (at < 0)
            next = back ? m_buttons.size() - 1 : 0;
        else
            next = (at + (back ? -1 : 1) + m_buttons.size()) % m_buttons.size();
        WRadioButton* const target = m_buttons.at(next);
        // The choice travels with the arrow only when the focused button was checked; otherwise,
        // and always under the construct flag, just the focus moves.
        if (focused && at >= 0 && focused->isChecked() && !isConstructFlag()) {
            target->setChecked(true);
            doOnChange();
        }
        giveFocus(target);
        return true;
    }
    auto* const button = qobject_cast<WRadioButton*>(group->focusWidget());
    if (key == Qt::Key_Space && button && m_buttons.contains(button)) {
        giveFocus(button);
        // Space can clear a checked button only in a nullable group or under the construct flag.
        if (button->isChecked() && parentNotNull() && !isConstructFlag())
            return true;
        group->setCheckedFreely(button, !button->isChecked());
        doOnChange();
        return true;
    }
    typeAhead(event->text());
    return true;
}

// ---- Type-ahead -----------------------------------------------------------------------

int FRadioGroup::completionIndex(QString const& text, int start) const
{
    int const count = m_buttons.size();
    if (count == 0)
        return -1;
    // Lets callers pass the position after the last button, or -1 for none, without checking; both
    // begin at the first.
    if (start < 0 || start >= count)
        start = 0;
    if (text.isEmpty())
        return start;
    // Searches in a circle: with 5 buttons and a start of 3 the order is 3, 4, 0, 1, 2. The start
    // button itself is tried first.
    for (int i = 0; i < count; ++i) {
        int const index = (start + i) % count;
        if (m_buttons.at(index)->text().startsWith(text, Qt::CaseInsensitive))
            return index;
    }
    return -1;
}

void FRadioGroup::moveTo(int index, bool pick)
{
    // The index must be valid, so callers pass only a match that is not negative.
    WRadioButton* const button = m_buttons.at(index);
    giveFocus(button);
    if (pick)
        button->setChecked(true);
}

void FRadioGroup::typeAhead(QString const& text)
{
    WButtonGroup* const group = frame();
    // Keys such as Shift carry no text and stop here. Only the first character is tested, and
    // codes 32 to 127 pass.
    if (m_buttons.isEmpty() || text.isEmpty() || text.at(0).unicode() < 32 || text.at(0).unicode() > 127)
        return;
    // The search starts from the focused button of the group, then from the application's focus
    // widget if it lies inside, and finally from the button remembered last.
    auto* reference = qobject_cast<WRadioButton*>(group->focusWidget());
    if (!m_buttons.contains(reference)) {
        QWidget* const focus = QApplication::focusWidget();
        reference = focus && group->isAncestorOf(focus) ? qobject_cast<WRadioButton*>(focus) : nullptr;
    }
    if (!m_buttons.contains(reference))
        reference = m_focusButton;
    int const p = m_buttons.indexOf(reference);
    // Typing changes the choice only where one exists already; in a group with nothing selected it
    // moves just the focus.
    bool const pick = !isConstructFlag() && group->selected();
    Shared<FormElement> const& holder = getFormElement();
    if (!m_searchTimer) {
        m_typedLength = 0;
        bool const fromFirst =
            holder && holder->getStyleProperty(SA_autoSelectionStart, nullptr) == QLatin1String("first");
        // Starting after the current button makes a repeated letter, typed after the timeout, step
        // through the matches. With Apple, Avocado and Banana and the focus on Apple, "a" finds
        // Avocado. Without a reference p is -1, and the search starts at 0.
        int const match = completionIndex(text, fromFirst ? 0 : p + 1);
        if (match >= 0) {
            moveTo(match, pick);
            m_typedLength = text.length();
        }
    } else {
        killTimer(m_searchTimer);
        // The prefix is rebuilt from the current button's own label, as only its length is stored.
        // After "b" moved to Blue, typing "l" gives "Bl", and the search from p lets Blue match
        // again and keep the focus.
        QString typed = (reference ? reference->text().left(m_typedLength) : QString()) + text;
        int match = completionIndex(typed, p);
        // When the longer prefix fits no label, the new character alone begins a fresh search from
        // the first button.
        if (match < 0 && m_typedLength > 0) {
            match = completionIndex(text, 0);
            typed = text;
        }
        // Stays 0 if nothing matched, so the next key does not build on a prefix that was never
        // found.
        m_typedLength = 0;
        if (match >= 0) {
            moveTo(match, pick);
            m_typedLength = typed.length();
        }
    }
    bool isNumber = false;
    int timeout = holder ? holder->getStyleProperty(SA_completionTimeout, nullptr).toInt(&isNumber) : 0;
    if (!isNumber)
        timeout = defaultCompletionTimeout;
    // Each accepted key restarts the wait, matched or not. Without a timer manager the id stays 0,
    // and each key begins a new search.
    if (getView() && getView()->getTimerManager())
        m_searchTimer = getView()->getTimerManager()->startTimer(this, timeout, __FILE__, __LINE__);
}

void FRadioGroup::timerEvent(QTimerEvent* event)
{
    if (m_searchTimer && event->timerId() == m_searchTimer) {
        // Expiry only clears the id, which typeAhead reads as the end of the current prefix.
        killTimer(m_searchTimer);
    } else if (m_changeTimer && event->timerId() == m_changeTimer) {
        // Stopped before the change is reported, so that one click leads to one report.
        killTimer(m_changeTimer);
        doOnChange();
    } else {
        FWidget::timerEvent(event);
    }
}

// ---- Focus and look -------------------------------------------------------------------

void FRadioGroup::setFocus()
{
    WButtonGroup* const group = frame();
    if (!group)
        return;
    KeptClick* const click = grantedClick();
    if (WRadioButton* const pressed = click ? click->keptButton(group) : nullptr) {
        // The press that asked for the focus picks its button now, or once
        // the mouse button comes up, when it comes up on that button.
        click->replay(pressed, [this](QAbstractButton* button) { pick(static_cast<WRadioButton*>(button)); });
        giveFocus(pressed);
    } else {
        // Without a kept click the focus goes to the remembered button, then to the selected one,
        // then to the first.
        if (m_focusButton) {
            giveFocus(m_focusButton);
        } else if (WRadioButton* checked = group->selected()) {
            giveFocus(checked);
        } else {
            group->setFocus(Qt::ShortcutFocusReason);
            if (!m_buttons.isEmpty())
                giveFocus(m_buttons.first());
        }
    }
    m_pressed = nullptr;
    if (isValidationPending())
        doOnChange();
}

bool FRadioGroup::hasFocus() const
{
    WButtonGroup* const group = frame();
    return group && group->hasFocusedButton();
}

void FRadioGroup::pick(WRadioButton* button)
{
    WButtonGroup* const group = frame();
    if (!group || (parentNotNull() && button->isChecked() && !isConstructFlag()))
        return;
    // Exclusivity is lifted for the toggle because a checked button in an exclusive group cannot
    // be unchecked.
    if (button->isChecked())
        group->buttonGroup()->setExclusive(false);
    button->toggle();
    // toggle() emits no click signal, so the handler is called by hand to start the change timer.
    clicked();
    // Under the construct flag the group stays non-exclusive, as several buttons may be checked
    // there.
    if (!isConstructFlag())
        group->buttonGroup()->setExclusive(true);
    giveFocus(button);
}

void FRadioGroup::focusOut()
{
    FWidget::focusOut();
    // A press on a button ends as a live button's ends when it loses the
    // focus (the buttons never take it): its release comes to a field that
    // is not current, clicks nothing and must find nothing drawn down.
    if (m_pressed)
        m_pressed->setDown(false);
    m_pressed = nullptr;
    // Forgotten so that the next setFocus without a click prefers the selected button over the one
    // used last.
    m_focusButton = nullptr;
}

void FRadioGroup::applyBackground(QPixmap const& image, bool flag) const
{
    FWidget::applyBackground(image, flag);
    if (WButtonGroup* group = frame())
        group->setButtonsBackgroundImage(image);
}

void FRadioGroup::applyLookAndFeel(QStyle* style)
{
    if (WButtonGroup* group = frame())
        Utilities::setWidgetStyle(group, style);
    // QWidget does not hand a style set on it down to its children, so each button gets it
    // separately.
    for (WRadioButton* button : m_buttons)
        Utilities::setWidgetStyle(button, style);
}

// Where the group shows its form around its buttons (a form, a row of a
// screen array shown as fields), it is drawn over the form as a check box
// is; in a table cell the view's background stays.
void FRadioGroup::doApplyColor(WColor const& fg, WColor const& bg) const
{
    if (getDecoration() && getDecoration()->hasTransparentBackground())
        applyColorOverForm(fg, bg);
    else
        FWidget::doApplyColor(fg, bg);
}

#include "moc_fradiogroup.cpp"
