#ifndef ZEL_BOXCONTAINER_H
#define ZEL_BOXCONTAINER_H

#include "view/node.h"

#include <QObject>

// Base of the HBox and VBox nodes: QObject first, Node second. The box
// layout behaviour is added by the layout layer.
class BoxContainer : public QObject, public Node {
public:
    BoxContainer(View* view, Shared<Node> const& parent, int id, char const* tag);
};

#endif
