#ifndef ZEL_ZEL_H
#define ZEL_ZEL_H

#include "exe-monitor/monitor/monitorhooks.h"
#include "exe-monitor/window/sortproxies.h"
#include "ui_zel.h"

#include <QButtonGroup>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QString>

class QCloseEvent;
class QLineEdit;
class QModelIndex;
class QPoint;
class Shortcut;
class QLayout;
class QProgressBar;
class QPushButton;
class QTimerEvent;

// The monitor's main window: five pages (shortcuts, connections, terminals,
// options, debug) chosen by a row of page buttons, and Start, About and
// Quit. It shows the monitor's models through sort proxies of its own,
// follows the monitor's debug and administration flags (the Debug and
// Options pages exist only in those modes) and keeps its geometry, table
// headers and last protocol-log file in the user settings.
//
// The class is written by several hands: each page's slots live in a file of
// their own (zel_<page>page.cpp) and are declared in the marked block of
// that page below. The form's widgets are members named after their object
// names (Ui::ZEL).
class ZEL : public QMainWindow, public Ui::ZEL, public MonitorWindowHooks {
    Q_OBJECT
    Q_PROPERTY(QString srvUrl READ getSrvUrl WRITE setSrvUrl)
    Q_PROPERTY(QString pictureUrl READ getPictureUrl WRITE setPictureUrl)
    Q_PROPERTY(QString appName READ getAppName WRITE setAppName)
    Q_PROPERTY(int port READ getPort WRITE setPort)
    Q_PROPERTY(int applicationCount READ getApplicationCount)
    Q_PROPERTY(int zelCount READ getZELCount)
    Q_PROPERTY(bool debug READ isDebug WRITE setDebug)
    Q_PROPERTY(bool admin READ isAdmin WRITE setAdmin)
    Q_PROPERTY(QString listeningMode READ getListeningMode WRITE setListeningMode)
    Q_PROPERTY(QString proxy READ getProxy WRITE setProxy)
    Q_PROPERTY(QString proxyMode READ getProxyMode WRITE setProxyMode)
    Q_PROPERTY(QString PKCS12ClientCertificate READ getPKCS12ClientCertificate WRITE setPKCS12ClientCertificate)
    Q_PROPERTY(QString KerberosREALM READ getKerberosREALM WRITE setKerberosREALM)
    Q_PROPERTY(QString forcedUserName READ getForcedUserName WRITE setForcedUserName)
    Q_PROPERTY(int PingTimeOut READ getPingTimeOut WRITE setPingTimeOut)
    Q_PROPERTY(QString shortcuts READ getShortcuts)
    Q_PROPERTY(QString VMConnections READ getVMConnections)
    Q_PROPERTY(QString terminalConnections READ getTerminalConnections)

public:
    // Keys of the window's own settings (monitor attributes of the user
    // settings, always read and written).
    static const QString SHORTCUTS_TABLE_TAG;         // "ShortcutsTable"
    static const QString CONNECTIONS_TABLE_TAG;       // "ConnectionsTable"
    static const QString TERMINALS_TABLE_TAG;         // "TerminalsTable"
    static const QString LAST_LOGGING_FILE_ATTRIBUTE; // "lastLoggingFile"
    static const QString WIDTH_ATTRIBUTE;             // "width"
    static const QString HEIGHT_ATTRIBUTE;            // "height"
    static const QString X_ATTRIBUTE;                 // "x"
    static const QString Y_ATTRIBUTE;                 // "y"

    explicit ZEL(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~ZEL() override;

    // What the monitor asks of its windows.
    QWidget* asWidget() override { return this; }
    void loadConfigurationAndSettings() override;

    // Property readers: the monitor's state at the time of the read.
    QString getSrvUrl() const;
    QString getPictureUrl() const;
    QString getAppName() const;
    int getPort() const;
    int getApplicationCount() const;
    int getZELCount() const;
    bool isDebug() const;
    bool isAdmin() const;
    QString getListeningMode() const;
    QString getProxy() const;
    QString getProxyMode() const;
    QString getPKCS12ClientCertificate() const;
    QString getKerberosREALM() const;
    QString getForcedUserName() const;
    int getPingTimeOut() const;
    // The monitor's models as text, in the models' own order.
    QString getShortcuts() const;
    QString getVMConnections() const;
    QString getTerminalConnections() const;

signals:
    void configurationAndSettingsChanged();

public slots:
    void setSrvUrl(const QString& url);
    void setPictureUrl(const QString& url);
    void setAppName(const QString& name);
    void setPort(int port);
    virtual void setDebug(bool on);
    virtual void setAdmin(bool on);
    void setProxy(const QString& proxy);
    void setProxyMode(const QString& mode);
    void setPKCS12ClientCertificate(const QString& certificate);
    void setKerberosREALM(const QString& realm);
    void setForcedUserName(const QString& name);
    void setPingTimeOut(int seconds);
    void setListeningMode(const QString& mode);
    void setDebugMode(bool on) override;
    void setAdminMode(bool on) override;
    void updateClearSettingsButton() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    // Frame: page buttons, About, Quit.
    void on_m_ShortcutsPushButton_toggled(bool checked);
    void on_m_ConnectionsPushButton_toggled(bool checked);
    void on_m_TerminalsPushButton_toggled(bool checked);
    void on_m_OptionsPushButton_toggled(bool checked);
    void on_m_DebugPushButton_toggled(bool checked);
    void on_m_AboutPushButton_clicked();
    void on_m_QuitPushButton_clicked();

    // Buttons that follow the tables.
    void onShortcutsTableViewSelectionChanged();
    void updateConnectionsButtons();
    void updateTerminalsButtons();

    // Protocol-log controls that follow the monitor's recording and replay.
    void on_m_LoggingStopPushButton_clicked();
    void on_m_LoggingLineEdit_textChanged(const QString& text);
    void loggingRecord(const QString& file);

private:
    void loadZELSettings();
    void saveZELSettings() const;
    void updateMonitorButtons();
    void adjustUi();
    // Makes the page current, titles the page area after the checked page
    // button and shows the bottom Start button only where it serves.
    void showPage(QWidget* page, QPushButton* button, bool startVisible);
    // The clear buttons of the Options tab in front follow the stores.
    void refreshOptionsTab();

    QList<QWidget*> m_AlignedWidgets;
    QList<QPushButton*> m_PageCommandButtons;
    QList<QPushButton*> m_StyledButtons;
    QHash<QPushButton*, QIcon> m_ButtonIcons;
    QHash<QPushButton*, QString> m_ButtonTexts;
    // Not owned: outside administration mode it is taken out of the
    // Shortcuts page, and put back when the mode returns.
    QLayout* m_AdminCommandLayout = nullptr;
    QFont m_DefaultFont;
    QFont m_MonospaceFont;
    QString m_ReportPrinter;
    QFont m_ReportFont;
    bool m_WindowFontOverridden = false;
    int m_OverrideDefaultFontState = 0;
    QFont m_SavedDefaultFont;
    int m_OverrideMonospaceFontState = 0;
    QFont m_SavedMonospaceFont;
    QString m_IconFilePath;
    int m_MonitorButtonsStyle = 2;
    quint64 m_ModifiedOptions = 0;
    ShortcutsProxyModel m_ShortcutsProxyModel;
    ConnectionsProxyModel m_ConnectionsProxyModel;
    TerminalsProxyModel m_TerminalsProxyModel;
    QButtonGroup m_PageButtonGroup;
    QButtonGroup m_ProxyButtonGroup;
    QButtonGroup m_ReportPrinterButtonGroup;
    QButtonGroup m_ReportFontButtonGroup;
    QProgressBar* m_AdvancedProgressBar = nullptr;
    int m_AdvancedTimerId = 0;
    bool m_Constructing = true;

    // ---- Shortcuts page (zel_shortcutspage.cpp) ---------------------------
public slots:
    // Import and export of shortcut files (the table's menu).
    void importShortcuts();
    void exportShortcuts();

private slots:
    void on_m_ShortcutsTableView_activated(const QModelIndex& index);
    void on_m_ShortcutsTableView_customContextMenuRequested(const QPoint& position);
    void on_m_ShortcutsNewPushButton_clicked();
    void on_m_ShortcutsDeletePushButton_clicked();
    void on_m_ShortcutsEditPushButton_clicked();
    void on_m_ShortcutsDuplicatePushButton_clicked();
    // Starts the selected shortcuts (also the page's own Start button).
    void on_m_StartPushButton_clicked();

private:
    // Writes the shortcuts to their stores and rebuilds the tray menu.
    void saveShortcuts();
    // Runs the wizard on the shortcut (null: a new one); true with the
    // result (then the caller's) when it was accepted.
    bool runShortcutWizard(Shortcut* shortcut, Shortcut** result);
    void selectLastShortcutNamed(const QString& name);
    bool confirmExportInto(const QString& path);
    // ---- end of Shortcuts page --------------------------------------------

    // ---- Connections and terminals pages (zel_connectionspage.cpp) --------
private slots:
    void on_m_ConnectionsSwitchPushButton_clicked();
    void on_m_ConnectionsClosePushButton_clicked();
    void on_m_ConnectionsCloseAllPushButton_clicked();
    void on_m_ConnectionsTableView_doubleClicked(const QModelIndex& index);
    void on_m_ConnectionsTableView_customContextMenuRequested(const QPoint& position);
    void openConnectionDebugTree();
    void on_m_TerminalsHidePushButton_clicked();
    void on_m_TerminalsClosePushButton_clicked();
    void on_m_TerminalsCloseAllPushButton_clicked();
    void on_m_TerminalsTableView_customContextMenuRequested(const QPoint& position);

private:
    bool confirmClosing(const char* titleSuffix, const QString& text);
    // The connections of the selected rows, from the last row to the first.
    QList<int> selectedConnectionIds() const;
    // ---- end of Connections and terminals pages ---------------------------

    // ---- Options page (zel_optionspage.cpp) -------------------------------
public:
    // The digit runs of the text joined by ";", the default scheme when
    // there is none: "1, 2, 5" and "1;2;5" are the same scheme.
    static QString normalizeHTTPRetriesScheme(const QString& text);
    // The font at the point size the application gives that widget (or the
    // application's own size without one): a chosen font is shown in a line
    // edit at the line edit's usual size.
    static QFont normalizeWidgetFont(const QFont& font, const QWidget* widget);

public slots:
    void updateClearPasswordsButton();

private slots:
    void on_m_OptionsApplyPushButton_clicked();
    void on_m_OptionsRestorePushButton_clicked();
    void on_m_OptionsTabWidget_currentChanged(int index);
    // Preferences tab.
    void on_m_ImagesLineEdit_textChanged(const QString& text);
    void on_m_ImagesBrowsePushButton_clicked();
    void on_m_IconLineEdit_textChanged(const QString& text);
    void on_m_IconBrowsePushButton_clicked();
    void on_m_DefaultFontCheckBox_stateChanged(int state);
    void on_m_DefaultFontLineEdit_textChanged(const QString& text);
    void on_m_DefaultFontChoosePushButton_clicked();
    void on_m_DefaultFontRestorePushButton_clicked();
    void on_m_MonospaceFontCheckBox_stateChanged(int state);
    void on_m_MonospaceFontLineEdit_textChanged(const QString& text);
    void on_m_MonospaceFontChoosePushButton_clicked();
    void on_m_MonospaceFontRestorePushButton_clicked();
    // Advanced tab.
    void on_m_CacheClearPushButton_clicked();
    void on_m_WebComponentCacheClearPushButton_clicked();
    void on_m_CacheUseCheckBox_stateChanged(int state);
    void on_m_CacheLimitSpinBox_valueChanged(int megabytes);
    void on_m_SettingsDisableCheckBox_stateChanged(int state);
    void on_m_SettingsReadOnlyCheckBox_stateChanged(int state);
    void on_m_SettingsClearPushButton_clicked();
    void on_m_MonitorButtonsComboBox_currentIndexChanged(int index);
    void on_m_DialogsButtonsComboBox_currentIndexChanged(int index);
    // Connection tab.
    void on_m_ProxyDirectRadioButton_toggled(bool on);
    void on_m_ProxySystemRadioButton_toggled(bool on);
    void on_m_ProxyURLRadioButton_toggled(bool on);
    void on_m_ProxyURLLineEdit_textChanged(const QString& text);
    void on_m_ProxyBypassCheckBox_toggled(bool on);
    void on_m_HTTPRetriesCheckBox_stateChanged(int state);
    void on_m_HTTPRetriesLineEdit_textChanged(const QString& text);
    void on_m_PingCheckBox_stateChanged(int state);
    void on_m_PingSpinBox_valueChanged(int seconds);
    void on_m_DisplayTrayNotificationsCheckBox_stateChanged(int state);
    // Security tab.
    void on_m_SecuritySlider_valueChanged(int level);
    void on_m_PasswordsClearPushButton_clicked();
    // Report tab.
    void on_m_ReportPrinterOnceRadioButton_toggled(bool on);
    void on_m_ReportPrinterAlwaysRadioButton_toggled(bool on);
    void on_m_ReportPrinterDefaultRadioButton_toggled(bool on);
    void on_m_ReportPrinterUseRadioButton_toggled(bool on);
    void on_m_ReportPrinterChoosePushButton_clicked();
    void on_m_ReportFontOnceRadioButton_toggled(bool on);
    void on_m_ReportFontAlwaysRadioButton_toggled(bool on);
    void on_m_ReportFontDefaultRadioButton_toggled(bool on);
    void on_m_ReportFontUseRadioButton_toggled(bool on);
    void on_m_ReportFontChoosePushButton_clicked();

private:
    // One bit of m_ModifiedOptions per option of the page.
    enum Option {
        ImagesPathOption,
        IconOption,
        DefaultFontOverrideOption,
        DefaultFontOption,
        MonospaceFontOverrideOption,
        MonospaceFontOption,
        CacheUseOption,
        CacheLimitOption,
        SettingsDisabledOption,
        SettingsReadOnlyOption,
        MonitorButtonsStyleOption,
        DialogsButtonsStyleOption,
        PingOption,
        ProxyTypeOption,
        ProxyURLOption,
        ProxyBypassOption,
        HTTPRetriesOption,
        HTTPRetriesSchemeOption,
        TrayNotificationsOption,
        SecurityLevelOption,
        ReportPrinterBehaviorOption,
        ReportPrinterOption,
        ReportFontBehaviorOption,
        ReportFontOption
    };
    // Sets or clears the option's flag; Apply and Restore follow the set.
    void setOptionModified(Option option, bool modified);
    void updateDefaultFontWidgets();
    void updateMonospaceFontWidgets();
    void proxyTypeChosen(int type);
    void reportPrinterBehaviorChosen(int behavior);
    void reportFontBehaviorChosen(int behavior);
    void testReportPrinter();
    void testReportFont();
    void restartClearAcknowledgement();
    // The folder a file chooser opens on for what the line edit names.
    static QString startDirectoryOf(const QString& text);
    static void showTextFromStart(QLineEdit* lineEdit, const QString& text);
    static void showFont(QLineEdit* lineEdit, const QFont& font, bool normalize);
    // ---- end of Options page ----------------------------------------------

    // ---- Debug page (zel_debugpage.cpp) -----------------------------------
public slots:
    void loggingTooltipAdd(const QString& text);
    void loggingTooltipRemove();

private slots:
    void on_m_LoggingNewPushButton_clicked();
    void on_m_LoggingOpenPushButton_clicked();
    void on_m_LoggingPlayPushButton_toggled(bool play);
    void on_m_LoggingPausePushButton_toggled(bool pause);
    void on_m_LoggingRecordPushButton_toggled(bool record);
    void on_m_ConsoleShowPushButton_clicked();
    void on_m_ConsoleErrorsCheckBox_stateChanged(int state);
    void on_m_ConsoleNetworkThreadsCheckBox_stateChanged(int state);
    void on_m_ConsoleJUVCheckBox_stateChanged(int state);
    void on_m_ConsoleHTTPCheckBox_stateChanged(int state);
    void on_m_ConsoleShortcutsCheckBox_stateChanged(int state);
    void on_m_ConsoleWebContainerCheckBox_stateChanged(int state);
    void on_m_ConsoleFileTransferCheckBox_stateChanged(int state);
    void on_m_WebComponentDebuggerCheckBox_stateChanged(int state);
    void on_m_ConsoleLevelSlider_valueChanged(int position);

private:
    // Replay or recording running (running) or not: which logging
    // controls are enabled.
    void enableLoggingControls(bool running, QPushButton* active);
    void setConsoleFlag(int flag, const QString& attribute, int state);
    // ---- end of Debug page ------------------------------------------------
};

#endif
