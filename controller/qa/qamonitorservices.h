#ifndef ZEL_QAMONITORSERVICES_H
#define ZEL_QAMONITORSERVICES_H

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

// What the test programs' module asks of the monitor, which sits above the
// session layers: its shortcuts, terminals, windows, boxes, flags and log
// replay, and the monitor's news of ended connections and replays. The
// monitor installs its implementation when it is created; without one (a
// session without monitor) the commands that need it answer as for an
// empty monitor, no log can be replayed and nothing is heard. GUI thread
// only.
class QAMonitorServices : public QObject {
    Q_OBJECT
public:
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
    // The shortcut names of the running terminals, in the order of the
    // monitor's list.
    virtual QStringList terminalNames() const = 0;

    // Replays a protocol log file, one recorded message per millisecond;
    // loggingStopped follows (at once when the log cannot be loaded).
    virtual void playLog(QString const& file) = 0;

    virtual void setRetryOnHTTPError(bool on) = 0;
    // An empty scheme restores the monitor's default.
    virtual void setHTTPRetriesScheme(QString const& scheme) = 0;
    virtual void setExitAfterLastConnection(bool on) = 0;
    virtual void setAlwaysAcceptHostKey(bool on) = 0;
    // The monitor's proxy flag word follows the HTTP settings.
    virtual void setProxyBypass(bool on) = 0;

signals:
    void connectionRemoved(int connectionId);
    void loggingStopped();
};

#endif
