/*
 * Keeps the table from container name to View and carries out what follows when programs come and
 * go. A refused program gets an error box, is marked erroneous and is ended through its
 * ControllerUI; an accepted child is entered in the list of its container's View. Ending a
 * container walks that list and ends the children before the name is released.
 */
#include "view/windows/mdimanager.h"

#include "controller/session/auiconnection.h"
#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/questionbox.h"
#include "view/windows/nuserinterface.h"

#include <QWidget>

MDIManager* MDIManager::getInstance()
{
    static MDIManager instance;
    return &instance;
}

bool MDIManager::subscribeContainer(View* view, QString const& name)
{
    // The box stands over the window of the container that holds the name, and the table keeps its
    // entry.
    if (View* registered = m_containers.value(name)) {
        QString const text = tr("The container '%1' already exists").arg(name);
        QWidget* parent = registered->getMainNode() ? registered->getMainNode()->getMainWidget() : nullptr;
        criticalBox(text, view, parent);
        view->setErroneous();
        view->getControllerUI()->destroy(ControllerUI::ContainerExists, text);
        return false;
    }
    m_containers.insert(name, view);
    return true;
}

void MDIManager::unsubscribeContainer(QString const& name)
{
    View* container = m_containers.value(name);
    if (!container)
        return;
    // The loop runs over a copy because a child that goes takes itself out of the container's
    // list. The name stays registered until the end, since NUserInterface::destroy() asks
    // namesOf() before it does so.
    QList<View*> const children = container->getMDIChildren();
    for (View* child : children) {
        QString const text = tr("The container '%1' was destroyed").arg(name);
        child->notifyParentDeleted();
        child->getControllerUI()->destroy(ControllerUI::ContainerDestroyed, text);
        child->cleanUp();
    }
    m_containers.remove(name);
}

View* MDIManager::subscribeChild(QString const& containerName, View* view)
{
    // An empty name counts as a missing container, even if one were registered under it.
    View* container = containerName.isEmpty() ? nullptr : m_containers.value(containerName);
    if (container) {
        container->addMDIChild(view);
        return container;
    }
    QString const text = tr("The container '%1' doesn't exist").arg(containerName);
    criticalBox(text, view, nullptr);
    view->setErroneous();
    view->getControllerUI()->destroy(ControllerUI::ContainerMissing, text);
    return nullptr;
}

QStringList MDIManager::namesOf(View const* view) const
{
    QStringList names;
    // The whole table is searched by value; a View can be there under several names, and the order
    // is that of the hash.
    for (auto it = m_containers.cbegin(); it != m_containers.cend(); ++it) {
        if (it.value() == view)
            names << it.key();
    }
    return names;
}

int MDIManager::getChildCount(QString const& containerName) const
{
    View* container = m_containers.value(containerName);
    return container ? container->getMDIChildren().size() : 0;
}

int MDIManager::getChildInstances(QString const& containerName, QString const& childName) const
{
    View* container = m_containers.value(containerName);
    if (!container)
        return 0;
    int count = 0;
    for (View* child : container->getMDIChildren()) {
        // A child whose root has not arrived or has gone is not counted.
        if (child->getMainNode() && child->getMainNode()->getAUIName() == childName)
            ++count;
    }
    return count;
}

void MDIManager::criticalBox(QString const& text, View const* view, QWidget* parent)
{
    QuestionBox::Question question;
    question.title = tr("MDI Error");
    question.text = text;
    question.icon = QMessageBox::Critical;
    question.buttons = QMessageBox::Ok;
    question.parent = parent;
    // A replayed log must not wait for someone to close the box.
    question.autoCloseTime = view && view->getConnection() && view->getConnection()->isReplay() ? 2000 : -1;
    QuestionBox::ask(question, this, nullptr);
}

#include "moc_mdimanager.cpp"
