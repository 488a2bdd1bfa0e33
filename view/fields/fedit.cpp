#include "view/fields/fedit.h"

#include "view/widget/wlineedit.h"

#include <QMouseEvent>

FEdit::FEdit(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration, QWidget* parent)
    : FWidget(view, holder, decoration, nullptr, QString())
{
    auto* const edit = new WLineEdit(parent, holder ? holder->getExplicitName() : QString(), this);
    setWidget(edit);
    setEditor(edit);
    setAccessibleProperties();
    if (holder && holder->isInWTableView())
        setWidgetFrame(false);
    edit->installEventFilter(this);
}

WLineEdit* FEdit::lineEdit() const
{
    // Null while the line edit is being destroyed: its last events (focus
    // out, hide) still reach the filter, from a plain QWidget by then.
    return qobject_cast<WLineEdit*>(getWidget());
}

int FEdit::getPixelWidth() const
{
    return FWidget::getPixelWidth() + 4;
}

void FEdit::setWidgetFrame(bool on)
{
    if (WLineEdit* const edit = lineEdit())
        edit->setFrame(on);
}

// A press on a field that is not current asks the runtime for the focus at
// the clicked character.
bool FEdit::eventFilter(QObject* watched, QEvent* event)
{
    WLineEdit* const edit = lineEdit();
    if (watched != edit || !edit)
        return FWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* const mouse = static_cast<QMouseEvent*>(event);
        bool const kept = keepPastePress(watched, mouse);
        checkSendFocusRequest(edit->cursorPositionAt(mouse->pos()));
        if (kept)
            return true;
        if (getFormElement() && getFormElement()->checkCtrlRightClick(edit, mouse))
            return true;
        return FWidget::eventFilter(watched, event);
    }
    case QEvent::MouseButtonDblClick:
        // Its first press asked for the field already.
        return keepPastePress(watched, static_cast<QMouseEvent*>(event)) || FWidget::eventFilter(watched, event);
    default:
        return FWidget::eventFilter(watched, event);
    }
}

#include "moc_fedit.cpp"
