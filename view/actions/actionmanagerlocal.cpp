// The action manager's side of the local actions (views of local actions,
// the local action of a name, the local states) and the context menu of
// actions.
#include "view/actions/actionmanager.h"

#include "controller/session/view.h"
#include "view/actions/actionnode.h"
#include "view/actions/localactionmanager.h"
#include "view/actions/nlocalaction.h"
#include "view/windows/nwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QHash>
#include <QKeySequence>
#include <QMenu>
#include <QSet>

void ActionManager::addLocalActionView(Shared<Node> const& view)
{
    if (LocalActionManager::isLocalActionView(view))
        m_view->getLocalActionManager()->addActionView(view);
}

void ActionManager::removeLocalActionView(Shared<Node> const& view)
{
    m_view->getLocalActionManager()->removeActionView(view);
}

Shared<ActionNode> ActionManager::localAction(QString const& name) const
{
    return Shared<ActionNode>(m_view->getLocalActionManager()->getAction(name));
}

void ActionManager::updateLocalActions()
{
    LocalActionManager* const local = m_view->getLocalActionManager();
    local->updateLocalActions();
    // Their views (a menu's entries, a tool bar's items) follow: a batch
    // sent or answered may change what they can do with no change of the
    // focus or the selection (the answer it waits for may make another
    // field current). Idle work need not wait for it.
    local->updateActionViews(m_view->getCurrentNode(), false);
}

namespace {

// The word as the installed translation shows it, lower-cased, so that an
// editor's "&Paste\tCtrl+V" is recognised in any language.
QString const& translatedWord(char const* word)
{
    static QHash<char const*, QString> words;
    auto it = words.find(word);
    if (it == words.end())
        it = words.insert(word, QCoreApplication::translate("QObject", word).toLower());
    return *it;
}

bool allows(Shared<Node> const& parent)
{
    return !parent || !parent->hasAUIActive() || parent->getAUIActive();
}

} // namespace

void ActionManager::appendMenuWithActions(QMenu* menu) const
{
    menu->setObjectName(QStringLiteral("solmar_popup"));
    QList<QAction*> const own = menu->actions();
    if (!own.isEmpty()) {
        Shared<NWindow> const window = m_view->getCurrentWindowNode();
        QString const& paste = translatedWord("Paste");
        QString const& cut = translatedWord("Cut");
        for (QAction* entry : own) {
            QString const text = entry->text().toLower().remove(QLatin1Char('&'));
            if (text.contains(paste)) {
                // Pasting goes through the client's paste action, which
                // knows the field's limits and the dialog's state.
                QObject::disconnect(entry, nullptr, nullptr, nullptr);
                Shared<ActionNode> const action = getActionNodeByNameAndWindow(NLocalAction::EditPaste, window);
                entry->setEnabled(action && action->getAUIActive());
                if (action) {
                    ActionNode* target = action.data();
                    QObject::connect(entry, &QAction::triggered, target, [target]() { target->perform(); });
                }
            } else if (text.contains(cut)) {
                Shared<ActionNode> const action = getActionNodeByNameAndWindow(NLocalAction::EditCut, window);
                entry->setEnabled(action && action->getAUIActive());
            }
        }
        menu->addSeparator();
    }

    // The newest action of each name, in registration order.
    QList<Shared<ActionNode>> candidates;
    QSet<QString> names;
    for (int i = m_actions.size() - 1; i >= 0; --i) {
        Shared<ActionNode> const& action = m_actions.at(i);
        if (!action->getAUIActive() || !allows(action->getParent()) || action->getAUIHidden() == 1)
            continue;
        QString const name = action->getAUIName();
        if (names.contains(name))
            continue;
        names.insert(name);
        candidates.prepend(action);
    }

    for (Shared<ActionNode> const& action : qAsConst(candidates)) {
        QString const& mode = action->getAUIContextMenu();
        if (mode == NEnum::Auto) {
            Shared<NWindow> const window = action->getOwnWindow();
            QString const name = action->getAUIName();
            QString const ownKey = QString::number(window ? window->getId() : 0) + QLatin1Char('.') + name;
            if (!m_actionViewsByKey.value(ownKey).isEmpty())
                continue;
            bool const global = !m_actionViewsByKey.value(QStringLiteral("0.") + name).isEmpty();
            if (global && (!window || window->canAccessGlobalActions()))
                continue;
        } else if (!mode.isEmpty() && mode != NEnum::Yes) {
            continue;
        }
        QString const& text = action->getAUIText();
        if (text.isEmpty())
            continue;
        QKeySequence const keys = solmar2qt(action->getAUIAcceleratorName().toUpper());
        QAction* entry = menu->addAction(text);
        entry->setShortcut(keys);
        ActionNode* target = action.data();
        QObject::connect(entry, &QAction::triggered, target, [target]() { target->clicked(); });
        if (!action->getPixmap().isNull())
            entry->setIcon(QIcon(action->getPixmap()));
    }
}
