#ifndef ZEL_TEST_SESSIONFIXTURE_H
#define ZEL_TEST_SESSIONFIXTURE_H

#include "controller/session/auiconnection.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "view/tree/auibuild.h"

#include <QStringList>

// A session without transport: records what would go to the runtime and
// answers canSend() as the test sets it.
class RecordingConnection : public AUIConnection {
public:
    RecordingConnection() : AUIConnection(QStringLiteral("99")) {}
    bool isConnectionAllowed(QString const&) override { return true; }
    bool canSend() const override { return m_canSend; }
    void sendEvents(QString const& records, QString const& logged) override
    {
        m_batches << records;
        m_logged << logged;
        m_canSend = false; // the runtime answers the batch later
    }
    void sendMessage(SessionTransport::MessageType type, QByteArray const& bytes) override
    {
        m_messages << qMakePair(int(type), bytes);
    }

    bool m_canSend = true;
    QStringList m_batches;
    QStringList m_logged;
    QList<QPair<int, QByteArray>> m_messages;

protected:
    void writeUnframed(QByteArray const& bytes) override { m_unframed += bytes; }
    QByteArray m_unframed;
};

// A View with an interface root (id 0) and whatever the test appends.
struct SessionFixture {
    RecordingConnection connection;
    TimerManager timers;
    View view{&connection, &timers};
    Shared<Node> root;

    SessionFixture()
    {
        root = add(Shared<Node>(), 0, "UserInterface");
        root->setAttribute(NAttr::RuntimeStatus, QStringLiteral("interactive"));
        root->init();
    }
    ~SessionFixture()
    {
        root.reset();
        view.end();
    }
    Shared<Node> add(Shared<Node> const& parent, int id, char const* tag)
    {
        QString const text = QString::fromLatin1(tag);
        return Shared<Node>(AuiBuild::AUI_buildNode(&view, parent, id, QStringRef(&text)));
    }
};

#endif
