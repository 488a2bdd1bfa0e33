/*
 * Shows version, style and usage texts in a dialog and, on request, gathers them with system and
 * configuration data into one plain-text report on the clipboard. The constructor fills the form
 * and asks for the viewer's version, which comes in through a signal that ends in setJUVVersion.
 * Version texts pass through versionToHtml for display, and the report reads them back from the
 * widgets, so it holds what the dialog shows at that moment. The command line and config.xml go
 * through the masking methods before they join the report.
 */
#include "exe-monitor/monitor/aboutbox.h"

#include "exe-monitor/config/authorizedhostsmanager.h"
#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/foundation/branding.h"
#include "exe-monitor/foundation/utilities.h"
#include "exe-monitor/config/dialogbuttons.h"
#include "exe-monitor/monitor/juvmanager.h"
#include "exe-monitor/monitor/monitor.h"
#include "ui_aboutbox.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QStyleFactory>

// Outside any namespace, as Q_INIT_RESOURCE requires: the form names the
// logo and the icons before anything else may have registered them.
static void registerAboutBoxResources()
{
    Q_INIT_RESOURCE(foundation);
    Q_INIT_RESOURCE(config);
    Q_INIT_RESOURCE(monitordialogs);
}

namespace {

const int MarkerWidth = 90;

QString marker(const QString& title)
{
    // The title's part counts towards the width: "## VERSION START " has 17 characters, so 73
    // number signs follow to reach 90.
    const QString start = QStringLiteral("## ") + title + QLatin1Char(' ');
    return start + QString(MarkerWidth - start.size(), QLatin1Char('#')) + QLatin1Char('\n');
}

// The additional line feed leaves an empty line between two sections of the report.
QString closingMarker(const QString& title)
{
    return marker(title) + QLatin1Char('\n');
}

// A browser's text with line breaks as line feeds and non-breaking spaces
// as blanks.
QString plainTextOf(const QTextEdit* browser)
{
    return browser->toPlainText().replace(QChar::Nbsp, QLatin1Char(' '));
}

}

AboutBox::AboutBox(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_Ui(std::make_unique<Ui::AboutBox>())
{
    registerAboutBoxResources();
    // setupUi also connects the on_..._clicked slots by their names, so renaming a button or a
    // slot breaks the link without a compile error.
    m_Ui->setupUi(this);
    setWindowTitle(Utilities::getFE_NAME() + tr(" - About"));

    JUVManager* viewer = JUVManager::getInstance();
    // Connected before the check starts, so that a version reported during the call itself also
    // reaches the box.
    connect(viewer, &JUVManager::versionChanged, this, &AboutBox::setJUVVersion);
    viewer->checkJUVVersion();

    // Kept for the run: later boxes show the texts of the first one.
    static bool doItOnce = true;
    static QString sZEL, sStyles, sUsage;
    static QPixmap sLogo;
    if (doItOnce) {
        doItOnce = false;
        sStyles = tr("Available styles: ") + QStyleFactory::keys().join(QStringLiteral(", "));
        sZEL = versionToHtml(Branding::getZELVersion());
        sLogo = Branding::getAboutBoxLogo();
        sUsage = tr("<code>Usage: ZEL [options]<br><br>-p, --port {port number}<br>Specifies the port.<br><br>"
                    "-S, --Start {shortcut name}<br>Starts Solmar Desktop Client and the specified shortcut.<br><br>"
                    "-U, --User {user name}<br>Specify the user name used in a shorcut.<br>"
                    "Works with --Start option only.<br><br>-n, --new<br>Starts a new instance of Solmar Desktop "
                    "Client.<br>Without this option only one instance can be started at once.<br><br>"
                    "-M, --Minimized<br>Starts Solmar Desktop Client minimized.<br><br>"
                    "Please refer to the documentation for more details.<br></code>");
    }
    m_Ui->m_Logo->setPixmap(sLogo);
    m_Ui->m_ZELVersion->setHtml(sZEL);
    m_Ui->m_Styles->setText(sStyles);
    m_Ui->textBrowser->setHtml(sUsage);
    applyDialogsButtonsStyle(Monitor::getInstance()->getDialogsButtonsStyle(), {m_Ui->m_OKPushButton, m_Ui->m_SupportPushButton});
}

// Defined here because unique_ptr needs the complete Ui::AboutBox to delete it, and the header
// only declares that class.
AboutBox::~AboutBox() = default;

// HTML folds runs of blanks, so the indentation after a line break is turned into non-breaking
// spaces. Blanks at the very start of the text follow no break and stay ordinary.
QString AboutBox::versionToHtml(const QString& text)
{
    QString html = QStringLiteral("<code>%1</code>").arg(QString(text).replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    // Replaces just the first blank of a line, from which the loop below works onwards. With three
    // leading blanks, this line converts the first and the loop the other two, in two passes.
    html.replace(QStringLiteral("<br> "), QStringLiteral("<br>&nbsp;"));
    while (html.contains(QStringLiteral("&nbsp; ")))
        html.replace(QStringLiteral("&nbsp; "), QStringLiteral("&nbsp;&nbsp;"));
    return html;
}

QString AboutBox::maskSecrets(const QString& configuration)
{
    // The groups keep the text on both sides, so only the value between the quotes is swapped. The
    // pattern needs the key attribute ahead of value within the same element.
    static const QRegularExpression proxyPassword(
        QStringLiteral("(<TerminalSetting\\b[^>]*\\bkey=\"ProxyPassword\"[^>]*\\bvalue=\")[^\"]*(\")"));
    // Stored URLs are fully encoded: the password part holds no ':', '@' or '/'.
    static const QRegularExpression urlPassword(
        QStringLiteral("(\\b[A-Za-z][A-Za-z0-9+.-]*://[^\\s\"'<>/@:]*:)[^\\s\"'<>/@]*(@)"));
    QString text = configuration;
    text.replace(proxyPassword, QStringLiteral("\\1********\\2"));
    // Needs an @ before the next slash: after the scheme, joe:abc@host becomes joe:********@host,
    // while host:8080/ has no @ and keeps its port.
    text.replace(urlPassword, QStringLiteral("\\1********\\2"));
    return text;
}

// Works through the arguments in order; valueNext carries over from an option that ended without
// its value to the argument that holds it.
QString AboutBox::maskArguments(const QStringList& arguments)
{
    const QString masked = QStringLiteral("********");
    static const QRegularExpression longForm(QStringLiteral("^--Password(=.*)?$"));
    QStringList shown;
    bool valueNext = false;
    for (const QString& argument : arguments) {
        // Comes before the other tests, so that a value that looks like an option is masked too.
        if (valueNext) {
            shown << masked;
            valueNext = false;
            continue;
        }
        const QRegularExpressionMatch match = longForm.match(argument);
        if (match.hasMatch()) {
            // An empty group means the bare option, with its value in the next argument;
            // "--Password=" captures the equals sign and so is complete in itself.
            valueNext = match.captured(1).isEmpty();
            shown << (valueNext ? argument : QStringLiteral("--Password=") + masked);
            continue;
        }
        // "-abc" is a group of letters; the letters after P are its value.
        const int letter = argument.startsWith(QLatin1Char('-')) && !argument.startsWith(QLatin1String("--"))
                               ? argument.indexOf(QLatin1Char('P'))
                               : -1;
        // Position 0 is the dash, so a hit is above 0. "-nP" has P at 2, its last position, and
        // the next argument is masked; "-Pabc" has it at 1 and is shown as "-P********".
        if (letter > 0) {
            valueNext = letter == argument.size() - 1;
            shown << (valueNext ? argument : argument.left(letter + 1) + masked);
            continue;
        }
        shown << maskSecrets(argument);
    }
    return shown.join(QLatin1Char(' '));
}

void AboutBox::on_m_OKPushButton_clicked()
{
    accept();
}

void AboutBox::on_m_SupportPushButton_clicked()
{
    QString report = QStringLiteral("\n") + marker(QStringLiteral("VERSION START")) + QLatin1Char('\n');
    report += plainTextOf(m_Ui->m_ZELVersion) + QStringLiteral("\n\n");
    // Holds the viewer's version only if the signal has come by now.
    report += plainTextOf(m_Ui->m_JUVVersion) + QStringLiteral("\n\n");
    report += m_Ui->m_Styles->text() + QStringLiteral("\n\n");
    report += QStringLiteral("Protocol version:%1\n").arg(Utilities::getFE_PROTOCOL_VERSION());
    report += QStringLiteral("Interface version:%1\n").arg(Utilities::getFE_INTERFACE_VERSION());
    report += QStringLiteral("Config version:%1\n").arg(Utilities::getFE_CONFIG_VERSION());
    report += QStringLiteral("\n\n") + closingMarker(QStringLiteral("VERSION END"));
    report += marker(QStringLiteral("COMMAND LINE START"));
    report += QStringLiteral("Application file path = \"%1\"\n").arg(QCoreApplication::applicationFilePath());
    report += QStringLiteral("Arguments = \"%1\"\n").arg(maskArguments(QCoreApplication::arguments()));
    report += closingMarker(QStringLiteral("COMMAND LINE END"));
    report += marker(QStringLiteral("OS INFORMATION START")) + Monitor::getInstance()->getSystemInformation() +
        closingMarker(QStringLiteral("OS INFORMATION END"));
    report += marker(QStringLiteral("CONFIG.XML START")) + maskSecrets(ConfigurationManager::getInstance()->toString()) +
        closingMarker(QStringLiteral("CONFIG.XML END"));
    report += marker(QStringLiteral("HOSTS.XML START")) + AuthorizedHostsManager::getInstance()->toString() +
        closingMarker(QStringLiteral("HOSTS.XML END"));
    // Names the clipboard proper, as opposed to the mouse selection that X11 also keeps.
    QApplication::clipboard()->setText(report, QClipboard::Clipboard);
}

// May run more than once; each signal replaces the text shown before.
void AboutBox::setJUVVersion(const QString& version)
{
    m_Ui->m_JUVVersion->setHtml(versionToHtml(version));
}

#include "moc_aboutbox.cpp"
