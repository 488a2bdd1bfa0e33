#ifndef REPORTTESTSUPPORT_H
#define REPORTTESTSUPPORT_H

#include "quirelle/report/rwiabstractreportprogresslistener.h"
#include "quirelle/report/rwmapgeneratordocumenthandler.h"
#include "quirelle/report/rwpagereader.h"
#include "quirelle/report/rwxmlfastreader.h"

#include <QBuffer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QRegularExpression>
#include <QStringList>

#include <memory>

// Writes every progress call as one line.
class RecordingListener : public RWIAbstractReportProgressListener {
public:
    QStringList calls;

    void processingInstruction(const QString&, const QString& target, const QString& data) override
    {
        calls << QStringLiteral("pi %1|%2").arg(target, data);
    }
    void newReport(const QString&) override { calls << QStringLiteral("newReport"); }
    void setReportTitle(const QString&, const QString& title) override { calls << QStringLiteral("title ") + title; }
    void newPage(const QString&, int index) override { calls << QStringLiteral("page %1").arg(index); }
    void newPrintablePage(const QString&, int index, bool updates) override
    {
        calls << QStringLiteral("printable %1 %2").arg(index).arg(updates);
    }
    void reportCompleted(const QString&) override { calls << QStringLiteral("completed"); }
    void unexpectedEOF(const QString&) override { calls << QStringLiteral("eof"); }
    void reportHasErrors(const QString&, const QString& message) override { calls << QStringLiteral("error ") + message; }

    QStringList only(const QString& prefix) const { return calls.filter(QRegularExpression(QLatin1Char('^') + prefix)); }
};

// A stream indexed by a mapper whose stored stream is the stream itself.
struct MappedStream {
    QByteArray bytes;
    QBuffer device;
    RecordingListener listener;
    std::unique_ptr<RWMapGeneratorDocumentHandler> mapper;
    std::unique_ptr<RWXmlFastReader> reader;
    bool ok = true;

    explicit MappedStream(const QByteArray& stream, const QString& localFileDirectory = QString(), int chunk = 8192)
        : bytes(stream)
    {
        device.setBuffer(&bytes);
        device.open(QIODevice::ReadOnly);
        mapper.reset(new RWMapGeneratorDocumentHandler(&device, &listener, QStringLiteral("test")));
        mapper->setLocalFileDirectory(localFileDirectory);
        reader.reset(new RWXmlFastReader(*mapper, true));
        for (int i = 0; ok && i < bytes.size(); i += chunk)
            ok = reader->parse(bytes.constData(), i, qMin(chunk, bytes.size() - i));
    }
    RWPageSet& pageSet() { return mapper->getPageSet(); }
    QByteArray pageSvg(int index)
    {
        std::unique_ptr<QIODevice> page(pageSet().getPage(index)->createReader());
        return page->readAll();
    }
};

// A root, a page set and the given pages, each "<g id=...>body</g>" in a
// wrapper element, then the trailer.
inline QByteArray reportWithPages(const QList<QByteArray>& bodies, const QByteArray& trailer = "</pageSet></svg>")
{
    QByteArray s = "<svg width=\"100pt\" height=\"50pt\"><pageSet>";
    int i = 0;
    for (const QByteArray& body : bodies)
        s += "<p><g id=\"pg" + QByteArray::number(i++) + "\">" + body + "</g></p>";
    return s + trailer;
}

// A sequential source fed by the test: each feed() announces its bytes with
// readyRead(), finish() ends the data; what the reader writes back is kept.
class FeedDevice : public QIODevice {
public:
    QByteArray pending;
    QByteArray written;

    FeedDevice() { open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return pending.size() + QIODevice::bytesAvailable(); }
    void feed(const QByteArray& bytes)
    {
        pending += bytes;
        emit readyRead();
    }
    void finish() { emit readChannelFinished(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        qint64 n = qMin<qint64>(maxSize, pending.size());
        memcpy(data, pending.constData(), size_t(n));
        pending.remove(0, int(n));
        return n;
    }
    qint64 writeData(const char* data, qint64 size) override
    {
        written.append(data, int(size));
        return size;
    }
};

// A real TCP connection over the loopback address: the test writes into
// client, the code under test reads from accepted (which it then owns).
struct Loopback {
    QTcpServer server;
    QTcpSocket client;
    QTcpSocket* accepted = nullptr;

    bool open()
    {
        if (!server.listen(QHostAddress::LocalHost, 0))
            return false;
        client.connectToHost(QHostAddress::LocalHost, server.serverPort());
        if (!server.waitForNewConnection(5000))
            return false;
        accepted = server.nextPendingConnection();
        accepted->setParent(nullptr);
        return client.waitForConnected(5000);
    }
    void send(const QByteArray& bytes)
    {
        client.write(bytes);
        client.flush();
    }
};

#endif
