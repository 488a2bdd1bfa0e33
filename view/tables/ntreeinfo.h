#ifndef ZEL_NTREEINFO_H
#define ZEL_NTREEINFO_H

#include "view/tree/schema/auitables.h"

#include <QObject>

class NTable;
class WTreeModel;

// The TreeInfo of a tree table, the table's first child. Its children are
// the top-level TreeItems. While the first order builds it, the tree model
// announces no insertions; once its items have their widgets the model is
// reset as a whole and the view goes to the table's offset. A TreeInfo
// outside a Table, or beside the tree its table shows, is logged and lives
// without a table, and so do its items.
class NTreeInfo : public QObject, public AuiTreeInfo {
    Q_OBJECT
public:
    NTreeInfo(View* view, Shared<Node> const& parent, int id);
    ~NTreeInfo() override;

    void afterChildrenCreation() override;
    void destroy() override;

    bool isCreating() const { return m_creating; }
    Shared<NTable> const& getTable() const { return m_table; }
    // The table's model when it is a tree model; null otherwise.
    WTreeModel* getTreeModel() const;
    // "currentParentRow" when it names one of the tree's rows; -1, logged,
    // when it names none.
    int getParentRow(int rows) const;

private:
    void logError(QString const& text) const;

    // Null when the TreeInfo is not the tree its table shows.
    Shared<NTable> m_table;
    bool m_creating = true;
};

#endif
