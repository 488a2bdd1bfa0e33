/*
 * Shows a field's value as a check state and sends the state the user picks back as a value.
 * Incoming values pass through updateAttribute with the box's signals blocked, so showing one does
 * not run clicked as if the user had picked it. A press on a field that is not current is
 * swallowed and becomes a focus request; setFocus replays the kept click later. The box's
 * three-state mode is shared: the dialog type and unmatched values set it, and clicked may end it.
 */
#include "view/fields/fcheckbox.h"

#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "view/fields/keptclick.h"
#include "view/tree/names.h"
#include "view/widget/wcheckbox.h"
#include "view/widget/wcolor.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

FCheckBox::FCheckBox(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration,
                     QWidget* parent)
    : FWidget(view, holder, decoration, nullptr, QString())
{
    auto* box = new WCheckBox(parent, holder ? holder->getExplicitName() : QString(), this);
    setWidget(box);
    setAccessibleProperties();
    box->setText(decoration->getAttribute(NAttr::Text));
    box->installEventFilter(this);
    Node* const field = decoration->getParent().node();
    // Sets up the three-state mode from the parent's dialog type before stateChanged is connected.
    updateAttribute(NAttr::DialogType, field ? field->getDialogType() : QString());
    // The qualified call takes Qt's own height hint, whatever WCheckBox returns for its size.
    if (!isInTableView() && decoration->getAUISizePolicy() == QLatin1String("fixed"))
        box->recordFixedSize(QSize(pixelWidth(), box->QCheckBox::sizeHint().height()));
    connect(box, &QCheckBox::stateChanged, this, &FCheckBox::clicked);
}

// Gives null when the widget is gone or is no WCheckBox, so callers test the result.
WCheckBox* FCheckBox::checkBox() const
{
    return qobject_cast<WCheckBox*>(getWidget());
}

QString FCheckBox::valueChecked() const
{
    return getDecoration()->getAttribute(NAttr::ValueChecked);
}

QString FCheckBox::valueUnchecked() const
{
    return getDecoration()->getAttribute(NAttr::ValueUnchecked);
}

bool FCheckBox::parentNotNull() const
{
    Node* const field = getDecoration()->getParent().node();
    return field && field->getAttribute(NAttr::NotNull) == QLatin1String("1");
}

bool FCheckBox::parentIsConstruct() const
{
    Node* const field = getDecoration()->getParent().node();
    return field && field->getDialogType() == QLatin1String("Construct");
}

Qt::CheckState FCheckBox::getCheckState(QString const& value, QCheckBox* box) const
{
    // An empty attribute stands for the null value, which an empty value
    // matches.
    if (value == valueChecked())
        return Qt::Checked;
    if (value == valueUnchecked())
        return Qt::Unchecked;
    // Without a box the mapping ends here, so it changes no widget and "=" is not interpreted.
    if (!box)
        return Qt::PartiallyChecked;
    // The "=" that stateToValue sends for a null value in a query is mapped back to the state
    // whose attribute is empty. With "Y" for checked and an empty unchecked value, it shows as
    // unchecked.
    if (value == QLatin1String("=")) {
        if (valueChecked().isEmpty())
            return Qt::Checked;
        if (valueUnchecked().isEmpty())
            return Qt::Unchecked;
        return Qt::PartiallyChecked;
    }
    box->setTristate(true);
    return Qt::PartiallyChecked;
}

// The third state gives a null string. In a query a state whose own value is empty must therefore
// give "=", or it could not be told from the third state; outside a query it stays empty.
QString FCheckBox::stateToValue(Qt::CheckState state) const
{
    if (state == Qt::PartiallyChecked)
        return QString();
    QString const value = state == Qt::Checked ? valueChecked() : valueUnchecked();
    if (value.isEmpty() && parentIsConstruct())
        return QStringLiteral("=");
    return value;
}

void FCheckBox::updateAttribute(char const* name, QString const& value)
{
    WCheckBox* const box = checkBox();
    QSignalBlocker const blocker(box);
    if (name == NAttr::Value) {
        // The incoming value replaces a change still waiting for the focus, which setFocus would
        // otherwise report.
        setValidationPending(false);
        if (box)
            box->setCheckState(getCheckState(value, box));
        return;
    }
    if (name == NAttr::Active) {
        if (box)
            box->setEnabled(value == QLatin1String("1"));
        return;
    }
    if (name == NAttr::Text) {
        if (box)
            box->setText(value);
        return;
    }
    if (name == NAttr::DialogType && box) {
        // With "Y" and "N" a nullable field needs the third state to show null. If one of the two
        // is empty, that state already stands for null and two states are enough.
        bool const bothSet = !valueChecked().isEmpty() && !valueUnchecked().isEmpty();
        if (value == QLatin1String("Construct")) {
            box->setTristate(true);
        } else if (!parentNotNull() || !bothSet) {
            box->setTristate(bothSet);
        } else {
            // A required field offers the third state only while its value
            // matches neither.
            QString const current = getFormElement() ? getFormElement()->getAUIValue() : QString();
            box->setTristate(current != valueChecked() && current != valueUnchecked());
        }
    }
    FWidget::updateAttribute(name, value);
}

void FCheckBox::clicked()
{
    WCheckBox* const box = checkBox();
    if (!box)
        return;
    QSignalBlocker const blocker(box);
    // Once the user has left the third state of a field that does not allow
    // it, it cannot be reached again.
    if ((valueChecked().isEmpty() || valueUnchecked().isEmpty() || parentNotNull()) && !parentIsConstruct())
        box->setTristate(false);
    // An active field that is not current asks for the focus and does not report the change here.
    // Under a table column no request is sent either.
    if (getActiveState() == Active && !isCurrentField()) {
        Node* const field = getDecoration()->getParent().node();
        if (getFormElement() && !(field && field->getTag() == NName::NodeTableColumn))
            getFormElement()->sendFocusRequest(-1);
        return;
    }
    doOnChange();
}

void FCheckBox::askForValueValidation(bool)
{
    WCheckBox* const box = checkBox();
    if (!box || !getFormElement() || !getView())
        return;
    // The state is read when the value is asked for, so what goes out is what the box shows at
    // that moment.
    getView()->getControllerUI()->sendAttribute(Shared<Node>(getFormElement().node()), NAttr::Value,
                                                stateToValue(box->checkState()), false);
}

bool FCheckBox::eventFilter(QObject* watched, QEvent* event)
{
    WCheckBox* const box = checkBox();
    if (!box || watched != box || !box->isEnabled())
        return FWidget::eventFilter(watched, event);
    Shared<FormElement> const& holder = getFormElement();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* const mouse = static_cast<QMouseEvent*>(event);
        if (holder && holder->checkCtrlRightClick(box, mouse))
            return true;
        // The press never reaches the box, so the check mark cannot flip before the focus is
        // granted. A left press on a writable field is kept for replay; other presses just request
        // the focus.
        if (!isCurrentField()) {
            if (holder) {
                if (mouse->button() == Qt::LeftButton && !isReadOnly() && getView())
                    keepPress(mouse, box);
                holder->sendFocusRequest(-1);
            }
            return true;
        }
        // False lets the box handle the press itself; true keeps a read-only box from toggling.
        return isReadOnly();
    }
    case QEvent::MouseButtonRelease: {
        auto* const mouse = static_cast<QMouseEvent*>(event);
        // The release of a kept press is the kept click's, not the box's.
        if (releaseKeptPress(mouse))
            return true;
        return !holder || !isCurrentField() || isReadOnly();
    }
    case QEvent::KeyPress: {
        auto* const key = static_cast<QKeyEvent*>(event);
        if (offerKey(key))
            return true;
        // Qt buttons move the focus to a neighbouring button on arrow keys, so these are consumed.
        // Space toggles the box and is blocked when read-only.
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            return true;
        case Qt::Key_Space:
            return isReadOnly();
        default:
            return false;
        }
    }
    default:
        return FWidget::eventFilter(watched, event);
    }
}

void FCheckBox::setFocus()
{
    FWidget::setFocus();
    WCheckBox* const box = checkBox();
    // The kept click is replayed before the pending flag is tested, so a waiting change is
    // reported after the click has acted on the box.
    if (KeptClick* const click = box ? grantedClick() : nullptr)
        click->replay(box);
    if (isValidationPending())
        doOnChange();
}

void FCheckBox::doApplyColor(WColor const& fg, WColor const& bg) const
{
    applyColorOverForm(fg, bg);
}

#include "moc_fcheckbox.cpp"
