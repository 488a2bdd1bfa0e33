#ifndef ZEL_TEST_MATRIXRUNTIME_H
#define ZEL_TEST_MATRIXRUNTIME_H

#include "tests/support/programruntime.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// The runtime's side of one screen array: a program whose form holds a
// Matrix of `rows` rows (an Edit each), of which it sends the `pageSize`
// rows from its offset as Value nodes, and, with `scrollArea`, the
// ScrollArea of the array's screen record. It answers the client's
// "offset", "currentRow", "cursor" and "value" events as a runtime does:
// an offset asked for of the Matrix or of the ScrollArea moves both, a
// current row outside the page moves the page so that it shows, a current
// row past the last one is clamped to it, a typed value is kept for its
// row, and the array or field asked for with its caret, or the array asked
// for a row, becomes current (the caret pair back). Node ids: Matrix 100, its Edit 101, its ValueList 102,
// the Value of page row i 1000 + i, the ScrollArea 200; with `fieldFirst`
// a FormField 20 (its Edit 21) below the array holds the focus first; the
// record's other column is Options::otherColumn.
// The array's "stepY" decides how the client shows it: 2 (the default) one
// field per row, 1 the rows of a one-column table.
class MatrixRuntime : public ProgramRuntime {
public:
    struct Options {
        int rows = 1000;
        int pageSize = 5;
        // Not sent when empty.
        QByteArray dialogType = "InputArray";
        bool scrollArea = false;
        // The array names its screen record ("sr").
        bool screenRecord = true;
        bool fieldFirst = false;
        // The field 20 of fieldFirst belongs to the array's screen record
        // (an input array's field beside the array).
        bool fieldInRecord = false;
        int stepY = 2;
        // The decoration node 101 that renders each row; an Edit when empty.
        QByteArray decoration;
        // Children of a Dialog 40 of the window (its Actions), none when
        // empty.
        QByteArray dialogChildren;
        // More attributes of the Matrix, as its program gives them.
        QByteArray matrixAttributes;
        // The Style children of a StyleList (id 900) that the program
        // sends before its window (TableRuntime::style makes them).
        QByteArray styles;
        // The value every row starts with; "row<i>" for row i when empty.
        QString rowValue;
        // The screen record's other column: an Edit Matrix 120 (its
        // ValueList 122, the Value of page row i 1200 + i) before the array
        // in the form, shown the same way and kept on the same rows; with
        // otherColumnFirst it holds the focus first.
        bool otherColumn = false;
        bool otherColumnFirst = false;
    };

    static int const MatrixId = 100;
    static int const ScrollAreaId = 200;
    static int const FieldId = 20;
    static int const OtherColumnId = 120;
    static int valueId(int pageRow) { return 1000 + pageRow; }

    explicit MatrixRuntime(Options const& options);

    // The whole program: a window "Array window" with the array, current.
    QByteArray program();
    // Applies the client's events (the body of its batch) and answers the
    // order that shows the result (an empty one when nothing changed).
    QByteArray answer(QString const& events);
    // The records of that order (none when nothing changed), for a runtime
    // that puts more into its own orders.
    QByteArray showRecords(QString const& events);

    QString cell(int row) const;
    int offset() const { return m_offset; }
    int currentRow() const { return m_currentRow; }
    int pageSizeShown() const { return m_options.pageSize; }

private:
    Options m_options;
    int m_offset = 0;
    int m_currentRow = 0;
    QMap<int, QString> m_edits;
    // The node that holds the runtime's focus.
    int m_focus;
};

#endif
