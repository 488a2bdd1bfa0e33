// The commands that act on tables and screen arrays as a user's mouse
// does: clicks on cells, queued as mouse groups on the cell, and drags of
// a cell onto another, of a column's header and of its edge, played
// through the drag simulator. They answer once the input is queued; what
// goes wrong while it plays is the event player's error.
#include "controller/qa/qa.h"

#include "controller/qa/qaeventplayer.h"
#include "view/tables/nmatrix.h"
#include "view/tables/ntable.h"
#include "view/tables/ntablecolumn.h"
#include "view/tables/tableprivatematrix.h"

void QA::doClickTableCell()
{
    QString const tabName = getParamValue(0);
    Shared<Node> const table = getTableNode(tabName, getParamValue(1).toInt());
    if (!table)
        return;
    Shared<Node> const column = getTableColumnNode(tabName, getParamValue(2).toInt());
    if (!column)
        return;
    auto* const node = dynamic_cast<NTable*>(table.node());
    QAEventPlayer::instance()->addClickTableCell(getView(), effectiveEventDelay(), node ? node->getPrivate() : nullptr,
                                                 getParamValue(4), getParamValue(3).toInt(),
                                                 static_cast<NTableColumn*>(column.node())->getColIndex());
    sendResult(Success);
}

void QA::doClickMatrixCell()
{
    Shared<Node> const node = getMatrixNode(getParamValue(0).toInt());
    if (!node)
        return;
    auto* const matrix = dynamic_cast<NMatrix*>(node.node());
    TablePrivate* strategy = matrix ? matrix->getPrivate() : nullptr;
    if (!strategy) {
        raiseError(QStringLiteral("matrix has no TableWidget"));
        returnError(QStringLiteral("matrix has no Table"));
        return;
    }
    QAEventPlayer::instance()->addClickMatrixCell(getView(), effectiveEventDelay(), strategy, getParamValue(2),
                                                  getParamValue(1).toInt());
    sendResult(Success);
}

// The drag of a column: the table and the column, else the error answer
// that replaces the lookup's.
bool QA::tableAndColumn(TablePrivate*& table, int& column)
{
    QString const tabName = getParamValue(0);
    Shared<Node> const tableNode = getTableNode(tabName, getParamValue(1).toInt());
    if (!tableNode) {
        returnError(QStringLiteral("table not found"));
        return false;
    }
    Shared<Node> const columnNode = getTableColumnNode(tabName, getParamValue(2).toInt());
    if (!columnNode) {
        returnError(QStringLiteral("table column not found"));
        return false;
    }
    table = static_cast<NTable*>(tableNode.data())->getPrivate();
    column = static_cast<NTableColumn*>(columnNode.data())->getColIndex();
    return true;
}

void QA::doResizeTableColumn()
{
    TablePrivate* table = nullptr;
    int column = -1;
    if (!tableAndColumn(table, column))
        return;
    QAEventPlayer::instance()->addResizeTableColumn(getView(), effectiveEventDelay(), table, column,
                                                    getParamValue(3).toInt());
    startResult(Success);
    addReturnInteger(0, false, 0);
    endResult();
}

void QA::doMoveTableColumn()
{
    TablePrivate* table = nullptr;
    int column = -1;
    if (!tableAndColumn(table, column))
        return;
    QAEventPlayer::instance()->addMoveTableColumn(getView(), effectiveEventDelay(), table, column,
                                                  getParamValue(3).toInt());
    startResult(Success);
    addReturnInteger(0, false, 1);
    endResult();
}

// Parameters: name, table id, column id and row of the source, then the
// same of the target. A lookup that fails leaves a bare -3 as the answer.
void QA::doDragTableCell()
{
    QString const sourceName = getParamValue(0);
    QString const targetName = getParamValue(4);
    Shared<Node> const sourceTable = getTableNode(sourceName, getParamValue(1).toInt());
    Shared<Node> const targetTable = sourceTable ? getTableNode(targetName, getParamValue(5).toInt()) : Shared<Node>();
    Shared<Node> const sourceColumn = targetTable ? getTableColumnNode(sourceName, getParamValue(2).toInt()) : Shared<Node>();
    Shared<Node> const targetColumn =
        sourceColumn ? getTableColumnNode(targetName, getParamValue(6).toInt()) : Shared<Node>();
    if (!targetColumn) {
        sendResult(Failure);
        return;
    }
    QAEventPlayer::instance()->addDragTableCell(
        getView(), effectiveEventDelay(), static_cast<NTable*>(sourceTable.data())->getPrivate(),
        getParamValue(3).toInt(), static_cast<NTableColumn*>(sourceColumn.data())->getColIndex(),
        static_cast<NTable*>(targetTable.data())->getPrivate(), getParamValue(7).toInt(),
        static_cast<NTableColumn*>(targetColumn.data())->getColIndex());
    sendResult(Success);
}
