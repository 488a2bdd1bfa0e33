#ifndef RWSVGRENDERER_H
#define RWSVGRENDERER_H

#include "quirelle/quirelle_global.h"

#include <QByteArray>
#include <QObject>
#include <QPointF>
#include <QProcess>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QFile;
class QIODevice;
class QPainter;
class QTemporaryFile;
class RWAbstractSvgRenderer;
class RWIAbstractReportProgressListener;
class RWInflatingDevice;
class RWMapGeneratorDocumentHandler;
class RWPageSet;
class RWXmlFastReader;

// The stream pipeline of one report: reads the source as data arrives,
// inflates a zlib stream, stores the (inflated) stream on disk, indexes it
// and rebuilds and renders its pages on demand.
class QUIRELLE_EXPORT RWSvgRenderer : public QObject {
    Q_OBJECT
public:
    // Bytes of a stream beyond which it is taken for broken (1 GiB).
    static constexpr qint64 DefaultMaximumStreamSize = qint64(1) << 30;
    static void setMaximumStreamSize(qint64 bytes);
    // Where streams are stored; the system's temporary directory when empty.
    static void setTemporaryDirectory(const QString& directory);

    // The source must be open for reading; the pipeline owns it.
    RWSvgRenderer(QIODevice* device, RWIAbstractReportProgressListener* listener, const QString& systemId);
    ~RWSvgRenderer() override;

    void startLoading();
    // Stops loading for good: "CLOSE\n" to a writable source, then closes it.
    void stopLoading();
    bool isStopped() const { return m_stopped; }

    void load(int index, bool force);
    QIODevice* getPageSVG(int index);
    void render(QPainter* painter, int index);
    QSizeF defaultSize();
    bool isValid() const;
    QRectF screenBoundingRect(const QString& id);
    int indexOfPageContainingId(const QString& id) const;
    QString hyperlinkAtLocation(const QPointF& point) const;
    QString errorString() const { return m_errorString; }
    QString getSystemId() const { return m_systemId; }
    // The index of the stream, once the first bytes have been examined.
    // Pages are handed out once complete (announced as loaded).
    RWPageSet* getPageSet() const;

    static bool isQFile(QIODevice* device);
    static bool isRWSignallingFile(QIODevice* device);

public slots:
    void readyReadSlot();
    void readChannelFinishedSlot();
    void load(int index) { load(index, false); }

private slots:
    void processErrorSlot(QProcess::ProcessError error);

private:
    bool initialize();
    bool parse(const char* data, int start, int length);
    void parseFileSynchonously();
    void readAvailable();
    void checkEnd();
    void fail(const QString& message);
    bool pageReady(int index) const;
    void flushStore();

    RWMapGeneratorDocumentHandler* m_mapper = nullptr;
    QIODevice* m_source;
    QIODevice* m_device;
    RWInflatingDevice* m_inflater = nullptr;
    RWXmlFastReader* m_reader = nullptr;
    QFile* m_pageSetDevice = nullptr;
    QTemporaryFile* m_temporaryFile = nullptr;
    RWIAbstractReportProgressListener* m_listener;
    RWAbstractSvgRenderer* m_renderer;
    int m_currentPage = -1;
    QString m_systemId;
    QString m_errorString;
    QByteArray m_head;
    qint64 m_streamSize = 0;
    bool m_stopped = false;
    bool m_initialised = false;
    bool m_busy = false;
    bool m_channelFinished = false;
    bool m_failed = false;
    bool m_ended = false;
};

#endif
