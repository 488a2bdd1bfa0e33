// Spell-marking a 200 KB text (about 30,000 words, 2% misspelt, 300
// paragraphs) in a QTextEdit until every block is highlighted: the client's
// SpellSyntaxHighlighter against a plain QSyntaxHighlighter that calls
// Hunspell::spell on each word of the regular expression "[\w']+" in UTF-8,
// both with Debian's en_US dictionary, in the same run, offscreen. The
// spell-checked TextEdit field comes later: this measures the highlighter
// on a QTextEdit. Reports both times, their ratio (goal: at most 1.5), and
// the median and 99th percentile of a key typed at the end of the text.

#include "bench/offscreenbench.h"
#include "view/widget/fhunspell.h"
#include "view/widget/spellsyntaxhighlighter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>

namespace {

const char* const kAffix = "/usr/share/hunspell/en_US.aff";
const char* const kDictionary = "/usr/share/hunspell/en_US.dic";

class PeerHighlighter : public QSyntaxHighlighter {
public:
    PeerHighlighter(QTextDocument* document, Hunspell* spell) : QSyntaxHighlighter(document), m_Spell(spell)
    {
        m_Mark.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        m_Mark.setUnderlineColor(Qt::red);
    }

protected:
    void highlightBlock(const QString& text) override
    {
        static const QRegularExpression word(QStringLiteral("[\\w']+"),
                                             QRegularExpression::UseUnicodePropertiesOption);
        for (auto it = word.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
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
    file.readLine();
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.size() >= 3 && line.size() <= 8 && !line.contains(QLatin1Char('/'))
            && line.at(0).isLower() && std::all_of(line.begin(), line.end(), [](QChar c) { return c.isLetter(); }))
            words.append(line);
    }
    QRandomGenerator random(24);
    QString text;
    int count = 0;
    while (text.size() < 200 * 1024) {
        QString word = words.at(random.bounded(words.size()));
        if (random.bounded(50) == 0) {
            const QChar second = word.at(1);
            word[1] = word.at(word.size() - 1);
            word[word.size() - 1] = second;
        }
        text += word;
        ++count;
        text += (count % 100 == 0) ? QStringLiteral(".\n") : QStringLiteral(" ");
    }
    return text;
}

double fill(QTextEdit* edit, const QString& text)
{
    edit->clear();
    QElapsedTimer clock;
    clock.start();
    edit->setPlainText(text);
    return clock.nsecsElapsed() / 1e6;
}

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
    QTextEdit zel, plain;
    auto* highlighter = new SpellSyntaxHighlighter(
        &zel, QSharedPointer<FHunspell>::create(QString::fromLatin1(kAffix), QString::fromLatin1(kDictionary)));
    Hunspell peerSpell(kAffix, kDictionary);
    new PeerHighlighter(plain.document(), &peerSpell);
    zel.resize(800, 600);
    plain.resize(800, 600);
    zel.show();
    plain.show();
    // Attaching a highlighter defers its first pass to the event loop.
    QCoreApplication::processEvents();

    QVector<double> zelTimes, plainTimes;
    int marks = 0;
    for (auto _ : state) {
        const int before = highlighter->spellErrors();
        const double zelTime = fill(&zel, text);
        const double plainTime = fill(&plain, text);
        marks = highlighter->spellErrors() - before;
        zelTimes << zelTime;
        plainTimes << plainTime;
        state.SetIterationTime(zelTime / 1e3);
    }
    const QVector<double> zelKeys = typeAtEnd(&zel, 300);
    const QVector<double> plainKeys = typeAtEnd(&plain, 300);
    std::printf("text: %d characters, %d words, %d marked by zel in one fill\n", int(text.size()),
                int(text.split(QLatin1Char(' ')).size()), marks);
    state.counters["fill_ms_zel"] = OffscreenBench::median(zelTimes);
    state.counters["fill_ms_peer"] = OffscreenBench::median(plainTimes);
    state.counters["fill_ratio"] = OffscreenBench::median(zelTimes) / OffscreenBench::median(plainTimes);
    state.counters["key_ms_median_zel"] = OffscreenBench::median(zelKeys);
    state.counters["key_ms_p99_zel"] = OffscreenBench::percentile(zelKeys, 99);
    state.counters["key_ms_median_peer"] = OffscreenBench::median(plainKeys);
    state.counters["key_ms_p99_peer"] = OffscreenBench::percentile(plainKeys, 99);
}

BENCHMARK(BM_SpellMarksAgainstPlainHighlighter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return OffscreenBench::run(argc, argv);
}
