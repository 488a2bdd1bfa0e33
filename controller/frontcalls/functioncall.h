#ifndef ZEL_FUNCTIONCALL_H
#define ZEL_FUNCTIONCALL_H

#include "view/tree/node.h"

#include <QObject>
#include <QString>

class AUIConnection;
class DLL;
class FCExtension;
class FCFormEdit;
class FCDebugger;
class FCStandard;
class QA;

// The front-end call dispatcher of one connection. The session hands it each
// FunctionCall node once the order that brought it is rendered; the call's
// module answers it, and the answer travels in the event queue's answer
// slot to the runtime with the next batch.
//
// Routing by module name: "qa" (exactly, and not a system call) to the QA
// module, made with the dispatcher once the connection's View exists;
// "standard", "debugger" and "formedit" to the built-in modules; every
// other name to the extension library of that name.
class FunctionCall : public QObject {
    Q_OBJECT
public:
    explicit FunctionCall(AUIConnection* connection, QObject* parent = nullptr);
    ~FunctionCall() override;

    // Takes the node as the current call and runs it.
    void newFunction(Shared<Node> const& call);

    Shared<Node> const& getCurrentCall() const { return m_current; }
    QA* getQA() const { return m_qa; }
    FCFormEdit* getFormEdit() const { return m_formEdit; }

    // Hands an answer to the View's event queue and releases the call.
    void answer(QString const& text);

private:
    AUIConnection* m_connection;
    Shared<Node> m_current;
    FCStandard* m_standard;
    FCDebugger* m_debugger;
    FCFormEdit* m_formEdit;
    QA* m_qa;
    DLL* m_extensions;
};

#endif
