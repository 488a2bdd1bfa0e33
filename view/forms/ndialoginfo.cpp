#include "view/forms/ndialoginfo.h"

namespace {
const QString g_OnChange = QStringLiteral("OnChange");
}

NDialogInfo::NDialogInfo(View* view, Shared<Node> const& parent, int id)
    : AuiDialogInfo(view, parent, id)
{
}

NDialogInfo::~NDialogInfo() = default;

void NDialogInfo::destroy()
{
    m_fieldInfos.clear();
}

void NDialogInfo::registerChild(Shared<Node> const& child)
{
    if (auto* field = dynamic_cast<NFieldInfo*>(child.node()))
        m_fieldInfos.insert(field->getAUINodeIdRef(), Shared<NFieldInfo>(field));
}

void NDialogInfo::createWidget()
{
    if (Shared<Node> const& parent = getParent())
        parent->registerChild(Shared<Node>(this));
}

NFieldInfo::NFieldInfo(View* view, Shared<Node> const& parent, int id)
    : AuiFieldInfo(view, parent, id)
{
}

void NFieldInfo::createWidget()
{
    if (Shared<Node> const& parent = getParent())
        parent->registerChild(Shared<Node>(this));
}

void NFieldInfo::afterChildrenCreation()
{
    for (Shared<Node> const& child : getChildren()) {
        auto const* event = dynamic_cast<AuiDialogEvent const*>(child.node());
        if (event && event->getAUIDialogEventType() == g_OnChange) {
            m_onChange = true;
            return;
        }
    }
}
