/*
 * Checks the framing of messages in both directions, with zlib and without, against RuntimeCodec
 * as a second implementation. Encoding appends frames to a byte stream; decoding takes one message
 * at a time from a QMemBuf and reports Complete, NeedMore or Failed. A FramingPlugin keeps state
 * between calls and so belongs to one stream, and both ends must be given the same compress
 * setting.
 */
#include "exe-monitor/connection/framingplugin.h"
#include "exe-monitor/foundation/qmembuf.h"
#include "tests/support/runtimecodec.h"
#include "tests/common/testrunner.h"

#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

namespace framingplugin {

struct Message {
    quint8 type;
    QByteArray body;
    bool operator==(const Message& other) const { return type == other.type && body == other.body; }
};

// Mixes a tiny body, an empty one, a long repetitive one sent twice, and one containing zero
// bytes.
QList<Message> sample()
{
    QByteArray orders;
    for (int i = 0; i < 40; ++i)
        orders += "om " + QByteArray::number(i) + "{{un 12{{value \"Customer " + QByteArray::number(i) + "\"}}}}\n";
    // The explicit length 5 is needed: without it the array would end at the first zero byte.
    return {{1, "om 0{}"}, {2, QByteArray()}, {1, orders}, {5, QByteArray("\x02\x00\x00\x00\x01", 5)}, {1, orders}};
}

// Everything complete in the buffer, in order.
bool drain(FramingPlugin& framing, QMemBuf& buffer, QList<Message>& out)
{
    // Only NeedMore and Failed leave the loop; after a complete message it tries for the next.
    // True therefore means that no fault was met, even if nothing was added to out.
    for (;;) {
        Message message{0, QByteArray()};
        switch (framing.decode(buffer, message.type, message.body)) {
        case FramingPlugin::NeedMore:
            return true;
        case FramingPlugin::Failed:
            return false;
        case FramingPlugin::Complete:
            out.append(message);
        }
    }
}

class TestFramingPlugin : public QObject {
    Q_OBJECT
private slots:
    void decodesTheRuntimesStreamSplitAnywhere_data()
    {
        QTest::addColumn<bool>("compress");
        QTest::newRow("zlib") << true;
        QTest::newRow("plain") << false;
    }
    // The stream of an independent zlib writer, cut at every byte: the
    // same messages come out, however the bytes arrive.
    void decodesTheRuntimesStreamSplitAnywhere()
    {
        QFETCH(bool, compress);
        // One codec writes all frames in order, just as a single connection would.
        RuntimeCodec runtime(compress);
        QByteArray stream;
        for (const Message& message : sample())
            stream += runtime.frame(message.type, message.body);
        // Both ends are included: at 0 the first part is empty, at stream.size() the second.
        for (int cut = 0; cut <= stream.size(); ++cut) {
            // Each cut starts a new stream, so the decoder and the buffer must be new as well.
            FramingPlugin framing(compress);
            QMemBuf buffer;
            QList<Message> got;
            buffer.append(stream.left(cut));
            // The first part may stop inside a header or a body. That has to count as NeedMore,
            // and what was read so far must still be usable after the second append.
            QVERIFY(drain(framing, buffer, got));
            buffer.append(stream.mid(cut));
            QVERIFY(drain(framing, buffer, got));
            QVERIFY2(got == sample(), qPrintable(QStringLiteral("cut at %1").arg(cut)));
            // Equal messages are not enough; no byte may be left over in the buffer.
            QCOMPARE(buffer.m_Total, quint64(0));
        }
    }

    void encodesForAnIndependentReader_data()
    {
        QTest::addColumn<bool>("compress");
        QTest::newRow("zlib") << true;
        QTest::newRow("plain") << false;
    }
    void encodesForAnIndependentReader()
    {
        QFETCH(bool, compress);
        // Random bytes do not compress: the deflate output outgrows its
        // first estimate.
        QByteArray noise(300000, '\0');
        QRandomGenerator generator(3);
        for (char& c : noise)
            c = char(generator.bounded(256));
        QList<Message> messages = sample();
        messages.append({1, noise});
        // An empty message right after the large one shows that nothing of the noise spills into
        // the next frame.
        messages.append({4, QByteArray()});

        FramingPlugin framing(compress);
        QByteArray stream;
        for (const Message& message : messages)
            framing.encode(message.type, message.body.constData(), message.body.size(), stream);
        RuntimeCodec runtime(compress);
        for (const Message& message : messages) {
            // A frame starts with two big-endian lengths, the bytes sent and the bytes before
            // compression. They must be read here, because takeFrame removes the frame from the
            // stream.
            const quint32 sent = qFromBigEndian<quint32>(stream.constData());
            const quint32 original = qFromBigEndian<quint32>(stream.constData() + 4);
            QCOMPARE(original, quint32(message.body.size()));
            // An empty body is sent as zero bytes even with compression on, so both lengths are 0.
            // For other compressed bodies the sent length depends on zlib and is left open.
            if (message.body.isEmpty() || !compress)
                QCOMPARE(sent, original);
            Message got{0, QByteArray()};
            QVERIFY(runtime.takeFrame(stream, got.type, got.body));
            QVERIFY(got == message);
        }
        QVERIFY(stream.isEmpty());
    }

    // The inflated body must come to exactly the announced length, however
    // far beyond the first buffer it goes; a short body announcing a long
    // message must not make the client hold the announced memory.
    void inflatesToExactlyTheAnnouncedLength_data()
    {
        QTest::addColumn<int>("actual");
        QTest::addColumn<quint32>("announced");
        QTest::addColumn<QString>("error");
        // 5242897 bytes, an odd size that does not end on a round buffer boundary.
        const int big = 5 * 1024 * 1024 + 17;
        QTest::newRow("large, exact") << big << quint32(big) << QString();
        // With 5242896 announced, the decoder may stop at the first surplus byte. The message can
        // thus only say "more than", not the real length.
        QTest::newRow("large, one byte more") << big << quint32(big - 1)
                                             << QStringLiteral("compressed message inflates to more than %1 bytes instead of %1").arg(big - 1);
        // Here the data ends first, so the real length is known and the message names both
        // numbers.
        QTest::newRow("large, one byte less") << big << quint32(big + 1)
                                              << QStringLiteral("compressed message inflates to %1 bytes instead of %2").arg(big).arg(big + 1);
        QTest::newRow("short, maximum announced") << 2 << FramingPlugin::MaxBodySize
                                                  << QStringLiteral("compressed message inflates to 2 bytes instead of %1").arg(FramingPlugin::MaxBodySize);
    }
    void inflatesToExactlyTheAnnouncedLength()
    {
        QFETCH(int, actual);
        QFETCH(quint32, announced);
        QFETCH(QString, error);
        QByteArray original(actual, 'a');
        // A digit every 4099 bytes breaks up the run of 'a', so a lost or shifted block would show
        // in the comparison, yet the data still compresses well.
        for (int i = 0; i < actual; i += 4099)
            original[i] = char('0' + i % 10);
        RuntimeCodec runtime(true);
        const QByteArray deflated = runtime.deflateMessage(original);
        FramingPlugin framing(true);
        QMemBuf buffer;
        // The first length is true and only the announced one varies, so the frame itself is
        // complete and the mismatch shows only on inflating.
        buffer.append(RuntimeCodec::header(quint32(deflated.size()), announced, 1) + deflated);
        quint8 type = 0;
        QByteArray body;
        const FramingPlugin::Status status = framing.decode(buffer, type, body);
        QCOMPARE(framing.errorString(), error);
        if (!error.isEmpty()) {
            QCOMPARE(status, FramingPlugin::Failed);
            // Capacity is checked instead of size, because reserved memory shows only there. For
            // the two-byte message the bound is 32 + 1048576 bytes, far less than the announced
            // maximum.
            QVERIFY2(body.capacity() < 16 * actual + 1024 * 1024, qPrintable(QString::number(body.capacity())));
            return;
        }
        QCOMPARE(status, FramingPlugin::Complete);
        QVERIFY(body == original);
    }

    // Once the stream is broken it stays broken: nothing after the fault is
    // taken for a message.
    void brokenStreamStaysBroken()
    {
        FramingPlugin framing(true);
        QMemBuf buffer;
        // The frame is complete and its lengths agree, but four ff bytes are no valid zlib data.
        // The fault therefore arises in inflating, not in the header.
        buffer.append(RuntimeCodec::header(4, 4, 1) + QByteArray(4, '\xff'));
        RuntimeCodec runtime(true);
        // This frame is valid by itself and would decode if the plugin started afresh after the
        // fault.
        buffer.append(runtime.frame(1, "om 1{}"));
        QList<Message> got;
        QVERIFY(!drain(framing, buffer, got));
        QVERIFY(got.isEmpty());
        QVERIFY(framing.errorString().startsWith("broken compressed stream"));
        // A second attempt on the same plugin and buffer must fail again and not go on to the good
        // frame.
        QVERIFY(!drain(framing, buffer, got));
        QVERIFY(got.isEmpty());
    }
};

ZEL_TEST(TestFramingPlugin);

} // namespace framingplugin

#include "tst_framingplugin.moc"
