#include "exe-monitor/config/configstrings.h"
#include "exe-monitor/foundation/utilities.h"
#include "tests/exe-monitor/config/configtestenv.h"
#include "exe-monitor/config/configurationdocument.h"
#include "exe-monitor/config/configurationmanager.h"
#include "tests/exe-monitor/config/shortcutfixtures.h"
#include "tests/common/testrunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

Q_DECLARE_METATYPE(Shortcut::Type)
Q_DECLARE_METATYPE(TerminalString::Action)

class TestShortcuts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(ConfigTestEnv::settingsAreRedirected()); }

    void defaultsOfEachKind()
    {
        DirectShortcut direct;
        QVERIFY(direct.getName().isNull());
        QCOMPARE(direct.getProtocol(), DirectShortcut::SSH2);
        QCOMPARE(direct.getEmulationType(), DirectShortcut::XTermR6);
        QCOMPARE(direct.getTerminalPort(), 22);
        QCOMPARE(direct.getForwardingMode(), DirectShortcut::ForwardingDisabled);
        QCOMPARE(direct.getForwardingAutoMinPort(), 1025);
        QCOMPARE(direct.getForwardingAutoMaxPort(), 65535);
        QCOMPARE(direct.getForwardingPort(), 6401);
        QCOMPARE(direct.getTerminalEncoding(), g_LocalEncoding);
        QCOMPARE(direct.getTerminalStrings(), DirectShortcut::getDefaultTerminalStrings(DirectShortcut::SSH2));
        // Authentication defaults: required, keep, ask after restart, persistent
        // save, Kerberos forwarding and box on top on; ask again off.
        QVERIFY(direct.passwordRequired() && direct.keepPassword() && direct.askPasswordAfterRestart() &&
                direct.allowPersistentSave() && direct.forwardKerberosTicket() && direct.loginBoxOnTop());
        QVERIFY(!direct.askPasswordAgain() && !direct.showFirstLogin());
        QVERIFY(direct.getPassword().isNull());

        HTTPShortcut http;
        QCOMPARE(http.getType(), Shortcut::HTTP);
        QCOMPARE(http.getProxyType(), int(HTTPShortcut::ProxyMonitor));
        QVERIFY(!http.isProxyBypass());
        QCOMPARE(http.getCertificateMode(), int(HTTPShortcut::CertificateDisabled));
        QVERIFY(http.getUrl().isEmpty());

        LocalShortcut local;
        QCOMPARE(local.getType(), Shortcut::Local);
        QVERIFY(local.getExecutable().isEmpty() && local.getParameters().isEmpty() && local.getWorkingDirectory().isEmpty());
    }

    void defaultTerminalRules()
    {
        const QList<TerminalString> rules = DirectShortcut::getDefaultTerminalStrings(DirectShortcut::TELNET);
        QCOMPARE(rules, DirectShortcut::getDefaultTerminalStrings(DirectShortcut::SSH));
        QStringList expected;
        QList<TerminalString::Action> actions;
        for (const TerminalString& r : rules) {
            expected.append(r.getExpectedString());
            actions.append(r.getAction());
            QCOMPARE(r.getTimeOut(), 0);
            QVERIFY(r.testFlag(TerminalString::DoItOnce));
        }
        QCOMPARE(expected, QStringList({"password:", "last login:", "incorrect", "Permission denied", "Access denied",
                                        "<KVLAUTOPORT>="}));
        QCOMPARE(actions, QList<TerminalString::Action>({TerminalString::SendPassword, TerminalString::SendCommand,
                                                         TerminalString::EndTerminal, TerminalString::EndTerminal,
                                                         TerminalString::EndTerminal, TerminalString::PortForwarding}));
        QVERIFY(rules.at(1).testFlag(TerminalString::IgnoreRemainingStrings));
        QVERIFY(rules.at(2).testFlag(TerminalString::Restart) && rules.at(2).testFlag(TerminalString::ClearPassword));
        QCOMPARE(rules.at(3).getTitle(), QStringLiteral("Error"));
        QCOMPARE(rules.at(4).getMessage(), QStringLiteral("Invalid login. Please enter the login information again.\n"));
        QCOMPARE(rules.at(5).getFlags(), int(TerminalString::DoItOnce));
    }

    void terminalRuleFromPartialAttributes()
    {
        TerminalString fresh;
        QCOMPARE(fresh.getFlags(), int(TerminalString::ClearPassword | TerminalString::UseMessage));
        QCOMPARE(fresh.getTimeOut(), -1);
        QCOMPARE(fresh.getMessageLineCount(), 1);
        QCOMPARE(TerminalString::fromAttributes({}), fresh);

        TerminalString rule = TerminalString::fromAttributes(
            {{"expectedString", "x"}, {"action", "hideTerminal"}, {"useMessage", "0"}, {"once", "1"}});
        QCOMPARE(rule.getAction(), TerminalString::HideTerminal);
        QCOMPARE(rule.getFlags(), int(TerminalString::ClearPassword | TerminalString::DoItOnce));
        QCOMPARE(rule.getTimeOut(), -1);
        QCOMPARE(TerminalString::fromAttributes({{"action", "bogus"}}).getAction(), TerminalString::InputBox);
        QCOMPARE(TerminalString::fromAttributes(rule.toAttributes()), rule);
    }

    void translatedActionLabels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TerminalString::Action>("action");
        QTest::newRow("exact") << "send password" << TerminalString::SendPassword;
        QTest::newRow("case-blind substring") << ">> Execute Local Command <<" << TerminalString::ExecuteCommand;
        QTest::newRow("first match wins") << "show terminal, hide terminal" << TerminalString::ShowTerminal;
        QTest::newRow("none") << "whatever" << TerminalString::InputBox;
    }

    void translatedActionLabels()
    {
        QFETCH(QString, text);
        QFETCH(TerminalString::Action, action);
        QCOMPARE(TerminalString::translatedStringToAction(text), action);
        for (int a = 0; a <= TerminalString::EndTerminal; ++a)
            QCOMPARE(TerminalString::translatedStringToAction(TerminalString::actionToTranslatedString(TerminalString::Action(a))),
                     TerminalString::Action(a));
        QCOMPARE(TerminalString::actionToTranslatedString(TerminalString::Action(13)), QStringLiteral("ask a value from user"));
    }

    void typeTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Shortcut::Type>("type");
        QTest::newRow("direct") << "direct" << Shortcut::Direct;
        QTest::newRow("http") << "http" << Shortcut::HTTP;
        QTest::newRow("HTTPS upper") << "HTTPS" << Shortcut::HTTP;
        QTest::newRow("local") << "Local" << Shortcut::Local;
        QTest::newRow("number") << "2" << Shortcut::Local;
        QTest::newRow("unknown") << "telnet" << Shortcut::Direct;
        QTest::newRow("empty") << "" << Shortcut::Direct;
    }

    void typeTexts()
    {
        QFETCH(QString, text);
        QFETCH(Shortcut::Type, type);
        QCOMPARE(Shortcut::stringToType(text), type);
        QCOMPARE(Shortcut::stringToType(Shortcut::typeToString(type)), type);
    }

    void proxyTypeTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::newRow("monitor") << "Monitor" << 3;
        QTest::newRow("none") << "none" << 0;
        QTest::newRow("url") << "URL" << 1;
        QTest::newRow("system") << "system" << 2;
        QTest::newRow("monitor before none") << "none-monitor" << 3;
        QTest::newRow("digit") << "1" << 1;
        QTest::newRow("digit out of range") << "4" << 3;
        QTest::newRow("garbage") << "proxy" << 3;
    }

    void proxyTypeTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        QCOMPARE(HTTPShortcut::stringToProxyType(text), type);
        QCOMPARE(HTTPShortcut::stringToProxyType(HTTPShortcut::proxyTypeToString(type)), type);
    }

    void certificateAttributes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("fileStored");
        QTest::addColumn<bool>("keyStored");
        QTest::newRow("disabled") << 0 << "/c.pem" << "disabled" << false << false;
        QTest::newRow("PEM file") << 1 << "/c.pem" << "file" << true << true;
        QTest::newRow("p12 bundle") << 1 << "/c.p12" << "file" << true << false;
        QTest::newRow("pfx bundle") << 1 << "/c.pfx" << "file" << true << false;
        QTest::newRow("upper-case PFX is no bundle") << 1 << "/c.PFX" << "file" << true << true;
    }

    void certificateAttributes()
    {
        QFETCH(int, mode);
        QFETCH(QString, file);
        QFETCH(QString, stored);
        QFETCH(bool, fileStored);
        QFETCH(bool, keyStored);
        HTTPShortcut s;
        s.setName(QStringLiteral("H"));
        s.setCertificateMode(mode);
        s.setCertificateFile(file);
        s.setCertificateKeyFile(QStringLiteral("/k.pem"));
        ConfigurationDocument document(QStringLiteral("/nonexistent/x.zel"));
        QVERIFY(s.serializeTo(document, s.getName()));
        bool found = false;
        QCOMPARE(document.getShortcutAttribute("H", HTTPShortcut::CERTIFICATE_ATTRIBUTE, QVariant()).toString(), stored);
        document.getShortcutAttribute("H", HTTPShortcut::CERTIFICATE_FILE_ATTRIBUTE, QVariant(), &found);
        QCOMPARE(found, fileStored);
        document.getShortcutAttribute("H", HTTPShortcut::CERTIFICATE_KEY_FILE_ATTRIBUTE, QVariant(), &found);
        QCOMPARE(found, keyStored);
    }

    void storedTextsAreReadTolerantly_data()
    {
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("certificate FILE") << "certificate" << "FILE" << "1";
        QTest::newRow("certificate other") << "certificate" << "cryptoapi" << "0";
        QTest::newRow("kerberos mode") << "authenticationMode" << "Kerberos" << "1";
        QTest::newRow("protocol keyword") << "protocol" << "telnet" << "0";
        QTest::newRow("retired rlogin accepted") << "protocol" << "1" << "1";
        QTest::newRow("protocol out of range") << "protocol" << "9" << "3";
        QTest::newRow("boolean true") << "showTerminal" << "true" << "1";
        QTest::newRow("port not a number") << "terminalPort" << "ssh" << "22";
    }

    void storedTextsAreReadTolerantly()
    {
        QFETCH(QString, attribute);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        ConfigurationDocument document(QStringLiteral("/nonexistent/x.zel"));
        document.setShortcutAttribute(QStringLiteral("S"), attribute, text);
        std::unique_ptr<Shortcut> http(Shortcut::create(Shortcut::HTTP, document, QStringLiteral("S")));
        std::unique_ptr<Shortcut> direct(Shortcut::create(Shortcut::Direct, document, QStringLiteral("S")));
        const auto* h = static_cast<HTTPShortcut*>(http.get());
        const auto* d = static_cast<DirectShortcut*>(direct.get());
        int value = attribute == QLatin1String("certificate")          ? h->getCertificateMode()
                    : attribute == QLatin1String("authenticationMode") ? int(h->getAuthenticationMode())
                    : attribute == QLatin1String("protocol")           ? int(d->getProtocol())
                    : attribute == QLatin1String("showTerminal")       ? int(d->showTerminal())
                                                                       : d->getTerminalPort();
        QCOMPARE(QString::number(value), expected);
    }

    void renamingFollowsTheConfigurationPath()
    {
        LocalShortcut configured;
        configured.setConfigurationPath(QStringLiteral("/etc/zel/config.xml/Old"));
        configured.setName(QStringLiteral("New"));
        QCOMPARE(configured.getConfigurationPath(), QStringLiteral("/etc/zel/config.xml/New"));
        LocalShortcut inSettings;
        inSettings.setStoredInSettings(true);
        inSettings.setConfigurationPath(QStringLiteral("/f/Old"));
        inSettings.setName(QStringLiteral("New"));
        QCOMPARE(inSettings.getConfigurationPath(), QStringLiteral("/f/Old"));
    }

    void orderingByKindThenName()
    {
        DirectShortcut d;
        d.setName(QStringLiteral("z"));
        HTTPShortcut h;
        h.setName(QStringLiteral("a"));
        LocalShortcut l1, l2;
        l1.setName(QStringLiteral("B"));
        l2.setName(QStringLiteral("a"));
        std::vector<Shortcut*> list = {&l2, &h, &l1, &d};
        std::sort(list.begin(), list.end(), Shortcut::pointerLessThan);
        QCOMPARE(list, (std::vector<Shortcut*>{&d, &h, &l1, &l2}));
    }

    void copiesAreIndependent()
    {
        std::unique_ptr<DirectShortcut> original(ShortcutFixtures::filledDirect(QStringLiteral("D")));
        original->setPassword(QStringLiteral("run only"));
        std::unique_ptr<Shortcut> copy(original->clone());
        QVERIFY(ShortcutFixtures::differences(*original, *copy).isEmpty());
        QCOMPARE(static_cast<DirectShortcut*>(copy.get())->getPassword(), QStringLiteral("run only"));
        QList<TerminalString> rules = original->getTerminalStrings();
        rules[0].setExpectedString(QStringLiteral("changed"));
        original->setTerminalStrings(rules);
        QVERIFY(ShortcutFixtures::differences(*original, *copy).contains(QStringLiteral("TerminalStrings")));
        conf_set_int(original->kvlttyConfig().conf(), CONF_ScrollbackLines, 900);
        QVERIFY(ShortcutFixtures::differences(*original, *copy).contains(QStringLiteral("TerminalSettings")));
        QCOMPARE(conf_get_int(static_cast<DirectShortcut*>(copy.get())->kvlttyConfig().conf(), CONF_ScrollbackLines), 500);

        std::unique_ptr<HTTPShortcut> filled(ShortcutFixtures::filledHTTP(QStringLiteral("H")));
        HTTPShortcut value = *filled;
        QVariant carried = QVariant::fromValue(value);
        QVERIFY(ShortcutFixtures::differences(value, carried.value<HTTPShortcut>()).isEmpty());
        QVERIFY(QMetaType::type("HTTPShortcut") != QMetaType::UnknownType);
    }

    // Lookups by name follow renames, replacements and removals; of two
    // shortcuts of one name the first counts, and the second once the first
    // is renamed.
    void lookupsFollowChanges()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("config.xml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(("<vnr version=\"" + QByteArray::number(Utilities::getFE_CONFIG_VERSION()) + "\">"
                    "<Shortcut name=\"A\" type=\"direct\" hostName=\"one\"/>"
                    "<Shortcut name=\"B\" type=\"direct\" hostName=\"bee\"/>"
                    "<Shortcut name=\"A\" type=\"direct\" hostName=\"two\"/></vnr>"));
        file.close();
        ConfigurationDocument document(path);
        QCOMPARE(document.load(), ConfigurationDocument::Loaded);
        auto host = [&](const QString& name) {
            bool found = false;
            const QString value = document.getShortcutAttribute(name, QStringLiteral("hostName"), QVariant(), &found).toString();
            return found ? value : QStringLiteral("<none>");
        };
        QCOMPARE(host("A"), QStringLiteral("one"));
        QCOMPARE(host("B"), QStringLiteral("bee"));
        QCOMPARE(host("C"), QStringLiteral("<none>"));
        document.setShortcutAttribute("A", ConfigStrings::NAME_ATTRIBUTE, QStringLiteral("C"));
        QCOMPARE(host("C"), QStringLiteral("one"));
        QCOMPARE(host("A"), QStringLiteral("two"));
        document.setShortcutAttribute("D", QStringLiteral("hostName"), QStringLiteral("dee"));
        QCOMPARE(host("D"), QStringLiteral("dee"));
        QCOMPARE(document.getShortcutNames(), QStringList({"C", "B", "A", "D"}));
        document.clearShortcut("B");
        QCOMPARE(host("B"), QStringLiteral("<none>"));
        document.setShortcutAttribute("B", QStringLiteral("hostName"), QStringLiteral("new"));
        QCOMPARE(host("B"), QStringLiteral("new"));
        QCOMPARE(document.getShortcutNames(), QStringList({"C", "B", "A", "D"}));
        document.clearShortcuts();
        QCOMPARE(host("A"), QStringLiteral("<none>"));
        QCOMPARE(document.getShortcutNames(), QStringList());
        QCOMPARE(document.load(), ConfigurationDocument::Loaded);
        QCOMPARE(host("A"), QStringLiteral("one"));
    }

    void runOnlyPasswordsAndShowFirstLoginAreNeverStored()
    {
        DirectShortcut s;
        s.setName(QStringLiteral("D"));
        s.setPassword(QStringLiteral("secret"));
        s.setOption(AuthenticatedShortcut::ShowFirstLogin, true);
        ConfigurationDocument document(QStringLiteral("/nonexistent/x.zel"));
        QVERIFY(s.serializeTo(document, s.getName()));
        QVERIFY(!document.toString().contains(QLatin1String("secret")));
        std::unique_ptr<Shortcut> read(Shortcut::create(Shortcut::Direct, document, QStringLiteral("D")));
        QVERIFY(static_cast<DirectShortcut*>(read.get())->getPassword().isNull());
        QVERIFY(!static_cast<DirectShortcut*>(read.get())->showFirstLogin());
    }
};

ZEL_TEST(TestShortcuts);
#include "tst_shortcuts.moc"
