#ifndef ZEL_TEST_TABLESWORLD_H
#define ZEL_TEST_TABLESWORLD_H

#include "tests/view/routes.h"
#include "tests/view/settingsfixture.h"

// The tables world of the generated routes (tests/view/routes.h): a window
// each for an input Table of 20 records (a text column "c0", a CheckBox
// column "c1", a RipBUTTON column "c2" whose click performs the action
// "go"), the same Table with its text column frozen, a display Table with a
// frozen column, and a screen array "m" of 20 rows shown as fields and as
// a one-column table. A route clicks, double-clicks, presses (held across
// the answer at once, released before it late), right-clicks and wheels
// on rows that are not current, types into the row it asked for, while
// the runtime's grants keep the page, move it so that the row shows on
// another page row, or move it away and back; F6 performs the action
// "away", which the runtime answers by moving the page away and back.
namespace TablesWorld {

enum Column { Text, Check, Button, Columns };

inline TableRuntime::Options table(QByteArray const& dialogType, bool frozen)
{
    TableRuntime::Options options;
    options.dialogType = dialogType;
    options.rows = 20;
    options.columns = Columns;
    options.dialog = true;
    options.dialogChildren = "{Action 51{{name \"go\"}{active \"1\"}}{}}" + KeyScript::Rows::awayAction();
    if (dialogType != "DisplayArray") {
        options.decorations[Check] = "{CheckBox 3001{{width \"6\"}{valueChecked \"on\"}{valueUnchecked \"off\"}}{}}";
        options.decorations[Button] = "{RipBUTTON 3002{{width \"6\"}{config \"Go\"}}{}}";
        options.columnValues[Check] = QStringLiteral("off");
        options.columnValues[Button] = QStringLiteral("Send");
    }
    if (frozen)
        options.styles = TableRuntime::style("Table", {{"tableType", "frozenTable"}, {"leftFrozenColumns", "1"}});
    return options;
}

inline MatrixRuntime::Options array(int stepY)
{
    MatrixRuntime::Options options;
    options.rows = 20;
    options.pageSize = 8;
    options.stepY = stepY;
    options.dialogChildren = KeyScript::Rows::awayAction();
    return options;
}

// The program of a world, its window and rows.
inline KeyScript::Play::Program tableProgram(TableRuntime::Options const& options)
{
    KeyScript::Play::Program program;
    program.title = QStringLiteral("Table window");
    program.current = TableRuntime::TableId;
    program.rows = [options] { return std::make_unique<KeyScript::TableRows>(options); };
    return program;
}

inline KeyScript::Play::Program arrayProgram(MatrixRuntime::Options const& options)
{
    KeyScript::Play::Program program;
    program.title = QStringLiteral("Array window");
    program.current = MatrixRuntime::MatrixId;
    program.rows = [options] { return std::make_unique<KeyScript::ArrayRows>(options); };
    return program;
}

enum Shown { InputTable, FrozenInputTable, DisplayTable, ArrayFields, ArrayTable, Worlds };

inline char const* name(int shown)
{
    static char const* const names[] = {"input Table", "frozen input Table", "display Table",
                                        "screen array as fields", "screen array as a table"};
    return names[shown];
}

// The world of one way of showing rows. Rows 2 to 6 stay on the page
// however the runtime pages (from row 0, 1 or 2 on); a wheel turn may take
// them off it, which makes the route unplayable, not different.
inline Routes::World world(int shown)
{
    using Kind = Routes::Gesture::Kind;
    Routes::World world;
    bool const ofTable = shown <= DisplayTable;
    bool const input = shown != DisplayTable;
    world.programs = {shown == ArrayFields ? arrayProgram(array(2))
                          : shown == ArrayTable ? arrayProgram(array(1))
                                                : tableProgram(table(input ? "InputArray" : "DisplayArray",
                                                                     shown != InputTable))};
    QString const rows = ofTable ? QStringLiteral("t") : QStringLiteral("m");
    // A cell of the Table, a row of the array.
    QString const cell = ofTable ? QStringLiteral("t {record} {column}") : QStringLiteral("m {record}");
    QString const acting = ofTable && input ? QStringLiteral("t {record} {acting}") : cell;
    QString const text = ofTable ? QStringLiteral("t {record} c0") : QStringLiteral("m {record}");
    world.pools = {
        {"record", {"2", "3", "4", "5", "6"}},
        {"column", {"c0", "c1", "c2"}},
        {"acting", {"c1", "c2"}},
        {"text", {"ab", "xY", "12"}},
        {"key", input ? QStringList{"<Space>", "<Down>", "<Tab>", "<Return>"} : QStringList{"<Down>", "<Return>"}},
        {"paging", {"1", "2", "away"}},
    };
    world.vocabulary = {
        {{"click " + cell}, 6, Kind::Request},
        {{"click " + acting}, 4, Kind::Request},
        {{"press " + acting, "release"}, 4, Kind::Request},
        {{"double-click " + text}, 2, Kind::Request},
        {{"right-click " + cell, "answer", "key <Escape>"}, 1, Kind::Follow},
        {{"wheel " + rows + " -1"}, 1, Kind::Follow},
        {{"wheel " + rows + " 1"}, 1, Kind::Follow},
        {{"key {key}"}, 2, Kind::Follow},
        // The runtime's answer moves the page away and back.
        {{"key <F6>"}, 2, Kind::Request},
        {{"runtime scrolls {paging}"}, 2, Kind::Follow},
        {{"answer"}, 3, Kind::Answer},
    };
    if (input)
        world.vocabulary << Routes::Gesture{{"type {text}"}, 6, Kind::Follow};
    // A table's column widths left in the settings by an earlier play
    // would place the cells elsewhere.
    world.beside = [] {
        resetSettings();
        return std::shared_ptr<void>();
    };
    return world;
}

} // namespace TablesWorld

#endif
