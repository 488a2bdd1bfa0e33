/*
 * Provides tabs that stay out of the focus chain and reports their labels and tool tips as single
 * strings.
 */
#include "view/widget/wtabwidget.h"

#include <QStringList>

WTabWidget::WTabWidget(QWidget* parent, QString const& name)
    : QTabWidget(parent)
{
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
}

QString WTabWidget::pageTexts() const
{
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        texts << tabText(i);
    // Tabs A and B give "A|B"; no tabs give an empty string.
    return texts.join(QLatin1Char('|'));
}

QString WTabWidget::toolTips() const
{
    QStringList tips;
    for (int i = 0; i < count(); ++i)
        tips << tabToolTip(i);
    return tips.join(QLatin1Char('|'));
}

#include "moc_wtabwidget.cpp"
