/*
 * Links a WSlider to the runtime in both directions. Attribute updates set the slider with its
 * signals blocked, while a user's move emits valueChanged and so runs doOnChange. The event filter
 * decides first which presses, wheel turns and keys reach the slider at all.
 */
#include "view/fields/fslider.h"

#include "view/tree/schema/auifields.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QSignalBlocker>

FSlider::FSlider(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration,
                 QWidget* parent)
    : FWidget(view, holder, decoration, nullptr, QString())
{
    auto const* const node = dynamic_cast<AuiSlider const*>(decoration.data());
    auto* const slider = new WSlider(parent, holder ? holder->getExplicitName() : QString(), this,
                                     node ? node->getAUIOrientation() : QString());
    m_slider = slider;
    setWidget(slider);
    slider->installEventFilter(this);
    connect(slider, &QSlider::valueChanged, this, &FWidget::doOnChange);
    setAccessibleProperties();
}

void FSlider::updateAttribute(char const* name, QString const& value)
{
    WSlider* const slider = m_slider;
    bool const sliderAttribute = name == NAttr::Active || name == NAttr::Value || name == NAttr::Step
        || name == NAttr::ValueMin || name == NAttr::ValueMax;
    if (!slider || !sliderAttribute) {
        FWidget::updateAttribute(name, value);
        return;
    }
    // valueChanged leads to doOnChange: unblocked, a value set here, or one clamped by a new
    // minimum or maximum, would be handled as a user's move.
    QSignalBlocker const blocker(slider);
    // Empty or non-numeric text gives 0, which setValue then clamps: in a range of 5 to 10 the
    // slider shows 5.
    int const number = value.toInt();
    if (name == NAttr::Active) {
        slider->setEnabled(value == QLatin1String("1"));
    } else if (name == NAttr::Value) {
        // The runtime's value replaces a move not yet reported; left pending, setFocus would run
        // doOnChange for it.
        setValidationPending(false);
        slider->setValue(number);
    } else if (name == NAttr::Step) {
        slider->setTickInterval(number);
        slider->setSingleStep(number);
        slider->setPageStep(number);
    } else if (name == NAttr::ValueMin) {
        slider->setMinimum(number);
    } else {
        slider->setMaximum(number);
    }
}

void FSlider::setFocus()
{
    if (isValidationPending())
        doOnChange();
    FWidget::setFocus();
}

void FSlider::askForValueValidation(bool)
{
    if (m_slider)
        sendValue(QString::number(m_slider->value()));
}

void FSlider::copyToClipboard() const
{
    if (m_slider && !isPasswordField())
        QApplication::clipboard()->setText(QString::number(m_slider->value()));
}

bool FSlider::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return filterFieldClick(event, CurrentCellSuffices);
    case QEvent::MouseButtonRelease:
        return isReadOnlyFlag();
    case QEvent::KeyPress: {
        auto* const key = static_cast<QKeyEvent*>(event);
        // The key is offered before the read-only test, so a read-only slider's keys can still act
        // elsewhere. Alt is kept from the slider in either case.
        return offerKey(key) || key->key() == Qt::Key_Alt || isReadOnlyFlag();
    }
    default:
        return FWidget::eventFilter(watched, event);
    }
}

#include "moc_fslider.cpp"
