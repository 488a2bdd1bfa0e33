#ifndef QTSVGTINYDOCUMENT_P_H
#define QTSVGTINYDOCUMENT_P_H

#include "quirelle/svg/qtsvgdrawingwork_p.h"
#include "quirelle/svg/qtsvgfont_p.h"
#include "quirelle/svg/qtsvgstructure_p.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QSizeF>

class QXmlDefaultHandler;
class QtSvgRenderer;
class RWAbstractFontProvider;

// The root of a document (element svg).
class QUIRELLE_AUTOTEST_EXPORT QtSvgTinyDocument : public QtSvgStructureNode {
public:
    QtSvgTinyDocument();
    ~QtSvgTinyDocument() override;

    // A new document owned by the caller, or null when the input does not
    // parse. Local files (style sheets, images) are read only when allowed.
    static QtSvgTinyDocument* load(const QString& fileName, RWAbstractFontProvider* provider,
                                   bool localFilesAllowed = false);
    static QtSvgTinyDocument* load(const QByteArray& contents, RWAbstractFontProvider* provider,
                                   bool localFilesAllowed = false);
    static QXmlDefaultHandler* createHandler(QtSvgRenderer* renderer);

    Type type() const override { return DOC; }

    void setFontProvider(RWAbstractFontProvider* provider) { m_fontProvider = provider; }
    RWAbstractFontProvider* fontProvider() const { return m_fontProvider; }

    void setWidth(qreal width, bool percent);
    void setHeight(qreal height, bool percent);
    qreal width() const { return m_size.width(); }
    qreal height() const { return m_size.height(); }
    QSizeF size() const { return m_size; }
    void setViewBox(const QRectF& rect) { m_viewBox = rect; }
    QRectF viewBox() const { return m_viewBox; }

    void draw(QPainter* p) override;
    void draw(QPainter* p, const QRectF& bounds);
    void draw(QPainter* p, const QString& id, const QRectF& bounds = QRectF());
    void adjustWindowBounds(QPainter* p, const QRectF& target, const QRectF& window);
    // The work budget of the draw under way (or of the last one).
    QtSvgDrawingWork& drawingWork() { return m_drawingWork; }

    QString hyperlinkAtLocation(const QPointF& point) const;
    using QtSvgStructureNode::hyperlinkAtLocation;
    QRectF boundsOnElement(const QString& id) const;
    bool elementExists(const QString& id) const;
    QTransform transformForElement(const QString& id) const;

    bool animated() const { return m_animated; }
    void setAnimated(bool animated) { m_animated = animated; }
    int animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(int ms) { m_animationDuration = ms; }
    int currentFrame() const;
    void setCurrentFrame(int frame);
    void setFramesPerSecond(int num) { m_fps = num; }
    int framesPerSecond() const { return m_fps; }
    void restartAnimation();
    // Milliseconds on the animation clock; 0 before the first draw.
    int currentElapsed() const;

    static void addSvgFont(QtSvgFont* font);
    QtSvgFont* svgFont(const QString& family) const;
    void printFontStatistics() const;

    // Nodes built under a leaf belong to no tree; the document keeps them so
    // that they are freed with it.
    void adoptOrphan(QtSvgNode* node) { m_orphans.append(node); }

private:
    friend class QtSvgStructureNode;
    void startClockIfNeeded();
    void applyAncestorStyles(QPainter* p, QtSvgNode* node, QList<QtSvgNode*>* applied);

    RWAbstractFontProvider* m_fontProvider = nullptr;
    QSizeF m_size{-1, -1};
    bool m_widthPercent = false;
    bool m_heightPercent = false;
    QRectF m_viewBox{0, 0, 0, 0};
    QElapsedTimer m_time;
    qint64 m_timeOffset = 0;
    bool m_animated = false;
    int m_animationDuration = 0;
    int m_fps = 30;
    QList<QtSvgNode*> m_orphans;
    QtSvgDrawingWork m_drawingWork;

    static QHash<QString, QtSvgRefCounter<QtSvgFont>>& fonts();
};

#endif
