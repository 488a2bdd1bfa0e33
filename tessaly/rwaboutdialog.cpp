/*
 * Shows a modal about box filled from the build information. The form isn't set up until exec
 * runs, which picks one of two layouts, fills its labels and then enters the dialog loop.
 */
#include "tessaly/rwaboutdialog.h"

#include "tessaly/rwbuildinfo.h"

#include <QLabel>
#include <QPixmap>

RWAboutDialog::RWAboutDialog(QWidget* parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
}

// The brand name decides the layout: any name containing ORX, in any letter case, gets the
// vertical form.
bool RWAboutDialog::isVerticalEdition()
{
    return QString::fromLatin1(RWBuildInfo::brandName()).contains(QLatin1String("ORX"), Qt::CaseInsensitive);
}

int RWAboutDialog::exec()
{
    const QPixmap image(QStringLiteral(":/resources/images/misc/about.png"));
    QLabel* body;
    QLabel* footer;
    if (isVerticalEdition()) {
        m_uiVertical.setupUi(this);
        m_uiVertical.imageLabel->setPixmap(image);
        body = m_uiVertical.bodyLabel;
        footer = m_uiVertical.footerLabel;
    } else {
        m_ui.setupUi(this);
        m_ui.imageLabel->setPixmap(image);
        body = m_ui.bodyLabel;
        footer = m_ui.footerLabel;
    }
    // The two forms have separate label objects, so the chosen pair is passed on and the text code
    // stays shared. Texts go in before adjustSize so the window fits them.
    updateBody(body);
    updateFooter(footer);
    setWindowTitle(QString::fromLatin1(RWBuildInfo::productLine()));
    adjustSize();
    return QDialog::exec();
}

void RWAboutDialog::updateBody(QLabel* label)
{
    QString text;
    text += QStringLiteral("<font face=\"Arial\" size=\"+1\"><b>%1</b></font>\n").arg(QLatin1String(RWBuildInfo::productLine()));
    text += QStringLiteral("Version %1 build-%2\n").arg(QLatin1String(RWBuildInfo::version()), QLatin1String(RWBuildInfo::buildNumber()));
    text += QStringLiteral("Target %1\n").arg(RWBuildInfo::target());
    text += QLatin1String("\n");
    text += QLatin1String(RWBuildInfo::noticeLines());
    // Rich text treats a newline as plain space, so line breaks are turned into br tags once the
    // whole text is assembled, including those inside the notice lines.
    label->setText(text.replace(QLatin1String("\n"), QLatin1String("<br>")));
}

void RWAboutDialog::updateFooter(QLabel* label)
{
    QString text = QStringLiteral("<div align=\"right\"><font size=\"-1\">")
        + QLatin1String(RWBuildInfo::trademarkNote()) + QStringLiteral("</div></font>");
    label->setText(text.replace(QLatin1String("\n"), QLatin1String("<br>")));
}

#include "moc_rwaboutdialog.cpp"
