/*
 * Feeds byte arrays to RWXmlFastReader and compares the callbacks it makes, written as lines of
 * text, with expected ones. RecordingHandler produces the lines, and feed() sends a document
 * through a fresh reader in chosen chunks, so runs with different splits can be compared directly.
 * Positions are byte offsets from the start of the whole stream, not of a chunk, and a range
 * includes both its ends. Further tests pin error messages with their positions, a refusal by the
 * handler, fragments read back from a device, and the decoding of character references.
 */
#include "quirelle/report/rwxmlfastreader.h"
#include "tests/common/testrunner.h"

#include <QBuffer>
#include <QTest>

namespace rwxmlfastreader {
// Writes every callback as one line, with the fragment's range and text.
class RecordingHandler : public RWXmlContentHandler {
public:
    QStringList log;
    // It is compared with the kind given to record(), such as "ATTR", not with the name of the C++
    // method.
    QString failOn; // a callback name that returns false
    // Passed to toString() for fragments whose bytes are not kept in memory. It stays null in
    // tests whose fragments are short.
    QIODevice* device = nullptr;

    // The end is inclusive, so an empty value shows an end one below its start, as in "[6,5]''".
    // The text is filled in last, so a "%1" inside it is not taken for a placeholder.
    QString frag(const RWXmlContentFragment& f) const
    {
        return QStringLiteral("[%1,%2]'%3'").arg(f.getStartPos()).arg(f.getEndPos()).arg(f.toString(device));
    }
    // Logs before it decides, so the refused callback is the last line of the log. The result
    // becomes the callback's return value, and false makes the reader stop.
    bool record(const QString& kind, const QString& line)
    {
        log << kind + QLatin1Char(' ') + line;
        return kind != failOn;
    }
    bool processingInstruction(const RWXmlName& target, const RWXmlContentFragment& f) override
    {
        return record(QStringLiteral("PI"), target.toString() + QLatin1Char(' ') + frag(f));
    }
    bool startElementStart(const RWXmlName& name, long long pos) override
    {
        // The three names are filled in by one arg() call, which does not search inserted text for
        // placeholders again. For "<svg:path" at offset 0 the line is "START svg:path(svg|path)
        // 0".
        return record(QStringLiteral("START"), QStringLiteral("%1(%2|%3) %4")
                                                   .arg(name.getQName().toString(), name.getPrefix().toString(),
                                                        name.getName().toString())
                                                   .arg(pos));
    }
    bool attribute(const RWXmlName& name, const RWXmlContentFragment& f) override
    {
        return record(QStringLiteral("ATTR"), name.toString() + QLatin1Char(' ') + frag(f));
    }
    bool startElementEnd(long long pos, bool empty) override
    {
        // The position is that of the closing '>', and the flag prints as 1 or 0: "<g/>" gives
        // "STARTEND 3 1".
        return record(QStringLiteral("STARTEND"), QStringLiteral("%1 %2").arg(pos).arg(empty));
    }
    bool characters(const RWXmlContentFragment& f) override { return record(QStringLiteral("TEXT"), frag(f)); }
    bool endElement(const RWXmlName& name, const RWXmlContentFragment& f) override
    {
        return record(QStringLiteral("END"), name.toString() + QLatin1Char(' ') + frag(f));
    }
    bool comment(const RWXmlContentFragment& f) override { return record(QStringLiteral("COMMENT"), frag(f)); }
    bool doctypedecl(const RWXmlContentFragment& f) override { return record(QStringLiteral("DOCTYPE"), frag(f)); }
    // After a refusal the reader must pass this text on as its own errorString().
    QString errorString() const override { return QStringLiteral("handler refused ") + failOn; }
};

// What one pass over a document gave. After a failure the log still holds the callbacks made up to
// that point, and error is set only then.
struct Run {
    QStringList log;
    bool ok = true;
    QString error;
};

// Feeds the document in chunks that end at the given offsets.
Run feed(const QByteArray& doc, const QVector<int>& cuts)
{
    // The reader works on this handler by reference, so the handler is declared first and outlives
    // it.
    RecordingHandler handler;
    RWXmlFastReader reader(handler, true);
    Run run;
    int start = 0;
    QVector<int> ends = cuts;
    // The cuts must ascend. The document's size closes the last chunk: a cut at 4 in 10 bytes
    // gives the ranges 0 to 4 and 4 to 10, and no cuts give one chunk.
    ends << doc.size();
    for (int end : ends) {
        // a copy per chunk, so that a fragment cannot read a finished chunk
        QByteArray chunk = doc.mid(start, end - start);
        // The offset is 0 for every chunk, so the reader itself has to carry the stream position
        // from one call to the next.
        if (!reader.parse(chunk.constData(), 0, chunk.size())) {
            run.ok = false;
            run.error = reader.errorString();
            break;
        }
        start = end;
    }
    run.log = handler.log;
    return run;
}

class TestRWXmlFastReader : public QObject {
    Q_OBJECT
private slots:
    void reportsConstructsWithPositions_data()
    {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<QStringList>("expected");
        // Attribute ranges leave out the quotes, while the range of an end tag covers the whole
        // tag. Here '1' sits at offset 8, the '>' at 16 and "</svg>" at 18 to 23.
        QTest::newRow("attributes and text")
            << QByteArray("<svg a=\"1\" b='2'>x</svg>")
            << QStringList{"START svg(|svg) 0", "ATTR a [8,8]'1'", "ATTR b [14,14]'2'", "STARTEND 16 0",
                           "TEXT [17,17]'x'", "END svg [18,23]'</svg>'"};
        // An empty element still gets its END line, after STARTEND, with the "/>" as the fragment.
        QTest::newRow("empty element")
            << QByteArray("<g/>") << QStringList{"START g(|g) 0", "STARTEND 3 1", "END g [2,3]'/>'"};
        QTest::newRow("empty element with attribute")
            << QByteArray("<g id=\"a\"/>")
            << QStringList{"START g(|g) 0", "ATTR id [7,7]'a'", "STARTEND 10 1", "END g [9,10]'/>'"};
        QTest::newRow("empty value")
            << QByteArray("<g a=\"\">") << QStringList{"START g(|g) 0", "ATTR a [6,5]''", "STARTEND 7 0"};
        QTest::newRow("greater-than inside a value")
            << QByteArray("<g a='x>y'>") << QStringList{"START g(|g) 0", "ATTR a [6,8]'x>y'", "STARTEND 10 0"};
        // The name is split at its last colon, so "a:b:c" has the prefix "a:b" and the name "c".
        QTest::newRow("prefixes")
            << QByteArray("<svg:path/><a:b:c></a:b:c>")
            << QStringList{"START svg:path(svg|path) 0", "STARTEND 10 1", "END svg:path [9,10]'/>'",
                           "START a:b:c(a:b|c) 11", "STARTEND 17 0", "END a:b:c [18,25]'</a:b:c>'"};
        QTest::newRow("white space between tags, trailing text unreported")
            << QByteArray("<a>\n <b/></a> tail")
            << QStringList{"START a(|a) 0", "STARTEND 2 0", "TEXT [3,4]'\n '", "START b(|b) 5", "STARTEND 8 1",
                           "END b [7,8]'/>'", "END a [9,12]'</a>'"};
        // These fragments include their delimiters, unlike attribute values: the first one starts
        // at the '<' at 0 and ends with the '>' at 20.
        QTest::newRow("processing instruction, comment, doctype")
            << QByteArray("<?xml version='1.0'?><!DOCTYPE svg><!-- a - b --><?Configure copies='2'?>")
            << QStringList{"PI xml [0,20]'<?xml version='1.0'?>'", "DOCTYPE [21,34]'<!DOCTYPE svg>'",
                           "COMMENT [35,48]'<!-- a - b -->'", "PI Configure [49,72]'<?Configure copies='2'?>'"};
        // Positions count bytes, not characters: the two-byte letter covers 6 to 7 and the
        // three-byte sign 10 to 12.
        QTest::newRow("utf-8 text")
            << QByteArray("<t v=\"\xc3\xa9\">\xe2\x82\xac</t>")
            << QStringList{"START t(|t) 0", "ATTR v [6,7]'\u00e9'", "STARTEND 9 0", "TEXT [10,12]'\u20ac'",
                           "END t [13,16]'</t>'"};
    }
    void reportsConstructsWithPositions()
    {
        QFETCH(QByteArray, doc);
        QFETCH(QStringList, expected);
        Run run = feed(doc, {});
        QVERIFY2(run.ok, qPrintable(run.error));
        QCOMPARE(run.log, expected);
    }

    // The same callbacks, positions and texts however the bytes are split.
    void everySplitGivesTheSameCallbacks_data()
    {
        QTest::addColumn<QByteArray>("doc");
        // The mix lets some split fall inside each delimiter, a quoted value, a reference and the
        // two-byte letter of the text.
        QTest::newRow("constructs") << QByteArray(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE svg PUBLIC \"x\">\n<!-- c - d -->"
            "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\" width = '595pt'>\n"
            "<?Exception className='a' message=\"b &amp; c\"?><g id=\"p\"><text x='1'>caf\xc3\xa9 &lt;</text>"
            "<use xlink:href=\"#pageNoTOTAL\"/><e a=\"\" b=''/></g>\n</svg>\n");
        QTest::newRow("long values") << QByteArray("<a v=\"" + QByteArray(300, 'x') + "\">" + QByteArray(200, 'y') +
                                                   "</a><!--" + QByteArray(100, 'z') + "-->");
    }
    void everySplitGivesTheSameCallbacks()
    {
        QFETCH(QByteArray, doc);
        const Run whole = feed(doc, {});
        QVERIFY(whole.ok);
        // Keeps the comparisons from passing on nearly empty logs. The "long values" document just
        // meets it with six lines: START, ATTR, STARTEND, TEXT, END and COMMENT.
        QVERIFY(whole.log.size() > 5);
        // Starting at 1 and ending before the size keeps both chunks non-empty.
        for (int k = 1; k < doc.size(); ++k) {
            Run split = feed(doc, {k});
            QVERIFY(split.ok);
            // A plain comparison would not tell which split failed, so the offset goes into the
            // message.
            if (split.log != whole.log)
                QFAIL(qPrintable(QStringLiteral("split at %1 differs").arg(k)));
        }
        // One cut after each byte makes every chunk a single byte, so no construct can rely on
        // seeing two bytes together.
        QVector<int> bytes;
        for (int k = 1; k < doc.size(); ++k)
            bytes << k;
        QCOMPARE(feed(doc, bytes).log, whole.log);
        QVector<int> threes;
        for (int k = 3; k < doc.size(); k += 3)
            threes << k;
        QCOMPARE(feed(doc, threes).log, whole.log);
    }

    void syntaxErrors_data()
    {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("failingPosition");
        // The last column is the zero-based offset of the byte that was refused: here the '['
        // behind "<a><!" is at 5.
        QTest::newRow("cdata") << QByteArray("<a><![CDATA[x]]></a>") << "expected '-' to follow \"<!\" but got '['" << 5;
        QTest::newRow("half comment") << QByteArray("<!-x") << "expected '-' to follow \"<!-\" but got 'x'" << 3;
        QTest::newRow("double hyphen in comment")
            << QByteArray("<!-- a--b -->") << "expected '>' to follow \"--\" at end of a comment but got 'b'" << 8;
        QTest::newRow("slash then space") << QByteArray("<g/ >")
                                          << "expected '>' to follow '/' at the end of element tag but got ' '" << 3;
        QTest::newRow("unquoted value")
            << QByteArray("<g a=1>")
            << "expected whitespace or a quote character in an attribute list to start an attribute value but got '1'" << 5;
        // The error is raised not at the '>' at 12 but at the 'x' at 14, since the white space at
        // 13 is still accepted.
        QTest::newRow("attribute without equals")
            << QByteArray("<svg version> x")
            << "expected whitespace or a the '=' character in an attribute list to delimit an attribute value but got 'x'" << 14;
        // The name starts at offset 1, so its last allowed byte is at MaximumNameLength and the
        // next one is refused. The 10 extra bytes make sure the input gets past that point.
        QTest::newRow("endless name") << QByteArray("<" + QByteArray(RWXmlFastReader::MaximumNameLength + 10, 'n'))
                                      << QString("a name in the stream exceeds %1 bytes").arg(RWXmlFastReader::MaximumNameLength)
                                      << RWXmlFastReader::MaximumNameLength + 1;
        // Colons count towards the limit like any other byte of a name.
        const QByteArray colons(RWXmlFastReader::MaximumNameLength + 10, ':');
        const QString tooLong = QString("a name in the stream exceeds %1 bytes").arg(RWXmlFastReader::MaximumNameLength);
        QTest::newRow("endless element name of colons") << QByteArray("<a" + colons) << tooLong
                                                        << RWXmlFastReader::MaximumNameLength + 1;
        // The failing offset is the limit plus the offset at which the name starts: 2 behind "</"
        // or "<?", and 3 behind "<a ".
        QTest::newRow("endless end tag of colons") << QByteArray("</" + colons) << tooLong
                                                   << RWXmlFastReader::MaximumNameLength + 2;
        QTest::newRow("endless attribute name of colons") << QByteArray("<a " + colons) << tooLong
                                                          << RWXmlFastReader::MaximumNameLength + 3;
        QTest::newRow("endless target of colons") << QByteArray("<?" + colons) << tooLong
                                                  << RWXmlFastReader::MaximumNameLength + 2;
    }
    void syntaxErrors()
    {
        QFETCH(QByteArray, doc);
        QFETCH(QString, error);
        QFETCH(int, failingPosition);
        RecordingHandler handler;
        RWXmlFastReader reader(handler, true);
        QVERIFY(!reader.parse(doc.constData(), 0, doc.size()));
        QCOMPARE(reader.errorString(), error);
        // QCOMPARE needs the same type on both sides, hence the cast from int.
        QCOMPARE(reader.getCurrentPosition(), qint64(failingPosition));
    }

    void handlerRefusalStopsTheReader()
    {
        RecordingHandler handler;
        handler.failOn = QStringLiteral("ATTR");
        RWXmlFastReader reader(handler, true);
        QByteArray doc("<a b='1' c='2'/>");
        QVERIFY(!reader.parse(doc.constData(), 0, doc.size()));
        QCOMPARE(reader.errorString(), QStringLiteral("handler refused ATTR"));
        // Just START and the first ATTR are logged; the attribute c must not be reported. The
        // position 7 below is the closing quote of '1', the byte at which the first value is
        // complete.
        QCOMPARE(handler.log.size(), 2);
        QCOMPARE(reader.getCurrentPosition(), qint64(7));
    }

    void partialChunkWithoutCallbacks()
    {
        RecordingHandler handler;
        RWXmlFastReader reader(handler, true);
        // No callback may come yet, because the name could go on in the next chunk. The empty
        // chunk that follows must be accepted and change nothing.
        QVERIFY(reader.parse("<abc", 0, 4));
        QVERIFY(reader.parse("", 0, 0));
        QVERIFY(handler.log.isEmpty());
        // The name is joined across chunks held in separate memory. The '>' is byte 3 of this
        // chunk, and with the 4 bytes before it that gives position 7.
        QVERIFY(reader.parse("de/>", 0, 4));
        QCOMPARE(handler.log, (QStringList{"START abcde(|abcde) 0", "STARTEND 7 1", "END abcde [6,7]'/>'"}));
    }

    // A long fragment keeps no bytes in memory and is read back from the
    // stored stream.
    void oversizedFragmentReadsFromTheDevice()
    {
        // One hundred bytes above the limit, so the text cannot come from memory. The QBuffer
        // reads doc itself, which must therefore stay alive and unchanged, and stream positions
        // equal offsets in it.
        QByteArray value(int(RWXmlContentFragment::MaximumSavedBytes) + 100, 'v');
        QByteArray doc = "<a v=\"" + value + "\"/>";
        QBuffer store(&doc);
        store.open(QIODevice::ReadOnly);
        RecordingHandler handler;
        handler.device = &store;
        RWXmlFastReader reader(handler, true);
        for (int i = 0; i < doc.size(); i += 8192)
            QVERIFY(reader.parse(doc.constData() + i, 0, qMin(8192, doc.size() - i)));
        // Entry 0 is the START line. The value begins at 6, behind the opening quote, and the
        // inclusive end is 6 plus its length minus 1.
        QCOMPARE(handler.log.at(1), QStringLiteral("ATTR v [6,%1]'%2'").arg(6 + value.size() - 1).arg(QString::fromLatin1(value)));
    }

    void decodeCharacterReferences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("predefined") << "a &lt; b" << "a < b";
        QTest::newRow("all five") << "&lt;&gt;&amp;&quot;&apos;" << "<>&\"'";
        QTest::newRow("numeric") << "&#65;&#x42;&#x6a;" << "ABj";
        QTest::newRow("no ampersand") << "plain" << "plain";
        // An unknown reference ends the decoding: it and everything after it stay as written, even
        // a later "&lt;". What was decoded before it is kept, as the next row shows.
        QTest::newRow("unknown stops decoding") << "x &foo; &lt;" << "x &foo; &lt;";
        QTest::newRow("unknown after a known one") << "&lt;&foo;&lt;" << "<&foo;&lt;";
        QTest::newRow("cut short") << "&lt" << "&lt";
        QTest::newRow("no semicolon behind amp") << "&ampx" << "&ampx";
        // A decimal reference cut off by the end of the text disappears, while the cut "&lt" above
        // is kept as it is.
        QTest::newRow("decimal at the end dropped") << "a&#65" << "a";
        QTest::newRow("hash without digit") << "&#y;&lt;" << "&#y;&lt;";
        QTest::newRow("bad hex digit") << "&#x4g;" << "&#x4g;";
        // No digits between "&#x" and ';' give the value 0, so the result is a null character
        // followed by "z".
        QTest::newRow("empty hex") << "&#x;z" << QString(QChar(0)) + "z";
        // 65601 is 0x10041; its low 16 bits are 0x41, which is 65 or "A".
        QTest::newRow("low 16 bits") << "&#65601;" << "A";
        QTest::newRow("text after") << "&amp; tail &gt;" << "& tail >";
    }
    void decodeCharacterReferences()
    {
        QFETCH(QString, text);
        QFETCH(QString, decoded);
        QCOMPARE(RWXmlContentHandler::decodeCharacterReferences(text), decoded);
    }
};

ZEL_TEST(TestRWXmlFastReader);

} // namespace rwxmlfastreader

#include "tst_rwxmlfastreader.moc"
