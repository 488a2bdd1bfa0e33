// Order parser throughput: a stream of "om" orders builds a tree of 100,000
// nodes, updates 100,000 attributes and removes the tree. The baseline reads
// the same tree as an XML document with QXmlStreamReader (tokenising only).

#include "bench/benchonce.h"
#include "controller/session/auiconnection.h"
#include "controller/session/view.h"
#include "view/tree/parser.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QStringList>
#include <QXmlStreamReader>

namespace {

// Generates a fixed set of orders once, then times how fast a Parser applies them to a fresh View,
// next to QXmlStreamReader reading the equivalent XML. The connection stub accepts every
// connection and drops what is written, so no network cost enters the figures. stream() holds the
// shared input, and both benchmarks fetch it before their timed loops. The orders must run as
// build, update, remove: each phase addresses node ids that the earlier ones left in the tree. A
// rejected order ends the process, so a partial run reports nothing.
class BenchConnection : public AUIConnection {
public:
    BenchConnection() : AUIConnection(QStringLiteral("1")) {}
    bool isConnectionAllowed(QString const&) override { return true; }

protected:
    void writeUnframed(QByteArray const&) override {}
};

// Group ids run from 3 to 1002 here. Above 9,997 groups they would reach 10,000 and collide with
// the label ids.
const int kGroups = 1000;
const int kLabelsPerGroup = 99; // with the groups: 100,000 nodes below the form
const int kUpdatesPerOrder = 100;

// Labels carry ids from 10,000 on, groups from 3 on.
int labelId(int group, int label) { return 10000 + group * kLabelsPerGroup + label; }

struct Stream {
    QStringList build;   // one order per group, after the root order
    QStringList update;  // 100,000 "un" in orders of 100
    QString remove;
    QByteArray xml;      // the built tree as elements and attributes
    qint64 bytes(QStringList const& orders) const
    {
        // Counts UTF-8 bytes, though the parser is handed QString, so the MB/s figures refer to
        // the encoded size of the orders.
        qint64 total = 0;
        for (QString const& order : orders)
            total += order.toUtf8().size();
        return total;
    }
};

Stream const& stream()
{
    // The static is filled by the lambda on the first call only; later calls return the same
    // object, so both benchmarks see identical input.
    static Stream s = [] {
        Stream s;
        // Creates nodes 0, 1 and 2. It has to be the first order, because every group order adds
        // its Grid below node 2.
        s.build << QStringLiteral(
            "om 0 {{an 0 UserInterface 0 {{name \"bench\"}{text \"Bench\"}} "
            "{{Window 1 {{name \"w\"}{text \"Main\"}} {{Form 2 {{name \"f\"}} {}}}}}}}\n");
        QString xml = QStringLiteral("<UserInterface id=\"0\" name=\"bench\" text=\"Bench\">"
                                     "<Window id=\"1\" name=\"w\" text=\"Main\"><Form id=\"2\" name=\"f\">");
        for (int g = 0; g < kGroups; ++g) {
            QString order = QStringLiteral("om %1 {{an 2 Grid %2 {{posX \"0\"}{posY \"%1\"}{text \"Group %1\"}} {")
                                .arg(g + 1).arg(3 + g);
            xml += QStringLiteral("<Grid id=\"%2\" posX=\"0\" posY=\"%1\" text=\"Group %1\">").arg(g).arg(3 + g);
            for (int l = 0; l < kLabelsPerGroup; ++l) {
                // Both %1 take the label id. Labels fill ten columns row by row: label 57 gets
                // posX 7 and posY 5.
                order += QStringLiteral("{Label %1 {{posX \"%2\"}{posY \"%3\"}{text \"Label number %1\"}"
                                        "{gridWidth \"10\"}} {}}")
                             .arg(labelId(g, l)).arg(l % 10).arg(l / 10);
                xml += QStringLiteral("<Label id=\"%1\" posX=\"%2\" posY=\"%3\" text=\"Label number %1\" "
                                      "gridWidth=\"10\"/>")
                           .arg(labelId(g, l)).arg(l % 10).arg(l / 10);
            }
            // Closes the grid's child list, the "an" and the order itself.
            order += QStringLiteral("}}}\n");
            xml += QStringLiteral("</Grid>");
            s.build << order;
        }
        xml += QStringLiteral("</Form></Window></UserInterface>");
        s.xml = xml.toUtf8();

        int const total = kGroups * kLabelsPerGroup + kGroups;
        QString order;
        for (int u = 0; u < total; ++u) {
            if (u % kUpdatesPerOrder == 0)
                order = QStringLiteral("om %1 {").arg(5000 + u);
            // Labels come first, then groups: u = 100 gives labelId(1, 1) = 10100, and u = 99,000
            // gives the first group, id 3.
            int const id = u < kGroups * kLabelsPerGroup ? labelId(u / kLabelsPerGroup, u % kLabelsPerGroup)
                                                         : 3 + (u - kGroups * kLabelsPerGroup);
            // The new text contains escaped quotes, so the parser must also handle backslashes
            // inside a value.
            order += QStringLiteral("{un %1 {{text \"changed \\\"%2\\\"\"}}}").arg(id).arg(u);
            // The second condition flushes a shorter last order if the total is ever not a
            // multiple of kUpdatesPerOrder.
            if (u % kUpdatesPerOrder == kUpdatesPerOrder - 1 || u == total - 1) {
                order += QStringLiteral("}\n");
                s.update << order;
            }
        }
        s.remove = QStringLiteral("om 99999 {{rn 1}}\n");
        return s;
    }();
    return s;
}

void parseAll(Parser& parser, QStringList const& orders)
{
    for (QString const& order : orders) {
        // qFatal also stops release builds, where an assert could vanish.
        if (!parser.parse(order))
            qFatal("order failed");
    }
}

// Build, update and remove in one session; reports each phase.
void BM_OrdersBuildUpdateRemove(benchmark::State& state)
{
    Stream const& s = stream();
    double buildSeconds = 0;
    double updateSeconds = 0;
    double removeSeconds = 0;
    for (auto _ : state) {
        // A new session per iteration lets the same node ids be added again. Parser and view are
        // destroyed before the connection they were given. Set-up and teardown lie outside t0 to
        // t3, but still count in the benchmark's own time.
        BenchConnection connection;
        View view(&connection);
        Parser parser(&connection, &view);
        auto t0 = std::chrono::steady_clock::now();
        parseAll(parser, s.build);
        auto t1 = std::chrono::steady_clock::now();
        parseAll(parser, s.update);
        auto t2 = std::chrono::steady_clock::now();
        // The root keeps the nodes the client makes for it (its local
        // actions); the window takes its form, grids and labels with it.
        int const kept = view.nodeCount() - (2 + kGroups * (kLabelsPerGroup + 1));
        if (!parser.parse(s.remove))
            qFatal("remove failed");
        auto t3 = std::chrono::steady_clock::now();
        // Runs after t3, so the check is not part of the removal time. The count alone would not
        // show which nodes went, hence the separate look for the window.
        if (view.nodeCount() != kept || view.containsNode(1))
            qFatal("tree not removed");
        buildSeconds += std::chrono::duration<double>(t1 - t0).count();
        updateSeconds += std::chrono::duration<double>(t2 - t1).count();
        removeSeconds += std::chrono::duration<double>(t3 - t2).count();
    }
    double const n = double(state.iterations());
    // 100,000: grids and labels only, without root, window and form. With a mean build time of 0.5
    // s, build_nodes/s would be 200,000.
    double const nodes = kGroups * (kLabelsPerGroup + 1);
    state.counters["build_MB/s"] = s.bytes(s.build) / 1e6 / (buildSeconds / n);
    state.counters["build_nodes/s"] = nodes / (buildSeconds / n);
    state.counters["update_MB/s"] = s.bytes(s.update) / 1e6 / (updateSeconds / n);
    state.counters["update_attrs/s"] = nodes / (updateSeconds / n);
    state.counters["remove_nodes/s"] = nodes / (removeSeconds / n);
    state.counters["build_ms"] = buildSeconds / n * 1e3;
}
BENCHMARK(BM_OrdersBuildUpdateRemove)->Unit(benchmark::kMillisecond)->Apply(benchMinTime<2>);

// Baseline: tokenising the same tree as XML.
void BM_XmlTokenise(benchmark::State& state)
{
    Stream const& s = stream();
    qint64 tokens = 0;
    for (auto _ : state) {
        QXmlStreamReader reader(s.xml);
        while (!reader.atEnd()) {
            reader.readNext();
            ++tokens;
        }
        // atEnd() also turns true on a parse error, so without this check a broken document would
        // pass as a short, fast run.
        if (reader.hasError())
            qFatal("xml error");
    }
    double const n = double(state.iterations());
    // kIsRate divides by the measured time, so the value passed is the total over all iterations,
    // not the size of one document.
    state.counters["MB/s"] = benchmark::Counter(double(s.xml.size()) * n / 1e6, benchmark::Counter::kIsRate);
    state.counters["nodes/s"] = benchmark::Counter(double(kGroups * (kLabelsPerGroup + 1)) * n,
                                                   benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(tokens);
}
BENCHMARK(BM_XmlTokenise)->Unit(benchmark::kMillisecond)->Apply(benchMinTime<2>);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QGuiApplication is constructed, since the constructor loads the platform
    // plugin; no display is then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
