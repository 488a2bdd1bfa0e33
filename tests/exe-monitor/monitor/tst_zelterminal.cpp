/*
 * Runs terminals against a scripted kvltty and checks what passes between the two. A
 * TerminalFixture supplies the shortcut, takes a script for each run and gives the tests that
 * run's command line, typed text and control commands, along with the boxes shown. The test
 * classes follow a session: first the command line it starts with, then the control channel on its
 * standard streams, then the rules that react to its output. Results that come from another
 * process are polled for, and a check that nothing more was typed first drains the channel.
 */
#include "exe-monitor/config/passwordsmanager.h"
#include "exe-monitor/foundation/utilities.h"
#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"
#include "tests/support/terminalfixture.h"

#include <QPointer>
#include <QProcess>
#include <QTest>

#include <functional>
#include <memory>

// Lets QTest carry lists of rules in its data columns. The macro specialises a Qt template, so it
// has to stand outside the namespace below.
Q_DECLARE_METATYPE(TerminalString)

namespace zelterminal {

using Configure = std::function<void(DirectShortcut&)>;

// Starts kvltty for the shortcut without the probe and waits until it runs.
ZELTerminal* launched(const DirectShortcut& shortcut)
{
    // The terminal has no parent, so the caller owns it. Tests in which it removes itself hold it
    // in a QPointer instead of a unique_ptr.
    auto* terminal = new ZELTerminal(shortcut);
    terminal->launchTerminal(-1);
    QProcess* kvltty = terminal->findChild<QProcess*>(QStringLiteral("m_TerminalProcess"));
    // kvltty gets ten seconds to start. After that the terminal is deleted and null returned,
    // which is why callers verify the pointer before using it.
    if (!QTest::qWaitFor([&] { return kvltty->state() == QProcess::Running; }, 10000)) {
        delete terminal;
        return nullptr;
    }
    return terminal;
}

// Everything written to kvltty before the call has reached it once it has
// seen the show command that follows.
bool drained(TerminalFixture& fixture, ZELTerminal* terminal, int run = 0)
{
    // The show command travels down the same pipe as the typed text, so its arrival proves that
    // the text before it has arrived. The run's control record must not contain a show yet, or the
    // wait ends at once and proves nothing.
    terminal->setVisible(true);
    return QTest::qWaitFor([&] { return fixture.read(QStringLiteral("control"), run).contains("show"); }, 10000);
}

// With UseMessage, the default here, a rule acts as soon as its text is found. With flags 0 it
// first collects the rest of the line, as the "Error:" rules below do. The string to return
// matters to rules with the StringToReturn action.
TerminalString rule(const QString& expected, TerminalString::Action action, int flags = TerminalString::UseMessage,
                    const QString& toReturn = QString())
{
    TerminalString r(expected, action, flags);
    r.setStringToReturn(toReturn);
    return r;
}

// kvltty's command line, built from the shortcut and the session.
class TestTerminalCommandLine : public QObject {
    Q_OBJECT
private slots:
    // The row number is an index into the array of changes in arguments(), so both must keep the
    // same order. A bar separates arguments, which lets "run app" stay a single one despite its
    // blank. Names with a percent sign are filled in later, as they are known only at run time.
    void arguments_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("expected");
        const QString head = QStringLiteral("-u|alice|-H|127.0.0.1|-p|%probe|-P|SSH2|-t|2");
        const QString tail = QStringLiteral("|-noK|--loadtmp|%session");
        QTest::newRow("password sent by the rules") << 0 << head + QStringLiteral("|-c|run app") + tail;
        // Without rules nothing could type the password at the prompt, so it goes on the command
        // line, ahead of all other arguments.
        QTest::newRow("no password rule: -x first") << 1 << QStringLiteral("-x|s3cret-pw|") + head + QStringLiteral("|-c|run app") + tail;
        // A user name that begins with a dash would read as an option, so it gets a backslash in
        // front: -admin becomes \-admin. The next row shows that a dash further inside is left as
        // it is.
        QTest::newRow("leading dash escaped")
            << 2 << QStringLiteral("-u|\\-admin|-H|127.0.0.1|-p|%probe|-P|SSH2|-t|2|-c|run app") + tail;
        QTest::newRow("inner dash kept, telnet")
            << 3 << QStringLiteral("-u|a-b|-H|127.0.0.1|-p|%probe|-P|TELNET|-t|2|-c|run app") + tail;
        QTest::newRow("kerberos: local user, no -x -k -noK")
            << 4 << QStringLiteral("-u|%local|-H|127.0.0.1|-p|%probe|-P|SSH2|-t|2|-c|run app|--loadtmp|%session");
        // @IP becomes localhost in both forwarding rows. Here @SRVNUM turns into a placeholder in
        // the host command, while in the fixed row @PORT turns into 6401, the number that also
        // follows -R.
        QTest::newRow("automatic forwarding")
            << 5 << head + QStringLiteral("|-c|go localhost [_KVL_ZEL_REAL_PORT_]|-apf|%monitor:1025:65535") + tail;
        QTest::newRow("fixed forwarding") << 6 << head + QStringLiteral("|-c|go localhost 6401|-L|%monitor|-R|6401") + tail;
        // This run carries the forwarding command in place of the host command, and has -m
        // although the shortcut does not ask for a hidden window.
        QTest::newRow("forwarding command: discovery run hidden") << 7 << head + QStringLiteral("|-c|find port|-m") + tail;
        // Starting a shell drops -c and the host command altogether; -m comes from the
        // switched-off terminal window.
        QTest::newRow("shell, hidden window") << 8 << head + QStringLiteral("|-m") + tail;
        QTest::newRow("key file") << 9 << head + QStringLiteral("|-c|run app|-k|%key") + tail;
    }

    void arguments()
    {
        QFETCH(int, row);
        QFETCH(QString, expected);
        TerminalFixture fixture;
        const QString keyFile = fixture.path(QStringLiteral("id_rsa"));
        // Opening for writing creates an empty file, so the path used by the key file row exists.
        QFile(keyFile).open(QIODevice::WriteOnly);
        DirectShortcut s = fixture.shortcut();
        // One change for each data row, applied to a fresh shortcut from the fixture. Row 0
        // changes nothing and shows the fixture's defaults; a new row needs its entry at the same
        // position here.
        const Configure rows[] = {
            [](DirectShortcut&) {},
            [](DirectShortcut& s) { s.setTerminalStrings({}); },
            [](DirectShortcut& s) { s.setUserName(QStringLiteral("-admin")); },
            [](DirectShortcut& s) {
                s.setUserName(QStringLiteral("a-b"));
                s.setProtocol(DirectShortcut::TELNET);
            },
            [](DirectShortcut& s) {
                s.setUserName(QString());
                s.setAuthenticationMode(AuthenticatedShortcut::Kerberos);
            },
            [](DirectShortcut& s) {
                s.setForwardingMode(DirectShortcut::ForwardingAutomatic);
                s.setHostCommand(QStringLiteral("go @IP @SRVNUM"));
            },
            [](DirectShortcut& s) {
                s.setForwardingMode(DirectShortcut::ForwardingPort);
                s.setHostCommand(QStringLiteral("go @IP @PORT"));
            },
            [](DirectShortcut& s) {
                s.setForwardingMode(DirectShortcut::ForwardingCommand);
                s.setForwardingCommand(QStringLiteral("find port"));
            },
            [](DirectShortcut& s) {
                s.setMustStartShell(true);
                s.setShowTerminal(false);
            },
            [keyFile](DirectShortcut& s) { s.setKeyFile(keyFile); },
        };
        rows[row](s);
        // The session name is left out here because it does not exist before generateArguments()
        // has run.
        expected.replace(QLatin1String("%probe"), QString::number(fixture.probePort()))
            .replace(QLatin1String("%monitor"), QString::number(Monitor::getInstance()->getPort()))
            .replace(QLatin1String("%local"), Utilities::getLocalUserName())
            .replace(QLatin1String("%key"), keyFile);
        ZELTerminal terminal(s);
        const QStringList arguments = terminal.generateArguments(-1);
        // A session of this launch: the process and a count name it.
        const QString session = arguments.value(arguments.indexOf(QStringLiteral("--loadtmp")) + 1);
        // If --loadtmp were missing, indexOf() would give -1 and the name would be read from
        // position 0, which is the first option. The check of the prefix then fails with that text
        // in its message.
        QVERIFY2(session.startsWith(QStringLiteral("KvlttyTmpSession-%1-").arg(QCoreApplication::applicationPid())),
                 qPrintable(session));
        QCOMPARE(arguments, expected.replace(QLatin1String("%session"), session).split(QLatin1Char('|')));
        QVERIFY(QFile::exists(fixture.path(QStringLiteral("sessions/") + session)));
        // The next launch has another.
        QVERIFY(terminal.generateArguments(-1).last() != session);
        // Building new arguments also removes the session file of the previous call, so one
        // terminal does not pile up files.
        QVERIFY(!QFile::exists(fixture.path(QStringLiteral("sessions/") + session)));
    }

    // The log shows the command line with the password masked.
    void passwordIsMaskedInTheLog()
    {
        TerminalFixture fixture;
        fixture.script("say hello\n");
        DirectShortcut s = fixture.shortcut();
        // Without rules the password is passed with -x, which is the case where it could reach the
        // log.
        s.setTerminalStrings({});
        // Exists before the launch so that it records the line with the command.
        RecordingSink sink;
        std::unique_ptr<ZELTerminal> terminal(launched(s));
        QVERIFY(terminal);
        // Shows that kvltty itself received the real password. Otherwise its absence from the log
        // would prove nothing about the masking.
        QTRY_VERIFY(fixture.argv().contains(QStringLiteral("s3cret-pw")));
        const QString lines = sink.texts().join(QLatin1Char('\n'));
        QVERIFY2(lines.contains(QLatin1String("-x ******** -u alice")), qPrintable(lines));
        QVERIFY(!lines.contains(QLatin1String("s3cret-pw")));
    }

    // A session folder that cannot be written stops the launch with a box
    // that names the file.
    void unwritableSessionStopsTheLaunch()
    {
        TerminalFixture fixture;
        qputenv("PUTTYSESSIONS", fixture.path(QStringLiteral("missing/sessions")).toLocal8Bit());
        // The sessions path leads through this regular file, so the folder can be neither found
        // nor created.
        QFile(fixture.path(QStringLiteral("missing"))).open(QIODevice::WriteOnly); // a file, not a folder
        QPointer<ZELTerminal> terminal = new ZELTerminal(fixture.shortcut());
        terminal->launchTerminal(-1);
        // A launch that fails removes the terminal itself, hence the QPointer, and the pointer
        // turns null without any delete in this test.
        QTRY_VERIFY(!terminal);
        QVERIFY(fixture.argv().isEmpty());
        QTRY_VERIFY(!fixture.boxes.isEmpty());
        QVERIFY2(fixture.boxes.first().contains(QLatin1String("Unable to create ")
                                                + fixture.path(QStringLiteral("missing/sessions/KvlttyTmpSession"))),
                 qPrintable(fixture.boxes.first()));
    }
};

// The control channel on kvltty's standard input and output.
class TestTerminalChannel : public QObject {
    Q_OBJECT
private slots:
    void controlCommandsAndPropertyQueries()
    {
        TerminalFixture fixture;
        std::unique_ptr<ZELTerminal> terminal(launched(fixture.shortcut()));
        QVERIFY(terminal);
        terminal->setVisible(false);
        QVERIFY(!terminal->isVisible());
        terminal->setVisible(true);
        QVERIFY(terminal->isVisible());
        QString error;
        QCOMPARE(terminal->getProperty(QStringLiteral("window"), QStringLiteral("title"), error),
                 QStringLiteral("window.title"));
        QCOMPARE(error, QString(QLatin1String("")));
        // QString treats null and empty as equal when comparing, so the line above cannot tell
        // them apart. An answered query leaves an empty error that is not null, and a failed one
        // returns a null value.
        QVERIFY(!error.isNull());
        QVERIFY(terminal->getProperty(QStringLiteral("none"), QStringLiteral("x"), error).isNull());
        QCOMPARE(error, QStringLiteral("no such property"));
        // Each command is a NUL, a code byte, its text and a line break: code 0 hides, 1 shows and
        // 2 asks for a property. An octal escape ends after three digits, so \0021 is byte 2
        // followed by the character 1, the query's number. The size is passed explicitly because
        // the data contains NULs, less one for the literal's own terminator.
        static const char written[] = "\0\0\n\0\1\n\0\0021 getProp window title\n\0\0022 getProp none x\n";
        QCOMPARE(fixture.read(QStringLiteral("stdin")), QByteArray(written, sizeof written - 1));
        QCOMPARE(fixture.read(QStringLiteral("control")),
                 QByteArray("hide\nshow\ngetProp 1 window title\ngetProp 2 none x\n"));

        // A word with a line break would type the rest into the remote shell.
        QVERIFY(terminal->getProperty(QStringLiteral("a\nrm -rf ~"), QStringLiteral("b"), error).isNull());
        QCOMPARE(error, QStringLiteral("Invalid property request"));
        QVERIFY(terminal->getProperty(QStringLiteral("a"), QStringLiteral("b\r"), error).isNull());
        QCOMPARE(error, QStringLiteral("Invalid property request"));
    }

    void wrongAnswers()
    {
        TerminalFixture fixture;
        fixture.script("props wrongid\n");
        std::unique_ptr<ZELTerminal> terminal(launched(fixture.shortcut()));
        QVERIFY(terminal);
        QString error;
        QVERIFY(terminal->getProperty(QStringLiteral("a"), QStringLiteral("b"), error).isNull());
        // The first query of a terminal has number 1, so an answer that carries 2 is refused, and
        // the error names both numbers.
        QCOMPARE(error, QStringLiteral("wrong id 1!=2"));
    }

    // Without kvltty nothing is written and nothing changes.
    void endedKvlttyTakesNothing()
    {
        TerminalFixture fixture;
        fixture.script("exit 0\n");
        QPointer<ZELTerminal> terminal = new ZELTerminal(fixture.shortcut());
        terminal->launchTerminal(-1);
        QTRY_VERIFY(!terminal); // its end removed it
        // This one was never launched and so has no running kvltty. Hiding it must leave
        // isVisible() true, since the state follows only a command that could be sent.
        ZELTerminal idle(fixture.shortcut());
        idle.setVisible(false);
        QVERIFY(idle.isVisible());
        QVERIFY(!idle.sendCommand(ZELTerminal::ShowTerminal));
        QString error;
        QVERIFY(idle.getProperty(QStringLiteral("a"), QStringLiteral("b"), error).isNull());
        QCOMPARE(error, QStringLiteral("Can't write to Terminal"));
    }

    // A terminal deleted while its query waits ends the wait.
    void queryOutlivesItsTerminal()
    {
        TerminalFixture fixture;
        fixture.script("props silent\n");
        QPointer<ZELTerminal> terminal = launched(fixture.shortcut());
        QVERIFY(terminal);
        // The query waits in an event loop, which lets this timer fire and delete the terminal in
        // the middle of its own call. The lambda holds a copy of the QPointer, and the error
        // string belongs to the test, so both outlive the terminal.
        QTimer::singleShot(200, terminal, [terminal] { delete terminal.data(); });
        QString error;
        QVERIFY(terminal->getProperty(QStringLiteral("a"), QStringLiteral("b"), error).isNull());
        QVERIFY(!terminal);
        QCOMPARE(error, QStringLiteral("Terminal did not answer"));
    }

    // Text shaped like an answer is a prompt unless a query waits for it.
    void answersOnlyWhileAQueryWaits()
    {
        TerminalFixture fixture;
        DirectShortcut s = fixture.shortcut();
        s.setTerminalStrings({rule(QStringLiteral("done"), TerminalString::StringToReturn, TerminalString::UseMessage,
                                   QStringLiteral("seen"))});
        std::unique_ptr<ZELTerminal> terminal(launched(s));
        QVERIFY(terminal);
        // This has the form of an answer to a query, but none is waiting, so the rule for "done"
        // must see it and type its text.
        terminal->processStandardOutput(QStringLiteral("\n200 ok: done\n"));
        QVERIFY(drained(fixture, terminal.get()));
        QCOMPARE(fixture.typed(), QByteArray("seen\n"));
    }

    void undecodableEncodingKeepsNulAsBlank()
    {
        TerminalFixture fixture;
        fixture.script("say A\\0B\n");
        DirectShortcut s = fixture.shortcut();
        s.setTerminalEncoding(QStringLiteral("no-such-codec"));
        // The rule has a blank where the output has a NUL, and differs in case. It matches only if
        // the unknown encoding neither loses the NUL nor ends the text there.
        s.setTerminalStrings({rule(QStringLiteral("a b"), TerminalString::StringToReturn, TerminalString::UseMessage,
                                   QStringLiteral("decoded"))});
        std::unique_ptr<ZELTerminal> terminal(launched(s));
        QVERIFY(terminal);
        QTRY_COMPARE(fixture.typed(), QByteArray("decoded\n"));
    }
};

// The terminal-string rules against kvltty's output.
class TestTerminalRules : public QObject {
    Q_OBJECT
private slots:
    void matching_data()
    {
        using TS = TerminalString;
        QTest::addColumn<QList<TerminalString>>("rules");
        QTest::addColumn<QStringList>("chunks");
        QTest::addColumn<QByteArray>("typed");
        const int once = TS::UseMessage | TS::DoItOnce;
        const auto send = [](const QString& expected, const QString& text, int flags = TS::UseMessage) {
            return rule(expected, TS::StringToReturn, flags, text);
        };
        QTest::newRow("split over chunks") << QList<TS>{rule(QStringLiteral("login:"), TS::SendUserName)}
                                           << QStringList{QStringLiteral("log"), QStringLiteral("in: ")}
                                           << QByteArray("alice\n");
        // The last three characters of aaab are aab, yet nothing is typed: a match that breaks at
        // the third a is not tried again from the second.
        QTest::newRow("aab is not in aaab") << QList<TS>{send(QStringLiteral("aab"), QStringLiteral("X"))}
                                            << QStringList{QStringLiteral("aaab")} << QByteArray();
        // Both rules fit the prompt, as case does not count. Only the first in the list acts, so
        // the order of rules decides.
        QTest::newRow("case-blind, the earlier rule wins")
            << QList<TS>{rule(QStringLiteral("password:"), TS::SendPassword, once),
                         send(QStringLiteral("Password:"), QStringLiteral("later"))}
            << QStringList{QStringLiteral("Password:")} << QByteArray("s3cret-pw\n");
        QTest::newRow("empty expected string never fires") << QList<TS>{send(QString(), QStringLiteral("X"))}
                                                           << QStringList{QStringLiteral("abc")} << QByteArray();
        QTest::newRow("once") << QList<TS>{rule(QStringLiteral("password:"), TS::SendPassword, once)}
                              << QStringList{QStringLiteral("password: password:")} << QByteArray("s3cret-pw\n");
        QTest::newRow("again without once") << QList<TS>{rule(QStringLiteral("password:"), TS::SendPassword)}
                                            << QStringList{QStringLiteral("password: password:")}
                                            << QByteArray("s3cret-pw\ns3cret-pw\n");
        // The first "b:" is answered with B, then "a:" with A. From there on no rule acts any
        // more, neither for the rest of this chunk nor for the next one.
        QTest::newRow("ignore remaining")
            << QList<TS>{send(QStringLiteral("a:"), QStringLiteral("A"), TS::UseMessage | TS::IgnoreRemainingStrings),
                         send(QStringLiteral("b:"), QStringLiteral("B"))}
            << QStringList{QStringLiteral("b: a: b:"), QStringLiteral("b:")} << QByteArray("B\nA\n");
        // The "Error:" rule takes the text up to the line break and answers E. The remaining "$ "
        // must then be matched exactly once: a second P would mean it was read twice, a missing
        // one that it was dropped.
        QTest::newRow("collected line, rest seen once, same chunk")
            << QList<TS>{send(QStringLiteral("Error:"), QStringLiteral("E"), 0), send(QStringLiteral("$ "), QStringLiteral("P"))}
            << QStringList{QStringLiteral("Error: x\n$ ")} << QByteArray("E\nP\n");
        QTest::newRow("collected lines, rest seen once, later chunks")
            << QList<TS>{[&] {
                             // Two lines are collected here: the first break is in the second
                             // chunk, the next one opens the third. The "$ " after them must again
                             // give a single P.
                             TS r = send(QStringLiteral("Error:"), QStringLiteral("E"), 0);
                             r.setMessageLineCount(2);
                             return r;
                         }(),
                         send(QStringLiteral("$ "), QStringLiteral("P"))}
            << QStringList{QStringLiteral("Error:"), QStringLiteral(" disk\nmore"), QStringLiteral("\nfull\n$ ")}
            << QByteArray("E\nP\n");
        QTest::newRow("host command") << QList<TS>{rule(QStringLiteral("last login:"), TS::SendCommand)}
                                      << QStringList{QStringLiteral("Last login: today")} << QByteArray("run app\n");
        // The rule for "noise" matches without typing anything and does not keep the later rules
        // from matching.
        QTest::newRow("user name, ignore, string")
            << QList<TS>{rule(QStringLiteral("user:"), TS::SendUserName), rule(QStringLiteral("noise"), TS::IgnoreString),
                         send(QStringLiteral("more?"), QStringLiteral("y"))}
            << QStringList{QStringLiteral("noise user: more?")} << QByteArray("alice\ny\n");
        QTest::newRow("input box") << QList<TS>{rule(QStringLiteral("code:"), TS::InputBox)}
                                   << QStringList{QStringLiteral("code:")} << QByteArray("4711\n");
        QTest::newRow("password box") << QList<TS>{rule(QStringLiteral("pin:"), TS::AskPassword)}
                                      << QStringList{QStringLiteral("pin:")} << QByteArray("typed-pw\n");
    }

    void matching()
    {
        QFETCH(QList<TerminalString>, rules);
        QFETCH(QStringList, chunks);
        QFETCH(QByteArray, typed);
        TerminalFixture fixture;
        fixture.inputAnswer = QStringLiteral("4711");
        DirectShortcut s = fixture.shortcut();
        s.setTerminalStrings(rules);
        QByteArray script;
        // A line break inside a chunk is written as \n in two characters, since a real one would
        // end the script's line. The mark after each chunk shows how far the terminal has read.
        for (const QString& chunk : chunks)
            script += "say " + chunk.toUtf8().replace('\n', "\\n") + "\nmark\n";
        fixture.script(script);
        std::unique_ptr<ZELTerminal> terminal(launched(s));
        QVERIFY(terminal);
        // A mark means that the terminal has read the chunks before it.
        QTRY_VERIFY(QFile::exists(fixture.path(QStringLiteral("marked.%1").arg(chunks.size()))));
        // Draining is right only after the last mark. Before it, the show command could overtake
        // an answer that has not been typed yet, and the comparison would run too early.
        QVERIFY(drained(fixture, terminal.get()));
        QCOMPARE(fixture.typed(), typed);
    }

    void showHideAndMessages()
    {
        using TS = TerminalString;
        TerminalFixture fixture;
        DirectShortcut s = fixture.shortcut();
        // Flags 0 makes the rule collect its line, so the box shows "Error: disk full" with the
        // line break, and "rest" stays out of it.
        TS message = rule(QStringLiteral("Error:"), TS::MessageBox, 0);
        message.setTitle(QStringLiteral("Remote"));
        s.setTerminalStrings({rule(QStringLiteral("hide!"), TS::HideTerminal), rule(QStringLiteral("show!"), TS::ShowTerminal),
                              message});
        std::unique_ptr<ZELTerminal> terminal(launched(s));
        QVERIFY(terminal);
        terminal->processStandardOutput(QStringLiteral("hide!"));
        QVERIFY(!terminal->isVisible());
        terminal->processStandardOutput(QStringLiteral("show! Error: disk full\nrest"));
        QVERIFY(terminal->isVisible());
        QTRY_COMPARE(fixture.read(QStringLiteral("control")), QByteArray("hide\nshow\n"));
        QTRY_VERIFY(fixture.boxes.contains(QStringLiteral("Remote: Error: disk full\n")));
    }

    // The local command's output goes to kvltty; silence past its time-out
    // kills it.
    void localCommand()
    {
        using TS = TerminalString;
        TerminalFixture fixture;
        DirectShortcut s = fixture.shortcut();
        TS echo = rule(QStringLiteral("$"), TS::ExecuteCommand);
        echo.setCommand(QStringLiteral("echo  hi   there"));
        TS silent = rule(QStringLiteral("%"), TS::ExecuteCommand);
        silent.setCommand(QStringLiteral("sleep 30"));
        silent.setTimeOut(1);
        s.setTerminalStrings({echo, silent});
        std::unique_ptr<ZELTerminal> terminal(launched(s));
        QVERIFY(terminal);
        terminal->processStandardOutput(QStringLiteral("$"));
        // The repeated blanks separate arguments and are not kept. The output already ends with a
        // line break and typing it adds another, which gives two.
        QTRY_COMPARE(fixture.typed(), QByteArray("hi there\n\n"));
        terminal->processStandardOutput(QStringLiteral("%"));
        // The sleep lasts far longer than these five seconds, so the box can only come from the
        // time-out of 1 and not from the command's normal end.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.boxes.filter(QStringLiteral("Local command timeout")).size() == 1, 5000);
        QProcess* command = terminal->findChild<QProcess*>(QStringLiteral("m_CommandProcess"));
        QTRY_COMPARE(command->state(), QProcess::NotRunning);
    }

    // An end rule kills kvltty, forgets the password and asks; Ok with
    // Restart starts the session again from the probe.
    void endAndRestart()
    {
        TerminalFixture fixture;
        fixture.script("say Password: \nexpect s3cret-pw\nsay Permission denied\n", 0);
        fixture.script("say Password: \nexpect typed-pw\nsay Last login: now\n", 1);
        DirectShortcut s = fixture.shortcut();
        // With no password in the shortcut, the terminal has to take it from the password manager,
        // which is filled below under the key of user, host and probe port.
        s.setPassword(QString());
        const QString key = PasswordsManager::generatePasswordKey(QStringLiteral("alice"), QStringLiteral("127.0.0.1"),
                                                                   fixture.probePort());
        PasswordsManager::getInstance()->setPassword(key, QStringLiteral("s3cret-pw"), false);
        QPointer<ZELTerminal> terminal = new ZELTerminal(s, Monitor::getInstance());
        // Starts with run() and not with launched(), so the session goes through the probe as the
        // restart does.
        QVERIFY(terminal->run());
        QTRY_VERIFY(!fixture.boxes.filter(QStringLiteral("Invalid login")).isEmpty());
        // The stored password was forgotten: the restart asks it again (the
        // login box) and types the new one.
        QTRY_COMPARE(fixture.typed(1), QByteArray("typed-pw\nrun app\n"));
        // The first run got only the stored password. The host command was typed in the second run
        // alone, after its "Last login:".
        QCOMPARE(fixture.typed(0), QByteArray("s3cret-pw\n"));
        QVERIFY(fixture.argv(1).size() > 0);
        QVERIFY(terminal);
        delete terminal;
    }

    // An end while a dialog of the session is open waits for the dialog.
    void endDeferredByADialog()
    {
        TerminalFixture fixture;
        fixture.inputAnswer = QStringLiteral("late");
        DirectShortcut s = fixture.shortcut();
        s.setTerminalStrings({rule(QStringLiteral("code:"), TerminalString::InputBox)});
        QPointer<ZELTerminal> terminal = launched(s);
        QVERIFY(terminal);
        bool keptWhileOpen = false;
        fixture.onDialog = [&](QDialog* dialog) {
            // Posted with a delay of 0, this runs inside the dialog's own event loop, so the end
            // arrives while the dialog is open. The references to the test's variables stay valid
            // because processStandardOutput() returns only once the dialog has closed.
            QTimer::singleShot(0, dialog, [&, dialog] {
                terminal->endTerminal();
                // The session must stay while the dialog is open: time for a
                // late end.
                QTest::qWait(100);
                keptWhileOpen = fixture.listed(terminal);
                dialog->accept();
            });
        };
        terminal->processStandardOutput(QStringLiteral("code:"));
        // Already set here, because the call above blocked until the dialog was accepted. The
        // postponed end may come a little later, so the removal is polled for.
        QVERIFY(keptWhileOpen);
        QTRY_VERIFY(!terminal);
    }
};

ZEL_TEST(TestTerminalCommandLine);
ZEL_TEST(TestTerminalChannel);
ZEL_TEST(TestTerminalRules);

} // namespace zelterminal

#include "tst_zelterminal.moc"
