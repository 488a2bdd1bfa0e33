// What a test program reads of tables, tree tables and screen arrays: the
// nodes it names by AUI id and table name, and the cells of a table's item
// model.
#include "controller/qa.h"

#include "controller/view.h"
#include "view/names.h"
#include "view/wtablemodel.h"

// ---- Lookups ---------------------------------------------------------------------

Shared<Node> QA::getTableNode(QString const& tabName, int id)
{
    View* const view = getView();
    Shared<Node> const node = view ? view->getNode(id) : Shared<Node>();
    // A missing view leaves the node null, so it takes the same path as an unknown id. The error
    // answer is given here: doClickTableCell just returns on a null node, while tableAndColumn
    // puts its own text in its place.
    if (!node || node->getTag() != NName::NodeTable) {
        returnError(QStringLiteral("tabId is not a Table"));
        return Shared<Node>();
    }
    // The id alone does not decide. A table that uses no name is refused as well, whatever name
    // was asked for.
    if (!node->isAUITabNameUsed() || node->getAUITabName() != tabName) {
        returnError(QStringLiteral("not the right tabName"));
        return Shared<Node>();
    }
    return node;
}

// Only Table nodes carry a table name, so the parent's tag needs no test.
Shared<Node> QA::getTableColumnNode(QString const& tabName, int id)
{
    View* const view = getView();
    Shared<Node> const node = view ? view->getNode(id) : Shared<Node>();
    if (!node || node->getTag() != NName::NodeTableColumn) {
        returnError(QStringLiteral("columnId no TableColumn"));
        return Shared<Node>();
    }
    Shared<Node> const& table = node->getParent();
    // The name is checked on the column's direct parent, since the column is named by the table it
    // belongs to.
    if (!table || !table->isAUITabNameUsed() || table->getAUITabName() != tabName) {
        returnError(QStringLiteral("no table parent or not the right tabName for the column"));
        return Shared<Node>();
    }
    return node;
}

// Matrices are found by id and tag alone; no name is compared as for tables.
Shared<Node> QA::getMatrixNode(int id)
{
    View* const view = getView();
    Shared<Node> const node = view ? view->getNode(id) : Shared<Node>();
    if (!node || node->getTag() != NName::NodeMatrix) {
        returnError(QStringLiteral("columnId is no Matrix"));
        return Shared<Node>();
    }
    return node;
}

// Alignment answers the test library's old codes: 1 left, 2 right, 4
// centred.
QString QA::getWTableItemAttribute(WTableItem const* cell, QString const& attribute)
{
    // The cell is read without a null test, so the caller must pass an existing one. Attribute
    // names are compared with regard to case: "Text" ends in the error below.
    if (attribute == QLatin1String("text"))
        return cell->getText();
    if (attribute == QLatin1String("alignment")) {
        Qt::Alignment const alignment = cell->getAlignment();
        // Only the horizontal bits count, and right is tested before centre. AlignRight with
        // AlignVCenter gives "2"; a cell with neither right nor centre set, such as a justified
        // one, gives "1".
        return alignment & Qt::AlignRight ? QStringLiteral("2")
            : alignment & Qt::AlignHCenter ? QStringLiteral("4")
                                           : QStringLiteral("1");
    }
    // QColor::name() writes "#rrggbb", so an alpha value is not part of the answer.
    if (attribute == QLatin1String("paletteBackgroundColor"))
        return cell->getBackgroundColor().name();
    if (attribute == QLatin1String("paletteForegroundColor"))
        return cell->getForegroundColor().name();
    if (attribute == QLatin1String("imageName"))
        return cell->getImageName();
    if (attribute == QLatin1String("treeExpanded"))
        return QString::number(cell->getTreeExpanded());
    returnError(QStringLiteral("wrong WTableItem attribute:%1, valid attributes are : text, "
                               "alignment,paletteBackgroundColor, paletteForegroundColor, imageName, treeExpanded")
                    .arg(attribute));
    return QStringLiteral("error");
}
