#ifndef ZEL_TEST_QACALLS_H
#define ZEL_TEST_QACALLS_H

// The qa module called by a table, tree or screen-array runtime as a test
// program calls it, and the answers the client sends back.
#include "controller/frontcalls/fcextension.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/endtoendsession.h"

#include <QStringList>

namespace QACalls {

// A call in the runtime's next order; the answer is the body of the
// client's next event batch.
template <class Runtime>
QString qaCall(Runtime& program, TcpRuntime& runtime, QString const& command, QStringList const& params)
{
    static int id = 700000;
    id += 100;
    QByteArray records;
    for (int i = 0; i < params.size(); ++i) {
        records += "{FunctionCallParameter " + QByteArray::number(id + 1 + i)
            + "{{dataType \"STRING\"}{isNull \"0\"}{value \"" + params.at(i).toUtf8() + "\"}}{}}";
    }
    runtime.send(program.order("{an 0 FunctionCall " + QByteArray::number(id) + "{{moduleName \"qa\"}{name \""
                               + command.toUtf8() + "\"}{paramCount \"" + QByteArray::number(params.size()) + "\"}}{"
                               + records + "}}"));
    return EndToEnd::nextEvents(runtime);
}

inline QString status(int value)
{
    return FCExtension::resultText(value);
}

inline QString errorAnswer(QString const& text)
{
    return QStringLiteral("{ FunctionCallEvent 0 { { result \"0\"} } {"
                          "{FunctionCallReturn 0 {{dataType \"STRING\"}{isNull \"1\"}{value \"\"}}{}}"
                          "{FunctionCallReturn 0 {{dataType \"STRING\"}{isNull \"0\"}{value \"error:%1\"}}{}}} }")
        .arg(text);
}

// What "getErrors" answers: the QA errors raised since the last fetch.
inline QString errorsAnswer(QString const& text)
{
    return QStringLiteral("{ FunctionCallEvent 0 { { result \"0\"} } {"
                          "{FunctionCallReturn 1 {{dataType \"STRING\"}{isNull \"0\"}{value \"%1\"}}{}}} }")
        .arg(text);
}

} // namespace QACalls

#endif
