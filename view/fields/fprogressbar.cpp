/*
 * Drives a progress bar from a field's value and range attributes. Each value passes through
 * showValue, which converts and clamps it, and a range change sets a flag so that afterUpdateDone
 * shows the value again.
 */
#include "view/fields/fprogressbar.h"

#include <QApplication>
#include <QClipboard>

FProgressBar::FProgressBar(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration,
                           QWidget* parent)
    : FWidget(view, holder, decoration, nullptr, QString())
{
    auto* const bar = new WProgressBar(parent, holder ? holder->getExplicitName() : QString(), this,
                                       styleAttribute(QStringLiteral("percentageVisible")));
    m_bar = bar;
    setWidget(bar);
    bar->installEventFilter(this);
    setAccessibleProperties();
}

void FProgressBar::showValue(QString const& value)
{
    // Text that is no integer converts to 0 before the clamp. With a range of 10 to 50, "80" shows
    // 50 and "abc" shows 10.
    if (m_bar)
        m_bar->setValue(qBound(m_bar->minimum(), value.toInt(), m_bar->maximum()));
}

void FProgressBar::updateAttribute(char const* name, QString const& value)
{
    if (!m_bar) {
        FWidget::updateAttribute(name, value);
    } else if (name == NAttr::Value) {
        showValue(value);
    } else if (name == NAttr::ValueMax) {
        m_bar->setMaximum(value.toInt());
        m_rangeChanged = true;
    } else if (name == NAttr::ValueMin) {
        m_bar->setMinimum(value.toInt());
        m_rangeChanged = true;
    } else {
        FWidget::updateAttribute(name, value);
    }
}

void FProgressBar::afterUpdateDone()
{
    FWidget::afterUpdateDone();
    // On a bar of 0 to 100, a value of 150 followed by a maximum of 200 first shows 100, then 150
    // here.
    if (!m_rangeChanged || !getFormElement())
        return;
    showValue(getFormElement()->getAUIValue());
    m_rangeChanged = false;
}

void FProgressBar::copyToClipboard() const
{
    if (getFormElement() && !isPasswordField())
        QApplication::clipboard()->setText(getFormElement()->getAUIValue());
}

#include "moc_fprogressbar.cpp"
