#ifndef QTSVGNODE_P_H
#define QTSVGNODE_P_H

#include "quirelle/svg/qtsvgstyle_p.h"

#include <QHash>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>

class QPainter;
class QtSvgTinyDocument;

class QUIRELLE_AUTOTEST_EXPORT QtSvgNode {
public:
    enum Type {
        DOC,
        G,
        DEFS,
        ANCHOR,
        SWITCH,
        ANIMATION,
        ARC,
        CIRCLE,
        ELLIPSE,
        IMAGE,
        LINE,
        PATH,
        POLYGON,
        POLYLINE,
        RECT,
        TEXT,
        TEXTAREA,
        USE,
        VIDEO
    };

    explicit QtSvgNode(QtSvgNode* parent = nullptr);
    virtual ~QtSvgNode();
    virtual void draw(QPainter* p) = 0;
    virtual Type type() const = 0;
    virtual QRectF bounds() const;
    virtual QRectF transformedBounds(const QTransform& transform) const;
    virtual bool contains(const QPointF& point) const;
    virtual QString hyperlinkAtLocation(const QTransform& transform, const QPointF& point) const;

    QtSvgNode* parent() const { return m_parent; }
    bool isStructureNode() const { return type() <= SWITCH; }

    void appendStyleProperty(QtSvgStyleProperty* prop, const QString& id, bool justLink = false);
    void applyStyle(QPainter* p);
    void revertStyle(QPainter* p);
    // The node's own property of that type, else the nearest ancestor's as
    // it was when the node was built; one lookup, whatever the depth.
    QtSvgStyleProperty* styleProperty(QtSvgStyleProperty::Type type) const;
    QtSvgStyleProperty* styleProperty(const QString& id) const;
    // The property linked under that id to this node itself.
    QtSvgStyleProperty* ownStyleProperty(const QString& id) const;
    const QtSvgStyle& style() const { return m_style; }

    QtSvgTinyDocument* document() const { return m_document; }
    // What drawing this node once costs, in nodes: a leaf counts its path
    // segments, points or characters.
    virtual qint64 drawingCost() const { return 1; }

    void setRequiredFeatures(const QStringList& lst) { m_requiredFeatures = lst; }
    const QStringList& requiredFeatures() const { return m_requiredFeatures; }
    void setRequiredExtensions(const QStringList& lst) { m_requiredExtensions = lst; }
    const QStringList& requiredExtensions() const { return m_requiredExtensions; }
    void setRequiredLanguages(const QStringList& lst) { m_requiredLanguages = lst; }
    const QStringList& requiredLanguages() const { return m_requiredLanguages; }
    void setRequiredFormats(const QStringList& lst) { m_requiredFormats = lst; }
    const QStringList& requiredFormats() const { return m_requiredFormats; }
    void setRequiredFonts(const QStringList& lst) { m_requiredFonts = lst; }
    const QStringList& requiredFonts() const { return m_requiredFonts; }

    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    void setNodeId(const QString& id) { m_id = id; }
    QString nodeId() const { return m_id; }
    void setXmlClass(const QString& str) { m_class = str; }
    QString xmlClass() const { return m_class; }

protected:
    // The node's own transform composed in front of a matrix from above.
    QTransform composedTransform(const QTransform& transform) const;
    // Whether the page's drawing budget still admits this node: a node
    // without a document is not charged (QtSvgDrawingWork).
    bool admitOutline(const QPainter* p, qint64 segments, const QSizeF& travel) const;
    bool admitImage(const QPainter* p, const QRectF& rect) const;
    bool admitNode() const;

    QtSvgStyle m_style;

private:
    Q_DISABLE_COPY(QtSvgNode)
    friend class QtSvgTinyDocument;
    QtSvgStyleProperty* ownStyleProperty(QtSvgStyleProperty::Type type) const;

    QtSvgNode* m_parent;
    QtSvgTinyDocument* m_document;
    // The ancestors' properties by type, taken when the node is built: by then
    // they are complete, since a parent's style is parsed before its children.
    QtSvgRefCounter<QtSvgStyleProperty> m_inherited[QtSvgStyleProperty::Clip + 1];
    QHash<QString, QtSvgRefCounter<QtSvgStyleProperty>> m_styles;
    QStringList m_requiredFeatures;
    QStringList m_requiredExtensions;
    QStringList m_requiredLanguages;
    QStringList m_requiredFormats;
    QStringList m_requiredFonts;
    bool m_visible = true;
    QString m_id;
    QString m_class;
};

#endif
