#ifndef ZEL_TEST_CELLSESSION_H
#define ZEL_TEST_CELLSESSION_H

#include "tests/view/tables/tablesession.h"
#include "view/forms/nvalue.h"
#include "view/tables/pasteintable.h"

#include <QTest>

// An input array whose runtime moves the current cell along the first row:
// the open cell editor of each column, its value nodes and the paste.
struct CellSession : TableSession::Session {
    using TableSession::Session::Session;
    static TableRuntime::Options input(int columns)
    {
        TableRuntime::Options options;
        options.dialogType = "InputArray";
        options.columns = columns;
        options.rows = 50;
        options.dialog = true;
        return options;
    }
    QWidget* editor(int column) const { return view->indexWidget(model()->index(0, column)); }
    // The runtime makes a cell of the first row current.
    bool moveTo(int column)
    {
        answer(TableSession::configure(QStringLiteral("{currentColumn \"%1\"}").arg(column)));
        return QTest::qWaitFor([&]() { return editor(column) != nullptr; }, 3000);
    }
    PasteInTable* paste() const { return session()->pasteInTable(); }
    Shared<NValue> value(int pageRow, int column) const { return node()->getValue(pageRow, column); }
};

#endif
