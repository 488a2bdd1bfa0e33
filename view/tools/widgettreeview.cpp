/*
 * Shows an inspector dialog with the tree of Qt objects behind a View on the left and the
 * properties of the current object on the right, and highlights that object in the application. A
 * refresh resets the tree model, reopens rows and sets the current item; the resulting change
 * signal starts the highlight and hands the object to the table's model. Tree indexes carry raw
 * object pointers, so the tree model registers each object it hands out in a set kept by the
 * dialog, and objectOf has to confirm a pointer there before it is used.
 */
#include "view/tools/widgettreeview.h"

#include "controller/session/controllerui.h"
#include "controller/qa/qa.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/branding.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/tree/names.h"
#include "view/widget/wboxlayout.h"
#include "view/widget/wgrid.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/wmainwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaProperty>
#include <QPalette>
#include <QSizePolicy>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimerEvent>
#include <QTreeView>

// A fixed text, so neither the table nor a copied check line tells how long the hidden value is.
QString const WidgetTreeView::Masked = QStringLiteral("********");

namespace {

int const BlinkInterval = 200;
// The last blink step: steps 1, 3, 5 and 7 are red, step 8 puts the colour
// back.
int const LastBlinkStep = 8;

QString policyName(QSizePolicy::Policy policy)
{
    switch (policy) {
    case QSizePolicy::Fixed: return QStringLiteral("Fixed");
    case QSizePolicy::Minimum: return QStringLiteral("Minimum");
    case QSizePolicy::MinimumExpanding: return QStringLiteral("MinimumExpanding");
    case QSizePolicy::Maximum: return QStringLiteral("Maximum");
    case QSizePolicy::Preferred: return QStringLiteral("Preferred");
    case QSizePolicy::Expanding: return QStringLiteral("Expanding");
    case QSizePolicy::Ignored: return QStringLiteral("Ignored");
    }
    return QString();
}

// The properties that carry what a field holds, as opposed to how it looks.
bool isValueProperty(QByteArray const& name)
{
    // Names are matched exactly. A property that holds field content under another name has to be
    // added here, or valueOf shows it in clear for password fields too.
    static QSet<QByteArray> const names = {"text", "displayText", "selectedText", "plainText", "html",
                                           "markdown", "currentText", "value", "cleanText", "date",
                                           "time", "dateTime"};
    return names.contains(name);
}

// A line edit that hides its text, or any object of a widget whose node
// holds a password (the rule of the event queue, which keeps such values out
// of the log).
bool isSecret(QObject* object, View* view)
{
    auto const* edit = qobject_cast<QLineEdit const*>(object);
    // Covers each mode but plain echo, so a field that shows nothing while typing counts as well
    // as one that shows dots.
    if (edit && edit->echoMode() != QLineEdit::Normal)
        return true;
    if (!view)
        return false;
    // Climbs to the nearest widget that has a node, since an inner part of a field may have no id
    // of its own. That first node alone decides; nodes further out are not asked.
    for (QObject* o = object; o; o = o->parent()) {
        auto const* widget = qobject_cast<QWidget const*>(o);
        int const id = widget ? view->getIdByQWidget(widget) : -1;
        if (id == -1)
            continue;
        Shared<Node> const node = view->getNode(id);
        return node && ControllerUI::holdsPassword(node.node());
    }
    return false;
}

} // namespace

// ---- The dialog ---------------------------------------------------------------------

WidgetTreeView::WidgetTreeView(View* view)
    : m_View(view)
    , m_ObjectTree(new QTreeView)
    , m_PropertyTable(new QTableView)
    , m_ObjectModel(new ObjectListModel(view, this))
    , m_AttributeModel(new AttributeListModel(this))
    , m_SortModel(new QSortFilterProxyModel(this))
    , m_TreeMenu(new QMenu(this))
    , m_AttrMenu(new QMenu(this))
{
    setWindowTitle(tr("Debug Widget Tree"));
    setWindowIcon(Branding::getDefaultIcon());
    setMinimumSize(800, 600);
    auto* layout = new QGridLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    // The tree and the table were created without a parent; adding them to the splitter makes Qt
    // own them, so the destructor need not delete them.
    splitter->addWidget(m_ObjectTree);
    splitter->addWidget(m_PropertyTable);
    layout->addWidget(splitter, 0, 0);

    // The model has to be set before the connect below, because setModel gives the view a new
    // selection model and that is the one whose signal is needed.
    m_ObjectTree->setModel(m_ObjectModel);
    // The table sees the properties through the sort model, so a row number in it is not a row
    // number of m_AttributeModel.
    m_SortModel->setSourceModel(m_AttributeModel);
    m_PropertyTable->setModel(m_SortModel);
    m_PropertyTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_PropertyTable->setSortingEnabled(true);
    m_PropertyTable->sortByColumn(0, Qt::AscendingOrder);
    connect(m_ObjectTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &WidgetTreeView::currentNodeChanged);
    installEventFilter(this);
    m_ObjectTree->installEventFilter(this);

    m_TreeMenu->addAction(QStringLiteral("Toggle Visibility"), this, &WidgetTreeView::toggleVisible);
    m_TreeMenu->addAction(QStringLiteral("Toggle Z-order of Grid Lines"), this, &WidgetTreeView::toggleZ);
    m_TreeMenu->addAction(QStringLiteral("Copy object name to clipboard"), this, &WidgetTreeView::exportName);
    m_AttrMenu->addAction(tr("Copy qa_check... to clipboard"), this, &WidgetTreeView::exportCheck);
    m_AttrMenu->addAction(tr("Copy qa_get... to clipboard"), this, &WidgetTreeView::exportGet);
    m_ObjectTree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_PropertyTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ObjectTree, &QWidget::customContextMenuRequested, this,
            &WidgetTreeView::treeCustomContextMenuRequested);
    connect(m_PropertyTable, &QWidget::customContextMenuRequested, this,
            &WidgetTreeView::attrCustomContextMenuRequested);
}

void WidgetTreeView::applicationEnded()
{
    resetSelected();
    // Once the View reports its end, mainWidget returns null, so this reset leaves an empty tree.
    // The table is emptied by taking its object away before its own reset.
    m_ObjectModel->reset();
    m_AttributeModel->setObject(nullptr);
    m_AttributeModel->reset();
    m_ContextIndex = QModelIndex();
}

// No widget stays red and no debug lines stay on once the inspector goes.
WidgetTreeView::~WidgetTreeView()
{
    // The connections go first, so that no object dying later calls removeObject on a
    // half-destroyed dialog. With the set empty, objectOf turns down whatever index a view still
    // holds.
    for (QObject* object : qAsConst(m_Objects))
        disconnect(object, &QObject::destroyed, this, &WidgetTreeView::removeObject);
    m_Objects.clear();
    resetSelected();
}

void WidgetTreeView::addObject(QObject* object)
{
    // Without this test, each further index made for the same object would add another connection.
    if (!object || m_Objects.contains(object))
        return;
    m_Objects.insert(object);
    connect(object, &QObject::destroyed, this, &WidgetTreeView::removeObject);
}

void WidgetTreeView::removeObject(QObject* object)
{
    // Qt emits destroyed from the QObject destructor, when the derived parts are already gone; the
    // pointer serves only as a key here.
    m_Objects.remove(object);
}

QObject* WidgetTreeView::objectOf(QModelIndex const& index) const
{
    if (!index.isValid())
        return nullptr;
    // The pointer may belong to an object already deleted, so it is looked up before anything
    // reads through it. Null therefore stands for an invalid index as well as for a dead object.
    auto* object = static_cast<QObject*>(index.internalPointer());
    return m_Objects.contains(object) ? object : nullptr;
}

void WidgetTreeView::updateTree(QWidget* widget)
{
    // A refresh of the object shown while it is still the current item
    // leaves the rows as the user opened and closed them. The reset
    // forgets both the current item and the open rows: they are read first.
    bool const unchanged = m_Current && (!widget || widget == m_Current)
                           && objectOf(m_ObjectTree->currentIndex()) == m_Current;
    // Object pointers are remembered rather than rows, since children added or removed meanwhile
    // shift the row numbers.
    QSet<QObject*> const expanded = unchanged ? expandedObjects(QModelIndex()) : QSet<QObject*>();
    m_ObjectModel->reset();
    m_ContextIndex = QModelIndex();
    // The target is the widget asked for, else the object shown before, else the main widget.
    QObject* target = widget;
    if (!target)
        target = m_Current;
    if (!target)
        target = m_ObjectModel->mainWidget();
    m_Current = target;
    QObject* const main = m_ObjectModel->mainWidget();
    QList<QObject*> path;
    // Collects the chain below the main widget, outermost first: for a button in a panel of the
    // main widget the path is panel, button. For an object in a separate main window, the walk
    // ends at that window, which has no parent.
    for (QObject* o = target; o && o != main; o = o->parent())
        path.prepend(o);

    if (unchanged)
        expandObjects(QModelIndex(), expanded);
    QModelIndex current = m_ObjectModel->index(0, 0);
    if (!unchanged)
        m_ObjectTree->expand(current);
    for (QObject* object : qAsConst(path)) {
        if (!current.isValid())
            break;
        // An object's child list gives the row directly. A separate main window is no Qt child of
        // the main widget, so indexOf gives -1 and the model's rows are searched until index turns
        // invalid.
        QObject* const parent = objectOf(current);
        int row = parent ? parent->children().indexOf(object) : -1;
        if (row == -1) {
            for (int r = 0;; ++r) {
                QModelIndex const candidate = m_ObjectModel->index(r, 0, current);
                if (!candidate.isValid())
                    break;
                if (objectOf(candidate) == object) {
                    row = r;
                    break;
                }
            }
        }
        // A step that is not found leaves an invalid index, which ends the loop and makes the
        // method return without setting a current item.
        current = row == -1 ? QModelIndex() : m_ObjectModel->index(row, 0, current);
        if (!unchanged)
            m_ObjectTree->expand(current);
    }
    if (!current.isValid())
        return;
    // The view scrolls to a new current item, opening the rows above it.
    bool const autoScroll = m_ObjectTree->hasAutoScroll();
    m_ObjectTree->setAutoScroll(autoScroll && !unchanged);
    // The reset forgot the current item, so this counts as a change even when the object is the
    // same: currentNodeChanged runs, reloads the table and restarts the highlight.
    m_ObjectTree->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect
                                                                 | QItemSelectionModel::Rows);
    m_ObjectTree->setAutoScroll(autoScroll);
    m_ObjectTree->resizeColumnToContents(0);
    m_ObjectTree->resizeColumnToContents(1);
}

QSet<QObject*> WidgetTreeView::expandedObjects(QModelIndex const& parent) const
{
    QSet<QObject*> objects;
    for (int row = 0; row < m_ObjectModel->rowCount(parent); ++row) {
        QModelIndex const index = m_ObjectModel->index(row, 0, parent);
        QObject* const object = objectOf(index);
        // Only open rows are followed down, so a row left open beneath a closed one is not
        // recorded.
        if (object && m_ObjectTree->isExpanded(index)) {
            objects.insert(object);
            objects.unite(expandedObjects(index));
        }
    }
    return objects;
}

void WidgetTreeView::expandObjects(QModelIndex const& parent, QSet<QObject*> const& objects)
{
    for (int row = 0; row < m_ObjectModel->rowCount(parent); ++row) {
        QModelIndex const index = m_ObjectModel->index(row, 0, parent);
        // A null object never matches, because expandedObjects stores none. The stored pointers
        // are only compared, so one whose object has died does no harm.
        if (objects.contains(objectOf(index))) {
            m_ObjectTree->expand(index);
            expandObjects(index, objects);
        }
    }
}

void WidgetTreeView::currentNodeChanged(QModelIndex const& current, QModelIndex const&)
{
    // Has to come before the background is read below: choosing the widget again while it is red
    // would otherwise save red as its colour.
    resetSelected();
    QObject* const object = objectOf(current);
    if (object) {
        m_Current = object;
        if (auto* box = qobject_cast<WBoxLayout*>(object)) {
            m_DebugBox = box;
            box->doDebugOn();
        } else if (auto* grid = qobject_cast<WGrid*>(object)) {
            m_DebugGrid = grid;
            grid->doDebugOn();
        } else if (auto* widget = qobject_cast<QWidget*>(object)) {
            m_Selected = widget;
            QPalette const& palette = widget->palette();
            m_SavedBackground = palette.brush(palette.currentColorGroup(), widget->backgroundRole()).color();
            m_BlinkCount = 0;
            startBlinkTimer();
        }
    }
    // setObject tells the view nothing, so the reset has to follow at once. A null object, from an
    // invalid index or a dead object, empties the table.
    m_AttributeModel->setObject(object);
    m_AttributeModel->reset();
    m_PropertyTable->resizeColumnsToContents();
    m_PropertyTable->resizeRowsToContents();
    // Ctrl+Z and Ctrl+V act on this index, so the keys follow the current row without a right
    // click before.
    m_ContextIndex = current;
}

void WidgetTreeView::resetSelected()
{
    killBlinkTimer();
    // currentNodeChanged calls this method before it sets one of the three, and it sets only one,
    // hence the else branches.
    if (m_Selected) {
        Utilities::setWidgetBackground(m_Selected, m_SavedBackground);
        m_Selected = nullptr;
    } else if (m_DebugGrid) {
        m_DebugGrid->doDebugOff();
        m_DebugGrid = nullptr;
    } else if (m_DebugBox) {
        m_DebugBox->doDebugOff();
        m_DebugBox = nullptr;
    }
}

void WidgetTreeView::startBlinkTimer()
{
    // Without a timer manager no timer starts: the id stays 0 and the widget keeps its normal
    // background.
    if (TimerManager* const timers = m_View ? m_View->getTimerManager() : nullptr)
        m_BlinkTimer = timers->startTimer(this, BlinkInterval, __FILE__, __LINE__);
}

void WidgetTreeView::killBlinkTimer()
{
    TimerManager* const timers = m_View ? m_View->getTimerManager() : nullptr;
    if (timers && m_BlinkTimer)
        timers->killTimer(m_BlinkTimer, __FILE__, __LINE__);
    m_BlinkTimer = 0;
}

void WidgetTreeView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_BlinkTimer || !m_BlinkTimer) {
        QDialog::timerEvent(event);
        return;
    }
    // Each step has a timer of its own: it is ended here, and a new one is started below while
    // steps remain.
    killBlinkTimer();
    if (!m_Selected)
        return;
    // Count 0 paints the saved colour, 1 red, 2 the saved one, and so on to red at 7. Count 8
    // paints the saved colour and starts no further timer, about 1.8 seconds after the selection.
    Utilities::setWidgetBackground(m_Selected, m_BlinkCount % 2 ? QColor(Qt::red) : m_SavedBackground);
    if (m_BlinkCount < LastBlinkStep) {
        ++m_BlinkCount;
        startBlinkTimer();
    }
}

// ---- Menus, keys and the clipboard ------------------------------------------------------

void WidgetTreeView::treeCustomContextMenuRequested(QPoint const& point)
{
    QModelIndex const index = m_ObjectTree->indexAt(point);
    if (!index.isValid())
        return;
    // Stored because popup does not wait: the toggles read this index when their action runs,
    // after this method has returned.
    m_ContextIndex = index;
    // Qt reports the point of a scrolling view in viewport coordinates, so the viewport and not
    // the tree has to map it.
    m_TreeMenu->popup(m_ObjectTree->viewport()->mapToGlobal(point));
}

void WidgetTreeView::attrCustomContextMenuRequested(QPoint const& point)
{
    if (!m_PropertyTable->indexAt(point).isValid())
        return;
    m_AttrMenu->popup(m_PropertyTable->viewport()->mapToGlobal(point));
}

bool WidgetTreeView::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the tree from handling the key as well. The modifiers have to be
    // exactly Control; with Shift held too, the key passes on.
    if (watched == m_ObjectTree && event->type() == QEvent::KeyPress) {
        auto const* key = static_cast<QKeyEvent const*>(event);
        if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_Z) {
            toggleZ();
            return true;
        }
        if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_V) {
            toggleVisible();
            return true;
        }
    } else if (watched == this && event->type() == QEvent::KeyPress) {
        // The shortcut that opens the inspector must not reach it again.
        auto const* key = static_cast<QKeyEvent const*>(event);
        if (key->key() == Qt::Key_D && key->modifiers() == (Qt::ShiftModifier | Qt::ControlModifier))
            return true;
    } else if (watched == this && event->type() == QEvent::FocusIn) {
        m_ObjectTree->setFocus();
    }
    return QDialog::eventFilter(watched, event);
}

QString WidgetTreeView::currentObjectName() const
{
    QModelIndex const current = m_ObjectTree->currentIndex();
    if (!current.isValid())
        return QString();
    return m_ObjectModel->index(current.row(), 1, current.parent()).data().toString();
}

QString WidgetTreeView::currentPropertyText(int column) const
{
    QModelIndex const current = m_PropertyTable->currentIndex();
    if (!current.isValid())
        return QString();
    // The current index belongs to the sort model and has to be read through it; the same row of
    // m_AttributeModel may be another property.
    QVariant const value = m_SortModel->index(current.row(), column).data();
    // A text as it is: the view would show its line breaks as separators.
    if (value.userType() == QMetaType::QString)
        return value.toString();
    auto const* delegate = qobject_cast<QStyledItemDelegate const*>(m_PropertyTable->itemDelegate());
    // Other types go through the table's delegate, so that the copied text follows the same
    // conversion as the one on screen.
    return delegate ? delegate->displayText(value, locale()) : value.toString();
}

// The texts are escaped as 4GL string literals, so that a value with a
// quote or a line break still makes one valid line.
void WidgetTreeView::exportCheck()
{
    if (!m_PropertyTable->currentIndex().isValid())
        return;
    // All three texts go into one arg call, which fills the places in a single pass; in chained
    // calls a %2 inside a value would be taken for a place. Object ok, property enabled and value
    // true give CALL qa_checkClientAttrOfObj("ok","enabled","true").
    QApplication::clipboard()->setText(QStringLiteral("CALL qa_checkClientAttrOfObj(\"%1\",\"%2\",\"%3\")")
                                           .arg(QA::quote(currentObjectName()), QA::quote(currentPropertyText(0)),
                                                QA::quote(currentPropertyText(1))));
}

void WidgetTreeView::exportGet()
{
    if (!m_PropertyTable->currentIndex().isValid())
        return;
    QApplication::clipboard()->setText(QStringLiteral("LET xxx = qa_getClientAttrOfObj(\"%1\",\"%2\")")
                                           .arg(QA::quote(currentObjectName()), QA::quote(currentPropertyText(0))));
}

void WidgetTreeView::exportName()
{
    // The name is copied as it is, without the escaping of the two script lines.
    if (m_ObjectTree->currentIndex().isValid())
        QApplication::clipboard()->setText(currentObjectName());
}

void WidgetTreeView::toggleVisible()
{
    // isHidden tells the widget's own state, whereas isVisible is also false when only a parent is
    // hidden, so the toggle flips the widget itself. An object that is no widget is left alone.
    if (auto* widget = qobject_cast<QWidget*>(objectOf(m_ContextIndex)))
        widget->setVisible(widget->isHidden());
}

void WidgetTreeView::toggleZ()
{
    QObject* const object = objectOf(m_ContextIndex);
    auto* grid = qobject_cast<WGrid*>(object);
    if (grid && grid->getDebug())
        grid->toggleZ();
    else if (auto* box = qobject_cast<WBoxLayout*>(object))
        box->toggleZ();
}

// ---- The tree's model --------------------------------------------------------------------

WidgetTreeView::ObjectListModel::ObjectListModel(View* view, WidgetTreeView* owner)
    : QAbstractItemModel(owner)
    , m_View(view)
    , m_Owner(owner)
{
}

void WidgetTreeView::ObjectListModel::reset()
{
    beginResetModel();
    endResetModel();
}

QWidget* WidgetTreeView::ObjectListModel::mainWidget() const
{
    // The gate of the whole model: index, parent and rowCount give nothing while this is null,
    // which keeps them off an ended session or a tree being torn down.
    if (!m_View || m_View->isApplicationEnded() || m_View->isEnded())
        return nullptr;
    Shared<NUserInterface> const& root = m_View->getMainNode();
    if (!root || root->flags().destroying || root->flags().tearDown)
        return nullptr;
    return root->getMainWidget();
}

QList<QObject*> WidgetTreeView::ObjectListModel::mainWindows() const
{
    QList<QObject*> windows;
    // The View and its main node are used without a test, so a caller has to know already that
    // mainWidget is not null.
    for (Shared<Node> const& child : m_View->getMainNode()->getChildren()) {
        if (child->getTag() != NName::NodeWindow)
            continue;
        QWidget* const widget = child->getMainWidget();
        // A window with a Qt parent is already among that parent's children; taking it here too
        // would give it two places in the tree.
        if (qobject_cast<WMainWindow*>(widget) && !widget->parent())
            windows.append(widget);
    }
    return windows;
}

QList<QObject*> WidgetTreeView::ObjectListModel::rowsOf(QObject* object) const
{
    // Qt children come first, then the separate main windows. rowOf computes rows on this order,
    // so both have to change together.
    QList<QObject*> rows = object->children();
    if (object == mainWidget())
        rows += mainWindows();
    return rows;
}

int WidgetTreeView::ObjectListModel::rowOf(QObject* object) const
{
    QWidget* const main = mainWidget();
    // Tested first because the main widget is the single top row, even if it has a Qt parent,
    // which the tree does not show.
    if (object == main)
        return 0;
    if (QObject* const parent = object->parent())
        return parent->children().indexOf(object);
    int const window = mainWindows().indexOf(object);
    // With 5 children and 2 separate windows, the second window is at position 1 and so in row 6.
    // An object without a parent that is no such window gives -1.
    return window == -1 ? -1 : main->children().size() + window;
}

QModelIndex WidgetTreeView::ObjectListModel::index(int row, int column, QModelIndex const& parent) const
{
    QWidget* const main = mainWidget();
    if (!main || column < 0 || column > 2)
        return QModelIndex();
    if (!parent.isValid()) {
        if (row != 0)
            return QModelIndex();
        m_Owner->addObject(main);
        return createIndex(0, column, main);
    }
    QObject* const object = m_Owner->objectOf(parent);
    if (!object)
        return QModelIndex();
    QList<QObject*> const rows = rowsOf(object);
    if (row < 0 || row >= rows.size())
        return QModelIndex();
    // Registering has to come before the index is used, since objectOf refuses a pointer it does
    // not know.
    m_Owner->addObject(rows.at(row));
    return createIndex(row, column, rows.at(row));
}

QModelIndex WidgetTreeView::ObjectListModel::parent(QModelIndex const& index) const
{
    QWidget* const main = mainWidget();
    QObject* const object = m_Owner->objectOf(index);
    if (!main || !object || object == main)
        return QModelIndex();
    QObject* parent = object->parent();
    // Separate main windows hang under the main widget in this tree although Qt knows no parent
    // for them. Other parentless objects get no parent index.
    if (!parent) {
        if (!mainWindows().contains(object))
            return QModelIndex();
        parent = main;
    }
    int const row = rowOf(parent);
    if (row == -1)
        return QModelIndex();
    m_Owner->addObject(parent);
    // Parent indexes are in column 0 by Qt's convention, and rowCount accordingly gives children
    // only to that column.
    return createIndex(row, 0, parent);
}

int WidgetTreeView::ObjectListModel::rowCount(QModelIndex const& parent) const
{
    if (!mainWidget())
        return 0;
    if (!parent.isValid())
        return 1;
    if (parent.column() > 0)
        return 0;
    QObject* const object = m_Owner->objectOf(parent);
    return object ? rowsOf(object).size() : 0;
}

int WidgetTreeView::ObjectListModel::columnCount(QModelIndex const&) const
{
    return 3;
}

QVariant WidgetTreeView::ObjectListModel::data(QModelIndex const& index, int role) const
{
    QObject* const object = m_Owner->objectOf(index);
    // An index whose object has died since it was made shows blank cells until the next reset.
    if (!object || role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case 0: return QString::fromLatin1(object->metaObject()->className());
    case 1: return object->objectName();
    case 2: return Utilities::pointerToString(object);
    }
    return QVariant();
}

QVariant WidgetTreeView::ObjectListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0: return QStringLiteral("ClassName");
    case 1: return QStringLiteral("Name");
    case 2: return QStringLiteral("ptr");
    }
    return QVariant();
}

Qt::ItemFlags WidgetTreeView::ObjectListModel::flags(QModelIndex const& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::ItemIsEnabled;
}

// ---- The table's model --------------------------------------------------------------------

WidgetTreeView::AttributeListModel::AttributeListModel(WidgetTreeView* owner)
    : QAbstractItemModel(owner)
    , m_Owner(owner)
{
}

void WidgetTreeView::AttributeListModel::setObject(QObject* object)
{
    m_Object = object;
}

void WidgetTreeView::AttributeListModel::reset()
{
    beginResetModel();
    endResetModel();
}

QModelIndex WidgetTreeView::AttributeListModel::index(int row, int column, QModelIndex const&) const
{
    // The list is flat and rows are not checked here; a row out of range gets an empty name from
    // nameOf and then no value.
    return createIndex(row, column);
}

QModelIndex WidgetTreeView::AttributeListModel::parent(QModelIndex const&) const
{
    return QModelIndex();
}

int WidgetTreeView::AttributeListModel::rowCount(QModelIndex const& parent) const
{
    if (parent.isValid() || !m_Object)
        return 0;
    // Declared properties come first, dynamic ones after them; nameOf splits the rows at the same
    // point.
    return m_Object->metaObject()->propertyCount() + m_Object->dynamicPropertyNames().size();
}

int WidgetTreeView::AttributeListModel::columnCount(QModelIndex const&) const
{
    return 2;
}

QByteArray WidgetTreeView::AttributeListModel::nameOf(int row) const
{
    // Needs an object; data tests for one before it calls this or valueOf.
    QMetaObject const* const meta = m_Object->metaObject();
    if (row < 0)
        return QByteArray();
    if (row < meta->propertyCount())
        return QByteArray(meta->property(row).name());
    // With 60 declared properties, row 62 is dynamic property 2. value() gives an empty name for a
    // row past the end, where at() must not be called.
    return m_Object->dynamicPropertyNames().value(row - meta->propertyCount());
}

QVariant WidgetTreeView::AttributeListModel::valueOf(int row) const
{
    QByteArray const name = nameOf(row);
    if (name.isEmpty())
        return QVariant();
    // Decided by name before the property is read, so the hidden value never enters the result.
    if (isValueProperty(name) && isSecret(m_Object, m_Owner->m_View))
        return Masked;
    QVariant const value = m_Object->property(name.constData());
    QMetaObject const* const meta = m_Object->metaObject();
    // The range test keeps dynamic rows away from meta->property, which knows only declared ones.
    // Enums are tested besides Int because such a property may carry a type id of its own.
    bool const isEnum = row < meta->propertyCount() && meta->property(row).isEnumType();
    if (value.userType() == QMetaType::Int || isEnum) {
        int const number = value.toInt();
        QString const key = Utilities::getStringFromPropEnum(name.constData(), number, m_Object);
        // A number with a known name shows both, so name K and number 4 read K : 4. Without a name
        // the value goes on to the switch unchanged.
        if (!key.isNull())
            return QStringLiteral("%1 : %2").arg(key).arg(number);
    }
    switch (value.userType()) {
    case QMetaType::QRect: {
        QRect const r = value.toRect();
        // A rectangle at 10,20 that is 80 wide and 30 high reads x:10 y:20 w:80 h:30.
        return QStringLiteral("x:%1 y:%2 w:%3 h:%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
    }
    case QMetaType::QSize: {
        QSize const s = value.toSize();
        return QStringLiteral("%1:%2").arg(s.width()).arg(s.height());
    }
    case QMetaType::QSizePolicy: {
        // Of a widget its own policy; of anything else the property's value.
        auto const* widget = qobject_cast<QWidget const*>(m_Object);
        QSizePolicy const p = widget ? widget->sizePolicy() : value.value<QSizePolicy>();
        // The result reads, for instance, Expanding:Fixed - stretch(1:0), horizontal before
        // vertical in both pairs.
        return QStringLiteral("%1:%2 - stretch(%3:%4)")
            .arg(policyName(p.horizontalPolicy()), policyName(p.verticalPolicy()))
            .arg(p.horizontalStretch())
            .arg(p.verticalStretch());
    }
    }
    // Other types keep their type, so the sort model compares real values and the delegate formats
    // them.
    return value;
}

QVariant WidgetTreeView::AttributeListModel::data(QModelIndex const& index, int role) const
{
    if (!m_Object || role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    if (index.column() == 0)
        return QString::fromLatin1(nameOf(index.row()));
    // Values are read from the object at each request and not kept, so a repaint can already show
    // a changed one.
    return index.column() == 1 ? valueOf(index.row()) : QVariant();
}

QVariant WidgetTreeView::AttributeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0: return QStringLiteral("Name");
    case 1: return QStringLiteral("Value");
    }
    return QVariant();
}

Qt::ItemFlags WidgetTreeView::AttributeListModel::flags(QModelIndex const& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::ItemIsEnabled;
}

#include "moc_widgettreeview.cpp"
