/*
 * Sizes and paints a check box field with the help of its host, which may be null. A fixed size,
 * once set, overrides the computed hint; until then showing the box can make the host schedule
 * one. Painting bypasses QCheckBox and hands the style an adjusted option.
 */
#include "view/widget/wcheckbox.h"

#include "exe-monitor/foundation/utilities.h"
#include "view/widget/fieldcontextmenu.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

WCheckBox::WCheckBox(QWidget* parent, QString const& name, FieldHost* host)
    : QCheckBox(parent), SizeFixable(this), m_host(host)
{
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
}

QSize WCheckBox::sizeHint() const
{
    if (hasFixedSize())
        return getFixedSize();
    QSize size = QCheckBox::sizeHint();
    if (text().isEmpty()) {
        // A box without a label is as high as one with text, so that a row
        // of fields keeps its height.
        QCheckBox* model = Utilities::getStaticCheckBox(checkState(), false);
        // The sample text is only measured, in this field's font. With an own hint 13 high and a
        // sample 17 high, the result is 17; the width stays the box's own.
        model->setFont(font());
        model->setText(QStringLiteral("MMMM000000"));
        size.setHeight(qMax(size.height(), model->sizeHint().height()));
    }
    return size;
}

QString WCheckBox::paletteForegroundColor() const
{
    return palette().color(foregroundRole()).name();
}

QString WCheckBox::paletteBackgroundColor() const
{
    return palette().color(backgroundRole()).name();
}

QString WCheckBox::checkBackgroundColor() const
{
    if (style()->inherits("QWindowsXPStyle"))
        return QColor(Qt::white).name();
    return palette().color(QPalette::Base).name();
}

void WCheckBox::showEvent(QShowEvent* event)
{
    QCheckBox::showEvent(event);
    FieldHost* host = m_host.get();
    if (!host || host->isInTableView())
        return;
    // Only the "initial" policy fixes the size on showing, and not again once a size is fixed.
    if (!hasFixedSize() && host->sizePolicy() == QLatin1String("initial"))
        host->scheduleSizeFix(this);
}

void WCheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setBackground(Qt::white);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.palette = Utilities::framesPalette(this);
    // Styles may hide the focus frame until the keyboard has been used; this state makes them draw
    // it whenever the box has the focus.
    option.state |= QStyle::State_KeyboardFocusChange;
    style()->drawControl(QStyle::CE_CheckBox, &option, &painter, this);
}

void WCheckBox::contextMenuEvent(QContextMenuEvent* event)
{
    showFieldContextMenu(m_host.get(), this, event);
}

#include "moc_wcheckbox.cpp"
