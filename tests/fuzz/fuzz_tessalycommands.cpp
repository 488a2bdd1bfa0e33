// Lines for tessaly's command interpreter as they arrive from its port: the
// input is one stream of lines read through an in-memory channel, each line
// in two reads, the event loop run while a report loads, the end of input
// signalled last. File names are moved into the scratch folder (reports to
// open there, pages saved there) and a port to listen on becomes one port
// chosen at start, so no input reaches other files or ports.
#include "tests/fuzz/common/fuzzinit.h"
#include "tessaly/rwcommandinterpreter.h"
#include "quirelle/report/rwreportmanager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>

#include <cstdio>

namespace {

// The answers are kept; ZEL_FUZZ_VERBOSE=1 prints them at the end of the input.
class MemoryChannel : public RWCommandInterpreterIODevice {
public:
    ~MemoryChannel() override
    {
        if (qEnvironmentVariableIntValue("ZEL_FUZZ_VERBOSE") != 0)
            std::fprintf(stderr, "%s", m_Output.constData());
    }

    void write(const QString& text) override { m_Output += text.toLatin1(); }
    void write(const char* data, qint64 size) override { m_Output.append(data, int(size)); }
    void write(const QByteArray& data) override { m_Output += data; }
    void flush() override {}

    void receive(const QByteArray& data) { emit dataReceived(data); }
    void end() { emit closed(); }

private:
    QByteArray m_Output;
};

QString s_Reports;
QString s_Pages;
int s_Port = 0;

QByteArray inScratch(const QString& folder, const QString& name)
{
    QString base = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    base.remove(QRegExp(QStringLiteral("[^A-Za-z0-9._-]")));
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        base = QStringLiteral("none");
    return QFile::encodeName(folder + QLatin1Char('/') + base.left(64));
}

// Page images cost up to a second each under the sanitizers: an input gets a
// few, so that its time stays well below the fuzzer's time-out.
const int MaximumImages = 4;
int s_Images = 0;

// The line with its file name or port replaced; other lines as they are.
QByteArray confined(const QByteArray& line)
{
    const int nul = line.indexOf('\0');
    const QString command = QString::fromLatin1(nul >= 0 ? line.left(nul) : line);
    for (const char* image : {"saveAsJPGFile ", "saveAsPNGFile ", "getAsJPG", "getAsPNG "}) {
        if (command.startsWith(QLatin1String(image)) && ++s_Images > MaximumImages)
            return QByteArray();
    }
    if (command.startsWith(QLatin1String("open ")))
        return "open " + inScratch(s_Reports, command.mid(5));
    for (const char* save : {"saveAsSVGFile ", "saveAsJPGFile ", "saveAsPNGFile "}) {
        if (command.startsWith(QLatin1String(save)))
            return QByteArray(save) + inScratch(s_Pages, command.mid(int(qstrlen(save))));
    }
    // The biggest images allowed take seconds each under the sanitizers;
    // smaller ones take the same paths. Bigger ones are refused at once.
    if (command.startsWith(QLatin1String("setImageResolution "))) {
        const int resolution = command.mid(19).toInt(nullptr, 10);
        if (resolution > 150 && resolution <= 400)
            return "setImageResolution 150";
    }
    if (command.startsWith(QLatin1String("listen "))) {
        const int port = command.mid(7).toInt(nullptr, 10);
        if (port >= 1 && port <= 65535)
            return "listen " + QByteArray::number(s_Port);
    }
    return line;
}

void runWhileLoading()
{
    RWReportManager* manager = RWReportManager::getInstance();
    for (int i = 0; i < 100 && !manager->getLoadingReports().isEmpty(); ++i)
        QCoreApplication::processEvents();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInit::application(FuzzInit::AppKind::Widgets);
    s_Reports = FuzzInit::scratchFolder() + QStringLiteral("/reports");
    s_Pages = FuzzInit::scratchFolder() + QStringLiteral("/pages");
    QDir().mkpath(s_Reports);
    QDir().mkpath(s_Pages);
    // The viewer tests' reports: a good one and one cut short.
    for (const QString& name : {QStringLiteral("three.svg"), QStringLiteral("truncated.svg")})
        QFile::copy(FuzzInit::sourcePath(QStringLiteral("tests/tessaly/data/") + name), s_Reports + QLatin1Char('/') + name);
    QTcpServer probe;
    if (probe.listen(QHostAddress::LocalHost, 0))
        s_Port = probe.serverPort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_Images = 0;
    auto* channel = new MemoryChannel;
    auto* interpreter = new RWCommandInterpreter(channel);
    // Page images start small so that most inputs run fast; an input can
    // still ask for any resolution.
    channel->receive("setImageResolution 24\n");
    QList<QByteArray> lines = FuzzInit::bytes(data, size).split('\n');
    const QByteArray last = lines.takeLast(); // after the last newline
    for (const QByteArray& line : qAsConst(lines)) {
        const QByteArray text = confined(line) + '\n';
        const int half = text.size() / 2;
        channel->receive(text.left(half));
        channel->receive(text.mid(half));
        runWhileLoading();
    }
    if (!last.isEmpty())
        channel->receive(confined(last));
    channel->end();
    runWhileLoading();
    delete interpreter; // and its channel
    // Every report, the server and what they posted go with the manager.
    RWReportManager::deleteInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
