#ifndef ZEL_NUSERINTERFACE_H
#define ZEL_NUSERINTERFACE_H

#include "view/schema/auiinterface.h"

#include <QObject>

// The interface root of a connection. It makes itself the View's main node
// once its attributes are known and leaves that place when it is destroyed;
// the windowing behaviour is added by the user-interface layer.
class NUserInterface : public QObject, public AuiUserInterface {
    Q_OBJECT
public:
    NUserInterface(View* view, Shared<Node> const& parent, int id);

    void init() override;
    void destroy() override;

    bool isTraditional() const { return m_traditional; }

private:
    bool m_traditional = false;
};

#endif
