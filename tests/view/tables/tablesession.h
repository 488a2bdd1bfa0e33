#ifndef ZEL_TEST_TABLESESSION_H
#define ZEL_TEST_TABLESESSION_H

#include "controller/cfeaui.h"
#include "controller/view.h"
#include "tests/support/tableruntime.h"
#include "tests/support/tcpruntime.h"
#include "tests/view/windows/endtoend.h"
#include "view/ntable.h"
#include "view/wheaderview.h"
#include "view/wtableview.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>

namespace TableSession {

inline QString configure(QString const& attributes, int id = TableRuntime::TableId)
{
    return QStringLiteral("{ConfigureEvent 0{{idRef \"%1\"}%2}{}}").arg(id).arg(attributes);
}

// A session whose runtime holds one table of a few columns, settled on its
// first page; the runtime answers each batch when the test asks it to.
struct Session {
    TableRuntime table;
    TcpRuntime runtime;
    QWidget* window = nullptr;
    WTableView* view = nullptr;
    // What the client sent while it started, answered.
    QString started;

    explicit Session(TableRuntime::Options const& options)
        : table(options)
    {
    }
    bool start()
    {
        if (!EndToEnd::connectTrustedRuntime(runtime))
            return false;
        runtime.send(table.program());
        window = EndToEnd::activeWindow(QStringLiteral("Table window"));
        view = window ? window->findChild<WTableView*>() : nullptr;
        if (!view)
            return false;
        // The page size of the first show, answered until the view settles.
        started = events();
        answer(started);
        started += settle();
        return true;
    }
    // Answers what the client asks while its view settles (a new page size
    // when a change of the columns takes or gives back the horizontal bar).
    QString settle()
    {
        QString all;
        for (QString batch = events(300); !batch.isEmpty(); batch = events(300)) {
            answer(batch);
            all += batch;
        }
        return all;
    }
    Shared<NTable> node() const
    {
        QList<CFEAui*> const sessions = CFEAui::getSessions();
        if (sessions.isEmpty())
            return Shared<NTable>();
        return Shared<NTable>(sessions.first()->getView()->getNode(TableRuntime::TableId));
    }
    WHeaderView* header() const { return qobject_cast<WHeaderView*>(view->horizontalHeader()); }
    QString events(int timeout = 5000) { return EndToEnd::nextEvents(runtime, timeout); }
    void answer(QString const& events)
    {
        QByteArray const order = table.answer(events);
        if (!order.isEmpty())
            runtime.send(order);
        QTest::qWait(200);
    }
    QPoint sectionCenter(int logical) const
    {
        return QPoint(header()->sectionViewportPosition(logical) + header()->sectionSize(logical) / 2,
                      header()->height() / 2);
    }
    void clickSection(int logical) { QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, sectionCenter(logical)); }
    // Opens the header menu on a section; `choose` sees the open menu (its
    // entries' texts, the checked and enabled states) and picks an entry by
    // its text, or none.
    QStringList headerMenu(int logical, std::function<QString(QMenu*)> const& choose)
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
        QPoint const at = sectionCenter(logical);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, header()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(header()->viewport(), &event);
        return entries;
    }
    ~Session()
    {
        runtime.close();
        QTRY_VERIFY(CFEAui::getSessions().isEmpty());
    }
};

} // namespace TableSession

#endif
