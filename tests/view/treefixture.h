#ifndef ZEL_TEST_TREEFIXTURE_H
#define ZEL_TEST_TREEFIXTURE_H

#include "controller/session/auiconnection.h"
#include "controller/session/view.h"
#include "view/tree/auibuild.h"
#include "view/tree/parser.h"

#include <QPair>
#include <QPointer>
#include <QStringList>

#include <functional>

// A connection without back end: records what the parser hands it and answers
// the questions of the handshake as the test sets them.
class FakeConnection : public AUIConnection {
public:
    FakeConnection() : AUIConnection(QStringLiteral("42")) {}

    bool isConnectionAllowed(QString const& frontEndId) override
    {
        m_frontEndIds << frontEndId;
        return m_allowed;
    }
    bool isReplay() const override { return m_replay; }
    void metaParsed() override { ++m_metaParsed; }
    void sendError(int number, QString const& message) override
    {
        m_errors << qMakePair(number, message);
        AUIConnection::sendError(number, message);
    }
    void endConnection() override
    {
        ++m_endCalls;
        AUIConnection::endConnection();
    }
    void receivedRemoveNodeZero() override
    {
        ++m_removeZeroCalls;
        AUIConnection::receivedRemoveNodeZero();
    }
    void askIgnoreNewerInterface(QObject* context, std::function<void(bool)> answer) override
    {
        ++m_questions;
        m_answerContext = context;
        m_answer = answer;
        if (m_onQuestion)
            m_onQuestion();
    }
    void showRuntimeMessage(QString const& type, QString const& number, QString const& text) override
    {
        m_messages << (QStringList() << type << number << text);
    }
    // The user answers the pending question.
    // The user answers the pending question; nothing happens once the
    // answer's context is gone.
    void answer(bool ignore)
    {
        auto answer = m_answer;
        m_answer = nullptr;
        if (answer && m_answerContext)
            answer(ignore);
    }

    bool m_allowed = true;
    QStringList m_frontEndIds;
    bool m_replay = false;
    int m_metaParsed = 0;
    int m_endCalls = 0;
    int m_removeZeroCalls = 0;
    int m_questions = 0;
    QPointer<QObject> m_answerContext;
    std::function<void()> m_onQuestion;
    std::function<void(bool)> m_answer;
    QList<QPair<int, QString>> m_errors;
    QList<QStringList> m_messages;
    QByteArray m_unframed;

protected:
    void writeUnframed(QByteArray const& bytes) override { m_unframed += bytes; }
};

// A View and its parser over a fake connection.
struct Session {
    FakeConnection connection;
    View view{&connection};
    Parser parser{&connection, &view};

    bool parse(QString const& text) { return parser.parse(text); }
    Shared<Node> node(int id) const { return view.getNode(id); }
};

// Installs a builder for a tag for the life of the object.
class BuilderOverride {
public:
    BuilderOverride(QString const& tag, AuiBuild::Builder builder)
        : m_tag(tag), m_previous(AuiBuild::setBuilder(tag, builder)) {}
    ~BuilderOverride() { AuiBuild::setBuilder(m_tag, m_previous); }

private:
    QString m_tag;
    AuiBuild::Builder m_previous;
};

// Log of node callbacks, shared by the recording node classes.
inline QStringList& journal()
{
    static QStringList lines;
    return lines;
}

// A node class that writes every callback the tree and the parser make into
// the journal, as "<callback> <id>".
template <class Base>
class Recorder : public Base {
public:
    Recorder(View* view, Shared<Node> const& parent, int id) : Base(view, parent, id) {}

    static Node* build(View* view, Shared<Node> const& parent, int id)
    {
        return new Recorder(view, parent, id);
    }

    void init() override { log(QStringLiteral("init text=%1").arg(this->getAttribute(NAttr::Text))); }
    void childrenCreated() override { log("childrenCreated"); }
    void appendNodeDone() override { log("appendNodeDone"); }
    void updateComplete() override { log("updateComplete"); }
    void afterUpdateDone() override { log("afterUpdateDone"); }
    void hideNode() override { log("hideNode"); Base::hideNode(); }
    void showNode() override { log("showNode"); Base::showNode(); }
    void updateStyle(int*) override
    {
        log(QStringLiteral("updateStyle style=%1 names=%2")
                .arg(this->getAUIStyle(), QString::fromLatin1(this->getStyleNames())));
    }
    void updateAttribute(char const* name, QString const& value) override
    {
        log(QStringLiteral("update %1=%2 old=%3")
                .arg(QLatin1String(name), value, this->getAttribute(name)));
        Base::updateAttribute(name, value);
    }
    void destroy() override
    {
        Node* parent = this->getParent().node();
        bool const inParent = parent && parent->getChildren().contains(Shared<Node>(this));
        log(QStringLiteral("destroy parentTornDown=%1 inParent=%2")
                .arg(parent && parent->flags().tearDown)
                .arg(inParent));
        Base::destroy();
    }

private:
    void log(QString const& what) { journal() << QStringLiteral("%1 %2").arg(what).arg(this->getId()); }
    void log(char const* what) { log(QString::fromLatin1(what)); }
};

#endif
