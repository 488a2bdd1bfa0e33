/*
 * Creates the label widget, then turns the runtime's "value" and "justify" into its text and
 * alignment and leaves other attributes to FWidget.
 */
#include "view/fields/friplabel.h"

#include "view/tree/names.h"
#include "view/widget/wlabel.h"

FRipLABEL::FRipLABEL(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration,
                     QWidget* parent)
    : FWidget(view, holder, decoration, nullptr, QString())
{
    auto* const widget = new WLabel(parent, holder ? holder->getExplicitName() : QString(), this);
    // Left to its default, QLabel guesses the format and would render a value holding HTML tags as
    // rich text.
    widget->setTextFormat(Qt::PlainText);
    setWidget(widget);
}

WLabel* FRipLABEL::label() const
{
    return qobject_cast<WLabel*>(getWidget());
}

void FRipLABEL::updateAttribute(char const* name, QString const& value)
{
    // Null when the label is gone; "value" and "justify" are then dropped.
    WLabel* const widget = label();
    if (name == NAttr::Value) {
        if (widget)
            widget->setText(value);
    } else if (name == NAttr::Justify) {
        if (widget)
            widget->setAlignment(Qt::AlignVCenter
                                 | (value == QLatin1String("right") ? Qt::AlignRight : Qt::AlignLeft));
    } else {
        FWidget::updateAttribute(name, value);
    }
}

#include "moc_friplabel.cpp"
