#include "framingplugin.h"
#include "qmembuf.h"
#include "runtimecodec.h"
#include "testrunner.h"

#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

namespace {
struct Message {
    quint8 type;
    QByteArray body;
    bool operator==(const Message& other) const { return type == other.type && body == other.body; }
};

QList<Message> sample()
{
    QByteArray orders;
    for (int i = 0; i < 40; ++i)
        orders += "om " + QByteArray::number(i) + "{{un 12{{value \"Customer " + QByteArray::number(i) + "\"}}}}\n";
    return {{1, "om 0{}"}, {2, QByteArray()}, {1, orders}, {5, QByteArray("\x02\x00\x00\x00\x01", 5)}, {1, orders}};
}

// Everything complete in the buffer, in order.
bool drain(FramingPlugin& framing, QMemBuf& buffer, QList<Message>& out)
{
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
} // namespace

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
        RuntimeCodec runtime(compress);
        QByteArray stream;
        for (const Message& message : sample())
            stream += runtime.frame(message.type, message.body);
        for (int cut = 0; cut <= stream.size(); ++cut) {
            FramingPlugin framing(compress);
            QMemBuf buffer;
            QList<Message> got;
            buffer.append(stream.left(cut));
            QVERIFY(drain(framing, buffer, got));
            buffer.append(stream.mid(cut));
            QVERIFY(drain(framing, buffer, got));
            QVERIFY2(got == sample(), qPrintable(QStringLiteral("cut at %1").arg(cut)));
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
        messages.append({4, QByteArray()});

        FramingPlugin framing(compress);
        QByteArray stream;
        for (const Message& message : messages)
            framing.encode(message.type, message.body.constData(), message.body.size(), stream);
        RuntimeCodec runtime(compress);
        for (const Message& message : messages) {
            const quint32 sent = qFromBigEndian<quint32>(stream.constData());
            const quint32 original = qFromBigEndian<quint32>(stream.constData() + 4);
            QCOMPARE(original, quint32(message.body.size()));
            if (message.body.isEmpty() || !compress)
                QCOMPARE(sent, original);
            Message got{0, QByteArray()};
            QVERIFY(runtime.takeFrame(stream, got.type, got.body));
            QVERIFY(got == message);
        }
        QVERIFY(stream.isEmpty());
    }

    // Once the stream is broken it stays broken: nothing after the fault is
    // taken for a message.
    void brokenStreamStaysBroken()
    {
        FramingPlugin framing(true);
        QMemBuf buffer;
        buffer.append(RuntimeCodec::header(4, 4, 1) + QByteArray(4, '\xff'));
        RuntimeCodec runtime(true);
        buffer.append(runtime.frame(1, "om 1{}"));
        QList<Message> got;
        QVERIFY(!drain(framing, buffer, got));
        QVERIFY(got.isEmpty());
        QVERIFY(framing.errorString().startsWith("broken compressed stream"));
        QVERIFY(!drain(framing, buffer, got));
        QVERIFY(got.isEmpty());
    }
};

ZEL_TEST(TestFramingPlugin);
#include "tst_framingplugin.moc"
