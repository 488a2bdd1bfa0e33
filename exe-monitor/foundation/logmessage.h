#ifndef ZEL_LOGMESSAGE_H
#define ZEL_LOGMESSAGE_H

#include <QString>

// One diagnostic or protocol record: who it belongs to and what it says.
struct LogMessage {
    enum MessageType {
        Comment = 1,
        Runtime = 2,
        FrontEnd = 4,
        Error = 8,
        ReportViewer = 16,
        Shortcut = 32,
        FileTransfer = 64,
        NetworkThreads = 128,
        Http = 256,
        WebContainer = 512
    };
    // Higher is more detailed; 0, 10, 20 and 100 are in use.
    enum MessageLevel { Important = 0, Normal = 10, Detail = 20, Trace = 100 };

    MessageType type = Comment;
    MessageLevel level = Important;
    QString connectionId;
    QString text;
};

#endif
