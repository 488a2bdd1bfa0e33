/*
 * Shows a label as a link that works like a button: activating the link opens nothing and emits
 * clicked() instead.
 */
#include "view/widget/wbuttonlink.h"

WButtonLink::WButtonLink(QWidget* parent, QString const& name, LabelOwner* owner) : WLabel(parent, name, owner)
{
    setOpenExternalLinks(false);
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(this, &QLabel::linkActivated, this, &WButtonLink::activated);
}

void WButtonLink::setText(QString const& text)
{
    m_text = text;
    QLabel::setText(QLatin1String("<a href=\"internal\">") + text + QLatin1String("</a>"));
}

void WButtonLink::setEnabled(bool enabled)
{
    // Disabling shows the bare text without the anchor setText puts around it, which leaves that
    // link out of reach.
    if (enabled)
        setText(m_text);
    else
        QLabel::setText(m_text);
    m_enabled = enabled;
}

void WButtonLink::activated(QString const&)
{
    emit clicked();
}

#include "moc_wbuttonlink.cpp"
