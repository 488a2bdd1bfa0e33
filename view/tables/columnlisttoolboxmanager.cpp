/*
 * Fills a check list with the columns of a table that may be hidden and keeps the marks in a model
 * of its own. The constructor copies titles and states from the table into m_model; later clicks,
 * on a row through setData() or on the two buttons, change just these copies. The place on the
 * screen is worked out in showEvent() from the anchor, which therefore has to be set before the
 * dialog is shown.
 */
#include "view/tables/columnlisttoolboxmanager.h"

#include "ui_columnlisttoolbox.h"
#include "view/tables/ntable.h"
#include "view/tables/ntablecolumn.h"
#include "view/tree/names.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

bool ColumnListToolboxManager::isListed(Shared<Node> const& child)
{
    if (!child || child->getTag() != NName::NodeTableColumn)
        return false;
    Shared<NTableColumn> const column(child);
    return !column->getAUIUnhidable() && column->getAUIHidden() != 1;
}

QString ColumnListToolboxManager::oneLine(QString const& text)
{
    // Blanks around the breaks go too, so "Order \n\n no" becomes "Order no".
    static QRegularExpression const breaks(QStringLiteral("\\s*\\n+\\s*"));
    QString result = text;
    return result.replace(breaks, QStringLiteral(" "));
}

ColumnListToolboxManager::ColumnListToolboxManager(Shared<NTable> const& table)
    : QDialog(table ? table->getMainWidget() : nullptr, Qt::Popup)
    , m_table(table)
    , m_ui(new Ui_ColumnListToolbox)
{
    m_ui->setupUi(this);
    m_model.setInitialData(table);
    m_ui->m_List->setModel(&m_model);
    connect(m_ui->m_All, &QAbstractButton::clicked, this, &ColumnListToolboxManager::allClicked);
    connect(m_ui->m_None, &QAbstractButton::clicked, this, &ColumnListToolboxManager::noneClicked);
}

// m_model dies with the members, before the QDialog base deletes its child widgets, the list among
// them.
ColumnListToolboxManager::~ColumnListToolboxManager()
{
    // The list view must not outlive the model it shows.
    m_ui->m_List->setModel(nullptr);
}

void ColumnListToolboxManager::allClicked()
{
    m_model.setAllShown();
}

void ColumnListToolboxManager::noneClicked()
{
    if (!m_table)
        return;
    // A display array keeps the first shown column; an input keeps the
    // column being edited.
    int const keep = m_table->getAUIDialogType() == NEnum::DisplayArray ? m_model.firstShownRow()
                                                                          : m_table->getAUICurrentColumn();
    m_model.setOnlyShown(keep);
}

// ---- The model ------------------------------------------------------------------------

void ColumnListToolboxManager::CLTModel::setInitialData(Shared<NTable> const& table)
{
    beginResetModel();
    m_columns.clear();
    if (table) {
        bool const display = table->getAUIDialogType() == NEnum::DisplayArray;
        // Counts every child, listed or not, to compare with the current column: with an unlisted
        // child in the middle, the third child has position 2 but lands in row 1 of m_columns.
        int position = 0;
        for (Shared<Node> const& child : table->getChildren()) {
            if (isListed(child)) {
                Shared<NTableColumn> const column(child);
                columnInfo info;
                info.text = oneLine(column->getAUIText());
                info.shown = !column->isHidden();
                // In an input the column being edited cannot be switched off; a display array has
                // no such column.
                info.enabled = display || position != table->getAUICurrentColumn();
                m_columns.append(info);
            }
            ++position;
        }
    }
    endResetModel();
}

void ColumnListToolboxManager::CLTModel::setAllShown()
{
    beginResetModel();
    for (columnInfo& info : m_columns)
        info.shown = true;
    endResetModel();
}

void ColumnListToolboxManager::CLTModel::setOnlyShown(int keep)
{
    beginResetModel();
    for (int row = 0; row < m_columns.size(); ++row)
        m_columns[row].shown = row == keep;
    endResetModel();
}

int ColumnListToolboxManager::CLTModel::firstShownRow() const
{
    for (int row = 0; row < m_columns.size(); ++row) {
        if (m_columns.at(row).shown)
            return row;
    }
    return -1;
}

// Guards each lookup in m_columns by index: index() makes one for whatever row and column it is
// asked for, so the range is checked here.
bool ColumnListToolboxManager::CLTModel::isValidRow(QModelIndex const& index) const
{
    return index.isValid() && index.model() == this && index.row() >= 0 && index.row() < m_columns.size()
           && index.column() == 0;
}

QModelIndex ColumnListToolboxManager::CLTModel::index(int row, int column, QModelIndex const&) const
{
    return createIndex(row, column);
}

QModelIndex ColumnListToolboxManager::CLTModel::parent(QModelIndex const&) const
{
    return QModelIndex();
}

int ColumnListToolboxManager::CLTModel::rowCount(QModelIndex const& parent) const
{
    // A flat list: the rows have no children of their own.
    return parent.isValid() ? 0 : m_columns.size();
}

int ColumnListToolboxManager::CLTModel::columnCount(QModelIndex const&) const
{
    return 1;
}

QVariant ColumnListToolboxManager::CLTModel::data(QModelIndex const& index, int role) const
{
    if (!isValidRow(index))
        return QVariant();
    columnInfo const& info = m_columns.at(index.row());
    if (role == Qt::CheckStateRole)
        return info.shown ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::DisplayRole)
        return info.text;
    return QVariant();
}

bool ColumnListToolboxManager::CLTModel::setData(QModelIndex const& index, QVariant const& value, int role)
{
    if (role != Qt::CheckStateRole || !isValidRow(index))
        return false;
    bool const show = value.toInt() == Qt::Checked;
    // Counted before the change: with two marks, clearing one is accepted; clearing the other
    // finds shown at 1 and returns with the mark still set and no dataChanged().
    int shown = 0;
    for (columnInfo const& info : m_columns)
        shown += info.shown ? 1 : 0;
    // The last shown column stays: a table without columns shows nothing
    // to click on.
    if (shown <= 1 && !show)
        return true;
    m_columns[index.row()].shown = show;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags ColumnListToolboxManager::CLTModel::flags(QModelIndex const& index) const
{
    if (!isValidRow(index))
        return Qt::NoItemFlags;
    if (m_columns.at(index.row()).enabled)
        return Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    // Still checkable, so that the mark is drawn, but without the enabled flag the person cannot
    // change it.
    return Qt::ItemIsUserCheckable;
}

void ColumnListToolboxManager::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QRect frame(m_anchor, frameGeometry().size());
    QScreen* screen = QGuiApplication::screenAt(m_anchor);
    // screenAt() gives null for a point on no screen.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        QRect const area = screen->availableGeometry();
        // On a screen from 0 to 1919, a dialog 300 wide anchored at 1800 would end at 2099 and
        // moves to 1620. Left and top are checked after right and bottom, so a dialog larger than
        // the screen shows its upper left corner.
        if (frame.right() > area.right())
            frame.moveRight(area.right());
        if (frame.left() < area.left())
            frame.moveLeft(area.left());
        if (frame.bottom() > area.bottom())
            frame.moveBottom(area.bottom());
        if (frame.top() < area.top())
            frame.moveTop(area.top());
    }
    move(frame.topLeft());
}

#include "moc_columnlisttoolboxmanager.cpp"
