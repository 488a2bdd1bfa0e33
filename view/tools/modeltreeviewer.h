#ifndef ZEL_MODELTREEVIEWER_H
#define ZEL_MODELTREEVIEWER_H

#include "view/tree/node.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QIcon>
#include <QSortFilterProxyModel>

#include <memory>

class NodeSelection;
class QAction;
class QFile;
class QKeyEvent;
class QMenu;
class Ui_ModelTreeViewer;
class View;

// The debugging dialog of one View: its AUI tree on the left, the attributes
// of the current node on the right. The current node blinks in the
// application's windows; context actions copy, find, show or hide nodes and
// export a subtree, a canvas or a style list. The View creates it (debug mode
// only), refreshes it after each render pass while it is visible and deletes
// it with its tree. Everything looks nodes up by id at the moment it acts,
// so a node the runtime removed meanwhile is simply not found.
class ModelTreeViewer : public QDialog {
    Q_OBJECT
public:
    // The tree: one row per node, the internal id of an index is the node
    // id (0, the root, for the top row). Nothing is cached.
    class NodeListModel : public QAbstractItemModel {
    public:
        explicit NodeListModel(View* view) : m_View(view) {}
        QModelIndex index(int row, int column, QModelIndex const& parent = QModelIndex()) const override;
        QModelIndex parent(QModelIndex const& index) const override;
        int rowCount(QModelIndex const& parent = QModelIndex()) const override;
        int columnCount(QModelIndex const& parent = QModelIndex()) const override;
        QVariant data(QModelIndex const& index, int role = Qt::DisplayRole) const override;
        QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
        Qt::ItemFlags flags(QModelIndex const& index) const override;
        void reset()
        {
            beginResetModel();
            endResetModel();
        }

    private:
        // Null once the runtime removed node 0 or the root is going.
        Shared<Node> liveRoot() const;
        View* m_View;
    };

    // The declared attributes of the node's class in schema order, then its
    // unknown ones: name, "D" (held or not, "U" for unknown), value, and the
    // value with its blanks made visible.
    class AttributeListModel : public QAbstractItemModel {
    public:
        QModelIndex index(int row, int column, QModelIndex const& parent = QModelIndex()) const override;
        QModelIndex parent(QModelIndex const& index) const override;
        int rowCount(QModelIndex const& parent = QModelIndex()) const override;
        int columnCount(QModelIndex const& parent = QModelIndex()) const override;
        QVariant data(QModelIndex const& index, int role = Qt::DisplayRole) const override;
        QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
        Qt::ItemFlags flags(QModelIndex const& index) const override;
        void setNode(Shared<Node> const& node);

    private:
        QString text(int row, int column) const;
        Shared<Node> m_Node;
    };

    explicit ModelTreeViewer(View* view);
    ~ModelTreeViewer() override;

    // Shows, raises and focuses the dialog, refreshes it and makes the node
    // current; 0 keeps the current node.
    void displayDebug(int id);
    // The refresh after a render pass.
    void updateTree();
    void setNodesAdded() { m_NodesAdded = true; }
    void selectNode(int id);

    // The node of the tree's current row; null when no node has its id.
    Shared<Node> currentNode() const;
    // The QA check lines of the attribute table's current row; a hidden
    // value stays hidden in them.
    QStringList checkLines() const;
    // A menu of those lines, parented to the dialog; null when there are
    // none. The caller deletes it.
    QMenu* checkLineMenu();

    // The value shown for a node's hidden value (a password field's, or a
    // line edit's that does not echo what is typed).
    static QString const HiddenValue;
    // Whether the viewer hides the node's value.
    static bool hidesValue(Node const* node);

    static QIcon const& getClassIcon(Shared<Node> const& node);

    bool eventFilter(QObject* watched, QEvent* event) override;

    virtual int getRootId() const { return 0; }
    virtual bool hideDecoration() const { return false; }

private slots:
    void currentNodeChanged(QModelIndex const& current, QModelIndex const& previous);
    void removeNode(NodePointer const& node);
    void copyNodeToClipboard();
    void findNode();
    void createkqm();
    void toggleVisible();
    void toggleZ();
    void toggleLabelDebug();
    void copyXPathBase();
    void exportCanvas();
    void styleExport();
    // Records the chosen check line in the running recording.
    void insertQACheck();

private:
    QAction* addContextAction(QString const& text, QKeySequence const& keys, void (ModelTreeViewer::*slot)());
    void showTreeMenu(QPoint const& globalPos);
    // Runs the action of a key of the tree; false when it has none.
    bool runKey(QKeyEvent* key);
    QString title() const;

    View* m_View;
    std::unique_ptr<Ui_ModelTreeViewer> m_Ui;
    bool m_LabelDebug = false;
    NodeSelection* m_Selection;
    QAction* m_CopyNodeAction;
    QAction* m_FindNodeAction;
    QAction* m_ToggleVisibleAction;
    QAction* m_ToggleZAction;
    QAction* m_LabelDebugAction;
    QAction* m_CreateKqmAction;
    QAction* m_CopyXPathAction;
    QAction* m_CanvasAction;
    QAction* m_StyleListAction;
    NodeListModel m_NodeModel;
    AttributeListModel m_AttributeModel;
    QSortFilterProxyModel m_SortModel;
    Shared<Node> m_CurrentNode;
    bool m_NodesRemoved = false;
    bool m_NodesAdded = false;
};

// Writes the node and its subtree as form-file text, each line indented by
// `indent` blanks more than its parent's.
void doWriteTreeNode(QFile& file, Shared<Node> const& node, int indent);
// The style list as kqy text.
QString styleListText(Shared<Node> const& styleList);

#endif
