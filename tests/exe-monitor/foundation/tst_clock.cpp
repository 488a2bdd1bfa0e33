/*
 * Checks that Clock stands at a FixedClock's instant while that object lives, moves only through
 * advance(), and reads the system's time once the object is destroyed.
 */
#include "exe-monitor/foundation/clock.h"
#include "tests/common/testrunner.h"
#include "tests/support/fixedclock.h"

#include <QTest>

class TestClock : public QObject {
    Q_OBJECT
private slots:
    void fixedClockStandsAndMovesOnlyWhenAdvanced()
    {
        const QDateTime instant(QDate(2026, 12, 31), QTime(23, 59, 59, 500));
        {
            FixedClock clock(instant);
            // The clock must not move: real time passes meanwhile.
            QTest::qWait(20);
            QCOMPARE(Clock::now(), instant);
            QCOMPARE(Clock::currentMSecsSinceEpoch(), instant.toMSecsSinceEpoch());
            QCOMPARE(Clock::today(), QDate(2026, 12, 31));

            // From 23:59:59.500, 1001 ms lead to 00:00:00.501, so the date has to change along
            // with the year.
            clock.advance(1001);
            QCOMPARE(Clock::currentMSecsSinceEpoch(), instant.toMSecsSinceEpoch() + 1001);
            QCOMPARE(Clock::today(), QDate(2027, 1, 1));
        }
        // Released, the clock reads the system's time again.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const qint64 read = Clock::currentMSecsSinceEpoch();
        QVERIFY(read >= before && read <= QDateTime::currentMSecsSinceEpoch());
        QCOMPARE(Clock::today(), QDate::currentDate());
    }

    void advancingARunningClockChangesNothing()
    {
        // This is a whole day in milliseconds, so if it took effect the difference would far
        // exceed the tolerance of 1000.
        Clock::advance(86400000);
        QVERIFY(qAbs(Clock::currentMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch()) < 1000);
    }
};

ZEL_TEST(TestClock);
#include "tst_clock.moc"
