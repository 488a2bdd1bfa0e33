/*
 * Declares the base for nodes with children and the four kinds built on it, which differ mainly in
 * how they draw. Two of them draw all visible children, one draws nothing, and the switch picks a
 * single child. Children are registered through addChild(), which also makes them known to the
 * document by id.
 */
#ifndef QTSVGSTRUCTURE_P_H
#define QTSVGSTRUCTURE_P_H

#include "quirelle/svg/qtsvgnode_p.h"

#include <QList>

// The nodes that hold children: they own them and draw them in order.
class QUIRELLE_AUTOTEST_EXPORT QtSvgStructureNode : public QtSvgNode {
public:
    explicit QtSvgStructureNode(QtSvgNode* parent);
    ~QtSvgStructureNode() override;

    QRectF bounds() const override;
    QRectF transformedBounds(const QTransform& transform) const override;
    QString hyperlinkAtLocation(const QTransform& transform, const QPointF& point) const override;

    // With def set, the child is registered by id but not added to the drawn children. An empty id
    // skips the id table.
    void addChild(QtSvgNode* child, const QString& id, bool def = false);
    QtSvgNode* scopeNode(const QString& id) const;
    QtSvgStyleProperty* scopeStyle(const QString& id) const;
    QtSvgNode* previousSiblingNode(QtSvgNode* node) const;
    const QList<QtSvgNode*>& renderers() const { return m_renderers; }

protected:
    // applyStyle, every visible child, revertStyle.
    void drawChildren(QPainter* p);

    // In paint order, the last on top; the destructor deletes them.
    QList<QtSvgNode*> m_renderers;
    // addChild() and scopeNode() use the document's table, not that of the node they are called
    // on.
    QHash<QString, QtSvgNode*> m_scope;
    // Defs children, which scopeStyle() searches after the ancestors' own styles.
    QList<QtSvgStructureNode*> m_linkedScopes;
    // Mutable because bounds() is const and keeps its result here.
    mutable QRectF m_bounds;
};

class QUIRELLE_AUTOTEST_EXPORT QtSvgG : public QtSvgStructureNode {
public:
    explicit QtSvgG(QtSvgNode* parent) : QtSvgStructureNode(parent) {}
    void draw(QPainter* p) override { drawChildren(p); }
    Type type() const override { return G; }
};

class QUIRELLE_AUTOTEST_EXPORT QtSvgDefs : public QtSvgStructureNode {
public:
    explicit QtSvgDefs(QtSvgNode* parent) : QtSvgStructureNode(parent) {}
    // The contents take effect only where something refers to them, so nothing is painted in
    // place.
    void draw(QPainter*) override {}
    Type type() const override { return DEFS; }
};

class QUIRELLE_AUTOTEST_EXPORT QtSvgAnchor : public QtSvgStructureNode {
public:
    QtSvgAnchor(QtSvgNode* parent, const QString& url) : QtSvgStructureNode(parent), m_url(url) {}
    void draw(QPainter* p) override { drawChildren(p); }
    Type type() const override { return ANCHOR; }
    QString url() const { return m_url; }

private:
    QString m_url;
};

class QUIRELLE_AUTOTEST_EXPORT QtSvgSwitch : public QtSvgStructureNode {
public:
    explicit QtSvgSwitch(QtSvgNode* parent);
    void draw(QPainter* p) override;
    Type type() const override { return SWITCH; }
    QString systemLanguage() const { return m_systemLanguage; }

private:
    void init();
    bool qualifies(const QtSvgNode* child) const;

    QString m_systemLanguage;
    QString m_systemLanguagePrefix;
    // Shared by all instances; init() fills the features once.
    static QHash<QString, bool> m_features;
    static QHash<QString, bool> m_extensions;
};

#endif
