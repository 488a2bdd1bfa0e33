/*
 * Keeps a WSpinEdit and the runtime in step. Runtime attributes are applied with the box's signals
 * blocked; a user's change starts a 0 ms session timer in prepareDoOnChange, and timerEvent then
 * calls doOnChange. The event filter watches both the box and its line edit, and starts the same
 * timer for steps on an empty box.
 */
#include "view/fields/fspinedit.h"

#include "view/widget/spinboxmetrics.h"

#include "view/tree/schema/auifields.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTimerEvent>

namespace {

int const kMinimum = -100000000;
int const kMaximum = 100000000;

// Keys that step an empty box without the spin box signalling a change.
bool isStepKey(int key)
{
    switch (key) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

} // namespace

FSpinEdit::FSpinEdit(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration,
                     QWidget* parent)
    : FWidget(view, holder, decoration, nullptr, QString())
{
    QString const name = holder ? holder->getExplicitName() : QString();
    auto* const spin = new WSpinEdit(parent, name, this);
    m_spinBox = spin;
    spin->installEventFilter(this);
    WLineEdit* const editor = spin->editor();
    editor->setObjectName(name + QStringLiteral("_FIELD"));
    editor->installEventFilter(this);
    // QSpinBox starts with a range of 0 to 99, which would clamp larger or negative values that
    // arrive before "valueMin" and "valueMax".
    spin->setRange(kMinimum, kMaximum);
    setWidget(spin);
    setEditor(editor);
    setAccessibleProperties();
    if (holder && holder->isInWTableView())
        setWidgetFrame(false);
    // With tracking off, typed digits are not signalled one by one: entering 123 and pressing
    // Enter gives one change, not 1, 12 and 123.
    spin->setKeyboardTracking(false);
    connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, &FSpinEdit::prepareDoOnChange);
}

FSpinEdit::~FSpinEdit()
{
    // A change still waiting for its timer is dropped here, not reported.
    if (m_changeTimer)
        killSessionTimer(m_changeTimer, __FILE__, __LINE__);
}

void FSpinEdit::updateAttribute(char const* name, QString const& value)
{
    WSpinEdit* const spin = m_spinBox;
    bool const spinAttribute = name == NAttr::Active || name == NAttr::Value || name == NAttr::Step
        || name == NAttr::ValueMin || name == NAttr::ValueMax;
    if (!spin || !spinAttribute) {
        FWidget::updateAttribute(name, value);
        return;
    }
    // Unblocked, a value set or clamped here would start the change timer and be handled as the
    // user's.
    QSignalBlocker const blocker(spin);
    if (name == NAttr::Active) {
        spin->setEnabled(value == QLatin1String("1"));
    } else if (name == NAttr::Value) {
        setValidationPending(false);
        // clear() empties the text only and the box keeps its last number, so whether the field is
        // empty must be read from the text.
        if (value.isEmpty())
            spin->clear();
        else
            spin->setValue(value.toInt());
        setCursorPending();
    } else if (name == NAttr::Step) {
        spin->setSingleStep(value.toInt());
    } else if (name == NAttr::ValueMin) {
        spin->setMinimum(value.toInt());
    } else {
        spin->setMaximum(value.toInt());
    }
}

QString FSpinEdit::numberFormat() const
{
    // Another kind of decoration, or a format that is switched off, gives an empty string.
    auto const* const spin = dynamic_cast<AuiSpinEdit const*>(getDecoration().data());
    return spin && spin->isAUIFormatUsed() ? spin->getAUIFormat() : QString();
}

void FSpinEdit::prepareDoOnChange()
{
    if (m_changeTimer)
        killSessionTimer(m_changeTimer, __FILE__, __LINE__);
    m_changeTimer = startSessionTimer(this, 0, __FILE__, __LINE__);
}

void FSpinEdit::timerEvent(QTimerEvent* event)
{
    if (!m_changeTimer || event->timerId() != m_changeTimer) {
        FWidget::timerEvent(event);
        return;
    }
    // Killed before doOnChange, so that a timer started while the change is handled is not the one
    // killed.
    killSessionTimer(m_changeTimer, __FILE__, __LINE__);
    doOnChange();
}

void FSpinEdit::askForValueValidation(bool withCursor)
{
    if (!m_spinBox)
        return;
    // An empty box sends a null string, not its leftover number; 0 is sent as "0". Otherwise the
    // number comes from value(), free of any formatting in the text.
    sendValue(m_spinBox->text().isEmpty() ? QString() : QString::number(m_spinBox->value()));
    if (withCursor)
        sendCursor();
}

// The local action views follow the focus once the actions exist.
void FSpinEdit::setFocus()
{
    if (WLineEdit* const editor = getEditor())
        editor->setFocus(Qt::ShortcutFocusReason);
    // The press was kept by eventFilter. It is pasted once the editor has been given the focus,
    // and before a pending change is handled.
    pasteAtKeptPress();
    if (isValidationPending())
        doOnChange();
}

bool FSpinEdit::hasFocus() const
{
    WLineEdit const* const editor = getEditor();
    return (m_spinBox && m_spinBox->hasFocus()) || (editor && editor->hasFocus());
}

void FSpinEdit::setWidgetFrame(bool on)
{
    if (m_spinBox)
        m_spinBox->setFrame(on);
}

int FSpinEdit::getFrameWidth() const
{
    return SpinBoxMetrics::frameWidth(m_spinBox);
}

// Room for the field's characters and the arrows. The box's own size hint
// asks for this width, so the arrows are measured on Qt's hint.
int FSpinEdit::getPixelWidth() const
{
    int width = FWidget::getPixelWidth() + 4;
    if (WSpinEdit const* const spin = m_spinBox)
        width += SpinBoxMetrics::downButtonWidth(spin, spin->QAbstractSpinBox::sizeHint());
    return width;
}

bool FSpinEdit::eventFilter(QObject* watched, QEvent* event)
{
    // While the spin box is being destroyed it and its line edit are plain
    // QWidgets still sending their last events: they are no field's.
    if (!qobject_cast<WSpinEdit*>(watched) && !(watched && qobject_cast<WSpinEdit*>(watched->parent())))
        return FWidget::eventFilter(watched, event);
    WSpinEdit const* const spin = m_spinBox;
    if (!spin)
        return FWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Wheel:
        // The timer fires only after this event has been delivered, so if the wheel steps the box,
        // doOnChange finds the new number.
        if (isActiveAndWritable() && spin->text().isEmpty())
            prepareDoOnChange();
        return filterFieldClick(event);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A middle press kept to paste later asks for the field all the same.
        bool const kept = keepPastePress(watched, static_cast<QMouseEvent*>(event));
        // filterFieldClick stands first because it must run for a kept press too; with the
        // operands swapped, || would skip it.
        return filterFieldClick(event) || kept;
    }
    case QEvent::MouseButtonRelease:
        // The base handles the release first; a read-only box is then denied it whatever the base
        // answered.
        return FWidget::eventFilter(watched, event) || isReadOnlyFlag();
    case QEvent::KeyPress: {
        auto* const key = static_cast<QKeyEvent*>(event);
        if (offerKey(key) || key->key() == Qt::Key_Alt)
            return true;
        // As with the wheel, the timer is started before the box handles the key and ends after
        // it.
        if (isActiveAndWritable() && spin->text().isEmpty() && isStepKey(key->key()))
            prepareDoOnChange();
        return FWidget::eventFilter(watched, event);
    }
    default:
        return FWidget::eventFilter(watched, event);
    }
}

#include "moc_fspinedit.cpp"
