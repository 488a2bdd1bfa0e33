#ifndef ZEL_TEST_TABLESESSION_H
#define ZEL_TEST_TABLESESSION_H

#include "tests/support/programsession.h"
#include "tests/support/tableruntime.h"
#include "tests/view/menucatcher.h"
#include "view/tables/ntable.h"
#include "view/tables/tableprivate.h"
#include "view/tables/wheaderview.h"
#include "view/tables/wtablemodel.h"
#include "view/tables/wtableview.h"
#include "view/widget/wscrollbar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace TableSession {

inline QString configure(QString const& attributes, int id = TableRuntime::TableId)
{
    return QStringLiteral("{ConfigureEvent 0{{idRef \"%1\"}%2}{}}").arg(id).arg(attributes);
}

// What the view asks for when it shows n whole rows.
inline QString pageSizeEvent(int n)
{
    return configure(QStringLiteral("{pageSize \"%1\"}{bufferSize \"%2\"}").arg(n).arg(n + 1));
}

// A point of a cell of a table view on the boundary before the character
// at `position` of its text, where a click puts the caret; the cell's
// middle when no point does.
inline QPoint pointAtCharacter(WTableView* view, QModelIndex const& index, int position)
{
    QRect const rect = view->visualRect(index);
    auto const* const model = qobject_cast<WTableModel*>(view->model());
    WTableItem const* const item = model ? model->getItem(index) : nullptr;
    int const column = view->columnViewportPosition(index.column());
    int first = -1;
    int last = -1;
    for (int x = rect.left(); item && x <= rect.right(); ++x) {
        if (item->getCursorPosition(x - column) != position)
            continue;
        if (first < 0)
            first = x;
        last = x;
    }
    return QPoint(first < 0 ? rect.center().x() : (first + last) / 2, rect.center().y());
}

// Opens the context menu of a widget at a point; `choose` sees the open menu
// and picks an entry by its text, or none. Answers the entries, separators
// left out, with "[x]" or "[ ]" behind checkable ones and "(off)" behind
// disabled ones.
inline QStringList contextMenu(QWidget* widget, QPoint at, std::function<QString(QMenu*)> const& choose)
{
    QStringList entries;
    QTimer::singleShot(300, [&entries, choose] {
        auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QString const wanted = choose(menu);
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            entries << action->text() + (action->isCheckable() ? (action->isChecked() ? "[x]" : "[ ]") : "")
                    + (action->isEnabled() ? "" : "(off)");
            if (action->text() == wanted)
                menu->setActiveAction(action);
        }
        if (wanted.isEmpty())
            menu->close();
        else
            QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    return entries;
}

using ::MenuCatcher;

// A mouse button (the left one unless told) at a point of a view's
// viewport as the window system gives it to the window, `afterMs` after the
// last mouse event: Qt finds the widget under it (an editor the cell opened
// meanwhile takes it), makes a double click of a second press soon after
// the first and asks for the menu at a right press.
inline void mouseOnViewport(QWidget* viewport, QEvent::Type type, QPoint at, int afterMs,
                            Qt::MouseButton button = Qt::LeftButton)
{
    QWidget* const top = viewport->window();
    QPoint const local = viewport->mapTo(top, at);
    QTest::lastMouseTimestamp += afterMs;
    qt_handleMouseEvent(top->windowHandle(), local, top->mapToGlobal(local),
                        type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton, button, type,
                        Qt::NoModifier, QTest::lastMouseTimestamp);
}

// A session whose runtime holds one table.
struct Session : ProgramSession<TableRuntime> {
    TableRuntime& table = program;
    WTableView* view = nullptr;
    // What the client sent while it started, answered.
    QString started;

    explicit Session(TableRuntime::Options const& options = TableRuntime::Options())
        : ProgramSession(options)
    {
    }
    // Shows the table; nothing the client asks is answered yet.
    bool open()
    {
        view = showWindow(QStringLiteral("Table window")) ? window->findChild<WTableView*>() : nullptr;
        if (!view)
            qWarning() << "no table window" << EndToEnd::shownWindows().keys();
        return view != nullptr;
    }
    // Shows the table and answers its first requests (page size, caret)
    // until the client is quiet.
    bool start()
    {
        if (!open())
            return false;
        started = events();
        answer(started);
        started += settle();
        return true;
    }
    // The first show's page size, answered, and again while the view
    // settles (a horizontal bar that comes with the columns takes a row);
    // false when the client asks for anything else.
    bool settlePageSize()
    {
        for (QString batch = events(); !batch.isEmpty(); batch = events(300)) {
            if (batch != pageSizeEvent(view->visiblePageSize())) {
                qWarning() << "page size batch" << batch << "expected" << pageSizeEvent(view->visiblePageSize());
                return false;
            }
            answer(batch);
        }
        return true;
    }
    // Answers what the client asks while its view settles (a new page size
    // when a change of the columns takes or gives back the horizontal bar).
    QString settle() { return ProgramSession::settle(300); }
    Shared<NTable> node() const
    {
        View* const view = session();
        return view ? Shared<NTable>(view->getNode(TableRuntime::TableId)) : Shared<NTable>();
    }
    TablePrivateItemView* strategy() const { return static_cast<TablePrivateItemView*>(node()->getPrivate()); }
    WTableModel* model() const { return qobject_cast<WTableModel*>(view->model()); }
    WScrollBar* bar() const { return view->getVirtualScrollBar(); }
    WHeaderView* header() const { return qobject_cast<WHeaderView*>(view->horizontalHeader()); }
    QString shown(int qtRow, int column) const { return model()->index(qtRow, column).data().toString(); }
    QPoint cellPoint(int qtRow, int column) const
    {
        QRect const rect = view->visualRect(model()->index(qtRow, column));
        return QPoint(rect.left() + 2, rect.center().y());
    }
    QPoint sectionCenter(int logical) const
    {
        return QPoint(header()->sectionViewportPosition(logical) + header()->sectionSize(logical) / 2,
                      header()->height() / 2);
    }
    void clickSection(int logical) { QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, sectionCenter(logical)); }
    // Opens the header menu on a section (see contextMenu).
    QStringList headerMenu(int logical, std::function<QString(QMenu*)> const& choose)
    {
        return contextMenu(header()->viewport(), sectionCenter(logical), choose);
    }
};

} // namespace TableSession

#endif
