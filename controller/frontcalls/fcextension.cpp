/*
 * Reads the parameters of the dispatcher's current call and builds the text that answers it. A
 * bare status goes out at once through sendResult; an answer with values is gathered in m_status
 * and m_records between startResult and endResult. Both ways end in answer, which hands the text
 * to the dispatcher. The checks made before a built-in function runs send their own refusals.
 */
#include "controller/frontcalls/fcextension.h"

#include "controller/session/auiconnection.h"
#include "controller/session/controllerui.h"
#include "controller/frontcalls/functioncall.h"
#include "exe-monitor/foundation/logmessage.h"
#include "view/tree/names.h"

#include <QStringList>
#include <QWidget>

FCExtension::FCExtension(FunctionCall* handler, AUIConnection* connection)
    : QObject(handler)
    , m_handler(handler)
    , m_connection(connection)
{
}

QList<Shared<Node>> FCExtension::getChildren() const
{
    Shared<Node> const& call = m_handler->getCurrentCall();
    // Without a current call the list is empty, so each parameter reads as null.
    return call ? call->getChildren() : QList<Shared<Node>>();
}

// An index out of range reads as a null parameter rather than past the list.
QString FCExtension::getParamValue(int i) const
{
    QList<Shared<Node>> const params = getChildren();
    return i >= 0 && i < params.size() ? params.at(i)->getAttribute(NAttr::Value) : QString();
}

bool FCExtension::isParamNull(int i) const
{
    QList<Shared<Node>> const params = getChildren();
    return i < 0 || i >= params.size() || params.at(i)->getAttribute(NAttr::IsNull).toInt() != 0;
}

QString FCExtension::resultText(int status)
{
    return QStringLiteral("{ FunctionCallEvent 0 { { result \"%1\"} } }").arg(status);
}

void FCExtension::sendResult(int status) const
{
    answer(resultText(status));
}

void FCExtension::startResult(int status) const
{
    m_status = status;
    // Drops the records of an answer that was begun but not ended.
    m_records.clear();
}

void FCExtension::addReturnInteger(int number, bool isNull, int value) const
{
    // Adding number 1 and then number 2 leaves record 2 in front of record 1.
    m_records.prepend(QStringLiteral("{FunctionCallReturn %1 {{dataType \"INTEGER\"}{isNull \"%2\"}{value \"%3\"}}{}}")
                          .arg(number)
                          .arg(isNull ? 1 : 0)
                          .arg(value));
}

void FCExtension::addReturnString(int number, bool isNull, QString const& text) const
{
    // The text is filled in last, because a "%1" inside it would otherwise be taken as a place for
    // a later argument.
    m_records.prepend(QStringLiteral("{FunctionCallReturn %1 {{dataType \"STRING\"}{isNull \"%2\"}{value \"%3\"}}{}}")
                          .arg(number)
                          .arg(isNull ? 1 : 0)
                          .arg(ControllerUI::prepareString(text)));
}

void FCExtension::endResult() const
{
    // The text is complete and the records are cleared before answer releases the call; nothing of
    // this object is used afterwards.
    QString const text = QStringLiteral("{ FunctionCallEvent 0 { { result \"%1\"} } {%2} }").arg(m_status).arg(m_records);
    m_records.clear();
    answer(text);
}

void FCExtension::returnError(QString const& text) const
{
    // The status is Success, so the program learns of the error from the values alone. Since
    // records are put in front, the null string precedes the error text in the answer.
    startResult(Success);
    addReturnString(0, false, QStringLiteral("error:") + text);
    addReturnString(0, true, QString());
    endResult();
}

void FCExtension::answer(QString const& text) const
{
    m_handler->answer(text);
}

QString FCExtension::getPathFromWidget(QWidget* widget)
{
    QStringList names;
    // The walk includes the window itself and stops there, even if that window has a parent. A
    // null widget gives an empty path.
    for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        QString const name = w->objectName();
        names.prepend(name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name);
    }
    return names.join(QLatin1Char('/'));
}

void FCExtension::writeLog(int type, int level, QString const& text) const
{
    m_connection->writeLog(type, level, text);
}

QString FCExtension::moduleName() const
{
    Shared<Node> const& call = m_handler->getCurrentCall();
    return call ? call->getAttribute(NAttr::ModuleName) : QString();
}

// False means the refusal has already been answered, so the caller must not answer again. The
// count is checked first: a call with the wrong number of parameters is logged as such during a
// replay too. A negative paramCount accepts any number.
bool FCExtension::admit(char const* name, int paramCount, bool actsOutside) const
{
    int const passed = getChildren().size();
    if (paramCount >= 0 && passed != paramCount) {
        writeLog(LogMessage::Error, LogMessage::Important,
                 QStringLiteral("Front-end call %1.%2: %3 parameters passed, %4 expected")
                     .arg(moduleName(), QLatin1String(name))
                     .arg(passed)
                     .arg(paramCount));
        sendResult(Failure);
        return false;
    }
    if (actsOutside && m_connection->isReplay()) {
        writeLog(LogMessage::Comment, LogMessage::Important,
                 QStringLiteral("Front-end call %1.%2 not executed while a protocol log is replayed")
                     .arg(moduleName(), QLatin1String(name)));
        sendResult(Failure);
        return false;
    }
    return true;
}

void FCExtension::refuseUnknown(QString const& function) const
{
    // The log shows the function name as the program wrote it, not the lower-case form used for
    // the search.
    writeLog(LogMessage::Error, LogMessage::Important,
             QStringLiteral("Unknown front-end function %1.%2").arg(moduleName(), function));
    sendResult(UnknownFunction);
}

#include "moc_fcextension.cpp"
