#ifndef ZEL_QAMONITORSERVICES_H
#define ZEL_QAMONITORSERVICES_H

#include <QString>

class QWidget;

// What the test programs' module asks of the monitor, which sits above the
// session layers: its shortcuts, terminals, windows, boxes and flags. The
// monitor installs its implementation when it is created; without one (a
// session without monitor) the commands that need it answer as for an
// empty monitor. GUI thread only.
class QAMonitorServices {
public:
    virtual ~QAMonitorServices() = default;

    // The implementation must outlive its installation; null uninstalls.
    static void install(QAMonitorServices* services);
    static QAMonitorServices* installed();

    // Removes every shortcut whose name does not start with `keptPrefix`
    // (compared without regard to case).
    virtual void deleteShortcutsExcept(QString const& keptPrefix) = 0;
    // False when no shortcut has that name.
    virtual bool deleteShortcut(QString const& name) = 0;
    // Starts the shortcut without a box for a missing name.
    virtual bool executeShortcut(QString const& name) = 0;
    virtual bool importShortcuts(QString const& fileName) = 0;

    // A modal warning box with the single button Ok over the monitor's
    // window; answers the button that closed it.
    virtual int showWarningBox(QString const& title, QString const& text) = 0;
    // Shows, raises and activates the monitor's windows (one is made when
    // there is none).
    virtual void showMonitorWindows() = 0;
    // The first monitor window; null when there is none.
    virtual QWidget* monitorWindow() = 0;

    // The property of the first terminal of the shortcut; `error` says why
    // there is none.
    virtual QString getTerminalProperty(QString const& shortcutName, QString const& first, QString const& second,
                                        QString& error) = 0;
    // Ends every terminal, the last row first.
    virtual void endTerminals() = 0;

    virtual void setRetryOnHTTPError(bool on) = 0;
    // An empty scheme restores the monitor's default.
    virtual void setHTTPRetriesScheme(QString const& scheme) = 0;
    virtual void setExitAfterLastConnection(bool on) = 0;
    virtual void setAlwaysAcceptHostKey(bool on) = 0;
    // The monitor's proxy flag word follows the HTTP settings.
    virtual void setProxyBypass(bool on) = 0;
};

#endif
