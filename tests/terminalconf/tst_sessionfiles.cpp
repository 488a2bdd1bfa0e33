/*
 * Checks how settings are read from and written to text, how session names become file names, and
 * where those files live. Reading tests pass text through an in-memory device, while folder tests
 * steer the location with environment variables. Handles are closed and returned strings freed by
 * the test that asked for them. The last tests cover character set names and platform defaults,
 * which need no file.
 */
#include "misc/defaultConfig/storage.h"
#include "terminalconf/memory.h"

#include "tests/common/testrunner.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace sessionfiles {

// The buffer is local and gone when this returns, so the handle can be used only because
// open_settings_r() reads the whole text first. The caller closes the handle.
settings_r* readText(const QByteArray& text)
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    return open_settings_r(&buffer);
}

// Copies the value and frees the original. A missing key gives a null array, and a key with an
// empty value gives an empty array that is not null.
QByteArray valueOf(settings_r* handle, const char* key)
{
    char* value = read_setting_s(handle, key);
    QByteArray result = value ? QByteArray(value) : QByteArray();
    safefree(value);
    return result;
}

// Points the session folders at a temporary folder for one test.
class SessionFolders {
public:
    SessionFolders()
    {
        qputenv("PUTTYDIR", m_Dir.path().toLocal8Bit());
        // This variable would take precedence over PUTTYDIR, so it has to be absent for the
        // temporary folder to count.
        qunsetenv("PUTTYSESSIONS");
    }
    ~SessionFolders() { qunsetenv("PUTTYDIR"); }
    QString path() const { return m_Dir.path(); }

private:
    // Deletes the folder and its files when the object goes, after the destructor above has unset
    // the variable.
    QTemporaryDir m_Dir;
};

// Rows with a null array in a data slot stand for "absent" or "unset"; an empty but non-null array
// is a different case.
class TestSessionFiles : public QObject {
    Q_OBJECT

private slots:
    void lineRules_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value"); // null: absent
        // Only the first "=" separates, so "a=1=2" is key "a" with value "1=2".
        QTest::newRow("value holds =") << QByteArray("a=1=2\n") << QByteArray("a") << QByteArray("1=2");
        QTest::newRow("line without =") << QByteArray("b\n") << QByteArray("b") << QByteArray();
        // The leading space remains part of the key, while the carriage return is not part of the
        // value.
        QTest::newRow("CR LF ends the value") << QByteArray(" c=3\r\n") << QByteArray(" c") << QByteArray("3");
        // Everything after the carriage return is dropped: "4\rtail" reads as "4".
        QTest::newRow("lone CR ends the value") << QByteArray("d=4\rtail\n") << QByteArray("d") << QByteArray("4");
        QTest::newRow("first of duplicates") << QByteArray("X=1\nX=2\n") << QByteArray("X") << QByteArray("1");
        QTest::newRow("last line without LF") << QByteArray("e=5") << QByteArray("e") << QByteArray("5");
        QTest::newRow("empty value") << QByteArray("f=\n") << QByteArray("f") << QByteArray("");
        // Long lines stay whole: a long PortForwardings must not be cut in two.
        QTest::newRow("3000-byte line") << "K=" + QByteArray(2998, 'v') + "\nL=1\n" << QByteArray("K")
                                        << QByteArray(2998, 'v');
    }
    void lineRules()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        settings_r* handle = readText(file);
        QCOMPARE(valueOf(handle, key.constData()), value);
        // QCOMPARE finds a null and an empty array equal, so the difference between "b" without
        // "=" and "f=" needs this second check.
        QCOMPARE(valueOf(handle, key.constData()).isNull(), value.isNull());
        close_settings_r(handle);
    }

    void integers_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("expected");
        QTest::newRow("digits then letters") << QByteArray("N=12abc\n") << 12;
        // The key exists, so text without a number counts as 0 and the default of 42 is not used.
        // Only a missing key gives 42, as in the last row.
        QTest::newRow("no digits") << QByteArray("N=abc\n") << 0;
        QTest::newRow("sign and space") << QByteArray("N= -7\n") << -7;
        QTest::newRow("absent") << QByteArray("M=1\n") << 42;
    }
    void integers()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, expected);
        settings_r* handle = readText(file);
        QCOMPARE(read_setting_i(handle, "N", 42), expected);
        close_settings_r(handle);
    }

    void fonts_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("expected"); // null: no font
        // The old key holds a bare font name, which comes back with "server:" in front; the value
        // of FontName comes back unchanged.
        QTest::newRow("legacy key") << QByteArray("Font=Courier\n") << QByteArray("server:Courier");
        QTest::newRow("newer key wins") << QByteArray("Font=Courier\nFontName=Monaco\n") << QByteArray("Monaco");
        // An empty name under the old key means no font at all, not "server:" followed by nothing.
        QTest::newRow("empty legacy key") << QByteArray("Font=\n") << QByteArray();
    }
    void fonts()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, expected);
        settings_r* handle = readText(file);
        // The caller passes the base name "Font"; the reader itself looks for "FontName" as well.
        FontSpec* font = read_setting_fontspec(handle, "Font");
        QCOMPARE(font ? QByteArray(font->name) : QByteArray(), expected);
        fontspec_free(font);
        close_settings_r(handle);
    }

    void writerWritesLinesInCallOrder()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        settings_w* handle = open_settings_w(&buffer);
        write_setting_s(handle, "Zeta", "a=b");
        // A value ends at its first line break. Without that cut, the rest would be written as a
        // line of its own and read back as another setting.
        write_setting_s(handle, "Title", "x\nProxyTelnetCommand=evil");
        write_setting_i(handle, "Alpha", -3);
        Filename* file = filename_from_str("/var/log/x");
        write_setting_filename(handle, "LogFileName", file);
        filename_free(file);
        FontSpec* font = fontspec_new("Courier New");
        // Written under "FontName", although the name passed is "Font", which matches the key that
        // the reader prefers.
        write_setting_fontspec(handle, "Font", font);
        fontspec_free(font);
        close_settings_w(handle);
        // Lines stand in the order of the calls and are not sorted: Zeta comes before Alpha.
        QCOMPARE(buffer.data(), QByteArray("Zeta=a=b\nTitle=x\nAlpha=-3\nLogFileName=/var/log/x\nFontName=Courier New\n"));
    }

    void mungingBothWays_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("munged");
        QTest::newRow("temporary session") << QByteArray("KvlttyTmpSession") << QByteArray("KvlttyTmpSession");
        // Each byte outside the kept set becomes "%" and two capital hex digits: space is 20 and
        // slash is 2F.
        QTest::newRow("space and slash") << QByteArray("a b/c") << QByteArray("a%20b%2Fc");
        QTest::newRow("UTF-8 e acute") << QByteArray("\xc3\xa9") << QByteArray("%C3%A9");
        QTest::newRow("safe punctuation") << QByteArray("+-.@_") << QByteArray("+-.@_");
        // The dots stay but the slash becomes %2F, so the result is a single file name and not a
        // path. The percent sign must be encoded too, or "%x" could not be told from an escape.
        QTest::newRow("percent and dots") << QByteArray("../%x") << QByteArray("..%2F%25x");
    }
    void mungingBothWays()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, munged);
        char* out = mungestr(name.constData());
        QCOMPARE(QByteArray(out), munged);
        safefree(out);
        // Room for every unmunged name in the table, including the terminator.
        char back[256];
        unmungestr(munged.constData(), back, sizeof back);
        QCOMPARE(QByteArray(back), name);
    }

    void mungingEdges()
    {
        // A null name and an empty one both stand for the default settings.
        for (const char* empty : {static_cast<const char*>(nullptr), ""}) {
            char* out = mungestr(empty);
            QCOMPARE(out, "Default%20Settings");
            safefree(out);
        }
        char back[16];
        // A percent sign without two hex digits after it is copied as it is.
        unmungestr("100%", back, sizeof back);
        QCOMPARE(back, "100%");
        // The size includes the terminator, so a limit of 4 leaves room for three characters.
        unmungestr("abcdef", back, 4);
        QCOMPARE(back, "abc");
    }

    void folderRules_data()
    {
        QTest::addColumn<QByteArray>("puttydir");
        QTest::addColumn<QByteArray>("sessions");
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("expected");
        // Index 5 asks for a session's file, 4 for the sessions folder and 0 for the base folder.
        // The name passed shows only in the result for 5.
        QTest::newRow("PUTTYDIR session file") << QByteArray("/tmp/x") << QByteArray() << QByteArray("/h") << 5
                                               << QByteArray("/tmp/x/sessions/KvlttyTmpSession");
        // PUTTYSESSIONS names the sessions folder itself, so nothing is appended to it.
        QTest::newRow("PUTTYSESSIONS wins") << QByteArray("/tmp/x") << QByteArray("/s") << QByteArray("/h") << 4
                                            << QByteArray("/s");
        // With neither variable set, the base is ".putty" in the home folder.
        QTest::newRow("HOME fallback") << QByteArray() << QByteArray() << QByteArray("/h") << 0
                                       << QByteArray("/h/.putty");
        QTest::newRow("HOME sessions") << QByteArray() << QByteArray() << QByteArray("/h") << 4
                                       << QByteArray("/h/.putty/sessions");
    }
    void folderRules()
    {
        QFETCH(QByteArray, puttydir);
        QFETCH(QByteArray, sessions);
        QFETCH(QByteArray, home);
        QFETCH(int, index);
        QFETCH(QByteArray, expected);
        // HOME is needed by the rest of the process, so it is kept here and put back below.
        const QByteArray oldHome = qgetenv("HOME");
        auto set = [](const char* name, const QByteArray& value) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        set("PUTTYDIR", puttydir);
        set("PUTTYSESSIONS", sessions);
        set("HOME", home);
        char* path = session_file_name(index, "KvlttyTmpSession");
        const QByteArray got(path);
        safefree(path);
        // The environment is restored before the comparison, because a failing QCOMPARE returns
        // from the function at once.
        qunsetenv("PUTTYDIR");
        qunsetenv("PUTTYSESSIONS");
        qputenv("HOME", oldHome);
        QCOMPARE(got, expected);
    }

    // Stored sessions are listed and removed in the sessions folder by their
    // munged names, whatever the current directory.
    void storedSessionsLiveInTheSessionsFolder()
    {
        SessionFolders folders;
        // Needed before the first session is written, as the temporary folder starts without a
        // sessions folder.
        make_session_folders();
        struct stat info;
        QCOMPARE(stat((folders.path() + "/sessions").toLocal8Bit().constData(), &info), 0);
        // The mask keeps the permission bits only: the folder is open to its owner and nobody
        // else. The session file below gets 0600 in the same spirit.
        QCOMPARE(int(info.st_mode & 0777), 0700);

        char* error = nullptr;
        char* path = session_file_name(5, "my host");
        settings_w* handle = open_settings_w(path, &error);
        QVERIFY(handle);
        write_setting_s(handle, "HostName", "h");
        close_settings_w(handle);
        QCOMPARE(stat(path, &info), 0);
        QCOMPARE(int(info.st_mode & 0777), 0600);
        safefree(path);

        settings_e* listing = enum_settings_start();
        char name[64];
        // The name comes back in its readable form, with the space, although the file is stored
        // under the munged one. The next call returns null because there is just one session.
        QCOMPARE(enum_settings_next(listing, name, sizeof name), name);
        QCOMPARE(name, "my host");
        QVERIFY(!enum_settings_next(listing, name, sizeof name));
        enum_settings_finish(listing);

        // Takes the readable name as well and munges it itself to find the file.
        del_settings("my host");
        QVERIFY(QDir(folders.path() + "/sessions").entryList(QDir::Files).isEmpty());
    }

    void unwritableFileReportsTheError()
    {
        char* error = nullptr;
        // On failure the handle is null and `error` receives an allocated message naming the path,
        // which the caller frees.
        QVERIFY(!open_settings_w("/nonexistent-folder/session", &error));
        QVERIFY(error);
        QVERIFY(QByteArray(error).startsWith("Unable to create /nonexistent-folder/session: "));
        safefree(error);
        // Reading is more lenient than writing: a file that does not exist gives a handle without
        // keys, so each read returns the default passed in.
        settings_r* empty = open_settings_r("/nonexistent-folder/session");
        QCOMPARE(read_setting_i(empty, "X", 5), 5);
        close_settings_r(empty);
    }

    void characterSets_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("canonical");
        QTest::newRow("MIME alias") << QByteArray("latin1") << QByteArray("ISO-8859-1");
        QTest::newRow("X alias, other case") << QByteArray("ISO8859-1") << QByteArray("ISO-8859-1");
        // "mac" and "mac-roman" differ: the short name leads to the old variant of the set.
        QTest::newRow("mac") << QByteArray("mac") << QByteArray("Mac Roman (old)");
        QTest::newRow("mac-roman") << QByteArray("mac-roman") << QByteArray("Mac Roman");
        QTest::newRow("canonical only") << QByteArray("Mac Ukraine") << QByteArray("Mac Ukraine");
        QTest::newRow("empty means UTF-8") << QByteArray("") << QByteArray("UTF-8");
        QTest::newRow("font encoding") << QByteArray("Use font encoding") << QByteArray("Use font encoding");
        // A name that is not recognised falls back to the font's own encoding, while an empty name
        // means UTF-8.
        QTest::newRow("unknown") << QByteArray("klingon") << QByteArray("Use font encoding");
    }
    void characterSets()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, canonical);
        // Goes from name to number and back, so any accepted alias ends as the one canonical name.
        QCOMPARE(QByteArray(cp_name(decode_codepage(name.constData()))), canonical);
    }

    void offeredCharacterSets()
    {
        QStringList names;
        // The list has no count of its own; a null name ends it.
        for (int i = 0; const char* name = cp_enumerate(i); i++)
            names.append(QString::fromLatin1(name));
        QCOMPARE(names.size(), 48);
        QCOMPARE(names.first(), QStringLiteral("UTF-8"));
        QCOMPARE(names.at(46), QStringLiteral("DEC MCS"));
        QCOMPARE(names.last(), QStringLiteral("Use font encoding"));
        // This set is left out of the names offered for choice.
        QVERIFY(!names.contains(QStringLiteral("Mac VT100 (old)")));
        QCOMPARE(charset_localenc_nth(0), int(CS_UTF8));
        // Both functions number the offered sets alike: 47 is the last of 48 names, "Use font
        // encoding", and stands for no character set.
        QCOMPARE(charset_localenc_nth(47), int(CS_NONE));
    }

    void platformDefaults()
    {
        // The second argument is used only for names without a platform value: CloseOnExit gives 2
        // despite the 1 passed, while "Other" gives back its 7.
        QCOMPARE(platform_default_i("CloseOnExit", 1), 2);
        QCOMPARE(platform_default_i("WinNameAlways", 1), 0);
        QCOMPARE(platform_default_i("Other", 7), 7);
        char* serial = platform_default_s("SerialLine");
        QCOMPARE(serial, "/dev/ttyS0");
        safefree(serial);
        // A text setting without a platform value gives null, not an empty string.
        QVERIFY(!platform_default_s("HostName"));
        char* user = get_username();
        QVERIFY(user && *user);
        safefree(user);
    }
};

ZEL_TEST(TestSessionFiles);

} // namespace sessionfiles

#include "tst_sessionfiles.moc"
