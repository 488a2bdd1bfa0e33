#ifndef ZEL_FCEXTENSION_H
#define ZEL_FCEXTENSION_H

#include "view/tree/node.h"

#include <QList>
#include <QObject>
#include <QString>

class AUIConnection;
class FunctionCall;
class QWidget;

// Base of the front-end call modules. A module works on the current call of
// its dispatcher: it reads the parameters and answers exactly once, either
// with a bare status (sendResult) or with a status and return values
// (startResult, addReturn..., endResult). Answering releases the call.
class FCExtension : public QObject {
    Q_OBJECT
public:
    // Statuses of an answer.
    enum Status { Success = 0, UnknownFunction = -1, LibraryNotLoadable = -2, Failure = -3 };

    FCExtension(FunctionCall* handler, AUIConnection* connection);

    // Runs the function of the current call; answers it before returning
    // unless the connection ended meanwhile.
    virtual void execute(QString const& function) = 0;

    AUIConnection* getConnection() const { return m_connection; }

    // The parameter nodes of the current call; their number is the number
    // of parameters passed.
    QList<Shared<Node>> getChildren() const;
    // The text of parameter i (from 0); null for an index out of range.
    QString getParamValue(int i) const;
    bool isParamNull(int i) const;

    void sendResult(int status) const;
    // The answer text of a status without return values.
    static QString resultText(int status);
    void startResult(int status) const;
    // Each record goes in front of the ones added before it: the runtime
    // receives the values in the reverse order of the calls.
    void addReturnInteger(int number, bool isNull, int value) const;
    void addReturnString(int number, bool isNull, QString const& text) const;
    void endResult() const;
    // Status 0 and two strings numbered 0: "error:" and the text, then null.
    void returnError(QString const& text) const;

    // The object names from the top-level window down to the widget, joined
    // by "/"; a widget without a name contributes its class name.
    static QString getPathFromWidget(QWidget* widget);

protected:
    // One function of a built-in module: its name (lower case), its number
    // of parameters (-1: any), whether it acts outside the client (refused
    // while a protocol log is replayed) and what runs it.
    template <class Module>
    struct Function {
        char const* name;
        int paramCount;
        bool actsOutside;
        void (Module::*run)();
    };

    // Finds the function by name (letter case ignored), checks the
    // parameter count and the replay rule, and runs it.
    template <class Module, int N>
    void dispatch(Module* module, Function<Module> const (&table)[N], QString const& function)
    {
        QString const name = function.toLower();
        for (Function<Module> const& entry : table) {
            if (name != QLatin1String(entry.name))
                continue;
            if (admit(entry.name, entry.paramCount, entry.actsOutside))
                (module->*entry.run)();
            return;
        }
        refuseUnknown(function);
    }

    void writeLog(int type, int level, QString const& text) const;
    // The current call's module name, for log lines.
    QString moduleName() const;

private:
    bool admit(char const* name, int paramCount, bool actsOutside) const;
    void refuseUnknown(QString const& function) const;
    void answer(QString const& text) const;

    FunctionCall* m_handler;
    AUIConnection* m_connection;
    mutable int m_status = 0;
    mutable QString m_records;
};

#endif
