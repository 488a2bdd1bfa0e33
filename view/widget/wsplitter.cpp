/*
 * Names a splitter and adds the handles between the shown widgets to the size hint along the split
 * direction.
 */
#include "view/widget/wsplitter.h"

#include "exe-monitor/foundation/utilities.h"

WSplitter::WSplitter(Qt::Orientation orientation, QWidget* parent, QString const& name)
    : QSplitter(orientation, parent)
{
    setObjectName(name);
    setChildrenCollapsible(false);
    Utilities::resetPaletteBase(this);
}

QSize WSplitter::sizeHint() const
{
    QSize hint = QSplitter::sizeHint();
    int visible = 0;
    for (int i = 0; i < count(); ++i) {
        // isHidden() and not isVisible(), so that widgets count even before their window is shown.
        if (!widget(i)->isHidden())
            ++visible;
    }
    if (visible >= 2) {
        // Three widgets have two handles.
        int const extra = handleWidth() * (visible - 1);
        if (orientation() == Qt::Horizontal)
            hint.rwidth() += extra;
        else
            hint.rheight() += extra;
    }
    return hint;
}

#include "moc_wsplitter.cpp"
