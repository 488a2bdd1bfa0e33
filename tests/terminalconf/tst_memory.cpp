/*
 * Checks the allocation and string helpers: the blocks and strings they return, and how they end
 * the process when a request is too large. Strings are compared and then released with safefree().
 * The failing requests run in a child process, so that its exit code and error output can be
 * examined.
 */
#include "terminalconf/memory.h"

#include "tests/common/testrunner.h"
#include "tests/terminalconf/childprocess.h"

#include <QtTest>

#include <climits>
#include <cstring>
#include <string>

class TestMemory : public QObject {
    Q_OBJECT

private slots:
    void strings()
    {
        // A request for zero elements still returns a block, never null.
        void* block = safemalloc(0, 8);
        QVERIFY(block);
        safefree(block);
        safefree(nullptr);
        QVERIFY(!dupstr(nullptr));

        // The nullptr ends the argument list; the empty string is a part like any other and does
        // not.
        char* joined = dupcat("a", "", "bc", nullptr);
        QCOMPARE(joined, "abc");
        safefree(joined);

        char* grown = static_cast<char*>(saferealloc(nullptr, 4, 1));
        std::memcpy(grown, "abc", 4);
        grown = static_cast<char*>(saferealloc(grown, 100, 1));
        QCOMPARE(grown, "abc");
        safefree(grown);
    }

    // Results on both sides of the first formatting block's size.
    void formattingGrowsItsBlock_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("fits the first block") << 511;
        QTest::newRow("one past it") << 512;
        QTest::newRow("several blocks") << 5000;
    }
    void formattingGrowsItsBlock()
    {
        QFETCH(int, length);
        // The two angle brackets count towards the length, so a length of 511 needs 509 letters.
        const std::string text(size_t(length - 2), 'x');
        char* result = dupprintf("<%s>", text.c_str());
        QCOMPARE(int(std::strlen(result)), length);
        QCOMPARE(result[length - 1], '>');
        safefree(result);
    }

    void runningOutOfMemoryEndsTheProcess_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("safemalloc size overflow") << 0;
        QTest::newRow("saferealloc size overflow") << 1;
    }
    void runningOutOfMemoryEndsTheProcess()
    {
        QFETCH(int, which);
        ChildEnd end = runInChild([which] {
            // Both products exceed INT_MAX: the second is 536870912 * 4 = 2147483648, just one
            // more than it.
            if (which == 0)
                safemalloc(size_t(INT_MAX), 2);
            else
                saferealloc(nullptr, size_t(INT_MAX) / 4 + 1, 4);
        });
        QVERIFY(end.exited);
        QCOMPARE(end.exitCode, 1);
        QCOMPARE(end.standardError, QByteArray("FATAL ERROR: Out of memory!\n"));
    }
};

ZEL_TEST(TestMemory);
#include "tst_memory.moc"
