// The commands that drag in tables: a column's edge, a column's header and
// (with the cell positions of the mouse playback) a cell onto another.
// They answer once the drag is queued; what fails while it plays reaches
// the test program as a QA error.
#include "controller/qa.h"

#include "controller/qaeventplayer.h"
#include "view/ntable.h"
#include "view/ntablecolumn.h"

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
