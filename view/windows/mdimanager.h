#ifndef ZEL_MDIMANAGER_H
#define ZEL_MDIMANAGER_H

#include <QHash>
#include <QObject>
#include <QString>

class View;
class QWidget;

// The registry that joins MDI containers and their child programs, which
// find each other by name only. A container registers under its "name"; a
// child asks for the container its "container" attribute names; a container
// that ends ends its children. Refusals are shown to the user in an "MDI
// Error" box and reported to the refused program's runtime. GUI thread only.
class MDIManager : public QObject {
    Q_OBJECT
public:
    static MDIManager* getInstance();

    // False, with the new program ended (-100), when the name is taken.
    bool subscribeContainer(View* view, QString const& name);
    // Ends every child (-101), then frees the name; an unknown name is ignored.
    void unsubscribeContainer(QString const& name);
    // The container's View, the child entered in its list; null, with the
    // child ended (-102), when no container of that name exists.
    View* subscribeChild(QString const& containerName, View* view);
    View* getContainer(QString const& name) const { return m_containers.value(name); }
    bool isSubscribed(QString const& name) const { return m_containers.contains(name); }
    // The names under which the View is registered.
    QStringList namesOf(View const* view) const;
    int getChildCount(QString const& containerName) const;
    int getChildInstances(QString const& containerName, QString const& childName) const;
    void criticalBox(QString const& text, View const* view, QWidget* parent);

private:
    MDIManager() = default;

    QHash<QString, View*> m_containers;
};

#endif
