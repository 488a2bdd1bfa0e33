/*
 * Runs a line protocol: bytes from a channel are gathered into lines, each line is executed as one
 * command against the report manager, and the answer returns over the same channel. Input comes
 * from standard input through a reading thread, or from a QIODevice through its readyRead signal.
 * Commands share a selection, a report name plus a 0-based page index, so a client selects first
 * and then queries or exports; pages arriving from the manager can also set it. The selection
 * holds no report pointer: the name is looked up again whenever a command needs the report.
 */
#include "tessaly/rwcommandinterpreter.h"

#include "quirelle/report/rwreport.h"
#include "quirelle/report/rwreportmanager.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {
const char terminator[] = "$\n";
const qint64 copyChunk = 8192;
// An A4 page at 400 dots per inch fits. One command line must not make the
// viewer fill and encode an image of a gigabyte for minutes.
const double maximumImagePixels = 16777216;

bool isPort(int port)
{
    return port >= 1 && port <= 65535;
}
}

// Reads until end of input (0) or an error other than an interrupted call, then emits closed once.
// The signals are emitted in this thread while their receivers live in the thread that created the
// channel, so Qt queues them. Each block is copied into its own QByteArray because the next read
// reuses buffer.
void GSReadingThread::run()
{
    char buffer[1024];
    for (;;) {
        const ssize_t n = ::read(0, buffer, sizeof buffer);
        if (n > 0) {
            emit dataReceived(QByteArray(buffer, int(n)));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    emit closed();
}

RWConsoleCommandInterpreterIODevice::RWConsoleCommandInterpreterIODevice()
    : m_thread(new GSReadingThread(this))
{
    connect(m_thread, &GSReadingThread::dataReceived, this,
            &RWConsoleCommandInterpreterIODevice::consoleTextReceived);
    connect(m_thread, &GSReadingThread::closed, this, &RWCommandInterpreterIODevice::closed);
    m_thread->start(QThread::InheritPriority);
}

RWConsoleCommandInterpreterIODevice::~RWConsoleCommandInterpreterIODevice()
{
    // A reading thread blocked in read(2) cannot be woken; it is cut loose
    // instead of destroyed while it runs, and ends with the input or the
    // process.
    if (m_thread->isRunning()) {
        // The order matters: disconnect() drops every connection of the thread, so the one that
        // deletes it when finished is made afterwards. Without setParent(nullptr) the QObject
        // destructor would delete a running QThread, which aborts the program.
        m_thread->disconnect();
        m_thread->setParent(nullptr);
        connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    }
}

void RWConsoleCommandInterpreterIODevice::consoleTextReceived(const QByteArray& input)
{
    emit dataReceived(input);
}

void RWConsoleCommandInterpreterIODevice::write(const QString& text)
{
    write(text.toLatin1());
}

void RWConsoleCommandInterpreterIODevice::write(const char* data, qint64 size)
{
    if (size > 0)
        std::fwrite(data, 1, size_t(size), stdout);
}

void RWConsoleCommandInterpreterIODevice::write(const QByteArray& data)
{
    write(data.constData(), data.size());
}

void RWConsoleCommandInterpreterIODevice::flush()
{
    std::fflush(stdout);
}

RWIODeviceCommandInterpreterIODevice::RWIODeviceCommandInterpreterIODevice(QIODevice* device)
    : m_device(device)
{
    connect(m_device, &QIODevice::readyRead, this, &RWIODeviceCommandInterpreterIODevice::readReadSlot);
    connect(m_device, &QIODevice::readChannelFinished, this, &RWCommandInterpreterIODevice::closed);
}

RWIODeviceCommandInterpreterIODevice::~RWIODeviceCommandInterpreterIODevice()
{
    delete m_device;
}

void RWIODeviceCommandInterpreterIODevice::readReadSlot()
{
    emit dataReceived(m_device->readAll());
}

void RWIODeviceCommandInterpreterIODevice::write(const QString& text)
{
    write(text.toLatin1());
}

void RWIODeviceCommandInterpreterIODevice::write(const char* data, qint64 size)
{
    m_device->write(data, size);
}

void RWIODeviceCommandInterpreterIODevice::write(const QByteArray& data)
{
    m_device->write(data);
}

void RWIODeviceCommandInterpreterIODevice::flush()
{
}

BinaryWriter::BinaryWriter(RWCommandInterpreterIODevice* channel)
    : m_channel(channel)
{
}

qint64 BinaryWriter::readData(char*, qint64)
{
    return 0;
}

// Frames one write as its decimal length, a newline and the raw bytes: 500 bytes become "500\n"
// and then those 500. The channel's write returns nothing, so the full size is reported as written
// and the encoder carries on.
qint64 BinaryWriter::writeData(const char* data, qint64 size)
{
    m_channel->write(QStringLiteral("%1\n").arg(size));
    m_channel->write(data, size);
    return size;
}

RWCommandInterpreter::RWCommandInterpreter(RWCommandInterpreterIODevice* device)
    : m_channel(device)
{
    connect(RWReportManager::getInstance(), &RWReportManager::loadedPage, this,
            &RWCommandInterpreter::onManagerLoadedPage);
    connect(m_channel, &RWCommandInterpreterIODevice::dataReceived, this,
            &RWCommandInterpreter::consoleTextReceived);
    connect(m_channel, &RWCommandInterpreterIODevice::closed, this, &RWCommandInterpreter::onChannelClosed);
}

RWCommandInterpreter::~RWCommandInterpreter()
{
    delete m_channel;
}

// Blocks need not match lines: "li" followed by "st\nqu" runs list and leaves "qu" pending. Input
// after quit is dropped.
void RWCommandInterpreter::consoleTextReceived(const QByteArray& input)
{
    if (m_quit)
        return;
    m_pending += input;
    executeLines();
}

void RWCommandInterpreter::onChannelClosed()
{
    // A last command without its newline still counts once input has ended.
    if (m_quit || m_pending.isEmpty())
        return;
    // The added newline lets executeLines treat the rest as a line. With nothing pending it would
    // run an empty command and answer with an error, hence the test above.
    m_pending += '\n';
    executeLines();
}

void RWCommandInterpreter::executeLines()
{
    // A command may open a modal dialog elsewhere whose event loop delivers
    // more input; the loop that is already running takes those lines too.
    if (m_executing)
        return;
    m_executing = true;
    int newline;
    while (!m_quit && (newline = m_pending.indexOf('\n')) >= 0) {
        // The line leaves m_pending before it runs, since input delivered during the command is
        // appended to the same buffer.
        QByteArray line = m_pending.left(newline);
        m_pending.remove(0, newline + 1);
        const int nul = line.indexOf('\0');
        if (nul >= 0)
            line.truncate(nul);
        // The terminator follows even a failed command or quit, so a client can wait for it after
        // each line sent.
        m_quit = !execute(QString::fromLatin1(line));
        m_channel->write(QLatin1String(terminator));
        m_channel->flush();
    }
    m_executing = false;
}

// Tests the commands in turn, by whole match or by prefix; the blank at the end of "select " keeps
// it from catching "selectPage 2". A command needing a report calls getCurrentReport, which writes
// the ERROR line itself, so on null there is nothing more to do.
bool RWCommandInterpreter::execute(const QString& command)
{
    RWReportManager* manager = RWReportManager::getInstance();
    auto arg = [&command](const char* name) { return command.mid(int(qstrlen(name))); };
    auto is = [&command](const char* name) { return command == QLatin1String(name); };
    auto starts = [&command](const char* name) { return command.startsWith(QLatin1String(name)); };

    if (is("quit") || is("bye") || is("exit")) {
        QCoreApplication::exit(0);
        return false;
    }
    if (starts("open ")) {
        // Set before loading and kept when loading fails. A page that arrives meanwhile finds a
        // name and moves the selection only if it is page 0 and auto selection is on.
        m_currentReportName = arg("open ");
        QString errorText;
        if (!manager->loadReport(m_currentReportName, errorText, false))
            m_channel->write(QStringLiteral("ERROR: %1\n").arg(errorText));
        return true;
    }
    if (starts("close")) {
        if (RWReport* report = getCurrentReport()) {
            m_currentReportName.clear();
            closeReport(report);
        }
        return true;
    }
    if (is("list")) {
        for (RWReport* report : openReports())
            m_channel->write(QStringLiteral("%1\n").arg(report->getSystemIdOrTitle()));
        return true;
    }
    if (starts("select ")) {
        m_currentReportName = arg("select ");
        m_currentPage = 0;
        return true;
    }
    if (starts("selectPage ")) {
        // Text that is no number gives 0, the first page. The index is not compared with the page
        // count here.
        m_currentPage = arg("selectPage ").toInt(nullptr, 10);
        return true;
    }
    if (starts("setImageResolution ")) {
        m_imageResolution = float(arg("setImageResolution ").toInt(nullptr, 10));
        return true;
    }
    if (starts("setAutoSelection ")) {
        m_autoSelection = arg("setAutoSelection ").toInt(nullptr, 10) != 0;
        return true;
    }
    if (starts("selectLastPage")) {
        if (RWReport* report = getCurrentReport()) {
            if (report->getCurrentNumberOfPages() > 0)
                m_currentPage = report->getCurrentNumberOfPages() - 1;
        }
        return true;
    }
    if (starts("nextPage")) {
        if (RWReport* report = getCurrentReport()) {
            if (m_currentPage < report->getCurrentNumberOfPages() - 1)
                ++m_currentPage;
        }
        return true;
    }
    if (starts("previousPage")) {
        if (m_currentPage >= 1)
            --m_currentPage;
        return true;
    }
    if (starts("saveAsSVGFile ")) {
        if (RWReport* report = getCurrentReport()) {
            // The returned device belongs to the caller and is deleted once copied; null means no
            // file is written.
            if (QIODevice* svg = report->getPageSVG(m_currentPage)) {
                writeToFile(svg, arg("saveAsSVGFile "));
                delete svg;
            }
        }
        return true;
    }
    if (starts("saveAsJPGFile ")) {
        saveImage(QStringLiteral("JPG"), arg("saveAsJPGFile "));
        return true;
    }
    if (starts("saveAsPNGFile ")) {
        saveImage(QStringLiteral("PNG"), arg("saveAsPNGFile "));
        return true;
    }
    if (is("getAsSVG")) {
        if (RWReport* report = getCurrentReport()) {
            if (QIODevice* svg = report->getPageSVG(m_currentPage)) {
                writeBinaryResponse(svg);
                delete svg;
            }
        }
        return true;
    }
    if (is("getAsJPG")) {
        writeImage(QStringLiteral("JPG"));
        return true;
    }
    if (starts("getAsPNG ")) {
        writeImage(QStringLiteral("PNG"));
        return true;
    }
    if (is("getNumberOfPages")) {
        if (RWReport* report = getCurrentReport())
            m_channel->write(QStringLiteral("%1\n").arg(report->getCurrentNumberOfPages()));
        return true;
    }
    if (is("getNumberOfPrintablePages")) {
        if (RWReport* report = getCurrentReport())
            m_channel->write(QStringLiteral("%1\n").arg(report->getPrintablePageCount()));
        return true;
    }
    if (is("getReportName")) {
        m_channel->write(QStringLiteral("%1\n").arg(m_currentReportName));
        return true;
    }
    if (is("getReportTitle")) {
        if (RWReport* report = getCurrentReport())
            m_channel->write(QStringLiteral("%1\n").arg(report->getTitle()));
        return true;
    }
    if (is("getPageNumber")) {
        m_channel->write(QStringLiteral("%1\n").arg(m_currentPage));
        return true;
    }
    if (is("isLoading")) {
        if (RWReport* report = getCurrentReport())
            m_channel->write(report->isLoading() ? QStringLiteral("true\n") : QStringLiteral("false\n"));
        return true;
    }
    if (starts("listen ")) {
        const int port = arg("listen ").toInt(nullptr, 10);
        // A number that is no port fails like a port in use: the earlier
        // server goes too.
        bool listening = false;
        if (isPort(port))
            listening = manager->listenAt(port, m_remoteConnectionsAllowed);
        else
            manager->refuseListening();
        if (!listening)
            m_channel->write(QStringLiteral("ERROR: failed to listen on port %1\n").arg(port));
        return true;
    }
    if (is("stopListening")) {
        manager->stopListening();
        return true;
    }
    if (is("getListenPort")) {
        m_channel->write(QStringLiteral("%1\n").arg(manager->getListenPort()));
        return true;
    }
    m_channel->write(QStringLiteral("ERROR: unknown command %1\n").arg(command));
    return true;
}

// The QPointer of a deleted report turns null, so a new report that happens to get the same
// address is not taken for a closed one.
bool RWCommandInterpreter::isClosed(RWReport* report) const
{
    for (const QPointer<RWReport>& closed : m_closed) {
        if (closed == report)
            return true;
    }
    return false;
}

QList<RWReport*> RWCommandInterpreter::openReports() const
{
    QList<RWReport*> reports;
    for (RWReport* report : RWReportManager::getInstance()->getReports()) {
        if (!isClosed(report))
            reports.append(report);
    }
    return reports;
}

// Finds the selected report by name among the open ones; of several with the same name, the first
// in the manager's order wins. On failure it writes the ERROR line and returns null.
RWReport* RWCommandInterpreter::getCurrentReport()
{
    for (RWReport* report : openReports()) {
        if (report->getSystemIdOrTitle() == m_currentReportName)
            return report;
    }
    if (m_currentReportName.isEmpty())
        m_channel->write(QStringLiteral("ERROR: have no current report\n"));
    else
        m_channel->write(QStringLiteral("ERROR: failed to find report %1\n").arg(m_currentReportName));
    return nullptr;
}

void RWCommandInterpreter::closeReport(RWReport* report)
{
    // Null entries belong to reports deleted since and are dropped first. The report is marked
    // closed before the signal, so no command run by its receivers can reach it; guard notices if
    // one of them deletes it.
    m_closed.removeAll(QPointer<RWReport>());
    m_closed.append(report);
    QPointer<RWReport> guard(report);
    emit closingReport(report);
    // No viewer shows it now: the report stops loading and deletes itself,
    // or, while it prints, once its last print job has ended.
    if (guard)
        guard->setDisplayed(false);
}

// Selects the first page of a report when nothing is selected, whatever page arrived, or when page
// 0 arrives with auto selection on. A closed report is ignored, as its late pages would bring its
// name back.
void RWCommandInterpreter::onManagerLoadedPage(RWReport* report, int index)
{
    if (isClosed(report))
        return;
    if (m_currentReportName.isEmpty() || (index == 0 && m_autoSelection)) {
        m_currentReportName = report->getSystemIdOrTitle();
        m_currentPage = 0;
    }
}

QImage RWCommandInterpreter::createImage(RWReport* report, int page)
{
    // The image takes the size of the page it shows: load that page first.
    report->reload(page);
    const QSizeF size = report->getSize();
    // Page sizes count 72 units to the inch: a page of 595 by 842 at resolution 96 gives 793.3 by
    // 1122.7, cut to 793 by 1122 pixels.
    const double factor = m_imageResolution / 72.0;
    const double width = size.width() * factor;
    const double height = factor * size.height();
    // Written as a negated conjunction so that NaN fails too. The side limits keep the casts to
    // int in range, and the product limit bounds the memory: 4096 by 4096 pixels still pass.
    if (!(width >= 1 && height >= 1 && width < 1e6 && height < 1e6 && width * height <= maximumImagePixels))
        return QImage();
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    QPainter painter(&image);
    // A new QImage holds uninitialized pixels, so the page needs a painted background.
    painter.fillRect(image.rect(), Qt::white);
    report->render(&painter, page);
    painter.end();
    return image;
}

void RWCommandInterpreter::saveImage(const QString& format, const QString& fileName)
{
    RWReport* report = getCurrentReport();
    if (!report)
        return;
    const QImage image = createImage(report, m_currentPage);
    if (!image.isNull())
        image.save(fileName, format.toLatin1().constData(), -1);
}

void RWCommandInterpreter::writeImage(const QString& format)
{
    RWReport* report = getCurrentReport();
    if (!report)
        return;
    const QImage image = createImage(report, m_currentPage);
    if (image.isNull())
        return;
    BinaryWriter writer(m_channel);
    image.save(&writer, format.toLatin1().constData(), -1);
}

// Sends source in chunks of at most copyChunk bytes: 20000 bytes read in full blocks go out as
// 8192, 8192 and 3616. Nothing marks the last chunk; the terminator written by executeLines stands
// where the next length would be.
void RWCommandInterpreter::writeBinaryResponse(QIODevice* source)
{
    QByteArray buffer(int(copyChunk), Qt::Uninitialized);
    for (;;) {
        const qint64 n = source->read(buffer.data(), copyChunk);
        if (n < 1)
            break;
        m_channel->write(QStringLiteral("%1\n").arg(n));
        m_channel->write(buffer.constData(), n);
    }
}

// Replaces the content of an existing file. If it cannot be opened, source stays unread; the
// caller deletes source either way.
void RWCommandInterpreter::writeToFile(QIODevice* source, const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QByteArray buffer(int(copyChunk), Qt::Uninitialized);
    for (;;) {
        const qint64 n = source->read(buffer.data(), copyChunk);
        if (n < 1)
            break;
        file.write(buffer.constData(), n);
    }
    file.close();
}

#include "moc_rwcommandinterpreter.cpp"
