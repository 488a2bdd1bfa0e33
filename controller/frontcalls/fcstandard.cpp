/*
 * Serves the built-in calls that reach the desktop: programs, environment, clipboard, dialogs,
 * printing, caches and queries about the client. execute finds the handler in a table by name; the
 * handler reads its parameters by position and replies with sendResult for a bare status, or with
 * answerString or answerInteger for a status and one value. The dialog and hard copy calls can
 * outlive their session, so they check isEnded before they answer. Failures are mostly logged
 * before the Failure status goes out.
 */
#include "controller/frontcalls/fcstandard.h"

#include "controller/session/auiconnection.h"
#include "controller/session/cfeaui.h"
#include "controller/session/controllerui.h"
#include "controller/session/pendinginput.h"
#include "controller/frontcalls/functioncall.h"
#include "controller/reports/hardcopier.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/connectionsettings.h"
#include "exe-monitor/foundation/logmessage.h"
#include "exe-monitor/foundation/programstarter.h"
#include "exe-monitor/foundation/utilities.h"
#include "exe-monitor/foundation/questionbox.h"
#include "view/tree/names.h"
#include "view/windows/nuserinterface.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHostInfo>
#include <QPixmapCache>
#include <QPointer>
#include <QScreen>
#include <QSysInfo>
#include <QUrl>

FCStandard::FCStandard(FunctionCall* handler, AUIConnection* connection)
    : FCExtension(handler, connection)
{
}

// A new function needs a row here with its parameter count and a handler that sends one answer on
// every path where the session still runs.
void FCStandard::execute(QString const& function)
{
    using F = Function<FCStandard>;
    // name, parameters (-1 any), acts outside the client, function
    static F const table[] = {
        {"execute", 2, true, &FCStandard::doExecute},
        {"shellexec", 1, true, &FCStandard::doShellExec},
        {"launchurl", 1, true, &FCStandard::doLaunchUrl},
        {"getenv", 1, false, &FCStandard::doGetEnv},
        {"setenv", 2, true, &FCStandard::doSetEnv},
        {"clipboardget", 0, false, &FCStandard::doClipboardGet},
        {"clipboardset", 1, true, &FCStandard::doClipboardSet},
        {"clipboardclear", 0, true, &FCStandard::doClipboardClear},
        {"clipboardadd", 1, true, &FCStandard::doClipboardAdd},
        {"openfiledialog", 3, false, &FCStandard::doOpenFileDialog},
        {"savefiledialog", 3, false, &FCStandard::doSaveFileDialog},
        {"opendirectorydialog", 2, false, &FCStandard::doOpenDirectoryDialog},
        {"hardcopy", 0, true, &FCStandard::doHardCopy},
        {"clearimagecache", -1, false, &FCStandard::doClearImageCache},
        {"clientinfo", 1, false, &FCStandard::doClientInfo},
        {"mdicontainerexists", 1, false, &FCStandard::doMdiContainerExists},
        {"mdichildcount", 1, false, &FCStandard::doMdiChildCount},
    };
    // The table is static and holds member pointers, not objects, so all instances share it and
    // the instance to call is passed along.
    dispatch(this, table, function);
}

// The result must be opened, filled and closed in this order. A null answer is told apart from an
// empty text by isNull, not by the text itself.
void FCStandard::answerString(QString const& text, bool isNull)
{
    startResult(Success);
    addReturnString(1, isNull, text);
    endResult();
}

// For handlers whose answer is a number; it is sent as not null, so a handler without a value has
// to use sendResult(Failure) instead.
void FCStandard::answerInteger(int value)
{
    startResult(Success);
    addReturnInteger(1, false, value);
    endResult();
}

// ---- Programs and documents ----------------------------------------------------

// The command line is split into the program and its arguments; no shell
// sees it, so nothing in it is expanded or interpreted.
void FCStandard::doExecute()
{
    // For example "ls -l /tmp" gives the program "ls" and the arguments "-l" and "/tmp".
    QStringList arguments = Utilities::parseCommandLine(getParamValue(0));
    // A second parameter that is no number converts to 0 and so means not to wait.
    bool const wait = getParamValue(1).trimmed().toInt() != 0;
    // takeFirst also removes the program from the list, leaving just its arguments. It must not be
    // called on an empty list, hence the test.
    QString const program = arguments.isEmpty() ? QString() : arguments.takeFirst();
    if (program.isEmpty()) {
        writeLog(LogMessage::Error, LogMessage::Important, QStringLiteral("standard.execute: empty command line"));
        sendResult(Failure);
        return;
    }
    // Logged before the start, so the log shows the attempt even when it fails. The texts go into
    // one arg call, which keeps a "%2" inside the program name from being taken for a placeholder.
    writeLog(LogMessage::FrontEnd, LogMessage::Important,
             QStringLiteral("Starting program \"%1\" with arguments (%2)%3")
                 .arg(program, arguments.join(QStringLiteral(", ")),
                      wait ? QStringLiteral(", waiting for its end") : QString()));
    // Without waiting there is no exit code to report: the 0 answered here says only that the
    // program was started.
    if (!wait) {
        if (ProgramStarter::startDetached(program, arguments)) {
            answerInteger(0);
        } else {
            writeLog(LogMessage::Error, LogMessage::Important,
                     QStringLiteral("Program \"%1\" could not be started").arg(program));
            sendResult(Failure);
        }
        return;
    }
    // This branch answers only after the program has ended, so the runtime's call lasts as long as
    // the program does.
    ProgramStarter::Outcome const outcome = ProgramStarter::run(program, arguments);
    if (!outcome.started) {
        writeLog(LogMessage::Error, LogMessage::Important,
                 QStringLiteral("Program \"%1\" could not be started: %2").arg(program, outcome.error));
        sendResult(Failure);
        return;
    }
    // A crashed program has no exit code of its own, so the call fails rather than answer a number
    // that could be taken for one.
    if (outcome.crashed) {
        writeLog(LogMessage::Error, LogMessage::Important, QStringLiteral("Program \"%1\" crashed").arg(program));
        sendResult(Failure);
        return;
    }
    // A program that ran and ended with code 3 is still a successful call with the answer 3; the
    // caller has to judge the code.
    answerInteger(outcome.exitCode);
}

// The one function whose job is to hand a command line to the shell.
void FCStandard::doShellExec()
{
    QString const commandLine = getParamValue(0);
    // The trimmed copy serves only this test; the shell gets the command line as it came.
    if (commandLine.trimmed().isEmpty()) {
        sendResult(Failure);
        return;
    }
    writeLog(LogMessage::FrontEnd, LogMessage::Important, QStringLiteral("Starting shell command: %1").arg(commandLine));
    // The whole command line is one argument after -c, so the shell does the splitting, expansion
    // and redirection. Success means that the shell was started: a command that the shell then
    // cannot find or that fails is not reported.
    if (ProgramStarter::startDetached(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), commandLine})) {
        sendResult(Success);
    } else {
        writeLog(LogMessage::Error, LogMessage::Important, QStringLiteral("The shell could not be started"));
        sendResult(Failure);
    }
}

void FCStandard::doLaunchUrl()
{
    QString const target = getParamValue(0).trimmed();
    QUrl const url = QUrl::fromUserInput(target, QDir::currentPath(), QUrl::AssumeLocalFile);
    if (target.isEmpty() || !url.isValid()) {
        writeLog(LogMessage::Error, LogMessage::Important, QStringLiteral("standard.launchurl: invalid target \"%1\"").arg(target));
        sendResult(Failure);
        return;
    }
    writeLog(LogMessage::FrontEnd, LogMessage::Important, QStringLiteral("Opening %1").arg(url.toString()));
    // A true result says that the desktop accepted the request, not that the document was shown.
    if (QDesktopServices::openUrl(url)) {
        sendResult(Success);
    } else {
        writeLog(LogMessage::Error, LogMessage::Important, QStringLiteral("%1 could not be opened").arg(url.toString()));
        sendResult(Failure);
    }
}

// ---- Environment -----------------------------------------------------------------

void FCStandard::doGetEnv()
{
    QString const name = getParamValue(0);
    // Asking whether the variable is set keeps two cases apart: one set to an empty text answers
    // that text, while one that is not set answers null.
    bool const set = !name.isEmpty() && qEnvironmentVariableIsSet(name.toLocal8Bit().constData());
    answerString(set ? qEnvironmentVariable(name.toLocal8Bit().constData()) : QString(), !set);
}

// Changes the environment of the client process itself, so the new value is seen by doGetEnv, by
// every session in this process and by programs started later that inherit the environment.
void FCStandard::doSetEnv()
{
    QString const name = getParamValue(0);
    // In an environment entry the first "=" ends the name, so a name that contains one cannot be
    // stored.
    if (name.isEmpty() || name.contains(QLatin1Char('='))) {
        writeLog(LogMessage::Error, LogMessage::Important, QStringLiteral("standard.setenv: invalid name \"%1\"").arg(name));
        sendResult(Failure);
        return;
    }
    // Only the name is logged, the value is left out.
    writeLog(LogMessage::FrontEnd, LogMessage::Detail, QStringLiteral("Setting environment variable %1").arg(name));
    sendResult(qputenv(name.toLocal8Bit().constData(), getParamValue(1).toLocal8Bit()) ? Success : Failure);
}

// ---- Clipboard --------------------------------------------------------------------

void FCStandard::doClipboardGet()
{
    // A clipboard without text answers an empty string that is not marked null.
    answerString(QGuiApplication::clipboard()->text());
}

void FCStandard::doClipboardSet()
{
    QGuiApplication::clipboard()->setText(getParamValue(0));
    sendResult(Success);
}

void FCStandard::doClipboardClear()
{
    QGuiApplication::clipboard()->clear();
    sendResult(Success);
}

void FCStandard::doClipboardAdd()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The text is read, extended and written back whole, with no separator: "ab" plus "c" gives
    // "abc". Content that is not text is replaced, since only the text survives the round trip.
    clipboard->setText(clipboard->text() + getParamValue(0));
    sendResult(Success);
}

// ---- Dialogs -----------------------------------------------------------------------

void FCStandard::doOpenFileDialog()
{
    // The parameters are the caption, the starting directory and the name filter. The dialog is
    // handed over to runFileDialog, which deletes it.
    auto* dialog = new QFileDialog(currentWindow(), getParamValue(0), getParamValue(1), getParamValue(2));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    runFileDialog(dialog);
}

void FCStandard::doSaveFileDialog()
{
    auto* dialog = new QFileDialog(currentWindow(), getParamValue(0), getParamValue(1), getParamValue(2));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user type the name of a file that does not exist yet, which ExistingFile
    // would refuse.
    dialog->setFileMode(QFileDialog::AnyFile);
    runFileDialog(dialog);
}

void FCStandard::doOpenDirectoryDialog()
{
    auto* dialog = new QFileDialog(currentWindow(), getParamValue(0), getParamValue(1));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::Directory);
    // Hides plain files from the listing; the Directory mode alone decides what can be chosen.
    dialog->setOption(QFileDialog::ShowDirsOnly);
    runFileDialog(dialog);
}

// Takes ownership of the dialog and runs it in a nested event loop. Other events are handled
// meanwhile, so the window, the view and the session may all be gone when it returns, and each is
// tested again before use.
void FCStandard::runFileDialog(QFileDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("fc_filedialog"));
    // Keeps the dialog a Qt widget with the object name above instead of the platform's own; it
    // has to be set before the dialog is shown.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // The dialog's parent window may go while the dialog runs, and the
    // dialog with it.
    QPointer<QFileDialog> guard(dialog);
    // While the dialog runs, the root's focus requests leave the focus to it.
    QPointer<View> const view = getConnection()->getView();
    // The reference is held across the dialog, so the flag set below can be cleared even if the
    // view has gone by then.
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    if (root)
        root->setDialogOpen(true);
    // The program's dialog, also with no window of the program to open
    // over: the keys typed before the answer that called it go into it.
    int asked = 0;
    // asked pairs this dialog with the dialogAnswered call after it; it stays 0 when there is no
    // view to register with.
    if (view) {
        view->adoptWindow(dialog);
        asked = view->pendingInput().dialogAsked(dialog);
    }
    bool const accepted = QuestionBox::execDialog(dialog) == QDialog::Accepted;
    if (root)
        root->setDialogOpen(false);
    // Told for a cancelled dialog too, as the question is over either way.
    if (view)
        view->getControllerUI()->dialogAnswered(asked);
    QString path;
    // The path stays null when the dialog was cancelled or was destroyed with its window, so both
    // look alike to the program.
    if (guard && accepted && !guard->selectedFiles().isEmpty())
        path = QDir::toNativeSeparators(guard->selectedFiles().first());
    // The guard is null if the parent has already deleted the dialog; deleting a null pointer does
    // nothing, so there is no double delete.
    delete guard.data();
    if (getConnection()->isEnded())
        return;
    answerString(path, path.isNull());
}

// Also answers null for a window that is hidden. The dialogs then open without a parent, while the
// hard copy fails.
QWidget* FCStandard::currentWindow() const
{
    View* view = getConnection()->getView();
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    if (!root)
        return nullptr;
    bool ok = false;
    int const id = root->getAttribute(NAttr::CurrentWindow).toInt(&ok);
    Shared<Node> const window = ok ? view->getNode(id) : Shared<Node>();
    // Falls back to the root's widget when the attribute is no number, the node is not found or
    // the node has no widget. The return below goes up to the top-level window, as the widget may
    // be nested in one.
    QWidget* widget = window && window->getMainWidget() ? window->getMainWidget() : root->getMainWidget();
    // A normal program's own main window stays hidden: nothing to print.
    return widget && widget->window()->isVisible() ? widget->window() : nullptr;
}

// ---- Hard copy and image cache -------------------------------------------------------

void FCStandard::doHardCopy()
{
    QWidget* window = currentWindow();
    if (!window) {
        writeLog(LogMessage::Error, LogMessage::Important, QStringLiteral("standard.hardcopy: no window to print"));
        sendResult(Failure);
        return;
    }
    // The picture is taken before printing starts, so nothing that print opens can be in it. A
    // print that does not happen is still a successful call, with the answer 0.
    bool const printed = HardCopier::getInstance()->print(HardCopier::snapshot(window), true, window);
    if (!getConnection()->isEnded())
        answerInteger(printed ? 1 : 0);
}

namespace {
// A static inside a function is made on first use, so the clearer can be installed at any point of
// the start-up. All instances share it, and it is empty until then.
FCStandard::ResourceCacheClearer& resourceCacheClearer()
{
    static FCStandard::ResourceCacheClearer installed;
    return installed;
}
} // namespace

void FCStandard::setResourceCacheClearer(ResourceCacheClearer clearer)
{
    resourceCacheClearer() = std::move(clearer);
}

// Without parameters the whole image caches go (in memory and on disk), else
// the images of the keys given.
void FCStandard::doClearImageCache()
{
    // The table allows any number of parameters for this function, so the handler counts them
    // itself.
    int const count = getChildren().size();
    QStringList keys;
    for (int i = 0; i < count; ++i)
        keys << getParamValue(i);
    // The pixmap cache belongs to the process: clearing it affects the other sessions too, which
    // have to load their images again.
    if (count == 0)
        QPixmapCache::clear();
    for (QString const& key : keys)
        QPixmapCache::remove(key);
    // An empty list means everything to the clearer, and the list is empty only when no parameters
    // came. With "a" and "b" just these two keys go to both caches.
    if (resourceCacheClearer())
        resourceCacheClearer()(keys);
    sendResult(Success);
}

// ---- Client information and MDI containers -------------------------------------------

void FCStandard::doClientInfo()
{
    // " OS " and "os" ask for the same thing, as the key is trimmed and put in lower case before
    // it is compared.
    QString const key = getParamValue(0).trimmed().toLower();
    QString value;
    if (key == QLatin1String("name")) {
        value = Utilities::getFE_NAME();
    } else if (key == QLatin1String("version")) {
        value = Utilities::getFE_VERSIONBUILD();
    } else if (key == QLatin1String("ftcachefolder")) {
        value = ConnectionSettings::fileTransferCacheLocation();
    } else if (key == QLatin1String("os")) {
        value = QSysInfo::prettyProductName();
    } else if (key == QLatin1String("host")) {
        value = QHostInfo::localHostName();
    } else if (key == QLatin1String("user")) {
        value = Utilities::getLocalUserName();
    } else if (key == QLatin1String("screensize")) {
        QScreen* screen = QGuiApplication::primaryScreen();
        // Without a screen the answer is "0x0" rather than a failure; a screen of 1920 by 1080
        // gives "1920x1080".
        QSize const size = screen ? screen->size() : QSize(0, 0);
        value = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    } else {
        writeLog(LogMessage::Error, LogMessage::Important, QStringLiteral("standard.clientinfo: unknown key \"%1\"").arg(key));
        sendResult(Failure);
        return;
    }
    answerString(value);
}

namespace {
// Views of the sessions of this client that run a program of the given type.
QList<View*> viewsOfType(int programType)
{
    QList<View*> views;
    for (CFEAui* session : CFEAui::getSessions()) {
        View* view = session->getView();
        // The callers use getMainNode() without testing it, so a view without a main node must be
        // left out here. The list holds plain pointers, to be used at once and not kept.
        if (view && !session->isEnded() && view->getMainNode() && view->getProgramType() == programType)
            views.append(view);
    }
    return views;
}
} // namespace

void FCStandard::doMdiContainerExists()
{
    QString const name = getParamValue(0);
    int found = 0;
    for (View* view : viewsOfType(View::ContainerProgram)) {
        // Names are compared exactly, case included. Several containers of one name still answer
        // 1.
        if (view->getMainNode()->getAttribute(NAttr::Name) == name)
            found = 1;
    }
    answerInteger(found);
}

void FCStandard::doMdiChildCount()
{
    QString const name = getParamValue(0);
    int count = 0;
    for (View* view : viewsOfType(View::ChildProgram)) {
        // Counts by the container name that each child gives, whether or not such a container
        // runs: of three children, two naming "main", the answer for "main" is 2.
        if (view->getMainNode()->getAttribute(NAttr::Container) == name)
            ++count;
    }
    answerInteger(count);
}

#include "moc_fcstandard.cpp"
