/*
 * Starts shortcuts for real and checks what the started program sees, what is reported when a
 * start fails and when the user is asked first. Local shortcuts run /bin/sh with small scripts
 * that leave files in a temporary folder; the tests wait for these files and read them. Questions
 * and start feedback reach the test through callbacks set on Shortcut, and log messages through a
 * sink with a signal spy. The callbacks and the listening address are static, so they are set
 * before each test, and the callbacks are removed after it.
 */
#include "tests/exe-monitor/config/configtestenv.h"
#include "exe-monitor/config/directshortcut.h"
#include "exe-monitor/config/httpshortcut.h"
#include "exe-monitor/config/localshortcut.h"
#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"
#include "exe-monitor/foundation/utilities.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestRunShortcuts : public QObject {
    Q_OBJECT
private:
    // Replaced before each test, which deletes the old folder, so a file found in it comes from
    // the current test.
    std::unique_ptr<QTemporaryDir> m_Dir;
    QStringList m_Questions;
    // The answer given to each question. It starts as a refusal, so a test that expects a start
    // after a question must set it.
    bool m_Answer = false;
    int m_Feedbacks = 0;

    // A local shortcut that lists its environment and working directory
    // into files of the temporary folder, through sh without any shell
    // parsing on our side: the script is one argument.
    LocalShortcut* envDumper(const QString& name) const
    {
        // The caller owns the returned shortcut.
        auto* s = new LocalShortcut;
        s->setName(name);
        s->setExecutable(QStringLiteral("/bin/sh"));
        s->setWorkingDirectory(m_Dir->path());
        // env.txt appears by a rename as the last step. Whoever sees it can read the complete
        // environment, and pwd.txt is finished by then too.
        s->setParameters(QStringLiteral("-c \"env > env.txt.part; pwd > pwd.txt; mv env.txt.part env.txt\""));
        return s;
    }

    QMap<QString, QString> environmentSeen() const
    {
        QMap<QString, QString> map;
        const QList<QByteArray> lines = ConfigTestEnv::readFile(m_Dir->filePath(QStringLiteral("env.txt"))).split('\n');
        for (const QByteArray& line : lines) {
            // Splits at the first "=", so a value may contain more of them: "A=b=c" gives A with
            // "b=c". Lines without a name before the "=" are skipped.
            int eq = line.indexOf('=');
            if (eq > 0)
                map.insert(QString::fromLocal8Bit(line.left(eq)), QString::fromLocal8Bit(line.mid(eq + 1)));
        }
        return map;
    }

    // Picks the texts of the error messages. Of the signal's arguments, 0 is the level and 2 the
    // text.
    static QStringList errorLines(const QSignalSpy& logs)
    {
        QStringList lines;
        for (const QList<QVariant>& l : logs) {
            if (l.at(0).toInt() == LogMessage::Error)
                lines.append(l.at(2).toString());
        }
        return lines;
    }

private slots:
    void init()
    {
        m_Dir = std::make_unique<QTemporaryDir>();
        m_Questions.clear();
        m_Answer = false;
        Shortcut::setConfirmer([this](const QString& question) {
            m_Questions.append(question);
            return m_Answer;
        });
        m_Feedbacks = 0;
        Shortcut::setStartFeedback([this] { ++m_Feedbacks; });
        // A fixed start value, since a test may set another address and the static would carry it
        // over.
        LocalShortcut::setListeningAddress(QStringLiteral("127.0.0.1"), 6402);
    }

    // The callbacks capture this test object, so they must not stay behind in Shortcut after it is
    // gone.
    void cleanup()
    {
        Shortcut::setConfirmer(nullptr);
        Shortcut::setStartFeedback(nullptr);
    }

    void localProgramGetsTheClientEnvironment()
    {
        std::unique_ptr<LocalShortcut> s(envDumper(QStringLiteral("Env")));
        // Set after the shortcut was created but before run(): the address in force at the start
        // is what counts.
        LocalShortcut::setListeningAddress(QStringLiteral("10.1.2.3"), 6405);
        RecordingSink sink;
        QSignalSpy logs(&sink, &RecordingSink::logWritten);
        QVERIFY(s->run());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_Dir->filePath(QStringLiteral("env.txt"))), 10000);

        QMap<QString, QString> env = environmentSeen();
        // The port is not passed as it stands: 6405 arrives as 5 after the address.
        QCOMPARE(env.value(QStringLiteral("KVLSERVER")), QStringLiteral("10.1.2.3:5"));
        QCOMPARE(env.value(QStringLiteral("KVLGUI")), QStringLiteral("1"));
        QCOMPARE(env.value(QStringLiteral("_KVLFEID")), Utilities::getFEID());
        QCOMPARE(env.value(QStringLiteral("_KVLFEID2")), Utilities::getFEID2());
        // Shows that the variables are added to the inherited environment and don't replace it.
        QVERIFY(env.contains(QStringLiteral("PATH")));
        // The temporary folder may be reached through a symbolic link, so its canonical path is
        // compared; trimmed() drops the newline written by pwd.
        QCOMPARE(QString::fromLocal8Bit(ConfigTestEnv::readFile(m_Dir->filePath(QStringLiteral("pwd.txt")))).trimmed(),
                 QDir(m_Dir->path()).canonicalPath());
        QVERIFY(errorLines(logs).isEmpty());
        // Argument 3 carries the shortcut's name, so the start can be traced to the shortcut that
        // caused it.
        QVERIFY(std::any_of(logs.cbegin(), logs.cend(), [](const QList<QVariant>& l) {
            return l.at(0).toInt() == LogMessage::Shortcut && l.at(3).toString() == QLatin1String("Env");
        }));
    }

    void parametersAreArgumentsNotShellText()
    {
        // The parameter text is split into four arguments, with quotes grouping and \" giving a
        // literal quote: -c, the script, "sh" as $0 and the odd text as $1.
        auto s = std::make_unique<LocalShortcut>();
        s->setName(QStringLiteral("Args"));
        s->setExecutable(QStringLiteral("/bin/sh"));
        s->setWorkingDirectory(m_Dir->path());
        // $1 is the text with its ";" and "$(...)": nothing is evaluated.
        s->setParameters(QStringLiteral("-c \"printf %s \\\"$1\\\" > args.txt\" sh \"a; $(touch pwned) b\""));
        QVERIFY(s->run());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_Dir->filePath(QStringLiteral("args.txt"))), 10000);
        // The shell creates args.txt before printf writes to it, so the content has to be polled
        // as well; a single read could find it empty.
        QTRY_COMPARE(ConfigTestEnv::readFile(m_Dir->filePath(QStringLiteral("args.txt"))), QByteArray("a; $(touch pwned) b"));
        QVERIFY(!QFile::exists(m_Dir->filePath(QStringLiteral("pwned"))));
    }

    void startFailuresAreReported_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("workingDirectory");
        QTest::addColumn<QString>("expected");
        // The expected text comes from the same function as the message, so the row holds in any
        // language.
        QTest::newRow("missing program") << "/nonexistent/program" << "" << Utilities::processErrorToTranslatedString(QProcess::FailedToStart);
        QTest::newRow("missing folder") << "/bin/sh" << "/nonexistent/folder" << "/nonexistent/folder";
        // Blanks alone count as no program.
        QTest::newRow("no program") << "  " << "" << "names no program";
    }

    void startFailuresAreReported()
    {
        QFETCH(QString, executable);
        QFETCH(QString, workingDirectory);
        QFETCH(QString, expected);
        LocalShortcut s;
        s.setName(QStringLiteral("Bad"));
        s.setExecutable(executable);
        s.setWorkingDirectory(workingDirectory);
        RecordingSink sink;
        QSignalSpy logs(&sink, &RecordingSink::logWritten);
        // One failure must give one error, not a second one from a later step of the start.
        QVERIFY(!s.run());
        QStringList errors = errorLines(logs);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(expected), qPrintable(errors.first()));
    }

    void shortcutsFromOutsideAskBeforeRunningLocalCommands()
    {
        std::unique_ptr<LocalShortcut> s(envDumper(QStringLiteral("Outside")));
        s->setFromOutside(true);
        QVERIFY(!s->run());
        QCOMPARE(m_Questions.size(), 1);
        // The question has to show the whole command line with its arguments: "/bin/sh" alone
        // wouldn't tell what is about to run.
        QVERIFY2(m_Questions.first().contains(QLatin1String("/bin/sh -c \"env > env.txt.part")), qPrintable(m_Questions.first()));
        // Nothing may run: time for a late start.
        QTest::qWait(300);
        QVERIFY(!QFile::exists(m_Dir->filePath(QStringLiteral("pwd.txt"))));
        QCOMPARE(m_Feedbacks, 0); // a refused start shows no start

        // The same shortcut is asked about again: the earlier refusal is not remembered.
        m_Answer = true;
        QVERIFY(s->run());
        QCOMPARE(m_Feedbacks, 1);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_Dir->filePath(QStringLiteral("env.txt"))), 10000);

        // A command rule of a direct shortcut is asked for as well.
        DirectShortcut direct;
        direct.setName(QStringLiteral("Script"));
        direct.setFromOutside(true);
        // A direct shortcut has no program of its own here, but this rule would run a local
        // command when the terminal shows the text, so it needs consent too.
        TerminalString rule(QStringLiteral("$"), TerminalString::ExecuteCommand, 0);
        rule.setCommand(QStringLiteral("open /tmp/x"));
        direct.setTerminalStrings({rule});
        // Back to refusing, as the test above has switched the answer to yes.
        m_Answer = false;
        QVERIFY(!direct.run());
        QVERIFY(m_Questions.last().contains(QLatin1String("open /tmp/x")));
    }

    void ownShortcutsAndHarmlessOnesAreNotAsked()
    {
        std::unique_ptr<LocalShortcut> own(envDumper(QStringLiteral("Own")));
        QVERIFY(own->run());
        DirectShortcut plain; // default rules run nothing locally
        plain.setFromOutside(true);
        // The result is ignored, since a direct shortcut can't start here anyway; what matters is
        // that no question comes up.
        plain.run();
        QVERIFY(m_Questions.isEmpty());
        // Besides proving the start, this waits until the script is done, so it isn't still
        // writing when the folder is deleted.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_Dir->filePath(QStringLiteral("env.txt"))), 10000);
    }

    void kindsWithoutTheirBackEndSayNotAvailable_data()
    {
        QTest::addColumn<int>("type");
        // The type travels as an int, so the enum needs no registration as a meta type.
        QTest::newRow("direct") << int(Shortcut::Direct);
        QTest::newRow("http") << int(Shortcut::HTTP);
    }

    void kindsWithoutTheirBackEndSayNotAvailable()
    {
        QFETCH(int, type);
        std::unique_ptr<Shortcut> s(Shortcut::create(Shortcut::Type(type)));
        s->setName(QStringLiteral("N"));
        RecordingSink sink;
        QSignalSpy logs(&sink, &RecordingSink::logWritten);
        QVERIFY(!s->run());
        QStringList errors = errorLines(logs);
        // A missing back end is an ordinary failure: false and one error with a clear text.
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().contains(QLatin1String("not available")));
    }
};

ZEL_TEST(TestRunShortcuts);
#include "tst_runshortcuts.moc"
