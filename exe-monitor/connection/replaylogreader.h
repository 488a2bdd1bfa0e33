#ifndef ZEL_REPLAYLOGREADER_H
#define ZEL_REPLAYLOGREADER_H

#include <QList>
#include <QString>

#include <functional>

// One step of a replay: a recorded runtime message for a live replay
// connection, sent `delay` ms after the previous step. The text "END" asks
// that connection to terminate.
struct ReplayStep {
    int connectionId = 0;
    QString text;
    int delay = 0;
    // The event batches the client had sent on the connection before the
    // runtime sent this: the runtime may have been answering the last one.
    int batchesBefore = 0;
};

// Reads a protocol log (version 2, "LOGVERSION=2", as the foundation's log
// writer makes it, or the older version 1) into the steps of its replay.
// Every connection the file opens with "NEW" gets a live replay connection
// while the file is read; its runtime records become steps, its
// "end of connection" the step "END". Records of other types, and of
// connections the file never opened, are not replayed.
class ReplayLogReader {
public:
    // The longest wait between two steps (one hour): a recorded or given
    // delay outside 0..MaxDelay is bounded to it, so that no file can stall
    // a replay for weeks or overflow the replay's length.
    static constexpr int MaxDelay = 3600 * 1000;

    // Makes a live replay connection and answers its id.
    using ConnectionFactory = std::function<int()>;

    // `replayTimeout` -1 keeps the recorded delays; any other value is the
    // delay of every step. Without a factory each connection is a new AUI
    // session on Connection::createFromLog. False when the file cannot be
    // read (errorString() says why).
    bool load(const QString& path, int replayTimeout, const ConnectionFactory& newConnection = ConnectionFactory());

    // The default factory: an AUI session on a log connection.
    static int newReplaySession();

    int version() const { return m_version; }
    const QList<ReplayStep>& steps() const { return m_steps; }
    // The length of the replay: the sum of the delays (version 2) or the
    // number of steps (version 1), less one; at most INT_MAX.
    int totalSteps() const { return m_total; }
    const QString& errorString() const { return m_error; }

private:
    int m_version = 1;
    QList<ReplayStep> m_steps;
    int m_total = 0;
    QString m_error;
};

#endif
