/*
 * Tags resolve to builder functions through one hash table, filled from the two .def lists on
 * first use. Node creation looks the tag up there and falls back to a generic node, while
 * setBuilder swaps entries in the same table, so a replacement affects every later build.
 */
#include "view/tree/auibuild.h"

#include "controller/session/auiconnection.h"
#include "controller/session/view.h"
#include "view/tree/nodeclasses.h"
#include "view/tree/nodeunknown.h"

#include <QHash>

namespace {

// These strings must outlive the map: its QStringRef keys point at them and own no text.
#define NTAG(Tag) const QString NName_##Tag = QString::fromLatin1(NName::Node##Tag);
#include "view/tree/schema/tags.def"
#undef NTAG

const QString sPageControl = QStringLiteral("PageControl");

QHash<QStringRef, AuiBuild::Builder>& buildMap()
{
    static QHash<QStringRef, AuiBuild::Builder> map;
    return map;
}

// One key per tag of the protocol, with the builder of its class where one
// exists; a key without builder builds a NodeUnknown.
void fillBuildMap()
{
    QHash<QStringRef, AuiBuild::Builder>& map = buildMap();
#define NTAG(Tag) map.insert(QStringRef(&NName_##Tag), nullptr);
#include "view/tree/schema/tags.def"
#undef NTAG
// Runs after the null entries are in, since it overwrites them.
#define AUI_BUILD(Tag, Class) map[QStringRef(&NName_##Tag)] = &AuiBuild::build<Class>;
#include "view/tree/schema/builders.def"
#undef AUI_BUILD
}

QHash<QStringRef, AuiBuild::Builder>& filledBuildMap()
{
    static bool filled = false;
    if (!filled) {
        filled = true;
        fillBuildMap();
    }
    return buildMap();
}

} // namespace

AuiBuild::Builder AuiBuild::setBuilder(QString const& tag, Builder builder)
{
    QHash<QStringRef, Builder>& map = filledBuildMap();
    auto it = map.find(QStringRef(&tag));
    // Inserting here would leave a key pointing into the caller's string. Null is also returned
    // for a known tag that had no builder.
    if (it == map.end())
        return nullptr;
    Builder const previous = it.value();
    it.value() = builder;
    return previous;
}

Node* AuiBuild::AUI_buildNode(View* view, Shared<Node> const& parent, int id, QStringRef const& tag)
{
    QHash<QStringRef, Builder> const& map = filledBuildMap();
    Builder builder = map.value(tag, nullptr);
    if (!builder && tag == sPageControl)
        builder = map.value(QStringRef(&NName_Folder), nullptr);
    Node* const node = builder ? builder(view, parent, id) : new NodeUnknown(view, parent, tag.toString(), id);
    // Tests the built node's class name, not the tag, so replaced builders count too.
    if (node->getAuiClassName() == NName::NodeFunctionCall && view && view->getConnection())
        view->getConnection()->setFunctionCallNode(Shared<Node>(node));
    return node;
}
