// The monitor window's core: construction, page switching, the debug and
// administration modes, the event filter, closing, the properties and the
// button states. The pages' handlers are in zel_<page>page.cpp.

#include "exe-monitor/window/zel.h"

#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/foundation/utilities.h"
#include "exe-monitor/monitor/connectionsmodel.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/shortcutsmodel.h"
#include "exe-monitor/monitor/terminalsmodel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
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
    : QMainWindow(parent, flags)
{
    initWindowResources();
    setupUi(this);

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
                       m_TerminalsCloseAllPushButton};
    for (QPushButton* button : qAsConst(m_StyledButtons)) {
        m_ButtonIcons.insert(button, button->icon());
        m_ButtonTexts.insert(button, button->text());
    }
    for (QPushButton* button : {m_ShortcutsPushButton, m_ConnectionsPushButton, m_TerminalsPushButton,
                                m_OptionsPushButton, m_DebugPushButton})
        m_PageButtonGroup.addButton(button);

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
    connect(SettingsManager::getInstance(), &SettingsManager::formSettingsChanged, this,
            &ZEL::updateClearSettingsButton);

    loadConfigurationAndSettings();
    onShortcutsTableViewSelectionChanged();
    updateConnectionsButtons();
    updateTerminalsButtons();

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
    showPage(m_OptionsPage, m_OptionsPushButton, false);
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
            updateClearSettingsButton();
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
    QMainWindow::timerEvent(event);
}

void ZEL::closeEvent(QCloseEvent* event)
{
    saveZELSettings();
    Monitor* monitor = Monitor::getInstance();
    if (!monitor->getSystemTrayIcon())
        monitor->endMonitor();
    else
        QMainWindow::closeEvent(event);
}

// ---- Configuration and settings ---------------------------------------------

void ZEL::loadConfigurationAndSettings()
{
    Monitor* monitor = Monitor::getInstance();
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
    setWindowIcon(monitor->getIcon());
    updateMonitorButtons();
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
}

void ZEL::updateClearSettingsButton()
{
}

void ZEL::updateSettingsClearEnabled()
{
}

// ---- Button states ----------------------------------------------------------

void ZEL::updateMonitorButtons()
{
    adjustUi();
}

void ZEL::adjustUi()
{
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

// ---- Properties -------------------------------------------------------------

namespace {

Monitor::WindowProperties& properties()
{
    return Monitor::getInstance()->windowProperties();
}

}

QString ZEL::getSrvUrl() const { return properties().serverUrl; }
QString ZEL::getPictureUrl() const { return properties().pictureUrl; }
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
void ZEL::setPictureUrl(const QString& url) { properties().pictureUrl = url; }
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
