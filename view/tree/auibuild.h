#ifndef ZEL_AUIBUILD_H
#define ZEL_AUIBUILD_H

#include "view/tree/node.h"

#include <QStringRef>

// The node factory: builds the node of a tag received in an "an" command.
class AuiBuild {
public:
    // Never returns null: an unknown tag builds a NodeUnknown that keeps the
    // tag text, "PageControl" builds a Folder. A FunctionCall node becomes the
    // connection's pending front-end call. GUI thread only.
    static Node* AUI_buildNode(View* view, Shared<Node> const& parent, int id, QStringRef const& tag);

    typedef Node* (*Builder)(View*, Shared<Node> const&, int);

    // Replaces the builder of a protocol tag (one of tags.def) and returns
    // the previous one; lets a layer outside the factory's table, or a test,
    // install its own node class. An unknown tag changes nothing.
    static Builder setBuilder(QString const& tag, Builder builder);
    // The builder of a node class.
    template <class C>
    static Node* build(View* view, Shared<Node> const& parent, int id)
    {
        return new C(view, parent, id);
    }

    AuiBuild() = delete;
};

#endif
