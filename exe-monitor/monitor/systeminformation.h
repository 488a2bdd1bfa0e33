#ifndef ZEL_SYSTEMINFORMATION_H
#define ZEL_SYSTEMINFORMATION_H

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

// The one-line description of the machine that opens every protocol log and
// that the about box offers to support: the output of uname -a and, where
// X11 runs, of xprop -root, the system's release, and the screen.
class SystemInformation {
public:
    // How long a tool may take to start, and then to finish.
    static constexpr int ToolTimeout = 30000;

    struct Facts {
        QString uname; // null: the section is left out
        QString x11;   // null: the section is left out
        QString osVersion;
        int wordSize = 0;
        bool littleEndian = true;
        QSize availableGeometry;
        QSize screenGeometry;
        bool virtualDesktop = false;
    };

    // What this machine says; blocks while the tools run.
    static Facts collect();
    static QString format(const Facts& facts);

    // The standard output of a program started with an argument list (no
    // shell); null when it did not start or finish in time.
    static QByteArray runTool(const QString& program, const QStringList& arguments, int timeout = ToolTimeout);
    // The output up to its first NUL byte on one line: every run of line
    // feeds becomes the separator, then blanks are simplified.
    static QString joinLines(const QByteArray& output, const QString& separator);
};

#endif
