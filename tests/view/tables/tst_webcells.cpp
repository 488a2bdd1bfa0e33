#include "exe-monitor/foundation/connectionsettings.h"
#include "tests/common/testrunner.h"
#include "tests/support/xdisplaysession.h"
#include "tests/view/answerpace.h"
#include "tests/view/sessionsettle.h"
#include "tests/view/settingsfixture.h"
#include "tests/view/tables/arraysession.h"
#include "tests/view/tables/checksession.h"
#include "tests/view/webpages.h"
#include "view/tables/wfrozentableview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <tuple>

// Web component cells of tables and screen arrays, clicked once on a row
// that is not current: what reaches the page and the runtime.

namespace webcells {

int const PageTimeout = 30000;

// A component page that keeps the characters typed into it, wherever in
// the page they land.
QByteArray const KeysPage = WebPages::readyPage(
    "keys", "var typed = '';\ndocument.onkeypress = function(e) { typed += String.fromCharCode(e.charCode); };\n",
    "keys");

// A component page as real components are made: its input takes the keys
// only once the page focused it, which it does when the client tells it
// that its field has the focus, and it hands each change to the field. It
// keeps the onFocus calls it saw in "focusCalls". The input lies at the
// page's left edge, away from the cell's middle, where the person clicks.
QByteArray const FieldPage = WebPages::readyPage(
    "field", "var focusCalls = [];\n",
    "<input id=\"input\" style=\"position:absolute;left:0;top:0;width:40px;height:12px\""
    " oninput=\"gICAPI.SetData(this.value)\">",
    " focusCalls.push(f); if (f) document.getElementById('input').focus(); ");

using WebPages::evaluate;

using TableSession::mouseOnViewport;

// Where the web cells lie: in a Table, in a frozen Table (its left part
// shows them), in the rows of a screen array shown as a table, or in the
// fields of a screen array shown one field a row.
enum class Holder { Table, FrozenTable, ArrayTable, ArrayFields };

// How the runtime answers the click's row request: while the button is
// down, at once after the release, 0.6 s late, or 0.6 s late behind an
// earlier batch (an action key) that it answers first.
enum class Pace { DuringThePress, AtOnce, Later, BehindAnEarlierBatch };

QByteArray paceName(Pace pace)
{
    switch (pace) {
    case Pace::DuringThePress:
        return answerPaceName(AnswerPace::DuringThePress);
    case Pace::AtOnce:
        return answerPaceName(AnswerPace::AtOnce);
    case Pace::Later:
        return answerPaceName(AnswerPace::Later);
    case Pace::BehindAnEarlierBatch:
        return "answered 0.6 s later behind an earlier batch";
    }
    return QByteArray();
}

} // namespace webcells

Q_DECLARE_METATYPE(webcells::Holder)
Q_DECLARE_METATYPE(webcells::Pace)

namespace webcells {

// A session whose runtime holds web cells of one component type, row 0
// current.
struct WebCellSession {
    WebCellSession(Holder holder, QByteArray const& dialogType, QByteArray const& componentType)
        : m_holder(holder)
    {
        QByteArray const cell = "{WebComponent %1{{width \"20\"}{height \"1\"}{componentType \"" + componentType
            + "\"}}{}}";
        if (holder == Holder::Table || holder == Holder::FrozenTable) {
            TableRuntime::Options options = CheckTables::checkTable(dialogType, 50);
            options.decorations[CheckTables::Check] = QByteArray(cell).replace("%1", "3001");
            options.columnValues[CheckTables::Check] = QStringLiteral("v");
            if (holder == Holder::FrozenTable) {
                options.styles =
                    TableRuntime::style("Table", {{"tableType", "frozenTable"}, {"leftFrozenColumns", "2"}});
            }
            m_table = std::make_unique<CheckTables::CheckSession>(options);
            return;
        }
        MatrixRuntime::Options options;
        options.stepY = holder == Holder::ArrayTable ? 1 : 2;
        options.dialogType = dialogType;
        options.decoration = QByteArray(cell).replace("%1", "101");
        options.rowValue = QStringLiteral("v");
        m_array = std::make_unique<ArraySession::Session>(options);
    }
    bool start()
    {
        bool const started = m_table ? m_table->start() : m_array->start();
        return started && sessionSettled(session(), window()) && (m_holder == Holder::ArrayFields || view());
    }
    View* session() const { return m_table ? m_table->session() : m_array->session(); }
    QWidget* window() const { return m_table ? m_table->view->window() : m_array->window; }
    QString events(int timeout = 3000) { return m_table ? m_table->events(timeout) : m_array->events(timeout); }
    void answer(QString const& batch)
    {
        if (m_table)
            m_table->answer(batch);
        else
            m_array->answer(batch);
    }
    // The runtime answers a batch with an order that changes nothing.
    void answerNothing()
    {
        if (m_table)
            m_table->send(m_table->table.order(QByteArray()));
        else
            m_array->send(m_array->array.order(QByteArray()));
    }
    // The view that shows the web cells; null for a screen array's fields.
    QAbstractItemView* view() const
    {
        if (m_holder == Holder::FrozenTable) {
            auto* const whole = qobject_cast<WFrozenTableView*>(m_table->view);
            return whole ? whole->getPart(WFrozenTableView::Left) : nullptr;
        }
        if (m_table)
            return m_table->view;
        return m_holder == Holder::ArrayTable ? m_array->table() : nullptr;
    }
    QModelIndex index(int pageRow) const { return view()->model()->index(pageRow, m_table ? CheckTables::Check : 0); }
    // The widget that a press on the middle of a row's web cell reaches
    // first, and that point in it.
    QWidget* target(int pageRow, QPoint& at) const
    {
        if (QAbstractItemView* const v = view()) {
            at = v->visualRect(index(pageRow)).center();
            return v->viewport();
        }
        QWidget* const field = m_array->cellWidget(pageRow);
        at = field ? field->rect().center() : QPoint();
        return field;
    }
    // The page of a row's web cell, null while there is none.
    WWebContainer* page(int pageRow) const
    {
        if (QAbstractItemView* const v = view())
            return qobject_cast<WWebContainer*>(v->indexWidget(index(pageRow)));
        return qobject_cast<WWebContainer*>(m_array->cellWidget(pageRow));
    }
    // The value of a row's cell as it sends it when the runtime asks.
    QString sentValue(int pageRow)
    {
        return m_table ? m_table->sentValue(pageRow, CheckTables::Check) : ArraySession::sentRowValue(*m_array, pageRow);
    }

private:
    Holder m_holder;
    std::unique_ptr<CheckTables::CheckSession> m_table;
    std::unique_ptr<ArraySession::Session> m_array;
};

// One click on the middle of row 1's web cell at a person's pace, the row
// request answered at the runtime's pace; row 1's page once it is ready,
// null when none is.
WWebContainer* clickRowOne(WebCellSession& s, Pace pace)
{
    if (pace == Pace::BehindAnEarlierBatch) {
        s.session()->getControllerUI()->keyPress(QStringLiteral("F2"), -1);
        QString const earlier = s.events();
        if (!earlier.contains(QLatin1String("KeyEvent"))) {
            qWarning("no action key: %s", qPrintable(earlier));
            return nullptr;
        }
    }
    QPoint at;
    QWidget* const target = s.target(1, at);
    if (!target)
        return nullptr;
    mouseOnViewport(target, QEvent::MouseButtonPress, at, 1000);
    QString batch;
    if (pace == Pace::DuringThePress) {
        batch = s.events();
        s.answer(batch);
    }
    mouseOnViewport(target, QEvent::MouseButtonRelease, at, PersonsPressMs);
    if (pace == Pace::BehindAnEarlierBatch) {
        // The row request waits behind the earlier batch.
        QString const meanwhile = s.events(300);
        if (!meanwhile.isEmpty()) {
            qWarning("asked before the earlier answer: %s", qPrintable(meanwhile));
            return nullptr;
        }
        answerAtTheRuntimesPace(AnswerPace::Later, [&] { s.answerNothing(); });
    }
    if (pace != Pace::DuringThePress) {
        batch = s.events();
        answerAtTheRuntimesPace(pace == Pace::AtOnce ? AnswerPace::AtOnce : AnswerPace::Later,
                                [&] { s.answer(batch); });
    }
    if (!batch.contains(QLatin1String("{currentRow \"1\"}"))) {
        qWarning("no row request: %s", qPrintable(batch));
        return nullptr;
    }
    WWebContainer* container = nullptr;
    bool const ready = QTest::qWaitFor(
        [&] { return (container = s.page(1)) && evaluate(container, QStringLiteral("ready")).toBool(); }, PageTimeout);
    return ready ? container : nullptr;
}

// The person types once the session settled, as the window system
// delivers keys: to the widget with the keyboard focus.
bool type(WebCellSession& s, QString const& keys)
{
    if (!sessionSettled(s.session(), s.window()))
        return false;
    if (QWidget* const focus = QApplication::focusWidget())
        QTest::keyClicks(focus, keys);
    return true;
}

// What a script of the page evaluates to once it is `expected`, else what
// it was after 3 s.
QString evaluated(WWebContainer* container, QString const& script, QString const& expected)
{
    QString result;
    // The caller compares the result, whatever it was.
    (void)QTest::qWaitFor(
        [&] { return (result = evaluate(container, script).toString()) == expected; }, 3000);
    return result;
}

QString const InputValue = QStringLiteral("document.getElementById('input').value");
QString const FocusCalls = QStringLiteral("focusCalls.join()");

void addRows(QList<std::tuple<Holder, QByteArray, char const*>> const& kinds, QList<Pace> const& paces)
{
    QTest::addColumn<Holder>("holder");
    QTest::addColumn<QByteArray>("dialogType");
    QTest::addColumn<Pace>("pace");
    for (auto const& kind : kinds) {
        for (Pace const pace : paces) {
            QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                         .arg(QLatin1String(std::get<2>(kind)), QLatin1String(std::get<1>(kind)),
                                              QLatin1String(paceName(pace)))))
                << std::get<0>(kind) << std::get<1>(kind) << pace;
        }
    }
}

class TestWebCells : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    void writePage(QString const& type, QByteArray const& page)
    {
        QString const folder = m_dir.filePath(QStringLiteral("webcomponents/") + type);
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + QLatin1Char('/') + type + QStringLiteral(".html"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(page);
    }

private slots:
    void initTestCase()
    {
        writePage(QStringLiteral("keys"), KeysPage);
        writePage(QStringLiteral("field"), FieldPage);
        ConnectionSettings::setWebComponentPath(
            QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("webcomponents"))).toString() + QLatin1Char('/'));
    }
    void cleanupTestCase() { ConnectionSettings::setWebComponentPath(QString()); }
    void init() { resetSettings(); }

    // A web component cell of a row that is not current, clicked once:
    // once the runtime made the row current, what the person types goes
    // to the page (not to the container the table focuses), whether the
    // rows are a table's or those of a screen array shown as a table,
    // whatever the runtime's pace.
    void keysAfterOneClickReachThePage_data()
    {
        addRows({{Holder::Table, "InputArray", "table"},
                 {Holder::ArrayTable, "InputArray", "screen array shown as a table"},
                 {Holder::ArrayTable, "Input", "screen array shown as a table"},
                 {Holder::ArrayTable, "Construct", "screen array shown as a table"}},
                {Pace::DuringThePress, Pace::AtOnce, Pace::Later});
    }
    void keysAfterOneClickReachThePage()
    {
        QFETCH(Holder, holder);
        QFETCH(QByteArray, dialogType);
        QFETCH(Pace, pace);
        WebCellSession s(holder, dialogType, "keys");
        QVERIFY(s.start());
        WWebContainer* const container = clickRowOne(s, pace);
        QVERIFY(container);
        QVERIFY(type(s, QStringLiteral("abc")));
        QCOMPARE(evaluated(container, QStringLiteral("typed"), QStringLiteral("abc")), QStringLiteral("abc"));
    }

    // The same click on a cell whose page, as real components do, focuses
    // its input only when told that its field has the focus: the page is
    // told once the runtime made the row current, though it got ready
    // only after, and what the person typed then reaches the runtime as
    // the cell's value. A screen array's fields, whose pages are there
    // before the click, are told as well.
    void pageToldOfTheFocusTakesTheKeys_data()
    {
        addRows({{Holder::Table, "InputArray", "table"},
                 {Holder::FrozenTable, "InputArray", "frozen table"},
                 {Holder::ArrayTable, "InputArray", "screen array shown as a table"},
                 {Holder::ArrayTable, "Input", "screen array shown as a table"},
                 {Holder::ArrayFields, "InputArray", "screen array's fields"}},
                {Pace::DuringThePress, Pace::AtOnce, Pace::Later, Pace::BehindAnEarlierBatch});
    }
    void pageToldOfTheFocusTakesTheKeys()
    {
        QFETCH(Holder, holder);
        QFETCH(QByteArray, dialogType);
        QFETCH(Pace, pace);
        WebCellSession s(holder, dialogType, "field");
        QVERIFY(s.start());
        WWebContainer* const container = clickRowOne(s, pace);
        QVERIFY(container);
        QVERIFY(type(s, QStringLiteral("abc")));
        QCOMPARE(evaluated(container, InputValue, QStringLiteral("abc")), QStringLiteral("abc"));
        QCOMPARE(evaluate(container, FocusCalls).toString(), QStringLiteral("true"));
        QCOMPARE(s.sentValue(1), QStringLiteral("abc"));
    }

    // Once told, the page is not told again when its window is activated
    // anew: on a private display with its window manager, the person goes
    // to another program's window and back. The script saw one onFocus
    // call, and the keys typed after go on into its input.
    void pageToldOnce_data()
    {
        QTest::addColumn<Holder>("holder");
        QTest::newRow("table") << Holder::Table;
        QTest::newRow("frozen table") << Holder::FrozenTable;
        QTest::newRow("screen array shown as a table") << Holder::ArrayTable;
        QTest::newRow("screen array's fields") << Holder::ArrayFields;
    }
    void pageToldOnce()
    {
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestWebCells")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        QFETCH(Holder, holder);
        WebCellSession s(holder, "InputArray", "field");
        QVERIFY(s.start());
        QPoint at;
        QWidget* const target = s.target(1, at);
        QVERIFY(XSession::click(target, at));
        QString const asked = s.events();
        QVERIFY2(asked.contains(QLatin1String("{currentRow \"1\"}")), qPrintable(asked));
        s.answer(asked);
        WWebContainer* container = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] { return (container = s.page(1)) && evaluate(container, QStringLiteral("ready")).toBool(); },
            PageTimeout));
        QVERIFY(sessionSettled(s.session(), s.window()));
        XSession::xdotool({QStringLiteral("type"), QStringLiteral("ab")});
        QCOMPARE(evaluated(container, InputValue, QStringLiteral("ab")), QStringLiteral("ab"));
        QWidget other;
        other.setWindowTitle(QStringLiteral("Another program"));
        other.resize(200, 100);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        XSession::xdotool({QStringLiteral("windowactivate"), QString::number(other.winId())});
        QTRY_VERIFY_WITH_TIMEOUT(other.isActiveWindow(), 20000);
        XSession::xdotool({QStringLiteral("windowactivate"), QString::number(s.window()->winId())});
        QTRY_VERIFY_WITH_TIMEOUT(s.window()->isActiveWindow(), 20000);
        QVERIFY(sessionSettled(s.session(), s.window()));
        XSession::xdotool({QStringLiteral("type"), QStringLiteral("c")});
        QCOMPARE(evaluated(container, InputValue, QStringLiteral("abc")), QStringLiteral("abc"));
        QCOMPARE(evaluate(container, FocusCalls).toString(), QStringLiteral("true"));
        QCOMPARE(s.sentValue(1), QStringLiteral("abc"));
    }
};

ZEL_TEST(TestWebCells);

} // namespace webcells

#include "tst_webcells.moc"
