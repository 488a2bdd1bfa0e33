/*
 * Tests a byte queue that keeps appended chunks as they are and hands their bytes out in order, by
 * count or by line. The tests also read its internals: the number of unread bytes, the read
 * position inside the first chunk, and the chunk list. Scripted rows fix the behaviour at chunk
 * boundaries, a search test fixes how positions are counted, and a random run compares the buffer
 * with plain byte arrays. A refused request must leave the buffer as it was.
 */
#include "exe-monitor/foundation/qmembuf.h"
#include "tests/common/testrunner.h"

#include <QTest>

namespace qmembuf {

// The caller owns the returned buffer. Empty chunks are appended too, since some rows depend on
// them.
QMemBuf* bufferOf(const QList<QByteArray>& chunks)
{
    auto* buffer = new QMemBuf;
    for (const QByteArray& chunk : chunks)
        buffer->append(chunk);
    return buffer;
}

// One step of a script run against a buffer: "c<n>" consumes n bytes into
// memory, "d<n>" discards n bytes, "l" reads a line. The step's output is
// what was consumed or read, or "false" when consuming was refused.
QByteArray runStep(QMemBuf& buffer, const QString& step)
{
    if (step == QLatin1String("l"))
        return buffer.readLine();
    // The number follows the letter, so "c9" gives 9.
    const unsigned long n = step.mid(1).toULong();
    QByteArray out(int(n), '\0');
    // A null target makes consumeBytes discard the bytes instead of copying them.
    const bool ok = buffer.consumeBytes(n, step.startsWith(QLatin1Char('d')) ? nullptr : out.data());
    if (!ok)
        return QByteArrayLiteral("false");
    return step.startsWith(QLatin1Char('d')) ? QByteArrayLiteral("true") : out;
}

class TestQMemBuf : public QObject {
    Q_OBJECT
private slots:
    // The last three columns describe the buffer after the final step of the row, not after each
    // step.
    void script_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<QByteArray>>("outputs");
        QTest::addColumn<quint64>("total");
        QTest::addColumn<quint64>("offset");
        QTest::addColumn<int>("chunksLeft");

        using L = QList<QByteArray>;
        QTest::newRow("empty buffer refuses") << L() << QStringList{"c1"} << L{"false"} << quint64(0) << quint64(0) << 0;
        QTest::newRow("zero bytes refused") << L{"abc"} << QStringList{"c0"} << L{"false"} << quint64(3) << quint64(0) << 1;
        // Five bytes are held and six wanted: nothing is handed out in part, and both chunks stay.
        QTest::newRow("more than held refused") << L{"abc", "de"} << QStringList{"c6"} << L{"false"}
                                                << quint64(5) << quint64(0) << 2;
        // Nine bytes take 5 from the first chunk, 3 from the second and 1 from the third. The
        // first two are freed, leaving offset 1 in "ijkl" and 3 unread bytes.
        QTest::newRow("across chunks, ends inside third") << L{"abcde", "fgh", "ijkl"} << QStringList{"c9"}
                                                          << L{"abcdefghi"} << quint64(3) << quint64(1) << 1;
        // A chunk goes as soon as its last byte is consumed, so the offset is 0 in the next chunk
        // and not 5 in the old one.
        QTest::newRow("ends at chunk boundary frees chunk") << L{"abcde", "fgh"} << QStringList{"c5"}
                                                            << L{"abcde"} << quint64(3) << quint64(0) << 1;
        // The second step takes "cde" from the first chunk and "f" from the next; the last step
        // then begins at offset 1.
        QTest::newRow("partial, then rest of chunk") << L{"abcde", "fgh"} << QStringList{"c2", "c4", "c2"}
                                                     << L{"ab", "cdef", "gh"} << quint64(0) << quint64(0) << 0;
        QTest::newRow("discard moves like a copy") << L{"abcde", "fgh", "ijkl"} << QStringList{"d9", "c3"}
                                                   << L{"true", "jkl"} << quint64(0) << quint64(0) << 0;
        QTest::newRow("empty chunks passed over") << L{"", "ab", "", "c"} << QStringList{"c3"} << L{"abc"}
                                                  << quint64(0) << quint64(0) << 0;
        // The line feed is consumed but not returned. Of 5 bytes 4 are gone, which leaves offset 2
        // in "c\nd" and 1 unread byte.
        QTest::newRow("line across chunks") << L{"ab", "c\nd"} << QStringList{"l"} << L{"abc"}
                                            << quint64(1) << quint64(2) << 1;
        QTest::newRow("line after partial consumption") << L{"abcdef\n"} << QStringList{"c2", "l"}
                                                        << L{"ab", "cdef"} << quint64(0) << quint64(0) << 0;
        QTest::newRow("leading line feed is an empty line") << L{"\nxy"} << QStringList{"l", "c2"}
                                                            << L{"", "xy"} << quint64(0) << quint64(0) << 0;
        QTest::newRow("line feed ends a chunk") << L{"ab\n", "cd\n"} << QStringList{"l", "c1", "l"}
                                                << L{"ab", "c", "d"} << quint64(0) << quint64(0) << 0;
        // Only the line feed ends a line. The seven bytes up to and including it are consumed,
        // hence offset 7.
        QTest::newRow("carriage return stays") << L{"hello\r\nrest"} << QStringList{"l"} << L{"hello\r"}
                                               << quint64(4) << quint64(7) << 1;
        // Without a line feed readLine returns everything held and empties the buffer. A caller
        // that must wait for a complete line has to look for one with indexOf first.
        QTest::newRow("no line feed empties the buffer") << L{"ab", "c"} << QStringList{"l", "c1"}
                                                         << L{"abc", "false"} << quint64(0) << quint64(0) << 0;
        QTest::newRow("two lines in one chunk") << L{"a\nb\nc"} << QStringList{"l", "l", "l"}
                                                << L{"a", "b", "c"} << quint64(0) << quint64(0) << 0;
    }
    void script()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QStringList, steps);
        QFETCH(QList<QByteArray>, outputs);
        // A failed comparison returns from the test at once; the scoped pointer frees the buffer
        // then as well.
        QScopedPointer<QMemBuf> buffer(bufferOf(chunks));
        for (int i = 0; i < steps.size(); ++i)
            QCOMPARE(runStep(*buffer, steps.at(i)), outputs.at(i));
        // QTEST compares the value with the column of that name in the current row.
        QTEST(buffer->m_Total, "total");
        QTEST(buffer->m_ReadOffset, "offset");
        QTEST(buffer->m_Chunks->size(), "chunksLeft");
    }

    // Positions count from the first unread byte, whatever the chunks.
    void indexOfSearchesFromAPosition_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<int>("consumed");
        QTest::addColumn<int>("from");
        QTest::addColumn<qint64>("found");

        using L = QList<QByteArray>;
        QTest::newRow("first chunk") << L{"ab\ncd"} << 0 << 0 << qint64(2);
        QTest::newRow("later chunk") << L{"ab", "", "cd\n"} << 0 << 0 << qint64(4);
        // Two bytes are consumed, so the unread bytes are "bcd\n" and the line feed is at 3.
        QTest::newRow("after consumption") << L{"a\nbc", "d\n"} << 2 << 0 << qint64(3);
        QTest::newRow("from skips an earlier hit") << L{"a\nb", "c\n"} << 0 << 2 << qint64(4);
        // After one byte the rest is "bcde\nf\n", with line feeds at 4 and 6. Starting at 5 finds
        // 6: the result counts from the first unread byte, not from the starting position.
        QTest::newRow("from inside a later chunk") << L{"abc", "de\nf\n"} << 1 << 5 << qint64(6);
        QTest::newRow("from at the hit") << L{"ab\n"} << 0 << 2 << qint64(2);
        QTest::newRow("none") << L{"ab", "cd"} << 0 << 0 << qint64(-1);
        QTest::newRow("from past the end") << L{"a\n"} << 0 << 5 << qint64(-1);
        QTest::newRow("empty buffer") << L() << 0 << 0 << qint64(-1);
    }
    void indexOfSearchesFromAPosition()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(int, consumed);
        QFETCH(int, from);
        QScopedPointer<QMemBuf> buffer(bufferOf(chunks));
        // Consuming zero bytes is refused, so rows that consume nothing must skip the call.
        if (consumed)
            QVERIFY(buffer->consumeBytes(consumed, nullptr));
        QTEST(buffer->indexOf('\n', quint64(from)), "found");
    }

    void appendSharesTheBytes()
    {
        const QByteArray received(1000, 'x');
        QMemBuf buffer;
        buffer.append(received);
        // Equal addresses show that the chunk shares the appended array's storage; a copy of the
        // 1000 bytes would lie elsewhere.
        QVERIFY(buffer.m_Chunks->first()->constData() == received.constData());
        QCOMPARE(buffer.m_Total, quint64(1000));
    }

    // Invariant under random traffic: what comes out is what went in.
    void randomTrafficKeepsOrder()
    {
        QMemBuf buffer;
        QByteArray sent, received;
        // A fixed seed makes each run repeat the same traffic, so a failure can be reproduced.
        quint32 seed = 12345;
        // Linear congruential generator; the unsigned product wraps around. The low eight bits are
        // shifted out because they repeat after short periods, and the remainder gives 0 to bound
        // - 1.
        auto next = [&seed](quint32 bound) { seed = seed * 1103515245u + 12345u; return (seed >> 8) % bound; };
        for (int round = 0; round < 2000; ++round) {
            if (next(2) == 0) {
                // Lengths run from 0 to 19, so empty chunks occur. The loop below fills the
                // uninitialised bytes.
                QByteArray chunk(int(next(20)), Qt::Uninitialized);
                for (char& c : chunk)
                    c = char('a' + next(26));
                sent += chunk;
                buffer.append(chunk);
            } else {
                // Asks for 0 to 24 bytes. Zero and more than is held are refused, and then neither
                // the buffer nor the received bytes may change.
                const unsigned long n = next(25);
                QByteArray out(int(n), '\0');
                if (buffer.consumeBytes(n, out.data()))
                    received += out;
            }
            QCOMPARE(buffer.m_Total, quint64(sent.size() - received.size()));
            // The offset lies inside the first chunk, since a used-up chunk is freed. Offset 0 is
            // allowed separately for an empty chunk at the front, where no offset is smaller than
            // the size.
            QVERIFY(buffer.m_Chunks->isEmpty() || buffer.m_ReadOffset < quint64(buffer.m_Chunks->first()->size())
                    || buffer.m_ReadOffset == 0);
        }
        // Bytes may still be waiting in the buffer at the end, so what was received is compared
        // with the beginning of what was sent.
        QCOMPARE(received, sent.left(received.size()));
    }
};

ZEL_TEST(TestQMemBuf);

} // namespace qmembuf

#include "tst_qmembuf.moc"
