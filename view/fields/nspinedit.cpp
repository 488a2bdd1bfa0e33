/*
 * Ties the spin box decoration to its parent and adapter, and measures its default width in
 * digits.
 */
#include "view/fields/nspinedit.h"

#include "view/fields/fspinedit.h"

#include <QFontMetrics>

NSpinEdit::NSpinEdit(View* view, Shared<Node> const& parent, int id)
    : AuiSpinEdit(view, parent, id)
{
    if (parent)
        parent->registerChild(Shared<Node>(this));
}

FWidget* NSpinEdit::renderOneElement(Shared<FormElement> const& holder, QWidget* parent)
{
    return new FSpinEdit(getView(), holder, Shared<Decoration>(this), parent);
}

int NSpinEdit::getDefaultPixelWidth(QFontMetrics const& metrics, int length) const
{
    // A length of 3 measures "000"; a negative one counts as 0 and measures an empty string.
    return metrics.boundingRect(QString(qMax(0, length), QLatin1Char('0'))).width();
}
