// Instance messages of later starts, shortcut starts and the overrides that
// adapt a started shortcut to the command line.

#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/monitorhooks.h"

#include "exe-monitor/config/authenticatedshortcut.h"
#include "exe-monitor/config/directshortcut.h"
#include "exe-monitor/config/httpshortcut.h"
#include "exe-monitor/config/localshortcut.h"
#include "exe-monitor/monitor/messageboxmanager.h"
#include "exe-monitor/config/passwordsmanager.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/monitor/shortcutsmodel.h"
#include "exe-monitor/foundation/utilities.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryFile>

// processInstanceMessage() looks for these words with contains(), and "shortcutFile" also contains
// "shortcut". The file type must therefore be tested first.
const QString Monitor::INSTANCE_MESSAGE_TYPE_SHORTCUT_STRING = QStringLiteral("shortcut");
const QString Monitor::INSTANCE_MESSAGE_TYPE_SHORTCUT_FILE_STRING = QStringLiteral("shortcutFile");
const QString Monitor::INSTANCE_MESSAGE_URL_STRING = QStringLiteral("\r");
const QString Monitor::INSTANCE_MESSAGE_DIRECT_STRING = QStringLiteral("direct");
const QString Monitor::INSTANCE_MESSAGE_HELP_STRING = QStringLiteral("help");
const QString Monitor::INSTANCE_MESSAGE_SHOW_STRING = QStringLiteral("show");

namespace {

// Positions of the values in an instance message. The lists in buildInstanceMessage() and
// overrideShortcutAttributesWithMonitor() follow the same order, so a field inserted in one place
// must be inserted in all of them.
enum Field {
    TypeField = 0,
    HostField,
    UserField,
    PasswordField,
    KeyFileField,
    ProtocolField,
    TerminalPolicyField,
    PasswordPolicyField,
    PersistencePolicyField,
    LoginBoxPolicyField,
    CommandField,
    ShortcutNameField,
    ShortcutFileField,
    ApplicationUrlField,
    FieldCount
};

// A list may be shorter than the enum: the monitor's own overrides stop at CommandField, and a
// missing field reads as empty, which means no override.
QString field(const QStringList& fields, int index)
{
    return index < fields.size() ? fields.at(index) : QString();
}

// A number field applies when it is present and not -1.
bool number(const QStringList& fields, int index, int* value)
{
    const QString text = field(fields, index);
    // The value is left as it was when the field is empty, but is overwritten with -1 when the
    // field says so; callers use it only after a true result.
    if (text.isEmpty())
        return false;
    *value = text.toInt();
    return *value != -1;
}

// Used for protocols named in a message, including those a direct shortcut has no value for: 5
// gives port 443, and a number not listed gives 6400.
int defaultPortOf(int protocol)
{
    switch (protocol) {
    case 0: return 23;
    case 1: return 513;
    case 2:
    case 3: return 22;
    case 4: return 80;
    case 5: return 443;
    case 6: return 21;
    case 7: return 22;
    default: return 6400;
    }
}

void setLocalCommand(LocalShortcut* local, const QString& command)
{
    QStringList words = Utilities::parseCommandLine(command);
    // An empty command leaves the shortcut's executable and parameters alone; takeFirst() would
    // also need at least one word.
    if (words.isEmpty())
        return;
    local->setExecutable(words.takeFirst());
    for (QString& word : words) {
        // The words are joined with spaces again, so one that contains a space is put back in
        // quotes. The word "my file" would otherwise turn into two parameters.
        if (word.contains(QLatin1Char(' ')))
            word = QLatin1Char('"') + word + QLatin1Char('"');
    }
    local->setParameters(words.join(QLatin1Char(' ')));
}

}

// Packs the options of a later start into one newline-separated text that processInstanceMessage()
// takes apart again. The type goes first, and the values follow in the order of Field. No value
// may contain a newline, as it would shift the fields behind it.
QString Monitor::buildInstanceMessage(const StartOptions& options)
{
    QString type;
    if (!options.shortcutFileUrl.isEmpty())
        type = INSTANCE_MESSAGE_TYPE_SHORTCUT_FILE_STRING;
    // A shortcut name wins over an application url, that over a command, and help comes before
    // merely showing the window.
    if (!options.shortcutName.isEmpty())
        type = INSTANCE_MESSAGE_TYPE_SHORTCUT_STRING;
    else if (!options.applicationUrl.isEmpty())
        type = INSTANCE_MESSAGE_URL_STRING;
    else if (!options.command.isEmpty())
        type = INSTANCE_MESSAGE_DIRECT_STRING;
    else if (options.help)
        type = INSTANCE_MESSAGE_HELP_STRING;
    else if (!options.minimized)
        type = INSTANCE_MESSAGE_SHOW_STRING;
    // Null tells the caller that there is nothing to ask for, as with a minimized start without
    // any other option.
    if (type.isNull())
        return QString();
    // One trailing slash is dropped, so that a url ending in "start.zel/" is sent as "start.zel".
    QString url = options.shortcutFileUrl.isEmpty() ? QString() : options.shortcutFileUrl.toString();
    if (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    // The numbers are sent as text even when unset; number() later takes -1 as no override.
    const QStringList fields = {type,
                                options.host,
                                options.user,
                                options.password,
                                options.keyFile,
                                QString::number(options.terminalProtocol),
                                QString::number(options.terminalPolicy),
                                QString::number(options.passwordPolicy),
                                QString::number(options.persistencePolicy),
                                QString::number(options.loginBoxPolicy),
                                options.command,
                                options.shortcutName,
                                url,
                                options.applicationUrl};
    return fields.join(QLatin1Char('\n'));
}

Shortcut* Monitor::overrideShortcutAttributesWithMonitor(Shortcut* shortcut) const
{
    // The type is left empty since applyOverrides() does not read it; it only keeps the other
    // values at their positions.
    const QStringList fields = {QString(),
                                m_Host,
                                m_User,
                                m_Password,
                                m_KeyFile,
                                QString::number(m_TerminalProtocol),
                                QString::number(m_TerminalPolicy),
                                QString::number(m_PasswordPolicy),
                                QString::number(m_PersistencePolicy),
                                QString::number(m_LoginBoxPolicy),
                                m_Command};
    return applyOverrides(shortcut, fields, false);
}

Shortcut* Monitor::overrideShortcutAttributesWithInstanceMessage(Shortcut* shortcut, const QStringList& fields) const
{
    return applyOverrides(shortcut, fields, true);
}

// The monitor's overrides and those of a message differ in two points: a
// protocol from a message also sets the protocol's default port, and a
// password from a message only enters the password store.
Shortcut* Monitor::applyOverrides(Shortcut* shortcut, const QStringList& fields, bool fromMessage) const
{
    // A null shortcut passes through, so callers may hand over the result of a failed lookup.
    if (!shortcut)
        return shortcut;
    const QString command = field(fields, CommandField);
    // Local shortcuts take only the command. This return must stay ahead of the cast below, which
    // treats the remaining types as AuthenticatedShortcut.
    if (shortcut->getType() == Shortcut::Local) {
        if (!command.isEmpty())
            setLocalCommand(static_cast<LocalShortcut*>(shortcut), command);
        return shortcut;
    }
    auto* authenticated = static_cast<AuthenticatedShortcut*>(shortcut);
    // The user name has to be set before any password is stored, because storePassword() builds
    // the key from the shortcut's current user.
    const QString user = field(fields, UserField);
    if (!user.isEmpty())
        authenticated->setUserName(user);
    // For the two policies that follow, 0 turns the option on, another number turns it off, and -1
    // or an empty field keeps the shortcut's own setting.
    int value = -1;
    if (number(fields, PasswordPolicyField, &value))
        authenticated->setOption(AuthenticatedShortcut::KeepPassword, value == 0);
    if (number(fields, PersistencePolicyField, &value))
        authenticated->setOption(AuthenticatedShortcut::AllowPersistentSave, value == 0);
    // Here both 0 and 1 show the first login, while a value such as 2 suppresses it.
    if (number(fields, LoginBoxPolicyField, &value))
        authenticated->setOption(AuthenticatedShortcut::ShowFirstLogin, value == 0 || value == 1);

    const QString host = field(fields, HostField);
    const QString password = field(fields, PasswordField);
    // Stores the password under user, host and port, and needs a user name to do so. It runs after
    // the overrides of host, port and persistence, so that the key and the save permission
    // describe the connection about to be started.
    auto storePassword = [&](const QString& passwordHost, int port) {
        if (!authenticated->getUserName().isEmpty())
            PasswordsManager::getInstance()->setPassword(
                PasswordsManager::generatePasswordKey(authenticated->getUserName(), passwordHost, port), password,
                authenticated->allowPersistentSave());
        if (!fromMessage)
            authenticated->setPassword(password);
    };
    if (shortcut->getType() == Shortcut::Direct) {
        auto* direct = static_cast<DirectShortcut*>(shortcut);
        if (number(fields, ProtocolField, &value)) {
            // A message may name protocols that a direct shortcut has no
            // value for; those keep the shortcut's own.
            if (value >= DirectShortcut::TELNET && value <= DirectShortcut::SSH2)
                direct->setProtocol(DirectShortcut::TerminalProtocol(value));
            // The port follows the message even when the protocol was kept: a message with
            // protocol 5 leaves the shortcut's protocol but sets port 443.
            if (fromMessage)
                direct->setTerminalPort(defaultPortOf(value));
        }
        if (!host.isEmpty())
            direct->setHostName(host);
        const QString keyFile = field(fields, KeyFileField);
        if (!keyFile.isEmpty())
            direct->setKeyFile(keyFile);
        if (!command.isEmpty())
            direct->setHostCommand(command);
        if (!password.isEmpty())
            storePassword(direct->getHostName(), direct->getTerminalPort());
        if (number(fields, TerminalPolicyField, &value))
            direct->setShowTerminal(value == 0);
    } else if (shortcut->getType() == Shortcut::HTTP) {
        auto* http = static_cast<HTTPShortcut*>(shortcut);
        if (!host.isEmpty()) {
            // Only the host is replaced; scheme, port, path and query of the shortcut's url
            // remain.
            QUrl url = http->getUrl();
            url.setHost(host);
            http->setUrl(url);
        }
        if (!password.isEmpty())
            storePassword(http->getUrl().host(), http->getUrl().port());
    }
    return shortcut;
}

// A copy of the stored shortcut, which options never change.
Shortcut* Monitor::findStoredShortcut(const QString& name)
{
    // The caller owns the clone and passes it to runCopy(), which disposes of it.
    Shortcut* stored = getShortcutsModel()->findShortcut(name);
    return stored ? stored->clone() : nullptr;
}

// The options of a later start belong to what that start asked for: a
// shortcut started afterwards, from the window or the qa module, takes only
// the monitor's own.
bool Monitor::startShortcut(const QString& name, bool silent)
{
    // Looks the name up and runs a copy with the monitor's overrides alone. The result is false
    // when the name is unknown or when run() fails; silent suppresses the box for the unknown name
    // only.
    Shortcut* shortcut = findStoredShortcut(name);
    if (!shortcut) {
        if (!silent)
            MessageBoxManager::getInstance()->scheduleCriticalBox(Utilities::getFE_NAME(),
                                                                  tr("The shortcut '%1' cannot be found.").arg(name));
        return false;
    }
    return runCopy(shortcut, QStringList());
}

bool Monitor::startShortcut(int row)
{
    // A row without a shortcut gives false and shows no message.
    Shortcut* stored = getShortcutsModel()->shortcutAt(row);
    return stored && runCopy(stored->clone(), QStringList());
}

// Runs a shortcut (owned) with the monitor's overrides and, when given, those
// of a message; the stored shortcut is never touched.
bool Monitor::runCopy(Shortcut* shortcut, const QStringList& fields)
{
    // The order decides who wins: a message is applied second, so its host replaces one given when
    // the monitor itself was started. An empty field list means that no message is involved.
    overrideShortcutAttributesWithMonitor(shortcut);
    if (!fields.isEmpty())
        overrideShortcutAttributesWithInstanceMessage(shortcut, fields);
    const bool started = shortcut->run();
    // The shortcut must not be used after this call, which is why the result of run() is kept
    // first.
    shortcut->deleteMe();
    return started;
}

// Builds an HTTP shortcut that exists only for this start. User and password written into the url
// are moved to the shortcut's own fields as well. The overrides in runCopy() come later, so
// policies given on the command line or in a message can still change the options set here.
Shortcut* Monitor::makeApplicationShortcut(const QUrl& url) const
{
    auto* http = static_cast<HTTPShortcut*>(Shortcut::create(Shortcut::HTTP));
    http->setUrl(url);
    if (!url.userName().isEmpty())
        http->setUserName(url.userName());
    if (!url.password().isEmpty())
        http->setPassword(url.password());
    http->setOption(AuthenticatedShortcut::KeepPassword, true);
    http->setOption(AuthenticatedShortcut::AskPasswordAgain, false);
    http->setOption(AuthenticatedShortcut::AskPasswordAfterRestart, true);
    http->setOption(AuthenticatedShortcut::AllowPersistentSave, false);
    return http;
}

// Starts the download and returns at once; on_shortcut_replyfinished() runs the shortcut later.
// The fields wait in m_ShortcutDownloads under their reply, so several downloads can overlap
// without mixing up their options.
void Monitor::downloadShortcutFile(const QUrl& url, const QStringList& fields)
{
    // The manager is made on first use and connected only then; connecting for each download would
    // call the handler several times per reply.
    if (!m_NetworkAccessManager) {
        m_NetworkAccessManager = new QNetworkAccessManager(this);
        connect(m_NetworkAccessManager, &QNetworkAccessManager::finished, this, &Monitor::on_shortcut_replyfinished);
    }
    m_ShortcutDownloads.insert(m_NetworkAccessManager->get(QNetworkRequest(url)), fields);
}

// Carries out what a later start asked for, trying the types in a fixed order and acting on at
// most one. A message of no known type is logged and otherwise ignored.
void Monitor::processInstanceMessage(const QString& message)
{
    // split() returns at least one element even for an empty message, so first() is valid.
    const QStringList fields = message.split(QLatin1Char('\n'));
    const QString type = fields.first();
    // The url type is a bare carriage return, so the log gets a readable word in its place.
    writeLog(LogMessage::Comment, LogMessage::Normal,
             tr("Request of a later start: %1").arg(type == INSTANCE_MESSAGE_URL_STRING ? QStringLiteral("url") : type));

    if (type.contains(INSTANCE_MESSAGE_TYPE_SHORTCUT_FILE_STRING) && fields.size() > ShortcutFileField) {
        const QUrl url = QUrl::fromUserInput(fields.at(ShortcutFileField));
        // A url that is not a local file is fetched first, and its fields are kept until the reply
        // arrives.
        if (!url.scheme().startsWith(QLatin1String("FILE"), Qt::CaseInsensitive)) {
            downloadShortcutFile(url, fields);
            return;
        }
        // When the file yields no shortcut, control goes on to the next test, which the file type
        // also meets, and the name is looked up among the stored shortcuts.
        if (Shortcut* shortcut = getShortcutsModel()->findShortcutInFile(url.toLocalFile(), field(fields, ShortcutNameField))) {
            runCopy(shortcut, fields);
            return;
        }
    }
    if (type.contains(INSTANCE_MESSAGE_TYPE_SHORTCUT_STRING)) {
        // ShortcutNameField is 11, so at least 12 fields are needed before it can be read.
        if (fields.size() < ShortcutFileField)
            return;
        const QString name = fields.at(ShortcutNameField);
        if (Shortcut* shortcut = findStoredShortcut(name))
            runCopy(shortcut, fields);
        else
            MessageBoxManager::getInstance()->scheduleCriticalBox(Utilities::getFE_NAME(),
                                                                  tr("The shortcut '%1' cannot be found.").arg(name));
        return;
    }
    if (type.contains(INSTANCE_MESSAGE_URL_STRING)) {
        const QUrl url = QUrl::fromUserInput(field(fields, ApplicationUrlField));
        if (url.isEmpty() || !url.isValid()) {
            MessageBoxManager::getInstance()->scheduleCriticalBox(
                Utilities::getFE_NAME(),
                tr("The application url '%1' is not valid.").arg(field(fields, ApplicationUrlField)));
            return;
        }
        runCopy(makeApplicationShortcut(url), fields);
        return;
    }
    if (type.contains(INSTANCE_MESSAGE_DIRECT_STRING)) {
        // The new direct shortcut is blank; host, user, command and the rest come from the
        // overrides in runCopy().
        runCopy(Shortcut::create(Shortcut::Direct), fields);
        return;
    }
    if (type.contains(INSTANCE_MESSAGE_SHOW_STRING)) {
        showRegisteredZEL();
        return;
    }
    if (type.contains(INSTANCE_MESSAGE_HELP_STRING))
        showAboutBox();
}

// Opens a local file by the same path as a message from a later start. All other fields stay
// empty, so the file's shortcut is changed by the monitor's overrides alone.
void Monitor::sendZELFileOpen(const QString& path)
{
    QStringList fields;
    // Thirteen entries, 0 to 12, are just enough to reach ShortcutFileField, and
    // processInstanceMessage() requires that size for a file.
    for (int i = 0; i < 13; ++i)
        fields << QString();
    fields[TypeField] = INSTANCE_MESSAGE_TYPE_SHORTCUT_FILE_STRING;
    fields[ShortcutFileField] = path;
    processInstanceMessage(fields.join(QLatin1Char('\n')));
}

void Monitor::on_shortcut_replyfinished(QNetworkReply* reply)
{
    // A reply must not be deleted directly inside the handler of its finished signal, so that is
    // left to the event loop.
    reply->deleteLater();
    // take() also removes the entry, so the hash never keeps a pointer to a reply that is gone.
    const QStringList fields = m_ShortcutDownloads.take(reply);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Replies without an HTTP status are judged by their error alone. With a status, 200 to 299
    // pass, while 302 or 404 count as failed.
    bool failed = reply->error() != QNetworkReply::NoError ||
                  (status.isValid() && (status.toInt() < 200 || status.toInt() > 299));
    if (!failed) {
        QTemporaryFile file;
        if (file.open()) {
            file.write(reply->readAll());
            // Closing flushes the data, so the lookup by file name finds the whole content. The
            // file itself stays on disk until the QTemporaryFile goes out of scope.
            file.close();
            if (Shortcut* shortcut = getShortcutsModel()->findShortcutInFile(file.fileName(), QString()))
                runCopy(shortcut, fields);
        } else {
            failed = true;
        }
    }
    if (failed)
        MessageBoxManager::getInstance()->scheduleWarningBox(
            tr("Cannot download the zel file"),
            tr("The remote zel file cannot be downloaded. Please check network status, zel file URL and try again."));
}

// Carries out the options of this process's own start, as processInstanceMessage() does for later
// ones. The file comes first, then the name, the application url and the command. The field lists
// are empty because runCopy() already applies the monitor's values.
void Monitor::applyStartRequest(const StartOptions& options)
{
    const QUrl& url = options.shortcutFileUrl;
    if (!url.isEmpty() && url.isValid()) {
        if (url.scheme().startsWith(QLatin1String("FILE"), Qt::CaseInsensitive)) {
            // Without a match in the file, the name is tried below as a stored shortcut.
            if (Shortcut* shortcut = getShortcutsModel()->findShortcutInFile(url.toLocalFile(), options.shortcutName)) {
                runCopy(shortcut, QStringList());
                return;
            }
        } else {
            downloadShortcutFile(url, QStringList());
            return;
        }
    }
    if (!options.shortcutName.isEmpty()) {
        startShortcut(options.shortcutName, false);
        return;
    }
    if (!options.applicationUrl.isEmpty()) {
        const QUrl application = QUrl::fromUserInput(options.applicationUrl);
        // An invalid url is passed over, and a command can still be started.
        if (!application.isEmpty() && application.isValid()) {
            runCopy(makeApplicationShortcut(application), QStringList());
            return;
        }
    }
    if (!options.command.isEmpty()) {
        // Neither command nor host is set here; runCopy() fills them in from m_Command and m_Host.
        auto* direct = static_cast<DirectShortcut*>(Shortcut::create(Shortcut::Direct));
        direct->setOption(AuthenticatedShortcut::KeepPassword, true);
        direct->setOption(AuthenticatedShortcut::AskPasswordAgain, false);
        direct->setOption(AuthenticatedShortcut::AskPasswordAfterRestart, true);
        direct->setOption(AuthenticatedShortcut::AllowPersistentSave, false);
        runCopy(direct, QStringList());
    }
}
