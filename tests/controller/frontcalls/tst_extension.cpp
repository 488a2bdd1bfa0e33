/*
 * Checks how a call from the runtime reaches a function in a shared library of the extension
 * folder. CallingRuntime sends the call and hands back the answer text, which is compared with one
 * composed from the expected status and values. The statuses seen here are 0 for done, -1 for an
 * unknown function, -2 for a library that is refused or absent, and -3 for a call that fails. init
 * and cleanup bracket each test, so that it starts with nothing loaded and no QA data.
 */
#include "controller/frontcalls/dll.h"
#include "exe-monitor/foundation/globals.h"
#include "tests/common/testrunner.h"
#include "tests/support/callingruntime.h"

#include <QCoreApplication>

namespace extension {

using R = CallingRuntime;

// The sample libraries are built beside the test program
// (tests/controller/sampleext).
class TestExtension : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        DLL::setExtensionFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/sampleext"));
        // Unloading in cleanup lets the sample library store sampleext.finalized, so the data is
        // emptied here, after the unloading of the test before.
        DLL::QA_clear_data();
    }
    void cleanup()
    {
        VNR_terminateMVC();
        DLL::setExtensionFolder(QString());
    }

    void defaultFolderIsBesideTheApplication()
    {
        // An empty folder selects the default one.
        DLL::setExtensionFolder(QString());
        QCOMPARE(DLL::getExtensionFolder(), QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../lib/extensions"));
    }

    // Parameters go in, values come back in the reverse order of the
    // library's calls, escaped; the library's status is the call's status.
    void libraryIsLoadedAndCalled()
    {
        R runtime;
        QVERIFY(!DLL::isLoaded("sampleext"));
        // The third flag marks the last parameter as null, and it comes back as null, not as an
        // empty text.
        QCOMPARE(runtime.call("sampleext", "echo", {"one", "t{w}o \"2\"", ""}, {false, false, true}),
                 R::values(0, {R::string(3, QString(), true), R::string(2, "t\\{w\\}o \\\"2\\\""), R::string(1, "one")}));
        QVERIFY(DLL::isLoaded("sampleext"));
        // Function names ignore letter case: ADD finds add.
        QCOMPARE(runtime.call("sampleext", "ADD", {"40", "2"}), R::values(0, {R::integer(1, 42)}));
        QCOMPARE(runtime.call("sampleext", "add", {"40"}), R::status(-3));
        QCOMPARE(runtime.call("sampleext", "fail"), R::status(-3));
        QCOMPARE(runtime.call("sampleext", "echo"), R::status(0));
        // Loaded once for every call and every session.
        QString const count = runtime.call("sampleext", "initcount");
        R other;
        QCOMPARE(other.call("sampleext", "initcount"), count);
    }

    void functionsOutsideTheLibraryAreUnknown_data()
    {
        QTest::addColumn<QString>("function");
        QTest::newRow("missing") << "nosuchfunction";
        QTest::newRow("entry point") << "initialize";
        QTest::newRow("not an identifier") << "echo;x";
        // A dlsym lookup through a library's handle also searches the libraries it depends on, so
        // system could be found that way. It must still be unknown.
        QTest::newRow("libc") << "system";
    }
    void functionsOutsideTheLibraryAreUnknown()
    {
        QFETCH(QString, function);
        R runtime;
        QCOMPARE(runtime.call("sampleext", function, {"true"}), R::status(-1));
    }

    // Only plain names of libraries in the extension folder are loaded.
    void refusedLibraries_data()
    {
        QTest::addColumn<QString>("module");
        // This path leads back into the extension folder itself, so it is the form of the name
        // that gets it refused.
        QTest::newRow("parent folder") << "../sampleext/sampleext";
        QTest::newRow("path") << "sampleext/sampleext";
        QTest::newRow("dot") << "sampleext.so";
        QTest::newRow("blank") << "sample ext";
        QTest::newRow("empty") << "";
        QTest::newRow("absent") << "nosuchlibrary";
        QTest::newRow("no initialize") << "noinitext";
    }
    void refusedLibraries()
    {
        QFETCH(QString, module);
        R runtime;
        QCOMPARE(runtime.call(module, "echo", {"x"}), R::status(-2));
        QVERIFY(!DLL::isLoaded(module));
    }

    void qaDataIsShared()
    {
        R runtime;
        QCOMPARE(runtime.call("sampleext", "qaput", {"key", "hello"}), R::status(0));
        QString value;
        DLL::QA_get_data(QStringLiteral("key"), &value);
        QCOMPARE(value, QStringLiteral("hello"));
        DLL::QA_get_data(QStringLiteral("absent"), &value);
        QCOMPARE(value, QStringLiteral("hello")); // unchanged
        // A null destination must be accepted; the call only has to return.
        DLL::QA_get_data(QStringLiteral("key"), nullptr);

        // Read back through a 4-byte buffer: cut and terminated, full length.
        QCOMPARE(runtime.call("sampleext", "qaget", {"key"}), R::values(0, {R::string(2, "hel"), R::integer(1, 5)}));
        DLL::QA_clear_data();
        // A missing key answers a null text and the length -1, still with status 0.
        QCOMPARE(runtime.call("sampleext", "qaget", {"key"}),
                 R::values(0, {R::string(2, QString(), true), R::integer(1, -1)}));
    }

    // At the end of the process every library is finalized and unloaded;
    // a later call loads it again.
    void librariesAreUnloaded()
    {
        R runtime;
        QCOMPARE(runtime.call("sampleext", "echo"), R::status(0));
        QVERIFY(DLL::isLoaded("sampleext"));
        VNR_terminateMVC();
        QVERIFY(!DLL::isLoaded("sampleext"));
        QString finalized;
        // The library leaves this mark when it is finalized, which shows that it was not merely
        // dropped.
        DLL::QA_get_data(QStringLiteral("sampleext.finalized"), &finalized);
        QCOMPARE(finalized, QStringLiteral("yes"));
        QCOMPARE(runtime.call("sampleext", "add", {"1", "2"}), R::values(0, {R::integer(1, 3)}));
        QVERIFY(DLL::isLoaded("sampleext"));
    }
};

ZEL_TEST(TestExtension);

} // namespace extension

#include "tst_extension.moc"
