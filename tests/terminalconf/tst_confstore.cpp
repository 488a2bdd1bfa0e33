/*
 * Checks the rules of the configuration store: setting a key again replaces its value, maps are
 * walked in key order, a copy owns its data, and misuse stops the program. A store from conf_new
 * lacks the entries that loading a session would give, so the tests set what they read. Accesses
 * expected to abort run through runInChild, and the test then looks at the signal and the error
 * output of the child.
 */
#include "terminalconf/conf.h"

#include "tests/common/testrunner.h"
#include "tests/terminalconf/childprocess.h"

#include <QtTest>

#include <csignal>
#include <functional>

// Qt Test stores data columns by their meta type, so addColumn and QFETCH need this declaration
// for the function type.
Q_DECLARE_METATYPE(std::function<void(Conf*)>)

class TestConfStore : public QObject {
    Q_OBJECT

private slots:
    void replacingAValueKeepsOneEntry()
    {
        Conf* conf = conf_new();
        conf_set_str(conf, CONF_HostName, "first");
        conf_set_str(conf, CONF_HostName, "second");
        QCOMPARE(conf_get_str(conf, CONF_HostName), "second");
        conf_set_int_int(conf, CONF_Colour, 4, 10);
        conf_set_int_int(conf, CONF_Colour, 4, 11);
        QCOMPARE(conf_get_int_int(conf, CONF_Colour, 4), 11);
        // The neighbouring index shows that setting entry 4 creates no other entry.
        QVERIFY(!conf_has_int_int(conf, CONF_Colour, 5));
        // The _opt getter returns null for a missing entry, where conf_get_str_str stops the
        // program.
        QVERIFY(!conf_get_str_str_opt(conf, CONF_Environment, "TERM"));
        conf_free(conf);
    }

    void walkingAMap()
    {
        Conf* conf = conf_new();
        conf_set_str_str(conf, CONF_TerminalModes, "ECHO", "A");
        conf_set_str_str(conf, CONF_Environment, "B", "2"); // the next key must not leak in
        char* next = nullptr;
        QCOMPARE(conf_get_str_strs(conf, CONF_TerminalModes, nullptr, &next), "A");
        QCOMPARE(next, "ECHO");
        // ECHO is the last mode, so the walk ends here. Going on would reach the Environment entry
        // set above.
        QVERIFY(!conf_get_str_strs(conf, CONF_TerminalModes, "ECHO", &next));
        QCOMPARE(conf_get_str_strs(conf, CONF_TerminalModes, "AAA", &next), "A"); // absent subkey: next greater
        QVERIFY(!conf_get_str_strs(conf, CONF_TerminalModes, "ZZZ", &next));

        QCOMPARE(conf_get_str_nthstrkey(conf, CONF_TerminalModes, 0), "ECHO");
        QVERIFY(!conf_get_str_nthstrkey(conf, CONF_TerminalModes, 1));
        QVERIFY(!conf_get_str_nthstrkey(conf, CONF_PortForwardings, 0)); // empty key, no neighbour

        // Deleting a subkey that is not there changes nothing, and ECHO stays.
        conf_del_str_str(conf, CONF_TerminalModes, "NOPE");
        QCOMPARE(conf_get_str_nthstrkey(conf, CONF_TerminalModes, 0), "ECHO");
        conf_del_str_str(conf, CONF_TerminalModes, "ECHO");
        QVERIFY(!conf_get_str_nthstrkey(conf, CONF_TerminalModes, 0));
        conf_free(conf);
    }

    void aCopySharesNothing()
    {
        Conf* src = conf_new();
        conf_set_str(src, CONF_HostName, "host");
        conf_set_str_str(src, CONF_Environment, "TERM", "xterm");
        Filename* file = filename_from_str("/tmp/log");
        conf_set_filename(src, CONF_LogFileName, file);
        // Freed right after the set, so the value read at the end must come from the store's own
        // copy. The font below is handled the same way.
        filename_free(file);
        FontSpec* font = fontspec_new("Monaco");
        conf_set_fontspec(src, CONF_Font, font);
        fontspec_free(font);

        Conf* dest = conf_new();
        // An entry that the source does not have, to show that the copy replaces the old contents
        // instead of merging with them.
        conf_set_int(dest, CONF_TermWidth, 132);
        conf_copy_into(dest, src);
        // The source goes first. If the copy shared strings, files or fonts with it, the reads
        // below would touch freed memory.
        conf_free(src);
        QCOMPARE(conf_get_str(dest, CONF_HostName), "host");
        QCOMPARE(conf_get_str_str(dest, CONF_Environment, "TERM"), "xterm");
        QCOMPARE(conf_get_filename(dest, CONF_LogFileName)->path, "/tmp/log");
        QCOMPARE(conf_get_fontspec(dest, CONF_Font)->name, "Monaco");
        // Reading a missing entry aborts, which would end the whole test run, so it happens in a
        // child process.
        ChildEnd end = runInChild([dest] { conf_get_int(dest, CONF_TermWidth); });
        QCOMPARE(end.signal, SIGABRT); // the entry dest held before is gone
        conf_free(dest);
    }

    // Wrong-type accesses and missing entries stop the program, also in
    // release builds, with the text of the check that failed.
    void programmingErrorsStop_data()
    {
        QTest::addColumn<std::function<void(Conf*)>>("access");
        QTest::addColumn<QByteArray>("text");
        // A table has int subkeys, so the check of the subkey type fails before the value type is
        // looked at.
        QTest::newRow("int getter on a table") << std::function<void(Conf*)>([](Conf* c) { conf_get_int(c, CONF_Colour); })
                                              << QByteArray("subkeytypes[primary] == TYPE_NONE");
        QTest::newRow("int getter on a string") << std::function<void(Conf*)>([](Conf* c) { conf_get_int(c, CONF_HostName); })
                                               << QByteArray("valuetypes[primary] == TYPE_INT");
        QTest::newRow("map getter on a list") << std::function<void(Conf*)>([](Conf* c) { conf_get_str_str_opt(c, CONF_KEX, "x"); })
                                             << QByteArray("subkeytypes[primary] == TYPE_STR");
        QTest::newRow("table setter on a map") << std::function<void(Conf*)>([](Conf* c) { conf_set_int_int(c, CONF_Environment, 0, 0); })
                                              << QByteArray("subkeytypes[primary] == TYPE_INT");
        QTest::newRow("font getter on a file") << std::function<void(Conf*)>([](Conf* c) { conf_get_fontspec(c, CONF_LogFileName); })
                                              << QByteArray("valuetypes[primary] == TYPE_FONT");
        // The null file is not used, because the type check stops the call first.
        QTest::newRow("file setter on a font") << std::function<void(Conf*)>([](Conf* c) { conf_set_filename(c, CONF_Font, nullptr); })
                                              << QByteArray("valuetypes[primary] == TYPE_FILENAME");
        // In this row and the next the types are right and only the entry is missing, so the text
        // names the failed lookup and not a type.
        QTest::newRow("missing entry") << std::function<void(Conf*)>([](Conf* c) { conf_get_int(c, CONF_TermWidth); })
                                      << QByteArray("Assertion failed: entry");
        QTest::newRow("missing map entry") << std::function<void(Conf*)>([](Conf* c) { conf_get_str_str(c, CONF_Environment, "X"); })
                                          << QByteArray("Assertion failed: ret");
    }
    void programmingErrorsStop()
    {
        QFETCH(std::function<void(Conf*)>, access);
        QFETCH(QByteArray, text);
        // The store is made inside the child and not freed, as the child is expected to abort
        // during the access.
        ChildEnd end = runInChild([access] { access(conf_new()); });
        QCOMPARE(end.signal, SIGABRT);
        // Looks for the text anywhere in the error output, and prints the whole output if it is
        // missing.
        QVERIFY2(end.standardError.contains(text), end.standardError.constData());
    }
};

ZEL_TEST(TestConfStore);
#include "tst_confstore.moc"
