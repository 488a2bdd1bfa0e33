/*
 * Builds the bar from its form and then prefixes the part names; setupUi must run first because
 * the renaming walks the children it creates.
 */
#include "view/widget/wtexteditsearch.h"

// Outside any namespace, as Q_INIT_RESOURCE requires: the bar's icons.
static void initSearchIcons()
{
    Q_INIT_RESOURCE(widget);
}

WTextEditSearch::WTextEditSearch(QWidget* parent, QString const& name)
    : QFrame(parent)
{
    initSearchIcons();
    setObjectName(name);
    setupUi(this);
    m_Wrapped->hide();
    for (QWidget* part : findChildren<QWidget*>())
        part->setObjectName(name + QLatin1Char('_') + part->objectName());
}

#include "moc_wtexteditsearch.cpp"
