#ifndef ZEL_TEST_TREESESSION_H
#define ZEL_TEST_TREESESSION_H

#include "tests/support/programsession.h"
#include "tests/support/treeruntime.h"
#include "view/tables/ntable.h"
#include "view/tables/ntreeitem.h"
#include "view/tables/tableprivatetree.h"
#include "view/tables/wtreemodel.h"
#include "view/tables/wtreeview.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMetaType>
#include <QTest>
#include <QWindow>

#include <memory>
#include <set>

// The tree tests take sets of expanded items as test data.
Q_DECLARE_METATYPE(std::set<int>)

namespace TreeSession {

inline QString configure(QString const& attributes, int id = TreeRuntime::TableId)
{
    return QStringLiteral("{ConfigureEvent 0{{idRef \"%1\"}%2}{}}").arg(id).arg(attributes);
}

inline QString expandedEvent(int top, bool expand)
{
    return configure(QStringLiteral("{expanded \"%1\"}").arg(expand ? 1 : 0), TreeRuntime::topId(top));
}

inline QString currentRowEvent(int row)
{
    return configure(QStringLiteral("{currentRow \"%1\"}").arg(row));
}

// A session whose runtime holds one tree table. Qt's model tester watches
// the tree model from the first show on.
struct Session : ProgramSession<TreeRuntime> {
    TreeRuntime& tree = program;
    WTreeView* view = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;

    explicit Session(TreeRuntime::Options const& options = TreeRuntime::Options())
        : ProgramSession(options)
    {
    }
    ~Session() { tester.reset(); }
    // Shows the tree and answers what the client asks until it is quiet.
    bool start()
    {
        view = showWindow(QStringLiteral("Tree window")) ? window->findChild<WTreeView*>() : nullptr;
        if (!view) {
            qWarning() << "no tree window" << EndToEnd::shownWindows().keys();
            return false;
        }
        tester.reset(new QAbstractItemModelTester(view->model(), QAbstractItemModelTester::FailureReportingMode::QtTest));
        settle();
        return true;
    }
    QString settle() { return ProgramSession::settle(500); }
    Shared<NTable> node() const
    {
        View* const v = session();
        return v ? Shared<NTable>(v->getNode(TreeRuntime::TableId)) : Shared<NTable>();
    }
    WTreeModel* model() const { return qobject_cast<WTreeModel*>(view->model()); }
    QModelIndex top(int t, int column = 0) const { return model()->index(t, column); }
    // The index of a runtime row, when its item is in the page.
    QModelIndex rowIndex(int row, int column = 0) const { return model()->getIndexForRowInTable(row, column); }
    // The text the view shows in its n-th visible line.
    QString line(int n, int column = 0) const
    {
        QModelIndex index = view->indexAt(QPoint(1, 1));
        for (int i = 0; i < n && index.isValid(); ++i)
            index = view->indexBelow(index);
        return index.isValid() ? index.sibling(index.row(), column).data().toString() : QString();
    }
    QPoint expanderOf(QModelIndex const& index) const { return view->getExpandCollapseRect(index).center(); }
    QPoint cellPoint(QModelIndex const& index) const
    {
        QRect const rect = view->visualRect(index);
        return QPoint(rect.right() - 4, rect.center().y());
    }
    // The middle of the part of a cell the viewport shows: where the window
    // system finds the cell (the last column may reach past the viewport).
    QPoint shownPoint(QModelIndex const& index) const
    {
        return view->visualRect(index).intersected(view->viewport()->rect()).center();
    }
    // The right button at a point of the viewport, as the window system
    // gives it to the window: on this platform the press brings the context
    // menu of the widget under the mouse.
    void rightButton(QEvent::Type type, QPoint at) const
    {
        QWidget* const top = view->window();
        QPoint const inWindow = view->viewport()->mapTo(top, at);
        if (type == QEvent::MouseButtonPress)
            QTest::mousePress(top->windowHandle(), Qt::RightButton, {}, inWindow);
        else
            QTest::mouseRelease(top->windowHandle(), Qt::RightButton, {}, inWindow);
    }
    // The keyboard's menu key, as the window system gives it to the window:
    // the menu of the widget that holds the focus.
    void menuKey() const
    {
        QWidget* const top = view->window();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), top->mapToGlobal(QPoint()));
        QApplication::sendEvent(top->windowHandle(), &event);
    }
};

} // namespace TreeSession

#endif
