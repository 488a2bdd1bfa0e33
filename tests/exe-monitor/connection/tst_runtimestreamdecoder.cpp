/*
 * Feeds RuntimeStreamDecoder a hello line and one of several continuations, split in two at many
 * places, and checks that what comes out does not depend on the split. Receiver plays the side
 * that owns the decoder: it appends a piece, delivers what is complete, switches the decoder once
 * after the hello as Answer says, and delivers again. A second test feeds streams that have to
 * make receive() fail and leave an error string.
 */
#include "exe-monitor/connection/framingplugin.h"
#include "exe-monitor/connection/runtimestreamdecoder.h"
#include "tests/support/runtimecodec.h"
#include "tests/common/testrunner.h"

#include <QTest>

namespace runtimestreamdecoder {

enum Answer { None, Lines, Framed, Zlib, PassThrough };

const QByteArray kHello = "meta Connection{{encoding \"UTF-8\"}{protocolVersion \"102\"}}\n";

// The stream after the hello for an answer, from an independent encoder.
QByteArray sessionStream(Answer answer, const QList<QByteArray>& messages)
{
    // None takes this path too: its lines follow the hello without an answer, so they have to stay
    // buffered. The last message also gets its newline, without which it would remain incomplete.
    if (answer != Framed && answer != Zlib)
        return messages.isEmpty() ? QByteArray() : messages.join('\n') + '\n';
    RuntimeCodec runtime(answer == Zlib);
    QByteArray stream;
    for (const QByteArray& message : messages)
        stream += runtime.frame(1, message);
    return stream;
}

// The back end's receiving side: each piece appended, what is complete taken
// out; after the hello the front end answers. Pass-through bytes are joined.
struct Receiver {
    explicit Receiver(Answer answer) : answer(answer) {}

    bool receive(const QByteArray& piece)
    {
        decoder.append(piece);
        if (!deliver())
            return false;
        // The flag is set before the switch, so the second deliver() already sorts pass-through
        // bytes into passed. It also keeps later pieces from switching the decoder again.
        if (!answered && !messages.isEmpty()) {
            answered = true;
            switch (answer) {
            case None: break;
            case Lines: decoder.startSession(); break;
            case Framed:
            case Zlib:
                decoder.installFraming(answer == Zlib);
                decoder.startSession();
                break;
            case PassThrough:
                decoder.startPassThrough();
                // Takes the bytes that came in the same piece as the end of the hello; they do not
                // count in takes.
                passed = decoder.takeAll();
                break;
            }
            // The rest of this piece is already in the decoder, and no further piece may come to
            // trigger its delivery.
            return deliver();
        }
        return true;
    }

    bool deliver()
    {
        return decoder.deliverMessages([] { return true; }, [this](quint8, const QByteArray& message) {
            if (answered && answer == PassThrough) {
                passed += message;
                ++takes;
            } else {
                messages.append(message);
            }
        });
    }

    Answer answer;
    RuntimeStreamDecoder decoder;
    QList<QByteArray> messages; // the hello first
    QByteArray passed;
    int takes = 0;
    bool answered = false;
};

class TestRuntimeStreamDecoder : public QObject {
    Q_OBJECT
private slots:
    void eachStageCutsTheStreamHoweverItArrives_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no answer yet") << int(None);
        QTest::newRow("unframed lines") << int(Lines);
        QTest::newRow("framed") << int(Framed);
        QTest::newRow("framed, zlib") << int(Zlib);
        QTest::newRow("report stream passed through") << int(PassThrough);
    }
    // The hello, then what the answer chose, cut at every byte: the same
    // messages come out, a report stream byte for byte, and nothing is
    // cut after the hello before the answer.
    void eachStageCutsTheStreamHoweverItArrives()
    {
        QFETCH(int, answer);
        const QList<QByteArray> sent = {"om 0{}", "om 1{{un 12{{value \"Customer\"}}}}", QByteArray(3000, 'x')};
        // The length is passed because the data begins with a zero byte, at which a plain C string
        // would end.
        const QByteArray after = answer == PassThrough ? QByteArray("\x00\x01report\n\xff page", 14) + QByteArray(3000, 'r')
                                                       : sessionStream(Answer(answer), sent);
        const QByteArray stream = kHello + after;
        // The hello is 59 bytes long, so cuts run singly from 0 to 123 and then go on to 220, 317
        // and so forth. Cuts at 0 and at the full size make one of the pieces empty.
        for (int cut = 0; cut <= stream.size(); cut += cut < kHello.size() + 64 ? 1 : 97) {
            Receiver receiver{Answer(answer)};
            QVERIFY(receiver.receive(stream.left(cut)));
            QVERIFY(receiver.receive(stream.mid(cut)));
            const QString where = QStringLiteral("cut at %1").arg(cut);
            QVERIFY2(!receiver.messages.isEmpty() && receiver.messages.first() + '\n' == kHello, qPrintable(where));
            const QList<QByteArray> expected = answer == Lines || answer == Framed || answer == Zlib ? sent : QList<QByteArray>();
            QVERIFY2(receiver.messages.mid(1) == expected, qPrintable(where));
            // With the cut at 58 the hello is completed by the second piece and takeAll() gets the
            // whole report, so takes is 0. At 59 the report arrives after the switch and takes is
            // 1.
            if (answer == PassThrough) {
                QVERIFY2(receiver.passed == after, qPrintable(where));
                // A piece that arrived after the switch is handed on in one take.
                QVERIFY2(receiver.takes == (cut >= kHello.size() && cut < stream.size() ? 1 : 0), qPrintable(where));
            }
            if (answer == None)
                QCOMPARE(receiver.decoder.buffered(), quint64(after.size()));
        }
    }

    void malformedStreamsFail_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("stream");
        QTest::newRow("hello too long") << int(None) << QByteArray(RuntimeStreamDecoder::MaxHelloLength + 1, 'h');
        // No body follows the header, so the announced length alone has to cause the failure.
        QTest::newRow("body longer than the maximum")
            << int(Framed) << kHello + RuntimeCodec::header(FramingPlugin::MaxBodySize + 1, 1, 1);
        QTest::newRow("garbage for zlib") << int(Zlib) << kHello + RuntimeCodec::header(4, 4, 1) + "junk";
    }
    void malformedStreamsFail()
    {
        QFETCH(int, answer);
        QFETCH(QByteArray, stream);
        Receiver receiver{Answer(answer)};
        QVERIFY(!receiver.receive(stream));
        QVERIFY(!receiver.decoder.errorString().isEmpty());
    }
};

ZEL_TEST(TestRuntimeStreamDecoder);

} // namespace runtimestreamdecoder

#include "tst_runtimestreamdecoder.moc"
