/*
 * Pulls report bytes from a device, stores them where pages can be read again, and feeds them to
 * the XML reader, whose handler builds the page index. Data arrives through readyReadSlot, or in
 * one go for a plain file; both run readAvailable, which calls initialize once and then parse for
 * each block. Loading ends through stopLoading, reached from fail, from checkEnd or from outside.
 * The page methods work on the index and can be used while later pages are still arriving.
 */
#include "quirelle/report/rwsvgrenderer.h"

#include "quirelle/report/rwabstractsvgrenderer.h"
#include "quirelle/report/rwiabstractreportprogresslistener.h"
#include "quirelle/report/rwinflatingdevice.h"
#include "quirelle/report/rwmapgeneratordocumenthandler.h"
#include "quirelle/report/rwpagereader.h"
#include "quirelle/report/rwrendererfactory.h"
#include "quirelle/report/rwsignallingfile.h"
#include "quirelle/report/rwxmlfastreader.h"

#include <QAbstractSocket>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {
const int ChunkSize = 8192;
// Shared by all renderers and compared with the size after inflation.
qint64 maximumSize = RWSvgRenderer::DefaultMaximumStreamSize;
QString temporaryDirectory;
}

void RWSvgRenderer::setTemporaryDirectory(const QString& directory)
{
    temporaryDirectory = directory;
}

void RWSvgRenderer::setMaximumStreamSize(qint64 bytes)
{
    maximumSize = bytes;
}

RWSvgRenderer::RWSvgRenderer(QIODevice* device, RWIAbstractReportProgressListener* listener, const QString& systemId)
    : m_source(device)
    , m_device(device)
    , m_listener(listener)
    , m_renderer(RWRendererFactory::getInstance()->createRenderer())
    , m_systemId(systemId)
{
}

RWSvgRenderer::~RWSvgRenderer()
{
    m_listener = nullptr;
    // Disconnected first, so that signals sent while the source is being destroyed do not reach
    // the slots.
    if (m_source)
        m_source->disconnect(this);
    // Users go before what they use: the reader refers to the mapper, the mapper to the page
    // device, and the inflater to the source.
    delete m_reader;
    delete m_mapper;
    delete m_pageSetDevice;
    delete m_temporaryFile;
    delete m_inflater;
    delete m_source;
    delete m_renderer;
}

bool RWSvgRenderer::isQFile(QIODevice* device)
{
    return qobject_cast<QFile*>(device) != nullptr;
}

bool RWSvgRenderer::isRWSignallingFile(QIODevice* device)
{
    return qobject_cast<RWSignallingFile*>(device) != nullptr;
}

RWPageSet* RWSvgRenderer::getPageSet() const
{
    return m_mapper ? &m_mapper->getPageSet() : nullptr;
}

void RWSvgRenderer::startLoading()
{
    // A plain QFile never emits readyRead(), so it is read to its end here. RWSignallingFile is a
    // QFile too but does emit the signal, hence the second test.
    if (isQFile(m_source) && !isRWSignallingFile(m_source)) {
        parseFileSynchonously();
        return;
    }
    connect(m_source, &QIODevice::readyRead, this, &RWSvgRenderer::readyReadSlot);
    connect(m_source, &QIODevice::readChannelFinished, this, &RWSvgRenderer::readChannelFinishedSlot);
    if (auto process = qobject_cast<QProcess*>(m_source))
        connect(process, &QProcess::errorOccurred, this, &RWSvgRenderer::processErrorSlot);
    // A connection that fails ends its data as well.
    if (auto socket = qobject_cast<QAbstractSocket*>(m_source))
        connect(socket, &QAbstractSocket::disconnected, this, &RWSvgRenderer::readChannelFinishedSlot);
    // Data that arrived before the connections were made may not be signalled again.
    if (m_source->bytesAvailable() > 0)
        readyReadSlot();
}

void RWSvgRenderer::stopLoading()
{
    if (m_stopped)
        return;
    // Set before anything else, so that the read loop ends and a repeated call returns at once.
    m_stopped = true;
    // Closing the source may emit signals; without this they would come back into
    // readChannelFinishedSlot and look like an early end.
    m_source->disconnect(this);
    if (m_source->isOpen() && m_source->isWritable()) {
        m_source->write("CLOSE\n", 6);
        // A socket buffers what is written, so the message is pushed out before the close.
        if (auto socket = qobject_cast<QAbstractSocket*>(m_source))
            socket->flush();
    }
    if (m_inflater)
        m_inflater->close();
    m_source->close();
}

void RWSvgRenderer::processErrorSlot(QProcess::ProcessError error)
{
    // A command that never starts sends nothing and never closes its output.
    if (error == QProcess::FailedToStart)
        readChannelFinishedSlot();
}

void RWSvgRenderer::fail(const QString& message)
{
    // Only the first failure is reported; later ones are usually its consequences.
    if (m_failed)
        return;
    m_failed = true;
    m_errorString = message;
    // Stopped before the error is announced: a listener may wait for a user
    // (a modal dialog) while the sender waits for its "CLOSE".
    stopLoading();
    if (m_listener)
        m_listener->reportHasErrors(m_systemId, message);
}

// Sets up the pipeline once m_head holds two bytes. False means that fail() has already run.
// m_initialised is set even then, so other methods must also check m_mapper.
bool RWSvgRenderer::initialize()
{
    m_initialised = true;
    const bool compressed = RWInflatingDevice::isZlibHeader(m_head.constData(), m_head.size());
    if (compressed) {
        // The two head bytes have been taken from the source already, so the inflater gets them
        // separately.
        m_inflater = new RWInflatingDevice(m_source, m_head);
        m_inflater->open(QIODevice::ReadOnly);
        m_device = m_inflater;
    }

    auto file = qobject_cast<QFile*>(m_source);
    // An uncompressed file on disk can be read again itself. A compressed file or a sequential
    // source needs a temporary copy, because page offsets count inflated bytes.
    if (file && !compressed && !file->isSequential()) {
        m_pageSetDevice = new QFile(file->fileName());
    } else {
        const QDir directory(temporaryDirectory.isEmpty() ? QDir::tempPath() : temporaryDirectory);
        m_temporaryFile = new QTemporaryFile(directory.filePath(QStringLiteral("quirelle-XXXXXX.svg")));
        if (!m_temporaryFile->open()) {
            fail(tr("Cannot create a temporary file for the report stream: %1").arg(m_temporaryFile->errorString()));
            return false;
        }
        // A second handle on the same file, so that seeking for a page does not move the position
        // at which parse() writes.
        m_pageSetDevice = new QFile(m_temporaryFile->fileName());
    }
    if (!m_pageSetDevice->open(QIODevice::ReadOnly)) {
        fail(tr("Cannot open the stored report stream \"%1\": %2").arg(m_pageSetDevice->fileName(), m_pageSetDevice->errorString()));
        return false;
    }

    m_mapper = new RWMapGeneratorDocumentHandler(m_pageSetDevice, m_listener, m_systemId);
    if (file)
        m_mapper->setLocalFileDirectory(QFileInfo(file->fileName()).absolutePath());
    // In buffered mode the reader keeps fragments that cross blocks in memory, up to a limit.
    m_reader = new RWXmlFastReader(*m_mapper, true);
    // A renderer that does not cache fonts needs them with each page it is given.
    RWPageSet::setFontReporting(m_renderer->cachesFonts() ? ReportFontsNever : ReportFontsAlways);
    m_renderer->setFontProvider(&m_mapper->getPageSet());
    m_renderer->setLocalFilesAllowed(file != nullptr);

    // For a plain stream the head bytes are the start of the document and must go through parse()
    // before the rest. For a zlib stream they went to the inflater.
    if (!compressed) {
        QByteArray head = m_head;
        m_head.clear();
        return parse(head.constData(), 0, head.size());
    }
    m_head.clear();
    return true;
}

// Takes one block of inflated data through the size check, the store and the reader, in that
// order. False means that loading has failed and been stopped.
bool RWSvgRenderer::parse(const char* data, int start, int length)
{
    if (m_failed || length <= 0)
        return !m_failed;
    m_streamSize += length;
    if (m_streamSize > maximumSize) {
        fail(tr("The report stream exceeds the limit of %1 bytes").arg(maximumSize));
        return false;
    }
    if (m_temporaryFile) {
        // Stored and flushed before parsing, because parsing can announce a page and a listener
        // may then read it back at once through the other handle.
        if (m_temporaryFile->write(data + start, length) != length || !m_temporaryFile->flush()) {
            fail(tr("Cannot store the report stream in \"%1\": %2")
                     .arg(m_temporaryFile->fileName(), m_temporaryFile->errorString()));
            return false;
        }
    }
    if (!m_reader->parse(data, start, length)) {
        fail(m_reader->errorString());
        return false;
    }
    return true;
}

void RWSvgRenderer::readAvailable()
{
    if (!m_initialised) {
        // The first two bytes tell a zlib stream from a plain one.
        while (m_head.size() < 2) {
            char byte;
            if (m_source->read(&byte, 1) != 1)
                break;
            m_head.append(byte);
        }
        if (m_head.size() < 2 || !initialize())
            return;
    }
    char buffer[ChunkSize];
    // Tested for each block, since a listener called from parse() may stop the loading.
    while (!m_stopped) {
        qint64 n = m_device->read(buffer, ChunkSize);
        if (n <= 0) {
            // A read without data is either a pause in the stream or broken compressed data; only
            // the latter is an error.
            if (m_inflater && m_inflater->hasFailed())
                fail(m_inflater->errorString());
            break;
        }
        if (!parse(buffer, 0, int(n)))
            break;
    }
}

void RWSvgRenderer::readyReadSlot()
{
    // A listener may run a nested event loop; the outer loop reads on.
    if (m_stopped || m_busy)
        return;
    m_busy = true;
    readAvailable();
    m_busy = false;
    // A channel end that came in during the read was only noted, so it is dealt with here.
    if (m_channelFinished)
        checkEnd();
}

void RWSvgRenderer::readChannelFinishedSlot()
{
    m_channelFinished = true;
    if (m_busy || m_stopped)
        return;
    if (m_source->bytesAvailable() > 0 || (m_inflater && m_inflater->bytesAvailable() > 0)) {
        // The remaining data is parsed first; readyReadSlot then calls checkEnd itself, as
        // m_channelFinished is set.
        readyReadSlot();
        return;
    }
    checkEnd();
}

// Judges a stream that has no more data. If the report is complete there is nothing to do;
// otherwise the listener is told once of the early end, after the source has been closed.
void RWSvgRenderer::checkEnd()
{
    if (m_failed || m_ended || (m_mapper && m_mapper->hasReportCompleted()))
        return;
    m_ended = true;
    m_errorString = tr("Premature end of file");
    stopLoading();
    if (m_listener)
        m_listener->unexpectedEOF(m_systemId);
}

void RWSvgRenderer::parseFileSynchonously()
{
    if (m_stopped)
        return;
    // Keeps the slots from reading the same device if a listener runs a nested event loop.
    m_busy = true;
    readAvailable();
    m_busy = false;
    // A stop requested during the read is not an early end.
    if (!m_stopped)
        checkEnd();
}

bool RWSvgRenderer::pageReady(int index) const
{
    return m_initialised && m_mapper && index >= 0 && index < m_mapper->getPageSet().getNumberOfPages()
        && m_mapper->getPage(index)->getFiredNewPage();
}

void RWSvgRenderer::flushStore()
{
    if (m_temporaryFile)
        m_temporaryFile->flush();
}

void RWSvgRenderer::load(int index, bool force)
{
    if (!force && index == m_currentPage)
        return;
    if (!pageReady(index))
        return;
    flushStore();
    RWPage::Reader* reader = m_mapper->getPage(index)->createReader();
    // m_currentPage changes only on success, so a failed page is tried again at the next call.
    if (m_renderer->load(reader))
        m_currentPage = index;
    delete reader;
}

// Null until the page has been announced. The reader is new for each call and is neither kept nor
// deleted here, so the caller has to dispose of it.
QIODevice* RWSvgRenderer::getPageSVG(int index)
{
    if (!pageReady(index))
        return nullptr;
    flushStore();
    return m_mapper->getPage(index)->createReader();
}

void RWSvgRenderer::render(QPainter* painter, int index)
{
    if (!m_initialised)
        return;
    load(index, false);
    m_renderer->render(painter);
}

QSizeF RWSvgRenderer::defaultSize()
{
    // Page 0 is loaded only when the renderer holds nothing valid; otherwise the size is that of
    // the page it holds.
    if (!m_renderer->isValid())
        load(0, false);
    return m_renderer->defaultSize();
}

bool RWSvgRenderer::isValid() const
{
    return m_renderer->isValid();
}

QRectF RWSvgRenderer::screenBoundingRect(const QString& id)
{
    if (!m_initialised || !m_mapper)
        return QRectF();
    int index = indexOfPageContainingId(id);
    if (index < 0)
        return QRectF();
    // Rectangles exist only for a loaded page, so asking for an id can change the current page.
    load(index, false);
    return m_renderer->screenBoundingRect(id);
}

int RWSvgRenderer::indexOfPageContainingId(const QString& id) const
{
    if (!m_mapper)
        return -1;
    return m_mapper->getPageSet().getIndexOfPageContainingId(id);
}

QString RWSvgRenderer::hyperlinkAtLocation(const QPointF& point) const
{
    return m_renderer->hyperlinkAtLocation(point);
}

#include "moc_rwsvgrenderer.cpp"
