// How the user arranged a table (column widths, visibility and order, the
// sort) kept per form in the user's settings. The arrangement comes back
// only while the program still shows the table as it did when it was saved:
// beside the user's values the table keeps copies ("KTB_") of the program's
// own defaults and drops the user's values when they no longer match.

#include "view/tables/ntable.h"

#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/tables/ntablecolumn.h"
#include "view/tables/tableprivate.h"
#include "view/tables/wheaderview.h"
#include "view/tables/wtablemodel.h"
#include "view/tree/names.h"
#include "view/windows/nwindow.h"

#include <QAbstractItemView>

namespace {

// The store, or none while the user's settings are switched off.
SettingsManager* store()
{
    SettingsManager* const settings = SettingsManager::getInstance();
    return settings && !settings->isSettingsDisabled() ? settings : nullptr;
}

QString decorationWidth(Shared<NTableColumn> const& column)
{
    // The width as the program gave it, kept as text, since the settings below compare it as text;
    // empty without a decoration.
    Node* const decoration = column->getDecoration().node();
    return decoration ? decoration->getAttribute(NAttr::Width) : QString();
}

// `state` -1 is the node's own state (a table's: display, input, query,
// active or not); nullptr none.
bool forcesDefaultSettings(Node const* node, int* state)
{
    return node && Utilities::isSAYesLike(node->getStyleProperty(SA_forceDefaultSettings, state));
}

} // namespace

// Form, table and tag together name the group: form "f", tab name "t1" and tag "x" give the
// element "f.t1.x". Without a tab name the title or the name stands in, each with its own prefix.
// The closing slash lets callers append a key directly.
QString NTable::buildSettingsKey()
{
    QString form = getFormName();
    if (form.isEmpty())
        form = QStringLiteral("_notfound_");
    QString qualifier;
    if (isAUITabNameUsed() && !getAUITabName().isEmpty())
        qualifier = QLatin1Char('.') + getAUITabName();
    else if (isAUITextUsed())
        qualifier = QStringLiteral(".title_") + getAUIText();
    else
        qualifier = QStringLiteral(".name_") + getAUIName();
    QString const tag = getAUITag().isEmpty() ? QString() : QLatin1Char('.') + getAUITag();
    // The names are the runtime's: one escaped element, so that none reaches
    // another table's group (docs/view.md, "Settings keys").
    return SettingsManager::getFORM_TAG() + QStringLiteral("/Table Columns/")
        + Utilities::settingsKeyElement(form + qualifier + tag) + QLatin1Char('/');
}

bool NTable::areSettingsUsable() const
{
    // The flag is set by readSettings(), while the store is asked each time, as the settings can
    // be switched off in between.
    return m_tableSettingsEnabled && store();
}

QList<Shared<NTableColumn>> NTable::tableColumns() const
{
    QList<Shared<NTableColumn>> columns;
    // Leaves out children that are not columns. A position in this list is the number under which
    // a column's "KTB_" values are kept.
    for (Shared<Node> const& child : getChildren()) {
        if (child->getTag() == NName::NodeTableColumn)
            columns << Shared<NTableColumn>(child);
    }
    return columns;
}

// Decides whether the saved arrangement may be used and reads the saved sort. It has to run before
// the columns restore theirs, since NTableColumn::restoreSettings() relies on the outcome;
// applySettingsAfterChildren() then acts on the flags left here.
void NTable::readSettings()
{
    m_tableTypeChanged = false;
    m_savedSettingsDropped = false;
    m_storeInitialSettings = false;
    m_restoreColumnOrder = false;
    m_savedSortColumn = -1;
    m_savedSortType.clear();
    Shared<NWindow> const window = getOwnWindow();
    // Read once the view exists and the dialog type and "active" were
    // replayed: a style given under the table's state applies.
    int state = -1;
    m_tableSettingsEnabled = !forcesDefaultSettings(this, &state) && !forcesDefaultSettings(window.data(), nullptr);
    m_settingsKey = buildSettingsKey();
    SettingsManager* const settings = store();
    if (!m_tableSettingsEnabled || !settings || !m_private)
        return;
    // A different kind of view makes the saved values unusable. With nothing saved the fallback of
    // -1 normally differs too, so a first run also ends here and has the defaults stored.
    if (settings->getValue(m_settingsKey + QStringLiteral("tableStyle"), -1).toInt() != m_private->getType()) {
        m_tableTypeChanged = true;
        m_storeInitialSettings = true;
        return;
    }
    // "numColumns" only shows that the user's arrangement was saved at all; the number itself is
    // compared through its "KTB_" copy.
    if (settings->getValue(m_settingsKey + QStringLiteral("numColumns"), -1).toInt() == -1
        || !matchWithInitialSettings()) {
        m_storeInitialSettings = true;
        m_savedSettingsDropped = true;
        return;
    }
    QString const sortName = settings->getValue(m_settingsKey + QStringLiteral("sortColName"), QString()).toString();
    m_savedSortColumn = settings->getValue(m_settingsKey + QStringLiteral("sortColumn"), -1).toInt();
    m_savedSortType = settings->getValue(m_settingsKey + QStringLiteral("sortType"), QString()).toString();
    // A sort by a column that is now another one is not restored.
    Shared<NTableColumn> const sorted = m_savedSortColumn >= 0 && m_savedSortColumn < getChildren().size()
                                            ? getColumn(m_savedSortColumn)
                                            : Shared<NTableColumn>();
    // The column's name is compared as well as its index, because the same index may now belong to
    // another column.
    if (!sorted || !sorted->isAUIColNameUsed() || sorted->getAUIColName() != sortName)
        m_savedSortColumn = -1;
}

// True only if each stored default is present and equals the program's current one; a single
// difference makes readSettings() drop the whole arrangement.
bool NTable::matchWithInitialSettings() const
{
    SettingsManager* const settings = store();
    if (!m_tableSettingsEnabled || !settings)
        return false;
    bool found = false;
    auto matches = [&](QString const& key, QVariant const& fallback, QVariant const& expected) {
        QVariant const value = settings->getValue(m_settingsKey + key, fallback, &found);
        // A missing key is no match even if the fallback happens to equal the expected value.
        // Comparing as text makes a stored "5" equal to the number 5.
        return found && value.toString() == expected.toString();
    };
    if (!matches(QStringLiteral("KTB_numColumns"), 0, getChildren().size())
        || !matches(QStringLiteral("KTB_pageSize"), 0, getAUIPageSize())
        || !matches(QStringLiteral("KTB_sortColumn"), -1, getAUISortColumn()))
        return false;
    // The sort type matters only when the program sets a sort column.
    if (getAUISortColumn() != -1 && !matches(QStringLiteral("KTB_sortType"), QString(), getAUISortType()))
        return false;
    int i = 0;
    for (Shared<NTableColumn> const& column : tableColumns()) {
        QString const key = QString::number(i++) + QLatin1Char('/');
        int const hidden = settings->getValue(m_settingsKey + key + QStringLiteral("KTB_hidden"), -1, &found).toInt();
        // The stored "hidden" must exist, but it is compared only when the program sets the
        // attribute.
        if (!found || hidden == -1 || (column->isAUIHiddenUsed() && hidden != column->getAUIHidden()))
            return false;
        if (!matches(key + QStringLiteral("KTB_width"), QString(), decorationWidth(column)))
            return false;
    }
    return true;
}

// Writes the values that matchWithInitialSettings() reads, under the same keys and in the same
// column order; a change to one needs the same change in the other.
void NTable::storeInitialSettings()
{
    SettingsManager* const settings = store();
    if (!m_tableSettingsEnabled || !settings)
        return;
    settings->setValue(m_settingsKey + QStringLiteral("KTB_numColumns"), getChildren().size());
    settings->setValue(m_settingsKey + QStringLiteral("KTB_pageSize"), getAUIPageSize());
    settings->setValue(m_settingsKey + QStringLiteral("KTB_sortColumn"), getAUISortColumn());
    settings->setValue(m_settingsKey + QStringLiteral("KTB_sortType"), getAUISortType());
    int i = 0;
    for (Shared<NTableColumn> const& column : tableColumns()) {
        QString const key = m_settingsKey + QString::number(i++) + QLatin1Char('/');
        settings->setValue(key + QStringLiteral("KTB_hidden"), column->getAUIHidden());
        settings->setValue(key + QStringLiteral("KTB_width"), decorationWidth(column));
    }
}

// Finishes what had to wait for the columns: their own restoreSettings() may have asked for a new
// order, which can be set only when all of them have their header sections. The first two flags
// are cleared before the work, so it is done once.
void NTable::applySettingsAfterChildren()
{
    if (m_storeInitialSettings) {
        m_storeInitialSettings = false;
        storeInitialSettings();
    }
    if (m_restoreColumnOrder) {
        m_restoreColumnOrder = false;
        restoreColumnOrder(false);
    }
    if (m_savedSortColumn >= 0)
        sendSavedSort();
}

void NTable::saveSettings() const
{
    SettingsManager* const settings = store();
    if (!areSettingsUsable() || !m_private)
        return;
    settings->setValue(m_settingsKey + QStringLiteral("numColumns"), getChildren().size());
    for (Shared<NTableColumn> const& column : tableColumns())
        column->saveSettings();
    settings->setValue(m_settingsKey + QStringLiteral("sortColumn"), getAUISortColumn());
    // The name is saved beside the index for the check in readSettings(). A sort column without a
    // name is saved with an empty one and is therefore not restored.
    Shared<NTableColumn> const sorted = getAUISortColumn() >= 0 ? getColumn(getAUISortColumn()) : Shared<NTableColumn>();
    settings->setValue(m_settingsKey + QStringLiteral("sortColName"),
                       sorted && sorted->isAUIColNameUsed() ? sorted->getAUIColName() : QString());
    settings->setValue(m_settingsKey + QStringLiteral("sortType"), getAUISortType());
    settings->setValue(m_settingsKey + QStringLiteral("tableStyle"), m_private->getType());
}

// Moves each column to its saved position, or with `useInitial` to its column index, by swapping
// it with the column standing there. Columns A, B, C with saved positions 2, 0, 1 go from A B C to
// C B A, then to B C A, where C already fits. While the positions are distinct, no later swap
// moves a column already placed.
void NTable::restoreColumnOrder(bool useInitial)
{
    if (!m_private || !m_private->isItemView())
        return;
    QList<Shared<NTableColumn>> const columns = tableColumns();
    if (WHeaderView* const header = m_private->getHorizontalHeader()) {
        for (Shared<NTableColumn> const& column : columns) {
            int const target = useInitial ? column->getColIndex() : column->getRealColumn();
            // Asked anew for each column, as the swaps before it may have moved it.
            int const visual = column->getVisualIndex();
            if (target >= 0 && target < header->count() && target != visual)
                header->swapHeaderSectionsQuietly(target, visual);
        }
    }
    // A separate loop after the last swap, so that the runtime gets the final positions and not
    // those in between.
    for (Shared<NTableColumn> const& column : columns) {
        column->sendTabIndex();
        column->sendOrdinal();
    }
    updateColumnsWidth();
}

void NTable::updateColumnsWidth()
{
    if (!m_private || !m_private->isItemView())
        return;
    for (int i = 0; i < m_private->getModel()->columnCount(); ++i) {
        Shared<NTableColumn> const column = getColumn(i);
        if (!column || column->isHidden())
            continue;
        // Sends the unchanged value through updateAttribute() to have the resize mode set again
        // for the section before its width is set.
        column->updateAttribute(NAttr::Unsizable, column->getAUIUnsizable() ? QStringLiteral("1") : QStringLiteral("0"));
        m_private->setColumnWidth(i, column->getPreferredWidth());
    }
}

void NTable::sendSavedSort()
{
    View* const view = getView();
    if (!view)
        return;
    ControllerUI* const events = view->getControllerUI();
    // The runtime is told the column and then the type; the last call applies the type to the
    // table itself.
    events->sendAttribute(Shared<Node>(this), NAttr::SortColumn, QString::number(m_savedSortColumn), false);
    events->sendAttribute(Shared<Node>(this), NAttr::SortType, m_savedSortType, false);
    updateAttribute(NAttr::SortType, m_savedSortType);
}

void NTable::deleteSettings() const
{
    if (SettingsManager* const settings = store())
        settings->remove(m_settingsKey);
}

void NTable::resetToDefaults()
{
    if (!m_private || !m_private->isItemView() || getChildren().isEmpty())
        return;
    // Each column forgets the user's width first, so that the widths set by restoreColumnOrder()
    // and updateColumnsWidth() are the default ones.
    for (Shared<NTableColumn> const& column : tableColumns())
        column->reset();
    restoreColumnOrder(true);
    // With -1, sendSavedSort() tells the runtime that no column is sorted.
    m_savedSortColumn = -1;
    sendSavedSort();
    deleteSettings();
    updateColumnsWidth();
    m_showCurrentRowRequested = true;
    if (QWidget* const viewport = m_private->getViewport())
        viewport->update();
}

// ---- The column's own keys ------------------------------------------------------------

QString NTableColumn::settingsKey() const
{
    // The table's key followed by the column's index, so column 3 has its values under "3/" in the
    // table's group. Empty without a table.
    return m_table ? m_table->getSettingsKey() + QString::number(m_colIndex) + QLatin1Char('/') : QString();
}

void NTableColumn::restoreSettings()
{
    // Start values for a column with nothing saved: no user width, and its own index as position.
    m_userPixelWidth = -1;
    m_realColumn = m_colIndex;
    SettingsManager* const settings = store();
    bool applies = settings && m_table && m_table->areSettingsUsable()
                   && !m_table->ignoresSavedSettings() && m_colIndex >= 0;
    QString const key = settingsKey();
    if (applies) {
        // The saved values count only for the same column name and the same width from the
        // program. A width that was not saved reads as "-1", which matches a column without one.
        applies = settings->getValue(key + QStringLiteral("colName"), QString()).toString() == getAUIColName()
                  && settings->getValue(key + QStringLiteral("width"), -1).toString()
                         == (decorationWidth(Shared<NTableColumn>(this)).isEmpty()
                                 ? QStringLiteral("-1")
                                 : decorationWidth(Shared<NTableColumn>(this)));
    }
    if (!applies) {
        m_hiddenByUser = getAUIHidden() != 0;
        return;
    }
    m_userPixelWidth = settings->getValue(key + QStringLiteral("pixelWidth"), -1).toInt();
    m_realColumn = settings->getValue(key + QStringLiteral("realColumn"), m_colIndex).toInt();
    // The order can be restored only when all columns exist, so the table is asked to do it
    // afterwards.
    if (m_realColumn != m_colIndex)
        m_table->setRestoreColumnOrder();
    bool found = false;
    // `found` tells a saved "true" from the fallback: without a saved choice the program's
    // visibility stays.
    bool const visible = settings->getValue(key + QStringLiteral("visible"), true, &found).toBool();
    m_hiddenByUser = getAUIHidden() != 0;
    if (!found || !getView())
        return;
    ControllerUI* const events = getView()->getControllerUI();
    if (!visible) {
        m_hiddenByUser = true;
        // A column the program itself hides (1) is left as it is; otherwise the runtime learns
        // that the user hid it.
        if (getAUIHidden() != 1)
            events->sendAttribute(Shared<Node>(this), NAttr::Hidden, QStringLiteral("2"), false);
    } else if (getAUIHidden() == 2) {
        m_hiddenByUser = false;
        // The column starts hidden as if by the user (2), but the user had chosen to show it.
        events->sendAttribute(Shared<Node>(this), NAttr::Hidden, QStringLiteral("0"), false);
    }
}

void NTableColumn::saveSettings() const
{
    SettingsManager* const settings = store();
    if (!settings || m_colIndex < 0)
        return;
    QString const key = settingsKey();
    if (isAUIColNameUsed())
        settings->setValue(key + QStringLiteral("colName"), getAUIColName());
    QString const width = decorationWidth(Shared<NTableColumn>(const_cast<NTableColumn*>(this)));
    // An empty width is not written; restoreSettings() reads the missing key as "-1".
    if (!width.isEmpty())
        settings->setValue(key + QStringLiteral("width"), width);
    settings->setValue(key + QStringLiteral("pixelWidth"), getPreferredWidth());
    // A column hidden by the program says nothing about the user's wish, so a saved choice is
    // removed. Otherwise the choice is written only if the user made one through
    // setHiddenByUser().
    if (getAUIHidden() == 1)
        settings->remove(key + QStringLiteral("visible"));
    else if (m_visibilityChangedByUser)
        settings->setValue(key + QStringLiteral("visible"), getAUIHidden() != 2);
    // The position in the header at the time of saving, which restoreColumnOrder() later uses as
    // the target.
    settings->setValue(key + QStringLiteral("realColumn"), getVisualIndex());
    settings->setValue(key + QStringLiteral("text"), getAUIText());
}

void NTableColumn::reset()
{
    // Without a main widget or a measurable width the column is left untouched.
    if (!m_table || !m_table->getMainWidget() || getColumnPixelWidth(0) < 1)
        return;
    m_userPixelWidth = -1;
    m_preferredWidth = -1;
    // Returns to the visibility noted in createWidget(), unless the program is hiding the column
    // now.
    if (getAUIHidden() != 1 && getView())
        getView()->getControllerUI()->sendAttribute(Shared<Node>(this), NAttr::Hidden,
                                                    QString::number(m_initialHidden), false);
}
