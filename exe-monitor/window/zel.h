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

private:
    void loadZELSettings();
    void saveZELSettings() const;
    void updateMonitorButtons();
    void adjustUi();
    // Makes the page current, titles the page area after the checked page
    // button and shows the bottom Start button only where it serves.
    void showPage(QWidget* page, QPushButton* button, bool startVisible);
    // The Advanced tab's clear-settings button, from the settings store.
    void updateSettingsClearEnabled();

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

    // ---- Shortcuts page (zel_shortcutspage.cpp) ---------------------------
    // ---- end of Shortcuts page --------------------------------------------

    // ---- Connections and terminals pages (zel_connectionspage.cpp) --------
    // ---- end of Connections and terminals pages ---------------------------

    // ---- Options page (zel_optionspage.cpp) -------------------------------
    // ---- end of Options page ----------------------------------------------

    // ---- Debug page (zel_debugpage.cpp) -----------------------------------
    // ---- end of Debug page ------------------------------------------------
};

#endif
