// One order that changes every value of a shown form of 1,000 fields (600
// Edit, 150 Label, 100 CheckBox, 100 ComboBox of 10 items, 50 RadioGroup of
// 3), timed to the window painted again, against setting the same values
// on plain Qt widgets in the same grid (QLineEdit, QLabel, QCheckBox,
// QComboBox, three QRadioButton in a QButtonGroup) plus one paint. Each
// iteration updates the client, then the plain widgets, so both see the same
// load; the values alternate between two sets so that every order changes
// every value. Separate cases do the same for forms of 1,000 fields of one
// kind: DateEdit against QDateEdit with its calendar button, SpinEdit
// against QSpinBox, TimeEdit against QTimeEdit, ButtonEdit against QLineEdit
// with a QToolButton beside it. Runs on a private X server.

#include "bench/benchonce.h"
#include "bench/memorysession.h"
#include "controller/session/cfeaui.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Builds one list of fields and drives two windows with it: a client session fed order text
// through an in-memory transport, and a grid of plain Qt widgets. layOut gives each field an id
// and a cell, and valueOf derives its value from the id and a set number, so the orders and
// PlainForm agree on every value. runFormUpdate shows both windows with set 0, then flips the set
// in each iteration and times each side up to its paint. One paint counter serves both windows,
// which share a name, so the two changes run strictly one after the other.
enum Kind { Edit, Label, CheckBox, ComboBox, RadioGroup, DateEdit, SpinEdit, TimeEdit, ButtonEdit };

// layOut fills this from a braced list by position, so the order of the members matters. Row and
// column count from 0.
struct Field {
    Kind kind;
    int id; // the FormField's node id; its decoration is id + 1
    int row;
    int column;
};

int const kColumns = 20;
// Also sets the spacing of ids in layOut, so it must not be smaller than kRadioItems, or the items
// of a radio group would run into the ids of the next field.
int const kComboItems = 10;
int const kRadioItems = 3;
// Limits each wait for a paint and, counted anew, the wait for the session to go away at the end.
int const kTimeoutMs = 60000;
// The client's window is looked up by this name, and PlainForm gives its own window the same one
// so that the single counter notices the paints of both.
QString const kWindowName = QStringLiteral("update_Window");

// Keep both sizes multiples of 20: mixedFields adds whole groups of 20, so 1000 gives 50 groups
// and 100 gives 5, but 110 would still give only 100 fields.
int const kFieldCount = benchSize(1000, 100);

QVector<Field> layOut(QVector<Kind> const& kinds);

// 600 Edit, 150 Label, 100 CheckBox, 100 ComboBox, 50 RadioGroup, mixed
// over the rows so that every part of the window changes.
QVector<Field> mixedFields()
{
    QVector<Kind> kinds;
    for (int i = 0; i < kFieldCount / 20; ++i) {
        for (int e = 0; e < 12; ++e)
            kinds << Edit;
        // With the 12 Edits this makes 20 fields, exactly kColumns, so each group fills one row:
        // columns 0 to 11 Edit, 12 to 14 Label, 15 and 16 CheckBox, 17 and 18 ComboBox, 19
        // RadioGroup.
        kinds << Label << Label << Label << CheckBox << CheckBox << ComboBox << ComboBox << RadioGroup;
    }
    return layOut(kinds);
}

QVector<Field> fieldsOf(Kind kind)
{
    return layOut(QVector<Kind>(kFieldCount, kind));
}

QVector<Field> layOut(QVector<Kind> const& kinds)
{
    QVector<Field> result;
    // Starts well above the ids 0 to 3, which formOrder uses for the user interface, window, form
    // and grid.
    int id = 100;
    for (int i = 0; i < kinds.size(); ++i) {
        result.append({kinds.at(i), id, i / kColumns, i % kColumns});
        // Reserves one id for the FormField, one for its decoration and one for each possible
        // item. Field 100 owns 100 to 111, with its items from 102 on, and the next field is 112.
        // All kinds take the same room, whether they have items or not.
        id += 2 + kComboItems;
    }
    return result;
}

// The value of a field in set 0 or 1.
QString valueOf(Field const& field, int set)
{
    switch (field.kind) {
    case Edit:
        return QStringLiteral("e%1-%2").arg(field.id).arg(set);
    case Label:
        return QStringLiteral("l%1-%2").arg(field.id).arg(set);
    case CheckBox:
        return set ? QStringLiteral("1") : QStringLiteral("0");
    case ComboBox:
        // A shift of 3 among 10 items always lands on another item: id 100 gives v0 in set 0 and
        // v3 in set 1, id 112 gives v6 and v9.
        return QStringLiteral("v%1").arg((field.id / 2 + set * 3) % kComboItems);
    case RadioGroup:
        // Ids rise by 12, so half the id rises by 6, a multiple of 3: every group shows r2 in set
        // 0 and r0 in set 1.
        return QStringLiteral("r%1").arg((field.id / 2 + set) % kRadioItems);
    case DateEdit:
        // The day stays within 1 to 28, so it exists in both January and February. Id 100 gives
        // 01/17/2026 and 02/17/2026.
        return QDate(2026, 1 + set, 1 + field.id % 28).toString(QStringLiteral("MM/dd/yyyy"));
    case SpinEdit:
        return QString::number(field.id * 2 + set);
    case TimeEdit:
        // Only the seconds differ between the sets: id 100 gives 04:40:00 and 04:40:30.
        return QTime(field.id % 24, field.id % 60, set * 30).toString(QStringLiteral("HH:mm:ss"));
    case ButtonEdit:
        return QStringLiteral("b%1-%2").arg(field.id).arg(set);
    }
    return QString();
}

// Writes items with consecutive ids, named by prefix and index. The names must equal what valueOf
// returns, as a value selects an item by its name: for prefix "v" and label "Value" the first is
// v0 with the text "Value 0".
QString items(int firstId, int count, char const* prefix, char const* label)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        text += QStringLiteral("{Item %1 {{name \"%2%3\"}{text \"%4 %3\"}} {}}")
                    .arg(firstId + i)
                    .arg(QLatin1String(prefix))
                    .arg(i)
                    .arg(QLatin1String(label));
    }
    return text;
}

QString decoration(Field const& field)
{
    // Cells are 10 units apart but 8 wide, so column 3 starts at 30 and ends at 38, leaving 2
    // units before the next.
    QString const cell = QStringLiteral("{posX \"%1\"}{posY \"%2\"}{width \"8\"}{gridWidth \"8\"}")
                             .arg(field.column * 10)
                             .arg(field.row);
    int const id = field.id + 1;
    switch (field.kind) {
    case Edit:
        return QStringLiteral("{Edit %1 {%2} {}}").arg(id).arg(cell);
    case Label:
        return QStringLiteral("{Label %1 {%2} {}}").arg(id).arg(cell);
    case CheckBox:
        return QStringLiteral("{CheckBox %1 {%2{text \"Box\"}} {}}").arg(id).arg(cell);
    case ComboBox:
        // The two-argument form of arg fills both places in one pass, so the text put in for the
        // cell is not searched for place markers again.
        return QStringLiteral("{ComboBox %1 {%2} {%3}}").arg(id).arg(cell, items(id + 1, kComboItems, "v", "Value"));
    case RadioGroup:
        return QStringLiteral("{RadioGroup %1 {%2{orientation \"horizontal\"}} {%3}}")
            .arg(id)
            .arg(cell, items(id + 1, kRadioItems, "r", "R"));
    case DateEdit:
        return QStringLiteral("{DateEdit %1 {%2{format \"mm/dd/yyyy\"}} {}}").arg(id).arg(cell);
    case SpinEdit:
        return QStringLiteral("{SpinEdit %1 {%2} {}}").arg(id).arg(cell);
    case TimeEdit:
        return QStringLiteral("{TimeEdit %1 {%2} {}}").arg(id).arg(cell);
    case ButtonEdit:
        return QStringLiteral("{ButtonEdit %1 {%2{action \"zoom\"}{actionActive \"1\"}} {}}").arg(id).arg(cell);
    }
    return QString();
}

// Each FormField carries its value for set 0 and wraps its decoration, so the client starts with
// the same values as PlainForm, whose constructor ends with set(0).
QByteArray formOrder(QVector<Field> const& all)
{
    QString text;
    for (Field const& field : all) {
        text += QStringLiteral("{FormField %1 {{name \"t.f%1\"}{colName \"f%1\"}{value \"%2\"}{active \"1\"}} {%3}}")
                    .arg(field.id)
                    .arg(valueOf(field, 0), decoration(field));
    }
    return QStringLiteral("om 1 {{an -1 UserInterface 0 {{name \"bench\"}{text \"Bench\"}"
                          "} {{Window 1 {{name \"update\"}{text \"Update\"}} "
                          "{{Form 2 {{name \"update\"}} {{Grid 3 {} {%1}}}}}}}}}\n")
        .arg(text)
        .toUtf8();
}

// Addresses the FormField ids only, never the decorations, and sends nothing but the value. The
// text goes in last, so the order number cannot end up inside it.
QByteArray updateOrder(QVector<Field> const& all, int order, int set)
{
    QString text;
    for (Field const& field : all)
        text += QStringLiteral("{un %1 {{value \"%2\"}}}").arg(field.id).arg(valueOf(field, set));
    return QStringLiteral("om %1 {%2}\n").arg(order).arg(text).toUtf8();
}

// Makes the change, then runs the event loop until the window painted (the
// whole pass, as one turn of the loop paints every dirty widget); false on
// time-out. The count is taken before the change: a paint that comes
// before the wait begins is no paint to wait for.
template <typename Change>
bool changeAndWaitForPaint(WindowPaintCounter& counter, Change change)
{
    // Compared for inequality below, so a pass that paints the window more than once also ends the
    // wait.
    int const before = counter.paints;
    change();
    return runEventsUntil([&] { return counter.paints != before; }, kTimeoutMs);
}

// Call this before a PlainForm is shown: its window bears the same name, and a lookup could then
// find either one. runFormUpdate therefore keeps the pointer it gets.
QWidget* clientWindow()
{
    return shownTopLevel(kWindowName);
}

// The same fields as plain Qt widgets in a grid of the same cells.
class PlainForm {
public:
    explicit PlainForm(QVector<Field> const& all) : m_fields(all)
    {
        m_window.setObjectName(kWindowName);
        auto* grid = new QGridLayout(&m_window);
        for (Field const& field : all) {
            QWidget* widget = nullptr;
            switch (field.kind) {
            case Edit:
                widget = m_edits[field.id] = new QLineEdit;
                break;
            case Label:
                widget = m_labels[field.id] = new QLabel;
                break;
            case CheckBox:
                widget = m_boxes[field.id] = new QCheckBox(QStringLiteral("Box"));
                break;
            case ComboBox: {
                auto* combo = m_combos[field.id] = new QComboBox;
                // The item's data holds the name used in the orders, which set looks up with
                // findData; the visible text matches the one in the client's items.
                for (int i = 0; i < kComboItems; ++i)
                    combo->addItem(QStringLiteral("Value %1").arg(i), QStringLiteral("v%1").arg(i));
                widget = combo;
                break;
            }
            case RadioGroup: {
                widget = new QWidget;
                auto* row = new QHBoxLayout(widget);
                row->setContentsMargins(0, 0, 0, 0);
                auto* group = m_groups[field.id] = new QButtonGroup(widget);
                for (int i = 0; i < kRadioItems; ++i) {
                    auto* button = new QRadioButton(QStringLiteral("R %1").arg(i));
                    // The button's id in the group is the number in the value, so r2 finds button
                    // 2.
                    group->addButton(button, i);
                    row->addWidget(button);
                }
                break;
            }
            case DateEdit: {
                auto* date = m_dates[field.id] = new QDateEdit;
                date->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
                date->setCalendarPopup(true);
                widget = date;
                break;
            }
            case SpinEdit:
                widget = m_spins[field.id] = new QSpinBox;
                // The default range ends at 99, while the values start at 200. Without a wider
                // range both sets would be clamped to the same number and nothing would be
                // repainted.
                m_spins[field.id]->setRange(-100000000, 100000000);
                break;
            case TimeEdit:
                widget = m_times[field.id] = new QTimeEdit;
                // The seconds must be shown, as they are the only part in which the two sets
                // differ.
                m_times[field.id]->setDisplayFormat(QStringLiteral("HH:mm:ss"));
                break;
            case ButtonEdit: {
                widget = new QFrame;
                auto* row = new QHBoxLayout(widget);
                row->setContentsMargins(0, 0, 0, 0);
                row->setSpacing(1);
                row->addWidget(m_buttonEdits[field.id] = new QLineEdit);
                row->addWidget(new QToolButton);
                break;
            }
            }
            grid->addWidget(widget, field.row, field.column);
        }
        set(0);
    }

    QWidget* window() { return &m_window; }

    void set(int values)
    {
        for (Field const& field : m_fields) {
            QString const value = valueOf(field, values);
            switch (field.kind) {
            case Edit:
                m_edits[field.id]->setText(value);
                break;
            case Label:
                m_labels[field.id]->setText(value);
                break;
            case CheckBox:
                m_boxes[field.id]->setChecked(value == QLatin1String("1"));
                break;
            case ComboBox:
                m_combos[field.id]->setCurrentIndex(m_combos[field.id]->findData(value));
                break;
            case RadioGroup:
                // Drops the leading "r" and uses the rest as the button id. The group is exclusive
                // by default, so checking one button unchecks the one before.
                m_groups[field.id]->button(value.mid(1).toInt())->setChecked(true);
                break;
            case DateEdit:
                m_dates[field.id]->setDate(QDate::fromString(value, QStringLiteral("MM/dd/yyyy")));
                break;
            case SpinEdit:
                m_spins[field.id]->setValue(value.toInt());
                break;
            case TimeEdit:
                m_times[field.id]->setTime(QTime::fromString(value, QStringLiteral("HH:mm:ss")));
                break;
            case ButtonEdit:
                m_buttonEdits[field.id]->setText(value);
                break;
            }
        }
    }

private:
    QVector<Field> m_fields;
    QWidget m_window;
    QHash<int, QLineEdit*> m_edits;
    QHash<int, QLabel*> m_labels;
    QHash<int, QCheckBox*> m_boxes;
    QHash<int, QComboBox*> m_combos;
    QHash<int, QButtonGroup*> m_groups;
    QHash<int, QDateEdit*> m_dates;
    QHash<int, QSpinBox*> m_spins;
    QHash<int, QTimeEdit*> m_times;
    QHash<int, QLineEdit*> m_buttonEdits;
};

// Sets up both windows outside the measured loop, alternates the two sides inside it, then counts
// widgets and takes the session down. Both objects are held in QPointers because they may be
// deleted during the run, which the code at the end checks.
void runFormUpdate(benchmark::State& state, QVector<Field> const& all)
{
    WindowPaintCounter counter(kWindowName);
    qApp->installEventFilter(&counter);

    QPointer<MemoryTransport> transport = new MemoryTransport;
    QPointer<CFEAui> session = new CFEAui(transport);
    transport->deliver(kBenchHello);
    transport->deliver(formOrder(all));
    // The client's window, shown and painted: the paint may come in the
    // same turn of the loop as the show.
    QWidget* client = nullptr;
    bool const shown = runEventsUntil([&] { return (client = clientWindow()) && counter.paints > 0; }, kTimeoutMs);
    if (!shown) {
        state.SkipWithError("the client's window was not shown");
        qApp->removeEventFilter(&counter);
        return;
    }
    PlainForm plain(all);
    // Equal sizes give both sides the same area to paint.
    plain.window()->resize(client->size());
    // Waits for the first paint here so that showing the plain window is not charged to the first
    // iteration.
    changeAndWaitForPaint(counter, [&] { plain.window()->show(); });

    QVector<double> zel, qt;
    // formOrder was number 1, so the updates go on from 2.
    int order = 2;
    int set = 0;
    for (auto _ : state) {
        // Both windows show set 0 at the start, so flipping first makes even the first update a
        // real change.
        set = 1 - set;
        // Built before the clock starts, so that writing the order's text is not counted as client
        // time.
        QByteArray const update = updateOrder(all, order++, set);
        QElapsedTimer clock;
        clock.start();
        if (!changeAndWaitForPaint(counter, [&] { transport->deliver(update); })) {
            state.SkipWithError("the client's window was not painted");
            break;
        }
        double const zelSeconds = clock.nsecsElapsed() / 1e9;

        clock.restart();
        if (!changeAndWaitForPaint(counter, [&] { plain.set(set); })) {
            state.SkipWithError("the plain window was not painted");
            break;
        }
        double const qtSeconds = clock.nsecsElapsed() / 1e9;
        // Both times are stored only after both paints came, so the two lists stay the same length
        // and entry i of each belongs to the same iteration.
        zel << zelSeconds;
        qt << qtSeconds;
        // The benchmark's own time is the client's alone, as the cases use manual time; the Qt
        // times go only into the comparison.
        state.SetIterationTime(zelSeconds);
    }
    qApp->removeEventFilter(&counter);
    reportAgainstQt(state, "update", zel, qt);
    state.counters["zel_widgets"] = client->findChildren<QWidget*>().size();
    state.counters["qt_widgets"] = plain.window()->findChildren<QWidget*>().size();
    // The field kinds whose adapters draw something: a kind without one
    // shows no widget and changes nothing.
    for (char const* kind :
         {"QLineEdit", "QLabel", "QCheckBox", "QComboBox", "QRadioButton", "QToolButton", "QSpinBox", "QTimeEdit"}) {
        int count = 0;
        for (QWidget* widget : client->findChildren<QWidget*>()) {
            // Never null here, since findChildren returns only descendants of the client's window.
            QWidget const* parent = widget->parentWidget();
            // inherits also accepts subclasses. Parts inside a combo box or spin box, such as its
            // line edit, are left out so that they do not count as fields of their own.
            if (widget->inherits(kind) && !parent->inherits("QComboBox") && !parent->inherits("QAbstractSpinBox"))
                ++count;
        }
        state.counters[std::string("zel_") + kind] = count;
    }
    if (transport)
        transport->shut();
    QElapsedTimer limit;
    limit.start();
    // Ends as soon as the QPointer turns null. Deferred deletions are sent explicitly because
    // processEvents alone does not deliver them when no event loop is running.
    while (session && limit.elapsed() < kTimeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void BM_FormUpdateAgainstPlainWidgets(benchmark::State& state)
{
    runFormUpdate(state, mixedFields());
}

void BM_FormUpdateOneKind(benchmark::State& state, Kind kind)
{
    runFormUpdate(state, fieldsOf(kind));
}

// A fixed iteration count keeps the library from calling the function again with growing counts to
// find one, which would build both windows each time.
BENCHMARK(BM_FormUpdateAgainstPlainWidgets)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchIterations(20));
// The first DateEdit is only the case's name in the report; the second is the Kind passed to the
// function.
BENCHMARK_CAPTURE(BM_FormUpdateOneKind, DateEdit, DateEdit)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchIterations(20));
BENCHMARK_CAPTURE(BM_FormUpdateOneKind, SpinEdit, SpinEdit)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchIterations(20));
BENCHMARK_CAPTURE(BM_FormUpdateOneKind, TimeEdit, TimeEdit)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchIterations(20));
BENCHMARK_CAPTURE(BM_FormUpdateOneKind, ButtonEdit, ButtonEdit)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchIterations(20));

} // namespace

int main(int argc, char** argv)
{
    // Initialize removes the flags it recognises from argv, so only the remaining arguments are
    // passed on.
    benchmark::Initialize(&argc, argv);
    return runOnPrivateDisplay(argc, argv);
}
