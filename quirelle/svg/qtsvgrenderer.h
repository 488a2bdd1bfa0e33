#ifndef QTSVGRENDERER_H
#define QTSVGRENDERER_H

#include "quirelle/quirelle_global.h"

#include <QByteArray>
#include <QMatrix>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

class QPainter;
class QXmlDefaultHandler;
class RWAbstractFontProvider;
class QtSvgRendererPrivate;

// Loads one SVG document and draws it. Pages of a report are loaded from bytes
// with the report's font provider set first, so that their SVG fonts are
// found although the pages do not carry them.
class QUIRELLE_EXPORT QtSvgRenderer : public QObject {
    Q_OBJECT
    Q_PROPERTY(QRectF viewBox READ viewBoxF WRITE setViewBox)
    Q_PROPERTY(int framesPerSecond READ framesPerSecond WRITE setFramesPerSecond)
    Q_PROPERTY(int currentFrame READ currentFrame WRITE setCurrentFrame)
public:
    explicit QtSvgRenderer(QObject* parent = nullptr);
    QtSvgRenderer(const QString& filename, QObject* parent = nullptr);
    QtSvgRenderer(const QByteArray& contents, QObject* parent = nullptr);
    ~QtSvgRenderer() override;

    bool isValid() const;
    QSizeF defaultSize() const;

    QRect viewBox() const;
    QRectF viewBoxF() const;
    void setViewBox(const QRect& viewbox);
    void setViewBox(const QRectF& viewbox);

    bool animated() const;
    int framesPerSecond() const;
    void setFramesPerSecond(int num);
    int currentFrame() const;
    void setCurrentFrame(int frame);
    int animationDuration() const;

    QRectF boundsOnElement(const QString& id) const;
    bool elementExists(const QString& id) const;
    QMatrix matrixForElement(const QString& id) const;
    QTransform transformForElement(const QString& id) const;
    QString hyperlinkAtLocation(const QPointF& point) const;

    RWAbstractFontProvider* fontProvider() const;

    // References from a document to local files (xml-stylesheet, image hrefs
    // that are not data: URIs) are followed only when this is on. Off by
    // default: report pages arrive from a stream and must not read the disk.
    void setLocalFilesAllowed(bool allowed);

    // Takes ownership of a QtSvgTinyDocument (passed untyped, as the handler
    // of createHandler() does) and drops the current one.
    void newDoc(void* document);

public Q_SLOTS:
    bool load(const QString& filename);
    bool load(const QByteArray& contents);
    void setFontProvider(RWAbstractFontProvider* fontProvider);
    void render(QPainter* p);
    void render(QPainter* p, const QRectF& bounds);
    void render(QPainter* p, const QString& elementId, const QRectF& bounds = QRectF());
    QXmlDefaultHandler* createHandler();

Q_SIGNALS:
    void repaintNeeded();

private:
    template <typename Source>
    bool loadDocument(const Source& source);

    QtSvgRendererPrivate* d;
    Q_DISABLE_COPY(QtSvgRenderer)
};

#endif
