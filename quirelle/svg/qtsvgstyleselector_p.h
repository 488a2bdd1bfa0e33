#ifndef QTSVGSTYLESELECTOR_P_H
#define QTSVGSTYLESELECTOR_P_H

#include "quirelle/quirelle_global.h"

#include <QtGui/private/qcssparser_p.h>

class QtSvgNode;

// Lets Qt's CSS matcher walk the SVG node tree. Only id, xml:id and class
// are visible as attributes; element names match ignoring letter case.
class QUIRELLE_AUTOTEST_EXPORT QtSvgStyleSelector : public QCss::StyleSelector {
public:
    QtSvgStyleSelector();
    ~QtSvgStyleSelector() override;

    static QString nodeToName(QtSvgNode* node);

    bool nodeNameEquals(NodePtr node, const QString& nodeName) const override;
    QStringList nodeNames(NodePtr node) const override;
    QString attribute(NodePtr node, const QString& name) const override;
    bool hasAttribute(NodePtr node, const QString& name) const;
    bool hasAttributes(NodePtr node) const override;
    QStringList nodeIds(NodePtr node) const override;
    bool isNullNode(NodePtr node) const override;
    NodePtr parentNode(NodePtr node) const override;
    NodePtr previousSiblingNode(NodePtr node) const override;
    NodePtr duplicateNode(NodePtr node) const override;
    void freeNode(NodePtr node) const override;

    // Parses one style sheet text and adds it to the sheets matched.
    void addStyleSheet(const QString& css);
    // The declarations of the rules that match the node, least specific first.
    QVector<QCss::Declaration> declarationsFor(QtSvgNode* node);
};

#endif
