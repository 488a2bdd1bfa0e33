/*
 * The list is built from "include" by setEntries, and showValue selects the runtime's value in it,
 * adding an extra entry when the value is missing. At most one such entry exists, tracked by
 * m_specialValue and m_specialValueShown, and it must leave before another is added or the list is
 * rebuilt. The event filter keeps mouse input from the box while the field is not current: the
 * press is stored, the focus requested, and setFocus opens the list once the focus is granted.
 */
#include "view/fields/fripcombo.h"

#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "view/fields/keptclick.h"
#include "view/fields/ripconfig.h"
#include "view/tree/names.h"
#include "view/widget/wcombobox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

FRipCOMBO::FRipCOMBO(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration,
                     QWidget* parent)
    : FWidget(view, holder, decoration, nullptr, QString())
{
    auto* const box = new WComboBox(parent, holder ? holder->getExplicitName() : QString(), this);
    setWidget(box);
    if (isInTableView())
        setWidgetFrame(false);
    box->installEventFilter(this);
    // A field's entries are there before any "dialogType" rebuilds them.
    if (holder && holder->getTag() == NName::NodeValue)
        updateTableInclude();
    else if (holder)
        setEntries(holder->getAUIInclude());
}

WComboBox* FRipCOMBO::comboBox() const
{
    return qobject_cast<WComboBox*>(getWidget());
}

// A cell in any other container, or in none, gets a null text, which setEntries turns into a
// single empty entry.
void FRipCOMBO::updateTableInclude()
{
    Node* const container = getDecoration()->getParent().node();
    bool const shared = container
        && (container->getTag() == NName::NodeTableColumn || container->getTag() == NName::NodeMatrix);
    setEntries(shared ? container->getAttribute(NAttr::Include) : QString());
}

void FRipCOMBO::removeSpecialValue()
{
    WComboBox* const box = comboBox();
    if (!m_specialValueShown || !box)
        return;
    m_specialValueShown = false;
    // Searching by text finds the right row because the extra entry was added only after the same
    // search had found nothing. If it is gone already, clearing the flag is enough.
    int const row = box->findItem(m_specialValue);
    if (row >= 0)
        box->removeItem(row);
}

// The extra entry stays while it is the current one: removing the current
// row makes the box take another entry, which the runtime would then get
// as the user's choice.
void FRipCOMBO::preparePopup()
{
    WComboBox* const box = comboBox();
    if (m_specialValueShown && box && box->currentText() != m_specialValue)
        removeSpecialValue();
}

void FRipCOMBO::setEntries(QString const& include)
{
    WComboBox* const box = comboBox();
    if (!box)
        return;
    // The value comes from the value holder, not from the box, whose current entry is lost when
    // the list is cleared. showValue selects it again at the end.
    QString const kept = getFormElement() ? getFormElement()->getAUIValue() : QString();
    removeSpecialValue();
    box->clearItems();
    // "red||blue" gives three entries, the middle one empty. An empty text still gives one empty
    // entry.
    QStringList entries = include.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    Shared<Node> const container = getFormElement() ? getFormElement()->getMainContainer() : Shared<Node>();
    // A query may leave the field empty.
    if (container && container->getDialogType() == NEnum::Construct)
        entries.append(QString());
    for (QString const& entry : entries)
        box->addItem(entry);
    showValue(kept);
}

// Callers make sure that there is a box. With the entries "red" and "green", the value "blue" is
// added as row 2 and selected. If "red" follows, row 0 is selected and "blue" stays in the list
// until preparePopup, another missing value or a rebuild removes it.
void FRipCOMBO::showValue(QString const& value)
{
    WComboBox* const box = comboBox();
    if (RipConfig::applySpecialValue(box, value))
        return;
    int const row = box->findItem(value);
    if (row >= 0) {
        box->setCurrentIndex(row);
        return;
    }
    removeSpecialValue();
    m_specialValue = value;
    m_specialValueShown = true;
    box->addItem(value);
    // The index is taken after the old extra entry was removed and the new one added, so it is the
    // last row.
    box->setCurrentIndex(box->itemCount() - 1);
}

void FRipCOMBO::updateAttribute(char const* name, QString const& value)
{
    WComboBox* const box = comboBox();
    if (!box)
        return FWidget::updateAttribute(name, value);
    // Rebuilding and selecting change the current entry several times; with the signals blocked,
    // none of this looks like a choice by the user.
    QSignalBlocker const blocker(box);
    if (name == NAttr::Active) {
        box->setEnabled(value == QLatin1String("1"));
    } else if (name == NAttr::Include) {
        setEntries(value);
    } else if (name == NAttr::Value) {
        showValue(value);
    } else {
        // The base handles "dialogType" first. The entries are then rebuilt, because construct
        // mode has an additional empty one.
        FWidget::updateAttribute(name, value);
        if (name != NAttr::DialogType)
            return;
        if (getFormElement() && getFormElement()->getTag() == NName::NodeValue)
            updateTableInclude();
        else
            setEntries(getFormElement() ? getFormElement()->getAUIInclude() : QString());
    }
}

void FRipCOMBO::askForValueValidation(bool)
{
    WComboBox* const box = comboBox();
    if (!box || !getFormElement() || !getView())
        return;
    getView()->getControllerUI()->sendAttribute(Shared<Node>(getFormElement().node()), NAttr::Value,
                                                box->currentText(), false);
}

void FRipCOMBO::setFocus()
{
    FWidget::setFocus();
    WComboBox* const box = comboBox();
    KeptClick* const click = box ? grantedClick() : nullptr;
    if (!click)
        return;
    // As a live box: the press drops the list, unless the mouse button came
    // up off the box before the runtime answered.
    if (isReadOnly()) {
        // A read-only field never opens its list, so the kept press is dropped here.
        click->clear();
        return;
    }
    // The callback holds a guarded pointer and does nothing if the box has been destroyed by the
    // time it runs.
    QPointer<WComboBox> const shown(box);
    openPopupOfGrantedPress(*click, box, [shown] {
        if (shown)
            shown->showPopup();
    });
}

void FRipCOMBO::doApplyColor(WColor const& fg, WColor const& bg) const
{
    // The base applies the colours first; the box then corrects its face text for a selected
    // field.
    FWidget::doApplyColor(fg, bg);
    WComboBox* const box = comboBox();
    if (box && isSelected())
        box->keepFaceTextReadable();
}

void FRipCOMBO::setWidgetFrame(bool on)
{
    if (WComboBox* const box = comboBox())
        box->setFrame(on);
}

bool FRipCOMBO::eventFilter(QObject* watched, QEvent* event)
{
    WComboBox* const box = comboBox();
    if (!box || watched != box)
        return FWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return mousePress(box, static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        // The box sees no release, whether or not it belonged to a kept press, just as it sees no
        // move and no context menu event.
        releaseKeptPress(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseMove:
    case QEvent::ContextMenu:
        return true;
    case QEvent::Wheel:
        return filterComboWheel(event);
    case QEvent::KeyPress:
        if (offerKey(static_cast<QKeyEvent*>(event)) || isReadOnly())
            return true;
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // The colours of a selected field while the box has the keyboard
        // focus.
        if (!isReadOnly()) {
            // The flag has to change before the colours are set, since doApplyColor asks
            // isSelected.
            setSelected(event->type() == QEvent::FocusIn);
            setColor();
        }
        break;
    default:
        break;
    }
    return FWidget::eventFilter(watched, event);
}

bool FRipCOMBO::mousePress(WComboBox* box, QMouseEvent* event)
{
    Shared<FormElement> const& holder = getFormElement();
    if (!holder || holder->checkCtrlRightClick(box, event) || !RipConfig::inCurrentWindow(*this))
        return true;
    if (isCurrentField())
        return FWidget::eventFilter(box, event);
    // The list opens when the focus arrives (setFocus).
    if (getView())
        keepPress(event, box).setOpensPopup(!isReadOnly());
    // The request follows the keeping of the press, which setFocus will look for. Returning true
    // afterwards stops the box from opening its list before the runtime has answered.
    holder->sendFocusRequest(-1);
    return true;
}

#include "moc_fripcombo.cpp"
