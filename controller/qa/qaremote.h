#ifndef ZEL_QAREMOTE_H
#define ZEL_QAREMOTE_H

#include <QString>

// An event waiting to be delivered to the remote-control program: the
// program it concerns and the action of the remote-control program that
// tells of it ("qa_remote_notify", "qa_remote_recordcmd", "qa_remote_exit",
// "qa_logfile_ready").
struct QARemoteEvent {
    QString processId;
    QString event;
};

// A command another program handed to its connection: the event records of
// one batch and the number that connection's next batch carries.
struct QAVMEvent {
    QString processId;
    QString command;
    int number;
};

#endif
