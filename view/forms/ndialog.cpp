#include "view/forms/ndialog.h"

#include "controller/view.h"
#include "view/actions/actionframe.h"
#include "view/actions/localactionmanager.h"
#include "view/forms/ndialoginfo.h"
#include "view/forms/nform.h"
#include "view/tree/stylemanager.h"
#include "view/windows/nwindow.h"

NDialog::NDialog(View* view, Shared<Node> const& parent, int id)
    : AuiDialog(view, parent, id)
{
    if (view)
        view->getLocalActionManager()->createLocalActions(Shared<Node>(this));
}

NDialog::~NDialog() = default;

void NDialog::init()
{
    // Nothing is shown yet: the window's form is its first one not hidden
    // by the runtime.
    Shared<NWindow> const window = getOwnWindow();
    if (!window)
        return;
    for (Shared<Node> const& child : window->getChildren()) {
        if (child->getTag() == NName::NodeForm && !child->getAUIHidden()) {
            Shared<NForm>(child)->appendLocalActions(Shared<Node>(this));
            return;
        }
    }
}

void NDialog::destroy()
{
    m_dialogInfo.reset();
    // The panel it lent its actions to is the window's: it stays.
    setMainWidget(nullptr);
}

void NDialog::registerChild(Shared<Node> const& child)
{
    if (auto* info = dynamic_cast<NDialogInfo*>(child.node()))
        m_dialogInfo = Shared<NDialogInfo>(info);
}

void NDialog::updateAttribute(char const* name, QString const& value)
{
    if (name != NAttr::Active)
        return;
    bool const active = value == QLatin1String("1");
    // Stored first: the window's queries and the check below read the
    // dialog's state after this update.
    setAttributeIntern(NAttr::Active, value);
    Shared<NWindow> const window = getOwnWindow();
    if (window)
        window->prepareUpdateActivation(active);
    // The active dialog lends its actions to the window's dialog panel.
    if (ActionFrame* panel = window ? window->getDialogActionFrame() : nullptr) {
        if (active) {
            setMainWidget(panel->widget());
            panel->setOwner(Shared<Node>(this), QString());
            panel->setButtonSpacing(StyleManager::getActionButtonSpace(window->getActionPanelButtonSpace()));
        } else {
            setMainWidget(nullptr);
        }
    }
    if (!getAUIActive()) {
        // A copy: a child may leave the tree while it finishes.
        QList<Shared<Node>> const children = getChildren();
        for (Shared<Node> const& child : children)
            child->afterUpdateDone();
    }
}

void NDialog::createWidget()
{
    if (isAUIActiveUsed())
        updateAttribute(NAttr::Active, AuiText::ofBool(getAUIActive()));
}

bool NDialog::isFieldOnChange(int fieldId)
{
    auto const cached = m_onChangeCache.constFind(fieldId);
    if (cached != m_onChangeCache.constEnd())
        return cached.value();
    if (!m_dialogInfo)
        return false;
    Shared<NFieldInfo> const field = m_dialogInfo->getFieldInfo(fieldId);
    if (!field)
        return false;
    bool const onChange = field->isOnChange();
    m_onChangeCache.insert(fieldId, onChange);
    return onChange;
}
