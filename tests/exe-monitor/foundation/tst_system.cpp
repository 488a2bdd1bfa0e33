/*
 * Checks the Utilities functions that deal with addresses, paths, files, process-wide identifiers
 * and the local user, largely against the real system. File checks build small trees under a
 * QTemporaryDir, which is deleted when the slot ends, and then look at what is left on disk. Calls
 * that are expected to abort run in a forked child, so the test process survives and only reads
 * the child's exit status. Checks on user, hardware address and platform take their expectation
 * from the running machine or accept more than one outcome.
 */
#include "exe-monitor/foundation/globals.h"
#include "tests/common/testrunner.h"
#include "exe-monitor/foundation/utilities.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace systemtest {

// Creates a one-byte file together with its missing parent folders, and truncates a file that
// already exists. An open failure is not reported.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("x");
}

// Runs f in a child process; true when the child was stopped by a signal
// (qFatal aborts).
template <typename F>
bool diesInChild(F f)
{
    // The child gets a copy of the whole process and sees 0 here; the parent gets the child's id
    // and skips to the wait.
    const pid_t pid = fork();
    if (pid == 0) {
        qInstallMessageHandler(nullptr); // the default handler aborts on qFatal
        // Keeps the message of an expected abort out of the test output.
        freopen("/dev/null", "w", stderr);
        f();
        // Reached only when f returned, which makes the child end normally and the result false.
        // Unlike exit, _exit runs no exit handlers or static destructors, which the child has
        // inherited from the test process.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // An abort ends the child by SIGABRT and gives true; a normal exit gives false whatever its
    // code.
    return WIFSIGNALED(status);
}

class TestSystem : public QObject {
    Q_OBJECT
private slots:
    void isPrivate_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("isPrivate");
        const struct { const char* a; bool p; } rows[] = {
            {"10.0.0.1", true}, {"10.255.255.255", true}, {"172.16.0.1", true}, {"172.31.0.1", true},
            {"172.15.255.255", false}, {"172.32.0.0", false}, {"192.168.1.1", true}, {"192.169.0.1", false},
            {"169.254.1.1", true}, {"169.254.0.5", false}, {"169.254.255.1", false}, {"127.0.0.1", true},
            {"127.0.0.2", false}, {"127.1.0.1", false}, {"8.8.8.8", false}, {"::1", false}, {"fd00::1", false},
        };
        for (const auto& r : rows)
            QTest::newRow(r.a) << QString::fromLatin1(r.a) << r.p;
    }
    void isPrivate()
    {
        QFETCH(QString, address);
        QFETCH(bool, isPrivate);
        QCOMPARE(Utilities::isPrivate(QHostAddress(address)), isPrivate);
    }

    void firstLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("two lines") << "one\ntwo" << "one";
        // The cut is made at the line feed alone, so text with CR LF endings keeps its carriage
        // return.
        QTest::newRow("carriage return stays") << "one\r\ntwo" << "one\r";
        // A line feed at position 0 does not count as the end of a first line. The whole text
        // comes back, so a result can still contain line feeds.
        QTest::newRow("leading newline: unchanged") << "\ntwo" << "\ntwo";
        QTest::newRow("no newline") << "single" << "single";
        QTest::newRow("empty") << "" << "";
    }
    void firstLine()
    {
        QFETCH(QString, text);
        QTEST(Utilities::getFirstLine(text), "line");
    }

    void normalizeURL_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("normal");
        QTest::newRow("trailing slash") << "http://proxy.example:8080/" << "http://proxy.example:8080";
        QTest::newRow("trailing slash of a path") << "https://h/a/b/" << "https://h/a/b";
        // The slash here ends the query, not the path, and removing it would change the value of
        // q.
        QTest::newRow("query kept") << "http://h/?q=a/" << "http://h/?q=a/";
        QTest::newRow("empty") << "" << "";
        // The unclosed bracket makes the host invalid. Such a text only loses its surrounding
        // spaces and is not emptied.
        QTest::newRow("invalid: trimmed") << "  http://[bad  " << "http://[bad";
    }
    void normalizeURL()
    {
        QFETCH(QString, url);
        QTEST(Utilities::normalizeURL(url), "normal");
    }

    void normalizePath()
    {
        QTemporaryDir dir;
        // The temporary folder can itself be reached through a link, so the expected paths start
        // from its resolved form.
        const QString real = QFileInfo(dir.path()).canonicalFilePath();
        // Nothing exists at this path, so there are no links to resolve and only the text is
        // tidied: the double slash and "./" go, and "b/.." cancels out.
        QCOMPARE(Utilities::normalizePath(QStringLiteral("/no-such-zel//a/./b/../c")), QStringLiteral("/no-such-zel/a/c"));
        touch(dir.filePath(QStringLiteral("target/file")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("target")), dir.filePath(QStringLiteral("link"))));
        // For an existing file the link is replaced by its target, so the result names target and
        // not link.
        QCOMPARE(Utilities::normalizePath(dir.filePath(QStringLiteral("link/file"))), real + QStringLiteral("/target/file"));
        QCOMPARE(Utilities::normalizePath(dir.filePath(QStringLiteral("target/../target"))), real + QStringLiteral("/target"));
    }

    void boundedCopies()
    {
        // Nine characters and the terminating zero fill the ten bytes exactly, the largest text
        // that fits.
        char buffer[10];
        QCOMPARE(Utilities::strcpy_s(buffer, 10, "123456789"), buffer);
        QCOMPARE(QByteArray(buffer), QByteArray("123456789"));
        // One character already there, two appended and the terminator make four, again an exact
        // fit.
        char small[4] = "a";
        Utilities::strcat_s(small, 4, "bc");
        QCOMPARE(QByteArray(small), QByteArray("abc"));

        // These calls are one byte short: the first needs 10 bytes and has 9, the second needs 1 +
        // 2 + 1 = 4 and has 3. The process is expected to abort, not to get a shortened text,
        // hence the child.
        QVERIFY(diesInChild([] { char b[9]; Utilities::strcpy_s(b, 9, "123456789"); }));
        QVERIFY(diesInChild([] { char b[3] = "a"; Utilities::strcat_s(b, 3, "bc"); }));
    }

    void removeFolderTree()
    {
        QTemporaryDir dir;
        const QString root = QFileInfo(dir.path()).canonicalFilePath();
        touch(root + QStringLiteral("/gone/a.txt"));
        touch(root + QStringLiteral("/gone/sub/b.txt"));
        touch(root + QStringLiteral("/keep/.hidden"));
        touch(root + QStringLiteral("/keep/visible"));

        Utilities::recursiveRemove(root + QStringLiteral("/gone"));
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/gone")));

        // Hidden entries are not listed, so their folder stays.
        Utilities::recursiveRemove(root + QStringLiteral("/keep"));
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/keep/.hidden")));
        // The visible file is deleted although its folder cannot be, so a removal may be partial.
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/keep/visible")));

        touch(root + QStringLiteral("/file"));
        // The path may also name a plain file, which is then deleted itself.
        Utilities::recursiveRemove(root + QStringLiteral("/file"));
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/file")));
        Utilities::recursiveRemove(root + QStringLiteral("/nothing-here")); // no effect, no crash
    }

    void removalNeverFollowsLinksOut()
    {
        QTemporaryDir dir;
        const QString root = QFileInfo(dir.path()).canonicalFilePath();
        touch(root + QStringLiteral("/outside/precious"));
        touch(root + QStringLiteral("/victim/own"));
        // The folder to be removed holds a link to a directory, one to a file and one whose target
        // does not exist. A removal that entered dirlink would delete the file outside.
        QVERIFY(QFile::link(root + QStringLiteral("/outside"), root + QStringLiteral("/victim/dirlink")));
        QVERIFY(QFile::link(root + QStringLiteral("/outside/precious"), root + QStringLiteral("/victim/filelink")));
        QVERIFY(QFile::link(root + QStringLiteral("/nowhere"), root + QStringLiteral("/victim/dangling")));

        Utilities::recursiveRemove(root + QStringLiteral("/victim"));
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/outside/precious")));
        // The link itself is examined here. QFileInfo::exists follows links, and the target of
        // this one is still there, so it could not tell a remaining link by its own entry.
        QVERIFY(!QFileInfo(root + QStringLiteral("/victim/dirlink")).isSymLink());
        QVERIFY(!QFileInfo(root + QStringLiteral("/victim/filelink")).isSymLink());
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/victim/own")));
    }

    void identifiers()
    {
        // The form of a random (version 4) UUID in braces: the third group starts with 4 and the
        // fourth with 8, 9, a or b.
        const QRegularExpression uuid(QStringLiteral("^\\{[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\}$"));
        QVERIFY(uuid.match(Utilities::getFEID()).hasMatch());
        QVERIFY(uuid.match(Utilities::getFEID2()).hasMatch());
        // Each identifier stays the same for the life of the process, but the two differ from each
        // other.
        QCOMPARE(Utilities::getFEID(), Utilities::getFEID());
        QVERIFY(Utilities::getFEID() != Utilities::getFEID2());

        const QString id = Utilities::computeAppId(QStringLiteral("myapp"));
        // No fixed version digit is asked for here, because the groups are filled from an MD5
        // digest, and there are no braces.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                    .match(id).hasMatch());
        QCOMPARE(Utilities::computeAppId(QStringLiteral("myapp")), id);
        QVERIFY(Utilities::computeAppId(QStringLiteral("other")) != id);
        // The digest of "{myapp}-" followed by the process's second id.
        const QByteArray md5 = QCryptographicHash::hash(("{myapp}-" + Utilities::getFEID2()).toLatin1(),
                                                        QCryptographicHash::Md5).toHex();
        // Without its hyphens the id has 8 + 4 + 4 + 4 + 12 = 32 hex digits, the length of an MD5
        // digest. As the second id is part of the input, the result depends on the process and not
        // on the name alone.
        QCOMPARE(QString(id).remove(QLatin1Char('-')).toLatin1(), md5);
    }

    void errorTexts()
    {
        QCOMPARE(Utilities::socketErrorToTranslatedString(QAbstractSocket::UnknownSocketError),
                 QStringLiteral("An unidentified error occurred."));
        QCOMPARE(Utilities::socketErrorToTranslatedString(QAbstractSocket::HostNotFoundError),
                 QStringLiteral("The host address was not found."));
        // A code without a text gives a null string, which differs from the real sentence returned
        // for UnknownSocketError.
        QVERIFY(Utilities::socketErrorToTranslatedString(QAbstractSocket::SocketError(11)).isNull());
        QVERIFY(Utilities::socketErrorToTranslatedString(QAbstractSocket::SocketError(13)).isNull());
        QCOMPARE(Utilities::processErrorToTranslatedString(QProcess::Crashed),
                 QStringLiteral("The process crashed some time after starting successfully."));
        QVERIFY(Utilities::processErrorToTranslatedString(QProcess::ProcessError(6)).isNull());
    }

    void localFacts()
    {
        // The effective user counts, not the one who started the process. An id may have no entry
        // in the user database, and then the number itself serves as the name.
        const struct passwd* entry = getpwuid(geteuid());
        if (entry)
            QCOMPARE(Utilities::getLocalUserName(), QString::fromLocal8Bit(entry->pw_name));
        else
            QCOMPARE(Utilities::getLocalUserName(), QString::number(geteuid()));

        // Whether an interface reports a hardware address depends on the machine, so a null string
        // is accepted as well as six pairs of lower-case hex digits.
        const QString mac = Utilities::getMacAddress(QStringLiteral("127.0.0.1"));
        QVERIFY2(mac.isNull() || QRegularExpression(QStringLiteral("^([0-9a-f]{2}:){5}[0-9a-f]{2}$")).match(mac).hasMatch(),
                 qPrintable(mac));

        // These four answers hold for a Linux host, so the slot is bound to that platform.
        QVERIFY(Utilities::isLinux());
        QVERIFY(!Utilities::isApple());
        QVERIFY(Utilities::isLinuxOrAtLeastVista());
        QVERIFY(!Utilities::isAppleOrAtLeastVista());
    }
};

ZEL_TEST(TestSystem);

} // namespace systemtest

#include "tst_system.moc"
