#ifndef ZEL_QAMONITORLINK_H
#define ZEL_QAMONITORLINK_H

#include <QObject>
#include <QString>

#include <functional>

// What the QA module uses of the monitor, which the layers below it cannot
// name: the monitor relays its signals of ended connections and of the end
// of a log replay here, and installs its replay of a protocol log. Without
// a monitor (tools, tests of the lower layers) nothing is relayed and no log
// can be replayed. GUI thread only.
class QAMonitorLink : public QObject {
    Q_OBJECT
public:
    // Replays a protocol log file, one recorded message per millisecond.
    using LogPlayer = std::function<void(QString const& file)>;

    static QAMonitorLink* instance();

    void setLogPlayer(LogPlayer player) { m_player = std::move(player); }
    bool canPlayLog() const { return bool(m_player); }
    void playLog(QString const& file) const;

signals:
    void connectionRemoved(int connectionId);
    void loggingStopped();

private:
    LogPlayer m_player;
};

#endif
