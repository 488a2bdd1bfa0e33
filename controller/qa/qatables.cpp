// What a test program reads of tables, tree tables and screen arrays: the
// nodes it names by AUI id and table name, and the cells of a table's item
// model.
#include "controller/qa/qa.h"

#include "controller/session/view.h"
#include "exe-monitor/foundation/logmessage.h"
#include "view/fields/fbuttonedit.h"
#include "view/fields/ftableedit.h"
#include "view/forms/nvalue.h"
#include "view/tables/nmatrix.h"
#include "view/tables/ntable.h"
#include "view/tables/ntablecolumn.h"
#include "view/tables/tableprivate.h"
#include "view/tables/tableprivatematrix.h"
#include "view/tables/wtablemodel.h"
#include "view/tree/names.h"
#include "view/widget/wbuttonedit.h"
#include "view/widget/wcombobox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPointer>
#include <QFontMetrics>
#include <QTableView>

#include <optional>

namespace {

// Null when the node is no NTable or its getPrivate gives none; the callers test for that and
// answer a default or an error instead of using the pointer.
TablePrivate* tableStrategy(Shared<Node> const& table)
{
    auto* const node = dynamic_cast<NTable*>(table.data());
    return node ? node->getPrivate() : nullptr;
}

// The column of a TableColumn in its table's item model.
int columnIndex(Shared<Node> const& column)
{
    // The cast goes to the container base class, not to NTableColumn, and a node of another kind
    // gives -1, which getTableFocusColumnRow's loop can compare without a match because it has
    // already ruled out -1 as the current column.
    auto* const container = dynamic_cast<ValueContainerNode*>(column.data());
    return container ? container->getColIndex() : -1;
}

// A cell widget of a screen array shows its text itself, in its editor
// "<name>_FIELD", or in some other child (a ButtonEdit's line edit, say).
QVariant widgetText(QWidget* widget)
{
    // QObject::property gives an invalid QVariant when the object has no such property. An empty
    // text is still valid, so a blank field is answered as blank and does not send the search on
    // to the children.
    QVariant text = widget->property("text");
    if (text.isValid())
        return text;
    // The direct-children option keeps the search from picking up a field of the same name nested
    // deeper in the widget.
    if (QObject* const field = widget->findChild<QObject*>(widget->objectName() + QStringLiteral("_FIELD"),
                                                          Qt::FindDirectChildrenOnly)) {
        text = field->property("text");
        if (text.isValid())
            return text;
    }
    // The first child with a "text" property wins, even when its text is empty, so the order of
    // the children decides between several.
    for (QObject* const child : widget->children()) {
        text = child->property("text");
        if (text.isValid())
            return text;
    }
    // Invalid rather than empty: readMatrixCell tells "nothing to read" (-1) from "read an empty
    // text" (0) by this.
    return QVariant();
}

} // namespace

// ---- Lookups ---------------------------------------------------------------------

Shared<Node> QA::getTableNode(QString const& tabName, int id)
{
    // With no View the node stays null and takes the same error path as an unknown id. The error
    // is answered here, so a caller may just return; callers that want another text answer again
    // afterwards.
    View* const view = getView();
    Shared<Node> const node = view ? view->getNode(id) : Shared<Node>();
    if (!node || node->getTag() != NName::NodeTable) {
        returnError(QStringLiteral("tabId is not a Table"));
        return Shared<Node>();
    }
    // The first test matters for a table without a name: it is refused whatever name was asked
    // for, instead of having its name text compared.
    if (!node->isAUITabNameUsed() || node->getAUITabName() != tabName) {
        returnError(QStringLiteral("not the right tabName"));
        return Shared<Node>();
    }
    return node;
}

// Only Table nodes carry a table name, so the parent's tag needs no test.
Shared<Node> QA::getTableColumnNode(QString const& tabName, int id)
{
    View* const view = getView();
    Shared<Node> const node = view ? view->getNode(id) : Shared<Node>();
    if (!node || node->getTag() != NName::NodeTableColumn) {
        returnError(QStringLiteral("columnId no TableColumn"));
        return Shared<Node>();
    }
    // The id alone is not enough: the column must sit directly below a table that carries the
    // requested name, so an id taken from another table is refused.
    Shared<Node> const& table = node->getParent();
    if (!table || !table->isAUITabNameUsed() || table->getAUITabName() != tabName) {
        returnError(QStringLiteral("no table parent or not the right tabName for the column"));
        return Shared<Node>();
    }
    return node;
}

// Arrays are found by id alone, without a name to check against; the tag test is what ensures that
// the id belongs to a Matrix.
Shared<Node> QA::getMatrixNode(int id)
{
    View* const view = getView();
    Shared<Node> const node = view ? view->getNode(id) : Shared<Node>();
    if (!node || node->getTag() != NName::NodeMatrix) {
        returnError(QStringLiteral("columnId is no Matrix"));
        return Shared<Node>();
    }
    return node;
}

// Alignment answers the test library's old codes: 1 left, 2 right, 4
// centred; the check state Qt's (0, 1 the third state, 2), -1 for a cell
// without one.
QString QA::getWTableItemAttribute(WTableItem const* cell, QString const& attribute)
{
    if (attribute == QLatin1String("text"))
        return cell->getText();
    if (attribute == QLatin1String("alignment")) {
        // Right is tested before centred, and whatever has neither flag, vertical flags alone
        // included, counts as left. AlignRight with AlignVCenter thus gives "2", and AlignVCenter
        // by itself gives "1".
        Qt::Alignment const alignment = cell->getAlignment();
        return alignment & Qt::AlignRight ? QStringLiteral("2")
            : alignment & Qt::AlignHCenter ? QStringLiteral("4")
                                           : QStringLiteral("1");
    }
    if (attribute == QLatin1String("paletteBackgroundColor"))
        return cell->getBackgroundColor().name();
    if (attribute == QLatin1String("paletteForegroundColor"))
        return cell->getForegroundColor().name();
    if (attribute == QLatin1String("imageName"))
        return cell->getImageName();
    if (attribute == QLatin1String("treeExpanded"))
        return QString::number(cell->getTreeExpanded());
    if (attribute == QLatin1String("toggleState")) {
        // The state is read through its QVariant because an unchecked cell converts to 0 as well;
        // the validity test keeps "unchecked" (0) apart from "has no check box" (-1).
        QVariant const& state = cell->getCheckState();
        return QString::number(state.isValid() ? state.toInt() : -1);
    }
    returnError(QStringLiteral("wrong WTableItem attribute:%1, valid attributes are : text, "
                               "alignment,paletteBackgroundColor, paletteForegroundColor, imageName, treeExpanded, "
                               "toggleState")
                    .arg(attribute));
    return QStringLiteral("error");
}

// ---- Tool tips, tables and matrices ------------------------------------------------

void QA::doGetToolTip()
{
    // A missing widget is no error here: the answer succeeds with an empty text, and the second
    // value, 0 or 1, tells a missing widget from one without a tool tip.
    QWidget* const widget = getWidgetFromName(getParamValue(0));
    startResult(Success);
    addReturnString(1, false, widget ? widget->toolTip() : QString());
    addReturnInteger(2, false, widget ? 1 : 0);
    endResult();
}

// A cell being edited answers from its editor widget; a painted cell from
// the table's item model.
void QA::doGetTableAttributeById()
{
    // The lookup has already answered its own error when it fails; the text below takes its place.
    Shared<Node> const column = getTableColumnNode(getParamValue(0), getParamValue(1).toInt());
    if (!column) {
        returnError(QStringLiteral("no table column pointer"));
        return;
    }
    View* const view = getView();
    Shared<Node> const node = view ? view->getNode(getParamValue(2).toInt()) : Shared<Node>();
    if (!node) {
        returnError(QStringLiteral("no value pointer"));
        return;
    }
    if (node->getTag() != NName::NodeValue) {
        returnError(QStringLiteral("valueId no Value"));
        return;
    }
    // A value hangs two levels below its column: column, value list, value. Comparing the
    // grandparent with the column rejects a value id that exists but belongs to another column.
    Shared<Node> const& valueList = node->getParent();
    if (!valueList || valueList->getParent() != column) {
        returnError(QStringLiteral("valueId not belongs to TableColumn"));
        return;
    }
    // The static cast relies on the NodeValue tag test above; moving it before that test would
    // cast nodes of other kinds.
    auto* const value = static_cast<NValue*>(node.data());
    // The table editor takes precedence over the value's own FWidget, which is the fallback when
    // there is no editor.
    FWidget* const adapter = value->getTableEditor() ? value->getTableEditor() : value->getFWidget();
    if (!adapter) {
        returnError(QStringLiteral("no FWidget"));
        return;
    }
    QString const attribute = getParamValue(3);
    QString result;
    if (QWidget* const widget = adapter->getWidget()) {
        // On a live widget the attribute is taken as a Qt property name, and the result is that
        // property's own text. The fixed names and alignment codes of getWTableItemAttribute apply
        // to painted cells only, so the same attribute may answer differently while a cell is
        // being edited.
        QVariant const property = widget->property(attribute.toLocal8Bit().constData());
        if (!property.isValid()) {
            returnError(QStringLiteral("property not found"));
            return;
        }
        result = property.toString();
    } else {
        Shared<Node> const& table = column->getParent();
        TablePrivate* const strategy = tableStrategy(table);
        // The value list holds the rows of the current page, while the model counts from the top
        // of the table. With an offset of 20, the value at index 3 of the list is model row 23.
        int const row = table->getAUIOffset() + valueList->indexOf(node, false);
        // A table without a TablePrivate and a model without an item at this place both end as a
        // null cell and share the error below.
        WTableItem const* const cell = strategy ? strategy->getModel()->getItem(row, columnIndex(column)) : nullptr;
        if (!cell) {
            returnError(QStringLiteral("no TableItem"));
            return;
        }
        result = getWTableItemAttribute(cell, attribute);
    }
    startResult(Success);
    addReturnString(0, false, result);
    endResult();
}

// Answers one property of a column. Title and alignment come from the item model, width, position
// and resizability from the header view, and visibility from the column node itself, so the last
// works without a TablePrivate.
void QA::doGetTableColumnInfo()
{
    QString const tabName = getParamValue(0);
    Shared<Node> const table = getTableNode(tabName, getParamValue(1).toInt());
    if (!table) {
        returnError(QStringLiteral("table not found"));
        return;
    }
    Shared<Node> const column = getTableColumnNode(tabName, getParamValue(2).toInt());
    if (!column) {
        returnError(QStringLiteral("table column not found"));
        return;
    }
    // A null strategy is not an error here: header and model stay null too, and each attribute
    // falls back to its default, such as width 0, not resizable, or x -1.
    TablePrivate* const strategy = tableStrategy(table);
    WHeaderView* const header = strategy ? strategy->getHorizontalHeader() : nullptr;
    WTableModel* const model = strategy ? strategy->getModel() : nullptr;
    int const c = columnIndex(column);
    // The x position is the header's sectionPosition, measured from the start of the header's
    // content, so scrolling sideways does not change it; Qt gives -1 for a hidden section.
    QString const attribute = getParamValue(3);
    QString value;
    if (attribute == QLatin1String("text"))
        value = model ? model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
    else if (attribute == QLatin1String("pixelWidth"))
        value = QString::number(header ? header->sectionSize(c) : 0);
    else if (attribute == QLatin1String("resizable"))
        value = QString::number(header && header->sectionResizeMode(c) == QHeaderView::Interactive ? 1 : 0);
    else if (attribute == QLatin1String("visible"))
        value = QString::number(column->isHidden() ? 0 : 1);
    else if (attribute == QLatin1String("x"))
        value = QString::number(header ? header->sectionPosition(c) : -1);
    else if (attribute == QLatin1String("alignment"))
        value = model ? model->getHeaderAlignmentString(c) : QString();
    else {
        // Must come before startResult, so that an unknown attribute yields just the error and no
        // half-built success answer.
        returnError(QStringLiteral("wrong attribute \"%1\", should be text, pixelWidth , resizable, visible, x or alignment, ")
                        .arg(attribute));
        return;
    }
    startResult(Success);
    addReturnString(0, false, value);
    endResult();
}

// Any Qt table view, the client's or one an extension shows.
void QA::doGetTableWidgetColumnAttribute()
{
    // The cast fails for a null widget as well as for one that is no QTableView, so both get the
    // same error. The column is given by its index in the view here, not by a node id.
    auto* const view = qobject_cast<QTableView*>(getWidgetFromName(getParamValue(0)));
    if (!view) {
        returnError(QStringLiteral("table not found"));
        return;
    }
    QString const attribute = getParamValue(2);
    // A loose match: any text containing "visible" in whatever case is accepted, "isVisible" for
    // example.
    if (!attribute.contains(QLatin1String("visible"), Qt::CaseInsensitive)) {
        returnError(QStringLiteral("wrong attribute \"%1\", should be 'visible'.").arg(attribute));
        return;
    }
    startResult(Success);
    addReturnString(0, false, view->isColumnHidden(getParamValue(1).toInt()) ? QStringLiteral("0") : QStringLiteral("1"));
    endResult();
}

// The first parameter names a table by its tabName, or any item view by its
// widget name: the lookup's error answer is replaced in both cases.
void QA::doGetTableFocusColumnRow()
{
    // Read before the lookup: its error answer releases the call.
    QString const name = getParamValue(0);
    Shared<Node> const table = getTableNode(name, getParamValue(1).toInt());
    if (!table) {
        auto* const view = qobject_cast<QAbstractItemView*>(getWidgetFromName(name));
        if (!view || !view->model()) {
            returnError(QStringLiteral("table not found"));
            return;
        }
        // Without a current cell the index is invalid and the row in the answer is -1. This path
        // still succeeds, whereas the table path below answers an error in that case.
        QModelIndex const current = view->currentIndex();
        QString const label = view->model()->headerData(current.column(), Qt::Horizontal, Qt::DisplayRole).toString();
        startResult(Success);
        addReturnString(0, false, QStringLiteral("%1,%2").arg(label).arg(current.row()));
        endResult();
        return;
    }
    TablePrivate* const strategy = tableStrategy(table);
    // The value -1 covers a missing TablePrivate as well as a missing current cell, so the return
    // below also guards the later uses of strategy.
    int const c = strategy ? strategy->getCurrentCol() : -1;
    if (c == -1) {
        returnError(QStringLiteral("no visible current cell"));
        return;
    }
    QString const label = strategy->getModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    if (table->getChildren().isEmpty()) {
        returnError(QStringLiteral("table has no children"));
        return;
    }
    Shared<Node> column;
    QString lastText;
    // Columns are matched by their model index, not by their place among the children, because
    // children of other kinds are skipped. lastText ends as the title of the last column seen and
    // serves the error message when no column matches.
    for (Shared<Node> const& child : table->getChildren()) {
        if (child->getTag() != NName::NodeTableColumn)
            continue;
        lastText = child->getAUIText();
        if (columnIndex(child) == c) {
            column = child;
            break;
        }
    }
    QString const text = column ? column->getAUIText() : lastText;
    // Cross-check between node tree and item model: the title of the column found must equal the
    // header's title at the current index, otherwise the answer would name a different column than
    // the one on screen.
    if (!column || text != label) {
        returnError(QStringLiteral("column label does not match: %1 != %2").arg(text, label));
        return;
    }
    auto* const tableColumn = dynamic_cast<NTableColumn*>(column.data());
    startResult(Success);
    // Answers the column's AUI name, not its title as the item view path above does. A column
    // named "c1" with the current cell in row 4 gives "c1,4".
    addReturnString(0, false, QStringLiteral("%1,%2").arg(tableColumn ? tableColumn->getAUIColName() : QString())
                                  .arg(strategy->getCurrentRow()));
    endResult();
}

// Any Qt item view by widget name: one column by its header title (the last
// of equal titles wins), else every column joined by "|".
void QA::doGetTableCurrentRowData()
{
    auto* const view = qobject_cast<QAbstractItemView*>(getWidgetFromName(getParamValue(0)));
    QAbstractItemModel* const model = view ? view->model() : nullptr;
    if (!model) {
        returnError(QStringLiteral("table not found"));
        return;
    }
    QModelIndex const current = view->currentIndex();
    // Counts the model's top-level columns, hidden ones included, since the model knows nothing of
    // what the view hides.
    int const n = model->columnCount();
    // Without a current cell every text is empty.
    auto const text = [&](int column) {
        // The parent of the current index is passed on so that in a tree a nested row is read at
        // its own level; without it, the top-level row of the same number would be read.
        return current.isValid() ? model->index(current.row(), column, current.parent()).data(Qt::DisplayRole).toString()
                                 : QString();
    };
    // The title is optional, and an empty one means the same as none: all columns are joined.
    QString const title = getChildren().size() > 1 ? getParamValue(1) : QString();
    QString value;
    if (!title.isEmpty()) {
        // Kept apart from the value because a matching column may hold an empty text, which is a
        // valid answer and not a missing title.
        bool matched = false;
        for (int k = 0; k < n; ++k) {
            if (model->headerData(k, Qt::Horizontal, Qt::DisplayRole).toString() == title) {
                value = text(k);
                matched = true;
            }
        }
        if (!matched) {
            returnError(QStringLiteral("colTitle '%1' not found").arg(title));
            return;
        }
    } else {
        QStringList texts;
        for (int k = 0; k < n; ++k)
            texts << text(k);
        // Empty cells keep their place: the texts "A", "" and "C" give "A||C", so a reader can
        // still count columns. A "|" inside a cell is not escaped.
        value = texts.join(QLatin1Char('|'));
    }
    startResult(Success);
    addReturnString(0, false, value);
    endResult();
}

// ---- Counts, focus and fonts ---------------------------------------------------------

// The lookup counts the objects of the name in the first window that holds
// it; duplicates are what is counted here, so they raise nothing.
void QA::doGetClientObjCount()
{
    // Stays 0 when there is a second parameter other than "<all>", as neither branch runs then.
    int count = 0;
    if (getChildren().size() == 1) {
        myQueryList(getParamValue(0), QString(), false, count);
    } else if (getParamValue(1) == QLatin1String("<all>")) {
        // Every top-level window in turn is the search root.
        QPointer<QWidget> const root = m_rootWidget;
        QString const name = getParamValue(0);
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // myQueryList takes its starting point from m_rootWidget, so the member is switched
            // for each window rather than passing the window as an argument.
            m_rootWidget = window;
            int found = 0;
            myQueryList(name, QString(), false, found);
            count += found;
        }
        // The root has to be put back before leaving, as it is shared state of the object and
        // later lookups would otherwise start in the last window visited. An early return inside
        // the loop would skip this. The QPointer turns null if the former root was deleted
        // meanwhile.
        m_rootWidget = root;
    }
    startResult(Success);
    addReturnInteger(0, false, count);
    endResult();
}

// Searches by type with an empty name, from the current root; unlike the count by name it has no
// "<all>" form.
void QA::doGetClientObjTypeCount()
{
    int count = 0;
    myQueryList(QString(), getParamValue(0), false, count);
    startResult(Success);
    addReturnInteger(0, false, count);
    endResult();
}

void QA::doGetFocusedWidgetName()
{
    // Qt gives null when no widget of this application has the keyboard focus. The placeholder
    // text tells that case from a focused widget whose object name is empty.
    QWidget* const focus = QApplication::focusWidget();
    startResult(Success);
    addReturnString(1, false, focus ? focus->objectName() : QStringLiteral("__NO__WIDGET__"));
    endResult();
}

// A table cell painted by the table has no widget: its font is the cell's;
// a combo box is named by the proxy that stands for it.
void QA::doGetFontProperty()
{
    QString const kind = getParamValue(0);
    QString const key = getParamValue(1);
    std::optional<QFont> font;
    if (kind == QLatin1String("id")) {
        View* const view = getView();
        Shared<Node> const node = view ? view->getNode(key.toInt()) : Shared<Node>();
        if (node && node->getMainWidget())
            font = node->getMainWidget()->font();
    } else if (kind == QLatin1String("objectName")) {
        if (QWidget* const widget = getWidgetFromName(key)) {
            font = widget->font();
        } else {
            // Reached when no widget has the name. The plain object lookup can still find the
            // adapter of a painted cell or the proxy of a combo box; any other object leaves the
            // font unset.
            int count = 0;
            QObject* const object = myQueryList(key, QString(), true, count);
            auto* const cellAdapter = qobject_cast<FTableEdit*>(object);
            WTableItem const* const cell = cellAdapter ? cellAdapter->getTableItemDebug() : nullptr;
            if (cell)
                font = cell->getFont();
            else if (auto* const proxy = qobject_cast<WComboBoxQAProxy*>(object))
                font = proxy->comboBox()->font();
        }
    }
    // Both values are sent in every case. State -1 means no font was found, 0 that the property
    // was read, and -2 that the property is not supported; the value stays -1 unless something was
    // read.
    int value = -1;
    int state = -1;
    if (font) {
        // Bold means any weight above Normal, so Medium and DemiBold count, and italic includes
        // oblique. Width is the advance of the text in the fourth parameter; without that
        // parameter "width" falls through to state -2.
        QString const property = getParamValue(2);
        QFontMetrics const metrics(*font);
        state = 0;
        if (property == QLatin1String("bold"))
            value = font->weight() > QFont::Normal ? 1 : 0;
        else if (property == QLatin1String("italic"))
            value = font->style() != QFont::StyleNormal ? 1 : 0;
        else if (property == QLatin1String("underline"))
            value = font->underline() ? 1 : 0;
        else if (property == QLatin1String("strikeOut"))
            value = font->strikeOut() ? 1 : 0;
        else if (property == QLatin1String("width") && getChildren().size() > 3)
            value = metrics.horizontalAdvance(getParamValue(3));
        else if (property == QLatin1String("height"))
            value = metrics.height();
        else
            state = -2;
    }
    startResult(Success);
    addReturnInteger(1, false, value);
    addReturnInteger(2, false, state);
    endResult();
}

// ---- Screen arrays ---------------------------------------------------------------------

// Failures are told by the state (#2), never by an error answer: -1 nothing
// read, 0 read.
void QA::doGetMatrixInfo()
{
    QString value;
    int state = -1;
    View* const view = getView();
    Shared<Node> const node = view ? view->getNode(getParamValue(0).toInt()) : Shared<Node>();
    auto* const matrix = node && node->getTag() == NName::NodeMatrix ? dynamic_cast<NMatrix*>(node.data()) : nullptr;
    // The row counts within the visible page from 0, not within the whole array: with a page size
    // of 10, row 10 is already refused and the state stays -1.
    int const row = getParamValue(1).toInt();
    if (matrix && row < matrix->getAUIPageSize())
        state = readMatrixCell(matrix, row, getParamValue(2), value);
    startResult(Success);
    addReturnString(1, false, value);
    addReturnInteger(2, false, state);
    endResult();
}

// Reads one attribute of a page row into value and returns the state for doGetMatrixInfo. An array
// drawn by a table answers from its item model, any other from the widgets of its values; value is
// left untouched where nothing could be read.
int QA::readMatrixCell(NMatrix* matrix, int row, QString const& attribute, QString& value)
{
    TablePrivate* const strategy = matrix->getPrivate();
    // The model spans the whole array, so the scroll offset is added: page row 2 at offset 40 is
    // model row 42. An array without a table has no model, and r is then not used.
    int const r = strategy ? row + matrix->getAUIOffset() : row;
    // A screen array has a single column, hence column 0.
    WTableItem const* const cell = strategy ? strategy->getModel()->getItem(r, 0) : nullptr;
    int success = 0;
    if (strategy && !cell) {
        // Not returned at once: the branches below hand on this state, so a missing item still
        // reports -1 even where a text or an image name was filled in.
        success = -1;
        returnError(QStringLiteral("no TableItem"));
    }
    // The Value list holds the page only: its index is the page row, also
    // when the array is scrolled.
    Shared<NValue> const cellValue = matrix->getValue(row);
    if (attribute == QLatin1String("text")) {
        if (strategy) {
            value = cell ? cell->getText() : QString();
            return success;
        }
        // Without a table each value has its own widget. A missing value, a missing widget and a
        // widget with no text anywhere all end as an invalid QVariant and so as -1.
        QWidget* const widget = cellValue ? cellValue->getMainWidget() : nullptr;
        QVariant const text = widget ? widgetText(widget) : QVariant();
        if (!text.isValid())
            return -1;
        value = text.toString();
        return success;
    }
    if (attribute == QLatin1String("buttonEditImage")) {
        Shared<Node> const& decoration = matrix->getDecoration();
        if (!decoration || decoration->getTag() != NName::NodeButtonEdit || !cellValue)
            return -1;
        // While a table editor exists it alone decides: if it is no FButtonEdit the answer is -1,
        // and the value's main widget is not tried.
        if (FWidget* const editor = cellValue->getTableEditor()) {
            auto* const buttonEdit = qobject_cast<FButtonEdit*>(editor);
            if (!buttonEdit)
                return -1;
            value = buttonEdit->getPixmapName();
            return success;
        }
        // The cast also yields null for a missing main widget, so the test below covers no widget,
        // a widget of another type and a frame without a button.
        auto* const frame = qobject_cast<WButtonEdit*>(cellValue->getMainWidget());
        if (!frame || !frame->button())
            return -1;
        value = frame->button()->imageName();
        return success;
    }
    // The remaining attributes are properties of a model item, which an array without a table does
    // not have.
    if (!strategy) {
        raiseError(QStringLiteral("no QA support for attribute:%1 in non table Matrix").arg(attribute));
        return -1;
    }
    if (cell)
        value = getWTableItemAttribute(cell, attribute);
    return success;
}
