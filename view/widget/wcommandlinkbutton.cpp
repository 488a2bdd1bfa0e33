/*
 * Sizes a command link from the texts it has to show. Title and description are measured in the
 * fonts chosen here, and sizeHint adds the icon and margin to the wider of the two;
 * descriptionHeight then lays the description out at that button width to find how high it gets.
 */
#include "view/widget/wcommandlinkbutton.h"

#include <QFontMetrics>
#include <QStyle>
#include <QTextLayout>

namespace {
// Room the command link keeps around its icon and texts.
int const ExtraWidth = 17;
} // namespace

WCommandLinkButton::WCommandLinkButton(QWidget* parent, QString const& name, std::unique_ptr<ButtonHost> host)
    : QCommandLinkButton(parent)
    , m_host(std::move(host))
{
    setObjectName(name);
    setAccessibleName(m_host->tag());
    setAccessibleDescription(m_host->comment());
}

WCommandLinkButton::~WCommandLinkButton() = default;

QFont WCommandLinkButton::titleFont() const
{
    QFont title = font();
    if (style()->inherits("QWindowsVistaStyle")) {
        title.setPointSizeF(12);
        title.setBold(false);
    } else {
        title.setPointSizeF(9);
        title.setBold(true);
    }
    return title;
}

QFont WCommandLinkButton::descriptionFont() const
{
    QFont description = font();
    description.setPointSizeF(9);
    return description;
}

int WCommandLinkButton::iconWidth() const
{
    return icon().actualSize(iconSize()).width();
}

int WCommandLinkButton::descriptionHeight(int w) const
{
    if (description().isEmpty())
        return 0;
    // The layout is only measured, not drawn, so its lines need a width but no position.
    QTextLayout layout(description(), descriptionFont());
    int const lineWidth = w - ExtraWidth - iconWidth();
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        height += line.height();
    }
    layout.endLayout();
    return qRound(height);
}

QSize WCommandLinkButton::sizeHint() const
{
    QFontMetrics const title(titleFont());
    int const textWidth = qMax(title.horizontalAdvance(text()),
                               QFontMetrics(descriptionFont()).horizontalAdvance(description()));
    int const buttonWidth = textWidth + iconWidth() + ExtraWidth;
    int const width = qMax(QCommandLinkButton::sizeHint().width(), buttonWidth);
    // descriptionHeight takes off the icon and margin that buttonWidth added, so the description
    // is laid out at textWidth. A title 20 high without description needs 20 + 14 + 0 = 34 and
    // gets the minimum of 41.
    int const height = qMax(description().isEmpty() ? 41 : 60, title.height() + 14 + descriptionHeight(buttonWidth));
    return QSize(width, height);
}

#include "moc_wcommandlinkbutton.cpp"
