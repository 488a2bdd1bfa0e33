#ifndef ZEL_TEST_KEYSCRIPT_H
#define ZEL_TEST_KEYSCRIPT_H

#include "controller/session/auiconnection.h"
#include "controller/session/cfeaui.h"
#include "controller/session/controllerui.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/monitor/messageboxmanager.h"
#include "tests/support/endtoendsession.h"
#include "tests/support/matrixruntime.h"
#include "tests/support/tableruntime.h"
#include "tests/support/tcpruntime.h"
#include "tests/view/realinput.h"
#include "view/forms/nvalue.h"
#include "view/tables/nmatrix.h"
#include "view/tables/ntable.h"
#include "view/tables/ntablecolumn.h"
#include "view/tables/wmatrix.h"
#include "view/tables/wtableview.h"
#include "view/windows/nwindow.h"
#include "view/windows/showscheduler.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <algorithm>
#include <ctime>
#include <algorithm>
#include <functional>
#include <memory>

// A person's input played as a script against runtimes on 127.0.0.1 that
// answer as a program does, once with every answer at once and once with
// the answers late: the runtimes must get the same records and the screen
// must show the same values both times.
namespace KeyScript {

// A gesture that cannot be made (its field, menu, entry or button does not
// show) fails the test, unless a GestureCatcher lives: a generated route
// may aim at something the screen does not show at that moment, which
// makes the route unplayable, not the test failed.
class GestureCatcher {
public:
    GestureCatcher() { current() = this; }
    ~GestureCatcher() { current() = nullptr; }
    GestureCatcher(GestureCatcher const&) = delete;
    GestureCatcher& operator=(GestureCatcher const&) = delete;

    // The first gesture that could not be made, empty when none.
    QString failure;

    static GestureCatcher*& current()
    {
        static GestureCatcher* catcher = nullptr;
        return catcher;
    }
    static bool caughtAny() { return current() && !current()->failure.isEmpty(); }
};

// Whether the gesture could be made: a check that fails goes to the
// catcher when one lives, else to the test, as QVERIFY2 does.
inline bool gestureMade(bool made, char const* statement, QString const& what, char const* file, int line)
{
    if (made)
        return true;
    if (GestureCatcher* const catcher = GestureCatcher::current()) {
        if (catcher->failure.isEmpty())
            catcher->failure = QStringLiteral("%1 (%2)").arg(what, QLatin1String(statement));
        return false;
    }
    return QTest::qVerify(false, statement, qPrintable(what), file, line);
}

#define KEYSCRIPT_VERIFY2(statement, what)                                                                   \
    do {                                                                                                     \
        if (!KeyScript::gestureMade(static_cast<bool>(statement), #statement, what, __FILE__, __LINE__))      \
            return;                                                                                          \
    } while (false)

// How the runtime of the first program answers: at once (each gesture
// waits until its answer was applied, the reference), 0.6 s after the
// last input, or so and behind an earlier batch that waited all along.
enum class Pace { AtOnce, Late, BehindAnEarlierBatch };

inline char const* paceName(Pace pace)
{
    switch (pace) {
    case Pace::AtOnce:
        return "answered at once";
    case Pace::Late:
        return "answered 0.6 s after the last key";
    case Pace::BehindAnEarlierBatch:
        return "behind an earlier batch";
    }
    return "";
}

// What the runtime answers, besides the focus, to a request of a field:
// more commands (a new window, a front call) and the field they make
// current.
struct Opening {
    QByteArray commands;
    int current = 0;
};

// The rows a program keeps besides the focus: the records of a table or
// of a screen array, its page and current row, the cells' values. The
// program's window holds them; the answering runtime hands each batch's
// events to them and puts the records that show the result into its
// answer.
class Rows {
public:
    virtual ~Rows() = default;
    // The program's first order.
    virtual QByteArray program() = 0;
    // Applies a batch's events, answers the records that show the result.
    virtual QByteArray answer(QString const& events) = 0;
    // The first row of data the page shows.
    virtual int offset() const = 0;
    // The node a request of node `id` makes current (the table or array
    // the node belongs to); 0 for a node of no rows.
    virtual int holder(int id) const = 0;
    // The table's or array's node.
    virtual int node() const = 0;
    // The program's action that moves the page away and back ("away", on
    // F6): the runtime moves the page three rows on in an order of its
    // own, and back in another, so that a row waiting for its grant leaves
    // the page and comes back.
    static int const AwayActionId = 52;
    static QByteArray awayAction() { return "{Action 52{{name \"away\"}{active \"1\"}{acceleratorName \"F6\"}}{}}"; }
    // The events of a batch as the program reads them: a cell's value by
    // its row of data rather than the page row that showed it, and the
    // attributes of a record in one order (the node first), as a program
    // reads them by name, so that plays whose pages moved or whose
    // requests gathered their attributes at other times compare.
    virtual QString read(QString const& events) const = 0;

    // The request that asks the rows to show the page from a row.
    static QString offsetRequest(int holder, int offset)
    {
        return QStringLiteral("{ConfigureEvent 0{{idRef \"%1\"}{offset \"%2\"}}{}}").arg(holder).arg(offset);
    }

protected:
    // Writes each value of a page row's cell (`pageRow` finds its page
    // row and column, -1 for another node) as "<column>.<row of data>".
    static QString readValues(QString const& events, std::function<QPair<int, int>(int)> const& pageRow, int offset)
    {
        return sortedAttributes(valuesByRow(events, pageRow, offset));
    }

private:
    static QString sortedAttributes(QString const& events)
    {
        static QRegularExpression const record(QStringLiteral("\\{(\\w+) 0\\{((?:\\{\\w+ \"[^\"]*\"\\})*)\\}\\{\\}\\}"));
        static QRegularExpression const attribute(QStringLiteral("\\{\\w+ \"[^\"]*\"\\}"));
        QString read;
        int done = 0;
        for (auto records = record.globalMatch(events); records.hasNext();) {
            QRegularExpressionMatch const r = records.next();
            QStringList attributes;
            for (auto pairs = attribute.globalMatch(r.captured(2)); pairs.hasNext();)
                attributes << pairs.next().captured(0);
            std::sort(attributes.begin(), attributes.end(), [](QString const& a, QString const& b) {
                bool const aNode = a.startsWith(QLatin1String("{idRef "));
                bool const bNode = b.startsWith(QLatin1String("{idRef "));
                return aNode != bNode ? aNode : a < b;
            });
            read += events.mid(done, r.capturedStart() - done) + QStringLiteral("{%1 0{%2}{}}").arg(r.captured(1), attributes.join(QString()));
            done = r.capturedEnd();
        }
        return read + events.mid(done);
    }

    static QString valuesByRow(QString const& events, std::function<QPair<int, int>(int)> const& pageRow, int offset)
    {
        static QRegularExpression const value(QStringLiteral("\\{idRef \"(\\d+)\"\\}\\{value "));
        QString read = events;
        QRegularExpressionMatchIterator it = value.globalMatch(events);
        QList<QRegularExpressionMatch> found;
        while (it.hasNext())
            found.prepend(it.next());
        for (QRegularExpressionMatch const& match : found) {
            QPair<int, int> const cell = pageRow(match.captured(1).toInt());
            if (cell.first >= 0)
                read.replace(match.capturedStart(1), match.capturedLength(1),
                             QStringLiteral("%1.%2").arg(cell.second).arg(offset + cell.first));
        }
        return read;
    }
};

// The rows of one Table (TableRuntime): node 100, its columns 1000 + c.
class TableRows : public Rows {
public:
    explicit TableRows(TableRuntime::Options const& options)
        : m_table(options)
        , m_columns(options.columns)
    {
    }
    QByteArray program() override { return m_table.program(); }
    QByteArray answer(QString const& events) override { return m_table.showRecords(events); }
    int offset() const override { return m_table.offset(); }
    int holder(int id) const override
    {
        bool const ofTable = id == TableRuntime::TableId
            || (id >= TableRuntime::columnId(0) && id < TableRuntime::columnId(m_columns));
        return ofTable ? TableRuntime::TableId : 0;
    }
    int node() const override { return TableRuntime::TableId; }
    QString read(QString const& events) const override
    {
        return readValues(
            events,
            [this](int id) {
                int const column = id / 100000 - 1;
                return column >= 0 && column < m_columns ? qMakePair(id % 100000, column) : qMakePair(-1, -1);
            },
            m_table.offset());
    }

private:
    TableRuntime m_table;
    int m_columns;
};

// The rows of one screen array (MatrixRuntime): node 100, the Value of
// page row i 1000 + i.
class ArrayRows : public Rows {
public:
    explicit ArrayRows(MatrixRuntime::Options const& options)
        : m_array(options)
    {
    }
    QByteArray program() override { return m_array.program(); }
    // An answer of the array's focus or value records only (none when
    // nothing changed), the runtime giving the focus in its own record.
    QByteArray answer(QString const& events) override { return m_array.showRecords(events); }
    int offset() const override { return m_array.offset(); }
    int holder(int id) const override { return id == MatrixRuntime::MatrixId ? id : 0; }
    int node() const override { return MatrixRuntime::MatrixId; }
    QString read(QString const& events) const override
    {
        int const page = m_array.pageSizeShown();
        return readValues(
            events,
            [page](int id) {
                int const row = id - MatrixRuntime::valueId(0);
                return row >= 0 && row < page ? qMakePair(row, 0) : qMakePair(-1, -1);
            },
            m_array.offset());
    }

private:
    MatrixRuntime m_array;
};

// How the rows' runtime pages when it grants a row: as its program
// keeps them (the granted row made current inside the page), from a
// row of data on ("runtime scrolls N": the granted row shows N page rows
// higher when it was on the first page), or away and back: an order that
// moves the page three rows on, so that the row leaves it, and then the
// grant that brings it back ("runtime scrolls away").
struct Paging {
    enum Kind { AsKept, From, AwayAndBack };
    Kind kind = AsKept;
    int from = 0;
};

// A runtime that answers each batch as a program does: a focus request
// (a cursor of a field that is not current) makes that field current with
// that caret, Tab
// the next field of `tabOrder`, Shift-Tab the previous one; a request of a
// field in `openings` brings its commands too. With `rows`, the program's
// table or screen array takes each batch's events too, a row or cursor
// asked of it makes it current, and its grants page as `paging` says.
// While `holding` it keeps its answer back. `records` is every event it
// got, in order (a cell's value by its row of data).
class AnsweringRuntime {
public:
    AnsweringRuntime(TcpRuntime& runtime, QList<int> tabOrder, int current)
        : m_runtime(runtime)
        , m_tabOrder(std::move(tabOrder))
        , m_current(current)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start(5);
    }

    QMap<int, Opening> openings;
    std::unique_ptr<Rows> rows;
    Paging paging;
    // More commands the answer to a batch holding that action brings
    // (the action made inactive), once.
    QMap<int, QByteArray> actionAnswers;
    bool holding = false;
    QString records;

    // Each answer also sets every field of `tabOrder` to the value the
    // program holds of it, as a program's dialog does with its variables:
    // the field's value in `tree` (the program's first tree), else the last
    // one the runtime got for it. A change shown that never reached the
    // runtime is put back.
    void answerValues(QByteArray const& tree)
    {
        static QRegularExpression const field(QStringLiteral("\\{FormField (\\d+)\\{\\{((?:\\{[^{}]*\\})*)\\}"));
        for (auto it = field.globalMatch(QString::fromUtf8(tree)); it.hasNext();) {
            QRegularExpressionMatch const match = it.next();
            QRegularExpressionMatch const value = valueAttribute().match(match.captured(2));
            if (value.hasMatch())
                m_values.insert(match.captured(1).toInt(), value.captured(1));
        }
        m_answersValues = true;
    }

    // No batch waits for its answer.
    bool idle() const { return m_waiting.isNull(); }

private:
    void poll()
    {
        quint8 type = 0;
        QByteArray body;
        static QRegularExpression const batch(QStringLiteral("^event _om \\d+\\{\\}\\{(.*)\\}\\n?$"),
                                              QRegularExpression::DotMatchesEverythingOption);
        while (m_waiting.isNull() && m_runtime.poll(type, body)) {
            QRegularExpressionMatch const match = batch.match(QString::fromUtf8(body));
            if (type == 1 && match.hasMatch()) {
                m_waiting = match.captured(1);
                records += rows ? rows->read(m_waiting) : m_waiting;
            }
        }
        if (!m_waiting.isNull() && !holding)
            answer();
    }

    void answer()
    {
        static QRegularExpression const event(QStringLiteral(
            "\\{(ConfigureEvent|KeyEvent|ActionEvent) 0\\{(?:\\{idRef \"(\\d+)\"\\})?(.*?)\\}\\{\\}\\}"));
        QByteArray commands;
        static QRegularExpression const caret(QStringLiteral("\\{cursor2? \"\\d+\"\\}"));
        for (auto it = event.globalMatch(m_waiting); it.hasNext();) {
            QRegularExpressionMatch const match = it.next();
            QString const attributes = match.captured(3);
            if (match.captured(1) == QLatin1String("ActionEvent")) {
                commands += actionAnswers.take(match.captured(2).toInt());
                continue;
            }
            if (match.captured(1) == QLatin1String("KeyEvent")) {
                int const at = m_tabOrder.indexOf(m_current);
                if (attributes.contains(QLatin1String("{keyName \"Tab\"}")) && at + 1 < m_tabOrder.size())
                    m_current = m_tabOrder.at(at + 1);
                else if (attributes.contains(QLatin1String("{keyName \"Shift-Tab\"}")) && at > 0)
                    m_current = m_tabOrder.at(at - 1);
                continue;
            }
            int const holder = rows ? rows->holder(match.captured(2).toInt()) : 0;
            int const id = holder ? holder : match.captured(2).toInt();
            QRegularExpressionMatch const value = valueAttribute().match(attributes);
            if (value.hasMatch())
                m_values.insert(match.captured(2).toInt(), value.captured(1));
            bool const request = attributes.contains(QLatin1String("{cursor "))
                || (holder && attributes.contains(QLatin1String("{currentRow ")));
            if (id == m_current || !request)
                continue;
            m_current = id;
            // A field made current shows the caret it was asked with (the
            // rows' runtime answers its table or array).
            if (!holder) {
                QByteArray carets;
                for (auto at = caret.globalMatch(attributes); at.hasNext();)
                    carets += at.next().captured(0).toUtf8();
                commands += "{un " + QByteArray::number(id) + "{" + carets + "}}";
            }
            if (openings.contains(id)) {
                Opening const opening = openings.take(id);
                commands += opening.commands;
                m_current = opening.current;
            }
        }
        if (rows)
            commands = answerRows() + commands;
        m_waiting = QString();
        if (m_answersValues) {
            for (int const id : m_tabOrder) {
                if (m_values.contains(id))
                    commands += "{un " + QByteArray::number(id) + "{{value \"" + m_values.value(id).toUtf8() + "\"}}}";
            }
        }
        // The answer makes the runtime wait for input again after orders
        // it sent while processing the batch.
        QByteArray const status = m_processing ? QByteArray("{runtimeStatus \"interactive\"}") : QByteArray();
        m_processing = false;
        m_runtime.send("om " + QByteArray::number(++m_order) + "{" + commands + "{un 0{{focus \""
                       + QByteArray::number(m_current) + "\"}" + status + "}}}\n");
    }

    // An order the runtime sends while it still processes the batch (a
    // page it shows on its way): it says it is processing, so that the
    // client takes it for no answer and sends nothing before the answer.
    void sendWhileProcessing(QByteArray const& records)
    {
        QByteArray const status = m_processing ? QByteArray() : QByteArray("{un 0{{runtimeStatus \"processing\"}}}");
        m_processing = true;
        m_runtime.send("om " + QByteArray::number(++m_order) + "{" + status + records + "}\n");
    }

    // A value attribute as the protocol writes it, escapes kept.
    static QRegularExpression const& valueAttribute()
    {
        static QRegularExpression const value(QStringLiteral("\\{value \"((?:[^\"\\\\]|\\\\.)*)\"\\}"));
        return value;
    }

    // The rows' records of the answer: a grant pages as `paging` says,
    // right after the request it grants, before what the client asked
    // after it in the same batch (a wheel turn); the page moved away goes
    // out in an order of its own, before the answer, as do the away
    // action's pages.
    QByteArray answerRows()
    {
        static QRegularExpression const configure(
            QStringLiteral("\\{ConfigureEvent 0\\{\\{idRef \"(\\d+)\"\\}((?:\\{\\w+ \"[^\"]*\"\\})*)\\}\\{\\}\\}"));
        QString events = m_waiting;
        if (events.contains(QStringLiteral("{ActionEvent 0{{idRef \"%1\"}}{}}").arg(Rows::AwayActionId))) {
            int const home = rows->offset();
            for (int const offset : {home + 3, home})
                sendWhileProcessing(rows->answer(Rows::offsetRequest(rows->node(), offset)));
        }
        int granted = 0;
        int after = 0;
        for (auto it = configure.globalMatch(events); it.hasNext();) {
            QRegularExpressionMatch const match = it.next();
            int const holder = rows->holder(match.captured(1).toInt());
            if (holder && match.captured(2).contains(QLatin1String("{currentRow "))) {
                granted = holder;
                after = match.capturedEnd();
            }
        }
        if (granted && paging.kind == Paging::From) {
            events.insert(after, Rows::offsetRequest(granted, paging.from));
        } else if (granted && paging.kind == Paging::AwayAndBack) {
            int const home = rows->offset();
            sendWhileProcessing(rows->answer(Rows::offsetRequest(granted, home + 3)));
            events.insert(after, Rows::offsetRequest(granted, home));
        }
        return rows->answer(events);
    }

    TcpRuntime& m_runtime;
    QList<int> m_tabOrder;
    int m_current;
    bool m_answersValues = false;
    QMap<int, QString> m_values;
    int m_order = 100;
    bool m_processing = false;
    QString m_waiting;
    QTimer m_poll;
};

// A second program in the same client, "other" current and holding a text.
inline QByteArray const otherProgramTree =
    "om 1{{an -1 UserInterface 0{{name \"other\"}{text \"Other\"}{currentWindow \"10\"}{focus \"21\"}"
    "{runtimeStatus \"interactive\"}}{"
    "{Window 10{{name \"o\"}{text \"Other window\"}}{"
    "{Form 11{{name \"f\"}}{{Grid 12{}{"
    "{FormField 21{{colName \"other\"}{active \"1\"}{dialogType \"Input\"}{value \"other\"}}"
    "{{Edit 22{{width \"10\"}{posY \"0\"}}{}}}}"
    "}}}}"
    "{Dialog 50{{active \"1\"}}{{DialogInfo 51{{dialogType \"Input\"}}{}}}}"
    "}}}}}\n";

// The widget of a field: "name" in the window "w", "window:name" in
// another one.
inline QWidget* fieldWidget(QString const& field)
{
    int const colon = field.indexOf(QLatin1Char(':'));
    QString const window = colon < 0 ? QStringLiteral("w") : field.left(colon);
    return EndToEnd::widget<QWidget>(window + QStringLiteral("_FormField_") + field.mid(colon + 1));
}

// What a field shows: its text, a combo's item, a box's state.
inline QString shown(QWidget* field)
{
    if (auto* const box = qobject_cast<QCheckBox*>(field))
        return box->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    if (auto* const combo = qobject_cast<QComboBox*>(field); combo && !combo->isEditable())
        return combo->currentText();
    if (auto* const text = qobject_cast<QTextEdit*>(field) ? qobject_cast<QTextEdit*>(field) : field->findChild<QTextEdit*>())
        return text->toPlainText();
    auto* const edit = qobject_cast<QLineEdit*>(field) ? qobject_cast<QLineEdit*>(field) : field->findChild<QLineEdit*>();
    return edit ? edit->text() : QStringLiteral("<unknown>");
}

// What each table and screen array of the sessions shows: its first row
// of data and current row, and what each cell of its page shows (its
// text, its box's state), the open editor's text too.
inline void rowsShown(QMap<QString, QString>& values)
{
    for (CFEAui* const session : CFEAui::getSessions()) {
        Shared<Node> const root = session->getView() ? session->getView()->getNode(0) : Shared<Node>();
        for (char const* const tag : {"Table", "Matrix"}) {
            for (Shared<Node> const& node : root ? root->getChildrenList(tag, true) : QList<Shared<Node>>()) {
                auto* const table = dynamic_cast<NTable*>(node.node());
                auto* const array = dynamic_cast<NMatrix*>(node.node());
                QString const name = QStringLiteral("rows ") + node->getAUIName();
                values.insert(name, QStringLiteral("offset %1, current row %2")
                                        .arg(table ? table->getAUIOffset() : array->getAUIOffset())
                                        .arg(table ? table->getAUICurrentRow() : array->getAUICurrentRow()));
                auto* const view = qobject_cast<QAbstractItemView*>(node->getMainWidget());
                QStringList cells;
                for (int row = 0; view && row < view->model()->rowCount(); ++row) {
                    for (int column = 0; column < view->model()->columnCount(); ++column) {
                        QModelIndex const index = view->model()->index(row, column);
                        QWidget* const editor = view->indexWidget(index);
                        QVariant const state = index.data(Qt::CheckStateRole);
                        cells << index.data().toString() + (state.isValid() ? QStringLiteral("[%1]").arg(state.toInt()) : QString())
                                + (editor ? QStringLiteral("<") + shown(editor) + QStringLiteral(">") : QString());
                    }
                }
                for (int row = 0; array && !view && row < array->getAUIPageSize(); ++row) {
                    Shared<NValue> const value = array->getValue(row);
                    cells << (value && value->getMainWidget() ? shown(value->getMainWidget()) : QStringLiteral("-"));
                }
                values.insert(name + QStringLiteral(" page"), cells.join(QLatin1Char('|')));
            }
        }
    }
}

// Every field of every session's windows and what it shows, its tables'
// and screen arrays' rows, the pop-up or dialog open, the clipboard and the
// widget that has the focus.
inline QMap<QString, QString> screen()
{
    QMap<QString, QString> values;
    QRegularExpression const name(QStringLiteral("_FormField_"));
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // A pop-up closed (a calendar built at its first opening) shows
        // nothing.
        if ((top->windowFlags() & Qt::Popup) == Qt::Popup && !top->isVisible())
            continue;
        for (QWidget* field : top->findChildren<QWidget*>(name)) {
            if (field->objectName().contains(name) && !field->objectName().contains(QLatin1Char('.')))
                values.insert(field->objectName(), shown(field));
        }
    }
    rowsShown(values);
    if (QWidget* const popup = QApplication::activePopupWidget())
        values.insert(QStringLiteral("open pop-up"), popup->metaObject()->className());
    if (QWidget* const modal = QApplication::activeModalWidget())
        values.insert(QStringLiteral("open dialog"), modal->metaObject()->className());
    values.insert(QStringLiteral("clipboard"), QGuiApplication::clipboard()->text());
    if (QWidget* const focus = QApplication::focusWidget())
        values.insert(QStringLiteral("focus"), focus->objectName());
    return values;
}

// What the modal dialog open shows: its class and the text of each line
// edit on its page ("QFileDialog fileNameEdit=abc"); empty when none is
// open.
inline QString dialogShown()
{
    QWidget* const modal = QApplication::activeModalWidget();
    if (!modal)
        return QString();
    QStringList shown{QString::fromLatin1(modal->metaObject()->className())};
    for (QLineEdit* edit : modal->findChildren<QLineEdit*>()) {
        if (edit->isVisible())
            shown << edit->objectName() + QLatin1Char('=') + edit->text();
    }
    return shown.join(QLatin1Char(' '));
}

// A push button of any window shown by its text (the monitor window's
// "About..."), null when none shows.
inline QAbstractButton* shownButton(QString const& text)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (QAbstractButton* button : top->findChildren<QAbstractButton*>()) {
            if (button->isVisible() && button->text().remove(QLatin1Char('&')) == text)
                return button;
        }
    }
    return nullptr;
}

// What a person clicks by its text (a menu bar title, a tool bar item, a
// Button) is looked for where it shows: in the active window first, then
// in zel's other shown windows, taken in the order of their titles so that
// a route plays the same every time. After a dialog or another window took
// the front, the person still clicks the program's window behind it.
template <class Find>
auto inShownWindow(Find find) -> decltype(find(nullptr))
{
    QWidget* const active = QApplication::activeWindow();
    if (active) {
        if (auto found = find(active))
            return found;
    }
    QMap<QString, QWidget*> windows;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != active && top->isVisible() && top->windowType() != Qt::Popup)
            windows.insertMulti(top->windowTitle(), top);
    }
    for (QWidget* window : windows) {
        if (auto found = find(window))
            return found;
    }
    return nullptr;
}

// One gesture of a script: "click FIELD", "right-click FIELD",
// "middle-click FIELD" (at the end of its text), "arrow FIELD" (a click on
// the right end of the field, a combo box's arrow), "double-click FIELD",
// "drag FIELD" (from the start of its text to the end; both made a part
// at a time: "left-press", "left-press-again", "left-move", "left-release"
// FIELD, at "start" or "end"), "wheel FIELD N"
// (N notches, down when negative), "key K" (a character, or a key in angle
// brackets: "<Tab>", "<Shift+E>", "<Shift+Home>"; typeKey), "mnemonic K"
// (Alt and the key), "compose TEXT" (an input method's committed text),
// "menu TITLE" (a click on that menu bar title), "entry TEXT" (a click on
// that entry of the menu open), "toolbar TEXT", "button TEXT" (a click on
// that tool bar item or Button; these three in any shown window,
// inShownWindow), "activate TITLE" (the person brings that
// window to the front), "clipboard TEXT" and "selection TEXT" (what another
// program copied, or selected), "click-button TEXT" (a push button of any
// window, zel's own monitor window's too, clicked from the event loop so
// that the script goes on in a dialog it opens). "look" notes what the
// modal dialog open shows (Play::looks). "answer" lets a late runtime
// answer what it holds, and answer at once from then on, until "hold"
// makes it answer at the pace again ("late": late, with no earlier batch
// sent again). On a table or screen array the
// field is "NAME ROW [COLUMN]" (rowTarget): "click t 3 c1", "double-click
// m 2", "right-click t 4 c0"; "press NAME ROW [COLUMN]" holds the left
// button down there until "release", so that an answer can come between;
// "wheel NAME N" turns over its rows; "runtime scrolls N" or "runtime
// scrolls away" says how the runtime pages its grants (Play::paging).
inline QStringList gestures(QStringList const& script)
{
    QStringList out;
    for (QString const& step : script) {
        // A double click and a drag are made a part at a time, as a person
        // makes them: the runtime answering at once answers the press
        // before the release or the second press comes.
        QString const field = step.section(QLatin1Char(' '), 1);
        if (step.startsWith(QLatin1String("double-click "))) {
            out << QStringLiteral("left-press ") + field << QStringLiteral("left-release ") + field
                << QStringLiteral("left-press-again ") + field << QStringLiteral("left-release ") + field;
            continue;
        }
        if (step.startsWith(QLatin1String("drag "))) {
            out << QStringLiteral("left-press %1 start").arg(field) << QStringLiteral("left-move %1 end").arg(field)
                << QStringLiteral("left-release %1 end").arg(field);
            continue;
        }
        if (!step.startsWith(QLatin1String("type "))) {
            out << step;
            continue;
        }
        QString const text = step.mid(5);
        for (int i = 0; i < text.size(); ++i) {
            int const end = text.at(i) == QLatin1Char('<') ? text.indexOf(QLatin1Char('>'), i) : -1;
            out << QStringLiteral("key ") + (end > i ? text.mid(i, end - i + 1) : text.mid(i, 1));
            if (end > i)
                i = end;
        }
    }
    return out;
}

// Where a click puts the caret: a text edit's viewport, a line edit of the
// field, else the field.
inline QWidget* clickTarget(QWidget* field)
{
    if (auto* const text = qobject_cast<QTextEdit*>(field) ? qobject_cast<QTextEdit*>(field) : field->findChild<QTextEdit*>())
        return text->viewport();
    auto* const edit = field->findChild<QLineEdit*>();
    return qobject_cast<QLineEdit*>(field) || !edit ? field : edit;
}

inline Qt::Key namedKey(QString const& name)
{
    static QMap<QString, Qt::Key> const named{{"<Tab>", Qt::Key_Tab},         {"<Return>", Qt::Key_Return},
                                              {"<Escape>", Qt::Key_Escape},   {"<Backspace>", Qt::Key_Backspace},
                                              {"<Down>", Qt::Key_Down},       {"<Space>", Qt::Key_Space},
                                              {"<Shift>", Qt::Key_Shift},     {"<Control>", Qt::Key_Control},
                                              {"<F6>", Qt::Key_F6},           {"<F8>", Qt::Key_F8},
                                              {"<F7>", Qt::Key_F7},           {"<F10>", Qt::Key_F10},
                                              {"<Home>", Qt::Key_Home},       {"<End>", Qt::Key_End}};
    return named.value(name, Qt::Key_unknown);
}

// Types one key into the window as the platform delivers it: a character,
// a named key ("<Tab>"), a character or named key with Shift held
// ("<Shift+E>", "<Shift+Home>": Shift's own press and release come around
// it), or a line feed (Control+J, whose text is the control character).
// A named key pressed and released in the window as the platform gives
// them: when the press closes the window (Escape in a menu that goes with
// it), the release goes nowhere, as the window system's would.
inline void namedKeyClick(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QPointer<QWindow> const target(window);
    QTest::keyPress(window, key, modifiers);
    if (target)
        QTest::keyRelease(window, key, modifiers);
}

inline void typeKey(QWindow* window, QString const& key)
{
    Qt::Key const named = namedKey(key);
    if (named != Qt::Key_unknown)
        namedKeyClick(window, named);
    else if (key == QLatin1String("<Linefeed>"))
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key_J, QStringLiteral("\n"), Qt::ControlModifier);
    else if (key.startsWith(QLatin1String("<Shift+")) && key.size() == 9)
        QTest::keyClick(window, key.at(7).toLatin1(), Qt::ShiftModifier);
    else if (key.startsWith(QLatin1String("<Shift+")) && namedKey(QLatin1Char('<') + key.mid(7)) != Qt::Key_unknown)
        namedKeyClick(window, namedKey(QLatin1Char('<') + key.mid(7)), Qt::ShiftModifier);
    else
        QTest::keyClick(window, key.at(0).toLatin1());
}

// The text of a menu entry or title without its mnemonic and shortcut.
inline QString entryText(QAction const* action)
{
    return action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
}

// A press, release, click or double click of the button at `where` of the
// widget, through its window as the platform delivers it; a press brings
// the window to the front first, as the window manager does.
inline void mouseThroughWindow(QTest::MouseAction action, QWidget* at, Qt::MouseButton button, QPoint const& where)
{
    if (XSession::inside()) {
        // The window manager brings the window to the front on the press.
        bool const made = action == QTest::MousePress ? RealInput::press(at, button, where)
            : action == QTest::MouseRelease          ? RealInput::release(at, button, where)
            : action == QTest::MouseMove             ? (RealInput::moveTo(at, where), true)
                                                     : RealInput::click(at, button, where);
        KEYSCRIPT_VERIFY2(made, QStringLiteral("the pointer over ") + at->objectName());
        return;
    }
    QWidget* const window = at->window();
    if (!window->isActiveWindow() && !(window->windowFlags() & Qt::Popup)) {
        window->activateWindow();
        KEYSCRIPT_VERIFY2(QTest::qWaitForWindowActive(window), window->windowTitle());
    }
    QPoint const inWindow = at->mapTo(window, where);
    switch (action) {
    case QTest::MouseClick:
        QTest::mouseClick(window->windowHandle(), button, Qt::NoModifier, inWindow);
        break;
    case QTest::MouseDClick:
        QTest::mouseDClick(window->windowHandle(), button, Qt::NoModifier, inWindow);
        break;
    case QTest::MousePress:
        QTest::mousePress(window->windowHandle(), button, Qt::NoModifier, inWindow);
        break;
    case QTest::MouseRelease:
        QTest::mouseRelease(window->windowHandle(), button, Qt::NoModifier, inWindow);
        break;
    case QTest::MouseMove:
        QTest::mouseMove(window->windowHandle(), inWindow);
        break;
    }
}

// One part of a gesture of the left button at `where` of the widget,
// through its window as the platform delivers it, on the platform's clock:
// a press comes long after the gesture before (no double click with it),
// a second press (`again`) soon after the release before, so that the
// platform makes a double click of it, as a person's quick second press.
inline void leftButtonThroughWindow(QEvent::Type type, QWidget* at, QPoint const& where, bool again = false)
{
    if (XSession::inside()) {
        // The X server's clock tells a second press from a new one.
        mouseThroughWindow(type == QEvent::MouseButtonPress     ? QTest::MousePress
                               : type == QEvent::MouseButtonRelease ? QTest::MouseRelease
                                                                    : QTest::MouseMove,
                           at, Qt::LeftButton, where);
        return;
    }
    QWidget* const window = at->window();
    if (type == QEvent::MouseButtonPress && !window->isActiveWindow() && !(window->windowFlags() & Qt::Popup)) {
        window->activateWindow();
        KEYSCRIPT_VERIFY2(QTest::qWaitForWindowActive(window), window->windowTitle());
    }
    QPoint const inWindow = at->mapTo(window, where);
    QTest::lastMouseTimestamp += type == QEvent::MouseButtonPress && !again ? QTest::mouseDoubleClickInterval : 80;
    qt_handleMouseEvent(window->windowHandle(), inWindow, window->mapToGlobal(inWindow),
                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::LeftButton, type,
                        Qt::NoModifier, QTest::lastMouseTimestamp);
    if (type == QEvent::MouseButtonRelease)
        QTest::lastMouseTimestamp += 1;
}

// A part of a double click or a drag ("left-press", "left-press-again",
// "left-move", "left-release") on `at`, at the point `point` names ("start"
// or "end" of the area, where the text is), else at `where`.
inline void leftButtonPart(QString const& what, QWidget* at, QRect const& area, QPoint const& where,
                           QString const& point)
{
    QPoint const on = point == QLatin1String("start") ? QPoint(area.left() + 2, where.y())
        : point == QLatin1String("end")                 ? QPoint(area.left() + area.width() - 4, where.y())
                                                        : where;
    QEvent::Type const type = what == QLatin1String("left-move") ? QEvent::MouseMove
        : what == QLatin1String("left-release")                 ? QEvent::MouseButtonRelease
                                                                 : QEvent::MouseButtonPress;
    leftButtonThroughWindow(type, at, on, what == QLatin1String("left-press-again"));
}

// The window that has the keyboard (a menu that closed may leave no focus
// window until the platform activates one again, or stay the focus window
// here, hidden, where a window system gives the keyboard back to the
// window under it).
inline QWindow* keyboardWindow()
{
    QWindow* window = QGuiApplication::focusWindow();
    if ((!window || !window->isVisible()) && QApplication::activeWindow())
        window = QApplication::activeWindow()->windowHandle();
    return window;
}

// The table or screen array named so in a window of a session, null when
// none is.
inline Shared<Node> rowsNode(QString const& name)
{
    for (CFEAui* const session : CFEAui::getSessions()) {
        Shared<Node> const root = session->getView() ? session->getView()->getNode(0) : Shared<Node>();
        for (char const* const tag : {"Table", "Matrix"}) {
            for (Shared<Node> const& node : root ? root->getChildrenList(tag, true) : QList<Shared<Node>>()) {
                if (node->getAUIName() == name)
                    return node;
            }
        }
    }
    return Shared<Node>();
}

// Turns the mouse wheel by `notches` (down when negative) with the pointer
// at `where` on `at`: a notch is 120 eighths of a degree. As the window
// system delivers it: a window that a modal dialog blocks gets nothing, an
// open pop-up takes the turn, else it goes to the widget under the pointer
// and up its parents until one takes it.
inline void turnWheel(QWidget* at, QPoint const& where, int notches)
{
    if (XSession::inside()) {
        KEYSCRIPT_VERIFY2(RealInput::wheel(at, where, notches), QStringLiteral("the pointer over ") + at->objectName());
        return;
    }
    QWidget* const window = at->window();
    QWidget const* const modal = QApplication::activeModalWidget();
    if (modal && modal != window && !modal->isAncestorOf(window))
        return;
    QPoint const inWindow = at->mapTo(window, where);
    QWheelEvent wheel(inWindow, window->mapToGlobal(inWindow), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(window->windowHandle(), &wheel);
}

// A gesture aimed at a row the page does not show fails the script.
inline bool notOnThePage(QString const& argument, QWidget*& at)
{
    at = nullptr;
    gestureMade(false, "on the page", argument, __FILE__, __LINE__);
    return true;
}

// Where a gesture on a row of a table or screen array is aimed, "NAME ROW
// [COLUMN]": the cell of the table "NAME" in the column named COLUMN, or
// the screen array's field, on the page row that shows the row of data
// ROW now (a person aims at the row they see, wherever the page put it).
// False when NAME is no table or array; a failure when the row is not on
// the page.
inline bool rowTarget(QString const& argument, QWidget*& at, QPoint& where)
{
    QStringList const words = argument.split(QLatin1Char(' '));
    Shared<Node> const node = words.size() >= 2 ? rowsNode(words.at(0)) : Shared<Node>();
    if (!node)
        return false;
    int const row = words.at(1).toInt();
    if (auto* const table = dynamic_cast<NTable*>(node.node())) {
        auto* const view = qobject_cast<WTableView*>(table->getMainWidget());
        int column = -1;
        for (int c = 0; table->getColumn(c); ++c)
            column = table->getColumn(c)->getAUIColName() == words.value(2) ? c : column;
        int const pageRow = row - table->getAUIOffset();
        QModelIndex const index = view ? view->model()->index(pageRow, column) : QModelIndex();
        if (!index.isValid() || pageRow >= view->visiblePageSize())
            return notOnThePage(argument, at);
        QAbstractItemView* const part = view->getQAIVForIndex(index);
        at = (part ? part : view)->viewport();
        where = (part ? part : view)->visualRect(index).center();
        return true;
    }
    auto* const array = dynamic_cast<NMatrix*>(node.node());
    int const pageRow = row - (array ? array->getAUIOffset() : 0);
    if (auto* const view = array ? qobject_cast<WMatrix*>(array->getMainWidget()) : nullptr) {
        QModelIndex const index = view->model()->index(pageRow, 0);
        if (!index.isValid() || pageRow >= view->visiblePageSize())
            return notOnThePage(argument, at);
        at = view->viewport();
        where = view->visualRect(index).center();
        return true;
    }
    Shared<NValue> const value = array && pageRow >= 0 && pageRow < array->getAUIPageSize() ? array->getValue(pageRow) : Shared<NValue>();
    QWidget* const field = value ? value->getMainWidget() : nullptr;
    if (!field)
        return notOnThePage(argument, at);
    at = clickTarget(field);
    where = QPoint(qMin(6, at->width() / 2), qMin(at->height() / 2, 8));
    return true;
}

// The window and point of the last press of a "press" gesture, where its
// "release" comes: the person holds the pointer still.
struct HeldPress {
    QPointer<QWidget> window;
    QPoint where;
};
inline HeldPress& heldPress()
{
    static HeldPress held;
    return held;
}

// Plays a gesture made on a row of a table or screen array (rowTarget),
// a "release" of the button a "press" held, a wheel turn over rows; false
// for a gesture on no rows.
inline bool playOnRows(QString const& what, QString const& argument)
{
    static QStringList const onRows{"click", "right-click", "middle-click", "press"};
    QWidget* rowAt = nullptr;
    QPoint rowPoint;
    if (what.startsWith(QLatin1String("left-")) && rowTarget(argument, rowAt, rowPoint)) {
        // A part of a double click or a drag, on the cell's or the field's
        // area.
        if (!rowAt)
            return true;
        auto const* const view = qobject_cast<QAbstractItemView*>(rowAt->parentWidget());
        QRect const area = view ? view->visualRect(view->indexAt(rowPoint)) : rowAt->rect();
        leftButtonPart(what, rowAt, area, rowPoint, argument.section(QLatin1Char(' '), -1));
    } else if (onRows.contains(what) && rowTarget(argument, rowAt, rowPoint)) {
        if (!rowAt)
            return true;
        static QMap<QString, QTest::MouseAction> const actions{{"click", QTest::MouseClick},
                                                                 {"right-click", QTest::MouseClick},
                                                                 {"middle-click", QTest::MouseClick},
                                                                 {"press", QTest::MousePress}};
        Qt::MouseButton const button = what == QLatin1String("right-click") ? Qt::RightButton
            : what == QLatin1String("middle-click")                         ? Qt::MiddleButton
                                                                            : Qt::LeftButton;
        mouseThroughWindow(actions.value(what), rowAt, button, rowPoint);
        heldPress() = {rowAt->window(), rowAt->mapTo(rowAt->window(), rowPoint)};
    } else if (what == QLatin1String("release")) {
        QWidget* const window = heldPress().window;
        if (!gestureMade(window, "a press before it", QStringLiteral("release"), __FILE__, __LINE__))
            return true;
        if (XSession::inside())
            RealInput::release(nullptr, Qt::LeftButton, QPoint());
        else
            QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, heldPress().where);
    } else if (what == QLatin1String("wheel") && rowsNode(argument.section(QLatin1Char(' '), 0, 0))) {
        // Over the rows: the table's page, or the field of an array's
        // first page row.
        Shared<Node> const node = rowsNode(argument.section(QLatin1Char(' '), 0, 0));
        auto* const shownAsTable = qobject_cast<QAbstractItemView*>(node->getMainWidget());
        auto* const array = dynamic_cast<NMatrix*>(node.node());
        Shared<NValue> const first = array ? array->getValue(0) : Shared<NValue>();
        QWidget* const over = shownAsTable ? shownAsTable->viewport()
            : first && first->getMainWidget() ? clickTarget(first->getMainWidget())
                                              : nullptr;
        if (!gestureMade(over, "rows shown", argument, __FILE__, __LINE__))
            return true;
        turnWheel(over, over->rect().center(), argument.section(QLatin1Char(' '), 1).toInt());
    } else {
        return false;
    }
    return true;
}

// Plays one gesture as a person does: keys go to the window that has the
// keyboard, through the platform's path (a pop-up open takes them), a
// composed text to the focus object, as the input method sends it.
inline void play(QString const& gesture)
{
    QString const what = gesture.section(QLatin1Char(' '), 0, 0);
    QString const argument = gesture.section(QLatin1Char(' '), 1);
    static QStringList const onFields{"click",     "right-click",  "middle-click", "arrow",           "wheel",
                                      "left-press", "left-press-again", "left-move", "left-release"};
    if (playOnRows(what, argument))
        return;
    if (onFields.contains(what)) {
        QWidget* const field = fieldWidget(argument.section(QLatin1Char(' '), 0, 0));
        KEYSCRIPT_VERIFY2(field, argument);
        // Through the window, as the platform delivers it: a right press
        // brings its context menu event, a second press its double click.
        QWidget* const at = clickTarget(field);
        QRect const area = at->rect();
        int const y = qMin(at->height() / 2, 8);
        QPoint const where(qMin(6, at->width() / 2), y);
        QPoint const end(at->width() - 4, y);
        if (what == QLatin1String("click")) {
            mouseThroughWindow(QTest::MouseClick, at, Qt::LeftButton, where);
        } else if (what == QLatin1String("arrow")) {
            mouseThroughWindow(QTest::MouseClick, field, Qt::LeftButton, QPoint(field->width() - 6, field->height() / 2));
        } else if (what == QLatin1String("right-click")) {
            mouseThroughWindow(QTest::MouseClick, at, Qt::RightButton, where);
        } else if (what == QLatin1String("middle-click")) {
            mouseThroughWindow(QTest::MouseClick, at, Qt::MiddleButton, end);
        } else if (what.startsWith(QLatin1String("left-"))) {
            // The parts of a double click and of a drag (from the start of
            // the text to its end).
            leftButtonPart(what, at, area, where, argument.section(QLatin1Char(' '), -1));
        } else {
            turnWheel(at, where, argument.section(QLatin1Char(' '), 1).toInt());
        }
    } else if (XSession::inside() && (what == QLatin1String("key") || what == QLatin1String("mnemonic"))) {
        // For the window the X server gives the keyboard.
        RealInput::key(argument, what == QLatin1String("mnemonic"));
    } else if (what == QLatin1String("key") || what == QLatin1String("mnemonic")) {
        QWindow* const window = keyboardWindow();
        KEYSCRIPT_VERIFY2(window, gesture);
        if (what == QLatin1String("mnemonic"))
            QTest::keyClick(window, argument.at(0).toLatin1(), Qt::AltModifier);
        else
            typeKey(window, argument);
    } else if (what == QLatin1String("menu")) {
        QMenuBar* bar = nullptr;
        QAction* const title = inShownWindow([&](QWidget* window) -> QAction* {
            QMenuBar* const inWindow = window->findChild<QMenuBar*>();
            QAction* found = nullptr;
            for (QAction* const action : inWindow ? inWindow->actions() : QList<QAction*>())
                found = entryText(action) == argument ? action : found;
            if (found)
                bar = inWindow;
            return found;
        });
        KEYSCRIPT_VERIFY2(title, gesture);
        mouseThroughWindow(QTest::MouseClick, bar, Qt::LeftButton, bar->actionGeometry(title).center());
    } else if (what == QLatin1String("entry")) {
        auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        KEYSCRIPT_VERIFY2(menu, gesture);
        QAction* entry = nullptr;
        for (QAction* const action : menu->actions())
            entry = entryText(action) == argument ? action : entry;
        KEYSCRIPT_VERIFY2(entry, gesture);
        mouseThroughWindow(QTest::MouseClick, menu, Qt::LeftButton, menu->actionGeometry(entry).center());
    } else if (what == QLatin1String("toolbar") || what == QLatin1String("button")) {
        QAbstractButton* const button = inShownWindow([&](QWidget* window) -> QAbstractButton* {
            QAbstractButton* found = nullptr;
            for (QAbstractButton* const candidate : window->findChildren<QAbstractButton*>()) {
                bool const inToolBar = qobject_cast<QToolBar*>(candidate->parentWidget());
                if (candidate->isVisible() && inToolBar == (what == QLatin1String("toolbar"))
                    && candidate->text().remove(QLatin1Char('&')) == argument)
                    found = candidate;
            }
            return found;
        });
        KEYSCRIPT_VERIFY2(button, gesture);
        mouseThroughWindow(QTest::MouseClick, button, Qt::LeftButton, button->rect().center());
    } else if (what == QLatin1String("clipboard") || what == QLatin1String("selection")) {
        QGuiApplication::clipboard()->setText(argument, what == QLatin1String("clipboard") ? QClipboard::Clipboard
                                                                                        : QClipboard::Selection);
    } else if (what == QLatin1String("compose")) {
        QObject* const focus = QGuiApplication::focusObject();
        KEYSCRIPT_VERIFY2(focus, gesture);
        QInputMethodEvent text;
        text.setCommitString(argument);
        QCoreApplication::sendEvent(focus, &text);
    } else if (what == QLatin1String("click-button")) {
        QPointer<QAbstractButton> const button = shownButton(argument);
        KEYSCRIPT_VERIFY2(button, argument);
        if (XSession::inside()) {
            // A dialog the click opens runs its own loop once the click
            // arrives, and the play goes on inside it.
            mouseThroughWindow(QTest::MouseClick, button, Qt::LeftButton, button->rect().center());
            return;
        }
        QWidget* const window = button->window();
        if (!window->isActiveWindow()) {
            window->activateWindow();
            KEYSCRIPT_VERIFY2(QTest::qWaitForWindowActive(window), window->windowTitle());
        }
        // Made from the event loop: a dialog the button opens runs its own
        // loop inside the click, and the person goes on in that dialog.
        QTimer::singleShot(0, button, [button] {
            if (button)
                QTest::mouseClick(button->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                  button->mapTo(button->window(), button->rect().center()));
        });
    } else if (what == QLatin1String("activate")) {
        QWidget* const window = EndToEnd::shownWindows().value(argument);
        KEYSCRIPT_VERIFY2(window, argument);
        if (XSession::inside())
            RealInput::activate(window);
        else
            window->activateWindow();
    } else {
        QFAIL(qPrintable(gesture));
    }
}

// Tells a client that spends the processor with nothing to show for it (a
// replay turning for ever) from one that waits: while it is `waiting` for
// nothing (no runtime holds a batch) and still not settled, the GUI
// thread's processor time against the wall clock over a few seconds of
// regular turns of the event loop. A turn that takes long (a dialog built
// in one go) starts the count again: it is work, not a spin.
class HangWatch {
public:
    explicit HangWatch(std::function<bool()> waiting)
        : m_waiting(std::move(waiting))
    {
        QObject::connect(&m_tick, &QTimer::timeout, [this] { tick(); });
        m_tick.start(TickMs);
    }

    bool hung() const { return m_hung; }

private:
    static constexpr int TickMs = 50;
    static constexpr int LongTurnMs = 500;
    static constexpr int WindowMs = 3000;
    static constexpr int Turns = 20;
    // A test's wait (QTest::qWaitFor) sleeps 10 ms between turns of the
    // event loop, so a replay turning for ever in it spends a tenth of the
    // time or more; a client with nothing to do, under 2 %.
    static constexpr double SpentShare = 0.05;

    static qint64 threadCpuMs()
    {
        timespec spent{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
        return qint64(spent.tv_sec) * 1000 + spent.tv_nsec / 1000000;
    }

    void tick()
    {
        bool const longTurn = m_lastTick.isValid() && m_lastTick.elapsed() > LongTurnMs;
        m_lastTick.start();
        if (m_hung)
            return;
        if (m_waiting() || longTurn) {
            m_since.invalidate();
            return;
        }
        if (!m_since.isValid() || m_since.elapsed() > 2 * WindowMs) {
            m_since.start();
            m_cpuAtStart = threadCpuMs();
            m_turns = 0;
            return;
        }
        ++m_turns;
        qint64 const wall = m_since.elapsed();
        qint64 const spent = threadCpuMs() - m_cpuAtStart;
        if (wall >= WindowMs && m_turns >= Turns && double(spent) >= SpentShare * double(wall)) {
            qWarning("the client spent %lld ms of processor in %lld ms with nothing settling", spent, wall);
            m_hung = true;
        }
    }

    std::function<bool()> m_waiting;
    QTimer m_tick;
    QElapsedTimer m_lastTick;
    QElapsedTimer m_since;
    qint64 m_cpuAtStart = 0;
    int m_turns = 0;
    bool m_hung = false;
};

// The sessions and runtimes of one play: the first program's runtime, and
// the others', each answering as a program does.
class Play {
public:
    struct Program {
        QByteArray tree;
        QString title;
        QList<int> tabOrder;
        int current = 0;
        QMap<int, Opening> openings;
        // Its runtime's answers set its fields' values
        // (AnsweringRuntime::answerValues).
        bool answersValues = false;
        // The program's table or screen array: it makes the program's
        // first order (`tree` is not used) and answers with the runtime.
        std::function<std::unique_ptr<Rows>()> rows = {};
        QMap<int, QByteArray> actionAnswers = {};
    };

    // The offscreen platform has no window manager: when a dialog closes,
    // the first program's current window is given the activation back, as a
    // window manager does. A pop-up or dialog that keys never reached is closed
    // after a while: the script fails instead of waiting for ever.
    Play()
        : m_hangWatch([this] { return quiet() || !runtimesIdle(); })
    {
        QObject::connect(&m_windowManager, &QTimer::timeout, [this] {
            QWidget* const open = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                                    : QApplication::activeModalWidget();
            if (open != m_open) {
                m_open = open;
                m_openSince.start();
            } else if (open && m_openSince.hasExpired(15000)) {
                qWarning("the pop-up or dialog %s took no keys", open->metaObject()->className());
                m_closedUnanswered = true;
                if (!QMetaObject::invokeMethod(open, "reject"))
                    open->close();
            }
            // On the X display the window manager does it.
            if (XSession::inside() || QApplication::activeWindow() || QApplication::activePopupWidget()
                || views().isEmpty())
                return;
            Shared<NWindow> const window = views().front()->getCurrentWindowNode();
            if (window && window->getMainWidget() && window->getMainWidget()->window()->isVisible())
                window->getMainWidget()->window()->activateWindow();
        });
        m_windowManager.start(20);
    }

    ~Play()
    {
        m_answering.clear();
        for (auto& runtime : m_runtimes)
            runtime->close();
        QTRY_VERIFY_WITH_TIMEOUT(CFEAui::getSessions().isEmpty(), 30000);
    }

    // Starts the programs, each answered at once, until its window is
    // active and settled.
    bool start(QList<Program> const& programs)
    {
        for (Program const& program : programs) {
            auto runtime = std::make_unique<TcpRuntime>();
            if (m_runtimes.empty())
                EndToEnd::keepListeningForTrustedRuntime();
            bool const connected = runtime->connect(Monitor::getInstance()->getPort())
                && runtime->handshake().startsWith("meta Client{");
            if (!connected)
                return false;
            std::unique_ptr<Rows> rows = program.rows ? program.rows() : nullptr;
            runtime->send(rows ? rows->program() : program.tree);
            if (!EndToEnd::activeWindow(program.title))
                return false;
            m_answering.push_back(std::make_unique<AnsweringRuntime>(*runtime, program.tabOrder, program.current));
            m_answering.back()->openings = program.openings;
            if (program.answersValues)
                m_answering.back()->answerValues(program.tree);
            m_answering.back()->rows = std::move(rows);
            m_answering.back()->actionAnswers = program.actionAnswers;
            m_runtimes.push_back(std::move(runtime));
            if (!settle())
                return false;
        }
        return true;
    }

    // Brings the window with that title to the front, as a person does
    // before the script starts, until it is active and settled.
    bool activate(QString const& title) { return EndToEnd::activeWindow(title) && settle(); }

    // A pop-up or dialog that keys never reached had to be closed.
    bool closedUnanswered() const { return m_closedUnanswered; }

    // Plays the script; the first program's runtime answers at the pace.
    // True once everything settled, and the person left the current field
    // of each program (its value reaches the runtime), unless a pop-up or
    // dialog had to be closed for want of keys.
    bool run(QStringList const& script, Pace pace)
    {
        AnsweringRuntime& first = *m_answering.front();
        auto const holdAnswers = [&] {
            if (pace == Pace::AtOnce)
                return;
            first.holding = true;
            if (pace == Pace::BehindAnEarlierBatch)
                views().front()->getControllerUI()->keyPress(EarlierKey, -1);
        };
        holdAnswers();
        QStringList steps = gestures(script);
        first.paging = paging(steps);
        int next = 0;
        bool failed = false;
        QTimer tick;
        QElapsedTimer since;
        since.start();
        int quietTicks = 0;
        // Driven from a timer: a dialog or a menu an answer opens runs its
        // own event loop, and the person goes on inside it.
        bool playing = false;
        // Real input on the X display reaches the client later than it was
        // made: nothing follows a gesture before its event came.
        auto const arrived = [&] {
            QString never;
            if (!XSession::inside() || RealInput::arrived(&never))
                return true;
            if (!never.isEmpty()) {
                gestureMade(false, "its event", never, __FILE__, __LINE__);
                failed = true;
            }
            return false;
        };
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (next >= steps.size() || failed || playing || !arrived())
                return;
            if (pace == Pace::AtOnce) {
                quietTicks = quiet() ? quietTicks + 1 : 0;
                if (quietTicks < 3)
                    return;
                quietTicks = 0;
            } else if (since.elapsed() < PersonsPaceMs) {
                return;
            }
            if (steps.at(next) == QLatin1String("look")) {
                m_looks << dialogShown();
                ++next;
            } else if (steps.at(next) == QLatin1String("hold")) {
                // What comes after "answer" is answered at the pace again.
                holdAnswers();
                ++next;
            } else if (steps.at(next) == QLatin1String("late")) {
                // The same, with no earlier batch in front of it: the
                // requests after it are answered late.
                first.holding = pace != Pace::AtOnce;
                ++next;
            } else if (steps.at(next) == QLatin1String("answer")) {
                // The late runtime answers now, before the gestures after
                // this one.
                if (first.holding && !lateAnswerDue())
                    return;
                first.holding = false;
                if (!quiet())
                    return;
                ++next;
            } else {
                playing = true;
                play(steps.at(next++));
                playing = false;
            }
            failed = QTest::currentTestFailed() || GestureCatcher::caughtAny();
            since.restart();
        });
        tick.start(5);
        if (!QTest::qWaitFor([&] { return (next >= steps.size() && arrived()) || failed || hung(); }, 60000) || failed
            || hung())
            return false;
        tick.stop();
        if (pace != Pace::AtOnce) {
            if (!QTest::qWaitFor([&] { return lateAnswerDue() || hung(); }, 20000) || hung())
                return false;
            first.holding = false;
        }
        if (!settle())
            return false;
        for (View* const view : views())
            view->getControllerUI()->keyPress(QStringLiteral("F2"), -1);
        return settle() && !m_closedUnanswered;
    }

    // Every record the runtime of each program got (the earlier batch's
    // key left out).
    QStringList records() const
    {
        QStringList all;
        for (auto const& answering : m_answering)
            all << QString(answering->records).remove(QStringLiteral("{KeyEvent 0{{keyName \"%1\"}}{}}").arg(EarlierKey));
        return all;
    }

    View* view(int program) const { return views().value(program); }

    // How the first program's rows page when its runtime grants a row:
    // "runtime scrolls N" or "runtime scrolls away" anywhere in the script
    // says it for the whole play (taken out of the steps), so that a grant
    // pages alike whenever its answer comes.
    static Paging paging(QStringList& steps)
    {
        Paging paging;
        for (int i = steps.size() - 1; i >= 0; --i) {
            if (!steps.at(i).startsWith(QLatin1String("runtime scrolls ")))
                continue;
            QString const how = steps.takeAt(i).mid(16);
            paging.kind = how == QLatin1String("away") ? Paging::AwayAndBack : Paging::From;
            paging.from = how.toInt();
        }
        return paging;
    }

    // The client spent the processor for seconds with nothing settling
    // (HangWatch): the play ended there, failed.
    bool hung() const { return m_hangWatch.hung(); }

    // What the dialogs showed at each "look" of the script.
    QStringList looks() const { return m_looks; }

private:
    static constexpr int PersonsPaceMs = 40;
    static QString const EarlierKey;

    static QList<View*> views()
    {
        QList<View*> all;
        for (CFEAui* const session : CFEAui::getSessions())
            all << session->getView();
        return all;
    }

    // The late runtime answers once the batch it holds came, after every
    // gesture before it; with nothing on its way it has nothing to hold.
    bool lateAnswerDue() const
    {
        AUIConnection const* const connection = views().isEmpty() ? nullptr : views().front()->getConnection();
        return !m_answering.front()->idle() || (connection && connection->canSend());
    }

    // No runtime holds a batch it was sent.
    bool runtimesIdle() const
    {
        return std::all_of(m_answering.cbegin(), m_answering.cend(), [](auto const& answering) { return answering->idle(); });
    }

    // Nothing is on its way: every batch was answered and applied, nothing
    // waits to be sent but what a front call still open holds back, no
    // short timer of a session runs, windows shown are placed, no message
    // box waits for its turn to show, and a modal dialog open has the
    // keyboard.
    bool quiet() const
    {
        for (auto const& answering : m_answering) {
            if (!answering->idle())
                return false;
        }
        for (View* const view : views()) {
            ControllerUI const* const queue = view->getControllerUI();
            if (!view->getConnection() || !view->getConnection()->canSend()
                || (queue->hasEvents() && !queue->functionCallPending())
                || (view->getTimerManager() && view->getTimerManager()->hasShortTimers())
                || !view->getShowScheduler().isReadyWithTimers())
                return false;
        }
        if (MessageBoxManager::getInstance()->pendingCount() > 0)
            return false;
        QWidget const* const modal = QApplication::activeModalWidget();
        return QApplication::activeWindow() && (!modal || modal->isActiveWindow());
    }

    bool settle() const
    {
        int quietChecks = 0;
        return QTest::qWaitFor([&] { return (quietChecks = quiet() ? quietChecks + 1 : 0) >= 3 || hung(); }, 20000)
            && !hung();
    }

    QTimer m_windowManager;
    QPointer<QWidget> m_open;
    QElapsedTimer m_openSince;
    bool m_closedUnanswered = false;
    QStringList m_looks;
    HangWatch m_hangWatch;
    std::vector<std::unique_ptr<TcpRuntime>> m_runtimes;
    std::vector<std::unique_ptr<AnsweringRuntime>> m_answering;
};

inline QString const Play::EarlierKey = QStringLiteral("F3");

} // namespace KeyScript

Q_DECLARE_METATYPE(KeyScript::Pace)

#endif
