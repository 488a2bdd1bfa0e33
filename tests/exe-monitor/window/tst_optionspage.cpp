// The Options page: every option from the page to its store and back into a
// new window, the modified flags, what the editors mark, and the clear
// actions.

#include "controller/http/cachemanager.h"
#include "controller/qa/qa.h"
#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/config/passwordsmanager.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/foundation/utilities.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/window/zel.h"
#include "exe-monitor/wizard/requiredmark.h"
#include "tests/common/testrunner.h"
#include "tests/support/modalanswer.h"
#include "tests/exe-monitor/window/windowfixture.h"
#include "view/widget/webcontainer.h"

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPixmapCache>
#include <QPrintDialog>
#include <QProgressBar>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace optionspage {

enum Store { Configuration, Settings };

// What config.xml on disk holds, not the document in memory.
QString configured(const QString& file, const QString& name)
{
    QFile xml(file);
    QDomDocument document;
    if (!xml.open(QIODevice::ReadOnly) || !document.setContent(&xml))
        return QStringLiteral("<no file>");
    const QDomElement monitor = document.documentElement().firstChildElement(QStringLiteral("Monitor"));
    return monitor.hasAttribute(name) ? monitor.attribute(name) : QStringLiteral("<none>");
}

// What the settings file on disk holds.
QString stored(const QString& key)
{
    SettingsManager::getInstance()->sync();
    QSettings file(SettingsManager::getInstance()->fileName(), QSettings::IniFormat);
    return file.value(QStringLiteral("ZEL/Monitor/") + key, QStringLiteral("<none>")).toString();
}

void chooseFont(QPushButton* choose, const QFont& font)
{
    answerModalDialog<QFontDialog>([font](QFontDialog* dialog) {
        dialog->setCurrentFont(font);
        dialog->accept();
    });
    choose->click();
}

QString fontAsShown(const QString& text)
{
    QFont font;
    font.fromString(text);
    return Utilities::fontToHumanReadableString(font);
}

QString state(const QAbstractButton* button)
{
    return button->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
}

QString checkedOf(const QList<QAbstractButton*>& buttons)
{
    for (QAbstractButton* button : buttons) {
        if (button->isChecked())
            return button->objectName();
    }
    return QStringLiteral("none");
}

// One option: how to change it on the page (returning what its store must
// then hold), where it is stored, and what a window shows of it.
struct OptionCase {
    Store store;
    QString key;
    std::function<QString(ZEL*)> edit;
    std::function<QString(ZEL*)> shown;
    std::function<QString(const QString&)> storedAs;
};

using Edit = std::function<QString(ZEL*)>;
using Shown = std::function<QString(ZEL*)>;

template <class Widget>
Shown textOf(Widget* Ui_ZEL::*member)
{
    return [member](ZEL* w) { return (w->*member)->text(); };
}

template <class Button>
Shown stateOf(Button* Ui_ZEL::*member)
{
    return [member](ZEL* w) { return state(w->*member); };
}

template <class Button>
Edit check(Button* Ui_ZEL::*member, bool on, const QString& stored)
{
    return [member, on, stored](ZEL* w) {
        (w->*member)->setChecked(on);
        return stored;
    };
}

class TestOptionsPage : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowEnvironment> m_Environment;
    Monitor* m_Monitor = Monitor::getInstance();

    QString configurationFile() const { return m_Environment->path(QStringLiteral("config.xml")); }

    QFont someFont() const
    {
        const QStringList families = QFontDatabase().families();
        return QFont(families.isEmpty() ? QStringLiteral("Sans") : families.last(), 13);
    }

    QMap<QString, OptionCase> optionCases()
    {
        // Made when the row runs: the rows are listed before the folder exists.
        const auto images = [this] {
            const QString path = m_Environment->path(QStringLiteral("images"));
            QDir().mkpath(path);
            return path;
        };
        const auto icon = [this] {
            const QString path = m_Environment->path(QStringLiteral("icon.png"));
            QFile(path).open(QIODevice::WriteOnly);
            return path;
        };
        const QFont font = someFont();
        const auto same = [](const QString& text) { return text; };
        const Shown proxyType = [](ZEL* w) {
            return checkedOf({w->m_ProxyDirectRadioButton, w->m_ProxySystemRadioButton, w->m_ProxyURLRadioButton});
        };
        const Shown printerBehavior = [](ZEL* w) {
            return checkedOf({w->m_ReportPrinterOnceRadioButton, w->m_ReportPrinterAlwaysRadioButton,
                              w->m_ReportPrinterDefaultRadioButton, w->m_ReportPrinterUseRadioButton});
        };
        const Shown fontBehavior = [](ZEL* w) {
            return checkedOf({w->m_ReportFontOnceRadioButton, w->m_ReportFontAlwaysRadioButton,
                              w->m_ReportFontDefaultRadioButton, w->m_ReportFontUseRadioButton});
        };
        const Shown ping = [](ZEL* w) {
            return state(w->m_PingCheckBox) + QLatin1Char('/') + QString::number(w->m_PingSpinBox->value());
        };

        QMap<QString, OptionCase> c;
        c["images path"] = {Configuration, "imagesPath",
                            [images](ZEL* w) {
                                w->m_ImagesLineEdit->setText(images());
                                return Utilities::normalizePath(images());
                            },
                            textOf(&Ui_ZEL::m_ImagesLineEdit), same};
        c["icon"] = {Configuration, "iconFilePath",
                     [icon](ZEL* w) {
                         w->m_IconLineEdit->setText(icon());
                         return Utilities::normalizePath(icon());
                     },
                     textOf(&Ui_ZEL::m_IconLineEdit), same};
        c["default font overriding"] = {Settings, "Fonts/overrideDefaultFont",
                                        check(&Ui_ZEL::m_DefaultFontCheckBox, true, "2"),
                                        stateOf(&Ui_ZEL::m_DefaultFontCheckBox), same};
        c["default font"] = {Settings, "Fonts/default",
                             [font](ZEL* w) {
                                 w->m_DefaultFontCheckBox->setChecked(true);
                                 chooseFont(w->m_DefaultFontChoosePushButton, font);
                                 return w->m_DefaultFontLineEdit->toolTip();
                             },
                             textOf(&Ui_ZEL::m_DefaultFontLineEdit), fontAsShown};
        c["monospace font overriding"] = {Settings, "Fonts/overrideMonospaceFont",
                                          check(&Ui_ZEL::m_MonospaceFontCheckBox, true, "2"),
                                          stateOf(&Ui_ZEL::m_MonospaceFontCheckBox), same};
        c["monospace font"] = {Settings, "Fonts/monospace",
                               [font](ZEL* w) {
                                   w->m_MonospaceFontCheckBox->setChecked(true);
                                   chooseFont(w->m_MonospaceFontChoosePushButton, font);
                                   return w->m_MonospaceFontLineEdit->toolTip();
                               },
                               textOf(&Ui_ZEL::m_MonospaceFontLineEdit), fontAsShown};
        c["image cache use"] = {Configuration, "useCache", check(&Ui_ZEL::m_CacheUseCheckBox, true, "1"),
                                [](ZEL* w) {
                                    return state(w->m_CacheUseCheckBox) +
                                        (w->m_CacheLimitSpinBox->isEnabled() ? "/limit on" : "/limit off");
                                },
                                same};
        c["image cache limit"] = {Configuration, "cacheLimit",
                                  [](ZEL* w) {
                                      w->m_CacheLimitSpinBox->setValue(64);
                                      return QStringLiteral("67108864");
                                  },
                                  [](ZEL* w) { return w->m_CacheLimitSpinBox->text(); }, same};
        c["settings disabled"] = {Settings, "settingsDisabled", check(&Ui_ZEL::m_SettingsDisableCheckBox, true, "true"),
                                  stateOf(&Ui_ZEL::m_SettingsDisableCheckBox), same};
        c["settings read only"] = {Settings, "settingsWriteProtected",
                                   check(&Ui_ZEL::m_SettingsReadOnlyCheckBox, true, "true"),
                                   stateOf(&Ui_ZEL::m_SettingsReadOnlyCheckBox), same};
        c["monitor buttons style"] = {Configuration, "monitorButtonsStyle",
                                      [](ZEL* w) {
                                          w->m_MonitorButtonsComboBox->setCurrentIndex(0);
                                          return QStringLiteral("0");
                                      },
                                      [](ZEL* w) { return w->m_MonitorButtonsComboBox->currentText(); }, same};
        c["dialogs buttons style"] = {Configuration, "dialogsButtonsStyle",
                                      [](ZEL* w) {
                                          w->m_DialogsButtonsComboBox->setCurrentIndex(1);
                                          return QStringLiteral("1");
                                      },
                                      [](ZEL* w) { return w->m_DialogsButtonsComboBox->currentText(); }, same};
        c["ping"] = {Configuration, "pingTimeout",
                     [](ZEL* w) {
                         w->m_PingSpinBox->setValue(45);
                         return QStringLiteral("45");
                     },
                     ping, same};
        c["ping off"] = {Configuration, "pingTimeout",
                         [](ZEL* w) {
                             w->m_PingSpinBox->setValue(45);
                             w->m_PingCheckBox->setChecked(false);
                             return QStringLiteral("-1");
                         },
                         ping, same};
        c["proxy type"] = {Configuration, "proxyType", check(&Ui_ZEL::m_ProxySystemRadioButton, true, "2"), proxyType,
                           same};
        c["proxy URL"] = {Configuration, "proxyURL",
                          [](ZEL* w) {
                              w->m_ProxyURLRadioButton->setChecked(true);
                              w->m_ProxyURLLineEdit->setText("http://proxy.example:3128/");
                              return QStringLiteral("http://proxy.example:3128");
                          },
                          textOf(&Ui_ZEL::m_ProxyURLLineEdit), same};
        c["proxy bypass"] = {Configuration, "proxyBypass",
                             [](ZEL* w) {
                                 w->m_ProxyURLRadioButton->setChecked(true);
                                 w->m_ProxyBypassCheckBox->setChecked(true);
                                 return QStringLiteral("1");
                             },
                             stateOf(&Ui_ZEL::m_ProxyBypassCheckBox), same};
        c["HTTP retries"] = {Configuration, "httpRetries", check(&Ui_ZEL::m_HTTPRetriesCheckBox, false, "0"),
                             stateOf(&Ui_ZEL::m_HTTPRetriesCheckBox), same};
        c["HTTP retries scheme"] = {Configuration, "httpRetriesScheme",
                                    [](ZEL* w) {
                                        w->m_HTTPRetriesLineEdit->setText("3 s, 10s;;1.5");
                                        return QStringLiteral("3;10;1;5");
                                    },
                                    textOf(&Ui_ZEL::m_HTTPRetriesLineEdit), same};
        c["tray notifications"] = {Configuration, "notificationsTrayMessages",
                                   check(&Ui_ZEL::m_DisplayTrayNotificationsCheckBox, false, "0"),
                                   stateOf(&Ui_ZEL::m_DisplayTrayNotificationsCheckBox), same};
        c["security level"] = {Configuration, "securityLevel",
                               [](ZEL* w) {
                                   w->m_SecuritySlider->setValue(3);
                                   return QStringLiteral("3");
                               },
                               [](ZEL* w) {
                                   return QString::number(w->m_SecuritySlider->value()) +
                                       w->m_SecurityLevelLabel->text();
                               },
                               same};
        c["report printer behaviour"] = {Configuration, "reportPrinterBehavior",
                                         check(&Ui_ZEL::m_ReportPrinterAlwaysRadioButton, true, "1"), printerBehavior,
                                         same};
        c["report printer"] = {Configuration, "reportPrinter",
                               [](ZEL* w) {
                                   w->m_ReportPrinterUseRadioButton->setChecked(true);
                                   answerModalDialog<QPrintDialog>([](QPrintDialog* dialog) { dialog->accept(); });
                                   w->m_ReportPrinterChoosePushButton->click();
                                   return w->m_ReportPrinterUseLineEdit->toolTip();
                               },
                               textOf(&Ui_ZEL::m_ReportPrinterUseLineEdit),
                               Utilities::printerStringToHumanReadableString};
        c["report font behaviour"] = {Configuration, "reportFontBehavior",
                                      check(&Ui_ZEL::m_ReportFontUseRadioButton, true, "3"), fontBehavior, same};
        c["report font"] = {Configuration, "reportFont",
                            [font](ZEL* w) {
                                w->m_ReportFontUseRadioButton->setChecked(true);
                                chooseFont(w->m_ReportFontChoosePushButton, font);
                                return w->m_ReportFontUseLineEdit->toolTip();
                            },
                            textOf(&Ui_ZEL::m_ReportFontUseLineEdit), fontAsShown};
        return c;
    }

private slots:
    void init()
    {
        m_Environment.reset(new WindowEnvironment);
        m_Monitor->setFlag(Monitor::PingTimeoutFixed, false);
        m_Monitor->setSecurityLevel(-1);
        m_Monitor->setAdmin(true);
        m_Monitor->loadConfigurationAndSettings();
    }
    void cleanup()
    {
        CacheManager::getInstance()->setEnabled(false);
        CacheManager::getInstance()->setLimit(32 * 1048576);
        SettingsManager* settings = SettingsManager::getInstance();
        settings->setSettingsDisabled(false);
        settings->setSettingsWriteProtected(false);
        settings->remove(QStringLiteral("Monitor"));
        m_Monitor->setAdmin(false);
        m_Environment.reset();
        m_Monitor->setFlag(Monitor::PingTimeoutFixed, false);
        m_Monitor->setSecurityLevel(-1);
        m_Monitor->loadConfigurationAndSettings();
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("option");
        const QStringList names = optionCases().keys();
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << name;
    }
    // Apply stores the option in its file; the window shows the applied
    // value after the reload, and a new window shows the same.
    void roundTrip()
    {
        QFETCH(QString, option);
        const OptionCase row = optionCases().value(option);
        ZEL first;
        const QString shownBefore = row.shown(&first);
        const QString expected = row.edit(&first);
        QVERIFY(first.m_OptionsApplyPushButton->isEnabled());
        QVERIFY(first.m_OptionsRestorePushButton->isEnabled());
        QVERIFY(row.shown(&first) != shownBefore);
        first.m_OptionsApplyPushButton->click();
        QVERIFY(!first.m_OptionsApplyPushButton->isEnabled());
        QVERIFY(!first.m_OptionsRestorePushButton->isEnabled());
        const QString inFile =
            row.store == Configuration ? configured(configurationFile(), row.key) : stored(row.key);
        QCOMPARE(row.storedAs(inFile), expected);
        const QString shown = row.shown(&first);
        QVERIFY(shown != shownBefore);

        ZEL second;
        QCOMPARE(row.shown(&second), shown);
        QVERIFY(!second.m_OptionsApplyPushButton->isEnabled());
    }

    // The cached pictures go with the first images path stored and with
    // every change of it, not with an Apply that keeps it.
    void imagesPathChangeEmptiesTheCache()
    {
        CacheManager* cache = CacheManager::getInstance();
        cache->setEnabled(true);
        const QString key = QStringLiteral("https://apps.example/pictures/logo.png");
        auto cached = [cache, key] { return cache->find(key).exists(); };
        cache->remove(key);
        QVERIFY(cache->insert(key, QDateTime::currentDateTime(), "picture"));
        ZEL window;
        window.m_DisplayTrayNotificationsCheckBox->toggle();
        window.m_OptionsApplyPushButton->click();
        QVERIFY(!cached());

        QVERIFY(cache->insert(key, QDateTime::currentDateTime(), "picture"));
        window.m_DisplayTrayNotificationsCheckBox->toggle();
        window.m_OptionsApplyPushButton->click();
        QVERIFY(cached());

        window.m_ImagesLineEdit->setText(m_Environment->path(QString()));
        window.m_OptionsApplyPushButton->click();
        QVERIFY(!cached());
    }

    void changeAndUndo_data()
    {
        QTest::addColumn<QString>("option");
        for (const char* name : {"images path", "icon", "image cache use", "image cache limit",
                                 "default font overriding", "monospace font overriding", "settings disabled",
                                 "settings read only", "monitor buttons style",
                                 "dialogs buttons style", "ping", "ping off", "proxy type", "HTTP retries",
                                 "HTTP retries scheme", "tray notifications", "security level",
                                 "report printer behaviour", "report font behaviour"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    // Changing an option and changing it back clears its flag: Apply and
    // Restore go off again. Restore itself puts every widget back.
    void changeAndUndo()
    {
        QFETCH(QString, option);
        const OptionCase row = optionCases().value(option);
        ZEL window;
        const QString applied = row.shown(&window);
        row.edit(&window);
        QVERIFY(window.m_OptionsApplyPushButton->isEnabled());
        window.m_OptionsRestorePushButton->click();
        QCOMPARE(row.shown(&window), applied);
        QVERIFY(!window.m_OptionsApplyPushButton->isEnabled());
        QVERIFY(!window.m_OptionsRestorePushButton->isEnabled());
    }

    // Undone by hand rather than by Restore, with a second option changed
    // meanwhile: the buttons stay on until both are back.
    void flagsAreCountedPerOption()
    {
        ZEL window;
        const int level = window.m_SecuritySlider->value();
        const QString scheme = window.m_HTTPRetriesLineEdit->text();
        window.m_SecuritySlider->setValue(level == 0 ? 1 : 0);
        window.m_HTTPRetriesLineEdit->setText(QStringLiteral("7"));
        window.m_SecuritySlider->setValue(level);
        QVERIFY(window.m_OptionsApplyPushButton->isEnabled());
        // The same scheme with other separators is no change.
        QString spaced = scheme;
        spaced.replace(QLatin1Char(';'), QStringLiteral(", "));
        window.m_HTTPRetriesLineEdit->setText(spaced + QStringLiteral(" s"));
        QVERIFY(!window.m_OptionsApplyPushButton->isEnabled());
        QVERIFY(!window.m_OptionsRestorePushButton->isEnabled());
    }

    // The proxy URL counts only while the URL button is on: editing it under
    // Direct and going back to Direct leaves its flag until the text is back.
    void proxyURLFlagFollowsTheURLButton()
    {
        ZEL window;
        QVERIFY(window.m_ProxyDirectRadioButton->isChecked());
        window.m_ProxyURLLineEdit->setText(QStringLiteral("http://other.example:8080"));
        QVERIFY(!window.m_OptionsApplyPushButton->isEnabled());
        window.m_ProxyURLRadioButton->setChecked(true);
        window.m_ProxyDirectRadioButton->setChecked(true);
        QVERIFY(window.m_OptionsApplyPushButton->isEnabled());
        QVERIFY(!window.m_ProxyURLLineEdit->isEnabled());
        window.m_ProxyURLRadioButton->setChecked(true);
        window.m_ProxyURLLineEdit->clear();
        window.m_ProxyDirectRadioButton->setChecked(true);
        QVERIFY(!window.m_OptionsApplyPushButton->isEnabled());
    }

    // Another font marks the option and offers Reset, which brings back the
    // start-up font and so the applied one; a cancelled chooser changes
    // nothing.
    void defaultFontChooser()
    {
        ZEL window;
        window.m_DefaultFontCheckBox->setChecked(true);
        window.m_OptionsApplyPushButton->click();
        const QString shown = window.m_DefaultFontLineEdit->text();
        QVERIFY(!window.m_DefaultFontRestorePushButton->isEnabled());

        answerModalDialog<QFontDialog>([](QFontDialog* dialog) { dialog->reject(); });
        window.m_DefaultFontChoosePushButton->click();
        QCOMPARE(window.m_DefaultFontLineEdit->text(), shown);
        QVERIFY(!window.m_OptionsApplyPushButton->isEnabled());

        chooseFont(window.m_DefaultFontChoosePushButton, someFont());
        QVERIFY(window.m_DefaultFontLineEdit->text() != shown);
        QVERIFY(window.m_OptionsApplyPushButton->isEnabled());
        QVERIFY(window.m_DefaultFontRestorePushButton->isEnabled());
        window.m_DefaultFontRestorePushButton->click();
        QCOMPARE(window.m_DefaultFontLineEdit->text(), Utilities::fontToHumanReadableString(m_Monitor->getStartupFont()));
        QVERIFY(!window.m_OptionsApplyPushButton->isEnabled());
    }

    // A test program's "useQtFontDialog" makes the choosers open the
    // toolkit's own dialog; otherwise the platform may offer its native one.
    void fontChooserFollowsTheQtDialogSwitch()
    {
        ZEL window;
        window.m_DefaultFontCheckBox->setChecked(true);
        for (bool const qtDialog : {true, false}) {
            QA::ms_UseQtFontDialog = qtDialog;
            bool ownDialog = !qtDialog;
            answerModalDialog<QFontDialog>([&ownDialog](QFontDialog* dialog) {
                ownDialog = dialog->testOption(QFontDialog::DontUseNativeDialog);
                dialog->reject();
            });
            window.m_DefaultFontChoosePushButton->click();
            QCOMPARE(ownDialog, qtDialog);
        }
        QA::ms_UseQtFontDialog = false;
    }

    // The proxy's password is never shown: its mask keeps the stored one
    // through an Apply, and goes with it when the proxy changes.
    void proxyPasswordIsMasked()
    {
        ConfigurationManager* configuration = ConfigurationManager::getInstance();
        configuration->setMonitorAttribute(QStringLiteral("proxyType"), 1);
        configuration->setMonitorAttribute(QStringLiteral("proxyURL"),
                                           QStringLiteral("http://bob:pa55@proxy.example:3128"));
        m_Monitor->loadConfigurationAndSettings();
        ZEL window;
        QCOMPARE(window.m_ProxyURLLineEdit->text(), QStringLiteral("http://bob:********@proxy.example:3128"));
        window.m_HTTPRetriesLineEdit->setText(QStringLiteral("5"));
        window.m_OptionsApplyPushButton->click();
        QCOMPARE(configured(configurationFile(), QStringLiteral("proxyURL")),
                 QStringLiteral("http://bob:pa55@proxy.example:3128"));

        window.m_ProxyURLLineEdit->setText(QStringLiteral("http://bob:********@elsewhere.example:3128"));
        QVERIFY(window.m_OptionsApplyPushButton->isEnabled());
        window.m_OptionsApplyPushButton->click();
        QVERIFY(!configured(configurationFile(), QStringLiteral("proxyURL")).contains(QLatin1String("pa55")));
    }

    void normalizeHTTPRetriesScheme_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("scheme");
        QTest::newRow("blanks and commas") << "1, 2, 5" << "1;2;5";
        QTest::newRow("units and empty parts") << "3 s;;10s" << "3;10";
        QTest::newRow("signs and points separate") << "-1.5" << "1;5";
        QTest::newRow("leading zeros stay") << "007;8" << "007;8";
        QTest::newRow("other scripts' digits") << QString(QChar(0x0663)) + " 4" << QString(QChar(0x0663)) + ";4";
        QTest::newRow("no digit") << "never" << "1;1;1;2;2;2;4;4;4";
        QTest::newRow("empty") << "" << "1;1;1;2;2;2;4;4;4";
    }
    void normalizeHTTPRetriesScheme()
    {
        QFETCH(QString, text);
        QTEST(ZEL::normalizeHTTPRetriesScheme(text), "scheme");
    }

    // Invalid entries are only marked: Apply stores them all the same.
    void validationMarksButNeverRefuses()
    {
        ZEL window;
        const QString folder = m_Environment->path(QString());
        const QString missing = m_Environment->path(QStringLiteral("missing"));
        window.m_ImagesLineEdit->setText(missing);
        QVERIFY(RequiredMark::isSet(window.m_ImagesLineEdit));
        window.m_ImagesLineEdit->clear();
        QVERIFY(!RequiredMark::isSet(window.m_ImagesLineEdit));
        window.m_IconLineEdit->setText(folder);
        QVERIFY(RequiredMark::isSet(window.m_IconLineEdit));
        window.m_IconLineEdit->setText(configurationFile());
        QVERIFY(!RequiredMark::isSet(window.m_IconLineEdit));

        // Under Direct a URL without a host marks nothing; choosing URL marks
        // its button at once.
        window.m_ProxyDirectRadioButton->setChecked(true);
        window.m_ProxyURLLineEdit->setText(QStringLiteral("http://"));
        QVERIFY(!RequiredMark::isSet(window.m_ProxyURLRadioButton));
        window.m_ProxyURLRadioButton->setChecked(true);
        QVERIFY(RequiredMark::isSet(window.m_ProxyURLRadioButton));
        window.m_ProxyURLLineEdit->setText(QStringLiteral("http://proxy.example:3128"));
        QVERIFY(!RequiredMark::isSet(window.m_ProxyURLRadioButton));
        window.m_ProxyURLLineEdit->setText(QStringLiteral("no host"));

        window.m_ImagesLineEdit->setText(missing);
        window.m_OptionsApplyPushButton->click();
        QCOMPARE(configured(configurationFile(), QStringLiteral("imagesPath")), missing);
        QCOMPARE(configured(configurationFile(), QStringLiteral("proxyURL")), QStringLiteral("no host"));
    }

    void securityLabels_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("labels");
        const QString key = "Incoming connections must have the correct key.";
        const QString random = "The key is generated randomly when ZEL starts.";
        QTest::newRow("0") << 0 << QStringList{"<b>No security</b>", "", "Any connection is accepted.", ""};
        QTest::newRow("1") << 1
                           << QStringList{"<b>Security Level 1</b>", "",
                                          "The user is warned when a connection occurs.", ""};
        QTest::newRow("2") << 2
                           << QStringList{"<b>Security Level 2</b>", key,
                                          "The user is warned if the key is not correct.", random};
        QTest::newRow("3") << 3
                           << QStringList{"<b>Security Level 3</b>", key, "Other connections will be rejected.",
                                          random};
    }
    void securityLabels()
    {
        QFETCH(int, level);
        ZEL window;
        window.m_SecuritySlider->setValue(level == 3 ? 0 : 3);
        window.m_SecuritySlider->setValue(level);
        const QStringList shown = {window.m_SecurityLevelLabel->text(), window.m_SecurityLine1Label->text(),
                                   window.m_SecurityLine2Label->text(), window.m_SecurityLine3Label->text()};
        QTEST(shown, "labels");
    }

    // A level given on the command line holds until the first Apply.
    void applyReplacesTheCommandLineLevel()
    {
        m_Monitor->setSecurityLevel(0);
        m_Monitor->loadConfigurationAndSettings();
        ZEL window;
        QCOMPARE(m_Monitor->getSecurityLevel(), 0);
        window.m_SecuritySlider->setValue(1);
        window.m_OptionsApplyPushButton->click();
        QCOMPARE(m_Monitor->getSecurityLevel(), 1);
    }

    // Apply writes the settings-store values even while the store is
    // disabled.
    void applyWritesThroughADisabledStore()
    {
        SettingsManager::getInstance()->setSettingsDisabled(true);
        ZEL window;
        window.m_LoggingLineEdit->setText(QStringLiteral("/tmp/trace.log"));
        window.m_DefaultFontCheckBox->setChecked(!window.m_DefaultFontCheckBox->isChecked());
        window.m_OptionsApplyPushButton->click();
        QCOMPARE(stored(QStringLiteral("lastLoggingFile")), QStringLiteral("/tmp/trace.log"));
        QVERIFY(stored(QStringLiteral("Fonts/overrideDefaultFont")) != QStringLiteral("<none>"));
        QCOMPARE(stored(QStringLiteral("settingsDisabled")), QStringLiteral("true"));
    }

    // Passwords: the button follows the store; select-all forgets the
    // remembered user names too.
    void clearPasswords()
    {
        PasswordsManager* passwords = PasswordsManager::getInstance();
        passwords->setPassword(QStringLiteral("alice@erp.example:22"), QStringLiteral("s3cret"), true);
        passwords->setHostLastUserName(QStringLiteral("erp.example:22"), QStringLiteral("alice"), true);
        ZEL window;
        window.m_OptionsTabWidget->setCurrentWidget(window.m_Securitytab);
        QVERIFY(window.m_PasswordsClearPushButton->isEnabled());
        answerModalDialog<QDialog>([](QDialog* dialog) {
            dialog->findChild<QCheckBox*>(QStringLiteral("m_ClearPasswordsCheckBox"))->setChecked(true);
            dialog->accept();
        });
        const QByteArray answer = qgetenv("ZEL_MESSAGEBOX_ANSWER");
        qunsetenv("ZEL_MESSAGEBOX_ANSWER");
        window.m_PasswordsClearPushButton->click();
        qputenv("ZEL_MESSAGEBOX_ANSWER", answer);
        QVERIFY(SettingsManager::getInstance()->getPasswordKeys().isEmpty());
        QVERIFY(passwords->getLastUserNameFromHost(QStringLiteral("erp.example:22"), true).isEmpty());
        QVERIFY(!window.m_PasswordsClearPushButton->isEnabled());
    }

    // Clearing the settings asks first; No keeps them.
    void clearSettingsAsks()
    {
        SettingsManager* settings = SettingsManager::getInstance();
        settings->setValue(SettingsManager::getFormAttributeKey(QStringLiteral("Form"), QStringLiteral("x")), 1);
        ZEL window;
        window.m_SettingsClearPushButton->click(); // the scripted answer is the default, No
        QVERIFY(!settings->isFormSettingsCleared());
        const QByteArray answer = qgetenv("ZEL_MESSAGEBOX_ANSWER");
        qputenv("ZEL_MESSAGEBOX_ANSWER", "Yes");
        window.m_SettingsClearPushButton->click();
        qputenv("ZEL_MESSAGEBOX_ANSWER", answer);
        QVERIFY(settings->isFormSettingsCleared());
        QVERIFY(!window.m_SettingsClearPushButton->isEnabled());
    }

    // Each Clear empties its own caches at once: the image cache the cached
    // pictures on disk and in memory, the web component cache the page
    // engine's caches with its icons and the cookies; neither touches the
    // other's.
    void clearEmptiesItsOwnCaches_data()
    {
        QTest::addColumn<bool>("web");
        QTest::newRow("image cache") << false;
        QTest::newRow("web component cache") << true;
    }
    void clearEmptiesItsOwnCaches()
    {
        QFETCH(bool, web);
        // The page engine is a module of its own; the test's stands for it.
        static QList<bool> engineClears;
        engineClears.clear();
        WebContainer::registerModule({[](WebContainerHost*, QWidget*, QString const&,
                                         WebContainerHost::WebContainerMode, JScriptReceiver*) -> WebContainer* {
                                          return nullptr;
                                      },
                                      [](bool icons) { engineClears << icons; }});
        CacheManager* cache = CacheManager::getInstance();
        cache->setEnabled(true);
        const QString key = QStringLiteral("https://apps.example/pictures/clear.png");
        cache->remove(key);
        QVERIFY(cache->insert(key, QDateTime::currentDateTime(), "picture"));
        QPixmap picture(4, 4);
        picture.fill(Qt::red);
        QVERIFY(QPixmapCache::insert(QStringLiteral("clear-test"), picture));
        QNetworkCookieJar* const jar = m_Monitor->getCookieJar();
        const QUrl site(QStringLiteral("http://apps.example/"));
        QVERIFY(jar->setCookiesFromUrl({QNetworkCookie("session", "1")}, site));
        ZEL window;
        (web ? window.m_WebComponentCacheClearPushButton : window.m_CacheClearPushButton)->click();

        QCOMPARE(cache->find(key).exists(), web);
        QPixmap found;
        QCOMPARE(QPixmapCache::find(QStringLiteral("clear-test"), &found), web);
        QCOMPARE(engineClears, web ? QList<bool>{true} : QList<bool>());
        QCOMPARE(m_Monitor->getCookieJar() == jar, !web);
        QCOMPARE(m_Monitor->getCookieJar()->cookiesForUrl(site).isEmpty(), web);
        QVERIFY(!window.m_OptionsApplyPushButton->isEnabled());
        cache->remove(key);
        QPixmapCache::remove(QStringLiteral("clear-test"));
    }

    // Two quick clicks give one acknowledgement bar, started again from 0.
    void clearAcknowledgementRestarts()
    {
        ZEL window;
        window.show();
        window.m_OptionsTabWidget->setCurrentWidget(window.m_AdvancedTab);
        window.m_CacheClearPushButton->click();
        QTRY_COMPARE(window.m_AdvancedTab->findChildren<QProgressBar*>().size(), 1);
        QTest::qWait(120);
        window.m_WebComponentCacheClearPushButton->click();
        QTRY_COMPARE(window.m_AdvancedTab->findChildren<QProgressBar*>().size(), 1);
        QVERIFY(window.m_AdvancedTab->findChildren<QProgressBar*>().first()->value() <= 10);
        QTRY_COMPARE_WITH_TIMEOUT(window.m_AdvancedTab->findChildren<QProgressBar*>().size(), 0, 3000);
    }
};

ZEL_TEST(TestOptionsPage);

} // namespace optionspage

#include "tst_optionspage.moc"
