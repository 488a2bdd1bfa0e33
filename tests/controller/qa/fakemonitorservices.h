#ifndef ZEL_TEST_FAKEMONITORSERVICES_H
#define ZEL_TEST_FAKEMONITORSERVICES_H

#include "controller/qa/qamonitorservices.h"

#include <QStringList>

// Stands for the monitor behind the test programs' module while it lives:
// answers its terminals from `terminals`, keeps the logs it is asked to
// replay, and puts back the services it replaced when it goes. The rest
// behaves as an empty monitor. A test emits its signals for the monitor.
class FakeMonitorServices : public QAMonitorServices {
public:
    FakeMonitorServices() : m_previous(installed()) { install(this); }
    ~FakeMonitorServices() override { install(m_previous); }

    QStringList terminals;
    QStringList played;

    void deleteShortcutsExcept(QString const&) override {}
    bool deleteShortcut(QString const&) override { return false; }
    bool executeShortcut(QString const&) override { return false; }
    bool importShortcuts(QString const&) override { return false; }
    int showWarningBox(QString const&, QString const&) override { return 0; }
    void showMonitorWindows() override {}
    QWidget* monitorWindow() override { return nullptr; }
    QString getTerminalProperty(QString const&, QString const&, QString const&, QString&) override
    {
        return QString();
    }
    void endTerminals() override {}
    QStringList terminalNames() const override { return terminals; }
    void playLog(QString const& file) override { played << file; }
    void setRetryOnHTTPError(bool) override {}
    void setHTTPRetriesScheme(QString const&) override {}
    void setExitAfterLastConnection(bool) override {}
    void setAlwaysAcceptHostKey(bool) override {}
    void setProxyBypass(bool) override {}

private:
    QAMonitorServices* m_previous;
};

#endif
