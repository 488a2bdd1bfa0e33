/*
 * Keeps the protocol state of one connection and writes the messages that introduce the client or
 * report an error. Text for the runtime is built as a QString, logged, turned into bytes by the
 * current codec and passed to writeUnframed. The options agreed earlier (framing, compression,
 * file transfer) decide what the client announces, so they must be set before the client info is
 * sent. endConnection marks the end and tells the listeners once.
 */
#include "controller/session/auiconnection.h"
#include "controller/qa/qa.h"

#include "exe-monitor/foundation/diagnostics.h"
#include "exe-monitor/foundation/questionbox.h"
#include "exe-monitor/foundation/utilities.h"

#include <QHostInfo>
#include <QMessageBox>
#include <QTextCodec>

AUIConnection::AUIConnection(QString const& connectionId, QObject* parent)
    : QObject(parent)
    , m_connectionId(connectionId)
    , m_codec(QTextCodec::codecForName("ISO-8859-1"))
{
}

AUIConnection::~AUIConnection() = default;

// What is sent depends on the codec in force: a character it cannot express is replaced.
QByteArray AUIConnection::fromUnicode(QString const& text) const
{
    return m_codec->fromUnicode(text);
}

QString AUIConnection::toUnicode(QByteArray const& bytes) const
{
    return m_codec->toUnicode(bytes);
}

void AUIConnection::setEncoding(QString const& name)
{
    // An unknown name leaves the old codec in place, so m_codec stays usable. Codecs belong to Qt,
    // and the one replaced is not deleted.
    if (QTextCodec* codec = QTextCodec::codecForName(name.trimmed().toLatin1()))
        m_codec = codec;
    else
        writeLog(LogMessage::Error, LogMessage::Important,
                 QStringLiteral("Unknown encoding \"%1\", keeping %2")
                     .arg(name, QString::fromLatin1(m_codec->name())));
}

void AUIConnection::setProtocolCompressed(QString const& method)
{
    // Other methods are ignored without a log entry and leave the earlier choice as it was.
    if (method == QLatin1String("zlib"))
        m_compression = method;
}

AUIConnection::ClientIdentity AUIConnection::clientIdentity() const
{
    // Fields not set here keep the defaults of ClientIdentity.
    ClientIdentity identity;
    identity.name = Utilities::getFE_EXECUTABLE();
    identity.version = Utilities::getFE_VERSIONBUILD();
    identity.host = QHostInfo::localHostName();
    return identity;
}

void AUIConnection::sendClientInfo130()
{
    m_compat130 = true;
    ClientIdentity const id = clientIdentity();
    // The host comes before the version here. The values stand bare, without the quoting that
    // sendClientInfo applies.
    QString line = QStringLiteral("client %1 %2 %3 connections:%4 frontEndID2:%5")
                       .arg(id.name, id.host, id.version)
                       .arg(id.connections)
                       .arg(id.frontEndId2);
    if (m_encapsulated)
        line += QLatin1String(" encapsulation: 1");
    // Compression is announced only together with encapsulation, even if a method has been set.
    if (m_encapsulated && !m_compression.isEmpty())
        line += QLatin1String(" compression: ") + m_compression;
    if (m_fileTransfer)
        line += QLatin1String(" filetransfer: 1");
    line += QLatin1Char('\n');
    writeLog(LogMessage::FrontEnd, LogMessage::Normal, line);
    // Sent without a frame even when m_encapsulated is set, as this line is what announces the
    // encapsulation.
    writeUnframed(fromUnicode(line));
}

void AUIConnection::sendClientInfo()
{
    ClientIdentity const id = clientIdentity();
    auto entry = [](char const* key, QString const& value) {
        // The key "port" with the value 6400 becomes {port "6400"}. Both arguments are filled in
        // by one arg() call, so a "%1" inside a value stays as it is.
        return QStringLiteral("{%1 \"%2\"}").arg(QLatin1String(key), quote(value));
    };
    QString text = QStringLiteral("meta Client{");
    text += entry("name", id.name);
    text += entry("version", id.version);
    text += entry("host", id.host);
    text += entry("connections", QString::number(id.connections));
    text += entry("port", QString::number(id.port));
    text += entry("frontEndID2", id.frontEndId2);
    // Each option only when agreed; compression needs the framed stream.
    if (m_encapsulated)
        text += entry("encapsulation", QStringLiteral("1"));
    if (m_fileTransfer)
        text += entry("filetransfer", QStringLiteral("1"));
    if (m_encapsulated && !m_compression.isEmpty())
        text += entry("compression", m_compression);
    text += entry("clientInfo", id.clientInfo);
    text += QLatin1String("}\n");
    writeLog(LogMessage::FrontEnd, LogMessage::Normal, text);
    writeUnframed(fromUnicode(text));
}

void AUIConnection::metaParsed() {}

void AUIConnection::askIgnoreNewerInterface(QObject* context, std::function<void(bool)> answer)
{
    QuestionBox::Question question;
    question.title = tr("Error");
    question.text = tr("Unexpected protocol version sent by the runtime system.\n"
                       "You can continue, but the application may be unstable...");
    question.icon = QMessageBox::Warning;
    question.buttons = QMessageBox::Abort | QMessageBox::Ignore;
    question.defaultButton = QMessageBox::Abort;
    // The callback is captured by value and so stays valid if the box is answered after this
    // method has returned. Any button other than Ignore answers false.
    QuestionBox::ask(question, context, [answer](QMessageBox::StandardButton button) {
        answer(button == QMessageBox::Ignore);
    });
}

void AUIConnection::showRuntimeMessage(QString const& type, QString const& number, QString const& text)
{
    // A test program must not be held by a box: the message becomes a QA error.
    if (QA::isActive()) {
        // Only the text goes into the QA error; type and number are left out.
        QA::staticRaiseError(QStringLiteral("Connection::displayMessageBox:") + text);
        return;
    }
    QuestionBox::showRuntimeMessage(type, number, text);
}

void AUIConnection::sendError(int number, QString const& message)
{
    // The message is filled in last, so a percent sign in it is not taken for a placeholder.
    // Number 7 with the text "disk full" gives meta Error{{number "7"}{text "disk full"}}.
    QString const text = QStringLiteral("meta Error{{number \"%1\"}{text \"%2\"}}\n")
                             .arg(number)
                             .arg(quote(message));
    writeLog(LogMessage::Error, LogMessage::Important, text);
    writeUnframed(fromUnicode(text));
}

void AUIConnection::endConnection()
{
    // Released on every call, also when the connection has already ended.
    m_functionCallNode.reset();
    if (m_ended)
        return;
    // Set before the signal, so that a slot which calls endConnection again returns above and
    // connectionEnded is emitted once.
    m_ended = true;
    writeLog(LogMessage::Comment, LogMessage::Important, tr("end of connection"));
    emit connectionEnded();
}

void AUIConnection::receivedRemoveNodeZero()
{
    // Without the flag, the removal of node zero leaves the connection open.
    if (m_endOnRemoveNodeZero)
        endConnection();
}

void AUIConnection::writeLog(int type, int level, QString const& text) const
{
    Diagnostics::log(LogMessage::MessageType(type), LogMessage::MessageLevel(level),
                     text, m_connectionId);
}

QString AUIConnection::quote(QString const& value)
{
    QString quoted;
    quoted.reserve(value.size() + 8);
    for (QChar const c : value) {
        // The backslash is put in front and the character itself still follows below: a"b becomes
        // a\"b, four characters instead of three.
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        // Messages end with a newline, so one inside a value is written as backslash and n to keep
        // the message on one line.
        if (c == QLatin1Char('\n'))
            quoted += QLatin1String("\\n");
        else
            quoted += c;
    }
    return quoted;
}

#include "moc_auiconnection.cpp"
