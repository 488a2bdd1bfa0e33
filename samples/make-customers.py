#!/usr/bin/env python3
"""Writes samples/customers.log: a protocol log, as a runtime sends it, of a
small customer program (a top menu, a tool bar, a customer form in a folder,
the customer list as a display array, an action panel, a status message).

    python3 samples/make-customers.py > samples/customers.log

The log is replayed by `scripts/run.sh` (zel -n -l samples/customers.log -t 400).
"""
import datetime
import itertools
import sys

STEP_MS = 120  # recorded delay between the runtime's orders

_ids = itertools.count(100)


def quote(value):
    return '"' + str(value).replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def node(tag, attributes=(), children=(), ident=None):
    """One node of the order grammar: TAG ID {attributes} {children}."""
    ident = next(_ids) if ident is None else ident
    attrs = "".join("{%s %s}" % (name, quote(value)) for name, value in attributes)
    return "%s %d{%s}{%s}" % (tag, ident, attrs, "".join("{%s}" % c for c in children))


# ---- Data -------------------------------------------------------------------------

FIRST = ["Anna", "Bruno", "Clara", "David", "Elena", "Felix", "Greta", "Hugo", "Ines", "Jonas"]
LAST = ["Keller", "Moreau", "Rossi", "Novak", "Jensen", "Silva", "Weber", "Laine", "Costa", "Brandt"]
CITIES = ["Lyon", "Basel", "Turin", "Graz", "Aarhus", "Porto", "Bremen", "Tampere", "Ghent", "Leeds"]
STATES = [("A", "Active"), ("P", "Prospect"), ("B", "Blocked")]
CURRENT = 6  # the current row of the list, shown in the form
LIST_ID = 50


def customers():
    rows = []
    for i in range(30):
        since = datetime.date(2012, 1, 9) + datetime.timedelta(days=137 * i)
        rows.append({
            "no": "C%04d" % (1017 + 7 * i),
            "name": "%s %s" % (FIRST[i % 10], LAST[(i * 3) % 10]),
            "city": CITIES[(i * 7) % 10],
            "since": since.strftime("%m/%d/%Y"),
            "balance": "%.2f" % (((i * 7919) % 15000) / 3.0),
            "state": STATES[0 if i % 5 else (1 if i % 10 else 2)],
        })
    return rows


ROWS = customers()
ME = ROWS[CURRENT]


# ---- The program: menus, tool bar, window ------------------------------------------

ACTIONS = [  # name, text, accelerator: shown in the menu and the tool bar
    ("new", "New", "control-n"), ("save", "Save", "control-s"), ("delete", "Delete", "Delete"),
    ("find", "Find", "control-f"), ("orders", "Orders", "F6"), ("print", "Print", "control-p"),
    ("close", "Close", "Escape"),
]
PANEL = [  # actions that no menu, tool bar or button shows: the action panel's
    ("accept", "OK", "Return"), ("cancel", "Cancel", "control-q"), ("history", "History", "F7"),
    ("statement", "Statement", "F8"), ("mail", "Send mail", "F9"),
]


def top_menu():
    def command(name, text):
        return node("TopMenuCommand", [("name", name), ("text", text)])
    return node("TopMenu", [], [
        node("TopMenuGroup", [("text", "File")], [
            command("new", "New customer"), command("save", "Save"), command("print", "Print..."),
            node("TopMenuSeparator"), command("close", "Close")]),
        node("TopMenuGroup", [("text", "Customer")], [
            command("find", "Find..."), command("orders", "Orders"), command("delete", "Delete")]),
        node("TopMenuGroup", [("text", "Help")], [command("about", "About")]),
    ])


def tool_bar():
    items = [node("ToolBarItem", [("name", n), ("text", t)]) for n, t, _ in ACTIONS[:4]]
    items += [node("ToolBarSeparator")]
    items += [node("ToolBarItem", [("name", n), ("text", t)]) for n, t, _ in ACTIONS[4:]]
    return node("ToolBar", [("name", "main")], items)


LABELS = 16  # cells of the label column


def field(name, value, widget, attributes, x, y, width, tab, children=()):
    """A form field: its value, and its widget placed on the grid."""
    place = [("posX", x), ("posY", y), ("width", width), ("gridWidth", width)]
    return node("FormField", [("name", "customer." + name), ("colName", name), ("value", value),
                              ("active", "1"), ("dialogType", "Input"), ("tabIndex", tab)],
                [node(widget, list(attributes) + place, children)])


def label(text, x, y):
    return node("Label", [("text", text), ("posX", x), ("posY", y), ("gridWidth", len(text))])


def customer_form():
    items = lambda pairs: [node("Item", [("name", n), ("text", t)]) for n, t in pairs]
    x = LABELS
    return node("Grid", [("name", "customer")], [
        label("Number", 0, 0), field("no", ME["no"], "Edit", [], x, 0, 8, 1),
        label("Name", 0, 1), field("name", ME["name"], "Edit", [], x, 1, 28, 2),
        label("City", 0, 2), field("city", ME["city"], "ComboBox", [], x, 2, 16, 3,
                                   items((c, c) for c in sorted(CITIES))),
        label("Customer since", 0, 3),
        field("since", ME["since"], "DateEdit", [("format", "mm/dd/yyyy")], x, 3, 12, 4),
        label("Status", 0, 4),
        field("state", ME["state"][0], "RadioGroup", [("orientation", "horizontal")], x, 4, 28, 5, items(STATES)),
        field("newsletter", "Y", "CheckBox",
              [("text", "Sends the newsletter"), ("valueChecked", "Y"), ("valueUnchecked", "N")], x, 5, 28, 6),
        label("Notes", 0, 6),
        field("notes", "Prefers delivery on Tuesdays.\nCall before 10 am.", "TextEdit",
              [("height", "3"), ("gridHeight", "3")], x, 6, 28, 7),
        node("Button", [("name", "save"), ("text", "Save"), ("posX", x), ("posY", 10), ("gridWidth", 10)]),
        node("Button", [("name", "orders"), ("text", "Orders"), ("posX", x + 12), ("posY", 10), ("gridWidth", 10)]),
    ])


COLUMNS = [("no", "No.", 6), ("name", "Name", 16), ("city", "City", 9), ("since", "Since", 10),
           ("balance", "Balance", 9), ("state", "Status", 8)]


def customer_list():
    columns = []
    for key, title, width in COLUMNS:
        values = [node("Value", [("value", row[key][1] if key == "state" else row[key])]) for row in ROWS]
        columns.append(node("TableColumn", [("colName", key), ("text", title)],
                            [node("Edit", [("width", width)]), node("ValueList", [], values)]))
    return node("Table", [("name", "list"), ("tabName", "list"), ("dialogType", "DisplayArray"), ("active", "1"),
                          ("size", len(ROWS)), ("bufferSize", len(ROWS)), ("pageSize", len(ROWS)),
                          ("offset", 0), ("currentRow", CURRENT), ("height", 16),
                          ("posX", 0), ("posY", 0), ("gridHeight", 16)], columns, ident=LIST_ID)


def window():
    folder = lambda name, pages: node("Folder", [("name", name)], pages)
    page = lambda name, text, child: node("Page", [("name", name), ("text", text)], [child])
    form = node("Form", [("name", "customers"), ("text", "Customers")], [
        node("HBox", [], [
            folder("details", [page("customer", "Customer", customer_form()),
                               page("contacts", "Contacts", node("Grid", [], [label("No contacts yet.", 0, 0)]))]),
            folder("lists", [page("all", "All customers", node("Grid", [], [customer_list()])),
                             page("recent", "Recently changed", node("Grid", [], [label("Nothing changed today.", 0, 0)]))]),
        ])])
    dialog = node("Dialog", [("active", "1")],
                  [node("Action", [("name", n), ("text", t), ("acceleratorName", a), ("active", "1")])
                   for n, t, a in ACTIONS + PANEL])
    return node("Window", [("name", "customers"), ("text", "Customers")], [form, dialog], ident=10)


# ---- The log -------------------------------------------------------------------------

def main(out):
    hello = ('meta Connection{{encoding "UTF-8"}{protocolVersion "102"}{interfaceVersion "110"}'
             '{runtimeVersion "3.20"}{frontEndID "sample"}}')
    root = node("UserInterface", [("name", "customers"), ("text", "zel sample"), ("runtimeStatus", "interactive")],
                [top_menu(), tool_bar()], ident=0)
    orders = [
        "om 1{{an -1 %s}}" % root,
        # The window, then the current window and the focus: the list.
        "om 2{{an 0 %s}{un 0{{currentWindow \"10\"}{focus \"%d\"}}}}" % (window(), LIST_ID),
        "om 3{{an 0 %s}}" % node("Message", [("text", "30 customers loaded")]),
    ]
    out.write("LOGVERSION=2\n1:COMMENT:0:NEW\n1:KTB:0:%s\n" % hello)
    for order in orders:
        out.write("1:KTB:%d:%s\n" % (STEP_MS, order))


if __name__ == "__main__":
    main(sys.stdout)
