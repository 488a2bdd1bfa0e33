#ifndef ZEL_TESTS_QAREMOTEFIXTURE_H
#define ZEL_TESTS_QAREMOTEFIXTURE_H

// A remote-control test program and the programs it watches, each on a
// scripted runtime of its own.

#include "controller/session/cfeaui.h"
#include "controller/qa/qa.h"
#include "tests/support/callingruntime.h"

#include <QList>
#include <QWidget>

namespace QARemoteFixture {

using R = CallingRuntime;

// The remote-control program's menu of window 10: the actions that tell it
// of the other programs, with ids from `first` on (notify first + 1,
// record command + 2, exit + 3, log file ready + 4, error + 5); without
// `exit` it lacks "qa_remote_exit". Added to the window in a later order.
inline QByteArray remoteMenu(int first, bool exit = true)
{
    QByteArray menu = "{an 10 Menu " + QByteArray::number(first) + "{{name \"rcm\"}{text \"Remote\"}{active \"1\"}}{";
    QList<QByteArray> const names = {"qa_remote_notify", "qa_remote_recordcmd", "qa_remote_exit", "qa_logfile_ready",
                                     "qa_error"};
    for (int i = 0; i < names.size(); ++i) {
        if (!exit && names.at(i) == "qa_remote_exit")
            continue;
        menu += "{MenuAction " + QByteArray::number(first + 1 + i) + "{{name \"" + names.at(i)
            + "\"}{active \"1\"}}{}}";
    }
    return menu + "}}";
}

inline QString actionEvent(int id)
{
    return QStringLiteral("{ActionEvent 0{{idRef \"%1\"}}{}}").arg(id);
}

// The answer of rc_getNotifyProcId, its values as the runtime receives
// them.
inline QString notification(QString const& procId, QString const& event, QString const& command = QString(),
                            int number = -1)
{
    return R::values(0, {R::integer(4, number), R::string(3, ControllerUI::prepareString(command)), R::string(2, event),
                         R::string(1, procId)});
}

// A program of the process id on a scripted runtime.
struct Program {
    Program(QByteArray const& procId, QByteArray const& program)
        : runtime(false, "{procId \"" + procId + "\"}")
    {
        runtime.order(program);
    }
    QA* qa() const { return runtime.session()->getQA(); }
    View* view() const { return runtime.view(); }
    template <typename T>
    T* widget(QString const& name) const
    {
        QWidget* w = view()->getNode(10) ? view()->getNode(10)->getMainWidget() : nullptr;
        return w ? w->findChild<T*>(name) : nullptr;
    }
    R runtime;
};

// The remote-control program "rc": it waits in its menu (60..65), and
// every call it makes is followed by an order, so that it may send again.
struct Remote {
    Remote()
        : runtime(false, "{type \"qa_remote_controller\"}{procId \"rc\"}")
    {
        runtime.order("{an 0 Window 10{{name \"rcw\"}{text \"Remote\"}}{}}{un 0{{currentWindow \"10\"}}}");
        runtime.order(remoteMenu(60));
    }
    QString call(QString const& command, QStringList const& params = {})
    {
        QString const answer = runtime.call("qa", command, params);
        runtime.order(QByteArray());
        return answer;
    }
    QA* qa() const { return runtime.session()->getQA(); }
    R runtime;
};

} // namespace QARemoteFixture

#endif
