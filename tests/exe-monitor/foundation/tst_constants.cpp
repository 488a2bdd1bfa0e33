/*
 * Checks fixed product values, environment switches, address formatting, shared empty objects and
 * header-name lookup against literal expectations. An object at namespace scope sets the
 * environment variables during static initialisation, and the snapshot test later relies on them.
 * The remaining tests share no state and can run in any order. Table-driven tests take their rows
 * from the function of the same name ending in _data.
 */
#include "exe-monitor/foundation/globals.h"
#include "tests/common/testrunner.h"
#include "exe-monitor/foundation/utilities.h"

#include <QTest>

namespace constants {
// The environment snapshot is taken at the first getEnv call, so the
// variables must be in place before main runs.
struct EnvironmentBeforeMain {
    // Runs while static objects are initialised. The values cover a plain number, a negative
    // number, text that is no number, a variable set to nothing and one that is not set.
    EnvironmentBeforeMain()
    {
        qputenv("ZEL_HTTPDEBUG", "300");
        qputenv("ZEL_CONNECTIONDEBUG", "-2");
        qputenv("ZEL_THREADPINGVALUE", "12s");
        qputenv("ZEL_TEST_EMPTY_SWITCH", "");
        qunsetenv("ZEL_TEST_UNSET_SWITCH");
    }
} environmentBeforeMain;

class TestConstants : public QObject {
    Q_OBJECT
private slots:
    void productConstants()
    {
        QCOMPARE(Utilities::getFE_EXECUTABLE(), QStringLiteral("ZEL"));
        QCOMPARE(Utilities::getFE_NAME(), QStringLiteral("Solmar Desktop Client"));
        QCOMPARE(Utilities::getFE_VERSIONBUILD(), QStringLiteral("2.50.24-5028.120"));
        QCOMPARE(Utilities::getFE_VANTOR(), QStringLiteral("Vantor"));
        QCOMPARE(Utilities::getPortTarget(), QStringLiteral("m64x107"));
        QCOMPARE(Utilities::getFE_CONFIG_VERSION(), 2);
        QCOMPARE(Utilities::getFE_PROTOCOL_VERSION(), 102);
        QCOMPARE(Utilities::getFE_INTERFACE_VERSION(), 110);
    }

    // The order matters: the first half reads the values set before main, and the second half
    // changes the process environment and expects the same answers. ZEL_HTTPDEBUG goes from 300 to
    // 5, yet 300 is still returned.
    void environmentSnapshot()
    {
        // A null string means the variable was not set, while an empty but non-null string means
        // it was set to nothing. Code that tests for presence depends on this difference.
        QVERIFY(Utilities::getEnv(QStringLiteral("ZEL_TEST_UNSET_SWITCH")).isNull());
        const QString empty = Utilities::getEnv(QStringLiteral("ZEL_TEST_EMPTY_SWITCH"));
        QVERIFY(empty.isEmpty());
        QVERIFY(!empty.isNull());

        QCOMPARE(Utilities::debugHttp(), 300);
        QCOMPARE(Utilities::debugConnectionCheck(), false); // negative
        QCOMPARE(Utilities::threadPingValue(), 10000);      // no number: default

        // Later changes of the process environment are not seen.
        qputenv("ZEL_HTTPDEBUG", "5");
        qputenv("ZEL_TEST_UNSET_SWITCH", "now set");
        QCOMPARE(Utilities::getEnv(QStringLiteral("ZEL_HTTPDEBUG")), QStringLiteral("300"));
        QVERIFY(Utilities::getEnv(QStringLiteral("ZEL_TEST_UNSET_SWITCH")).isNull());
        QCOMPARE(Utilities::debugHttp(), 300);
    }

    // Text is upper-case hexadecimal, padded on the left with blanks to eight characters. So
    // 0x1234 gives four blanks and 1234, while twelve digits stay whole because eight is a minimum
    // width, not a limit.
    void pointerToString_data()
    {
        QTest::addColumn<quintptr>("address");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << quintptr(0) << QStringLiteral("       0");
        QTest::newRow("short") << quintptr(0x1234) << QStringLiteral("    1234");
        QTest::newRow("eight digits") << quintptr(0xdeadbeef) << QStringLiteral("DEADBEEF");
        QTest::newRow("twelve digits, not cut") << quintptr(0x7ffc0a1b2c3dULL) << QStringLiteral("7FFC0A1B2C3D");
    }
    void pointerToString()
    {
        QFETCH(quintptr, address);
        QFETCH(QString, text);
        QCOMPARE(Utilities::pointerToString(reinterpret_cast<const void*>(address)), text);
    }

    void sharedEmptyValues()
    {
        // Compares addresses, not contents: both calls must return a reference to the same object.
        QCOMPARE(&g_NULL_QString(), &g_NULL_QString());
        QVERIFY(g_NULL_QString().isNull());
        QVERIFY(g_NULL_QByteArray().isNull());
        QVERIFY(g_NULL_QPixmap().isNull());
        QVERIFY(g_NULL_QIcon().isNull());
        QVERIFY(!g_NULL_QDate().isValid());
        QVERIFY(!g_NULL_QDateTime().isValid());
        QVERIFY(g_NULL_QDomElement().isNull());
        QVERIFY(!g_NULL_QVariant().isValid());
        QCOMPARE(g_NULL_QModelIndex().row(), -1);
        QVERIFY(g_NULL_QModelIndex().model() == nullptr);
        QVERIFY(g_NULL_QUrl().isEmpty());
        QVERIFY(g_NULL_HttpHeaderData().isEmpty());
        QCOMPARE(g_NULL_SIZE, QSize(0, 0));
        // A QSize of 0 by 0 counts as valid, unlike a default-constructed one of -1 by -1, so
        // isValid cannot be used to recognise this constant.
        QVERIFY(g_NULL_SIZE.isValid());
    }

    // The constants whose values are easy to get backwards.
    void confusableConstants_data()
    {
        QTest::addColumn<QString>("constant");
        QTest::addColumn<QString>("value");
        // The two values are crossed: g_Return holds "enter" and g_Enter holds "return". Swapping
        // them to match the names breaks these rows.
        QTest::newRow("g_Return") << g_Return << QStringLiteral("enter");
        QTest::newRow("g_Enter") << g_Enter << QStringLiteral("return");
        QTest::newRow("g_True") << g_True << QStringLiteral("1");
        QTest::newRow("g_False") << g_False << QStringLiteral("0");
        QTest::newRow("g_UserHiddenStr") << g_UserHiddenStr << QStringLiteral("2");
        QTest::newRow("g_Silence") << g_Silence << QStringLiteral(" ");
        QTest::newRow("g_ClassKey") << g_ClassKey << QStringLiteral("KEY");
        QTest::newRow("g_MessageStatusTipPosition") << g_MessageStatusTipPosition << QStringLiteral("statustip");
        QTest::newRow("g_CENTER_ALIGNED_PUSHBUTTON_STYLE") << g_CENTER_ALIGNED_PUSHBUTTON_STYLE
                                                            << QStringLiteral("QPushButton{text-align:center;}");
    }
    void confusableConstants()
    {
        QFETCH(QString, constant);
        QFETCH(QString, value);
        QCOMPARE(constant, value);
    }

    void headerNamesIgnoreCase()
    {
        HttpHeaderData headers;
        headers[InsensitiveString("Set-Cookie")] = "a";
        // Finds the entry made under the other spelling and replaces its value only, so the size
        // stays 1 and the key keeps its first form.
        headers[InsensitiveString("set-cookie")] = "b";
        QCOMPARE(headers.size(), 1);
        QCOMPARE(headers.value(InsensitiveString("SET-COOKIE")), QByteArray("b"));
        QCOMPARE(QString(headers.constBegin().key()), QStringLiteral("Set-Cookie")); // first spelling kept
    }

};

ZEL_TEST(TestConstants);

} // namespace constants

#include "tst_constants.moc"
