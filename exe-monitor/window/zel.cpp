// The monitor window's core: construction, page switching, the debug and
// administration modes, the event filter, closing, the properties and the
// button states. The pages' handlers are in zel_<page>page.cpp.

#include "exe-monitor/window/zel.h"

#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/foundation/connectionsettings.h"
#include "exe-monitor/foundation/utilities.h"
#include "exe-monitor/monitor/connectionsmodel.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/shortcutsmodel.h"
#include "exe-monitor/monitor/terminalsmodel.h"

#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/foundation/globals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCompleter>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QPrinter>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

// Outside any namespace, as Q_INIT_RESOURCE requires: the form's icons live
// in the static libraries of the window, the wizard (new), the login box
// (cancel), the monitor's dialogs (edit) and tray (hide, stop, quit) and the
// foundation (the program icon).
static void initWindowResources()
{
    Q_INIT_RESOURCE(window);
    Q_INIT_RESOURCE(wizard);
    Q_INIT_RESOURCE(config);
    Q_INIT_RESOURCE(monitordialogs);
    Q_INIT_RESOURCE(monitortray);
    Q_INIT_RESOURCE(foundation);
}

const QString ZEL::SHORTCUTS_TABLE_TAG = QStringLiteral("ShortcutsTable");
const QString ZEL::CONNECTIONS_TABLE_TAG = QStringLiteral("ConnectionsTable");
const QString ZEL::TERMINALS_TABLE_TAG = QStringLiteral("TerminalsTable");
const QString ZEL::LAST_LOGGING_FILE_ATTRIBUTE = QStringLiteral("lastLoggingFile");
const QString ZEL::WIDTH_ATTRIBUTE = QStringLiteral("width");
const QString ZEL::HEIGHT_ATTRIBUTE = QStringLiteral("height");
const QString ZEL::X_ATTRIBUTE = QStringLiteral("x");
const QString ZEL::Y_ATTRIBUTE = QStringLiteral("y");

namespace {

// The terminal hide button's two faces, built once per process.
const QIcon& hideIcon()
{
    static const QIcon icon(QStringLiteral(":/ZEL/hide.svg"));
    return icon;
}

const QIcon& showIcon()
{
    static const QIcon icon(QStringLiteral(":/ZEL/stop.svg"));
    return icon;
}

void joinTable(QTableView* view, QSortFilterProxyModel* proxy, QAbstractItemModel* source)
{
    proxy->setSourceModel(source);
    view->setModel(proxy);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
    view->verticalHeader()->hide();
}

bool hasSelectedRow(const QTableView* view)
{
    return view->selectionModel() && !view->selectionModel()->selectedRows().isEmpty();
}

}

ZEL::ZEL(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags),
      m_ReportPrinter(Monitor::REPORT_PRINTER_DEFAULT),
      m_OverrideDefaultFontState(Monitor::OVERRIDE_DEFAULT_FONT_DEFAULT),
      m_OverrideMonospaceFontState(Monitor::OVERRIDE_MONOSPACE_FONT_DEFAULT)
{
    initWindowResources();
    setupUi(this);

    // Filling the empty combo boxes is no edit: their option handlers would
    // mark the style modified before anything is loaded.
    for (QComboBox* combo : {m_MonitorButtonsComboBox, m_DialogsButtonsComboBox}) {
        const QSignalBlocker quiet(combo);
        combo->insertItems(0, {tr("none"), tr("with icons"), tr("flat, with icons")});
    }

    auto* fileCompleter = new QCompleter(this);
    fileCompleter->setModel(new QFileSystemModel(fileCompleter));
    static_cast<QFileSystemModel*>(fileCompleter->model())->setRootPath(QString());
    m_IconLineEdit->setCompleter(fileCompleter);
    m_LoggingLineEdit->setCompleter(fileCompleter);
    auto* folderCompleter = new QCompleter(this);
    auto* folders = new QFileSystemModel(folderCompleter);
    folders->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    folders->setRootPath(QString());
    folderCompleter->setModel(folders);
    m_ImagesLineEdit->setCompleter(folderCompleter);

    m_AlignedWidgets = {m_ImagesLabel, m_IconLabel, m_DefaultFontCheckBox, m_MonospaceFontCheckBox};
    m_PageCommandButtons = {m_ShortcutsNewPushButton,       m_ShortcutsDeletePushButton,     m_ShortcutsEditPushButton,
                            m_ShortcutsDuplicatePushButton, m_AdminStartPushButton,          m_ConnectionsSwitchPushButton,
                            m_ConnectionsClosePushButton,   m_ConnectionsCloseAllPushButton, m_TerminalsHidePushButton,
                            m_TerminalsClosePushButton,     m_TerminalsCloseAllPushButton};
    m_StyledButtons = {m_AboutPushButton,
                       m_QuitPushButton,
                       m_ShortcutsNewPushButton,
                       m_ShortcutsDeletePushButton,
                       m_ShortcutsEditPushButton,
                       m_ShortcutsDuplicatePushButton,
                       m_AdminStartPushButton,
                       m_StartPushButton,
                       m_ConnectionsSwitchPushButton,
                       m_ConnectionsClosePushButton,
                       m_ConnectionsCloseAllPushButton,
                       m_TerminalsHidePushButton,
                       m_TerminalsClosePushButton,
                       m_TerminalsCloseAllPushButton,
                       m_OptionsApplyPushButton,
                       m_OptionsRestorePushButton,
                       m_ImagesBrowsePushButton,
                       m_IconBrowsePushButton,
                       m_DefaultFontChoosePushButton,
                       m_DefaultFontRestorePushButton,
                       m_MonospaceFontChoosePushButton,
                       m_MonospaceFontRestorePushButton,
                       m_CacheClearPushButton,
                       m_WebComponentCacheClearPushButton,
                       m_SettingsClearPushButton,
                       m_PasswordsClearPushButton,
                       m_ReportPrinterChoosePushButton,
                       m_ReportFontChoosePushButton,
                       m_LoggingNewPushButton,
                       m_LoggingOpenPushButton,
                       m_ConsoleShowPushButton};
    for (QPushButton* button : qAsConst(m_StyledButtons)) {
        m_ButtonIcons.insert(button, button->icon());
        m_ButtonTexts.insert(button, button->text());
    }
    for (QPushButton* button : {m_ShortcutsPushButton, m_ConnectionsPushButton, m_TerminalsPushButton,
                                m_OptionsPushButton, m_DebugPushButton})
        m_PageButtonGroup.addButton(button);
    for (QRadioButton* button : {m_ProxyDirectRadioButton, m_ProxySystemRadioButton, m_ProxyURLRadioButton})
        m_ProxyButtonGroup.addButton(button);
    for (QRadioButton* button : {m_ReportPrinterOnceRadioButton, m_ReportPrinterAlwaysRadioButton,
                                 m_ReportPrinterDefaultRadioButton, m_ReportPrinterUseRadioButton})
        m_ReportPrinterButtonGroup.addButton(button);
    for (QRadioButton* button : {m_ReportFontOnceRadioButton, m_ReportFontAlwaysRadioButton,
                                 m_ReportFontDefaultRadioButton, m_ReportFontUseRadioButton})
        m_ReportFontButtonGroup.addButton(button);

    // Found before registration, which takes it out of the page outside
    // administration mode.
    QLayout* pageLayout = m_ShortcutsPage->layout();
    for (int i = pageLayout->count() - 1; i >= 0; --i) {
        QLayout* layout = pageLayout->itemAt(i)->layout();
        if (layout && layout->indexOf(m_ShortcutsNewPushButton) >= 0) {
            m_AdminCommandLayout = layout;
            break;
        }
    }

    Monitor* monitor = Monitor::getInstance();
    monitor->registerZEL(this);

    Monitor::ShortcutsModel* shortcuts = monitor->getShortcutsModel();
    Monitor::ConnectionsModel* connections = monitor->getConnectionsModel();
    Monitor::TerminalsModel* terminals = monitor->getTerminalsModel();
    joinTable(m_ShortcutsTableView, &m_ShortcutsProxyModel, shortcuts);
    joinTable(m_ConnectionsTableView, &m_ConnectionsProxyModel, connections);
    joinTable(m_TerminalsTableView, &m_TerminalsProxyModel, terminals);

    connect(shortcuts, &QAbstractItemModel::rowsInserted, m_ShortcutsTableView, &QTableView::resizeRowsToContents);
    connect(shortcuts, &QAbstractItemModel::modelReset, m_ShortcutsTableView, &QTableView::resizeRowsToContents);
    connect(m_ShortcutsTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ZEL::onShortcutsTableViewSelectionChanged);
    connect(connections, &QAbstractItemModel::rowsInserted, m_ConnectionsTableView, &QTableView::resizeRowsToContents);
    connect(connections, &QAbstractItemModel::modelReset, m_ConnectionsTableView, &QTableView::resizeRowsToContents);
    connect(connections, &QAbstractItemModel::rowsInserted, this, &ZEL::updateConnectionsButtons);
    connect(connections, &QAbstractItemModel::rowsRemoved, this, &ZEL::updateConnectionsButtons);
    connect(connections, &QAbstractItemModel::modelReset, this, &ZEL::updateConnectionsButtons);
    connect(m_ConnectionsTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ZEL::updateConnectionsButtons);
    connect(terminals, &QAbstractItemModel::rowsInserted, m_TerminalsTableView, &QTableView::resizeRowsToContents);
    connect(terminals, &QAbstractItemModel::modelReset, m_TerminalsTableView, &QTableView::resizeRowsToContents);
    connect(terminals, &QAbstractItemModel::rowsInserted, this, &ZEL::updateTerminalsButtons);
    connect(terminals, &QAbstractItemModel::rowsRemoved, this, &ZEL::updateTerminalsButtons);
    connect(terminals, &QAbstractItemModel::modelReset, this, &ZEL::updateTerminalsButtons);
    connect(m_TerminalsTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ZEL::updateTerminalsButtons);
    connect(m_AdminStartPushButton, &QPushButton::clicked, m_StartPushButton, &QPushButton::clicked);
    connect(monitor, &Monitor::loggingTotalStepsChanged, m_LoggingProgressBar, &QProgressBar::setMaximum);
    connect(monitor, &Monitor::loggingProgressChanged, m_LoggingProgressBar, &QProgressBar::setValue);
    connect(monitor, &Monitor::loggingStopped, this, &ZEL::on_m_LoggingStopPushButton_clicked);
    connect(monitor, qOverload<QString>(&Monitor::loggingRecord), this, &ZEL::loggingRecord);
    connect(monitor, &Monitor::loggingAddTooltipRequested, this, &ZEL::loggingTooltipAdd);
    connect(monitor, &Monitor::loggingRemoveTooltipRequested, this, &ZEL::loggingTooltipRemove);
    connect(SettingsManager::getInstance(), &SettingsManager::formSettingsChanged, this,
            &ZEL::updateClearSettingsButton);

    loadConfigurationAndSettings();
    onShortcutsTableViewSelectionChanged();
    updateConnectionsButtons();
    updateTerminalsButtons();
    on_m_LoggingStopPushButton_clicked();
    on_m_LoggingLineEdit_textChanged(m_LoggingLineEdit->text());
    // A window made while the monitor records shows that recording.
    if (monitor->isLogRecording())
        loggingRecord(monitor->getLogRecordingFile());

    m_Constructing = false;
    adjustUi();
    adjustSize();

    m_ShortcutsPushButton->setChecked(true);
    installEventFilter(this);
    for (QPushButton* button : {m_ShortcutsPushButton, m_ConnectionsPushButton, m_TerminalsPushButton,
                                m_OptionsPushButton, m_DebugPushButton})
        button->installEventFilter(this);
    setAttribute(Qt::WA_DeleteOnClose);
    loadZELSettings();
}

ZEL::~ZEL()
{
    Monitor::getInstance()->unRegisterZEL(this);
    // Outside administration mode the page does not hold it.
    if (m_AdminCommandLayout && !m_AdminCommandLayout->parent())
        delete m_AdminCommandLayout;
}

// ---- Pages ------------------------------------------------------------------

void ZEL::showPage(QWidget* page, QPushButton* button, bool startVisible)
{
    m_PageStackedWidget->setCurrentWidget(page);
    m_PageGroupBox->setTitle(button->toolTip());
    m_StartPushButton->setVisible(startVisible);
}

void ZEL::on_m_ShortcutsPushButton_toggled(bool checked)
{
    if (checked)
        showPage(m_ShortcutsPage, m_ShortcutsPushButton, m_AdminStartPushButton->isHidden());
}

void ZEL::on_m_ConnectionsPushButton_toggled(bool checked)
{
    if (checked)
        showPage(m_ConnectionsPage, m_ConnectionsPushButton, false);
}

void ZEL::on_m_TerminalsPushButton_toggled(bool checked)
{
    if (checked)
        showPage(m_TerminalsPage, m_TerminalsPushButton, false);
}

void ZEL::on_m_OptionsPushButton_toggled(bool checked)
{
    if (!checked)
        return;
    // The system's default printer is looked up only once it is needed, and
    // only until one is known.
    static bool doOnce = false;
    if (!doOnce && m_ReportPrinter.isEmpty() && m_ReportPrinterUseLineEdit->text().isEmpty()) {
        const QPrinter printer(QPrinter::ScreenResolution);
        m_ReportPrinter = Utilities::printerToString(printer);
        const QString text = Utilities::printerStringToHumanReadableString(m_ReportPrinter);
        m_ReportPrinterUseLineEdit->setText(text);
        m_ReportPrinterUseLineEdit->setToolTip(text);
        m_ReportPrinterUseLineEdit->setCursorPosition(0);
        doOnce = true;
    }
    showPage(m_OptionsPage, m_OptionsPushButton, false);
    refreshOptionsTab();
}

void ZEL::on_m_DebugPushButton_toggled(bool checked)
{
    if (checked)
        showPage(m_DebugPage, m_DebugPushButton, false);
}

void ZEL::setDebugMode(bool on)
{
    if (m_DebugPushButton->isHidden() != on)
        return;
    if (!on && m_PageStackedWidget->currentWidget() == m_DebugPage)
        m_ShortcutsPushButton->click();
    m_DebugPushButton->setVisible(on);
    if (!on)
        m_PageStackedWidget->removeWidget(m_DebugPage);
    else if (m_PageStackedWidget->indexOf(m_DebugPage) < 0)
        m_PageStackedWidget->addWidget(m_DebugPage);
    Monitor* monitor = Monitor::getInstance();
    if (monitor->isDebug() != on)
        monitor->setDebug(on);
}

void ZEL::setAdminMode(bool on)
{
    if (m_OptionsPushButton->isHidden() != on)
        return;
    if (!on && m_PageStackedWidget->currentWidget() == m_OptionsPage)
        m_ShortcutsPushButton->click();
    for (QPushButton* button : {m_OptionsPushButton, m_ShortcutsNewPushButton, m_ShortcutsEditPushButton,
                                m_ShortcutsDeletePushButton, m_ShortcutsDuplicatePushButton, m_AdminStartPushButton})
        button->setVisible(on);
    if (on) {
        m_StartPushButton->hide();
        if (m_PageStackedWidget->indexOf(m_OptionsPage) < 0) {
            static_cast<QBoxLayout*>(m_ShortcutsPage->layout())->addLayout(m_AdminCommandLayout);
            m_PageStackedWidget->addWidget(m_OptionsPage);
        }
    } else {
        m_StartPushButton->setVisible(m_PageStackedWidget->currentWidget() == m_ShortcutsPage);
        m_ShortcutsPage->layout()->removeItem(m_AdminCommandLayout);
        m_AdminCommandLayout->setParent(nullptr);
        m_PageStackedWidget->removeWidget(m_OptionsPage);
    }
    Monitor* monitor = Monitor::getInstance();
    if (monitor->isAdmin() != on)
        monitor->setAdmin(on);
}

// ---- Frame buttons ----------------------------------------------------------

void ZEL::on_m_AboutPushButton_clicked()
{
    Monitor::getInstance()->showAboutBox();
}

void ZEL::on_m_QuitPushButton_clicked()
{
    // From the event loop: the click's own handling ends first.
    QTimer::singleShot(0, Monitor::getInstance(), &Monitor::endMonitor);
}

// ---- Events -----------------------------------------------------------------

bool ZEL::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this) {
        if (event->type() == QEvent::WindowActivate && m_PageStackedWidget->currentWidget() == m_OptionsPage)
            refreshOptionsTab();
        return QMainWindow::eventFilter(watched, event);
    }
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!button || !button->isChecked())
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
            return true;
        break;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void ZEL::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_AdvancedTimerId || m_AdvancedTimerId == 0) {
        QMainWindow::timerEvent(event);
        return;
    }
    if (!m_AdvancedProgressBar) {
        m_AdvancedProgressBar = new QProgressBar(m_AdvancedTab);
        m_AdvancedProgressBar->setObjectName(QStringLiteral("m_AdvancedProgressBar"));
        m_AdvancedProgressBar->setValue(0);
        m_AdvancedProgressBar->setTextVisible(false);
        m_AdvancedTab->layout()->addWidget(m_AdvancedProgressBar);
        return;
    }
    const int value = m_AdvancedProgressBar->value() + 10;
    if (value >= 101) {
        killTimer(m_AdvancedTimerId);
        m_AdvancedTimerId = 0;
        delete m_AdvancedProgressBar;
        m_AdvancedProgressBar = nullptr;
    } else {
        m_AdvancedProgressBar->setValue(value);
    }
}

void ZEL::closeEvent(QCloseEvent* event)
{
    saveZELSettings();
    Monitor* monitor = Monitor::getInstance();
    if (monitor->getSystemTrayIcon()) {
        QMainWindow::closeEvent(event);
        return;
    }
    monitor->endMonitor();
    // Without a tray the window is the only way back to the monitor: when
    // the user declined to quit (or a modal window refused it), it stays.
    if (!monitor->isQuitting())
        event->ignore();
}

// ---- Configuration and settings ---------------------------------------------

void ZEL::loadConfigurationAndSettings()
{
    Monitor* monitor = Monitor::getInstance();
    SettingsManager* settings = SettingsManager::getInstance();
    auto setting = [settings](const QString& key, const QVariant& defaultValue = QVariant()) {
        return settings->getMonitorAttribute(key, defaultValue, nullptr, true);
    };
    QString title = Utilities::getFE_NAME() + tr(" - port: ");
    switch (monitor->getListeningMode()) {
    case Monitor::NONE:
        title += tr("none");
        break;
    case Monitor::LOCALHOST:
        title += QString::number(monitor->getPort()) + tr(" (local)");
        break;
    case Monitor::ANY:
        title += QString::number(monitor->getPort()) + tr(" (any)");
        break;
    default:
        title += QString::number(monitor->getPort()) + tr(" (auto)");
        break;
    }
    setWindowTitle(title);

    ConfigurationManager* configuration = ConfigurationManager::getInstance();
    m_IconFilePath =
        Utilities::normalizePath(configuration->getMonitorAttribute(Monitor::ICON_FILEPATH_ATTRIBUTE).toString());
    setWindowIcon(monitor->getIcon());

    m_OverrideDefaultFontState =
        setting(Monitor::OVERRIDE_DEFAULT_FONT_ATTRIBUTE, Monitor::OVERRIDE_DEFAULT_FONT_DEFAULT).toInt();
    const QString defaultFont = setting(Monitor::DEFAULT_FONT_ATTRIBUTE).toString();
    if (!defaultFont.isEmpty()) {
        m_SavedDefaultFont.fromString(defaultFont);
        m_WindowFontOverridden = m_OverrideDefaultFontState == Qt::Checked;
    } else {
        m_SavedDefaultFont = monitor->testFlag(Monitor::OverrideDefaultFont) ? monitor->getDefaultFont()
                                                                              : QApplication::font(m_DefaultFontLineEdit);
    }
    if (m_WindowFontOverridden)
        setFont(monitor->testFlag(Monitor::OverrideDefaultFont) ? monitor->getDefaultFont() : QApplication::font(this));
    else
        setFont(monitor->getStartupFont());

    m_OverrideMonospaceFontState =
        setting(Monitor::OVERRIDE_MONOSPACE_FONT_ATTRIBUTE, Monitor::OVERRIDE_MONOSPACE_FONT_DEFAULT).toInt();
    if (!m_SavedMonospaceFont.fromString(
            setting(Monitor::MONOSPACE_FONT_ATTRIBUTE, Monitor::MONOSPACE_FONT_DEFAULT).toString()))
        m_SavedMonospaceFont.fromString(QStringLiteral("Courier New"));

    updateClearSettingsButton();
    m_MonitorButtonsStyle =
        configuration->getMonitorAttribute(Monitor::MONITOR_BUTTONS_STYLE_ATTRIBUTE, Monitor::MONITOR_BUTTONS_STYLE_DEFAULT)
            .toInt();
    on_m_SecuritySlider_valueChanged(monitor->getSecurityLevel());
    m_LoggingLineEdit->setText(setting(LAST_LOGGING_FILE_ATTRIBUTE).toString());

    const QList<QPair<QCheckBox*, Monitor::Flag>> console = {
        {m_ConsoleErrorsCheckBox, Monitor::ConsoleErrors},
        {m_ConsoleNetworkThreadsCheckBox, Monitor::ConsoleNetworkThreads},
        {m_ConsoleJUVCheckBox, Monitor::ConsoleJUV},
        {m_ConsoleHTTPCheckBox, Monitor::ConsoleHTTP},
        {m_ConsoleShortcutsCheckBox, Monitor::ConsoleShortcuts},
        {m_ConsoleWebContainerCheckBox, Monitor::ConsoleWebContainer},
        {m_ConsoleFileTransferCheckBox, Monitor::ConsoleFileTransfer}};
    for (const auto& entry : console)
        entry.first->setChecked(monitor->testFlag(entry.second));
    switch (monitor->getConsoleMinimumLevel()) {
    case 0:
        m_ConsoleLevelSlider->setValue(0);
        break;
    case 10:
        m_ConsoleLevelSlider->setValue(1);
        break;
    case 100:
        m_ConsoleLevelSlider->setValue(3);
        break;
    default:
        m_ConsoleLevelSlider->setValue(2);
        break;
    }
    m_WebComponentDebuggerCheckBox->setChecked(monitor->testFlag(Monitor::WebComponentDebug));

    updateClearPasswordsButton();
    updateMonitorButtons();
    on_m_OptionsRestorePushButton_clicked();
}

void ZEL::loadZELSettings()
{
    SettingsManager* settings = SettingsManager::getInstance();
    auto stored = [settings](const QString& key, bool* found) {
        return settings->getMonitorAttribute(key, -1, found, true).toInt();
    };
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    bool found = false;
    const int width = stored(WIDTH_ATTRIBUTE, &found);
    if (found && width >= 0) {
        const int height = stored(HEIGHT_ATTRIBUTE, &found);
        if (found && height >= 0)
            resize(qMin(width, area.width()), qMin(height, area.height()));
    }
    int x = stored(X_ATTRIBUTE, &found);
    if (found && x >= 0) {
        int y = stored(Y_ATTRIBUTE, &found);
        if (found && y >= 0) {
            if (x < area.left() || x + this->width() > area.right() + 1)
                x = area.left();
            if (y < area.top() || y + this->height() > area.bottom() + 1)
                y = area.top();
            move(x, y);
        }
    }
    const QList<QPair<QString, QTableView*>> tables = {{SHORTCUTS_TABLE_TAG, m_ShortcutsTableView},
                                                       {TERMINALS_TABLE_TAG, m_TerminalsTableView},
                                                       {CONNECTIONS_TABLE_TAG, m_ConnectionsTableView}};
    for (const auto& table : tables) {
        const QVariant state = settings->getMonitorAttribute(table.first, QVariant(), &found, true);
        if (found)
            table.second->horizontalHeader()->restoreState(state.toByteArray());
    }
}

void ZEL::saveZELSettings() const
{
    SettingsManager* settings = SettingsManager::getInstance();
    settings->setMonitorAttribute(WIDTH_ATTRIBUTE, width(), true);
    settings->setMonitorAttribute(HEIGHT_ATTRIBUTE, height(), true);
    settings->setMonitorAttribute(X_ATTRIBUTE, x(), true);
    settings->setMonitorAttribute(Y_ATTRIBUTE, y(), true);
    settings->setMonitorAttribute(SHORTCUTS_TABLE_TAG, m_ShortcutsTableView->horizontalHeader()->saveState(), true);
    settings->setMonitorAttribute(TERMINALS_TABLE_TAG, m_TerminalsTableView->horizontalHeader()->saveState(), true);
    settings->setMonitorAttribute(CONNECTIONS_TABLE_TAG, m_ConnectionsTableView->horizontalHeader()->saveState(),
                                  true);
    settings->setMonitorAttribute(LAST_LOGGING_FILE_ATTRIBUTE, m_LoggingLineEdit->text(), true);
}

void ZEL::updateClearSettingsButton()
{
    SettingsManager* settings = SettingsManager::getInstance();
    m_SettingsClearPushButton->setEnabled(!(settings->isApplicationSettingsCleared() && settings->isFormSettingsCleared()));
}

void ZEL::refreshOptionsTab()
{
    if (m_OptionsTabWidget->currentWidget() == m_AdvancedTab)
        updateClearSettingsButton();
    else if (m_OptionsTabWidget->currentWidget() == m_Securitytab)
        updateClearPasswordsButton();
}

// ---- Button states ----------------------------------------------------------

void ZEL::updateMonitorButtons()
{
    const int style = m_MonitorButtonsStyle;
    for (int i = m_StyledButtons.size() - 1; i >= 0; --i) {
        QPushButton* button = m_StyledButtons.at(i);
        if (style == 1 || style == 2) {
            button->setFlat(style == 2);
            button->setIcon(m_ButtonIcons.value(button));
            button->setIconSize(style == 1 ? QSize(16, 16) : QSize(24, 24));
            const QString text = m_ButtonTexts.value(button);
            button->setText(text);
            if (text.isEmpty())
                button->setMaximumSize(style == 2 ? QSize(32, 32) : QSize(56, QWIDGETSIZE_MAX));
        } else {
            button->setFlat(false);
            button->setIcon(QIcon());
            if (button->text().isEmpty())
                button->setText(button->toolTip());
            button->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
    }
    // The constructor fits the window once at its end: fitting a thousand
    // shortcut rows twice made up a good part of the window's start.
    if (!m_Constructing)
        adjustUi();
}

void ZEL::adjustUi()
{
    int width = 0;
    for (QWidget* widget : qAsConst(m_AlignedWidgets))
        width = qMax(width, widget->sizeHint().width());
    for (QWidget* widget : qAsConst(m_AlignedWidgets))
        widget->setMinimumWidth(width);
    width = 0;
    for (QPushButton* button : qAsConst(m_PageCommandButtons))
        width = qMax(width, button->sizeHint().width());
    for (QPushButton* button : qAsConst(m_PageCommandButtons)) {
        button->setMinimumWidth(width);
        button->setStyleSheet(!button->icon().isNull() && button->isFlat() ? g_LEFT_ALIGNED_PUSHBUTTON_STYLE
                                                                          : QString());
    }
    m_ShortcutsTableView->resizeRowsToContents();
}

void ZEL::onShortcutsTableViewSelectionChanged()
{
    const bool selected = hasSelectedRow(m_ShortcutsTableView);
    for (QPushButton* button : {m_ShortcutsDeletePushButton, m_ShortcutsEditPushButton, m_ShortcutsDuplicatePushButton,
                                m_StartPushButton, m_AdminStartPushButton})
        button->setEnabled(selected);
}

void ZEL::updateConnectionsButtons()
{
    const bool rows = m_ConnectionsTableView->model()->rowCount() > 0;
    const bool selected = rows && hasSelectedRow(m_ConnectionsTableView);
    m_ConnectionsCloseAllPushButton->setEnabled(rows);
    m_ConnectionsSwitchPushButton->setEnabled(selected);
    m_ConnectionsClosePushButton->setEnabled(selected);
}

void ZEL::updateTerminalsButtons()
{
    const bool rows = m_TerminalsTableView->model()->rowCount() > 0;
    const bool selected = rows && hasSelectedRow(m_TerminalsTableView);
    m_TerminalsCloseAllPushButton->setEnabled(rows);
    m_TerminalsHidePushButton->setEnabled(selected);
    m_TerminalsClosePushButton->setEnabled(selected);
    bool visible = false;
    if (selected) {
        const QModelIndex index = m_TerminalsTableView->selectionModel()->selectedRows().first();
        if (index.isValid())
            visible = Monitor::getInstance()->getTerminalsModel()->isVisible(
                m_TerminalsProxyModel.mapToSource(index).row());
    }
    m_TerminalsHidePushButton->setIcon(visible ? hideIcon() : showIcon());
    const QString face = visible ? tr("Hide") : tr("Show");
    m_TerminalsHidePushButton->setText(face);
    m_TerminalsHidePushButton->setToolTip(face);
}

// ---- Protocol-log controls --------------------------------------------------

void ZEL::on_m_LoggingStopPushButton_clicked()
{
    m_LoggingProgressBar->setValue(0);
    loggingTooltipRemove();
    for (QWidget* widget : std::initializer_list<QWidget*>{m_LoggingPausePushButton, m_LoggingStopPushButton,
                                                           m_LoggingProgressBar})
        widget->setEnabled(false);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_LoggingLineEdit, m_LoggingNewPushButton,
                                                           m_LoggingOpenPushButton})
        widget->setEnabled(true);
    // Each toggle handler that runs ends what its button started.
    for (QPushButton* button : {m_LoggingPlayPushButton, m_LoggingPausePushButton, m_LoggingRecordPushButton})
        button->setChecked(false);
    Monitor::getInstance()->loggingStop();
}

void ZEL::on_m_LoggingLineEdit_textChanged(const QString& text)
{
    const bool recording = Monitor::getInstance()->isLogRecording();
    const QFileInfo file(text);
    bool recordable = false;
    if (!text.isEmpty() && file.exists() && file.isFile() && file.isReadable()) {
        m_LoggingPlayPushButton->setEnabled(!recording);
        recordable = true;
    } else {
        m_LoggingPlayPushButton->setEnabled(false);
        recordable = !text.isEmpty() && QFileInfo(file.absolutePath()).isDir();
    }
    m_LoggingRecordPushButton->setEnabled(recordable || recording);
}

void ZEL::loggingRecord(const QString& file)
{
    m_LoggingLineEdit->clear();
    m_LoggingRecordPushButton->setChecked(true);
    m_LoggingRecordPushButton->setEnabled(true);
    m_LoggingPlayPushButton->setEnabled(false);
    m_LoggingPausePushButton->setEnabled(true);
    m_LoggingStopPushButton->setEnabled(true);
    m_LoggingLineEdit->setEnabled(false);
    m_LoggingProgressBar->setEnabled(true);
    m_LoggingNewPushButton->setEnabled(false);
    m_LoggingOpenPushButton->setEnabled(false);
    m_LoggingLineEdit->setText(file);
    on_m_LoggingLineEdit_textChanged(file);
}

// ---- Properties -------------------------------------------------------------

namespace {

Monitor::WindowProperties& properties()
{
    return Monitor::getInstance()->windowProperties();
}

}

QString ZEL::getSrvUrl() const { return properties().serverUrl; }
QString ZEL::getPictureUrl() const { return ConnectionSettings::pictureUrl(); }
QString ZEL::getAppName() const { return properties().applicationName; }
int ZEL::getPort() const { return Monitor::getInstance()->getPort(); }
int ZEL::getApplicationCount() const { return Monitor::getInstance()->getConnectionsModel()->rowCount(); }
int ZEL::getZELCount() const { return Monitor::getInstance()->registeredZEL().size(); }
bool ZEL::isDebug() const { return Monitor::getInstance()->isDebug(); }
bool ZEL::isAdmin() const { return Monitor::getInstance()->isAdmin(); }

QString ZEL::getListeningMode() const
{
    switch (Monitor::getInstance()->getListeningMode()) {
    case Monitor::NONE:
        return QStringLiteral("NONE");
    case Monitor::ANY:
        return QStringLiteral("ANY");
    case Monitor::LOCALHOST:
        return QStringLiteral("LOCALHOST");
    default:
        return QStringLiteral("AUTO");
    }
}

QString ZEL::getProxy() const { return properties().proxy; }
QString ZEL::getProxyMode() const { return properties().proxyMode; }
QString ZEL::getPKCS12ClientCertificate() const { return properties().pkcs12ClientCertificate; }
QString ZEL::getKerberosREALM() const { return properties().kerberosRealm; }
QString ZEL::getForcedUserName() const { return properties().forcedUserName; }
int ZEL::getPingTimeOut() const { return Monitor::getInstance()->getPingTimeout(); }
QString ZEL::getShortcuts() const { return printTableModel(Monitor::getInstance()->getShortcutsModel()); }
QString ZEL::getVMConnections() const { return printTableModel(Monitor::getInstance()->getConnectionsModel()); }
QString ZEL::getTerminalConnections() const { return printTableModel(Monitor::getInstance()->getTerminalsModel()); }

void ZEL::setSrvUrl(const QString& url) { properties().serverUrl = url; }
void ZEL::setPictureUrl(const QString& url) { ConnectionSettings::setPictureUrl(url); }
void ZEL::setAppName(const QString& name) { Monitor::getInstance()->setAppName(name); }
void ZEL::setPort(int port) { Monitor::getInstance()->setPort(port, false, false); }
void ZEL::setDebug(bool on) { Monitor::getInstance()->setDebug(on); }
void ZEL::setAdmin(bool on) { Monitor::getInstance()->setAdmin(on); }
// The test is case-sensitive: "HTTP://host" gets a second scheme, as it
// always has.
void ZEL::setProxy(const QString& proxy)
{
    properties().proxy = proxy.startsWith(QLatin1String("http")) ? proxy : QStringLiteral("http://") + proxy;
}

void ZEL::setProxyMode(const QString& mode) { properties().proxyMode = mode; }
void ZEL::setPKCS12ClientCertificate(const QString& certificate) { properties().pkcs12ClientCertificate = certificate; }
void ZEL::setKerberosREALM(const QString& realm) { properties().kerberosRealm = realm; }
void ZEL::setForcedUserName(const QString& name) { properties().forcedUserName = name; }
void ZEL::setPingTimeOut(int seconds) { Monitor::getInstance()->setPingTimeout(seconds); }

void ZEL::setListeningMode(const QString& mode)
{
    Monitor* monitor = Monitor::getInstance();
    monitor->setListeningMode(Monitor::stringToListeningMode(mode));
    if (monitor->isListening())
        monitor->setPort(monitor->getPort(), false, false);
}

#include "moc_zel.cpp"
