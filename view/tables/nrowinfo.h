#ifndef ZEL_NROWINFO_H
#define ZEL_NROWINFO_H

#include "view/tree/schema/auitables.h"

class NTable;

// The RowInfoList of a table with "multiRowSelection": one RowInfo per
// buffered row, in page-row order. The runtime sends it as the table's last
// child.
class NRowInfoList : public AuiRowInfoList {
public:
    NRowInfoList(View* view, Shared<Node> const& parent, int id);
};

// The runtime's selection state of one buffered row: the i-th RowInfo is
// page row i. It pushes "selected" into the table's view.
class NRowInfo : public AuiRowInfo {
public:
    NRowInfo(View* view, Shared<Node> const& parent, int id);
    ~NRowInfo() override;

    void createWidget() override;
    void updateAttribute(char const* name, QString const& value) override;
    void destroy() override;

private:
    Shared<NTable> m_table;
};

#endif
