// In-process tests of the monitor's services: connections model, log
// dispatch, options, paths, @-variables, overrides, the listening server and
// the registered main windows.

#include "controller/session/cfeaui.h"
#include "exe-monitor/config/authenticatedshortcut.h"
#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/config/directshortcut.h"
#include "exe-monitor/config/httpshortcut.h"
#include "exe-monitor/config/localshortcut.h"
#include "exe-monitor/config/passwordsmanager.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/foundation/branding.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "exe-monitor/foundation/utilities.h"
#include "exe-monitor/monitor/connectionsmodel.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/shortcutsmodel.h"
#include "tests/common/testrunner.h"
#include "tests/exe-monitor/monitor/fakemonitorwindows.h"
#include "tests/support/monitortestenv.h"
#include "tests/support/tcpruntime.h"
#include "view/widget/wpushbutton.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QStyle>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

// The tests share one Monitor and the settings and configuration singletons, so whatever one test
// leaves behind is seen by the next. cleanup() takes back the stored monitor settings and the
// console level; listening mode, flags, configuration attributes, fonts and stored shortcuts have
// to be put back by the test that changed them. The usual pattern is to store a value, call
// loadConfigurationAndSettings(), and then ask the monitor what it made of it.
class TestMonitorServices : public QObject {
    Q_OBJECT
private:
    Monitor* monitor = Monitor::getInstance();

    // Writes one attribute of the monitor's settings. Tests call it before
    // loadConfigurationAndSettings(), since it is the load that carries the stored value into the
    // monitor.
    void setStored(const QString& name, const QVariant& value)
    {
        SettingsManager::getInstance()->setMonitorAttribute(name, value, true);
    }

private slots:
    // Qt Test runs this after each test function and after each data row, also when one failed. It
    // does not load the settings again, so a test that needs the defaults back in the monitor
    // itself must reload, as monospaceFamilyFromFontText() does.
    void cleanup()
    {
        SettingsManager::getInstance()->remove(QStringLiteral("Monitor"));
        // 10 is the level a load falls back to when nothing usable is stored, see
        // consoleMinimumLevelFromSettings_data().
        monitor->setConsoleMinimumLevel(10);
    }

    // ---- Connections model ------------------------------------------------
    void connectionsModelRowsAndTexts()
    {
        Monitor::ConnectionsModel model;
        // The model is still empty, so row 0 is the one valid insert position. Each refused call
        // breaks a single condition: a negative row, a count of zero, and row 1 where rowCount is
        // 0.
        QVERIFY(!model.insertRows(-1, 1));
        QVERIFY(!model.insertRows(0, 0));
        QVERIFY(!model.insertRows(1, 1)); // past the end
        model.addConnection(4, QStringLiteral("Sales"), QStringLiteral("Direct"));
        model.addConnection(7, QStringLiteral("Stock"), QStringLiteral("HTTP"));
        QVERIFY(model.insertRows(2, 1)); // at rowCount: appends a default row
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 4);
        // Column 1 holds the connection id. Row 2 came from insertRows() and not from
        // addConnection(), so its id is the default 0.
        QCOMPARE(model.data(model.index(2, 1)), QVariant(0));

        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Sales"));
        QCOMPARE(model.data(model.index(1, 1)), QVariant(7));
        QCOMPARE(model.data(model.index(1, 2)).toString(), QStringLiteral("HTTP"));
        // The row carries the time it was added, which the test cannot know; parsing the text back
        // with the monitor's own format checks its form instead.
        QVERIFY(QDateTime::fromString(model.data(model.index(0, 3)).toString(), Monitor::DATE_FORMAT_STRING).isValid());
        // Without titles the tooltip is the bare prefix. Once titles are set they follow it
        // directly, joined with a hyphen, as the "Orders-Items" check below shows.
        QCOMPARE(model.data(model.index(0, 0), Qt::ToolTipRole).toString(), QStringLiteral("Window(s):"));
        QVERIFY(!model.data(model.index(0, 0), Qt::EditRole).isValid());
        QVERIFY(!model.data(QModelIndex()).isValid());

        // Titles and texts are addressed by connection id, not by row: id 7 sits in row 1, which
        // is where the results are looked up.
        model.setWindowTitles(7, {QStringLiteral("Orders"), QStringLiteral("Items")});
        QCOMPARE(model.data(model.index(1, 3), Qt::ToolTipRole).toString(), QStringLiteral("Window(s):Orders-Items"));
        // The spy is created after setWindowTitles(), so the single reset it counts belongs to
        // setText(). A rename resets the whole model, which makes persistent indexes held by a
        // view invalid.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setText(7, QStringLiteral("Stock 2"));
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("Stock 2"));

        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Date"));
        QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
        QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    }

    void connectionsModelRemoval()
    {
        Monitor::ConnectionsModel model;
        model.addConnection(3, QStringLiteral("first"), QStringLiteral("Direct"));
        model.addConnection(5, QStringLiteral("other"), QStringLiteral("Direct"));
        // An id may occur more than once. The rows are now first (3), other (5) and second (3), so
        // removing id 3 has to choose between row 0 and row 2.
        model.addConnection(3, QStringLiteral("second"), QStringLiteral("Direct"));
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QVERIFY(!model.removeConnection(9));
        // A removal that finds nothing must not announce removed rows either, or views would drop
        // a row that still exists.
        QCOMPARE(removed.count(), 0);
        // Rows 0 to 2 exist. Two rows from row 2 on would need a row 3, so the request is refused
        // as a whole and not cut down to the one row that is there.
        QVERIFY(!model.removeRows(2, 2));
        QVERIFY(!model.removeRows(0, 0));
        QVERIFY(model.removeConnection(3)); // the later row goes first
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("first"));
        // Removing one of two rows with id 3 leaves the id known; it would vanish only with its
        // last row.
        QVERIFY(model.containsId(3) && model.containsId(5));
        QVERIFY(model.removeRows(0, 2));
        QCOMPARE(model.rowCount(), 0);
    }

    // Every change a view can see, under the item-model tester: a broken
    // begin/end pair, a wrong count or a bad index aborts the test.
    void connectionsModelKeepsTheItemModelRules()
    {
        Monitor::ConnectionsModel model;
        // Attached while the model is empty, so the tester follows each change below from the
        // first row on and can compare the counts before and after it.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.addConnection(4, QStringLiteral("Sales"), QStringLiteral("Direct"));
        model.addConnection(7, QStringLiteral("Stock"), QStringLiteral("HTTP"));
        model.addConnection(4, QStringLiteral("Sales"), QStringLiteral("Direct"));
        // Traced by id, the rows go from 4, 7, 4 to 4, 0, 0, 7, 4 here. Removing id 4 takes the
        // last row and leaves 4, 0, 0, 7; removing two rows from the top leaves 0, 7; removing id
        // 7 leaves 0; the last call clears the rest. Inserting, removing and renaming are thus
        // seen at the start, in the middle and at the end of the list.
        QVERIFY(model.insertRows(1, 2));
        model.setText(7, QStringLiteral("Stock 2"));
        model.setWindowTitles(4, {QStringLiteral("Orders")});
        QVERIFY(model.removeConnection(4));
        QVERIFY(model.removeRows(0, 2));
        QVERIFY(model.removeConnection(7));
        QVERIFY(model.removeRows(0, model.rowCount()));
        QCOMPARE(model.rowCount(), 0);
    }

    // ---- Log dispatch -------------------------------------------------------
    void consoleFilter_data()
    {
        // The numbers are raw LogMessage type values, cast in consoleFilter(), so that a value
        // such as 1000, which has no type of its own, can be passed too.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("errorsOn");
        // In spite of its name the minimum is an upper bound: a line passes when its level is not
        // greater. Level 10 passes at 10, level 20 does not, and level 100 needs a minimum of 100.
        // The level and the flag of the type both have to agree, so an error with its flag on
        // still fails with level 100 against 20.
        QTest::addColumn<int>("minimum");
        QTest::addColumn<bool>("shown");
        QTest::newRow("comment at the minimum") << 1 << 10 << false << 10 << true;
        QTest::newRow("runtime above the minimum") << 2 << 20 << false << 10 << false;
        QTest::newRow("front end always on") << 4 << 0 << false << 10 << true;
        QTest::newRow("error switched off") << 8 << 0 << false << 10 << false;
        QTest::newRow("error switched on") << 8 << 0 << true << 10 << true;
        QTest::newRow("error on but too detailed") << 8 << 100 << true << 20 << false;
        // Turning errors on must not let HTTP lines through: type 256 stays hidden although its
        // level 0 is below the minimum.
        QTest::newRow("HTTP has its own flag") << 256 << 0 << true << 10 << false;
        QTest::newRow("unknown type passes") << 1000 << 0 << false << 10 << true;
        QTest::newRow("trace with minimum 100") << 1 << 100 << false << 100 << true;
    }
    // Writes the same line twice, first with the console hidden and then with it shown. As the
    // expected list holds at most one entry, a line buffered from the first write would show up as
    // a duplicate.
    void consoleFilter()
    {
        QFETCH(int, type);
        QFETCH(int, level);
        QFETCH(bool, errorsOn);
        QFETCH(int, minimum);
        monitor->setFlag(Monitor::ConsoleErrors, errorsOn);
        monitor->setConsoleMinimumLevel(minimum);
        FakeConsole console;
        monitor->setDebugConsole(&console);
        monitor->writeLog(LogMessage::MessageType(type), LogMessage::MessageLevel(level), QStringLiteral("line"),
                          QStringLiteral("5"));
        QVERIFY(console.lines.isEmpty()); // never while hidden, nor kept for later
        console.show();
        monitor->writeLog(LogMessage::MessageType(type), LogMessage::MessageLevel(level), QStringLiteral("line"),
                          QStringLiteral("5"));
        QFETCH(bool, shown);
        // FakeConsole notes a line as type, text and connection id, so an error appears as
        // "8|line|5".
        QCOMPARE(console.lines, shown ? QStringList{QStringLiteral("%1|line|5").arg(type)} : QStringList());
        monitor->setDebugConsole(nullptr);
        monitor->setFlag(Monitor::ConsoleErrors, false);
    }

    void recordingTakesConnectionLinesOnly()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("r.log"));
        // Errors are off for the console, yet the error of connection 12 is expected in the file:
        // recording does not follow the console's filter.
        monitor->setFlag(Monitor::ConsoleErrors, false);
        monitor->startLogRecording(file);
        // This call passes no connection id, which is what keeps the line out of the recording.
        monitor->writeLog(LogMessage::Error, LogMessage::Important, QStringLiteral("of no connection"));
        monitor->writeLog(LogMessage::Error, LogMessage::Trace, QStringLiteral("filtered on the console"),
                          QStringLiteral("12"));
        // The id is negative but it is given, so the line is recorded like that of an ordinary
        // connection.
        monitor->writeLog(LogMessage::Comment, LogMessage::Important, QStringLiteral("system"), QStringLiteral("-2"));
        monitor->stopLogRecording();
        QVERIFY(!monitor->isLogRecording());
        // Written after the stop to show that the file no longer grows. The file is opened for
        // reading afterwards, when recording has ended.
        monitor->writeLog(LogMessage::Runtime, LogMessage::Detail, QStringLiteral("after stop"), QStringLiteral("3"));
        QFile log(file);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        QVERIFY(text.startsWith("LOGVERSION=2\n"));
        QVERIFY(!text.contains("of no connection"));
        QVERIFY(text.contains("12:ERROR:"));
        QVERIFY(text.contains("-2:COMMENT:"));
        QVERIFY(!text.contains("after stop"));
        // Masks out everything but the read bits of group and others; the result must be empty, so
        // that the recorded log is readable by its owner but not by other accounts.
        QCOMPARE(log.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    }

    // ---- Options --------------------------------------------------------------
    void consoleMinimumLevelFromSettings_data()
    {
        // Levels from 0 to 100 are taken as stored, both ends included. 101, 150, -1 and a text
        // that is no number are not clamped to the nearest bound but replaced by the default 10.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("level");
        QTest::newRow("100") << QVariant(100) << 100;
        QTest::newRow("0") << QVariant(0) << 0;
        QTest::newRow("101") << QVariant(101) << 10;
        QTest::newRow("150") << QVariant(150) << 10;
        QTest::newRow("-1") << QVariant(-1) << 10;
        QTest::newRow("text") << QVariant(QStringLiteral("high")) << 10;
        QTest::newRow("absent") << QVariant() << 10;
    }
    void consoleMinimumLevelFromSettings()
    {
        QFETCH(QVariant, stored);
        // An invalid variant means that the attribute is to be absent, which differs from storing
        // an unusable value, so nothing is written for that row.
        if (stored.isValid())
            setStored(Monitor::CONSOLE_MINIMUM_LEVEL_ATTRIBUTE, stored);
        monitor->loadConfigurationAndSettings();
        QTEST(monitor->getConsoleMinimumLevel(), "level");
    }

    void settingsAreReadEvenWhenDisabled()
    {
        setStored(Monitor::CONSOLE_DISPLAYS_ERRORS_ATTRIBUTE, true);
        SettingsManager::getInstance()->setSettingsDisabled(true);
        monitor->loadConfigurationAndSettings();
        // Switched back before the check, because a failing QVERIFY returns at once and would
        // leave the shared settings manager disabled for later tests.
        SettingsManager::getInstance()->setSettingsDisabled(false);
        QVERIFY(monitor->testFlag(Monitor::ConsoleErrors));
    }

    void monospaceFamilyFromFontText()
    {
        setStored(Monitor::OVERRIDE_MONOSPACE_FONT_ATTRIBUTE, true);
        // A comma-separated font description whose first field is the family. Just that field
        // becomes the substitute for "monospace", so the text gives "menlo" without size or
        // weight.
        setStored(Monitor::MONOSPACE_FONT_ATTRIBUTE, QStringLiteral("Menlo,12,-1,5,50,0,0,0,0,0"));
        // The serif attribute is treated as a plain family name, so the ",1" stays in the
        // substitute. No override attribute is stored for it here, and it is applied all the same.
        setStored(Monitor::SERIF_FONT_ATTRIBUTE, QStringLiteral("Some Serif,1"));
        monitor->loadConfigurationAndSettings();
        // Qt keeps substitutes in lower case.
        QCOMPARE(QFont::substitute(QStringLiteral("monospace")), QStringLiteral("menlo"));
        QCOMPARE(QFont::substitute(QStringLiteral("serif")), QStringLiteral("some serif,1")); // taken whole
        // Font substitutes belong to the whole process and outlive the stored attribute. Removing
        // the settings is not enough: the reload is what puts the default family back.
        SettingsManager::getInstance()->remove(QStringLiteral("Monitor"));
        monitor->loadConfigurationAndSettings();
        QCOMPARE(QFont::substitute(QStringLiteral("monospace")), Monitor::MONOSPACE_FONT_DEFAULT.toLower());
    }

    // Installing the default font makes push buttons measure their common
    // minimum height again, with or without an overriding font; an empty
    // override text installs nothing.
    void defaultFontResetsTheButtonHeight_data()
    {
        QTest::addColumn<QVariant>("override");
        QTest::addColumn<QString>("font");
        // The height expected after the load: -1 is the reset value that makes the buttons measure
        // again, 7 is the marker the test has set, meaning the load left it alone.
        QTest::addColumn<int>("height");
        QTest::newRow("line-edit font") << QVariant(false) << QString() << -1;
        QTest::newRow("overriding font") << QVariant(true) << QStringLiteral("Sans Serif,17,-1,5,50,0,0,0,0,0") << -1;
        QTest::newRow("empty override") << QVariant(true) << QString() << 7;
    }
    void defaultFontResetsTheButtonHeight()
    {
        QFETCH(QVariant, override);
        QFETCH(QString, font);
        setStored(Monitor::OVERRIDE_DEFAULT_FONT_ATTRIBUTE, override);
        setStored(Monitor::DEFAULT_FONT_ATTRIBUTE, font);
        // Any value other than -1 would do as a marker, since the test must tell a reset from an
        // untouched height.
        WPushButton::ms_MinimumHeight = 7;
        // The load can replace the application-wide font, so the current one is kept and set again
        // at the end.
        QFont const before = QApplication::font();
        monitor->loadConfigurationAndSettings();
        QTEST(WPushButton::ms_MinimumHeight, "height");
        QApplication::setFont(before);
    }

    void httpRetries()
    {
        ConfigurationManager* configuration = ConfigurationManager::getInstance();
        // Empty fields are skipped and a field that is no number counts as 0, so the four fields
        // of ";;3;x" give the list 3, 0.
        configuration->setMonitorAttribute(Monitor::HTTP_RETRIES_SCHEME_ATTRIBUTE, QStringLiteral(";;3;x"));
        configuration->setMonitorAttribute(Monitor::HTTP_RETRIES_ATTRIBUTE, QStringLiteral("true"));
        monitor->loadConfigurationAndSettings();
        QCOMPARE(monitor->getHTTPRetriesList(), (QList<int>{3, 0}));
        // The scheme is still configured, but with retries switched off it is ignored and the list
        // is empty.
        configuration->setMonitorAttribute(Monitor::HTTP_RETRIES_ATTRIBUTE, QStringLiteral("false"));
        monitor->loadConfigurationAndSettings();
        QVERIFY(monitor->getHTTPRetriesList().isEmpty());
        // Drops both attributes, so the next load uses the built-in scheme of nine retries: three
        // each of 1, 2 and 4.
        configuration->reInitialize(QString());
        monitor->loadConfigurationAndSettings();
        QCOMPARE(monitor->getHTTPRetriesList(), (QList<int>{1, 1, 1, 2, 2, 2, 4, 4, 4}));
    }

    void securityLevelFromCommandLineWins()
    {
        ConfigurationManager* configuration = ConfigurationManager::getInstance();
        configuration->setMonitorAttribute(Monitor::SECURITY_LEVEL_ATTRIBUTE, QStringLiteral("1"));
        // A level of -1 means not set yet, so the following load takes the configured 1. From then
        // on the level is set, and a configured 3 no longer changes it. 0 is a real level, not
        // another way to say unset: given explicitly it also survives the load, although 3 is
        // configured.
        monitor->setSecurityLevel(-1);
        monitor->loadConfigurationAndSettings();
        QCOMPARE(monitor->getSecurityLevel(), 1);
        configuration->setMonitorAttribute(Monitor::SECURITY_LEVEL_ATTRIBUTE, QStringLiteral("3"));
        monitor->loadConfigurationAndSettings();
        QCOMPARE(monitor->getSecurityLevel(), 1); // an earlier load keeps it
        monitor->setSecurityLevel(0);             // as -A 0 does
        monitor->loadConfigurationAndSettings();
        QCOMPARE(monitor->getSecurityLevel(), 0);
        configuration->reInitialize(QString());
    }

    // A level set while the monitor runs (as the options page does) judges
    // the next runtime that connects; the runtime's key is not the client's.
    void securityLevelChangedAtRunTimeJudgesTheNextConnection()
    {
        // Put back, passed or failed.
        struct Restore {
            Monitor* monitor;
            int level;
            // Being a destructor, it also runs when one of the QVERIFY calls below returns early,
            // which lines at the end of the test would not.
            ~Restore()
            {
                monitor->setSecurityLevel(level);
                // The mode is set before setPort() because setPort() opens or closes the server
                // according to it. With NONE it ends listening, see the end of
                // setPortMovesAndKeepsClass().
                monitor->setListeningMode(Monitor::NONE);
                monitor->setPort(0, false, false);
            }
        } restore{monitor, monitor->getSecurityLevel()};
        monitor->setListeningMode(Monitor::LOCALHOST);
        // The server is opened once and stays up for all three rounds, so a changed level has to
        // work without listening again.
        monitor->setPort(MonitorTestEnv::freePort(), false, false);
        // Going from 3 to 0 and back to 3 covers both directions: loosening must admit a runtime
        // that was refused before, and tightening must refuse one again after another got in.
        for (int level : {3, 0, 3}) {
            monitor->setSecurityLevel(level);
            // A new runtime for each round, because the level is applied when a connection makes
            // its handshake.
            TcpRuntime runtime;
            QVERIFY(runtime.connect(monitor->getPort()));
            const QByteArray answer = runtime.handshake();
            // Compares two truth values: the answer must begin with "meta Client{" at level 0 and
            // must not at level 3. The answer itself is the failure message, which shows what the
            // monitor sent instead.
            QVERIFY2(answer.startsWith("meta Client{") == (level == 0), answer.constData());
            runtime.close();
        }
        // Sessions end through the event loop after their socket has closed. Waiting for the list
        // to empty keeps them from reaching into the next test, and it happens before the guard
        // stops the server.
        QTRY_VERIFY(CFEAui::getSessions().isEmpty());
    }

    // The configured icon file: any picture Qt reads, vector ones included;
    // a missing file or one that holds no picture keeps the built-in icon.
    void iconFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // null: no file
        QTest::addColumn<bool>("used");
        QImage red(16, 16, QImage::Format_RGB32);
        // One solid colour, so that a single pixel is enough to recognise the picture later.
        red.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The PNG is encoded into memory at run time, so the test needs no picture file of its
        // own; the SVG is written out as text for the same result.
        red.save(&buffer, "PNG");
        const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                               "<rect width='16' height='16' fill='#ff0000'/></svg>";
        QTest::newRow("PNG") << "red.png" << png << true;
        QTest::newRow("SVG") << "red.svg" << svg << true;
        QTest::newRow("missing file") << "absent.png" << QByteArray() << false;
        QTest::newRow("text named PNG") << "text.png" << QByteArray("no picture") << false;
        QTest::newRow("text named SVG") << "text.svg" << QByteArray("no picture") << false;
    }
    void iconFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, used);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // Null and not just empty decides here: the row for the missing file creates nothing. In
        // the other rows the QFile goes out of scope with this block, which flushes and closes it
        // before the monitor reads the path.
        if (!content.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        ConfigurationManager* configuration = ConfigurationManager::getInstance();
        configuration->setMonitorAttribute(Monitor::ICON_FILEPATH_ATTRIBUTE, path);
        monitor->loadConfigurationAndSettings();
        const QIcon icon = monitor->getIcon();
        // The icon has been fetched already, so the configuration can be reset before the checks.
        // A failing compare then cannot leave the monitor pointing into the temporary folder,
        // which is deleted on return.
        configuration->reInitialize(QString());
        monitor->loadConfigurationAndSettings();
        // A used picture is judged by the pixel at its centre. For a rejected one the cache keys
        // must match, which holds for copies of the same icon and not for one that merely looks
        // alike.
        if (used)
            QCOMPARE(icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
        else
            QCOMPARE(icon.cacheKey(), Branding::getDefaultIcon().cacheKey());
    }

    // ---- Paths ----------------------------------------------------------------
    void fileTransferCacheKeepsFolders()
    {
        const QString cache = Monitor::getFileTransferCacheLocation();
        // Checked before anything is cleaned: the test deletes files in this folder, so it must
        // lie inside the test environment and not in a user's real cache.
        QVERIFY(cache.startsWith(MonitorTestEnv::folder()));
        QVERIFY(cache.endsWith(QStringLiteral("ftcache")));
        QFile left(cache + QStringLiteral("/left.bin"));
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.close();
        QVERIFY(QDir(cache).mkpath(QStringLiteral("sub")));
        // Cleaning takes the files directly in the cache folder and leaves its subfolders
        // standing.
        Monitor::cleanFileTransferCacheLocation();
        QVERIFY(!QFile::exists(cache + QStringLiteral("/left.bin")));
        QVERIFY(QDir(cache + QStringLiteral("/sub")).exists());
    }

    void webComponentAndImagePaths()
    {
        const QString url = Monitor::getWebComponentPath();
        QVERIFY(url.startsWith(QStringLiteral("file:///")));
        QVERIFY(url.endsWith(QStringLiteral("/webcomponents/")));
        // Asking again must give the same address, with no second slash or folder name appended.
        QCOMPARE(Monitor::getWebComponentPath(), url);
        // No pics folder beside the test program: the program's own folder.
        QCOMPARE(Monitor::getDefaultImagePath(), Utilities::normalizePath(QCoreApplication::applicationDirPath()));
    }

    // ---- @-variables ------------------------------------------------------------
    void atVariables_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<QString>("expected");
        // Taken from the same helper the monitor's results are compared with, so the rows hold for
        // whichever account runs the tests.
        const QString local = Utilities::getLocalUserName();
        // The display number is the port less 6400: 6402 gives 2 and 6400, used in the rows below,
        // gives 0.
        QTest::newRow("display number") << "@SRVNUM" << 6402 << "" << false << "2";
        QTest::newRow("KVL") << "@KVL" << 6402 << "" << false
                             << "KVLSERVER=127.0.0.1:2; export KVLSERVER; KVLGUI=1; export KVLGUI; _KVLFEID="
                                    + Utilities::getFEID() + "; export _KVLFEID; _KVLFEID2=" + Utilities::getFEID2()
                                    + "; export _KVLFEID2";
        // With an automatic port the display number is replaced by a placeholder text instead of
        // 5, while @PORT still gives the number passed in.
        QTest::newRow("automatic port") << "@SRVNUM/@PORT" << 6405 << "" << true << "[_KVL_ZEL_REAL_PORT_]/6405";
        QTest::newRow("csh") << "@KVLCSH" << 6400 << "" << false
                             << "setenv KVLSERVER \"127.0.0.1:0\"; setenv KVLGUI 1; setenv _KVLFEID \""
                                    + Utilities::getFEID() + "\"; setenv _KVLFEID2 \"" + Utilities::getFEID2() + "\"";
        QTest::newRow("user given") << "@USER" << 6400 << "bob" << false << "bob";
        // A user that is itself the text "@USER" stands for the local account. It must not end up
        // in the result as it is.
        QTest::newRow("user @USER") << "@USER" << 6400 << "@USER" << false << local;
        // A variable needs no separator around it: the letters before and after "@USER" are kept,
        // and the local account fills in when no user is given.
        QTest::newRow("no user") << "x@USERy" << 6400 << "" << false << "x" + local + "y";
        QTest::newRow("lower-case user") << "@LUSR" << 6400 << "" << false << local.toLower();
        // "@FEID" is the beginning of "@FEID2". Were the shorter name replaced first, "@FEID2"
        // would become the first id followed by a stray 2, so the order of replacement matters.
        QTest::newRow("ids, longer first") << "@FEID2|@FEID" << 6400 << "" << false
                                           << Utilities::getFEID2() + "|" + Utilities::getFEID();
        QTest::newRow("export") << "@E_SRV" << 6400 << "" << false << "export KVLSERVER";
        QTest::newRow("version") << "@4GLSRVVER" << 6400 << "" << false << Utilities::getFE_VERSIONBUILD();
    }
    void atVariables()
    {
        QFETCH(QString, text);
        QFETCH(int, port);
        QFETCH(QString, user);
        QFETCH(bool, automatic);
        // The fourth argument is the address used for @IP. These rows pass none, and the server
        // variables are then expected to name 127.0.0.1.
        QTEST(monitor->mapAtVariables(text, port, user, QString(), automatic), "expected");
    }

    void atVariablesUseListeningPortBelowOne()
    {
        const int port = MonitorTestEnv::freePort();
        // A listening server is needed here, because its port is the one that replaces a port of 0
        // or -1.
        monitor->setListeningMode(Monitor::LOCALHOST);
        monitor->setPort(port, false, false);
        QCOMPARE(monitor->mapAtVariables(QStringLiteral("@PORT"), 0, QString(), QString(), false), QString::number(port));
        // A port below one affects the port alone: an address passed by the caller is used
        // unchanged.
        QCOMPARE(monitor->mapAtVariables(QStringLiteral("@IP"), -1, QString(), QStringLiteral("10.1.2.3"), false),
                 QStringLiteral("10.1.2.3"));
        monitor->setListeningMode(Monitor::NONE);
        monitor->setPort(port, false, false);
    }

    void environmentReferences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Read from the environment at run time, so the expected texts fit any machine.
        const QString home = QString::fromLocal8Bit(qgetenv("HOME"));
        QTest::newRow("set variable") << "$(HOME)/bin" << home + "/bin";
        // A reference to an unset variable stays in the text as written instead of turning into
        // nothing, which would silently change a path such as this one into "/x".
        QTest::newRow("unset variable") << "$(ZEL_NOT_SET_ANYWHERE)/x" << "$(ZEL_NOT_SET_ANYWHERE)/x";
        QTest::newRow("no closing parenthesis") << "a $(HOME" << "a $(HOME";
        // The name itself contains a pair of parentheses, so the first closing one must not end
        // it. The row expects ZEL_PROGRAMS(x86) to be set to C:\P86 before the test runs.
        QTest::newRow("name with parentheses") << "$(ZEL_PROGRAMS(x86))\\a" << "C:\\P86\\a";
        QTest::newRow("two references") << "$(HOME):$(HOME)" << home + ":" + home;
    }
    void environmentReferences()
    {
        QFETCH(QString, text);
        QTEST(Monitor::mapEnvironmentVariables(text), "expected");
    }

    // ---- Instance messages and overrides ----------------------------------------
    void instanceMessageType_data()
    {
        // The rows fix the order of precedence: a shortcut name beats the address, the command,
        // help and a shortcut file; an address beats a command; a command beats help. With none of
        // these the other instance is asked to show itself, unless the start was minimised, in
        // which case there is nothing to send.
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("help");
        QTest::addColumn<bool>("minimized");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("type");
        QTest::newRow("nothing") << "" << "" << "" << false << false << "" << "show";
        QTest::newRow("nothing, minimised") << "" << "" << "" << false << true << "" << QString();
        QTest::newRow("help") << "" << "" << "" << true << false << "" << "help";
        QTest::newRow("shortcut wins") << "Sales" << "http://x" << "ls" << true << false << "" << "shortcut";
        // The type of an address message is a lone carriage return and not a word. It does not
        // collide with the newline that separates the fields.
        QTest::newRow("url") << "" << "http://x" << "ls" << false << false << "" << "\r";
        QTest::newRow("command") << "" << "" << "ls" << true << false << "" << "direct";
        QTest::newRow("shortcut file") << "" << "" << "" << false << true << "file:///a/b.zel" << "shortcutFile";
        QTest::newRow("shortcut in a file") << "S" << "" << "" << false << true << "file:///a/b.zel" << "shortcut";
    }
    void instanceMessageType()
    {
        Monitor::StartOptions options;
        QFETCH(QString, shortcut);
        QFETCH(QString, url);
        QFETCH(QString, command);
        QFETCH(QString, file);
        QFETCH(QString, type);
        options.shortcutName = shortcut;
        options.applicationUrl = url;
        options.command = command;
        QFETCH(bool, help);
        QFETCH(bool, minimized);
        options.help = help;
        options.minimized = minimized;
        options.shortcutFileUrl = QUrl(file);
        const QString message = Monitor::buildInstanceMessage(options);
        // A null type marks the row in which no message may be built; there are no fields to look
        // at then.
        if (type.isNull()) {
            QVERIFY(message.isNull());
            return;
        }
        const QStringList fields = message.split(QLatin1Char('\n'));
        // The count is fixed, whatever options are given, because the reader finds the values by
        // position. Field 0 is the type, field 5 the terminal protocol with -1 for not given, and
        // field 12 the address of the shortcut file.
        QCOMPARE(fields.size(), 14);
        QCOMPARE(fields.at(0), type);
        QCOMPARE(fields.at(5), QStringLiteral("-1"));
        QCOMPARE(fields.at(12), file);
    }

    void instanceMessageFieldsAndTrailingSlash()
    {
        Monitor::StartOptions options;
        options.host = QStringLiteral("h");
        options.user = QStringLiteral("u");
        options.terminalProtocol = Monitor::TELNET;
        options.loginBoxPolicy = 1;
        options.shortcutFileUrl = QUrl(QStringLiteral("http://server/dir/"));
        options.applicationUrl = QStringLiteral("http://app/");
        const QStringList fields = Monitor::buildInstanceMessage(options).split(QLatin1Char('\n'));
        // The closing slash is cut from the shortcut file's address in field 12 but kept on the
        // application's address in field 13. Telnet is protocol 0, so field 5 reads 0 and is
        // distinct from the -1 of an option that was not given.
        QCOMPARE(fields, (QStringList{"\r", "h", "u", "", "", "0", "-1", "-1", "-1", "1", "", "", "http://server/dir",
                                      "http://app/"}));
    }

    void messageOverridesOfDirectShortcut()
    {
        std::unique_ptr<Shortcut> shortcut(Shortcut::create(Shortcut::Direct));
        // The cast relies on create() having been asked for the Direct type; the unique_ptr stays
        // the owner and direct is just a view of the same object.
        auto* direct = static_cast<DirectShortcut*>(shortcut.get());
        // A port unlike any protocol's default, so that the later 23 can only come from the
        // message.
        direct->setTerminalPort(2222);
        // Positions follow buildInstanceMessage(): host, user, password, key file and protocol in
        // fields 1 to 5, the host command in field 10. The list stops there, so the override has
        // to cope with fewer than 14 fields.
        const QStringList fields{"direct", "host1", "ann", "secret", "key.ppk", "0", "0", "0", "-1", "1", "run me"};
        monitor->overrideShortcutAttributesWithInstanceMessage(direct, fields);
        QCOMPARE(direct->getHostName(), QStringLiteral("host1"));
        QCOMPARE(direct->getUserName(), QStringLiteral("ann"));
        QCOMPARE(direct->getKeyFile(), QStringLiteral("key.ppk"));
        QCOMPARE(int(direct->getProtocol()), int(DirectShortcut::TELNET));
        QCOMPARE(direct->getTerminalPort(), 23); // the protocol's port
        QCOMPARE(direct->getHostCommand(), QStringLiteral("run me"));
        QVERIFY(direct->showTerminal() && direct->keepPassword() && direct->showFirstLogin());
        QVERIFY(direct->getPassword().isNull()); // a message's password is only stored
        // The key is made of user, host and port. It is found under 23 and not 2222, so the
        // password must be stored after the protocol has moved the port; in the other order a
        // later lookup would miss it.
        QCOMPARE(PasswordsManager::getInstance()->getPassword(PasswordsManager::generatePasswordKey("ann", "host1", 23), false),
                 QStringLiteral("secret"));
    }

    void monitorOverridesKeepThePort()
    {
        Monitor::StartOptions options;
        std::unique_ptr<Shortcut> shortcut(Shortcut::create(Shortcut::Direct));
        auto* direct = static_cast<DirectShortcut*>(shortcut.get());
        direct->setTerminalPort(2222);
        direct->setUserName(QStringLiteral("kept"));
        // No override given: nothing changes.
        monitor->overrideShortcutAttributesWithMonitor(direct);
        QCOMPARE(direct->getUserName(), QStringLiteral("kept"));
        QCOMPARE(direct->getTerminalPort(), 2222);
        // The message's protocol moves the port, the monitor's would not.
        monitor->overrideShortcutAttributesWithInstanceMessage(direct, {"direct", "", "", "", "", "3"});
        QCOMPARE(direct->getTerminalPort(), 22);
        QCOMPARE(int(direct->getProtocol()), int(DirectShortcut::SSH2));
        // A protocol a direct shortcut cannot hold keeps its own; the port
        // still follows the message's number.
        monitor->overrideShortcutAttributesWithInstanceMessage(direct, {"direct", "", "", "", "", "6"});
        QCOMPARE(int(direct->getProtocol()), int(DirectShortcut::SSH2));
        QCOMPARE(direct->getTerminalPort(), 21);
        // A number that belongs to no protocol moves the port to 6400, not back to an earlier
        // value, while the shortcut still keeps SSH2.
        monitor->overrideShortcutAttributesWithInstanceMessage(direct, {"direct", "", "", "", "", "99"});
        QCOMPARE(int(direct->getProtocol()), int(DirectShortcut::SSH2));
        QCOMPARE(direct->getTerminalPort(), 6400);
    }

    void overridesOfHttpAndLocalShortcuts()
    {
        std::unique_ptr<Shortcut> http(Shortcut::create(Shortcut::HTTP));
        static_cast<HTTPShortcut*>(http.get())->setUrl(QUrl(QStringLiteral("https://old.example:8443/app")));
        // Just the host of the address is exchanged: scheme, port 8443 and path remain, so
        // old.example becomes new.example and nothing else moves.
        monitor->overrideShortcutAttributesWithInstanceMessage(http.get(), {"\r", "new.example", "u", "", "", "-1",
                                                                              "-1", "-1", "0"});
        auto* h = static_cast<HTTPShortcut*>(http.get());
        QCOMPARE(h->getUrl().toString(), QStringLiteral("https://new.example:8443/app"));
        QCOMPARE(h->getUserName(), QStringLiteral("u"));
        QVERIFY(h->allowPersistentSave());

        std::unique_ptr<Shortcut> local(Shortcut::create(Shortcut::Local));
        // The type field is a mere "x" here: the override goes by the kind of shortcut it is
        // handed. The command is split after the program, and the quotes around "two words" stay
        // in the parameters so that they still form one argument later.
        monitor->overrideShortcutAttributesWithInstanceMessage(local.get(), {"x", "host", "user", "", "", "-1", "-1",
                                                                               "-1", "-1", "-1",
                                                                               "/bin/prog \"two words\" x"});
        auto* l = static_cast<LocalShortcut*>(local.get());
        QCOMPARE(l->getExecutable(), QStringLiteral("/bin/prog"));
        QCOMPARE(l->getParameters(), QStringLiteral("\"two words\" x"));
    }

    void storedShortcutsStartAsCopies()
    {
        QTemporaryDir dir;
        // The started program creates this file, which gives the test visible proof that a process
        // really ran.
        const QString touched = dir.filePath(QStringLiteral("started"));
        std::unique_ptr<Shortcut> stored(Shortcut::create(Shortcut::Local, QStringLiteral("Toucher"), true, QString()));
        auto* local = static_cast<LocalShortcut*>(stored.get());
        local->setExecutable(QStringLiteral("/usr/bin/touch"));
        local->setParameters(touched);
        // The shortcut is written to the settings and then loaded, so the monitor starts the entry
        // of its own model and not the object held here.
        QVERIFY(stored->serialize());
        monitor->loadConfigurationAndSettings();
        // Makes sure that no cursor is left from before; otherwise the check after the start would
        // prove nothing.
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(monitor->startShortcut(QStringLiteral("Toucher"), false));
        // A start shows the busy cursor for a while.
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        QTRY_VERIFY(QFile::exists(touched));
        // Removed so that the file's return below is evidence of the second start and not a
        // remnant of the first.
        QVERIFY(QFile::remove(touched));
        // Looks up the row of the same shortcut to cover the other way of starting it, by position
        // instead of by name.
        const int row = monitor->getShortcutsModel()->getShortcuts().indexOf(
            monitor->getShortcutsModel()->findShortcut(QStringLiteral("Toucher")));
        QVERIFY(monitor->startShortcut(row));
        QTRY_VERIFY(QFile::exists(touched));
        QVERIFY(!monitor->startShortcut(-1));
        QVERIFY(!monitor->startShortcut(QStringLiteral("toucher"), true)); // names are case-sensitive
        // Qt stacks override cursors, so this becomes null only after each one set has been
        // restored. The longer timeout allows for cursors that stay on for a while after the
        // program has started.
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::overrideCursor(), 10000); // both starts' cursors went
        // The stored entry is deleted and the model loaded again, so that later tests do not find
        // this shortcut.
        SettingsManager::getInstance()->remove(QStringLiteral("Shortcuts"));
        monitor->loadConfigurationAndSettings();
    }

    // ---- Listening server -------------------------------------------------------
    void setPortMovesAndKeepsClass()
    {
        const int port = MonitorTestEnv::freePort();
        QTcpServer taken;
        // Occupies the chosen port, so the monitor has to move on to the next one: with port P
        // taken it ends up at P + 1, which must therefore be free.
        QVERIFY(taken.listen(QHostAddress::LocalHost, quint16(port)));
        monitor->setListeningMode(Monitor::AUTO);
        monitor->setPort(port, false, false);
        QCOMPARE(monitor->getPort(), port + 1);
        QVERIFY(!monitor->isListeningOnAnyAddress());
        // A direct shortcut asks for every address: same port, other class.
        monitor->setPort(port + 1, true, false);
        QCOMPARE(monitor->getPort(), port + 1);
        QVERIFY(monitor->isListeningOnAnyAddress());
        // The same request again changes nothing.
        monitor->setPort(port + 1, true, false);
        QVERIFY(monitor->isListeningOnAnyAddress());
        // Without connections the server goes back to localhost later.
        monitor->endMonitorIfNeeded();
        QVERIFY(monitor->isRelistenPending());
        // The pending relisten would change the server behind the checks that follow, so it is
        // cancelled once its existence has been seen.
        monitor->stopRelistenTimer();
        // In this mode the request for every address is overruled: setPort() still gets true, but
        // the server stays on localhost.
        monitor->setListeningMode(Monitor::LOCALHOST);
        monitor->setPort(port + 1, true, false);
        QVERIFY(!monitor->isListeningOnAnyAddress());
        QTcpSocket socket;
        // A real connection shows that the server accepts clients after all the changes and does
        // not merely report a port.
        socket.connectToHost(QHostAddress::LocalHost, quint16(port + 1));
        QVERIFY(socket.waitForConnected(3000));
        monitor->setListeningMode(Monitor::NONE);
        // With mode NONE the port passed in is disregarded: the server closes and the monitor
        // reports -1.
        monitor->setPort(port + 1, false, false);
        QCOMPARE(monitor->getPort(), -1);
    }

    void listeningModeNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        // Names are matched without regard to case and anywhere in the text, so "xxANYxx" still
        // means ANY. A text that names no mode gives AUTO.
        QTest::newRow("none") << "none" << int(Monitor::NONE);
        QTest::newRow("ANY") << "ANY" << int(Monitor::ANY);
        QTest::newRow("localhost") << "LocalHost" << int(Monitor::LOCALHOST);
        QTest::newRow("contains") << "xxANYxx" << int(Monitor::ANY);
        QTest::newRow("empty") << "" << int(Monitor::AUTO);
        QTest::newRow("null") << QString() << int(Monitor::AUTO);
    }
    void listeningModeNames()
    {
        QFETCH(QString, text);
        QTEST(Monitor::stringToListeningMode(text), "mode");
    }

    void smallConversions()
    {
        QCOMPARE(Monitor::stringToTerminalProtocol(QStringLiteral("telnet")), int(Monitor::TELNET));
        QCOMPARE(Monitor::stringToTerminalProtocol(QStringLiteral("ssh2")), int(Monitor::SSH2));
        // A name that is not known falls back to SSH, so a caller cannot tell a typing error from
        // a wanted SSH.
        QCOMPARE(Monitor::stringToTerminalProtocol(QStringLiteral("x")), int(Monitor::SSH));
        QCOMPARE(Monitor::terminalProtocolToString(1), QStringLiteral("SSH"));
        QVERIFY(!Monitor::getLFStyle(QStringLiteral("no such style")));
        // Asked twice on purpose: an unknown name has to fail the second time as well, just as a
        // known one below has to give the same object again. That object is shared between
        // callers, so none of them may delete it.
        QVERIFY(!Monitor::getLFStyle(QStringLiteral("no such style")));
        QStyle* fusion = Monitor::getLFStyle(QStringLiteral("Fusion"));
        QVERIFY(fusion);
        QCOMPARE(fusion->objectName(), QStringLiteral("Fusion"));
        QCOMPARE(Monitor::getLFStyle(QStringLiteral("Fusion")), fusion);
    }

    // ---- Registered main windows ------------------------------------------------
    void registeredWindowsFollowTheFlags()
    {
        // Set before any window exists. The windows register as they are built and must receive
        // the flags already in force, not just later changes.
        monitor->setDebug(true);
        auto* first = new FakeMainWindow;
        auto* second = new FakeMainWindow;
        QVERIFY(first->debug && second->debug);
        // The window registered first serves as parent, although a second one exists.
        QCOMPARE(monitor->getZELParent(), first);
        monitor->setDebug(false);
        monitor->setAdmin(true);
        QVERIFY(!first->debug && second->admin);
        QVERIFY(ConfigurationManager::getInstance()->isAdminMode());
        // The layers below the monitor switch it through the log facade.
        Diagnostics::setDebug(true);
        QVERIFY(first->debug && second->debug);
        Diagnostics::setDebug(false);
        QVERIFY(!second->debug);
        // Clearing and loading the settings reach each registered window through its own hook,
        // which FakeMainWindow counts.
        monitor->clearSettings();
        QCOMPARE(first->clearedButtonUpdates, 1);
        monitor->loadConfigurationAndSettings();
        QCOMPARE(second->reloads, 1);
        monitor->setAdmin(false);

        // Watches the second window, because the pointer itself can no longer be used once the
        // window is gone.
        QSignalSpy gone(second, &QObject::destroyed);
        monitor->closeRegisteredZEL();
        // Closing deletes the windows by way of the event loop, so the test waits for the signal
        // and then lets the list run empty.
        QVERIFY(gone.wait(2000));
        QTRY_VERIFY(monitor->registeredZEL().isEmpty());
        // Closing all main windows is not the same as ending the monitor: it goes on running and
        // hands out its default parent in place of a window.
        QVERIFY(!monitor->isQuitting());
        QCOMPARE(monitor->getZELParent()->objectName(), QStringLiteral("MonitorDefaultParent"));
    }

    // A window deleted without unregistering leaves the list, and the
    // monitor's later calls no longer reach it.
    void windowDeletedWithoutUnregisteringIsForgotten()
    {
        // Built with false, the window does not register itself, so the explicit call below makes
        // the one entry the list is expected to hold.
        auto* window = new FakeMainWindow(false);
        monitor->registerZEL(window);
        QCOMPARE(monitor->registeredZEL(), QList<QWidget*>{window});
        delete window;
        QVERIFY(monitor->registeredZEL().isEmpty());
        // These calls visit each registered window and have no checks of their own: a pointer left
        // in the list would make them use a deleted object.
        monitor->setDebug(true);
        monitor->setAdmin(true);
        monitor->clearSettings();
        monitor->loadConfigurationAndSettings();
        monitor->setAdmin(false);
        monitor->setDebug(false);
    }

    void consoleGoneWithItsWidget()
    {
        monitor->setFlag(Monitor::ConsoleErrors, true);
        // Created on the heap so that it can be deleted while the monitor still has it as its
        // console.
        auto* console = new FakeConsole;
        monitor->setDebugConsole(console);
        console->show();
        monitor->writeLog(LogMessage::Error, LogMessage::Important, QStringLiteral("seen"), QStringLiteral("3"));
        QCOMPARE(console->lines, QStringList{QStringLiteral("8|seen|3")});
        // The monitor hands out the sink interface, so the widget pointer is converted to that
        // type before the two are compared.
        QCOMPARE(monitor->getDebugConsole(), static_cast<DebugConsoleSink*>(console));
        delete console;
        QVERIFY(!monitor->getDebugConsole());
        // Must do nothing for the deleted console: errors are still switched on, so the missing
        // console alone stops the line.
        monitor->writeLog(LogMessage::Error, LogMessage::Important, QStringLiteral("after"), QStringLiteral("3"));
        monitor->setFlag(Monitor::ConsoleErrors, false);
    }

    void quitRefusedWhileModalWindowIsOpen()
    {
        QWidget modal;
        modal.setWindowModality(Qt::ApplicationModal);
        modal.show();
        // endMonitor() is judged by whether a modal window is active, so the test waits until the
        // application knows of it.
        QTRY_VERIFY(QApplication::activeModalWidget());
        monitor->endMonitor();
        // The refusal also keeps the test program itself running, since the monitor lives in the
        // same process.
        QVERIFY(!monitor->isQuitting());
    }
};

ZEL_TEST(TestMonitorServices);
#include "tst_monitorservices.moc"
