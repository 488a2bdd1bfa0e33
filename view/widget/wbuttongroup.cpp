/*
 * Arranges radio buttons in a row or a column and answers which one is checked or lies under a
 * point. addButton enters a button both in the QButtonGroup, which keeps ids and exclusivity, and
 * in the layout, so ids and places follow the same order. The field host has a say in context
 * menus and in fixing the size when the frame is shown; without a host both are skipped.
 */
#include "view/widget/wbuttongroup.h"

#include "exe-monitor/foundation/utilities.h"
#include "view/widget/wradiobutton.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QContextMenuEvent>

WButtonGroup::WButtonGroup(Qt::Orientation orientation, QWidget* parent, QString const& name, FieldHost* host)
    : QFrame(parent), SizeFixable(this), m_host(host), m_group(new QButtonGroup(this)), m_orientation(orientation)
{
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
    QBoxLayout* layout = orientation == Qt::Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                                                       : new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setFrameShape(QFrame::NoFrame);
}

void WButtonGroup::addButton(WRadioButton* button)
{
    // The count before the addition becomes the id, so the first button gets 0 and the third 2.
    m_group->addButton(button, m_group->buttons().size());
    layout()->addWidget(button);
}

WRadioButton* WButtonGroup::selected() const
{
    for (QAbstractButton* button : m_group->buttons()) {
        if (button->isChecked())
            return qobject_cast<WRadioButton*>(button);
    }
    return nullptr;
}

WRadioButton* WButtonGroup::buttonAt(QPoint const& global) const
{
    for (QAbstractButton* button : m_group->buttons()) {
        if (button->rect().contains(button->mapFromGlobal(global)))
            return qobject_cast<WRadioButton*>(button);
    }
    return nullptr;
}

void WButtonGroup::setCheckedFreely(QAbstractButton* button, bool checked)
{
    // Checking needs no lifting: an exclusive group unchecks the others.
    bool const exclusive = m_group->exclusive();
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for the
    // call and the former setting put back. A group that was not exclusive stays so.
    if (!checked)
        m_group->setExclusive(false);
    button->setChecked(checked);
    m_group->setExclusive(exclusive);
}

bool WButtonGroup::hasFocusedButton() const
{
    for (QAbstractButton* button : m_group->buttons()) {
        if (button->hasFocus())
            return true;
    }
    return false;
}

void WButtonGroup::setButtonsBackgroundImage(QPixmap const& image)
{
    for (QAbstractButton* button : m_group->buttons())
        Utilities::setWidgetBackgroundImage(button, image);
}

QSize WButtonGroup::sizeHint() const
{
    QSize size = QFrame::sizeHint();
    // Only the width is replaced: a fixed size of 120 by 40 over a hint of 90 by 60 gives 120 by
    // 60.
    if (hasFixedSize())
        size.setWidth(getFixedSize().width());
    return size;
}

QString WButtonGroup::paletteForegroundColor() const
{
    return palette().color(foregroundRole()).name();
}

QString WButtonGroup::paletteBackgroundColor() const
{
    return palette().color(backgroundRole()).name();
}

int WButtonGroup::selectedId() const
{
    // QButtonGroup gives -1 when no button is checked. With exclusivity lifted it follows the
    // button checked last, which need not be the one selected() finds.
    return m_group->checkedId();
}

bool WButtonGroup::radioButtonExclusive() const
{
    return m_group->exclusive();
}

void WButtonGroup::contextMenuEvent(QContextMenuEvent* event)
{
    FieldHost* host = m_host.get();
    if (!host || host->mustInvokeContextMenuLater(event, this))
        return;
    // A click between the buttons of a current form field opens nothing;
    // in a table, or when the click waited for the focus, the first button
    // answers it.
    if (!host->isInTableView() && !host->isReplayingContextMenu())
        return;
    if (WRadioButton* first = findChild<WRadioButton*>())
        first->contextMenuEvent(event);
}

void WButtonGroup::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    FieldHost* host = m_host.get();
    // Once the size is fixed, later shows schedule nothing more.
    if (!host || host->isInTableView() || hasFixedSize())
        return;
    if (host->sizePolicy() == QLatin1String("initial"))
        host->scheduleSizeFix(this);
}

#include "moc_wbuttongroup.cpp"
