/*
 * Checks how session text and the Conf store translate into each other, in both directions.
 * SettingsText parses a text into a new Conf, writes a Conf back as text and turns one store entry
 * into comparable bytes; the table-driven slots use it one key at a time. Other slots save a
 * changed store and load it again, compare the base session with a checked-in file, and exercise
 * the session list and the launch check. A load of an empty text supplies the defaults that most
 * expectations start from. The slot that loads a Conf also releases it with conf_free.
 */
#include "terminalconf/memory.h"
#include "terminalconf/settings.h"

#include "tests/common/testrunner.h"
#include "tests/terminalconf/settingstext.h"

#include <QTemporaryDir>
#include <QtTest>

namespace settingskeys {

// The list is split at blanks, so each literal but the last has to end in exactly one: without it
// "Protocol" and "PortNumber" would fuse into one name, and a doubled blank would add an empty
// name. A new key belongs at the place where the writer emits it, and the count of 197 below
// changes with it.
const char* const fileOrder =
    "Present HostName LogFileName LogType LogFileClash LogFlush SSHLogOmitPasswords SSHLogOmitData Protocol "
    "PortNumber CloseOnExit WarnOnClose PingInterval PingIntervalSecs TCPNoDelay TCPKeepalives TerminalType "
    "TerminalSpeed TerminalModes AddressFamily ProxyExcludeList ProxyDNS ProxyLocalhost ProxyMethod ProxyHost "
    "ProxyPort ProxyUsername ProxyPassword ProxyTelnetCommand Environment UserName UserNameFromEnvironment "
    "LocalUserName NoPTY Compression TryAgent AgentFwd GssapiFwd ChangeUsername Cipher KEX RekeyTime RekeyBytes "
    "SshNoAuth SshBanner AuthTIS AuthKI AuthGSSAPI GSSLibs GSSCustom SshNoShell SshProt LogHost SSH2DES "
    "PublicKeyFile RemoteCommand RFCEnviron PassiveTelnet BackspaceIsDelete RXVTHomeEnd LinuxFunctionKeys "
    "NoApplicationKeys NoApplicationCursors NoMouseReporting NoRemoteResize NoAltScreen NoRemoteWinTitle "
    "RemoteQTitleAction NoDBackspace NoRemoteCharset ApplicationCursorKeys ApplicationKeypad NetHackKeypad AltF4 "
    "AltSpace AltOnly ComposeKey CtrlAltKeys TelnetKey TelnetRet LocalEcho LocalEdit Answerback AlwaysOnTop "
    "FullScreenOnAltEnter HideMousePtr SunkenEdge WindowBorder CurType BlinkCur Beep BeepInd BellWaveFile "
    "BellOverload BellOverloadN BellOverloadT BellOverloadS ScrollbackLines DECOriginMode AutoWrapMode LFImpliesCR "
    "CRImpliesLF DisableArabicShaping DisableBidi WinNameAlways WinTitle TermWidth TermHeight FontName FontQuality "
    "FontVTMode UseSystemColours TryPalette ANSIColour Xterm256Colour BoldAsColour Colour0 Colour1 Colour2 Colour3 "
    "Colour4 Colour5 Colour6 Colour7 Colour8 Colour9 Colour10 Colour11 Colour12 Colour13 Colour14 Colour15 "
    "Colour16 Colour17 Colour18 Colour19 Colour20 Colour21 RawCNP PasteRTF MouseIsXterm RectSelect MouseOverride "
    "Wordness0 Wordness32 Wordness64 Wordness96 Wordness128 Wordness160 Wordness192 Wordness224 LineCodePage "
    "CJKAmbigWide UTF8Override Printer CapsLockCyr ScrollBar ScrollBarFullScreen ScrollOnKey ScrollOnDisp "
    "EraseToScrollback LockSize BCE BlinkText X11Forward X11Display X11AuthType X11AuthFile LocalPortAcceptAll "
    "RemotePortAcceptAll PortForwardings BugIgnore1 BugPlainPW1 BugRSA1 BugIgnore2 BugHMAC2 BugDeriveKey2 "
    "BugRSAPad2 BugPKSessID2 BugRekey2 BugMaxPkt2 BugWinadj StampUtmp LoginShell ScrollbarOnLeft BoldFontName "
    "WideFontName WideBoldFontName ShadowBold ShadowBoldOffset SerialLine SerialSpeed SerialDataBits "
    "SerialStopHalfbits SerialParity SerialFlowControl WindowClass";

// Gives the expected text for a map in which all terminal modes share one value: with "A" and ';'
// an entry reads CS7=A, and no separator follows the last one.
QByteArray allModes(const char* value, char separator)
{
    QList<QByteArray> names;
    for (int i = 0; i < n_ttymodes; i++)
        names.append(ttymodes[i]);
    // Sorting bytewise makes the result independent of the order of ttymodes, since a map is
    // described in key order.
    std::sort(names.begin(), names.end());
    QList<QByteArray> items;
    for (const QByteArray& name : names)
        items.append(name + '=' + value);
    return items.join(separator);
}

// Qt Test runs each row of a _data slot through the slot of the same name. Rows share no state,
// because every run loads its own store.
class TestSettingsKeys : public QObject {
    Q_OBJECT

private slots:
    void emptySessionSavesEveryKeyInFileOrder()
    {
        // An empty text sets no key, so everything written here comes from the defaults.
        Conf* conf = SettingsText::load(QByteArray());
        const QByteArray saved = SettingsText::save(conf);
        conf_free(conf);
        QVERIFY(saved.endsWith('\n'));
        QList<QByteArray> keys;
        // The final newline leaves an empty last piece, which is skipped. The name ends at the
        // first '=', so a value may contain more of them.
        for (const QByteArray& l : saved.split('\n')) {
            if (!l.isEmpty())
                keys.append(l.left(l.indexOf('=')));
        }
        QCOMPARE(keys, QByteArray(fileOrder).split(' '));
        // A key dropped from both the writer and fileOrder would pass the comparison above; the
        // fixed count catches that.
        QCOMPARE(keys.size(), 197);
        // Each key once: a store's differences are compared as it is written.
        QCOMPARE(QSet<QByteArray>(keys.begin(), keys.end()).size(), keys.size());
    }

    // Store values after loading a session text ("" means an empty session).
    void loading_data()
    {
        QTest::addColumn<QByteArray>("session");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray none;
        QTest::newRow("Protocol default") << none << QByteArray("Protocol") << QByteArray("0");
        // The file numbers this setting differently from the store: file value f loads as (f + 1)
        // % 3. A file 0 therefore becomes 1 in the row further down, and the default 0 is written
        // as 2.
        QTest::newRow("CloseOnExit default") << none << QByteArray("CloseOnExit") << QByteArray("0");
        QTest::newRow("ProxyDNS default") << none << QByteArray("ProxyDNS") << QByteArray("2");
        QTest::newRow("BoldAsColour default") << none << QByteArray("BoldAsColour") << QByteArray("1");
        QTest::newRow("Bug default") << none << QByteArray("BugWinadj") << QByteArray("2");
        QTest::newRow("Font default") << none << QByteArray("Font") << QByteArray("Monaco");
        QTest::newRow("LogFileName default") << none << QByteArray("LogFileName") << QByteArray("putty.log");
        QTest::newRow("WinNameAlways default") << none << QByteArray("WinNameAlways") << QByteArray("0");
        // The expected text ends in a backslash and the letter n, not in a line break.
        QTest::newRow("ProxyTelnetCommand default") << none << QByteArray("ProxyTelnetCommand")
                                                    << QByteArray("connect %host %port\\n");
        QTest::newRow("modes default") << none << QByteArray("TerminalModes") << allModes("A", ';');
        // The numbers are ciphers in order of preference. Going by the names checked in
        // listsMapsAndTablesRoundTrip, this reads aes, blowfish, 3des, WARN, arcfour, des.
        QTest::newRow("Cipher default") << none << QByteArray("Cipher") << QByteArray("3,2,1,0,5,4");
        QTest::newRow("KEX default") << none << QByteArray("KEX") << QByteArray("3,2,1,4,0");
        QTest::newRow("GSSLibs default") << none << QByteArray("GSSLibs") << QByteArray("");
        // The protocol alone does not bring a port with it: without a PortNumber line the port
        // stays 0.
        QTest::newRow("telnet without port") << QByteArray("Protocol=telnet\n") << QByteArray("PortNumber")
                                             << QByteArray("0");
        QTest::newRow("telnet protocol") << QByteArray("Protocol=telnet\n") << QByteArray("Protocol") << QByteArray("1");
        // A protocol name that does not match exactly also leaves the port at 0, although the
        // session gives 22.
        QTest::newRow("SSH is case-sensitive") << QByteArray("Protocol=SSH\nPortNumber=22\n")
                                               << QByteArray("PortNumber") << QByteArray("0");
        QTest::newRow("ssh reads its port") << QByteArray("Protocol=ssh\nPortNumber=2222\n")
                                            << QByteArray("PortNumber") << QByteArray("2222");
        QTest::newRow("CloseOnExit 0") << QByteArray("CloseOnExit=0\n") << QByteArray("CloseOnExit") << QByteArray("1");
        // Two file keys make one stored number of seconds: 2 * 60 + 5 = 125.
        QTest::newRow("PingInterval") << QByteArray("PingInterval=2\nPingIntervalSecs=5\n")
                                      << QByteArray("PingInterval") << QByteArray("125");
        // The file value is divided by 1000 and the remainder is lost: 2500 gives 2, which would
        // be written back as 2000.
        QTest::newRow("BellOverloadT") << QByteArray("BellOverloadT=2500\n") << QByteArray("BellOverloadT")
                                       << QByteArray("2");
        // Sessions with the older ProxyType key are converted to the numbering of ProxyMethod.
        // Type 2 also needs ProxySOCKSVersion to pick the method.
        QTest::newRow("ProxyType 1") << QByteArray("ProxyType=1\n") << QByteArray("ProxyMethod") << QByteArray("3");
        QTest::newRow("ProxyType 2 SOCKS4") << QByteArray("ProxyType=2\nProxySOCKSVersion=4\n")
                                            << QByteArray("ProxyMethod") << QByteArray("1");
        // The older key counts only when the newer one is absent; otherwise type 1 would have
        // given 3 here.
        QTest::newRow("ProxyMethod wins") << QByteArray("ProxyMethod=5\nProxyType=1\n") << QByteArray("ProxyMethod")
                                          << QByteArray("5");
        QTest::newRow("NoRemoteQTitle 0") << QByteArray("NoRemoteQTitle=0\n") << QByteArray("RemoteQTitleAction")
                                          << QByteArray("2");
        // The older switch lands in the newer entry as 0. Bug entries are numbered differently in
        // the file: a stored 0 is written as 2, while 1 is 1 on both sides.
        QTest::newRow("BuggyMAC") << QByteArray("BuggyMAC=1\n") << QByteArray("BugHMAC2") << QByteArray("0");
        QTest::newRow("Bug forced on") << QByteArray("BugRekey2=1\n") << QByteArray("BugRekey2") << QByteArray("1");
        // The first des gives 4, foo is skipped and the second des is dropped. The ciphers not
        // named then follow in default order: 3,2,1,0,5.
        QTest::newRow("Cipher repeats and unknowns") << QByteArray("Cipher=des,foo,des\n") << QByteArray("Cipher")
                                                     << QByteArray("4,3,2,1,0,5");
        // The line gives 3 and 0. The missing rsa, number 4, goes in front of the 0 so that it
        // does not fall below the warning mark, while the missing 2 and 1 are appended.
        QTest::newRow("KEX places rsa before WARN") << QByteArray("KEX=dh-gex-sha1,WARN\n") << QByteArray("KEX")
                                                    << QByteArray("3,4,0,2,1");
        // With this older key, group exchange (3) moves from the front of the default 3,2,1,4,0 to
        // behind WARN (0).
        QTest::newRow("old group exchange") << QByteArray("BugDHGEx2=2\n") << QByteArray("KEX")
                                            << QByteArray("2,1,4,0,3");
        // An item without '=' is kept as a key with an empty value, not dropped.
        QTest::newRow("map item without =") << QByteArray("Environment=TERM\n") << QByteArray("Environment")
                                            << QByteArray("TERM=");
        // After C++ unescaping the line reads A\,B=x\=y,C=1, with a trailing comma. The
        // backslashes protect the first comma and the second '=', and the trailing comma adds no
        // empty item.
        QTest::newRow("escaped map") << QByteArray("TerminalModes=A\\,B=x\\=y,C=1,\n") << QByteArray("TerminalModes")
                                     << QByteArray("A,B=x=y;C=1");
        // An empty line is not the same as a missing one: it gives a map without modes, where the
        // missing line gives every mode the value A.
        QTest::newRow("empty modes line") << QByteArray("TerminalModes=\n") << QByteArray("TerminalModes")
                                          << QByteArray("");
        // A dynamic forwarding is stored under an L key with the value D. The leading 4 stays in
        // front of the letter.
        QTest::newRow("dynamic forwarding") << QByteArray("PortForwardings=4D8080=,L22=h:22\n")
                                            << QByteArray("PortForwardings") << QByteArray("4L8080=D;L22=h:22");
        // A colour needs three parts, so this line is ignored as a whole. The expected column is
        // unused for this row because loading() compares the three numbers itself.
        QTest::newRow("short colour keeps built-in") << QByteArray("Colour3=1,2\n") << QByteArray("Colour")
                                                     << QByteArray();
        // A value from the older Font key gets the prefix "server:". FontName is taken as it
        // stands and wins when both are present, as the next row shows.
        QTest::newRow("legacy font") << QByteArray("Font=fixed\n") << QByteArray("Font") << QByteArray("server:fixed");
        QTest::newRow("newer font key") << QByteArray("Font=fixed\nFontName=Monaco 12\n") << QByteArray("Font")
                                        << QByteArray("Monaco 12");
    }
    void loading()
    {
        QFETCH(QByteArray, session);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, expected);
        Conf* conf = SettingsText::load(session);
        // Names in the key column are those of store entries, which can differ from file keys:
        // Font is read from FontName, Colour from Colour0 onwards.
        const int number = SettingsText::keyNumber(key);
        // Each colour takes three consecutive entries, so Colour3 occupies 3 * 3 = 9 to 11.
        if (number == CONF_Colour) // the row that did not parse keeps its built-in colour
            QCOMPARE(QByteArray::number(conf_get_int_int(conf, CONF_Colour, 9)) + ","
                         + QByteArray::number(conf_get_int_int(conf, CONF_Colour, 10)) + ","
                         + QByteArray::number(conf_get_int_int(conf, CONF_Colour, 11)),
                     QByteArray("85,85,85"));
        else
            QCOMPARE(SettingsText::describe(conf, number), expected);
        conf_free(conf);
    }

    // Lines written for store values set after loading an empty session.
    void saving_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("lines");
        // A number that has no protocol name is written as raw.
        QTest::newRow("unknown protocol") << QByteArray("Protocol") << 7 << QByteArray("Protocol=raw");
        QTest::newRow("telnet") << QByteArray("Protocol") << 1 << QByteArray("Protocol=telnet");
        // The inverse of the rotation used for loading: stored v is written as (v + 2) % 3, so 0,
        // 1, 2 become 2, 0, 1.
        QTest::newRow("CloseOnExit 0") << QByteArray("CloseOnExit") << 0 << QByteArray("CloseOnExit=2");
        QTest::newRow("CloseOnExit 1") << QByteArray("CloseOnExit") << 1 << QByteArray("CloseOnExit=0");
        QTest::newRow("CloseOnExit 2") << QByteArray("CloseOnExit") << 2 << QByteArray("CloseOnExit=1");
        // The stored 125 is split into 125 / 60 = 2 and the remainder 5, one line for each.
        QTest::newRow("PingInterval") << QByteArray("PingInterval") << 125
                                      << QByteArray("PingInterval=2,PingIntervalSecs=5");
        // The file holds a plain flag, so any nonzero number such as 5 is written as 1.
        QTest::newRow("WarnOnClose") << QByteArray("WarnOnClose") << 5 << QByteArray("WarnOnClose=1");
        QTest::newRow("BellOverloadT") << QByteArray("BellOverloadT") << 2 << QByteArray("BellOverloadT=2000");
        // The stored value is one higher than the one in the file.
        QTest::newRow("BoldAsColour") << QByteArray("BoldAsColour") << 2 << QByteArray("BoldAsColour=1");
        QTest::newRow("Bug") << QByteArray("BugWinadj") << 0 << QByteArray("BugWinadj=2");
        // The same rotation as for CloseOnExit: (2 + 2) % 3 = 1.
        QTest::newRow("ProxyDNS") << QByteArray("ProxyDNS") << 2 << QByteArray("ProxyDNS=1");
    }
    void saving()
    {
        QFETCH(QByteArray, key);
        QFETCH(int, value);
        QFETCH(QByteArray, lines);
        Conf* conf = SettingsText::load(QByteArray());
        conf_set_int(conf, SettingsText::keyNumber(key), value);
        const QByteArray saved = SettingsText::save(conf);
        // Commas separate whole expected lines in this table, so a value that contains a comma
        // cannot be tested here.
        for (const QByteArray& expected : lines.split(','))
            QCOMPARE(SettingsText::line(saved, expected.left(expected.indexOf('='))), expected);
        // What is written reads back as the same value.
        Conf* reread = SettingsText::load(saved);
        // These two keys have rows that lose information: protocol 7 was written as raw and
        // WarnOnClose 5 as 1, so neither number can come back.
        if (key != "Protocol" && key != "WarnOnClose")
            QCOMPARE(conf_get_int(reread, SettingsText::keyNumber(key)), value);
        conf_free(reread);
        conf_free(conf);
    }

    void listsMapsAndTablesRoundTrip()
    {
        Conf* conf = SettingsText::load(QByteArray());
        // Key and value together contain the three characters that need escaping in a map line:
        // comma, '=' and backslash.
        conf_set_str_str(conf, CONF_TerminalModes, "A,B", "x=y\\z");
        conf_set_str_str(conf, CONF_PortForwardings, "L8080", "D");
        conf_set_str_str(conf, CONF_PortForwardings, "R9000", "h:80");
        // Both ends of the default order are exchanged, 3,2,1,0,5,4 becoming 4,2,1,0,5,3. Setting
        // only one end would list a cipher twice, and since the loader drops repeats the round
        // trip would not hold.
        conf_set_int_int(conf, CONF_Cipher, 0, 4);
        conf_set_int_int(conf, CONF_Cipher, 5, 3);
        // Entry 5 is the third part of Colour1, since 1 * 3 + 2 = 5.
        conf_set_int_int(conf, CONF_Colour, 5, 7);
        // Entry 33 is the second piece of the line Wordness32.
        conf_set_int_int(conf, CONF_Wordness, 33, 5);
        const QByteArray saved = SettingsText::save(conf);
        // The new key sorts before CS7, so it opens the line, and the default modes follow it.
        QVERIFY(SettingsText::line(saved, "TerminalModes").startsWith("TerminalModes=A\\,B=x\\=y\\\\z,CS7=A,"));
        QCOMPARE(SettingsText::line(saved, "PortForwardings"), QByteArray("PortForwardings=D8080=,R9000=h:80"));
        QCOMPARE(SettingsText::line(saved, "Cipher"), QByteArray("Cipher=des,blowfish,3des,WARN,arcfour,aes"));
        QCOMPARE(SettingsText::line(saved, "Colour1"), QByteArray("Colour1=255,255,7"));
        QVERIFY(SettingsText::line(saved, "Wordness32").startsWith("Wordness32=0,5,2,"));

        Conf* reread = SettingsText::load(saved);
        // Whole entries are compared as text, so values that were not touched above have to
        // survive as well.
        for (int key : {int(CONF_TerminalModes), int(CONF_PortForwardings), int(CONF_Cipher), int(CONF_Colour),
                        int(CONF_Wordness)})
            QCOMPARE(SettingsText::describe(reread, key), SettingsText::describe(conf, key));
        conf_free(reread);
        conf_free(conf);
    }

    void wordnessPiecesFillTheirRow()
    {
        // The first row has one piece and the second has 33, one more than its 32 entries.
        Conf* conf = SettingsText::load("Wordness0=5\nWordness32=1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,9\n");
        QCOMPARE(conf_get_int_int(conf, CONF_Wordness, 0), 5);
        QCOMPARE(conf_get_int_int(conf, CONF_Wordness, 1), 0);
        QCOMPARE(conf_get_int_int(conf, CONF_Wordness, 31), 0);
        QCOMPARE(conf_get_int_int(conf, CONF_Wordness, 63), 1); // the 33rd piece is ignored
        // A surplus piece that ran on into the next row would have put 9 here.
        QCOMPARE(conf_get_int_int(conf, CONF_Wordness, 64), 1);
        QCOMPARE(conf_get_int_int(conf, CONF_Wordness, 95), 2); // '_' is a word character
        QCOMPARE(conf_get_int_int(conf, CONF_Wordness, 215), 1);
        QCOMPARE(conf_get_int_int(conf, CONF_Wordness, 216), 2);
        conf_free(conf);
        // Each piece reads as a number up to its first other byte.
        conf = SettingsText::load("Wordness64= 3,,-1,x7,+2 ,4x,5\n");
        // Leading blanks and a plus sign are accepted, an empty piece and x7 give 0, and 4x gives
        // 4. The eighth entry has no piece and is 0.
        const int expected[] = {3, 0, -1, 0, 2, 4, 5, 0};
        for (int k = 0; k < 8; k++)
            QCOMPARE(conf_get_int_int(conf, CONF_Wordness, 64 + k), expected[k]);
        // Entries beyond the last piece are cleared, not left at their default, which for 95 was 2
        // above.
        QCOMPARE(conf_get_int_int(conf, CONF_Wordness, 95), 0);
        conf_free(conf);
    }

    // The base session is our own writer's text; regenerating it must give
    // the checked-in file and the program's resource byte for byte.
    void baseSessionIsRegeneratedByteForByte()
    {
        const QByteArray expected = SettingsText::baseSessionText();
        // The base session has fewer lines than the 197 of an ordinary save, so it is not simply a
        // save of the defaults.
        QCOMPARE(expected.count('\n'), 186);
        QFile checkedIn(qEnvironmentVariable("ZEL_TEST_SOURCE_DIR") + "/misc/defaultConfig/osx.conf");
        // After a deliberate change of the writer, ZEL_WRITE_BASE_SESSION=1
        // rewrites the checked-in file.
        if (qEnvironmentVariableIsSet("ZEL_WRITE_BASE_SESSION")) {
            // When rewriting, the comparison below reads back the new file, so it proves only that
            // the write succeeded.
            QVERIFY(checkedIn.open(QIODevice::WriteOnly | QIODevice::Truncate));
            checkedIn.write(expected);
            checkedIn.close();
        }
        QVERIFY(checkedIn.open(QIODevice::ReadOnly));
        QCOMPARE(checkedIn.readAll(), expected);
    }

    void savedSessionList()
    {
        QTemporaryDir dir;
        // Points the session lookup at the temporary directory, so the sessions of the user
        // running the test play no part.
        qputenv("PUTTYDIR", dir.path().toLocal8Bit());
        QDir().mkpath(dir.path() + "/sessions");
        // File names are percent-escaped on disk and appear decoded in the list. The files stay
        // empty because only their names are used.
        for (const char* name : {"zeta", "Default%20Settings", "alpha%20one"}) {
            QFile f(dir.path() + "/sessions/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        sesslist list{};
        // The second argument selects the action: 1 fills the list and 0 releases it. The names
        // are copied out in between, because both pointers are null after the release.
        get_sesslist(&list, 1);
        QStringList names;
        for (int i = 0; i < list.nsessions; i++)
            names.append(QString::fromUtf8(list.sessions[i]));
        get_sesslist(&list, 0);
        // Done before the comparisons, since a failing one returns from the slot and would leave
        // the variable set for later tests.
        qunsetenv("PUTTYDIR");
        QCOMPARE(names, QStringList({"Default Settings", "alpha one", "zeta"}));
        QVERIFY(!list.sessions && !list.buffer);
    }

    void launchable()
    {
        Conf* conf = SettingsText::load(QByteArray());
        QCOMPARE(conf_launchable(conf), 0);
        conf_set_str(conf, CONF_HostName, "h");
        QVERIFY(conf_launchable(conf));
        // The host name is still set from here on, so the last check shows that a serial session
        // depends on its line and not on a host.
        conf_set_int(conf, CONF_Protocol, PROT_SERIAL);
        QVERIFY(conf_launchable(conf)); // /dev/ttyS0
        conf_set_str(conf, CONF_SerialLine, "");
        QCOMPARE(conf_launchable(conf), 0);
        conf_free(conf);
    }
};

ZEL_TEST(TestSettingsKeys);

} // namespace settingskeys

#include "tst_settingskeys.moc"
