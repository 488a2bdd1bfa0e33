#ifndef ZEL_MONITORQASERVICES_H
#define ZEL_MONITORQASERVICES_H

#include "controller/qa/qamonitorservices.h"

// The monitor's side of what test programs ask of it (see
// QAMonitorServices); installed by the monitor when it is created, which
// relays its signals.
class MonitorQAServices : public QAMonitorServices {
    Q_OBJECT
public:
    void deleteShortcutsExcept(QString const& keptPrefix) override;
    bool deleteShortcut(QString const& name) override;
    bool executeShortcut(QString const& name) override;
    bool importShortcuts(QString const& fileName) override;
    int showWarningBox(QString const& title, QString const& text) override;
    void showMonitorWindows() override;
    QWidget* monitorWindow() override;
    QString getTerminalProperty(QString const& shortcutName, QString const& first, QString const& second,
                                QString& error) override;
    void endTerminals() override;
    QStringList terminalNames() const override;
    void playLog(QString const& file) override;
    void setRetryOnHTTPError(bool on) override;
    void setHTTPRetriesScheme(QString const& scheme) override;
    void setExitAfterLastConnection(bool on) override;
    void setAlwaysAcceptHostKey(bool on) override;
    void setProxyBypass(bool on) override;
};

#endif
