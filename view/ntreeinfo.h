#ifndef ZEL_NTREEINFO_H
#define ZEL_NTREEINFO_H

#include "view/schema/auitables.h"

#include <QObject>

class NTable;
class WTreeModel;

// The TreeInfo of a tree table, the table's first child. Its children are
// the top-level TreeItems. While the first order builds it, the tree model
// announces no insertions; once its items have their widgets the model is
// reset as a whole and the view goes to the table's offset.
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

private:
    Shared<NTable> m_table;
    bool m_creating = true;
};

#endif
