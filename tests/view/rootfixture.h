#ifndef ZEL_TEST_ROOTFIXTURE_H
#define ZEL_TEST_ROOTFIXTURE_H

#include "controller/session/timermanager.h"
#include "tests/common/recordingsink.h"
#include "tests/view/treefixture.h"
#include "view/windows/nuserinterface.h"

#include <QStringList>

// The connection of a program: records the event batches it would send.
class ProgramConnection : public FakeConnection {
public:
    explicit ProgramConnection(int type = 2) : m_type(type) {}
    int getType() const override { return m_type; }
    // Whether the runtime takes events now; off, events stay queued, as
    // they do while a batch sent waits for its answer when the runtime
    // answers each batch.
    bool canSend() const override { return m_canSend && !m_awaitingAnswer; }
    void sendEvents(QString const& records, QString const&) override
    {
        m_sent << records;
        m_awaitingAnswer = m_answersEachBatch;
    }
    // The status of the DestroyEvent sent, 0 when none.
    int destroyStatus() const
    {
        for (QString const& records : m_sent) {
            int const at = records.indexOf(QLatin1String("{DestroyEvent 0{{status \""));
            if (at >= 0)
                return records.mid(at + 25).section(QLatin1Char('"'), 0, 0).toInt();
        }
        return 0;
    }
    QString destroyMessage() const
    {
        for (QString const& records : m_sent) {
            int const at = records.indexOf(QLatin1String("{message \""));
            if (records.contains(QLatin1String("DestroyEvent")) && at >= 0)
                return records.mid(at + 10).section(QLatin1Char('"'), 0, 0);
        }
        return QString();
    }

    int m_type;
    bool m_canSend = false;
    // Set, a batch sent holds the next ones back until an order answers it.
    bool m_answersEachBatch = false;
    bool m_awaitingAnswer = false;
    QStringList m_sent;
};

// One program: its connection, timers, View and parser.
struct ProgramSession {
    explicit ProgramSession(int type = 2) : connection(type) {}
    ProgramConnection connection;
    TimerManager timers;
    View view{&connection, &timers};
    Parser parser{&connection, &view};
    int order = 0;

    bool parse(QString const& orders)
    {
        return parser.parse(QStringLiteral("om %1 {%2}\n").arg(order++).arg(orders));
    }
    // The root with its attributes, then its widgets as a render pass makes them.
    bool start(QString const& attributes, QString const& children = QString())
    {
        bool const ok = parse(QStringLiteral("{an 0 UserInterface 0 {%1} {%2}}").arg(attributes, children));
        view.updateGraphicalView();
        return ok;
    }
    Shared<NUserInterface> root() const { return view.getMainNode(); }
    Shared<Node> node(int id) const { return view.getNode(id); }
};

// The monitor's side of the session rows, as the root reports them.
class RowSink : public RecordingSink {
public:
    void addConnection(int id, QString const& name, QString const& type) override
    {
        rows << QStringLiteral("%1|%2|%3").arg(id).arg(name, type);
    }
    void changeConnectionText(int id, QString const& text) override
    {
        texts << QStringLiteral("%1|%2").arg(id).arg(text);
    }
    void changeConnectionWindowTitles(int id, QStringList const& titles) override
    {
        windowTitles << QStringLiteral("%1|%2").arg(id).arg(titles.join(QLatin1Char(',')));
    }
    void stopRelistenTimer() override { ++relistenStops; }

    QStringList rows;
    QStringList texts;
    QStringList windowTitles;
    int relistenStops = 0;
};

#endif
