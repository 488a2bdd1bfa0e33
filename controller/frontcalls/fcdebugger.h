#ifndef ZEL_FCDEBUGGER_H
#define ZEL_FCDEBUGGER_H

#include "controller/frontcalls/fcextension.h"

// The "debugger" front-end call module: the client's debug mode and lines
// of the application in the client's log.
class FCDebugger : public FCExtension {
    Q_OBJECT
public:
    FCDebugger(FunctionCall* handler, AUIConnection* connection);

    void execute(QString const& function) override;

private:
    void doGetDebug();
    void doSetDebug();
    void doLog();
};

#endif
