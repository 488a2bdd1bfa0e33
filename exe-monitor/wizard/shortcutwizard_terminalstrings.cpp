// The terminal-strings page: the rule table, its in-place editors and the
// panel that edits the current rule.
#include "exe-monitor/wizard/shortcutwizard.h"

#include "exe-monitor/wizard/requiredmark.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

// ---- Model ------------------------------------------------------------------------

int ShortcutWizard::TerminalStringsModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so any valid parent gives 0, as Qt expects of flat models.
    return parent.isValid() ? 0 : m_TerminalStrings.size();
}

int ShortcutWizard::TerminalStringsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant ShortcutWizard::TerminalStringsModel::data(const QModelIndex& index, int role) const
{
    // Only the display role is answered. Code that wants a cell's value, the delegates included,
    // must therefore ask for Qt::DisplayRole; the edit role gives an empty QVariant.
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= m_TerminalStrings.size())
        return QVariant();
    const TerminalString& rule = m_TerminalStrings.at(index.row());
    switch (index.column()) {
    case 0:
        return rule.getExpectedString();
    case 1:
        // The action is shown as translated text. Readers of this column turn it back with
        // translatedStringToAction().
        return TerminalString::actionToTranslatedString(rule.getAction());
    default:
        return QVariant();
    }
}

// Column 0 takes the expected string and column 1 the action as an integer, although data()
// returns that action as text. Other roles, columns or rows go to the base class, which refuses
// them.
bool ShortcutWizard::TerminalStringsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_TerminalStrings.size() || index.column() > 1)
        return QAbstractTableModel::setData(index, value, role);
    TerminalString& rule = m_TerminalStrings[index.row()];
    if (index.column() == 0)
        rule.setExpectedString(value.toString());
    else
        rule.setAction(static_cast<TerminalString::Action>(value.toInt()));
    // Views repaint the cell on this signal, and a panel showing the same rule can follow a
    // changed action.
    emit dataChanged(index, index);
    return true;
}

QVariant ShortcutWizard::TerminalStringsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        // The headings are looked up in the translation context of QAbstractTableModel, so their
        // translations have to be filed under that name.
        if (section == 0)
            return QAbstractTableModel::tr("String");
        if (section == 1)
            return QAbstractTableModel::tr("Action");
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ShortcutWizard::TerminalStringsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Both columns can be edited in place, each through its delegate.
    if (index.isValid())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool ShortcutWizard::TerminalStringsModel::insertRows(int row, int count, const QModelIndex& parent)
{
    // A row equal to the size is allowed and appends. A valid parent is refused because the table
    // is flat.
    if (row < 0 || count < 1 || row > m_TerminalStrings.size() || parent.isValid())
        return false;
    // The last row is inclusive: two rows inserted at 3 are announced as 3 to 4. The list may
    // change only between the begin and end calls, or attached views lose track of the rows.
    beginInsertRows(parent, row, row + count - 1);
    for (int i = 0; i < count; ++i)
        m_TerminalStrings.insert(row, TerminalString());
    endInsertRows();
    return true;
}

bool ShortcutWizard::TerminalStringsModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (row < 0 || count < 1 || row + count > m_TerminalStrings.size() || parent.isValid())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    // The index stays the same on purpose: after each removal the next rule to go has moved into
    // this place.
    for (int i = 0; i < count; ++i)
        m_TerminalStrings.removeAt(row);
    endRemoveRows();
    return true;
}

// Moves a block up by carrying the rule above it to the block's end. With A, B, C, D, row 1 and
// count 2, A goes from 0 to 2 and the order becomes B, C, A, D.
bool ShortcutWizard::TerminalStringsModel::moveRowsUp(int row, int count, const QModelIndex&)
{
    if (row < 1 || count < 0 || row + count - 1 >= m_TerminalStrings.size())
        return false;
    m_TerminalStrings.move(row - 1, row + count - 1);
    // The move is announced as changed content, not as moved rows, so selection and current index
    // stay on their row numbers. The caller has to select the new place itself.
    emit dataChanged(index(row - 1, 0), index(row + count - 1, 1));
    return true;
}

bool ShortcutWizard::TerminalStringsModel::moveRowsDown(int row, int count, const QModelIndex&)
{
    // The last rule cannot go further down, so it is refused. The buttons pass a count of 1, which
    // swaps the rule with the one below it.
    if (row < 0 || row >= m_TerminalStrings.size() - 1 || count < 0 || row + count >= m_TerminalStrings.size())
        return false;
    m_TerminalStrings.move(row, row + count);
    emit dataChanged(index(row, 0), index(row + count, 1));
    return true;
}

// Adds a finished rule, where insertRows() adds empty ones. The row may equal the size, which
// appends.
bool ShortcutWizard::TerminalStringsModel::insertTerminalString(int row, const TerminalString& rule)
{
    if (row < 0 || row > m_TerminalStrings.size())
        return false;
    beginInsertRows(QModelIndex(), row, row);
    m_TerminalStrings.insert(row, rule);
    endInsertRows();
    return true;
}

// Rules are matched by their expected string, and only the first match is replaced. Without a
// match the list stays as it is and nothing is added.
void ShortcutWizard::TerminalStringsModel::replaceTerminalString(const TerminalString& rule)
{
    for (TerminalString& existing : m_TerminalStrings) {
        if (existing.getExpectedString() == rule.getExpectedString()) {
            existing = rule;
            return;
        }
    }
}

void ShortcutWizard::TerminalStringsModel::setTerminalStrings(const QList<TerminalString>& rules)
{
    // A reset makes the views drop their indexes and selection, which would otherwise refer to
    // rules of the old list.
    beginResetModel();
    m_TerminalStrings = rules;
    endResetModel();
}

// The pointer leads into the list itself, so it must not be kept across an insertion, removal,
// move or reset. A row outside the list gives null.
TerminalString* ShortcutWizard::TerminalStringsModel::terminalStringAt(int row)
{
    return row >= 0 && row < m_TerminalStrings.size() ? &m_TerminalStrings[row] : nullptr;
}

// ---- Delegates ---------------------------------------------------------------------

QWidget* ShortcutWizard::TerminalStringsLineEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                                       const QModelIndex&) const
{
    auto* editor = new QLineEdit(parent);
    // The delegate watches the editor's key and focus events in order to commit or close it. The
    // cast is needed because createEditor() is const and installEventFilter() takes a non-const
    // object.
    editor->installEventFilter(const_cast<TerminalStringsLineEditDelegate*>(this));
    return editor;
}

void ShortcutWizard::TerminalStringsLineEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The display role is used because the model answers no other role.
    static_cast<QLineEdit*>(editor)->setText(index.data(Qt::DisplayRole).toString());
}

void ShortcutWizard::TerminalStringsLineEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                                                   const QModelIndex& index) const
{
    model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
}

void ShortcutWizard::TerminalStringsLineEditDelegate::updateEditorGeometry(QWidget* editor,
                                                                           const QStyleOptionViewItem& option,
                                                                           const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

QWidget* ShortcutWizard::TerminalStringsComboBoxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                                       const QModelIndex&) const
{
    auto* editor = new QComboBox(parent);
    // The items must follow the enum order without gaps, because an item's position is later used
    // as the action number, both by setModelData() and by the connected panel update.
    for (int action = TerminalString::InputBox; action <= TerminalString::EndTerminal; ++action)
        editor->addItem(TerminalString::actionToTranslatedString(static_cast<TerminalString::Action>(action)));
    editor->installEventFilter(const_cast<TerminalStringsComboBoxDelegate*>(this));
    // The panel follows the combo box while the user is still choosing, before the value is
    // committed to the model.
    if (m_Wizard)
        connect(editor, QOverload<int>::of(&QComboBox::currentIndexChanged), m_Wizard,
                &ShortcutWizard::updateTerminalStringsGroup);
    return editor;
}

void ShortcutWizard::TerminalStringsComboBoxDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    // The item is found by its full translated text. If nothing matches, findText() gives -1 and
    // the box shows no choice.
    combo->setCurrentIndex(
        combo->findText(index.data(Qt::DisplayRole).toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void ShortcutWizard::TerminalStringsComboBoxDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                                                   const QModelIndex& index) const
{
    // Stores the position of the item, not its text; setData() casts this integer to the action.
    model->setData(index, static_cast<QComboBox*>(editor)->currentIndex(), Qt::EditRole);
}

void ShortcutWizard::TerminalStringsComboBoxDelegate::updateEditorGeometry(QWidget* editor,
                                                                           const QStyleOptionViewItem& option,
                                                                           const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

// ---- Panel -------------------------------------------------------------------------

void ShortcutWizard::updateTerminalStringsGroup(int action)
{
    m_TerminalStringsCheckboxStackedWidget->setCurrentWidget(
        action == TerminalString::EndTerminal ? m_TerminalStringsEndTerminalPage : m_TerminalStringsOncePage);
    switch (action) {
    case TerminalString::InputBox:
    case TerminalString::MessageBox:
    case TerminalString::AskPassword:
    case TerminalString::EndTerminal:
        m_TerminalStringsStackedWidget->setCurrentWidget(m_TerminalStringsDialogPage);
        break;
    case TerminalString::ExecuteCommand:
        m_TerminalStringsStackedWidget->setCurrentWidget(m_TerminalStringsCommandPage);
        break;
    case TerminalString::StringToReturn:
        m_TerminalStringsStackedWidget->setCurrentWidget(m_TerminalStringsStringToSendPage);
        break;
    // An unknown value, such as the -1 of a combo box without a choice, shows the empty page.
    default:
        m_TerminalStringsStackedWidget->setCurrentWidget(m_TerminalStringsEmptyPage);
        break;
    }
    // Four actions share the dialog page, but only the input box has a default value, so its label
    // and field are hidden for the other three.
    const bool defaultValue = action == TerminalString::InputBox;
    m_TerminalStringsDefaultValueLabel->setEnabled(defaultValue);
    m_TerminalStringsDefaultValueLabel->setVisible(defaultValue);
    m_TerminalStringsDefaultValueLineEdit->setEnabled(defaultValue);
    m_TerminalStringsDefaultValueLineEdit->setVisible(defaultValue);
    updateStageButtons();
}

QList<int> ShortcutWizard::selectedTerminalStringRows() const
{
    QList<int> rows;
    // Returns column 0 of rows that are selected as a whole, so each row appears once.
    for (const QModelIndex& index : m_TerminalStringsTableView->selectionModel()->selectedRows(0))
        rows << index.row();
    // The selection model promises no order. The delete and move handlers rely on ascending rows
    // to choose the direction in which they work.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Besides selecting, selectRow() makes the row current, and the current row is the one that
// currentTerminalString() hands to the panel's handlers. What happens to earlier selections
// depends on the view's selection mode.
void ShortcutWizard::selectTerminalStringRow(int row)
{
    m_TerminalStringsTableView->selectRow(row);
}

void ShortcutWizard::onTerminalStringsTableViewSelectionChanged()
{
    const QList<int> rows = selectedTerminalStringRows();
    const bool any = !rows.isEmpty();
    m_TerminalStringsDeletePushButton->setEnabled(any);
    m_TerminalStringsPageGroupBox->setEnabled(any);
    // Moving is offered only if the whole selection can move: Up is off when it includes the first
    // row, Down when it includes the last.
    m_TerminalStringsUpPushButton->setEnabled(any && !rows.contains(0));
    m_TerminalStringsDownPushButton->setEnabled(any && !rows.contains(m_TerminalStringsModel.rowCount() - 1));
}

void ShortcutWizard::showNoTerminalString()
{
    m_TerminalStringsCheckboxStackedWidget->setCurrentWidget(m_TerminalStringsOncePage);
    m_TerminalStringsStackedWidget->setCurrentWidget(m_TerminalStringsEmptyPage);
}

// The panel is filled with the change notifications on: each widget that
// changes writes its value back to the rule.
void ShortcutWizard::onTerminalStringsTableViewCurrentRowChanged(const QModelIndex& current, const QModelIndex&)
{
    if (!current.isValid()) {
        showNoTerminalString();
        updateStageButtons();
        return;
    }
    // The pages are chosen before the values are filled in. The action is recovered from the
    // displayed text of column 1, so that text must translate back to the same action.
    updateTerminalStringsGroup(TerminalString::translatedStringToAction(
        m_TerminalStringsModel.index(current.row(), 1).data(Qt::DisplayRole).toString()));

    // A copy is needed, since filling the widgets writes to the stored rule. Say the rule's
    // time-out is 30 and the spin box still shows 5: checking the time-out box stores 5, but the
    // copy still holds 30, and setting the spin box stores 30 again.
    const TerminalString rule = m_TerminalStringsModel.terminalStrings().at(current.row());
    m_TerminalStringsOnceCheckBox->setChecked(rule.testFlag(TerminalString::DoItOnce));
    m_TerminalStringsIgnoreCheckBox->setChecked(rule.testFlag(TerminalString::IgnoreRemainingStrings));
    m_TerminalStringsRestartCheckBox->setChecked(rule.testFlag(TerminalString::Restart));
    m_TerminalStringsClearPasswordCheckBox->setChecked(rule.testFlag(TerminalString::ClearPassword));
    m_TerminalStringsClearPasswordCheckBox_2->setChecked(m_TerminalStringsClearPasswordCheckBox->isChecked());
    m_TerminalStringsTitleLineEdit->setText(rule.getTitle());
    m_TerminalStringsTitleLineEdit->setCursorPosition(0);
    // Entry 0 stands for a fixed message text and entry 1 for a message taken by line count,
    // matching the test in the combo box's handler.
    m_TerminalStringsStaticMessageComboBox->setCurrentIndex(rule.testFlag(TerminalString::UseMessage) ? 0 : 1);
    m_TerminalStringsMessageSpinBox->setValue(rule.getMessageLineCount());
    m_TerminalStringsMessageLineEdit->setText(rule.getMessage());
    m_TerminalStringsMessageLineEdit->setCursorPosition(0);
    m_TerminalStringsDefaultValueLineEdit->setText(rule.getDefaultValue());
    m_TerminalStringsDefaultValueLineEdit->setCursorPosition(0);
    m_TerminalStringsCommandLineEdit->setText(rule.getCommand());
    m_TerminalStringsCommandLineEdit->setCursorPosition(0);
    // A negative time-out means that there is none. It leaves the box unchecked and shows 0 in the
    // spin box, while a time-out of 0 counts as set.
    m_TerminalStringsTimeoutCheckBox->setChecked(rule.getTimeOut() >= 0);
    m_TerminalStringsTimeoutSpinBox->setValue(rule.getTimeOut() < 0 ? 0 : rule.getTimeOut());
    m_TerminalStringsSendResultCheckBox->setChecked(rule.testFlag(TerminalString::SendResult));
    m_TerminalStringsStringToSendLineEdit->setText(rule.getStringToReturn());
    m_TerminalStringsStringToSendLineEdit->setCursorPosition(0);
}

void ShortcutWizard::onTerminalStringsTableViewDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    const QModelIndex current = m_TerminalStringsTableView->currentIndex();
    if (!topLeft.isValid() || !bottomRight.isValid() || !current.isValid())
        return;
    // Only a change that covers the current cell matters to the panel. The column counts too, so
    // an edit in another column of the same row is ignored.
    if (current.row() < topLeft.row() || current.row() > bottomRight.row() || current.column() < topLeft.column() ||
        current.column() > bottomRight.column())
        return;
    updateTerminalStringsGroup(TerminalString::translatedStringToAction(
        m_TerminalStringsModel.index(current.row(), 1).data(Qt::DisplayRole).toString()));
}

void ShortcutWizard::on_m_TerminalStringsNewPushButton_clicked()
{
    // The row count before the insertion is the index of the new last row, which is then selected
    // for editing.
    const int row = m_TerminalStringsModel.rowCount();
    m_TerminalStringsModel.insertRows(row, 1, QModelIndex());
    selectTerminalStringRow(row);
    updateStageButtons();
}

void ShortcutWizard::on_m_TerminalStringsDeletePushButton_clicked()
{
    const QList<int> rows = selectedTerminalStringRows();
    // Rows are removed from the bottom up so that the remaining indexes stay right. With rows 1
    // and 3 of five, row 3 goes first and row 1 still means the same rule.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        m_TerminalStringsModel.removeRows(*it, 1);
        const int remaining = m_TerminalStringsModel.rowCount();
        if (remaining > 0)
            selectTerminalStringRow(qMin(*it, remaining - 1));
    }
    if (m_TerminalStringsModel.rowCount() == 0)
        showNoTerminalString();
    updateStageButtons();
}

// Each moved row is added to the selection, so a selected block moves
// together and stays selected.
void ShortcutWizard::on_m_TerminalStringsUpPushButton_clicked()
{
    const QList<int> rows = selectedTerminalStringRows();
    m_TerminalStringsTableView->clearSelection();
    m_TerminalStringsTableView->setSelectionMode(QAbstractItemView::MultiSelection);
    // The rows go in ascending order. For 2 and 3, rule 2 moves to 1 and then rule 3 to 2. In the
    // other order, rule 3 would swap with rule 2 and the second step would move it again.
    for (int row : rows) {
        m_TerminalStringsModel.moveRowsUp(row, 1);
        selectTerminalStringRow(row - 1);
    }
    // Extended selection has to be restored, or a plain click would go on adding rows instead of
    // selecting one.
    m_TerminalStringsTableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_TerminalStringsTableView->setFocus();
}

void ShortcutWizard::on_m_TerminalStringsDownPushButton_clicked()
{
    const QList<int> rows = selectedTerminalStringRows();
    m_TerminalStringsTableView->clearSelection();
    m_TerminalStringsTableView->setSelectionMode(QAbstractItemView::MultiSelection);
    // Works from the bottom up, the reverse of the Up button. For 1 and 2, rule 2 moves to 3 and
    // then rule 1 to 2; starting with 1 would carry the same rule down twice.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        if (*it >= m_TerminalStringsModel.rowCount())
            continue;
        m_TerminalStringsModel.moveRowsDown(*it, 1);
        selectTerminalStringRow(*it + 1);
    }
    m_TerminalStringsTableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_TerminalStringsTableView->setFocus();
}

// Gives the stored rule that the panel edits, or null when no row is current. The handlers ask for
// it anew each time, since the pointer does not outlast changes to the list.
TerminalString* ShortcutWizard::currentTerminalString()
{
    const QModelIndex current = m_TerminalStringsTableView->currentIndex();
    return current.isValid() ? m_TerminalStringsModel.terminalStringAt(current.row()) : nullptr;
}

namespace {

void setRuleFlag(TerminalString* rule, TerminalString::Flag flag, int state)
{
    // Without a current rule the change is dropped. Only a full check sets the flag; a partly
    // checked state clears it.
    if (rule)
        rule->setFlag(flag, state == Qt::Checked);
}

}

void ShortcutWizard::on_m_TerminalStringsOnceCheckBox_stateChanged(int state)
{
    setRuleFlag(currentTerminalString(), TerminalString::DoItOnce, state);
}

void ShortcutWizard::on_m_TerminalStringsIgnoreCheckBox_stateChanged(int state)
{
    setRuleFlag(currentTerminalString(), TerminalString::IgnoreRemainingStrings, state);
}

void ShortcutWizard::on_m_TerminalStringsRestartCheckBox_stateChanged(int state)
{
    setRuleFlag(currentTerminalString(), TerminalString::Restart, state);
}

void ShortcutWizard::on_m_TerminalStringsClearPasswordCheckBox_stateChanged(int state)
{
    setRuleFlag(currentTerminalString(), TerminalString::ClearPassword, state);
}

// Writes the same flag as the first clear-password box. Both are filled from one value when a rule
// is shown.
void ShortcutWizard::on_m_TerminalStringsClearPasswordCheckBox_2_stateChanged(int state)
{
    setRuleFlag(currentTerminalString(), TerminalString::ClearPassword, state);
}

void ShortcutWizard::on_m_TerminalStringsSendResultCheckBox_stateChanged(int state)
{
    setRuleFlag(currentTerminalString(), TerminalString::SendResult, state);
}

void ShortcutWizard::on_m_TerminalStringsTitleLineEdit_editingFinished()
{
    // The signal comes when the user presses Enter or leaves the field, not from setText(), so
    // showing a rule does not write its title back. The rule is changed directly, without a model
    // signal, as the table shows no title.
    if (TerminalString* rule = currentTerminalString())
        rule->setTitle(m_TerminalStringsTitleLineEdit->text());
}

void ShortcutWizard::on_m_TerminalStringsMessageLineEdit_editingFinished()
{
    if (TerminalString* rule = currentTerminalString())
        rule->setMessage(m_TerminalStringsMessageLineEdit->text());
}

void ShortcutWizard::on_m_TerminalStringsDefaultValueLineEdit_editingFinished()
{
    if (TerminalString* rule = currentTerminalString())
        rule->setDefaultValue(m_TerminalStringsDefaultValueLineEdit->text());
}

void ShortcutWizard::on_m_TerminalStringsStaticMessageComboBox_currentIndexChanged(int index)
{
    // The page index equals the entry index, so the pages must stay in the order of the combo box
    // entries.
    m_TerminalStringsMessageStackedWidget->setCurrentIndex(index);
    if (TerminalString* rule = currentTerminalString())
        rule->setFlag(TerminalString::UseMessage, index == 0);
}

void ShortcutWizard::on_m_TerminalStringsMessageSpinBox_valueChanged(int value)
{
    // Both 0 and 1 give "line"; "lines" starts at 2.
    m_TerminalStringsMessageLinesLabel->setText(value < 2 ? tr("line") : tr("lines"));
    if (TerminalString* rule = currentTerminalString())
        rule->setMessageLineCount(value);
}

void ShortcutWizard::on_m_TerminalStringsTimeoutCheckBox_stateChanged(int state)
{
    const bool checked = state == Qt::Checked;
    if (TerminalString* rule = currentTerminalString())
        rule->setTimeOut(checked ? m_TerminalStringsTimeoutSpinBox->value() : -1);
    m_TerminalStringsTimeoutSpinBox->setEnabled(checked);
}

// Showing a rule without a time-out resets the spin box to 0; that must not
// give the rule a time-out of 0.
void ShortcutWizard::on_m_TerminalStringsTimeoutSpinBox_valueChanged(int value)
{
    TerminalString* rule = currentTerminalString();
    if (rule && m_TerminalStringsTimeoutCheckBox->isChecked())
        rule->setTimeOut(value);
}

void ShortcutWizard::on_m_TerminalStringsCommandLineEdit_textChanged(const QString& text)
{
    // An empty field is marked but not stored, so the rule keeps its last command that was not
    // empty while the user retypes it.
    RequiredMark::set(m_TerminalStringsCommandLabel, text.isEmpty());
    if (TerminalString* rule = currentTerminalString(); rule && !text.isEmpty())
        rule->setCommand(text);
}

void ShortcutWizard::on_m_TerminalStringsStringToSendLineEdit_textChanged(const QString& text)
{
    RequiredMark::set(m_TerminalStringsStringToSendLabel, text.isEmpty());
    // As with the command, each non-empty change is stored at once, and clearing the field leaves
    // the stored string in place.
    if (TerminalString* rule = currentTerminalString(); rule && !text.isEmpty())
        rule->setStringToReturn(text);
}
