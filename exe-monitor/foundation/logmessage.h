#ifndef ZEL_LOGMESSAGE_H
#define ZEL_LOGMESSAGE_H

#include <QMetaType>
#include <QObject>
#include <QString>

// One diagnostic or protocol record: who it belongs to and what it says.
struct LogMessage {
    Q_GADGET
public:
    // Exactly one category per record; the values are bits so that the
    // console can filter by a mask.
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
    Q_ENUM(MessageType)
    // Higher is more detailed; only the debug console filters by it.
    enum MessageLevel { Important = 0, Normal = 10, Detail = 20, Trace = 100 };
    Q_ENUM(MessageLevel)

    MessageType type = Comment;
    MessageLevel level = Important;
    QString connectionId;
    QString text;
};

#endif
