#ifndef ZEL_WIDGETTREEVIEW_H
#define ZEL_WIDGETTREEVIEW_H

#include <QAbstractItemModel>
#include <QColor>
#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QSet>
#include <QString>

class QMenu;
class QSortFilterProxyModel;
class QTableView;
class QTreeView;
class View;
class WBoxLayout;
class WGrid;

// The widget inspector of one application: the Qt objects behind its
// interface as a tree, the properties of the chosen object in a table. The
// chosen widget blinks, a chosen grid or box shows its debug lines, and the
// menus copy QA check lines and object names to the clipboard.
//
// Objects come and go behind the inspector's back: an object is used only
// while it is in `m_Objects`, which it leaves when it is destroyed. Values
// of a password field and of a line edit that hides its text show as
// "********", in the table and in the lines copied.
//
// Unlike the other widgets of this folder it holds a View: it reads the
// application's windows and nodes.
class WidgetTreeView : public QDialog {
    Q_OBJECT
public:
    explicit WidgetTreeView(View* view);
    ~WidgetTreeView() override;

    // Rebuilds the tree and makes the widget's item current; with null the
    // object shown last, else the application's main widget. The path to a
    // newly chosen object opens; a refresh of the object still shown keeps
    // the rows the user opened and closed.
    void updateTree(QWidget* widget);
    void addObject(QObject* object);
    // Ends the blinking or the debug lines of the object chosen last.
    void resetSelected();
    // The runtime ended the program: nothing is shown any more.
    void applicationEnded();

    // The text shown in place of a secret value.
    static QString const Masked;

    QTreeView* objectTree() const { return m_ObjectTree; }
    QTableView* propertyTable() const { return m_PropertyTable; }
    QObject* currentObject() const { return m_Current; }

    class ObjectListModel;
    class AttributeListModel;

private slots:
    void currentNodeChanged(QModelIndex const& current, QModelIndex const& previous);
    void exportCheck();
    void exportGet();
    void exportName();
    void toggleZ();
    void toggleVisible();
    void treeCustomContextMenuRequested(QPoint const& point);
    void attrCustomContextMenuRequested(QPoint const& point);
    void removeObject(QObject* object);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // The object of an index of the tree while it still lives; null else.
    QObject* objectOf(QModelIndex const& index) const;
    // The Name column of the tree's current item.
    QString currentObjectName() const;
    // Columns 0 and 1 of the table's current row, as shown.
    QString currentPropertyText(int column) const;
    // The objects of the open rows under the parent, and the opening of the
    // rows of those objects again after a reset.
    QSet<QObject*> expandedObjects(QModelIndex const& parent) const;
    void expandObjects(QModelIndex const& parent, QSet<QObject*> const& objects);
    void startBlinkTimer();
    void killBlinkTimer();

    View* m_View;
    QPointer<QWidget> m_Selected;
    QPointer<QObject> m_Current;
    QPointer<WGrid> m_DebugGrid;
    QPointer<WBoxLayout> m_DebugBox;
    QColor m_SavedBackground;
    int m_BlinkTimer = 0;
    quint16 m_BlinkCount = 0;
    QModelIndex m_ContextIndex;
    QSet<QObject*> m_Objects;
    QTreeView* m_ObjectTree;
    QTableView* m_PropertyTable;
    ObjectListModel* m_ObjectModel;
    AttributeListModel* m_AttributeModel;
    QSortFilterProxyModel* m_SortModel;
    QMenu* m_TreeMenu;
    QMenu* m_AttrMenu;
};

// The tree's model: the main widget of the application at the top, its
// children under it followed by the application's main windows.
class WidgetTreeView::ObjectListModel : public QAbstractItemModel {
    Q_OBJECT
public:
    ObjectListModel(View* view, WidgetTreeView* owner);

    QModelIndex index(int row, int column, QModelIndex const& parent = QModelIndex()) const override;
    QModelIndex parent(QModelIndex const& index) const override;
    int rowCount(QModelIndex const& parent = QModelIndex()) const override;
    int columnCount(QModelIndex const& parent = QModelIndex()) const override;
    QVariant data(QModelIndex const& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(QModelIndex const& index) const override;

    void reset();
    // The main widget of the interface; null while the application is gone.
    QWidget* mainWidget() const;

private:
    // The top-level main windows of the application's Window nodes.
    QList<QObject*> mainWindows() const;
    // The children of the object as the tree lists them.
    QList<QObject*> rowsOf(QObject* object) const;
    // The row of the object under its parent in the tree; -1 when it is not
    // in the tree.
    int rowOf(QObject* object) const;

    View* m_View;
    WidgetTreeView* m_Owner;
};

// The table's model: the properties of one object, those of its class in
// their order, then its dynamic ones.
class WidgetTreeView::AttributeListModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit AttributeListModel(WidgetTreeView* owner);

    void setObject(QObject* object);
    void reset();

    QModelIndex index(int row, int column, QModelIndex const& parent = QModelIndex()) const override;
    QModelIndex parent(QModelIndex const& index) const override;
    int rowCount(QModelIndex const& parent = QModelIndex()) const override;
    int columnCount(QModelIndex const& parent = QModelIndex()) const override;
    QVariant data(QModelIndex const& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(QModelIndex const& index) const override;

private:
    QByteArray nameOf(int row) const;
    QVariant valueOf(int row) const;

    WidgetTreeView* m_Owner;
    QPointer<QObject> m_Object;
};

#endif
