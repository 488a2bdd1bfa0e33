#ifndef ZEL_NDIALOGINFO_H
#define ZEL_NDIALOGINFO_H

#include "view/tree/schema/auidialogs.h"

#include <QHash>

class NFieldInfo;

// What the runtime tells of a Dialog's fields: the kind of the statement and
// one FieldInfo per field with triggers, indexed by the AUI id of the field
// it describes. No widget; it registers with its Dialog when the widgets of
// new nodes are made.
class NDialogInfo : public AuiDialogInfo {
public:
    NDialogInfo(View* view, Shared<Node> const& parent, int id);
    ~NDialogInfo() override;

    void destroy() override;
    // A FieldInfo child is indexed under its "nodeIdRef", replacing an
    // earlier one of the same field.
    void registerChild(Shared<Node> const& child) override;
    void createWidget() override;

    // The field info of the field with that AUI id; null when none.
    Shared<NFieldInfo> getFieldInfo(qint64 fieldId) const { return m_fieldInfos.value(fieldId); }

private:
    QHash<qint64, Shared<NFieldInfo>> m_fieldInfos;
};

// One field of a Dialog, named by its AUI id ("nodeIdRef"); its DialogEvent
// children name the events the field triggers. The on-change flag is settled
// once, when the children have been created.
class NFieldInfo : public AuiFieldInfo {
public:
    NFieldInfo(View* view, Shared<Node> const& parent, int id);

    void createWidget() override;
    void afterChildrenCreation() override;
    bool isOnChange() const { return m_onChange; }

private:
    bool m_onChange = false;
};

#endif
