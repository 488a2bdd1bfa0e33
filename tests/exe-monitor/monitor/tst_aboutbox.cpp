// The About box: its texts, the report viewer's version, the button styles
// and the support report on the clipboard; and the branding behind it.

#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/foundation/branding.h"
#include "exe-monitor/monitor/aboutbox.h"
#include "exe-monitor/monitor/debugconsole.h"
#include "exe-monitor/monitor/juvmanager.h"
#include "exe-monitor/monitor/monitor.h"
#include "tests/common/testrunner.h"
#include "tests/support/monitortestenv.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace aboutbox {

QString browserText(QWidget* box, const char* name)
{
    return box->findChild<QTextBrowser*>(QLatin1String(name))->toPlainText();
}

class TestAboutBox : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_previousConfiguration;

    void useConfiguration(const QByteArray& inside)
    {
        const QString path = m_dir.filePath(QStringLiteral("config.xml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vnr version=\"2\">" + inside + "</vnr>\n");
        file.close();
        ConfigurationManager::getInstance()->reInitialize(path);
        Monitor::getInstance()->loadConfigurationAndSettings();
    }

private slots:
    void initTestCase() { m_previousConfiguration = ConfigurationManager::getInstance()->getFileName(); }
    void cleanupTestCase()
    {
        ConfigurationManager::getInstance()->reInitialize(m_previousConfiguration);
        Monitor::getInstance()->loadConfigurationAndSettings();
    }

    void versionTextAndLogo()
    {
        const QStringList lines = Branding::getZELVersion().split(QLatin1Char('\n'));
        QCOMPARE(lines.mid(0, 4), (QStringList{"Solmar Desktop Client", "Version 2.50.24 build-5028.120",
                                               "Target m64x107", ""}));
        QVERIFY(Branding::getZELVersion().endsWith(QLatin1Char('\n')));
        const QPixmap& logo = Branding::getAboutBoxLogo();
        QVERIFY(!logo.isNull());
        QCOMPARE(&Branding::getAboutBoxLogo(), &logo);
    }

    void versionToHtml_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        QTest::newRow("lines") << "a\nb\n" << "<code>a<br>b<br></code>";
        QTest::newRow("three blanks after a break") << "a\n   b" << "<code>a<br>&nbsp;&nbsp;&nbsp;b</code>";
        QTest::newRow("blanks inside a line stay") << "a  b" << "<code>a  b</code>";
    }
    void versionToHtml()
    {
        QFETCH(QString, text);
        QTEST(AboutBox::versionToHtml(text), "html");
    }

    void texts()
    {
        AboutBox box;
        QCOMPARE(box.windowTitle(), QStringLiteral("Solmar Desktop Client - About"));
        QVERIFY(browserText(&box, "m_ZELVersion").startsWith(
            QLatin1String("Solmar Desktop Client\nVersion 2.50.24 build-5028.120\nTarget m64x107\n")));
        QCOMPARE(box.findChild<QLabel*>(QStringLiteral("m_Styles"))->text(),
                 QStringLiteral("Available styles: ") + QStyleFactory::keys().join(QStringLiteral(", ")));
        QVERIFY(browserText(&box, "textBrowser").startsWith(QLatin1String("Usage: ZEL [options]\n\n-p, --port")));
        QVERIFY(!box.findChild<QLabel*>(QStringLiteral("m_Logo"))->pixmap()->isNull());
    }

    // No viewer beside the test program: the tab stays empty until the
    // manager announces a version, which fills it while the box is open.
    void reportViewerVersionArrivesLater()
    {
        JUVManager* viewer = JUVManager::getInstance();
        AboutBox box;
        QVERIFY(browserText(&box, "m_JUVVersion").isEmpty());
        emit viewer->versionChanged(QStringLiteral("viewer 1.0\n   indented"));
        QCOMPARE(browserText(&box, "m_JUVVersion"), QStringLiteral("viewer 1.0\n   indented"));
    }

    void buttonsStyle_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("flat");
        QTest::addColumn<bool>("icon");
        QTest::addColumn<int>("iconSide");
        QTest::newRow("none") << 0 << false << false << 24;
        QTest::newRow("with icons") << 1 << false << true << 16;
        QTest::newRow("flat, with icons") << 2 << true << true << 24;
    }
    // Both dialogs style their buttons the same way.
    void buttonsStyle()
    {
        QFETCH(int, style);
        useConfiguration(QStringLiteral("<Monitor dialogsButtonsStyle=\"%1\"/>").arg(style).toUtf8());
        AboutBox box;
        DebugConsole console;
        for (QWidget* dialog : {static_cast<QWidget*>(&box), static_cast<QWidget*>(&console)}) {
            const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
            QCOMPARE(buttons.size(), 2);
            for (QPushButton* button : buttons) {
                QTEST(button->isFlat(), "flat");
                QTEST(!button->icon().isNull(), "icon");
                QTEST(button->iconSize().width(), "iconSide");
            }
        }
    }

    // The report's sections, fixed-width markers, and no password of config.xml.
    void supportReport()
    {
        useConfiguration(
            "<Shortcut name=\"Web\" type=\"http\" url=\"https://bob:pa%40ss@apps.example/ua/r/sales\"/>"
            "<Shortcut name=\"Sales\" type=\"direct\" hostName=\"erp.example\"><TerminalSettings>"
            "<TerminalSetting key=\"ProxyPassword\" value=\"pr0xy-pw\"/>"
            "<TerminalSetting key=\"ProxyUsername\" value=\"carol\"/></TerminalSettings></Shortcut>");
        AboutBox box;
        QApplication::clipboard()->clear();
        box.findChild<QPushButton*>(QStringLiteral("m_SupportPushButton"))->click();
        const QString report = QApplication::clipboard()->text();
        QVERIFY(report.startsWith(QLatin1String(
            "\n## VERSION START #########################################################################\n\n"
            "Solmar Desktop Client\nVersion 2.50.24 build-5028.120\n")));
        QStringList titles;
        for (const QString& line : report.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("## "))) {
                QCOMPARE(line.size(), 90);
                titles << line.mid(3, line.indexOf(QLatin1Char(' '), 3) - 3);
            }
        }
        QCOMPARE(titles, (QStringList{"VERSION", "VERSION", "COMMAND", "COMMAND", "OS", "OS", "CONFIG.XML",
                                      "CONFIG.XML", "HOSTS.XML", "HOSTS.XML"}));
        QVERIFY(report.contains(QLatin1String("Protocol version:102\nInterface version:110\nConfig version:2\n")));
        QVERIFY(report.contains(QStringLiteral("Application file path = \"%1\"\n")
                                    .arg(QCoreApplication::applicationFilePath())));
        QVERIFY(report.contains(QLatin1String("Platform = { ")));
        QVERIFY2(report.contains(QLatin1String("https://bob:********@apps.example/ua/r/sales")), qPrintable(report));
        QVERIFY(report.contains(QLatin1String("key=\"ProxyPassword\" value=\"********\"")));
        QVERIFY(report.contains(QLatin1String("value=\"carol\"")));
        QVERIFY(!report.contains(QLatin1String("pa%40ss")) && !report.contains(QLatin1String("pr0xy-pw")));
    }

    // The report's command line never carries a password.
    void commandLineSecretsAreMasked_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("shown");
        QTest::newRow("-P value") << QStringList{"zel", "-H", "erp", "-P", "s3cret", "-U", "bob"}
                                  << "zel -H erp -P ******** -U bob";
        QTest::newRow("--Password value") << QStringList{"zel", "--Password", "s3cret"} << "zel --Password ********";
        QTest::newRow("--Password=value") << QStringList{"zel", "--Password=s3cret"} << "zel --Password=********";
        QTest::newRow("P ending a group") << QStringList{"zel", "-wP", "s3cret", "-f"} << "zel -wP ******** -f";
        QTest::newRow("value in the group") << QStringList{"zel", "-Ps3cret"} << "zel -P********";
        QTest::newRow("URL password") << QStringList{"zel", "-u", "https://bob:s3cret@apps.example/ua/r/x"}
                                      << "zel -u https://bob:********@apps.example/ua/r/x";
        QTest::newRow("nothing secret") << QStringList{"zel", "-p", "6400", "--Password"} << "zel -p 6400 --Password";
    }
    void commandLineSecretsAreMasked()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, shown);
        QCOMPARE(AboutBox::maskArguments(arguments), shown);
    }

    // A scripted run accepts the box as soon as it opens.
    void monitorRunsAndAcceptsTheBox()
    {
        QTimer guard;
        guard.setSingleShot(true);
        guard.start(10000);
        Monitor::getInstance()->showAboutBox();
        QVERIFY(guard.isActive());
    }
};

ZEL_TEST(TestAboutBox);

} // namespace aboutbox

#include "tst_aboutbox.moc"
