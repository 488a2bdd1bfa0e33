// Spell-marking a 200 KB text (about 30,000 words, 2% misspelt, 300
// paragraphs) until every block is highlighted: the value of a
// spell-checked TextEdit field of a live session (the runtime's order
// parsed and applied, the field's SpellSyntaxHighlighter marking) against a
// QTextEdit with a plain QSyntaxHighlighter that calls Hunspell::spell on
// each word of the regular expression "[\w']+" in UTF-8, both with Debian's
// en_US dictionary, in the same run, offscreen. Reports both times, their
// ratio (goal: at most 1.5), and the median and 99th percentile of a key
// typed at the end of the text in each.

#include "bench/benchonce.h"
#include "bench/memorysession.h"
#include "bench/offscreenbench.h"
#include "controller/session/cfeaui.h"
#include "view/widget/spellsyntaxhighlighter.h"
#include "view/widget/wtextedit.h"

#include <benchmark/benchmark.h>
#include <hunspell/hunspell.hxx>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>

namespace {

// Both sides read these two files: the session through the field's style, the peer through its own
// Hunspell object. sampleText() draws its words from the second one.
const char* const kAffix = "/usr/share/hunspell/en_US.aff";
const char* const kDictionary = "/usr/share/hunspell/en_US.dic";

class PeerHighlighter : public QSyntaxHighlighter {
public:
    // Passing the document to the base class makes it the parent, so the document deletes the
    // highlighter. The Hunspell object is only borrowed and must be alive whenever a block is
    // highlighted.
    PeerHighlighter(QTextDocument* document, Hunspell* spell) : QSyntaxHighlighter(document), m_Spell(spell)
    {
        m_Mark.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        m_Mark.setUnderlineColor(Qt::red);
    }

protected:
    // Sets no block state, so a change in one paragraph does not make Qt highlight the next ones
    // again.
    void highlightBlock(const QString& text) override
    {
        // Static, so that the expression is compiled once and not for each block. The apostrophe
        // keeps a word such as "don't" in one piece.
        static const QRegularExpression word(QStringLiteral("[\\w']+"),
                                             QRegularExpression::UseUnicodePropertiesOption);
        for (auto it = word.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            // Only the lookup uses UTF-8. The mark is placed with the match's offsets in the
            // QString, which setFormat() expects, not with byte offsets.
            if (!m_Spell->spell(match.captured().toUtf8().toStdString()))
                setFormat(match.capturedStart(), match.capturedLength(), m_Mark);
        }
    }

private:
    Hunspell* m_Spell;
    QTextCharFormat m_Mark;
};

// Plain words of the dictionary (no affix flags, letters only), drawn with
// a fixed seed; one in fifty gets two letters swapped.
QString sampleText()
{
    QFile file(QString::fromLatin1(kDictionary));
    file.open(QIODevice::ReadOnly);
    QStringList words;
    // The first line of a .dic file holds the number of entries, not a word.
    file.readLine();
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // The minimum of three letters keeps the second and the last letter apart for the swap
        // below. The lower-case test drops proper names.
        if (line.size() >= 3 && line.size() <= 8 && !line.contains(QLatin1Char('/'))
            && line.at(0).isLower() && std::all_of(line.begin(), line.end(), [](QChar c) { return c.isLetter(); }))
            words.append(line);
    }
    // The fixed seed gives the same text in every run with the same dictionary, so times can be
    // compared between runs.
    QRandomGenerator random(24);
    QString text;
    int count = 0;
    while (text.size() < 200 * 1024) {
        QString word = words.at(random.bounded(words.size()));
        // Swaps the second and the last letter: "garden" becomes "gnrdea". A word in which the two
        // are equal, such as "see", stays correct, so the number of marks has to be measured and
        // cannot be worked out from the word count.
        if (random.bounded(50) == 0) {
            const QChar second = word.at(1);
            word[1] = word.at(word.size() - 1);
            word[word.size() - 1] = second;
        }
        text += word;
        ++count;
        // Every hundredth word ends a paragraph, and each paragraph becomes one block for the
        // highlighters.
        text += (count % 100 == 0) ? QStringLiteral(".\n") : QStringLiteral(" ");
    }
    return text;
}

// An AUI node: "{Type id {attributes} {children}}".
QString node(const QString& type, int id, const QString& attributes, const QString& children = QString())
{
    // Attributes and children go in with one arg() call, which replaces both in a single pass, so
    // a percent sign within the attributes is not taken for a place marker. Attributes A and
    // children B of a Style with id 3 give "{Style 3 {A} {B}}".
    return QStringLiteral("{%1 %2 {%3} {%4}}").arg(type).arg(id).arg(attributes, children);
}

// The value is put between the quotes unescaped, so callers must pass text without quotes.
QString attribute(const QString& name, const QString& value)
{
    return QStringLiteral("{%1 \"%2\"}").arg(name, value);
}

// A window with one current TextEdit field, plain text, checked with the
// dictionary.
QByteArray formOrder()
{
    const QString style = node(QStringLiteral("Style"), 3, attribute(QStringLiteral("name"), QStringLiteral("TextEdit")),
                               node(QStringLiteral("StyleAttribute"), 4,
                                    attribute(QStringLiteral("name"), QStringLiteral("spellCheck"))
                                        + attribute(QStringLiteral("value"),
                                                    QStringLiteral("%1|%2").arg(QLatin1String(kAffix),
                                                                                QLatin1String(kDictionary))))
                                   + node(QStringLiteral("StyleAttribute"), 5,
                                          attribute(QStringLiteral("name"), QStringLiteral("textFormat"))
                                              + attribute(QStringLiteral("value"), QStringLiteral("plain"))));
    // The id 10 ties the orders together: the root's focus attribute names it, and valueOrder()
    // addresses it for each new text.
    const QString field =
        node(QStringLiteral("FormField"), 10,
             attribute(QStringLiteral("colName"), QStringLiteral("notes")) + attribute(QStringLiteral("active"), QStringLiteral("1"))
                 + attribute(QStringLiteral("dialogType"), QStringLiteral("Input")) + attribute(QStringLiteral("value"), QString()),
             node(QStringLiteral("TextEdit"), 11,
                  attribute(QStringLiteral("width"), QStringLiteral("80")) + attribute(QStringLiteral("height"), QStringLiteral("30"))));
    const QString window =
        node(QStringLiteral("Window"), 6, attribute(QStringLiteral("name"), QStringLiteral("w")) + attribute(QStringLiteral("text"), QStringLiteral("Spelling")),
             node(QStringLiteral("Form"), 7, attribute(QStringLiteral("name"), QStringLiteral("f")),
                  node(QStringLiteral("Grid"), 8, QString(), field)));
    const QString root = attribute(QStringLiteral("name"), QStringLiteral("spelling")) + attribute(QStringLiteral("text"), QStringLiteral("Spelling"))
        + attribute(QStringLiteral("currentWindow"), QStringLiteral("6")) + attribute(QStringLiteral("focus"), QStringLiteral("10"))
        + attribute(QStringLiteral("runtimeStatus"), QStringLiteral("interactive"));
    // This is order number 1; the benchmark numbers its value orders from 2 upwards.
    return QStringLiteral("om 1 {{an -1 UserInterface 0 {%1} {%2}}}\n")
        .arg(root, node(QStringLiteral("StyleList"), 2, QString(), style) + window)
        .toUtf8();
}

// The runtime sets the field's value (line breaks written as "\n").
QByteArray valueOrder(int order, QString text)
{
    // An order ends with a line feed, so the text's own line breaks must not go in raw.
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QStringLiteral("om %1 {{un 10 {{value \"%2\"}}}}\n").arg(order).arg(text).toUtf8();
}

// Answers null until the session has built its form, so the caller polls it from the event loop.
WTextEdit* sessionTextEdit()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* edit = top->findChild<WTextEdit*>())
            return edit;
    }
    return nullptr;
}

// Clears outside the clock. QSyntaxHighlighter marks changed blocks inside setPlainText(), so the
// milliseconds returned include the marking, provided the highlighter's deferred first pass is
// over.
double fill(QTextEdit* edit, const QString& text)
{
    edit->clear();
    QElapsedTimer clock;
    clock.start();
    edit->setPlainText(text);
    return clock.nsecsElapsed() / 1e6;
}

// Types five letters and then a space, over and over, so that words keep being started and
// finished. Only work done while the key events are handled is timed; what is left to the event
// loop is not.
QVector<double> typeAtEnd(QTextEdit* edit, int keys)
{
    edit->moveCursor(QTextCursor::End);
    QVector<double> times;
    for (int i = 0; i < keys; ++i) {
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(edit, i % 6 == 5 ? Qt::Key_Space : Qt::Key(Qt::Key_A + i % 26));
        times << clock.nsecsElapsed() / 1e6;
    }
    return times;
}

void BM_SpellMarksAgainstPlainHighlighter(benchmark::State& state)
{
    if (!QFile::exists(QString::fromLatin1(kDictionary))) {
        state.SkipWithError("needs hunspell-en-us");
        return;
    }
    const QString text = sampleText();
    // Nothing here deletes the session or its transport. The QPointers turn null when the objects
    // go, which the shutdown at the end relies on.
    QPointer<MemoryTransport> transport = new MemoryTransport;
    QPointer<CFEAui> session = new CFEAui(transport);
    transport->deliver(kBenchHello);
    transport->deliver(formOrder());
    int order = 2;
    WTextEdit* zel = nullptr;
    // The dictionary loads in its own thread; the first value waits for it.
    transport->deliver(valueOrder(order++, text));
    if (!runEventsUntil(
            [&] {
                zel = sessionTextEdit();
                return zel && zel->isSpellCheckerReady() && zel->spellingErrorCount() > 0
                    && QApplication::focusWidget() == zel;
            },
            20000)) {
        state.SkipWithError("the field did not take the focus or its dictionary");
        return;
    }
    SpellSyntaxHighlighter* highlighter = zel->spellHighlighter();
    // A full pass over the text gives the number of marks that each timed fill must reach.
    highlighter->rehighlight();
    const int marks = highlighter->spellErrors();

    QTextEdit plain;
    Hunspell peerSpell(kAffix, kDictionary);
    new PeerHighlighter(plain.document(), &peerSpell);
    plain.resize(800, 600);
    plain.show();
    // Attaching a highlighter defers its first pass to the event loop.
    QCoreApplication::processEvents();

    QVector<double> zelTimes, plainTimes;
    for (auto _ : state) {
        // Emptying the field and handling the events that follow stay outside the clock, and the
        // count is read only afterwards.
        transport->deliver(valueOrder(order++, QString()));
        QCoreApplication::processEvents();
        const int before = highlighter->spellErrors();
        QElapsedTimer clock;
        clock.start();
        transport->deliver(valueOrder(order++, text));
        // The fill is done once the count has risen by a whole text's marks: with 40 before and
        // 600 marks, at 640.
        runEventsUntil([&] { return highlighter->spellErrors() - before >= marks; }, 60000);
        const double zelTime = clock.nsecsElapsed() / 1e6;
        // The peer is filled in the same iteration, so that both sides see a similar load of the
        // machine.
        const double plainTime = fill(&plain, text);
        zelTimes << zelTime;
        plainTimes << plainTime;
        // Manual time is given in seconds, hence the division. It holds the session's fill only;
        // the peer appears in the counters.
        state.SetIterationTime(zelTime / 1e3);
    }
    // Both fields still hold the full text of the last iteration. Of the 300 keys, 50 are spaces.
    const QVector<double> zelKeys = typeAtEnd(zel, 300);
    const QVector<double> plainKeys = typeAtEnd(&plain, 300);
    std::printf("text: %d characters, %d words, %d marked by zel in one fill\n", int(text.size()),
                int(text.split(QLatin1Char(' ')).size()), marks);
    state.counters["fill_ms_zel"] = OffscreenBench::median(zelTimes);
    state.counters["fill_ms_peer"] = OffscreenBench::median(plainTimes);
    // A ratio of the two medians, so one slow iteration on either side hardly moves it.
    state.counters["fill_ratio"] = OffscreenBench::median(zelTimes) / OffscreenBench::median(plainTimes);
    state.counters["key_ms_median_zel"] = OffscreenBench::median(zelKeys);
    state.counters["key_ms_p99_zel"] = OffscreenBench::percentile(zelKeys, 99);
    state.counters["key_ms_median_peer"] = OffscreenBench::median(plainKeys);
    state.counters["key_ms_p99_peer"] = OffscreenBench::percentile(plainKeys, 99);
    if (transport)
        transport->shut();
    QElapsedTimer limit;
    limit.start();
    // Waits at most 20 seconds for the session to go. Deferred deletions are sent explicitly,
    // because processEvents() called outside a running event loop does not carry them out.
    while (session && limit.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

BENCHMARK(BM_SpellMarksAgainstPlainHighlighter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchIterations(5));

} // namespace

int main(int argc, char** argv)
{
    return OffscreenBench::run(argc, argv);
}
