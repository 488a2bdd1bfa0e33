#ifndef ZEL_WINDOWFIXTURE_H
#define ZEL_WINDOWFIXTURE_H

#include <QString>
#include <QTemporaryDir>

// A temporary folder holding config.xml; the user settings (in the
// redirected HOME of the monitor's tests) start without the window's keys,
// the monitor's debug and administration flags off.
class WindowEnvironment {
public:
    explicit WindowEnvironment(bool writableConfiguration = true);
    ~WindowEnvironment();
    QString path(const QString& name) const { return m_Dir.filePath(name); }
    // Removes the window's own keys (geometry, headers, protocol-log file).
    static void forgetWindowSettings();

private:
    QTemporaryDir m_Dir;
    QString m_PreviousConfiguration;
};

#endif
