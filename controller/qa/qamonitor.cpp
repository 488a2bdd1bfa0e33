// The monitor, settings and environment commands of the "qa" module: what a
// test suite resets before each test and the switches it steers that no
// window shows.
#include "controller/qa/qa.h"

#include "controller/session/auiconnection.h"
#include "controller/frontcalls/dll.h"
#include "controller/http/httpsettings.h"
#include "controller/images/picturetransfer.h"
#include "controller/qa/qamonitorservices.h"
#include "controller/session/view.h"
#include "exe-monitor/config/passwordsmanager.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/logmessage.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/windows/nuserinterface.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {
// Null until a monitor registers itself. The pointer is only stored and not deleted here, so
// whoever installs the services keeps them alive and takes them out again.
QAMonitorServices* s_monitorServices = nullptr;

// The custom word lists live beside the installation's dictionaries.
QString customDicFolder()
{
    // The path ends with a slash because the callers append the file name directly.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../etc/");
}

// A dialog may refuse to close while a box of its own is open: the boxes
// and dialogs below it close first.
void closeDialogsOf(QWidget* widget)
{
    // Closing one dialog can delete others of this list; a QPointer turns null when that happens,
    // where a plain pointer would dangle.
    QList<QPointer<QDialog>> dialogs;
    // Just the direct children, because the recursive call deals with the dialogs below each of
    // them. That yields the innermost-first order.
    for (QDialog* dialog : widget->findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly))
        dialogs << dialog;
    for (QPointer<QDialog> const& dialog : qAsConst(dialogs)) {
        if (dialog)
            closeDialogsOf(dialog);
        // Tested a second time: closing the inner dialogs may have destroyed this one.
        if (dialog)
            Utilities::sendCloseEvent(dialog);
    }
}

// Takes null, so callers can pass on what the application reports as active popup or modal widget
// without a test.
void closeWidget(QWidget* widget)
{
    if (widget)
        Utilities::sendCloseEvent(widget);
}
} // namespace

// Replaces the services installed before; passing null takes them out, and the commands then do
// without a monitor.
void QAMonitorServices::install(QAMonitorServices* services)
{
    s_monitorServices = services;
}

QAMonitorServices* QAMonitorServices::installed()
{
    return s_monitorServices;
}

// ---- Parameters -----------------------------------------------------------------

// A flag is on for any non-zero decimal number; other text reads as 0.
bool QA::flagParam(int i) const
{
    // "1" and "-2" are on, "0" and "true" are off.
    return getParamValue(i).toInt() != 0;
}

void QA::sendEmptyResult()
{
    startResult(Success);
    endResult();
}

// The standard module's refusal, for the commands whose refusal depends on
// their parameters.
bool QA::refusedInReplay(QString const& command)
{
    // Without a connection nothing is refused. When this method returns true it has already sent
    // the Failure, so the caller must return without a result of its own.
    if (!m_qaConnection || !m_qaConnection->isReplay())
        return false;
    writeLog(LogMessage::Comment, LogMessage::Important,
             QStringLiteral("Front-end call qa.%1 not executed while a protocol log is replayed").arg(command));
    sendResult(Failure);
    return true;
}

// ---- Settings store and passwords --------------------------------------------------

// The flag is written past the store's own refusal: a store whose settings
// are disabled must still learn that they are enabled again.
void QA::doSetIgnoreSettings()
{
    SettingsManager* settings = SettingsManager::getInstance();
    // Read before the change, as the answer is the former state, which a test can use to restore
    // it.
    bool const previous = settings->isSettingsDisabled();
    bool const on = flagParam(0);
    settings->setSettingsDisabled(on);
    settings->QSettings::setValue(SettingsManager::fullKey(SettingsManager::SETTINGS_DISABLED_ATTRIBUTE), on);
    startResult(Success);
    addReturnInteger(0, false, previous ? 1 : 0);
    endResult();
}

void QA::doRemoveStoredSettings()
{
    SettingsManager* settings = SettingsManager::getInstance();
    // Called on QSettings itself, like the write in doSetIgnoreSettings; the sync() that follows
    // writes the emptied store out at once.
    settings->QSettings::clear();
    settings->sync();
    sendResult(Success);
}

void QA::doRemoveAllPasswordsAndUsers()
{
    PasswordsManager::getInstance()->removeAllPasswordsAndUsers();
    sendResult(Success);
}

// Reads and writes are forced: a test reaches the store also while the
// user's settings are disabled.
void QA::doSettings()
{
    QString const sub = getParamValue(0);
    int const passed = getChildren().size();
    // The three tests exclude one another in this order. A write or read is recognised by the word
    // anywhere in the command, remove_key by the whole text.
    bool const isWrite = sub.contains(QLatin1String("write"));
    bool const isRead = !isWrite && sub.contains(QLatin1String("read"));
    bool const isRemove = !isWrite && !isRead && sub == QLatin1String("remove_key");
    // Writing takes the command, a key and a value, reading the command, a key and a default,
    // removing the command and a key. "flush" and unknown commands stand alone. The number must
    // match exactly, so "read_int" without its default fails.
    int const needed = isWrite || isRead ? 3 : isRemove ? 2 : 1;
    if (passed != needed) {
        writeLog(LogMessage::Error, LogMessage::Important,
                 QStringLiteral("Front-end call qa.settings %1: %2 parameters passed, %3 expected")
                     .arg(sub)
                     .arg(passed)
                     .arg(needed));
        sendResult(Failure);
        return;
    }
    // Refused during a replay are just the commands that change the store; reads and "flush" go
    // on. refusedInReplay has then already answered.
    if ((isWrite || isRemove) && refusedInReplay(QStringLiteral("settings")))
        return;

    SettingsManager* settings = SettingsManager::getInstance();
    QString const key = getParamValue(1);
    QString const value = getParamValue(2);
    QString text;
    // For a write it tells whether the value was stored, for a read whether the key was found; for
    // the other commands it stays 0.
    int second = 0;
    if (isWrite) {
        // Stays invalid for a write command with an unknown type, such as "write_foo": nothing is
        // stored then and the call answers Success with 0. Bytes are passed in hexadecimal, so
        // "4142" stores the two bytes "AB", which read_bytes returns as "4142".
        QVariant stored;
        if (sub == QLatin1String("write_int"))
            stored = value.toInt();
        else if (sub == QLatin1String("write_string"))
            stored = value;
        else if (sub == QLatin1String("write_bytes"))
            stored = QByteArray::fromHex(value.toLocal8Bit());
        if (stored.isValid()) {
            second = settings->setValue(key, stored, true) ? 1 : 0;
            settings->sync();
        }
    } else if (isRead) {
        bool const known = sub == QLatin1String("read_int") || sub == QLatin1String("read_string")
            || sub == QLatin1String("read_bytes");
        // A read command of an unknown type skips the store and answers with an empty text and 0.
        if (known) {
            // Brings in what other processes have written to the store, so the read does not
            // answer from an older state.
            settings->sync();
            bool found = false;
            QVariant const stored = settings->getValue(key, QVariant(), &found, true);
            second = found ? 1 : 0;
            // A missing key is answered with the caller's default, which takes the same conversion
            // as a stored value: the default "abc" of a read_int comes back as "0".
            if (sub == QLatin1String("read_int"))
                text = QString::number(found ? stored.toInt() : value.toInt());
            else if (sub == QLatin1String("read_string"))
                text = found ? stored.toString() : value;
            else
                text = QString::fromLatin1((found ? stored.toByteArray() : value.toLocal8Bit()).toHex());
        }
    } else if (isRemove) {
        settings->remove(key);
        // Written at once, so another process that reads the store no longer sees the key.
        settings->sync();
    } else if (sub == QLatin1String("flush")) {
        settings->sync();
    }
    startResult(Success);
    addReturnString(1, false, text);
    addReturnInteger(2, false, second);
    endResult();
}

// ---- Shortcuts -----------------------------------------------------------------------

void QA::doShortcut()
{
    QString const sub = getParamValue(0);
    bool const deleteAll = sub == QLatin1String("deleteall");
    // "deleteall" works without a name; every other command needs one, even an unknown command,
    // which would do nothing.
    if (!deleteAll && getChildren().size() < 2) {
        writeLog(LogMessage::Error, LogMessage::Important,
                 QStringLiteral("Front-end call qa.shortcut %1: 1 parameters passed, 2 expected").arg(sub));
        sendResult(Failure);
        return;
    }
    QString const name = getParamValue(1);
    QAMonitorServices* monitor = QAMonitorServices::installed();
    bool done = false;
    if (deleteAll) {
        // The shortcut "qaRunner" is kept while all others are deleted.
        if (monitor)
            monitor->deleteShortcutsExcept(QStringLiteral("qaRunner"));
        // Reported as done even without a monitor, whereas the commands for a single shortcut
        // answer 0 in that case.
        done = true;
    } else if (monitor && sub == QLatin1String("execute")) {
        done = monitor->executeShortcut(name);
    } else if (monitor && sub == QLatin1String("delete")) {
        done = monitor->deleteShortcut(name);
    } else if (monitor && sub == QLatin1String("import")) {
        done = monitor->importShortcuts(name);
    }
    startResult(Success);
    addReturnInteger(1, false, done ? 1 : 0);
    endResult();
}

// ---- Extension libraries and spelling ------------------------------------------------

void QA::doGetExtensionData()
{
    QString value(QLatin1String(""));
    // The answer comes back through the pointer; value is set beforehand, so there is something to
    // return if the call leaves it alone.
    DLL::QA_get_data(getParamValue(0), &value);
    startResult(Success);
    addReturnString(1, false, value);
    endResult();
}

void QA::doDeleteCustomDicFiles()
{
    QString const folder = customDicFolder();
    // entryList returns bare file names without subfolders, hence the folder in front. The outcome
    // of a removal is not looked at: the command answers Success even if a file could not be
    // deleted.
    for (QString const& name : QDir(folder).entryList({QStringLiteral("*.dic")}, QDir::Files))
        QFile::remove(folder + name);
    sendEmptyResult();
}

// A dictionary name is one file name: a test must not reach files outside
// the word lists' folder.
bool QA::isCustomDicName(QString const& command, QString const& name)
{
    // "en.dic" passes; "../en.dic" and "a/en.dic" do not. When this returns false the OwnFailure
    // has been sent, so the caller must just return.
    if (!name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1String("..")))
        return true;
    writeLog(LogMessage::Error, LogMessage::Important,
             QStringLiteral("Front-end call qa.%1: refused dictionary name \"%2\"").arg(command, name));
    sendResult(OwnFailure);
    return false;
}

void QA::doGetCustomDicFileContent()
{
    QString const name = getParamValue(0);
    if (!isCustomDicName(QStringLiteral("getCustomDicFileContent"), name))
        return;
    QString content(QLatin1String(""));
    // The name gets a fixed prefix, so "en.dic" reads the file "custom-en.dic".
    // doSetCustomDicFileContent builds the same path, which lets a test read back what it wrote.
    QFile file(customDicFolder() + QStringLiteral("custom-") + name);
    // A file that is missing or cannot be opened gives an empty content with Success, not a
    // failure.
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray const bytes = file.readAll();
        // The text ends at the first zero byte, even if the file goes on; the size is the limit
        // when there is none.
        content = QString::fromLocal8Bit(bytes.constData(), qstrnlen(bytes.constData(), uint(bytes.size())));
    }
    startResult(Success);
    addReturnString(1, false, content);
    endResult();
}

void QA::doSetCustomDicFileContent()
{
    QString const name = getParamValue(0);
    if (!isCustomDicName(QStringLiteral("setCustomDicFileContent"), name))
        return;
    QFile file(customDicFolder() + QStringLiteral("custom-") + name);
    // Truncate drops the old content, so a shorter list leaves no remains of a longer one. If the
    // file cannot be opened nothing is written, and the command still answers Success.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(getParamValue(1).toLocal8Bit());
    sendEmptyResult();
}

// ---- Monitor ---------------------------------------------------------------------------

void QA::doEnsureMonitorVisible()
{
    // Without an installed monitor there is nothing to show, and the command succeeds all the
    // same.
    if (QAMonitorServices* monitor = QAMonitorServices::installed())
        monitor->showMonitorWindows();
    sendEmptyResult();
}

// The box is modal: events, other connections' calls included, go on
// meanwhile.
void QA::doMonitorMessageBox()
{
    // Remains when the first parameter is not "warning" or no monitor is installed; no box is
    // shown then.
    int button = QMessageBox::NoButton;
    QAMonitorServices* monitor = QAMonitorServices::installed();
    if (monitor && getParamValue(0) == QLatin1String("warning"))
        button = monitor->showWarningBox(getParamValue(2), getParamValue(1));
    QString const name = Utilities::getStringFromEnum("StandardButtons", button, &QMessageBox::staticMetaObject);
    startResult(Success);
    // The meta object can give several names joined by "|" for one value; the first is used, in
    // lower case, so a click on Ok answers "ok".
    addReturnString(1, false, name.section(QLatin1Char('|'), 0, 0).toLower());
    endResult();
}

void QA::doSetMonitorProxy()
{
    QString const proxy = getParamValue(0);
    // With the proxy alone the bypass is on; it takes an explicit second parameter to switch it
    // off.
    bool const bypass = getChildren().size() < 2 || flagParam(1);
    // 1 is a proxy with an address of its own, 0 none, and 2 the one of the system.
    int type = 1;
    // For types 0 and 2 the present address is handed back unchanged, so switching the proxy off
    // does not lose it. Otherwise the parameter replaces it, and fromUserInput adds the scheme if
    // there is none.
    QUrl url = HttpSettings::proxyUrl();
    if (proxy.isEmpty())
        type = 0;
    else if (proxy.compare(QLatin1String("system"), Qt::CaseInsensitive) == 0)
        type = 2;
    else
        url = QUrl::fromUserInput(proxy);
    HttpSettings::setProxy(type, url, bypass);
    if (QAMonitorServices* monitor = QAMonitorServices::installed())
        monitor->setProxyBypass(bypass);
    sendEmptyResult();
}

void QA::doSetHTTPRetry()
{
    // Must be read before the monitor gets the new flag, because the answer is the former setting.
    // Without a monitor nothing changes, but the setting is still reported.
    bool const previous = HttpSettings::retryOnError();
    if (QAMonitorServices* monitor = QAMonitorServices::installed())
        monitor->setRetryOnHTTPError(flagParam(0));
    startResult(Success);
    addReturnInteger(0, false, previous ? 1 : 0);
    endResult();
}

void QA::doSetHTTPRetryScheme()
{
    if (QAMonitorServices* monitor = QAMonitorServices::installed())
        monitor->setHTTPRetriesScheme(getParamValue(0));
    sendEmptyResult();
}

void QA::doSetMonitorExitAfterLastConnectionClosed()
{
    if (QAMonitorServices* monitor = QAMonitorServices::installed())
        monitor->setExitAfterLastConnection(flagParam(0));
    sendEmptyResult();
}

void QA::doSetAlwaysAcceptHostKey()
{
    if (QAMonitorServices* monitor = QAMonitorServices::installed())
        monitor->setAlwaysAcceptHostKey(flagParam(0));
    sendEmptyResult();
}

// What a failed test may have left open; every close may be refused by
// its widget.
void QA::doCleanup()
{
    QAMonitorServices* monitor = QAMonitorServices::installed();
    // The monitor's window is the starting point, not a target: this step closes the dialogs below
    // it and leaves the window alone.
    if (QWidget* window = monitor ? monitor->monitorWindow() : nullptr)
        closeDialogsOf(window);
    // Closing one top-level widget may delete others of the list, so they are held by pointers
    // that turn null.
    QList<QPointer<QWidget>> topLevels;
    for (QWidget* widget : QApplication::topLevelWidgets())
        topLevels << widget;
    for (QPointer<QWidget> const& widget : qAsConst(topLevels)) {
        // Other top-level windows, such as those of a running application, are passed over.
        if (widget && qobject_cast<QDialog*>(widget)) {
            closeDialogsOf(widget);
            // The widget may be gone after its inner dialogs were closed; closeWidget accepts the
            // null pointer this leaves.
            closeWidget(widget);
        }
    }
    // Popups are not dialogs, and a modal widget need not be one, so the loop above can have
    // missed both.
    closeWidget(QApplication::activePopupWidget());
    closeWidget(QApplication::activeModalWidget());
    // A second pass over a fresh list, from its end: a dialog that refused to close while another
    // box was open gets one more chance.
    QWidgetList const remaining = QApplication::topLevelWidgets();
    for (int i = remaining.size() - 1; i >= 0; --i) {
        if (qobject_cast<QDialog*>(remaining.at(i)))
            closeWidget(remaining.at(i));
    }
    if (monitor)
        monitor->endTerminals();
    sendResult(Success);
}

// ---- Terminals ---------------------------------------------------------------------------

void QA::doGetTerminalProperty()
{
    QString const name = getParamValue(0);
    QString error;
    QString value(QLatin1String(""));
    // The monitor answers in two ways, the value as return value and a message through error. Both
    // go to the caller, the error first, so a test can tell an empty value from a missing
    // terminal.
    if (QAMonitorServices* monitor = QAMonitorServices::installed())
        value = monitor->getTerminalProperty(name, getParamValue(1), getParamValue(2), error);
    else
        error = QStringLiteral("did not find Terminal for Shortcut '%1'").arg(name);
    startResult(Success);
    addReturnString(2, false, error.isNull() ? QStringLiteral("") : error);
    addReturnString(1, false, value.isNull() ? QStringLiteral("") : value);
    endResult();
}

// ---- Connection, View and windows ----------------------------------------------------------

// The transfers run in the connection's back-end thread: the pace reaches
// them there, nothing of this object is read across threads.
void QA::doSetSlowDownFT()
{
    // Exactly 1 switches the slow pace on; unlike the flags elsewhere, any other number switches
    // it off.
    m_slowDownFT = getParamValue(0).toInt() == 1;
    if (PictureTransfer* transfer = m_qaConnection->getPictureTransfer())
        transfer->setSlowSteps(m_slowDownFT);
    sendEmptyResult();
}

void QA::doSetIgnoreBIQComponentUrl()
{
    // Without a View there is nothing to set, and the command still answers Success.
    if (m_view)
        m_view->setIgnoreBIQComponentUrl(flagParam(0));
    sendEmptyResult();
}

void QA::doSetNativeEvents()
{
    View* view = getView();
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    if (QWidget* widget = root ? root->getMainWidget() : nullptr) {
        // The parameter names a kind of event: "drop" becomes the property "QA_NATIVE_DROP".
        QByteArray const name = "QA_NATIVE_" + getParamValue(0).toUpper().toLatin1();
        // A dynamic property of the main widget, which other code can query by its name. This
        // command just sets it to true and has no way to take it back.
        widget->setProperty(name.constData(), true);
    }
    sendEmptyResult();
}

void QA::doGetWinId()
{
    QString const name = getParamValue(0);
    QWidget* widget = getWidgetFromName(name);
    if (!widget) {
        writeLog(LogMessage::Error, LogMessage::Important,
                 QStringLiteral("Front-end call qa.getWinId: no widget named \"%1\"").arg(name));
        sendResult(Failure);
        return;
    }
    startResult(Success);
    // winId() creates the native window if the widget has none yet. The id is cut to 32 bits and
    // written as a signed number, so 0x80000001 is answered as -2147483647.
    addReturnString(0, false, QString::number(qint32(quint32(widget->winId()))));
    endResult();
}

// ---- Debug switches --------------------------------------------------------------------------

void QA::doGetOrSetLoggingVariable()
{
    // Any other word than "set" just reads the switch.
    bool const set = getParamValue(0) == QLatin1String("set");
    // A set needs the word, the name of the switch and the value; a read gets by with fewer,
    // because no value is used.
    if (set && getChildren().size() < 3) {
        writeLog(LogMessage::Error, LogMessage::Important,
                 QStringLiteral("Front-end call qa.getOrSetLoggingVariable set: %1 parameters passed, 3 or more expected")
                     .arg(getChildren().size()));
        sendResult(Failure);
        return;
    }
    QString const name = getParamValue(1);
    // The name selects the address of a global switch, so setting and reading below share one
    // piece of code. An unknown name gives null: nothing is set and the answer is 0.
    bool* variable = name == QLatin1String("g_DndDebug")         ? &g_DndDebug
        : name == QLatin1String("g_TreeDebug")                   ? &g_TreeDebug
        : name == QLatin1String("g_InterfaceDebug")              ? &g_InterfaceDebug
        : name == QLatin1String("g_QADebug")                     ? &g_QADebug
                                                                 : nullptr;
    // Done before the answer is built, so a set returns the new state.
    if (variable && set)
        *variable = Utilities::isSAYesLike(getParamValue(2));
    // This switch is also reported on standard output, for reads as well as sets. The flush brings
    // the line out at once even when the output is a pipe or a file and would be buffered.
    if (variable == &g_DndDebug) {
        std::printf("g_DndDebug:%d\n", int(g_DndDebug));
        std::fflush(stdout);
    }
    startResult(Success);
    // The choice applies to the whole condition: 1 for a known switch that is on, 0 for one that
    // is off and for an unknown name.
    addReturnInteger(0, false, variable && *variable ? 1 : 0);
    endResult();
}
