// The Shortcuts page of the monitor window: start, New, Edit, Duplicate,
// Delete, import and export of shortcut files, and the table's menu.

#include "exe-monitor/window/zel.h"

#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/config/shortcut.h"
#include "exe-monitor/foundation/utilities.h"
#include "exe-monitor/monitor/messageboxmanager.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/shortcutsmodel.h"
#include "exe-monitor/wizard/shortcutwizard.h"
#include "exe-monitor/window/tablecommands.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {

Monitor::ShortcutsModel* shortcutsModel()
{
    return Monitor::getInstance()->getShortcutsModel();
}

QString shortcutTitle(const char* suffix)
{
    // Called through ZEL so that the suffix is looked up in the window class's translation
    // context, although this is a free function. The name in front is not translated.
    return Utilities::getFE_NAME() + ZEL::tr(suffix);
}

// A shortcut not kept in the settings lives in the configuration file, which
// only administration mode may write.
bool isLockedInConfiguration(const Shortcut* shortcut)
{
    return !shortcut->isStoredInSettings() && !ConfigurationManager::getInstance()->isWritable();
}

} // namespace

void ZEL::saveShortcuts()
{
    // The callers change the model first and call this once at the end, so a run over several rows
    // costs a single write and a single update of the tray menu.
    shortcutsModel()->serialize();
    Monitor::getInstance()->updateTrayMenu();
}

bool ZEL::runShortcutWizard(Shortcut* shortcut, Shortcut** result)
{
    // A null shortcut asks for a new one. The wizard is destroyed on return while the callers go
    // on using the result, so the shortcut it hands out must outlive it.
    ShortcutWizard wizard(shortcut, this);
    const bool accepted = MessageBoxManager::getInstance()->execDialog(&wizard) == QDialog::Accepted;
    *result = accepted ? wizard.getShortcut() : nullptr;
    // The result is written in every case and must not be a null pointer itself. An accepted
    // wizard without a shortcut counts as cancelled, so callers may use the result whenever this
    // returns true.
    return accepted && *result;
}

void ZEL::selectLastShortcutNamed(const QString& name)
{
    if (name.isEmpty())
        return;
    const QModelIndex source = shortcutsModel()->getShortcutIndex(name);
    // The table shows a proxy model, so the row has to be translated. A shortcut that the proxy
    // does not show gives an invalid index, and the current row stays.
    const QModelIndex shown = m_ShortcutsProxyModel.mapFromSource(source);
    if (shown.isValid())
        m_ShortcutsTableView->setCurrentIndex(shown);
}

void ZEL::on_m_ShortcutsTableView_activated(const QModelIndex& index)
{
    // The monitor counts rows in the source model, while the view reports rows of its proxy: the
    // first row shown may be, for example, source row 4.
    const QModelIndex source = m_ShortcutsProxyModel.mapToSource(index);
    if (source.isValid())
        Monitor::getInstance()->startShortcut(source.row());
}

void ZEL::on_m_ShortcutsTableView_customContextMenuRequested(const QPoint& position)
{
    using namespace TableCommands;
    QMenu* menu = createMenu(m_ShortcutsTableView, m_PageGroupBox->title());
    // The hidden Options button tells that the window is not in administration mode. isHidden asks
    // about the button itself; isVisible would also be false whenever a parent is not shown.
    const bool admin = !m_OptionsPushButton->isHidden();
    if (admin) {
        addButtonEntry(menu, m_ShortcutsNewPushButton, this, &ZEL::on_m_ShortcutsNewPushButton_clicked);
        addButtonEntry(menu, m_ShortcutsDeletePushButton, this, &ZEL::on_m_ShortcutsDeletePushButton_clicked);
        addButtonEntry(menu, m_ShortcutsEditPushButton, this, &ZEL::on_m_ShortcutsEditPushButton_clicked);
        addButtonEntry(menu, m_ShortcutsDuplicatePushButton, this, &ZEL::on_m_ShortcutsDuplicatePushButton_clicked);
        menu->addSeparator();
    }
    addButtonEntry(menu, m_StartPushButton, this, &ZEL::on_m_StartPushButton_clicked);
    if (admin) {
        menu->addSeparator();
        // Import and Export have no buttons of their own, so they borrow their enabled state:
        // Import from New, Export from Delete.
        QAction* import = menu->addAction(QIcon(QStringLiteral(":/ZEL/previous.svg")), tr("Import..."));
        import->setEnabled(m_ShortcutsNewPushButton->isEnabled());
        connect(import, &QAction::triggered, this, &ZEL::importShortcuts);
        QAction* exportEntry = menu->addAction(QIcon(QStringLiteral(":/ZEL/next.svg")), tr("Export..."));
        exportEntry->setEnabled(m_ShortcutsDeletePushButton->isEnabled());
        connect(exportEntry, &QAction::triggered, this, &ZEL::exportShortcuts);
    }
    popup(menu, m_ShortcutsTableView, position);
}

void ZEL::on_m_ShortcutsNewPushButton_clicked()
{
    Shortcut* created = nullptr;
    if (!runShortcutWizard(nullptr, &created))
        return;
    Monitor::ShortcutsModel* model = shortcutsModel();
    // There is no earlier shortcut to replace, so the new one is given on both sides.
    model->replaceShortcut(created, created);
    saveShortcuts();
    m_ShortcutsTableView->clearSelection();
    // Looked up by the object and not by its name, so another shortcut of the same name cannot be
    // selected instead.
    const QModelIndex shown = m_ShortcutsProxyModel.mapFromSource(model->getShortcutIndex(created));
    if (shown.isValid())
        m_ShortcutsTableView->selectRow(shown.row());
    m_ShortcutsTableView->setFocus();
}

void ZEL::importShortcuts()
{
    const QStringList files = QFileDialog::getOpenFileNames(this, tr("Choose a shortcut file"),
                                                            QCoreApplication::applicationDirPath(),
                                                            tr("Shortcut (*.zel)"));
    // A cancelled dialog gives an empty list and the loop does nothing. Otherwise the last file
    // goes first, and one that fails gets its own message without stopping the rest.
    for (int i = files.size() - 1; i >= 0; --i) {
        if (!shortcutsModel()->importShortcuts(files.at(i)))
            MessageBoxManager::getInstance()->scheduleCriticalBox(
                shortcutTitle(" - Import shortcut"),
                tr("The shortcut file %1 cannot be imported. Please check your shortcut file.").arg(files.at(i)),
                this);
    }
}

// Merge, Overwrite or Cancel for an existing file; false ends the export.
bool ZEL::confirmExportInto(const QString& path)
{
    const QString title = shortcutTitle(" - Export shortcut");
    QMessageBox box(QMessageBox::Question, title,
                    tr("The file already exist. Would you like to merge or overwrite the shortcut file ?"),
                    QMessageBox::Cancel, this, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // Both buttons have the same role, so the role cannot tell the answers apart; the clicked
    // button is compared by pointer instead.
    QPushButton* merge = box.addButton(tr("Merge"), QMessageBox::YesRole);
    QPushButton* overwrite = box.addButton(tr("Overwrite"), QMessageBox::YesRole);
    MessageBoxManager::getInstance()->execDialog(&box);
    // The file is left in place, so that the export adds to it.
    if (box.clickedButton() == merge)
        return true;
    // Covers Cancel as well as closing the box.
    if (box.clickedButton() != overwrite)
        return false;
    if (!QFile::remove(path))
        MessageBoxManager::getInstance()->scheduleWarningBox(
            title, tr("The existing shortcut file cannot be overwritten. Please check your file permission and retry."),
            this);
    return true;
}

void ZEL::exportShortcuts()
{
    // The dialog's own overwrite question is turned off, because it knows no Merge;
    // confirmExportInto asks instead.
    QString path = QFileDialog::getSaveFileName(this, tr("Choose a new shortcut file"),
                                                QCoreApplication::applicationDirPath(), tr("Shortcut (*.zel)"),
                                                nullptr, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return;
    const QFileInfo existing(path);
    if (existing.exists() && existing.isFile() && existing.isWritable() && !confirmExportInto(path))
        return;
    QList<QModelIndex> shortcuts;
    // The persistent indexes are copied into plain ones, the kind of list the model's export is
    // given.
    for (const QPersistentModelIndex& row : TableCommands::selectedSourceRows(m_ShortcutsTableView, false))
        shortcuts.append(row);
    if (!path.endsWith(QLatin1String(".zel")))
        path += QLatin1String(".zel");
    if (shortcuts.isEmpty())
        return;
    if (!shortcutsModel()->exportShortcuts(path, shortcuts))
        MessageBoxManager::getInstance()->scheduleWarningBox(
            shortcutTitle(" - Export shortcut"),
            tr("One or more shortcuts cannot be exported. Please check your file permission and retry."), this);
}

void ZEL::on_m_ShortcutsDeletePushButton_clicked()
{
    QModelIndexList rows = m_ShortcutsTableView->selectionModel()->selectedRows(0);
    if (rows.isEmpty())
        return;
    const bool several = rows.size() > 1;
    const int answer = MessageBoxManager::getInstance()->showMessage(
        shortcutTitle(several ? " - Delete shortcuts" : " - Delete shortcut"),
        several ? tr("Are you sure to delete the selected shortcuts ?")
                : tr("Are you sure to delete the selected shortcut ?"),
        this, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // Read again: the question's event loop may have changed the list.
    rows = m_ShortcutsTableView->selectionModel()->selectedRows(0);
    // Indexes compare by row first, so this puts the rows in ascending order whatever order they
    // were selected in.
    std::sort(rows.begin(), rows.end());
    // Removes from the bottom up, because a removal shifts the rows below it. With rows 2 and 5
    // selected, removing 2 first would turn 5 into 4 and the wrong shortcut would go. The rows
    // belong to the view's model, so they are removed there and not in the source.
    for (int i = rows.size() - 1; i >= 0; --i)
        m_ShortcutsTableView->model()->removeRows(rows.at(i).row(), 1);
    saveShortcuts();
}

void ZEL::on_m_ShortcutsEditPushButton_clicked()
{
    Monitor::ShortcutsModel* model = shortcutsModel();
    QString editedName;
    // Replacing a shortcut changes the model during the walk. Persistent indexes follow their
    // rows, and one whose row is gone becomes invalid and is skipped.
    for (const QPersistentModelIndex& row : TableCommands::selectedSourceRows(m_ShortcutsTableView)) {
        Shortcut* shortcut = row.isValid() ? model->shortcutAt(row.row()) : nullptr;
        if (!shortcut)
            continue;
        const bool copy = isLockedInConfiguration(shortcut);
        if (copy) {
            MessageBoxManager::getInstance()->scheduleWarningBox(
                shortcutTitle(" - Edit shortcut"),
                tr("The configuration file is not writable. The edited shortcut will be duplicated and stored "
                   "locally in settings."),
                this);
            // From here on the wizard and the replacement work on the duplicate, and the locked
            // original stays as it is.
            shortcut = model->duplicateShortcut(shortcut);
        }
        Shortcut* result = nullptr;
        // Three ways on: an accepted wizard replaces the shortcut, a cancelled one on a duplicate
        // drops that duplicate and goes on to the next row, and a cancelled one on an original
        // ends the whole walk.
        if (runShortcutWizard(shortcut, &result)) {
            // The name is read before the result is handed to the model, so it is not needed from
            // the object afterwards.
            editedName = result->getName();
            model->replaceShortcut(shortcut, result);
        } else if (copy) {
            model->replaceShortcut(shortcut, nullptr);
        } else {
            // What was accepted before in this run is kept on disk too.
            if (!editedName.isEmpty())
                model->serialize();
            m_ShortcutsTableView->setFocus();
            return;
        }
    }
    saveShortcuts();
    // With several rows edited, the last accepted name is the one selected; if none was accepted,
    // the name is empty and the selection stays.
    selectLastShortcutNamed(editedName);
    m_ShortcutsTableView->setFocus();
}

void ZEL::on_m_ShortcutsDuplicatePushButton_clicked()
{
    Monitor::ShortcutsModel* model = shortcutsModel();
    const QList<QPersistentModelIndex> rows = TableCommands::selectedSourceRows(m_ShortcutsTableView);
    const QString title = shortcutTitle(" - Duplicate shortcut");
    const QString lockedText =
        tr("The configuration file is not writable. The duplicated shortcut will be stored locally in settings.");
    QString copyName;
    // A single shortcut goes through the wizard, so that the copy can be adjusted at once; several
    // are copied without asking.
    if (m_ShortcutsTableView->selectionModel()->selectedRows(0).size() == 1) {
        Shortcut* source = rows.isEmpty() ? nullptr : model->shortcutAt(rows.first().row());
        if (source) {
            if (isLockedInConfiguration(source))
                MessageBoxManager::getInstance()->scheduleWarningBox(title, lockedText, this);
            Shortcut* copy = model->duplicateShortcut(source);
            Shortcut* result = nullptr;
            if (!runShortcutWizard(copy, &result)) {
                // The copy entered the model before the wizard opened, so cancelling has to take
                // it out again.
                model->replaceShortcut(copy, nullptr);
                m_ShortcutsTableView->setFocus();
                // Nothing is left to save, but the tray menu may have been built while the copy
                // was in the model.
                Monitor::getInstance()->updateTrayMenu();
                return;
            }
            copyName = result->getName();
            model->replaceShortcut(copy, result);
        }
    } else {
        // One warning covers the whole selection, however many of its shortcuts are locked.
        bool told = false;
        for (const QPersistentModelIndex& row : rows) {
            Shortcut* source = row.isValid() ? model->shortcutAt(row.row()) : nullptr;
            if (!source)
                continue;
            if (!told && isLockedInConfiguration(source)) {
                MessageBoxManager::getInstance()->scheduleWarningBox(title, lockedText, this);
                told = true;
            }
            // Each copy overwrites the name, so the last one made is selected below.
            copyName = model->duplicateShortcut(source)->getName();
        }
    }
    saveShortcuts();
    selectLastShortcutNamed(copyName);
    m_ShortcutsTableView->setFocus();
}

void ZEL::on_m_StartPushButton_clicked()
{
    // A row that has vanished in the meantime is skipped and the walk goes on; only a start that
    // was tried and failed ends it.
    for (const QPersistentModelIndex& row : TableCommands::selectedSourceRows(m_ShortcutsTableView)) {
        // A start that fails stops the walk: the rows above it stay unstarted.
        if (row.isValid() && !Monitor::getInstance()->startShortcut(row.row()))
            return;
    }
}
