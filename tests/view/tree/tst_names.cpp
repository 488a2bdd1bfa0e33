/*
 * Checks that attribute names given as text resolve to the interned arrays of NAttr, or to null
 * when no entry matches exactly, and that tag and enumeration constants hold the expected
 * spelling.
 */
#include "tests/common/testrunner.h"
#include "view/tree/names.h"

#include <QTest>

class TestNames : public QObject {
    Q_OBJECT
private slots:
    void internedLookup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // null: not interned
        QTest::newRow("text") << "text" << "text";
        QTest::newRow("posX") << "posX" << "posX";
        QTest::newRow("underscore") << "_Text" << "_Text";
        QTest::newRow("last of table") << "ordinal" << "ordinal";
        // Matching is case sensitive, so "Text" must miss although "text" is in the table.
        QTest::newRow("other case") << "Text" << QString();
        // A partial match fails in both directions: "tex" stops short of "text" and "texts" runs
        // past it.
        QTest::newRow("prefix") << "tex" << QString();
        QTest::newRow("longer") << "texts" << QString();
        QTest::newRow("empty") << "" << QString();
        QTest::newRow("legacy") << "applicationName" << QString();
    }
    void internedLookup()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        char const* interned = NAttr::fromQStringRef(QStringRef(&text));
        if (expected.isNull()) {
            QVERIFY(!interned);
        } else {
            QVERIFY(interned);
            QCOMPARE(QString::fromLatin1(interned), expected);
        }
    }

    void lookupIsByAddressWhateverTheSource()
    {
        // A reference into a larger text, and a separate copy, give the one
        // interned array.
        QString const order = QStringLiteral("{posX \"1\"}");
        // QStringRef keeps a pointer to its string, so the copy needs a named variable that
        // outlives the lookup.
        QString const copy = QStringLiteral("posX");
        // Position 1 and length 4 skip the brace and cut out "posX".
        QVERIFY(NAttr::fromQStringRef(order.midRef(1, 4)) == NAttr::PosX);
        QVERIFY(NAttr::fromQStringRef(QStringRef(&copy)) == NAttr::PosX);
    }

    void tagsAndEnumerations()
    {
        QCOMPARE(QString::fromLatin1(NName::NodeWindow), QStringLiteral("Window"));
        QCOMPARE(QString::fromLatin1(NName::NodeRipFIELD_BMP), QStringLiteral("RipFIELD_BMP"));
        QCOMPARE(QString::fromLatin1(NName::NodeUnknown), QStringLiteral("Unknown"));
        QCOMPARE(NEnum::Input, QStringLiteral("Input"));
        // Identifier and value may differ in case: Insert_after holds "insert_after".
        QCOMPARE(NEnum::Insert_after, QStringLiteral("insert_after"));
        QCOMPARE(NEnum::UNKNOWN, QStringLiteral("UNKNOWN"));
        QCOMPARE(NEnum::Move, QStringLiteral("move"));
    }
};

ZEL_TEST(TestNames);
#include "tst_names.moc"
