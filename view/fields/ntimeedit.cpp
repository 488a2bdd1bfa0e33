/*
 * Ties the time decoration to its parent and adapter, and bases its default width on a fixed
 * sample text.
 */
#include "view/fields/ntimeedit.h"

#include "view/fields/ftimeedit.h"

#include <QFontMetrics>

NTimeEdit::NTimeEdit(View* view, Shared<Node> const& parent, int id)
    : AuiTimeEdit(view, parent, id)
{
    if (parent)
        parent->registerChild(Shared<Node>(this));
}

FWidget* NTimeEdit::renderOneElement(Shared<FormElement> const& holder, QWidget* parent)
{
    return new FTimeEdit(getView(), holder, Shared<Decoration>(this), parent);
}

int NTimeEdit::getDefaultPixelWidth(QFontMetrics const& metrics, int) const
{
    // Static, so the sample is built once and shared by all instances.
    static QString const sample = QStringLiteral("00:00:00");
    return metrics.boundingRect(sample).width();
}
