/*
 * Exercises the configuration store from end to end: shortcuts and monitor attributes go to
 * config.xml, the settings or shortcut files and are read back, old documents are converted, and
 * damaged or oversized ones refused. init() gives a test a new folder, reloads the shared
 * ConfigurationManager on a path there, turns administration mode on, clears the settings and
 * installs a confirmer that records the question and answers no. Tests then write raw XML or go
 * through the manager, and often call reInitialize() so that the checks see the file, not memory.
 * Rows come from the function with the matching _data name.
 */
#include "exe-monitor/config/configstrings.h"
#include "exe-monitor/config/configurationdocument.h"
#include "tests/exe-monitor/config/configtestenv.h"
#include "exe-monitor/config/configurationerrors.h"
#include "exe-monitor/config/configurationmanager.h"
#include "tests/common/recordingsink.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/config/shortcutfile.h"
#include "tests/exe-monitor/config/shortcutfixtures.h"
#include "tests/support/permissionchecks.h"
#include "tests/common/testrunner.h"
#include "exe-monitor/config/xmlfile.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>

using ShortcutList = std::vector<std::unique_ptr<Shortcut>>;

class TestConfigurationManager : public QObject {
    Q_OBJECT
private:
    // Replaced by init(), which QtTest also runs before each data row, so files left by one row
    // cannot reach the next. Assigning a new folder destroys the old QTemporaryDir, which deletes
    // its content.
    std::unique_ptr<QTemporaryDir> m_Dir;
    QString m_Config;
    // Filled by the confirmer that init() installs. An empty list after an import therefore means
    // that the import went through, or failed, without asking.
    QStringList m_Questions;

    ConfigurationManager* manager() { return ConfigurationManager::getInstance(m_Config); }
    QString path(const QString& name) const { return m_Dir->filePath(name); }

    static ShortcutList filledShortcuts()
    {
        // The names are awkward on purpose of the round trip: a slash also separates file and
        // shortcut in a configuration path, and an ampersand or angle bracket has to be escaped in
        // XML.
        ShortcutList list;
        list.emplace_back(ShortcutFixtures::filledDirect(QStringLiteral("Sales direct")));
        list.emplace_back(ShortcutFixtures::filledHTTP(QStringLiteral("Sales/web 100%")));
        list.emplace_back(ShortcutFixtures::filledLocal(QStringLiteral("Local & <tool>")));
        return list;
    }

    // A stored settings shortcut that damaged configuration files must leave alone.
    static void storeSettingsShortcut(const QString& name)
    {
        std::unique_ptr<Shortcut> kept(ShortcutFixtures::filledLocal(name));
        kept->setStoredInSettings(true);
        // When this fails, QVERIFY returns from the helper and not from the test that called it;
        // the test is marked as failed but runs on.
        QVERIFY(kept->serialize());
    }

private slots:
    // init() clears the settings before each test, so this has to be checked first: when
    // initTestCase() fails, QtTest runs none of the test functions and the settings are left
    // alone.
    void initTestCase() { QVERIFY(ConfigTestEnv::settingsAreRedirected()); }
    // The monitor frees the cached converters when it ends; so do the tests.

    void init()
    {
        // The folder has to come first, since path() dereferences m_Dir and m_Config is built from
        // it. The manager outlives a single test, so it must then be reloaded on the new path.
        m_Dir = std::make_unique<QTemporaryDir>();
        m_Config = path(QStringLiteral("etc/config.xml"));
        manager()->reInitialize(m_Config);
        // Without administration mode the manager refuses to save config.xml, and the tests that
        // write it would fail. writingConfigXmlNeedsAdministrationMode() switches it off for its
        // own first half.
        manager()->setAdminMode(true);
        ConfigTestEnv::clearSettings();
        m_Questions.clear();
        // Answering no makes an import that contains a local command fail unless the test installs
        // a confirmer of its own. The lambda captures this object, which is why cleanup() takes it
        // out again after the test.
        Shortcut::setConfirmer([this](const QString& question) {
            m_Questions.append(question);
            return false;
        });
    }

    void cleanup() { Shortcut::setConfirmer(nullptr); }

    void everyFieldOfEveryKindRoundTrips_data()
    {
        QTest::addColumn<QString>("store");
        QTest::newRow("config.xml") << "config";
        QTest::newRow("settings") << "settings";
        QTest::newRow("shortcut file") << "zel";
    }

    void everyFieldOfEveryKindRoundTrips()
    {
        QFETCH(QString, store);
        ShortcutList originals = filledShortcuts();
        for (const auto& original : originals) {
            // The fixture moves every stored field off its default, so a field
            // lost on the way cannot go unnoticed.
            std::unique_ptr<Shortcut> fresh(Shortcut::create(original->getType()));
            // Type and name are equal in both objects by construction, so they are dropped from
            // the compared fields below. Each field that remains must differ: if the fixture left
            // one at its default, it would be in compared but missing from changed, and the two
            // lists would not match.
            fresh->setName(original->getName());
            QStringList compared;
            QStringList changed = ShortcutFixtures::differences(*original, *fresh, &compared);
            compared.removeAll(QStringLiteral("type"));
            compared.removeAll(QStringLiteral("name"));
            QCOMPARE(changed, compared);
        }

        QString zel = path(QStringLiteral("out/export.zel"));
        if (store == QLatin1String("config")) {
            for (const auto& s : originals) {
                // A configuration path is the file name, a slash and the shortcut name. For
                // "Sales/web 100%" it ends in config.xml/Sales/web 100%, so the last slash in a
                // path is not a reliable border between file and name.
                s->setConfigurationPath(manager()->getFileName() + QLatin1Char('/') + s->getName());
                QVERIFY(s->serialize());
            }
            // Serializing the shortcuts is not enough here: the manager has to save its file as
            // well, and the reload makes the reads below come from that file instead of the
            // document still in memory.
            QVERIFY(manager()->serialize());
            manager()->reInitialize(m_Config);
        } else if (store == QLatin1String("settings")) {
            for (const auto& s : originals) {
                s->setStoredInSettings(true);
                QVERIFY(s->serialize());
            }
            SettingsManager::getInstance()->sync();
        } else {
            // The list borrows the pointers; originals keeps ownership and has to stay alive
            // through the export and the comparison after it.
            QList<const Shortcut*> list;
            for (const auto& s : originals)
                list.append(s.get());
            QVERIFY(ShortcutFile::exportShortcuts(zel, list));
        }

        for (const auto& original : originals) {
            // Takes ownership of whatever the branch returns. For create(), the third argument
            // selects the settings as the source, in which case the configuration path is empty;
            // otherwise the path says which file and shortcut to read.
            std::unique_ptr<Shortcut> read;
            if (store == QLatin1String("config"))
                read.reset(Shortcut::create(original->getType(), original->getName(), false,
                                            manager()->getFileName() + QLatin1Char('/') + original->getName()));
            else if (store == QLatin1String("settings"))
                read.reset(Shortcut::create(original->getType(), original->getName(), true, QString()));
            else
                read.reset(ShortcutFile::findShortcut(zel, original->getName()));
            QVERIFY2(read, qPrintable(original->getName()));
            // differences() returns the names of the fields that do not match, so a failure
            // message lists what was lost and for which shortcut.
            QStringList lost = ShortcutFixtures::differences(*original, *read);
            QVERIFY2(lost.isEmpty(), qPrintable(original->getName() + QStringLiteral(": ") + lost.join(QStringLiteral(", "))));
        }
    }

    void configFileHasTheDocumentedLayout()
    {
        manager()->setMonitorAttribute(QStringLiteral("pingTimeout"), 60);
        manager()->setMonitorAttribute(QStringLiteral("httpRetries"), false);
        std::unique_ptr<DirectShortcut> direct(ShortcutFixtures::filledDirect(QStringLiteral("D")));
        direct->setConfigurationPath(manager()->getFileName() + QStringLiteral("/D"));
        QVERIFY(direct->serialize());
        QVERIFY(manager()->serialize());

        QString text = QString::fromUtf8(ConfigTestEnv::readFile(m_Config));
        QVERIFY(text.startsWith(QLatin1String("<?xml")));
        // The match is exact, so it also fixes the details: attributes in name order although
        // pingTimeout was set first, false written as 0, two spaces of indentation for each level,
        // and Monitor ahead of the shortcuts.
        QVERIFY2(text.contains(QLatin1String("\n<vnr version=\"2\">\n  <Monitor httpRetries=\"0\" pingTimeout=\"60\"/>\n"
                                             "  <Shortcut name=\"D\" type=\"direct\" ")),
                 qPrintable(text));
        QVERIFY(text.contains(QLatin1String("showTerminal=\"1\"")));
        QVERIFY(text.contains(QLatin1String("passwordRequired=\"0\"")));
        QVERIFY(text.contains(QLatin1String("\n    <TerminalStrings>\n      <TerminalString ")));
        QVERIFY(text.contains(QLatin1String("action=\"inputBox\"")));
        QVERIFY(text.contains(QLatin1String("<TerminalSetting key=\"ScrollbackLines\" value=\"500\"/>")));
        QVERIFY(text.contains(QStringLiteral("<TerminalSetting key=\"WinTitle\" value=\"Caf\u00e9 ")));
        // The filled shortcut must not bring its password into the file. The equals sign matters:
        // passwordRequired="0", which is expected above, does not contain "password=" and so does
        // not trip this check.
        QVERIFY(!text.contains(QLatin1String("password=")));
    }

    void oldDocumentsAreConvertedToTheCurrentVersion_data()
    {
        QTest::addColumn<QString>("root");
        QTest::newRow("no version") << "<vnr>";
        QTest::newRow("version 1") << "<vnr version=\"1\">";
    }

    void oldDocumentsAreConvertedToTheCurrentVersion()
    {
        QFETCH(QString, root);
        // The old document mixes names that are replaced, such as ReportFontString, which becomes
        // reportFont, and userImagePath, which becomes imagesPath, with names that stay, such as
        // securityLevel and pingTimeout. A conversion that drops attributes it does not rename
        // would fail on the latter.
        ConfigTestEnv::writeFile(
            m_Config, (root + QStringLiteral("<Monitor ReportFontString=\"Courier,10\" ReportPrinterString=\"lp0\" "
                                             "ReportPrinterType=\"1\" ReportFontType=\"0\" securityLevel=\"3\" "
                                             "userImagePath=\"/pics\" icon=\"/i.png\" pingTimeout=\"30\" "
                                             "WantMonitorButtonIcon=\"true\" WantMonitorButtonAutoRaised=\"false\" "
                                             "WantDialogButtonIcon=\"0\" WantDialogButtonAutoRaised=\"1\"/>"
                                             "<Shortcut name=\"S\" type=\"local\" executable=\"/bin/true\"/></vnr>"))
                          .toUtf8());
        manager()->reInitialize(m_Config);

        // The four button flags shrink to two styles. For the monitor, icons on and raised off
        // give 1; for the dialogs, icons off give 0 although their raised flag is 1.
        const QList<QPair<QString, QString>> expected = {
            {"reportFont", "Courier,10"}, {"reportPrinter", "lp0"},  {"reportPrinterBehavior", "1"},
            {"reportFontBehavior", "0"},  {"securityLevel", "3"},    {"imagesPath", "/pics"},
            {"iconFilePath", "/i.png"},   {"pingTimeout", "30"},     {"monitorButtonsStyle", "1"},
            {"dialogsButtonsStyle", "0"},
        };
        for (const auto& e : expected) {
            bool found = false;
            // The found flag tells a stored value from the default, which is returned when the
            // attribute does not exist.
            QCOMPARE(manager()->getMonitorAttribute(e.first, QVariant(), &found).toString(), e.second);
            QVERIFY(found);
        }
        QCOMPARE(manager()->getShortcutAttribute(m_Config + QStringLiteral("/S"), QStringLiteral("executable"), QVariant()).toString(),
                 QStringLiteral("/bin/true"));

        QVERIFY(manager()->serialize());
        QString written = QString::fromUtf8(ConfigTestEnv::readFile(m_Config));
        QVERIFY(written.contains(QLatin1String("<vnr version=\"2\">")));
        // Reading by the new names does not show that the old ones are gone, so the saved text is
        // searched for them. The leading space in " icon=" keeps the search to a whole attribute
        // name, not the tail of a longer one.
        for (const QString& old : {g_ReportFontString, g_UserImagePath, g_WantMonitorButtonIcon, g_WantDialogButtonAutoRaised,
                                   QStringLiteral(" icon=")})
            QVERIFY2(!written.contains(old), qPrintable(old));
    }

    void oldButtonFlagsBecomeOneStyle_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("style");
        // The icon flag decides first: off gives 0, whatever the raised flag says. With icons on,
        // raised gives 2 and not raised gives 1. A missing icon flag counts as on, so raised="0"
        // alone gives 1. An attribute that already has the new name beats the old flags: style 2
        // stays 2 although the icon flag is 0.
        QTest::newRow("icons, raised") << "WantDialogButtonIcon=\"1\" WantDialogButtonAutoRaised=\"1\"" << "2";
        QTest::newRow("icons, not raised") << "WantDialogButtonIcon=\"true\" WantDialogButtonAutoRaised=\"0\"" << "1";
        QTest::newRow("no icons") << "WantDialogButtonIcon=\"false\" WantDialogButtonAutoRaised=\"1\"" << "0";
        QTest::newRow("raised flag alone") << "WantDialogButtonAutoRaised=\"0\"" << "1";
        QTest::newRow("new name wins") << "WantDialogButtonIcon=\"0\" dialogsButtonsStyle=\"2\"" << "2";
    }

    void oldButtonFlagsBecomeOneStyle()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, style);
        ConfigTestEnv::writeFile(m_Config, QStringLiteral("<vnr><Monitor %1/></vnr>").arg(attributes).toUtf8());
        manager()->reInitialize(m_Config);
        QCOMPARE(manager()->getMonitorAttribute(ConfigStrings::DIALOGS_BUTTONS_STYLE_ATTRIBUTE).toString(), style);
    }

    void damagedConfigurationIsReportedAndNeverOverwritten_data()
    {
        QTest::addColumn<QByteArray>("content");
        // A positive value is the length to which the test resizes the file after writing it; -1
        // keeps the length of the content.
        QTest::addColumn<qint64>("size");
        const QByteArray good = "<?xml version=\"1.0\"?>\n<vnr version=\"2\"><Shortcut name=\"Mine\" type=\"local\" "
                                "executable=\"/bin/true\"/></vnr>\n";
        QTest::newRow("malformed") << QByteArray("<vnr version=\"2\"><Shortcut name=\"x\"</vnr>") << qint64(-1);
        // The good document is 105 bytes long, so the 52 bytes kept end inside the Shortcut tag,
        // in the middle of its first attribute name.
        QTest::newRow("truncated") << good.left(good.size() / 2) << qint64(-1);
        QTest::newRow("other root") << QByteArray("<hosts/>") << qint64(-1);
        QTest::newRow("unknown version") << QByteArray("<vnr version=\"two\"/>") << qint64(-1);
        // The content itself is well formed; what has to be refused is the length, one byte past
        // the limit.
        QTest::newRow("oversized") << good << XmlFile::MAXIMUM_FILE_SIZE + 1;
        QTest::newRow("one level too deep") << nested(XmlFile::MAXIMUM_DEPTH) << qint64(-1);
        // Enough levels to overflow the stack of a recursive reader.
        QTest::newRow("50,000 levels") << nested(50000) << qint64(-1);
        // A small file whose entity references expand past the size limit.
        const QByteArray entity = "<!DOCTYPE vnr [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]>";
        // The 4,000 characters of the entity, referenced 5,000 times, expand to 20 million
        // characters from a file of roughly 19,000 bytes. A check of the file size alone would let
        // this through.
        QTest::newRow("entity expansion") << entity + "<vnr version=\"2\">" + QByteArray("&e;").repeated(5000) + "</vnr>"
                                          << qint64(-1);
        QByteArray laughs = "<!DOCTYPE vnr [<!ENTITY l0 \"ha\">";
        // Each entity holds ten references to the one before it, so l1 is ten times "ha" and l12
        // is 10^12 times "ha", two trillion characters. The reader has to give up during the
        // expansion, as the full text would not fit in memory.
        for (int i = 1; i <= 12; ++i)
            laughs += "<!ENTITY l" + QByteArray::number(i) + " \"" + ("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
        QTest::newRow("entities of entities") << laughs + "]><vnr version=\"2\">&l12;</vnr>" << qint64(-1);
    }

    // The root element with `levels` elements nested below it.
    static QByteArray nested(int levels)
    {
        // The count leaves out the root: nested(2) gives vnr, a, a, which is three levels, so
        // nested(MAXIMUM_DEPTH) is one level more than the reader accepts. QtTest does not run
        // this as a test, though it stands among the private slots, because it takes a parameter.
        return "<vnr version=\"2\">" + QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels) + "</vnr>";
    }

    // A file's content loads as the file does, without the file: the same
    // result, document and report.
    void contentLoadsAsItsFileDoes_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("result");
        QTest::newRow("current") << QByteArray("<vnr version=\"2\"><Monitor pingTimeout=\"30\"/>"
                                               "<Shortcut name=\"S\" type=\"local\" executable=\"/bin/true\"/></vnr>")
                                 << int(ConfigurationDocument::Loaded);
        QTest::newRow("version 1 converted")
            << QByteArray("<vnr version=\"1\"><Monitor ReportFontString=\"Courier,10\" "
                          "WantDialogButtonIcon=\"1\" WantDialogButtonAutoRaised=\"0\"/></vnr>")
            << int(ConfigurationDocument::Loaded);
        // White space alone counts as a new document and not as a damaged one: the result is
        // Created, and no error may be reported.
        QTest::newRow("blank") << QByteArray(" \n\t") << int(ConfigurationDocument::Created);
        QTest::newRow("malformed") << QByteArray("<vnr version=\"2\"><Shortcut name=\"x\"</vnr>")
                                   << int(ConfigurationDocument::Damaged);
        QTest::newRow("other root") << QByteArray("<hosts/>") << int(ConfigurationDocument::Damaged);
        QTest::newRow("too deep") << nested(XmlFile::MAXIMUM_DEPTH) << int(ConfigurationDocument::Damaged);
    }
    void contentLoadsAsItsFileDoes()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, result);
        ConfigTestEnv::writeFile(m_Config, content);
        QSignalSpy errors(ConfigurationErrors::getInstance(), &ConfigurationErrors::fileError);
        ConfigurationDocument fromFile(m_Config);
        // Gets the same path as fromFile although its bytes are handed to load() directly.
        ConfigurationDocument fromBytes(m_Config);
        QCOMPARE(int(fromFile.load()), result);
        QCOMPARE(int(fromBytes.load(content)), result);
        QCOMPARE(fromBytes.isDamaged(), fromFile.isDamaged());
        QCOMPARE(fromBytes.toString(), fromFile.toString());
        // Both loads have to report damage, one error each, which makes two; for the other results
        // neither may report anything.
        QCOMPARE(errors.count(), result == ConfigurationDocument::Damaged ? 2 : 0);
    }

    // The limits leave ordinary files alone: a declared entity is expanded.
    void fileWithAFewEntitiesIsRead()
    {
        ConfigTestEnv::writeFile(m_Config, "<!DOCTYPE vnr [<!ENTITY host \"sales.example\">]>"
                                           "<vnr version=\"2\"><Shortcut name=\"&host; &amp; more\"/></vnr>");
        QDomDocument document;
        QString error;
        QCOMPARE(XmlFile::read(m_Config, QStringLiteral("vnr"), &document, &error), XmlFile::Read);
        QCOMPARE(document.documentElement().firstChildElement().attribute(QStringLiteral("name")),
                 QStringLiteral("sales.example & more"));
    }

    // A document built in memory deeper than the reader accepts is not
    // written (the file stays as it was); one at the limit reads back.
    void documentsTheReaderWouldRefuseAreNotWritten_data()
    {
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("written");
        QTest::newRow("at the limit") << XmlFile::MAXIMUM_DEPTH << true;
        QTest::newRow("one level more") << XmlFile::MAXIMUM_DEPTH + 1 << false;
        QTest::newRow("10,000 levels") << 10000 << false;
    }
    void documentsTheReaderWouldRefuseAreNotWritten()
    {
        QFETCH(int, levels);
        QFETCH(bool, written);
        QDomDocument document;
        QDomElement parent = document.appendChild(document.createElement(QStringLiteral("vnr"))).toElement();
        // Starts at 1 because the root is already the first level. With levels equal to
        // MAXIMUM_DEPTH, the loop adds MAXIMUM_DEPTH - 1 elements and the document is exactly at
        // the limit, unlike nested(), which does not count the root.
        for (int i = 1; i < levels; ++i)
            parent = parent.appendChild(document.createElement(QStringLiteral("a"))).toElement();
        // Gives a refused write something to preserve. It also lets the read below succeed in both
        // cases, with either the new document or this one.
        ConfigTestEnv::writeFile(m_Config, "<vnr/>");
        QString error;
        QCOMPARE(XmlFile::write(m_Config, document, &error), written);
        QDomDocument back;
        QCOMPARE(XmlFile::read(m_Config, QStringLiteral("vnr"), &back, &error), XmlFile::Read);
        // The serialized forms are compared because operator== on QDomDocument tests whether two
        // handles refer to the same node, not whether their content is equal.
        if (written)
            QCOMPARE(XmlFile::toByteArray(back), XmlFile::toByteArray(document));
        else
            QCOMPARE(ConfigTestEnv::readFile(m_Config), QByteArray("<vnr/>"));
    }

    void damagedConfigurationIsReportedAndNeverOverwritten()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, size);
        storeSettingsShortcut(QStringLiteral("Kept"));
        ConfigTestEnv::writeFile(m_Config, content);
        if (size > 0)
            QVERIFY(QFile::resize(m_Config, size));
        // Taken after the resize, so the later comparison covers the file as the manager finds it,
        // padding included.
        QByteArray before = ConfigTestEnv::readFile(m_Config);

        // The spies must be connected before reInitialize(), because the error is reported while
        // the file loads and an earlier signal would be missed.
        QSignalSpy errors(ConfigurationErrors::getInstance(), &ConfigurationErrors::fileError);
        RecordingSink sink;
        QSignalSpy logs(&sink, &RecordingSink::logWritten);
        manager()->reInitialize(m_Config);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), manager()->getFileName());
        QVERIFY(std::any_of(logs.cbegin(), logs.cend(),
                            [](const QList<QVariant>& l) { return l.at(0).toInt() == LogMessage::Error; }));

        // New shortcuts cannot go into it: the shortcuts model then keeps them
        // in the settings. Even a forced write leaves the file alone.
        QVERIFY(!manager()->isWritable());
        // Nothing may be salvaged from a damaged file. The truncated row, for example, breaks off
        // inside a Shortcut tag, and no half-read entry may show up.
        QVERIFY(manager()->getShortcutPaths().isEmpty());
        // Puts a change into memory, so that the failing serialize() below is a refusal to write
        // and not just a case of having nothing to save.
        manager()->setShortcutAttribute(m_Config + QStringLiteral("/New"), Shortcut::TYPE_ATTRIBUTE, QStringLiteral("local"));
        QVERIFY(!manager()->serialize());
        QCOMPARE(ConfigTestEnv::readFile(m_Config), before);
        QVERIFY(SettingsManager::getInstance()->getShortcutNames().contains(QStringLiteral("Kept")));
    }

    // A shortcut file named from outside may be a named pipe, which no
    // writer ever closes: it is refused at once instead of read for ever.
    void namedPipeIsRefused()
    {
        const QString fifo = path(QStringLiteral("pipe.zel"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QSignalSpy errors(ConfigurationErrors::getInstance(), &ConfigurationErrors::fileError);
        // That this call returns is part of the test: opening a pipe for reading normally blocks
        // until some process opens it for writing, and here none does.
        QVERIFY(!ShortcutFile::findShortcut(fifo, QString()));
        QCOMPARE(errors.count(), 1);
    }

    void damagedExtraFilesAreRefusedAndLeftAlone()
    {
        QString zel = path(QStringLiteral("broken.zel"));
        const QByteArray broken = "<vnr version=\"2\"><Shortcut name=\"A\" type=\"http\"";
        ConfigTestEnv::writeFile(zel, broken);
        QSignalSpy errors(ConfigurationErrors::getInstance(), &ConfigurationErrors::fileError);

        QVERIFY(!manager()->addLocalConfigurationManager(zel, true));
        QVERIFY(!ShortcutFile::findShortcut(zel, QStringLiteral("A")));
        std::unique_ptr<Shortcut> s(ShortcutFixtures::filledLocal(QStringLiteral("B")));
        // Export merges into an existing file and so has to read it first. When that fails it must
        // stop, since writing just the new shortcut would destroy what the user might still
        // repair.
        QVERIFY(!ShortcutFile::exportShortcuts(zel, {s.get()}));
        // One report each from the import, the lookup and the export.
        QCOMPARE(errors.count(), 3);
        QCOMPARE(ConfigTestEnv::readFile(zel), broken);
        QVERIFY(manager()->getShortcutPaths().isEmpty());
    }

    void writingConfigXmlNeedsAdministrationMode()
    {
        manager()->setAdminMode(false);
        manager()->setMonitorAttribute(QStringLiteral("pingTimeout"), 10);
        QVERIFY(!manager()->isWritable());
        QVERIFY(!manager()->serialize());
        QVERIFY(!QFile::exists(m_Config));

        // The value 10 was set while administration mode was off. The refused save must not
        // discard it, because it is not set again before the save that succeeds; the reload then
        // shows that it reached the file.
        manager()->setAdminMode(true);
        QVERIFY(manager()->isWritable());
        QVERIFY(manager()->serialize());
        manager()->reInitialize(m_Config);
        QCOMPARE(manager()->getMonitorAttribute(QStringLiteral("pingTimeout")).toInt(), 10);
    }

    void readOnlyFolderIsNotWritable()
    {
        QVERIFY(QDir().mkpath(path(QStringLiteral("etc"))));
        // Taking the write bit from the folder, not from a file, is enough: config.xml does not
        // exist yet, and creating it needs write access to the folder.
        QFile::setPermissions(path(QStringLiteral("etc")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        obeyPermissionBits();
        manager()->reInitialize(m_Config);
        // The results are kept and checked only after the permissions are restored. A failing
        // QVERIFY returns at once, which would leave a read-only folder that the temporary
        // directory may be unable to clean up.
        bool writable = manager()->isWritable();
        bool written = manager()->serialize();
        QFile::setPermissions(path(QStringLiteral("etc")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!writable);
        QVERIFY(!written);
    }

    void extraFilesComeFirstAndTakeNewMonitorValues()
    {
        manager()->setMonitorAttribute(QStringLiteral("a"), QStringLiteral("main"));
        manager()->setMonitorAttribute(QStringLiteral("b"), QStringLiteral("main"));
        QString first = path(QStringLiteral("first.xml"));
        QString second = path(QStringLiteral("second.xml"));
        ConfigTestEnv::writeFile(first, "<vnr version=\"2\"><Monitor a=\"first\"/>"
                                        "<Shortcut name=\"F\" type=\"http\"/></vnr>");
        QVERIFY(manager()->addLocalConfigurationManager(first, false));
        QVERIFY(manager()->addLocalConfigurationManager(second, true)); // missing: created
        QDomDocument created;
        QString error;
        QCOMPARE(XmlFile::read(second, g_XMLvnr, &created, &error), XmlFile::Read);

        bool found = false;
        // Extra files are asked before config.xml, so "a" comes from first.xml. For "b" the search
        // falls through to config.xml, and for "c", stored nowhere, the default 7 comes back with
        // found left false.
        QCOMPARE(manager()->getMonitorAttribute(QStringLiteral("a")).toString(), QStringLiteral("first"));
        QCOMPARE(manager()->getMonitorAttribute(QStringLiteral("b")).toString(), QStringLiteral("main"));
        QCOMPARE(manager()->getMonitorAttribute(QStringLiteral("c"), 7, &found).toInt(), 7);
        QVERIFY(!found);

        // The new value goes into second.xml, the file added last, and reading meets it before the
        // "first" in first.xml. Lookup thus runs from the newest extra file to the oldest and ends
        // at config.xml.
        manager()->setMonitorAttribute(QStringLiteral("a"), QStringLiteral("last"));
        QCOMPARE(manager()->getMonitorAttribute(QStringLiteral("a")).toString(), QStringLiteral("last"));
        QVERIFY(manager()->serialize());
        QVERIFY(ConfigTestEnv::readFile(second).contains("a=\"last\""));
        QVERIFY(!ConfigTestEnv::readFile(first).contains("last"));

        std::unique_ptr<Shortcut> mine(ShortcutFixtures::filledLocal(QStringLiteral("M")));
        mine->setConfigurationPath(manager()->getFileName() + QStringLiteral("/M"));
        QVERIFY(mine->serialize());
        // Shortcuts are listed the other way round from attribute lookup, with config.xml ahead of
        // the extra files. The flag repeats what was passed when the file was added, false for
        // first.xml, and is false for config.xml too. second.xml holds no shortcuts and adds no
        // entry.
        QList<QPair<QString, bool>> expected = {{manager()->getFileName() + QStringLiteral("/M"), false},
                                                {first + QStringLiteral("/F"), false}};
        QCOMPARE(manager()->getShortcutPaths(), expected);

        manager()->removeLocalConfigurationManager(second);
        manager()->removeLocalConfigurationManager(first);
        // With both files gone the value in config.xml shows again, so setting "last" did not
        // touch it.
        QCOMPARE(manager()->getMonitorAttribute(QStringLiteral("a")).toString(), QStringLiteral("main"));
        QCOMPARE(manager()->getShortcutPaths().size(), 1);
    }

    // The shortcuts model imports a file by registering it, reading its
    // shortcuts, unregistering it and saving: they then land in config.xml.
    void importedShortcutsMoveIntoConfigXml()
    {
        QString zel = path(QStringLiteral("in.zel"));
        ConfigTestEnv::writeFile(zel, "<vnr version=\"2\"><Shortcut name=\"Web\" type=\"http\" url=\"http://a/b\"/>"
                                      "<Shortcut name=\"T\" type=\"direct\" hostName=\"h\"/></vnr>");
        QVERIFY(manager()->addLocalConfigurationManager(zel, true));
        QVERIFY(m_Questions.isEmpty()); // nothing runs locally: no question
        ShortcutList read;
        for (const auto& entry : manager()->getShortcutPaths()) {
            QVERIFY(entry.second);
            Shortcut::Type type = Shortcut::stringToType(
                manager()->getShortcutAttribute(entry.first, Shortcut::TYPE_ATTRIBUTE, QString()).toString());
            // The names in this file contain no slash, so the text after the last one is the whole
            // name: a path ending in in.zel/Web gives Web.
            read.emplace_back(Shortcut::create(type, entry.first.mid(entry.first.lastIndexOf('/') + 1), false, entry.first));
        }
        QCOMPARE(int(read.size()), 2);
        manager()->removeLocalConfigurationManager(zel);
        manager()->clearShortcuts();
        // The objects in read outlive the registration of their file. They were created with paths
        // into in.zel, yet once that file is unregistered they have to end up in config.xml, as
        // the reload below confirms.
        for (const auto& s : read)
            QVERIFY(s->serialize());
        QVERIFY(manager()->serialize());

        manager()->reInitialize(m_Config);
        QCOMPARE(manager()->getShortcutPaths().size(), 2);
        QCOMPARE(manager()->getShortcutAttribute(m_Config + QStringLiteral("/Web"), HTTPShortcut::URL_ATTRIBUTE, QVariant()).toString(),
                 QStringLiteral("http://a/b"));
    }

    void importOfLocalCommandsNeedsConfirmation_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("command");
        // Two ways for a file to bring in a command: a local shortcut, whose question shows
        // executable and parameters joined by a space, and a terminal rule with the executeCommand
        // action, which can hide inside a direct shortcut.
        QTest::newRow("local program") << QByteArray("<vnr version=\"2\"><Shortcut name=\"L\" type=\"local\" "
                                                     "executable=\"/usr/bin/evil\" parameters=\"--all\"/></vnr>")
                                       << "/usr/bin/evil --all";
        QTest::newRow("command rule") << QByteArray("<vnr version=\"2\"><Shortcut name=\"D\" type=\"direct\"><TerminalStrings>"
                                                    "<TerminalString expectedString=\"$\" action=\"executeCommand\" "
                                                    "command=\"rm -rf ~\"/></TerminalStrings></Shortcut></vnr>")
                                      << "rm -rf ~";
    }

    void importOfLocalCommandsNeedsConfirmation()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, command);
        QString zel = path(QStringLiteral("cmd.zel"));
        ConfigTestEnv::writeFile(zel, content);
        // The confirmer from init() says no, which turns away the whole file: the call fails and
        // no shortcut path appears. The question must quote the command, so that the user can
        // judge what would run.
        QVERIFY(!manager()->addLocalConfigurationManager(zel, true));
        QCOMPARE(m_Questions.size(), 1);
        QVERIFY2(m_Questions.first().contains(command), qPrintable(m_Questions.first()));
        QVERIFY(manager()->getShortcutPaths().isEmpty());

        // The same file is offered again with a confirmer that agrees. It has to be accepted now,
        // so an earlier refusal must not be remembered.
        Shortcut::setConfirmer([](const QString&) { return true; });
        QVERIFY(manager()->addLocalConfigurationManager(zel, true));
        QCOMPARE(manager()->getShortcutPaths().size(), 1);
    }

    void exportMergesIntoAnExistingShortcutFile()
    {
        QString zel = path(QStringLiteral("merge.zel"));
        ConfigTestEnv::writeFile(zel, "<vnr version=\"2\"><Shortcut name=\"Other\" type=\"local\" executable=\"/a\"/>"
                                      "<Shortcut name=\"Same\" type=\"local\" executable=\"/old\"/></vnr>");
        std::unique_ptr<LocalShortcut> same(ShortcutFixtures::filledLocal(QStringLiteral("Same")));
        QVERIFY(ShortcutFile::exportShortcuts(zel, {same.get()}));

        std::unique_ptr<Shortcut> other(ShortcutFile::findShortcut(zel, QStringLiteral("Other")));
        std::unique_ptr<Shortcut> replaced(ShortcutFile::findShortcut(zel, QStringLiteral("Same")));
        QVERIFY(other && replaced);
        QCOMPARE(static_cast<LocalShortcut*>(replaced.get())->getExecutable(), same->getExecutable());
        // Two elements mean that "Same" was replaced in place; a third would mean that the export
        // had appended a duplicate next to the old entry.
        QCOMPARE(QString::fromUtf8(ConfigTestEnv::readFile(zel)).count(QLatin1String("<Shortcut ")), 2);
    }

    void lookupInAShortcutFile()
    {
        QString zel = path(QStringLiteral("look.zel"));
        ConfigTestEnv::writeFile(zel, "<vnr version=\"2\"><Shortcut name=\"NoType\"/>"
                                      "<Shortcut name=\"A\" type=\"http\"/><Shortcut name=\"B\" type=\"local\"/></vnr>");
        // An empty name asks for the first shortcut that can be used. NoType comes first in the
        // file but has no type to create an object from, so it is passed over and A is returned.
        std::unique_ptr<Shortcut> any(ShortcutFile::findShortcut(zel, QString()));
        QVERIFY(any);
        QCOMPARE(any->getName(), QStringLiteral("A"));
        QCOMPARE(any->getType(), Shortcut::HTTP);
        QVERIFY(any->isFromOutside());
        QVERIFY(!any->isStoredInSettings());
        std::unique_ptr<Shortcut> b(ShortcutFile::findShortcut(zel, QStringLiteral("B")));
        QCOMPARE(b->getType(), Shortcut::Local);
        QVERIFY(!ShortcutFile::findShortcut(zel, QStringLiteral("C")));
        // A missing file gives null, just as an unknown name does, and the lookup must not create
        // it. That differs from addLocalConfigurationManager(), which creates second.xml in the
        // test of extra files.
        QVERIFY(!ShortcutFile::findShortcut(path(QStringLiteral("missing.zel")), QString()));
        QVERIFY(!QFile::exists(path(QStringLiteral("missing.zel"))));
    }

    void textOfTheWholeConfiguration()
    {
        manager()->setMonitorAttribute(QStringLiteral("x"), QStringLiteral("main"));
        QString first = path(QStringLiteral("1.xml")), second = path(QStringLiteral("2.xml"));
        ConfigTestEnv::writeFile(first, "<vnr version=\"2\"><Monitor x=\"one\"/></vnr>");
        ConfigTestEnv::writeFile(second, "<vnr version=\"2\"><Monitor x=\"two\"/></vnr>");
        QVERIFY(manager()->addLocalConfigurationManager(first, false));
        QVERIFY(manager()->addLocalConfigurationManager(second, false));
        QString text = manager()->toString();
        int two = text.indexOf(QLatin1String("x=\"two\"")), one = text.indexOf(QLatin1String("x=\"one\""));
        int main = text.indexOf(QLatin1String("x=\"main\""));
        // indexOf() gives -1 for text that is not there. With two at least 0 and the positions
        // strictly rising, all three were found, in lookup order: the file added last, the one
        // before it, then config.xml.
        QVERIFY(two >= 0 && two < one && one < main);
        // The documents are joined with two blank lines between them, and each keeps its own XML
        // declaration.
        QVERIFY(text.contains(QLatin1String("</vnr>\n\n\n<?xml")));
    }
};

ZEL_TEST(TestConfigurationManager);
#include "tst_configurationmanager.moc"
