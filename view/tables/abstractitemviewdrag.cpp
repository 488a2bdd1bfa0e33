// The item views as drag source. A row is dragged only when the runtime
// allows it: Qt's wish to start a drag becomes "dragStart", the runtime
// answers with a DragDropInfo (what the drag carries, which operations), the
// View then starts the real drag (startVMDrag), and its end goes back as
// "dragFinished".
#include "view/tables/abstractitemview.h"

#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/vcardmime.h"
#include "view/tables/ndragdropinfo.h"
#include "view/tables/ntable.h"
#include "view/tables/tableprivate.h"
#include "view/tables/wtablemodel.h"
#include "view/tree/viewlogging.h"

#include <QDebug>
#include <QMimeData>
#include <QUrl>

// Only asks the runtime for a drag; no QDrag is started here. The drag counts as active from the
// request on, so further calls return early until checkDragEnd() clears the flag.
void AbstractItemView::startDrag_generic()
{
    TablePrivateItemView* const strategy = itemStrategy();
    NTable* const table = tableNode();
    if (!strategy || !table || strategy->isDragActive())
        return;
    QModelIndex const index = strategy->getMouseMoveDragIndex();
    WTableModel* const model = strategy->getModel();
    if (index.row() < 0 || index.column() < 0 || !index.model() || !model) {
        // A press beside the data: no drag until the button is released.
        setDragEnabled_generic(false);
        return;
    }
    int const row = model->getVMRow(index);
    // Rows beyond the table's size show no data, so there is nothing to drag.
    if (row < 0 || row >= table->getAUISize()) {
        setDragEnabled_generic(false);
        return;
    }
    // The flag and the drag node are set before the event, as checkDragEnd() needs both to
    // recognise this drag as its own.
    strategy->setDragActive(true);
    if (View* const view = table->getView())
        view->setDragNode(m_table);
    if (g_DndDebug)
        qCDebug(lcView) << "startDrag_generic: dragStart for row" << row;
    if (ControllerUI* const cui = getCUI())
        cui->sendDragDropEvent(m_table, QStringLiteral("dragStart"), QString(), QString(), QString(), QString());
}

// Does nothing without an active drag, so it may be called more than once. The local state is
// cleared even if no event is sent; otherwise startDrag_generic() would refuse each later drag.
void AbstractItemView::checkDragEnd(Qt::DropAction action)
{
    TablePrivateItemView* const strategy = itemStrategy();
    if (!strategy || !strategy->isDragActive())
        return;
    View* const view = m_table ? m_table->getView() : nullptr;
    // "dragFinished" is sent only if this table is still the View's drag node and there is a
    // DragDropInfo.
    if (view && view->getDragNode() == m_table && view->getDragDropInfo()) {
        if (ControllerUI* const cui = getCUI()) {
            // An action other than copy or move, such as a cancelled drag, gives an empty
            // operation, and "dragFinished" then goes without "dndOperation".
            QString const op = action == Qt::CopyAction ? QStringLiteral("copy")
                : action == Qt::MoveAction               ? QStringLiteral("move")
                                                         : QString();
            cui->sendDragDropEvent(m_table, QStringLiteral("dragFinished"),
                                   op.isEmpty() ? QString() : QStringLiteral("dndOperation"), op, QString(),
                                   QString());
        }
        view->setDragNode(Shared<Node>());
    }
    if (g_DndDebug)
        qCDebug(lcView) << "checkDragEnd:" << action;
    strategy->setDragActive(false);
    clearDropState();
}

// The indexes are ignored: what the drag carries is decided by the runtime's DragDropInfo, not by
// the cells. The result is a new object that the caller has to take over. It is never null;
// without an info or a type it holds a text that says so.
QMimeData* AbstractItemView::mimeData(QList<QModelIndex> const&) const
{
    auto* const data = new QMimeData();
    View* const view = m_table ? m_table->getView() : nullptr;
    Shared<NDragDropInfo> const info = view ? view->getDragDropInfo() : Shared<NDragDropInfo>();
    if (!info) {
        data->setText(QStringLiteral("No DragDropInfo available:"));
        return data;
    }
    QString const type = info->getAUIDndMimeTypes();
    QString const buffer = info->getAUIDndBuffer();
    if (type.isEmpty()) {
        data->setText(QStringLiteral("The runtime named no MIME type for this drag."));
    } else if (type == QLatin1String("text/uri-list")) {
        QList<QUrl> urls;
        // One URL per line, the same form in which fillDropBuffer() joins them on the receiving
        // side.
        for (QString const& line : buffer.split(QLatin1Char('\n')))
            urls.append(QUrl(line));
        data->setUrls(urls);
    } else if (type == QLatin1String("text/plain")) {
        data->setText(buffer);
    } else {
        // Other types are passed on under the runtime's own name, with the buffer as UTF-8, which
        // fillDropBuffer() also assumes when it reads such data.
        data->setData(type, buffer.toUtf8());
        VCardMime::addDesktopFlavours(data);
    }
    return data;
}
