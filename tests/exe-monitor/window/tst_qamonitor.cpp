// The test programs' monitor, settings and environment commands, called by a
// scripted runtime over a real socket, acting on the real monitor, its
// window, its terminals (the fake kvltty) and the real settings store.
#include "controller/frontcalls/dll.h"
#include "controller/http/httpsettings.h"
#include "controller/qa/qa.h"
#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/config/directshortcut.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/config/shortcut.h"
#include "exe-monitor/foundation/connectionsettings.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/programstarter.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/shortcutsmodel.h"
#include "exe-monitor/monitor/terminalsmodel.h"
#include "exe-monitor/window/zel.h"
#include "tests/common/testrunner.h"
#include "tests/support/callingruntime.h"
#include "tests/exe-monitor/window/pageanswers.h"
#include "tests/exe-monitor/window/windowfixture.h"
#include "tests/support/terminalfixture.h"
#include "tests/view/settingsfixture.h"
#include "view/windows/nuserinterface.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopWidget>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QCloseEvent>

#include <memory>

namespace qamonitor {

// The scripted runtime's transport counts its deletions for the session tests.

using Answer = CallingRuntime;

// Each command goes to the module "qa" and is followed by an empty order, whether it succeeded or
// was refused. What comes back is the answer as text, which the tests compare whole, status and
// records together.
QString qa(CallingRuntime& runtime, QString const& command, QStringList const& params = {})
{
    QString const answer = runtime.call(QStringLiteral("qa"), command, params);
    runtime.order(QByteArray());
    return answer;
}

// The values of a result in the order the runtime receives them.
QString result(QStringList const& records)
{
    return Answer::values(0, records);
}

// Stands for success without a value: the result format with no records in it. Commands such as
// setNativeEvents answer this way, while cleanup and the two remove commands are compared with
// status 0.
QString empty()
{
    return result({});
}

// "settings" answers a text #1 and a number #2; #2 reaches the runtime first.
QString settingsAnswer(QString const& text, int found)
{
    // found is 1 when a read met a stored key or a write went through, and 0 when a read fell back
    // to its default. remove_key and flush answer 0 too, so 0 alone is no sign of failure.
    return result({Answer::integer(2, found), Answer::string(1, text)});
}

// Sorted: the model keeps its own order.
QStringList shortcutNames()
{
    QStringList names;
    for (Shortcut* shortcut : Monitor::getInstance()->getShortcutsModel()->getShortcuts())
        names << shortcut->getName();
    // QStringList sorts by case here, capitals first, so expected lists must read "QARUNNER_main",
    // "Sales", "qaRunner1".
    names.sort();
    return names;
}

// The list lives in a function because recordStart is passed as a plain function pointer and
// cannot carry state of its own. It outlives a single test, so a test clears it before it counts
// on its content.
QStringList& started()
{
    static QStringList programs;
    return programs;
}

// Notes the program's name and reports success, so a test can see what a shortcut would start. The
// arguments are dropped.
bool recordStart(QString const& program, QStringList const&)
{
    started() << program;
    return true;
}

// config.xml holding local shortcuts of these names, each starting a program
// of its own name in lower case.
void storeShortcuts(WindowEnvironment const& environment, QStringList const& names)
{
    Monitor::getInstance()->setAdmin(true);
    QFile file(environment.path(QStringLiteral("config.xml")));
    // A failing QVERIFY returns from this helper only; the calling test is marked as failed but
    // carries on with the shortcuts it had before.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vnr version=\"2\">\n");
    // Names go into the XML unescaped, so they must not contain quotes, ampersands or angle
    // brackets. "Sales" becomes a shortcut named Sales with the executable "sales", which lets a
    // test tell the name from the program.
    for (QString const& name : names)
        file.write(QStringLiteral("  <Shortcut name=\"%1\" type=\"local\" executable=\"%2\"/>\n")
                       .arg(name, name.toLower())
                       .toUtf8());
    file.write("</vnr>\n");
    // Closing writes out what is still buffered; the configuration is read from the same file
    // straight after. The model is loaded last, since it is to show the shortcuts of the new
    // configuration.
    file.close();
    ConfigurationManager::getInstance()->reInitialize(file.fileName());
    Monitor::getInstance()->getShortcutsModel()->loadShortcuts();
}

// The custom word lists' folder beside the program, made for the test and
// removed after it.
class DicFolder {
public:
    DicFolder() : m_path(QCoreApplication::applicationDirPath() + QStringLiteral("/../etc"))
    {
        // Must be asked before mkpath, after which the folder exists in either case. The
        // destructor relies on it to leave a folder alone that was there before the test.
        m_made = !QDir(m_path).exists();
        QDir().mkpath(m_path);
    }
    ~DicFolder()
    {
        // A name may be registered twice or belong to a file that never came to be; remove then
        // just returns false.
        for (QString const& name : m_files)
            QFile::remove(path(name));
        // rmdir removes an empty folder only, so a file that nobody registered keeps the folder on
        // disk.
        if (m_made)
            QDir().rmdir(m_path);
    }
    QString path(QString const& name) const { return m_path + QLatin1Char('/') + name; }
    void write(QString const& name, QByteArray const& bytes)
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Registered only once the file could be opened. The bytes reach the disk when the local
        // QFile is destroyed at the end of the function.
        m_files << name;
    }
    QByteArray read(QString const& name) const
    {
        QFile file(path(name));
        // The marker text keeps a missing file apart from an empty one, which would read as no
        // bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Registers a file for removal without creating it. Tests use it for files that the command
    // under test writes, and call it first, so that the file also goes when a check fails midway.
    void forget(QString const& name) { m_files << name; }

private:
    QString m_path;
    bool m_made = false;
    QStringList m_files;
};

// A window that gives in to a close event, as the client's own windows do.
class Closable : public QWidget {
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Counting lets a test ask for exactly one close event. Hiding the window also takes it
        // off the application's active modal or popup windows.
        ++closes;
        hide();
        event->accept();
    }
};

// The back end of an application reached through its application server,
// which announced where its web components live.
class AppServerTransport : public LineTransport {
public:
    using LineTransport::LineTransport;
    int backEndType() const override { return 1; }
    // ignoreTheServersComponents expects exactly this text from getWebComponentPath(), with the
    // slash at its end.
    QString componentUrl() const override { return QStringLiteral("http://appserver.test/components/"); }
};

// A runtime behind an application server that makes one front-end call at
// a time (the scripted runtime's calls, on a session of that back end).
class AppServerRuntime {
public:
    // Both ends of the connection live in this one thread: m_runtime plays the program, and
    // m_session is the client's side on the accepted socket. The connection must stand before the
    // first line is sent, and the view must exist before a test calls view().
    AppServerRuntime()
    {
        // Without a port given the system picks a free one, which is why the next line asks the
        // server for it.
        m_server.listen(QHostAddress::LocalHost);
        m_runtime.connectToHost(QHostAddress::LocalHost, m_server.serverPort());
        m_server.waitForNewConnection(5000);
        m_session.reset(new CFEAui(new AppServerTransport(m_server.nextPendingConnection(), 7001)));
        m_runtime.waitForConnected(5000);
        send("meta Connection{{encoding \"UTF-8\"}{protocolVersion \"102\"}{interfaceVersion \"110\"}"
             "{runtimeVersion \"3.10.05\"}{frontEndID \"{peer-1}\"}}");
        // The reply to the meta line is taken off the socket here; otherwise the first call()
        // would read it as its own answer.
        receive();
        // This order has number 0, so m_order starts at 0 and the first call sends order 1.
        send("om 0{{an -1 UserInterface 0{{runtimeStatus \"interactive\"}}{}}}");
        // The session handles the order only when the event loop runs, so the view and its main
        // node appear some time later. QTRY_VERIFY keeps events going while it waits.
        QTRY_VERIFY(m_session->getView() && m_session->getView()->getMainNode());
    }
    View* view() const { return m_session->getView(); }
    // Sends a function call with exactly one parameter, then waits for the answer. The command and
    // the parameter are put into the line unescaped, so they must be free of quotes, backslashes
    // and braces. A command without a real parameter, such as startQA, gets an empty text.
    QString call(QString const& command, QString const& parameter)
    {
        // A call uses up two order numbers, one for itself and one for the empty order after it.
        // The first call is order 1 with the nodes 10 and 11, the second is order 3 with the nodes
        // 30 and 31, so node numbers do not repeat.
        int const order = ++m_order;
        send(QStringLiteral("om %1{{an 0 FunctionCall %2{{moduleName \"qa\"}{name \"%3\"}{paramCount \"1\"}}"
                            "{{FunctionCallParameter %4{{dataType \"STRING\"}{isNull \"0\"}{value \"%5\"}}{}}}}}")
                 .arg(order)
                 .arg(order * 10)
                 .arg(command)
                 .arg(order * 10 + 1)
                 .arg(parameter)
                 .toUtf8());
        QString const answer = QString::fromUtf8(receive());
        // The empty order closes the exchange as in qa(), and takes the next number so that the
        // sequence has no gap.
        send("om " + QByteArray::number(++m_order) + "{}");
        // Strips the envelope: the text after the first "{}{" without the last character, which
        // closes the brace. From "x{}{abc}" stays "abc", the form that empty() and
        // Answer::status() are compared with.
        return answer.mid(answer.indexOf(QLatin1String("{}{")) + 3).chopped(1);
    }

private:
    void send(QByteArray const& line)
    {
        // The newline ends the message; receive() waits for a whole line in the same way. flush
        // hands the bytes to the system at once instead of at the next turn of the event loop.
        m_runtime.write(line + "\n");
        m_runtime.flush();
    }
    QByteArray receive()
    {
        QElapsedTimer clock;
        clock.start();
        // Waiting has to run the event loop, because the session that must answer lives in this
        // same thread; a blocking wait on the socket would keep it from working. After 5 seconds
        // the loop gives up and returns what has arrived, possibly nothing.
        while (!m_runtime.canReadLine() && clock.elapsed() < 5000)
            QTest::qWait(5);
        return m_runtime.readLine().trimmed();
    }

    QTcpServer m_server;
    QTcpSocket m_runtime;
    // Declared after the server and therefore destroyed before it. QTcpServer makes an accepted
    // socket its child, so the session must be gone before the server deletes what is left.
    std::unique_ptr<CFEAui> m_session;
    int m_order = 0;
};

// The tests share one pattern: a runtime sends a command through qa(), the answer is compared as
// text, and the effect is then looked up in the real object. Monitor, settings, hooks and debug
// switches belong to the process, so what one test changes there can reach the next.
class TestQAMonitor : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and before each row of a data-driven one.
    void init() { resetSettings(); }

    // Reads, writes, removals and their counts, as the runtime sees them.
    void settingsReadAndWrite()
    {
        CallingRuntime runtime;
        struct Step {
            QStringList params;
            QString answer;
        };
        // The order matters, as later steps read what earlier ones stored. Bytes travel as hex:
        // "4142" is stored as "AB", and the default "AB" comes back as "4142". A stored text that
        // is no number reads as 0, not as the default 7, because the key exists. write_int with
        // "x" stores 0. Removing "T/sub" takes "T/sub/a" along. A wrong number of parameters gives
        // -3, while an unknown operation or type gives an empty text and 0.
        QList<Step> const steps = {
            {{"read_string", "T/name", "fallback"}, settingsAnswer("fallback", 0)},
            {{"write_string", "T/name", "Zoë"}, settingsAnswer("", 1)},
            {{"read_string", "T/name", "fallback"}, settingsAnswer("Zoë", 1)},
            {{"write_bytes", "T/bytes", "4142"}, settingsAnswer("", 1)},
            {{"read_bytes", "T/bytes", ""}, settingsAnswer("4142", 1)},
            {{"read_bytes", "T/none", "AB"}, settingsAnswer("4142", 0)},
            {{"write_int", "T/number", "42"}, settingsAnswer("", 1)},
            {{"read_int", "T/number", "7"}, settingsAnswer("42", 1)},
            {{"read_int", "T/name", "7"}, settingsAnswer("0", 1)},
            {{"read_int", "T/none", "12"}, settingsAnswer("12", 0)},
            {{"read_int", "T/none", "x"}, settingsAnswer("0", 0)},
            {{"write_int", "T/sub/a", "x"}, settingsAnswer("", 1)},
            {{"read_string", "T/sub/a", ""}, settingsAnswer("0", 1)},
            {{"remove_key", "T/sub"}, settingsAnswer("", 0)},
            {{"read_string", "T/sub/a", "gone"}, settingsAnswer("gone", 0)},
            {{"flush"}, settingsAnswer("", 0)},
            {{"write", "T/name", "other"}, settingsAnswer("", 0)},
            {{"read_other", "T/name", "d"}, settingsAnswer("", 0)},
            {{"unknown"}, settingsAnswer("", 0)},
            {{"flush", "T/name"}, Answer::status(-3)},
            {{"remove_key"}, Answer::status(-3)},
            {{"write_string", "T/name"}, Answer::status(-3)},
            {{"read_int", "T/name", "1", "2"}, Answer::status(-3)},
            {{}, Answer::status(-3)},
        };
        // QCOMPARE leaves the test at the first difference, so later steps never run on a state
        // they do not expect.
        for (Step const& step : steps)
            QCOMPARE(qa(runtime, QStringLiteral("settings"), step.params), step.answer);

        // The store holds real values under the product's group.
        SettingsManager* settings = SettingsManager::getInstance();
        QCOMPARE(settings->getValue(QStringLiteral("T/bytes")).toByteArray(), QByteArray("AB"));
        QCOMPARE(settings->getValue(QStringLiteral("T/number")).toInt(), 42);
        // Still the first text: the step "write" without a type answered 0 and changed nothing.
        QCOMPARE(settings->getValue(QStringLiteral("T/name")).toString(), QStringLiteral("Zoë"));
    }

    // Disabled settings answer their defaults to the client but not to the
    // test; the flag itself reaches the disk.
    void ignoreSettingsKeepsTheTestsAccess()
    {
        CallingRuntime runtime;
        SettingsManager* settings = SettingsManager::getInstance();
        // The answer is the flag's former state: 0 here, and 1 further down where the flag is
        // turned off again.
        QCOMPARE(qa(runtime, QStringLiteral("setIgnoreSettings"), {"1"}), result({Answer::integer(0, 0)}));
        QVERIFY(settings->isSettingsDisabled());
        QCOMPARE(qa(runtime, QStringLiteral("settings"), {"write_string", "T/k", "v"}), settingsAnswer("", 1));
        // The key was just written, yet the client gets the default it passed in; the runtime's
        // own read on the next line still finds "v".
        QCOMPARE(settings->getValue(QStringLiteral("T/k"), QStringLiteral("default")).toString(),
                 QStringLiteral("default"));
        QCOMPARE(qa(runtime, QStringLiteral("settings"), {"read_string", "T/k", ""}), settingsAnswer("v", 1));
        QSettings onDisk(settings->fileName(), settings->format());
        // A plain QSettings does not know the manager's keys, so the full key has to be spelled
        // out.
        QCOMPARE(onDisk.value(SettingsManager::fullKey(SettingsManager::SETTINGS_DISABLED_ATTRIBUTE)).toBool(), true);

        QCOMPARE(qa(runtime, QStringLiteral("setIgnoreSettings"), {"yes"}), result({Answer::integer(0, 1)}));
        QVERIFY(!settings->isSettingsDisabled()); // text that is no number reads as 0
        QCOMPARE(qa(runtime, QStringLiteral("setIgnoreSettings"), {}), Answer::status(-3));
    }

    // A store that cannot be written answers 0 for a write.
    void refusedWriteAnswersZero()
    {
        CallingRuntime runtime;
        SettingsManager* settings = SettingsManager::getInstance();
        settings->setSettingsWriteProtected(true);
        QString const forced = qa(runtime, QStringLiteral("settings"), {"write_string", "T/k", "v"});
        // Lifted before the comparison, since a failing QCOMPARE returns at once and would skip
        // this line.
        settings->setSettingsWriteProtected(false);
        QCOMPARE(forced, settingsAnswer("", 1)); // forced past write protection
    }

    void removeStoredSettingsAndPasswords()
    {
        CallingRuntime runtime;
        SettingsManager* settings = SettingsManager::getInstance();
        settings->setValue(QStringLiteral("Users/host_1"), QStringLiteral("alice"));
        settings->setValue(QStringLiteral("Passwords/x"), QStringLiteral("secret"));
        settings->setValue(QStringLiteral("T/kept"), 1);
        QCOMPARE(qa(runtime, QStringLiteral("removeAllPasswordsAndUsers")), Answer::status(0));
        QVERIFY(settings->getPasswordKeys().isEmpty());
        QCOMPARE(settings->getValue(QStringLiteral("T/kept")).toInt(), 1);

        // One parameter too many is refused before anything is removed, as the kept value shows.
        QCOMPARE(qa(runtime, QStringLiteral("removeStoredSettings"), {"x"}), Answer::status(-3));
        QCOMPARE(settings->getValue(QStringLiteral("T/kept")).toInt(), 1);
        QCOMPARE(qa(runtime, QStringLiteral("removeStoredSettings")), Answer::status(0));
        QVERIFY(settings->allKeys().isEmpty());
        // A second QSettings on the same file and format looks past the manager, so values that
        // the manager merely hides would show up here.
        QSettings onDisk(settings->fileName(), settings->format());
        QVERIFY(onDisk.allKeys().isEmpty());
    }

    // While a protocol log is replayed nothing reaches the disk: the store's
    // writes and the word lists answer -3; reads still work.
    void replayWritesNothing()
    {
        DicFolder folder;
        // Registered although the file must not appear: should the command write it after all, it
        // still gets removed.
        folder.forget(QStringLiteral("custom-replayed"));
        CallingRuntime runtime(true);
        SettingsManager* settings = SettingsManager::getInstance();
        // Set directly on the manager, which the replay does not block, so that there is a value
        // to read and one that must survive the refused commands.
        settings->setValue(QStringLiteral("T/k"), QStringLiteral("before"));
        QCOMPARE(qa(runtime, QStringLiteral("settings"), {"write_string", "T/k", "v"}), Answer::status(-3));
        // Outside a replay this answers an empty text and 0, as settingsReadAndWrite shows; here
        // the refusal comes before the type is looked at.
        QCOMPARE(qa(runtime, QStringLiteral("settings"), {"write", "T/k", "v"}), Answer::status(-3));
        QCOMPARE(qa(runtime, QStringLiteral("settings"), {"remove_key", "T/k"}), Answer::status(-3));
        QCOMPARE(qa(runtime, QStringLiteral("settings"), {"read_string", "T/k", ""}), settingsAnswer("before", 1));
        QCOMPARE(qa(runtime, QStringLiteral("settings"), {"flush"}), settingsAnswer("", 0));
        QCOMPARE(qa(runtime, QStringLiteral("setCustomDicFileContent"), {"replayed", "word"}), Answer::status(-3));
        QVERIFY(!QFile::exists(folder.path(QStringLiteral("custom-replayed"))));
        QCOMPARE(qa(runtime, QStringLiteral("removeStoredSettings")), Answer::status(-3));
        QCOMPARE(qa(runtime, QStringLiteral("shortcut"), {"deleteall"}), Answer::status(-3));
        QCOMPARE(settings->getValue(QStringLiteral("T/k")).toString(), QStringLiteral("before"));
    }

    void customWordLists()
    {
        DicFolder folder;
        folder.forget(QStringLiteral("custom-de.dic"));
        CallingRuntime runtime;
        // A list that does not exist yet reads as an empty text, not as an error.
        QCOMPARE(qa(runtime, QStringLiteral("getCustomDicFileContent"), {"de.dic"}),
                 result({Answer::string(1, "")}));
        QCOMPARE(qa(runtime, QStringLiteral("setCustomDicFileContent"), {"de.dic", "Haus\nBaum"}), empty());
        // The command gets "de.dic" and the file is "custom-de.dic", so the prefix is added on the
        // client's side.
        QCOMPARE(folder.read(QStringLiteral("custom-de.dic")), QByteArray("Haus\nBaum"));
        // The line break comes back as a backslash and an "n", two characters, because an answer
        // is a single line.
        QCOMPARE(qa(runtime, QStringLiteral("getCustomDicFileContent"), {"de.dic"}),
                 result({Answer::string(1, "Haus\\nBaum")}));
        // Rewriting cuts the file; a zero byte ends what is read.
        QCOMPARE(qa(runtime, QStringLiteral("setCustomDicFileContent"), {"de.dic", "Tür"}), empty());
        // The file holds the system's local 8-bit encoding, so the expected bytes are made the
        // same way and not as UTF-8.
        QCOMPARE(folder.read(QStringLiteral("custom-de.dic")), QString("Tür").toLocal8Bit());
        // The length 5 is needed, as QByteArray would otherwise stop at the zero byte and the file
        // would hold just "ab".
        folder.write(QStringLiteral("custom-de.dic"), QByteArray("ab\0cd", 5));
        QCOMPARE(qa(runtime, QStringLiteral("getCustomDicFileContent"), {"de.dic"}), result({Answer::string(1, "ab")}));

        folder.write(QStringLiteral("en.dic"), "x");
        folder.write(QStringLiteral("keep.aff"), "y");
        // The extension decides, not the prefix: "en.dic" goes as well as "custom-de.dic", while
        // "keep.aff" stays. The parameter has no influence.
        QCOMPARE(qa(runtime, QStringLiteral("deleteCustomDicFiles"), {"ignored"}), empty());
        QVERIFY(!QFile::exists(folder.path(QStringLiteral("en.dic"))));
        QVERIFY(!QFile::exists(folder.path(QStringLiteral("custom-de.dic"))));
        QCOMPARE(folder.read(QStringLiteral("keep.aff")), QByteArray("y"));
    }

    void dictionaryNamesStayInTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "../x";
        QTest::newRow("slash") << "a/b";
        // A backslash separates folders on Windows only, but the name is refused on each platform
        // the test runs on.
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("dots") << "..";
        QTest::newRow("empty") << "";
    }

    // A name that could leave the folder is refused with -4 before any file
    // is opened.
    void dictionaryNamesStayInTheFolder()
    {
        QFETCH(QString, name);
        DicFolder folder;
        CallingRuntime runtime;
        QCOMPARE(qa(runtime, QStringLiteral("setCustomDicFileContent"), {name, "evil"}), Answer::status(-4));
        QCOMPARE(qa(runtime, QStringLiteral("getCustomDicFileContent"), {name}), Answer::status(-4));
        // Two places are checked because the name might be used as it is or behind the prefix
        // "custom-".
        QVERIFY(!QFile::exists(folder.path(QStringLiteral("../x"))));
        QVERIFY(!QFile::exists(folder.path(QStringLiteral("custom-../x"))));
        // This also needs a folder without custom lists at the start, which holds as long as the
        // other tests register theirs with DicFolder.
        QVERIFY(QDir(folder.path(QString())).entryList({QStringLiteral("custom-*")}).isEmpty());
    }

    void extensionData()
    {
        CallingRuntime runtime;
        // The data is kept statically and not per runtime, so it is emptied before and after the
        // test.
        DLL::QA_clear_data();
        DLL::QA_set_data(QStringLiteral("state"), QStringLiteral("ready"));
        QCOMPARE(qa(runtime, QStringLiteral("getExtensionData"), {"state"}), result({Answer::string(1, "ready")}));
        // A name that was never set answers an empty text with normal status, so a caller cannot
        // tell it from a value that is empty.
        QCOMPARE(qa(runtime, QStringLiteral("getExtensionData"), {"other"}), result({Answer::string(1, "")}));
        DLL::QA_clear_data();
    }

    // "deleteall" keeps the test runner's own shortcuts whatever their case.
    void shortcutsOfTheMonitor()
    {
        WindowEnvironment environment;
        storeShortcuts(environment, {"qaRunner1", "Sales", "QARUNNER_main", "Stock"});
        ProgramStarter::setHook(&recordStart);
        started().clear();
        CallingRuntime runtime;
        // "execute" takes exactly one name; none or two are refused with -3, whereas an unknown
        // name answers 0.
        QCOMPARE(qa(runtime, QStringLiteral("shortcut"), {"execute"}), Answer::status(-3));
        QCOMPARE(qa(runtime, QStringLiteral("shortcut"), {"execute", "Sales", "x"}), Answer::status(-3));
        QCOMPARE(qa(runtime, QStringLiteral("shortcut"), {"execute", "Sales"}), result({Answer::integer(1, 1)}));
        QCOMPARE(started(), QStringList{"sales"});
        // From here on message boxes are recorded and answered, so the next check can show that a
        // missing shortcut is reported by the answer 0 alone.
        PageAnswers boxes;
        QCOMPARE(qa(runtime, QStringLiteral("shortcut"), {"execute", "Missing"}), result({Answer::integer(1, 0)}));
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(qa(runtime, QStringLiteral("shortcut"), {"delete", "Missing"}), result({Answer::integer(1, 0)}));
        QCOMPARE(qa(runtime, QStringLiteral("shortcut"), {"delete", "Stock"}), result({Answer::integer(1, 1)}));
        QCOMPARE(shortcutNames(), (QStringList{"QARUNNER_main", "Sales", "qaRunner1"}));
        QCOMPARE(qa(runtime, QStringLiteral("shortcut"), {"other", "Sales"}), result({Answer::integer(1, 0)}));
        // "Sales" goes, while "qaRunner1" and "QARUNNER_main" stay. The second call has nothing
        // left to delete and answers 1 as well.
        QCOMPARE(qa(runtime, QStringLiteral("shortcut"), {"deleteall"}), result({Answer::integer(1, 1)}));
        QCOMPARE(shortcutNames(), (QStringList{"QARUNNER_main", "qaRunner1"}));
        QCOMPARE(qa(runtime, QStringLiteral("shortcut"), {"deleteall"}), result({Answer::integer(1, 1)}));

        QString const file = environment.path(QStringLiteral("more.zel"));
        QFile more(file);
        QVERIFY(more.open(QIODevice::WriteOnly));
        more.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vnr version=\"2\">\n"
                   "  <Shortcut name=\"Imported\" type=\"local\" executable=\"i\"/>\n</vnr>\n");
        // The import opens the file by its name, so the content must be written out first.
        more.close();
        boxes.boxAnswers = QStringList{"Yes"}; // a local program: imported all the same
        QCOMPARE(qa(runtime, QStringLiteral("shortcut"), {"import", file}), result({Answer::integer(1, 1)}));
        QVERIFY(shortcutNames().contains(QStringLiteral("Imported")));
        QCOMPARE(qa(runtime, QStringLiteral("shortcut"), {"import", environment.path("none.zel")}),
                 result({Answer::integer(1, 0)}));
        // The hook is static; left in place, it would go on recording the programs of later tests.
        ProgramStarter::setHook(nullptr);
    }

    // Only "warning" shows a box; the answer is the button's name.
    void monitorMessageBox()
    {
        WindowEnvironment environment;
        ZEL window;
        window.show();
        CallingRuntime runtime;
        // Runs before PageAnswers exists, so a box opened here would find nobody to click it.
        QCOMPARE(qa(runtime, QStringLiteral("monitorMessageBox"), {"info", "text", "title"}),
                 result({Answer::string(1, "nobutton")}));
        QCOMPARE(qa(runtime, QStringLiteral("monitorMessageBox"), {"warning", "text"}), Answer::status(-3));
        PageAnswers answers; // clicks a box of one button through
        QCOMPARE(qa(runtime, QStringLiteral("monitorMessageBox"), {"warning", "Disk is full", "Backup"}),
                 result({Answer::string(1, "ok")}));
        QCOMPARE(answers.boxes.size(), 1);
        QCOMPARE(answers.boxes.first().title, QStringLiteral("Backup"));
        QCOMPARE(answers.boxes.first().text, QStringLiteral("Disk is full"));
        QCOMPARE(answers.boxes.first().icon, QMessageBox::Warning);
        QCOMPARE(answers.boxes.first().buttons, 1);
    }

    void ensureMonitorVisible()
    {
        WindowEnvironment environment;
        ZEL window;
        window.hide();
        CallingRuntime runtime;
        QCOMPARE(qa(runtime, QStringLiteral("ensureMonitorVisible")), empty());
        QVERIFY(window.isVisible());
    }

    // The fake kvltty answers "<a>.<b>" and refuses the property "none".
    void terminalProperty()
    {
        WindowEnvironment environment;
        TerminalFixture fixture;
        fixture.script("wait 60000\nexit 0\n"); // no output that a query could take for its answer
        Monitor::TerminalsModel* terminals = Monitor::getInstance()->getTerminalsModel();
        CallingRuntime runtime;
        // The first record is the value and the second the error text. With no terminal running
        // the value is empty and the error names the shortcut.
        QCOMPARE(qa(runtime, QStringLiteral("getTerminalProperty"), {"Sales", "window", "title"}),
                 result({Answer::string(1, ""), Answer::string(2, "did not find Terminal for Shortcut 'Sales'")}));
        DirectShortcut shortcut = fixture.shortcut(QStringLiteral("Sales"));
        QVERIFY(shortcut.run());
        // The terminal is a process of its own and reports in later, so the test waits up to 10
        // seconds for its row in the model.
        QTRY_COMPARE_WITH_TIMEOUT(terminals->rowCount(), 1, 10000);
        QCOMPARE(qa(runtime, QStringLiteral("getTerminalProperty"), {"Sales", "window", "title"}),
                 result({Answer::string(1, "window.title"), Answer::string(2, "")}));
        QCOMPARE(qa(runtime, QStringLiteral("getTerminalProperty"), {"Sales", "none", "x"}),
                 result({Answer::string(1, ""), Answer::string(2, "no such property")}));
        QCOMPARE(qa(runtime, QStringLiteral("getTerminalProperty"), {"Sales", "window"}), Answer::status(-3));

        // cleanup ends the terminals too.
        QCOMPARE(qa(runtime, QStringLiteral("cleanup")), Answer::status(0));
        // Compared without waiting: the terminals must be gone by the time the answer has arrived.
        QCOMPARE(terminals->rowCount(), 0);
    }

    // Dialogs of the monitor window, top-level dialogs and the modal one
    // close; other windows stay.
    void cleanupClosesWhatATestLeftOpen()
    {
        WindowEnvironment environment;
        ZEL window;
        window.show();
        CallingRuntime runtime;
        QWidget other;
        other.show();
        QCOMPARE(qa(runtime, QStringLiteral("cleanup")), Answer::status(0)); // nothing open
        QVERIFY(window.isVisible());
        QVERIFY(other.isVisible());

        // A QPointer turns null when its object is deleted, which lets the checks below tell a
        // dialog that was hidden from one that was destroyed.
        QPointer<QDialog> child = new QDialog(&window);
        QPointer<QMessageBox> boxOfChild = new QMessageBox(QMessageBox::Warning, "t", "x", QMessageBox::Ok, child);
        QPointer<QDialog> topLevel = new QDialog;
        // With this attribute a close deletes the dialog and a mere hide does not, so the null
        // pointer later proves a real close.
        topLevel->setAttribute(Qt::WA_DeleteOnClose);
        child->show();
        boxOfChild->show();
        topLevel->show();
        Closable modal; // a modal window that is no dialog
        modal.setWindowModality(Qt::ApplicationModal);
        modal.show();
        // The modal state must be in force before cleanup runs, since this window is no dialog and
        // would not be found by a search for dialogs.
        QTRY_COMPARE(QApplication::activeModalWidget(), &modal);
        Closable popup;
        popup.setWindowFlags(Qt::Popup);
        popup.show();
        QTRY_COMPARE(QApplication::activePopupWidget(), &popup);
        QCOMPARE(qa(runtime, QStringLiteral("cleanup"), {"any"}), Answer::status(0));
        QCOMPARE(modal.closes, 1);
        QCOMPARE(popup.closes, 1);
        QVERIFY(child && !child->isVisible());
        QVERIFY(boxOfChild && !boxOfChild->isVisible());
        // Deletion on close is deferred to the event loop, hence the waiting form here, unlike the
        // checks before it.
        QTRY_VERIFY(!topLevel);
        QVERIFY(window.isVisible());
        QVERIFY(other.isVisible());
        // Takes its child, the message box, along.
        delete child;
    }

    void monitorSwitches()
    {
        Monitor* monitor = Monitor::getInstance();
        CallingRuntime runtime;
        QCOMPARE(qa(runtime, QStringLiteral("setMonitorExitAfterLastConnectionClosed"), {"1"}), empty());
        QVERIFY(monitor->testFlag(Monitor::CloseAfterLastConnection));
        // The text is read as a number and a value other than 0 turns the switch on: "abc" reads
        // as 0 and turns it off, "2" below turns the other one on.
        QCOMPARE(qa(runtime, QStringLiteral("setMonitorExitAfterLastConnectionClosed"), {"abc"}), empty());
        QVERIFY(!monitor->testFlag(Monitor::CloseAfterLastConnection));
        QCOMPARE(qa(runtime, QStringLiteral("setAlwaysAcceptHostKey"), {"2"}), empty());
        QVERIFY(monitor->testFlag(Monitor::AlwaysAcceptHostKey));
        QCOMPARE(qa(runtime, QStringLiteral("setAlwaysAcceptHostKey"), {"0"}), empty());
        QVERIFY(!monitor->testFlag(Monitor::AlwaysAcceptHostKey));
    }

    // The proxy and retries change in the running monitor, where the HTTP
    // workers read them; nothing is stored.
    void proxyAndRetries()
    {
        CallingRuntime runtime;
        Monitor* monitor = Monitor::getInstance();
        QCOMPARE(qa(runtime, QStringLiteral("setMonitorProxy"), {"proxy.example:3128", "0"}), empty());
        QCOMPARE(HttpSettings::proxyType(), 1);
        QCOMPARE(HttpSettings::proxyUrl(), QUrl(QStringLiteral("http://proxy.example:3128")));
        QVERIFY(!HttpSettings::proxyBypass());
        QVERIFY(!monitor->testFlag(Monitor::ProxyBypass));
        // "SYSTEM" changes the type but leaves the address from before in place. Without a second
        // parameter the bypass is on.
        QCOMPARE(qa(runtime, QStringLiteral("setMonitorProxy"), {"SYSTEM"}), empty());
        QCOMPARE(HttpSettings::proxyType(), 2);
        QCOMPARE(HttpSettings::proxyUrl(), QUrl(QStringLiteral("http://proxy.example:3128")));
        QVERIFY(HttpSettings::proxyBypass());
        QVERIFY(monitor->testFlag(Monitor::ProxyBypass));
        QCOMPARE(qa(runtime, QStringLiteral("setMonitorProxy"), {""}), empty());
        QCOMPARE(HttpSettings::proxyType(), 0);
        QCOMPARE(qa(runtime, QStringLiteral("setMonitorProxy"), {"a", "1", "2"}), Answer::status(-3));
        QVERIFY(SettingsManager::getInstance()->allKeys().isEmpty());

        // Sets a known start, because the answer is the former state: 1 for this call and 0 for
        // the next.
        HttpSettings::setRetryOnError(true);
        QCOMPARE(qa(runtime, QStringLiteral("setHTTPRetry"), {"0"}), result({Answer::integer(0, 1)}));
        QVERIFY(!monitor->mustRetryOnHTTPError());
        QVERIFY(!monitor->testFlag(Monitor::HttpRetries));
        QCOMPARE(qa(runtime, QStringLiteral("setHTTPRetry"), {"1"}), result({Answer::integer(0, 0)}));
        // The empty part between the two semicolons is skipped, so the list is 3 and 5. An empty
        // scheme brings the default back.
        QCOMPARE(qa(runtime, QStringLiteral("setHTTPRetryScheme"), {"3;;5"}), empty());
        QCOMPARE(monitor->getHTTPRetriesList(), (QList<int>{3, 5}));
        QCOMPARE(qa(runtime, QStringLiteral("setHTTPRetryScheme"), {""}), empty());
        QCOMPARE(monitor->getHTTPRetriesScheme(), Monitor::HTTP_RETRIES_SCHEME_DEFAULT);
        QCOMPARE(qa(runtime, QStringLiteral("setHTTPRetryScheme"), {"1", "2"}), Answer::status(-3));
    }

    // "before" is put into g_QADebug ahead of the call and "after" is what it must hold then. The
    // operation and the value are compared exactly: "TRUE" turns the switch off, and "Set" is
    // taken as a read. An unknown variable answers 0 and leaves g_QADebug alone.
    void loggingVariables_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<bool>("before");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("after");
        QTest::newRow("read on") << QStringList{"get", "g_QADebug"} << true << result({Answer::integer(0, 1)}) << true;
        QTest::newRow("read off") << QStringList{"", "g_QADebug"} << false << result({Answer::integer(0, 0)}) << false;
        QTest::newRow("set yes") << QStringList{"set", "g_QADebug", "yes"} << false << result({Answer::integer(0, 1)})
                                 << true;
        QTest::newRow("set TRUE is exact") << QStringList{"set", "g_QADebug", "TRUE"} << true
                                           << result({Answer::integer(0, 0)}) << false;
        QTest::newRow("Set reads") << QStringList{"Set", "g_QADebug", "1"} << false << result({Answer::integer(0, 0)})
                                   << false;
        QTest::newRow("unknown") << QStringList{"set", "g_Other", "1"} << true << result({Answer::integer(0, 0)})
                                 << true;
        QTest::newRow("set without value") << QStringList{"set", "g_QADebug"} << true << Answer::status(-3) << true;
        QTest::newRow("too few") << QStringList{"get"} << true << Answer::status(-3) << true;
    }

    void loggingVariables()
    {
        QFETCH(QStringList, params);
        QFETCH(bool, before);
        QFETCH(QString, answer);
        QFETCH(bool, after);
        CallingRuntime runtime;
        bool const kept = g_QADebug;
        g_QADebug = before;
        QString const got = qa(runtime, QStringLiteral("getOrSetLoggingVariable"), params);
        bool const now = g_QADebug;
        // The old value goes back before the comparisons, as a failing one leaves the test at
        // once.
        g_QADebug = kept;
        QCOMPARE(got, answer);
        QCOMPARE(now, after);
    }

    void eachDebugSwitch()
    {
        CallingRuntime runtime;
        // Pairs the name the runtime sends with the variable it must change, so a name wired to
        // the wrong switch fails here.
        QList<QPair<QString, bool*>> const switches = {{QStringLiteral("g_DndDebug"), &g_DndDebug},
                                                       {QStringLiteral("g_TreeDebug"), &g_TreeDebug},
                                                       {QStringLiteral("g_InterfaceDebug"), &g_InterfaceDebug}};
        for (auto const& pair : switches) {
            bool const kept = *pair.second;
            QCOMPARE(qa(runtime, QStringLiteral("getOrSetLoggingVariable"), {"set", pair.first, "true"}),
                     result({Answer::integer(0, 1)}));
            QVERIFY(*pair.second);
            QCOMPARE(qa(runtime, QStringLiteral("getOrSetLoggingVariable"), {"set", pair.first, "0"}),
                     result({Answer::integer(0, 0)}));
            QVERIFY(!*pair.second);
            *pair.second = kept;
        }
    }

    // Once the program started QA, the View can be told to take its web
    // components from the client's own folder instead of the server's.
    void ignoreTheServersComponents()
    {
        AppServerRuntime runtime;
        QString const server = QStringLiteral("http://appserver.test/components/");
        QCOMPARE(runtime.view()->getWebComponentPath(), server);
        QCOMPARE(runtime.call(QStringLiteral("setIgnoreBIQComponentUrl"), QStringLiteral("1")), empty());
        // The wish is accepted but has no effect yet. It is remembered, though: startQA alone
        // switches the path, without the command being sent again.
        QCOMPARE(runtime.view()->getWebComponentPath(), server); // QA not started
        QCOMPARE(runtime.call(QStringLiteral("startQA"), QString()), Answer::status(0));
        QCOMPARE(runtime.view()->getWebComponentPath(), ConnectionSettings::webComponentPath());
        QCOMPARE(runtime.call(QStringLiteral("setIgnoreBIQComponentUrl"), QStringLiteral("0")), empty());
        QCOMPARE(runtime.view()->getWebComponentPath(), server);
    }

    void nativeEventsAndWindowIds()
    {
        CallingRuntime runtime;
        QWidget* root = runtime.view()->getMainNode()->getMainWidget();
        QVERIFY(root);
        QCOMPARE(qa(runtime, QStringLiteral("setNativeEvents"), {"wheel"}), empty());
        QCOMPARE(root->property("QA_NATIVE_WHEEL"), QVariant(true));
        // The name's case does not matter: "Drag" sets the property in capitals just as "wheel"
        // does.
        QCOMPARE(qa(runtime, QStringLiteral("setNativeEvents"), {"Drag"}), empty());
        QCOMPARE(root->property("QA_NATIVE_DRAG"), QVariant(true));

        QWidget* desktop = QApplication::desktop();
        // Window ids are cut to 32 bits and sent as signed numbers, so the expected value takes
        // the same two casts. An id of 4294967295 would arrive as -1.
        QCOMPARE(qa(runtime, QStringLiteral("getWinId"), {"desktop"}),
                 result({Answer::string(0, QString::number(qint32(quint32(desktop->winId()))))}));
        // getWinId finds other widgets by their object name; a name that no widget bears answers
        // -3.
        root->setObjectName(QStringLiteral("qaRoot"));
        QCOMPARE(qa(runtime, QStringLiteral("getWinId"), {"qaRoot"}),
                 result({Answer::string(0, QString::number(qint32(quint32(root->winId()))))}));
        QCOMPARE(qa(runtime, QStringLiteral("getWinId"), {"noSuchWidget"}), Answer::status(-3));
    }
};

ZEL_TEST(TestQAMonitor);

} // namespace qamonitor

#include "tst_qamonitor.moc"
