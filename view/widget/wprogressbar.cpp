/*
 * Settles the percentage text once, at construction, and lets the field give the width while Qt
 * gives the height.
 */
#include "view/widget/wprogressbar.h"

#include "exe-monitor/foundation/utilities.h"
#include "view/widget/fieldcontextmenu.h"

#include <QContextMenuEvent>

WProgressBar::WProgressBar(QWidget* parent, QString const& name, FieldHost* host, QString const& percentageVisible)
    : QProgressBar(parent)
    , m_host(host)
{
    setObjectName(name);
    QString const& shown = percentageVisible;
    // A value that is neither "center", empty nor no-like passes both branches, so Qt's own text
    // visibility and alignment stay and m_indicatorFollowsStyle remains true.
    if (shown == QLatin1String("center")) {
        setTextVisible(true);
        setAlignment(Qt::AlignCenter);
        m_indicatorFollowsStyle = false;
    } else if (shown.isEmpty() || Utilities::isSANoLike(shown)) {
        setTextVisible(false);
        m_indicatorFollowsStyle = false;
    }
}

QSize WProgressBar::sizeHint() const
{
    QSize const base = QProgressBar::sizeHint();
    // Without a host the bar keeps Qt's full size hint.
    return m_host ? QSize(m_host->pixelWidth(), base.height()) : base;
}

void WProgressBar::contextMenuEvent(QContextMenuEvent* event)
{
    showFieldContextMenu(m_host.get(), this, event, false);
}

#include "moc_wprogressbar.cpp"
