#ifndef ZEL_BOXCONTAINER_H
#define ZEL_BOXCONTAINER_H

#include "view/tree/node.h"

#include <QObject>
#include <QPointer>
#include <QSize>

class QBoxLayout;
class QSplitter;
class WBoxLayout;

// Base of the HBox and VBox nodes: QObject first, Node second. A box puts its
// children's widgets into a box layout at their positions among the visible
// children or, with "splitter" set, into a splitter whose division is kept
// in the user settings per form and box.
class BoxContainer : public QObject, public Node {
    Q_OBJECT
public:
    BoxContainer(View* view, Shared<Node> const& parent, int id, char const* tag);

    void destroy() override;
    void addGraphicalChild(Shared<Node> const& child) override;
    void removeGraphicalChild(Shared<Node> const& child) override;
    void afterChildrenCreation() override;
    QString getExplicitName() override;

    // "Forms/Splitters/<form>[.<tag>]/", each element escaped.
    QString getKeyName();
    // Where a splitter keeps its sizes; empty for a box that is no splitter.
    QString const& getSettingsKey() const { return m_settingsKey; }
    bool hasSpacer() const { return m_hasSpacer; }
    // Null in splitter mode and before the widget exists.
    WBoxLayout* getBoxLayout() const;
    QSplitter* getSplitter() const;
    // Size in cells: the children's sizes along the box plus one, the
    // largest across it (at least 1). Kept until a child comes or goes.
    QSize getAdjustedSize() const;

public slots:
    // Restores the splitter's stored division, or spreads it by the size
    // hints of its widgets.
    void updateSizes();

protected:
    // Creates the box's widget: a splitter, or the plain widget (or a
    // WHBoxWidget for a row) with a box layout.
    void createBoxWidget(Qt::Orientation orientation, bool splitter);
    int adjustedWidth() const;
    int adjustedHeight() const;

    bool m_hasSpacer = false;

private:
    bool forcesDefaultSettings();

    QList<Shared<Node>> m_spacerNodes;
    bool m_splitterMode = false;
    QPointer<QBoxLayout> m_layout;
    QString m_settingsKey;
    mutable QSize m_adjustedSize{-1, -1};
};

#endif
