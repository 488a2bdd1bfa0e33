// Clicks on the cells of tables and screen arrays, queued as a user's
// mouse groups on the cell: the answer only says the click was queued;
// what goes wrong while it plays is the event player's error.
#include "controller/qa.h"

#include "controller/qaeventplayer.h"
#include "view/nmatrix.h"
#include "view/ntable.h"
#include "view/ntablecolumn.h"
#include "view/tableprivatematrix.h"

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
