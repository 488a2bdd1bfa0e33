/*
 * Runs the client's built-in front calls (modules standard, debugger and formedit) through a
 * CallingRuntime and compares the whole answer text with one composed by R::values or R::status.
 * Status -1 means an unknown function, -2 an unknown module and -3 a refused or failed call; a
 * cancelled dialog or an unset variable is still status 0. AnswerFixture and ProbeModule work one
 * level lower and compose answers without any call. Functions that open a modal dialog need
 * whenDialogIsUp armed before the call, since its timer has to act while the dialog holds the call
 * up.
 */
#include "controller/frontcalls/fcextension.h"
#include "controller/frontcalls/fcstandard.h"
#include "controller/frontcalls/functioncall.h"
#include "controller/reports/hardcopier.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/utilities.h"
#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"
#include "tests/controller/session/sessionfixture.h"
#include "tests/support/callingruntime.h"
#include "view/windows/nuserinterface.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmapCache>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace functioncall {

using R = CallingRuntime;

// Runs the action on the modal dialog of the given type once it is up,
// again on every tick until the action says it is done.
template <class Dialog>
void whenDialogIsUp(std::function<bool(Dialog*)> action)
{
    // The timer has no parent and deletes itself once the action returns true. If no matching
    // dialog comes up, it goes on polling every 20 ms.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, action]() {
        // The cast gives null both when nothing is modal and when the modal widget is of another
        // type; such a tick does nothing.
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible() && action(dialog)) {
            timer->stop();
            // The timer is still emitting its signal here, so its deletion is left to the event
            // loop.
            timer->deleteLater();
        }
    });
    timer->start(20);
}

// A file that does not exist yet reads as an empty text, so QTRY_COMPARE can poll for the output
// of a program that is still running.
QString readFile(QString const& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// A View whose connection records what would go to the runtime.
struct AnswerFixture {
    // m_view stays null until the body of the fixture's constructor runs: the view needs the
    // connection's address, so the connection has to be built first.
    struct Connection : RecordingConnection {
        View* m_view = nullptr;
        View* getView() const override { return m_view; }
    } connection;
    // The timers and the connection are declared before the view, which is given pointers to both.
    // Members are destroyed in reverse order, so the view goes before what it points to.
    TimerManager timers;
    View view{&connection, &timers};
    AnswerFixture() { connection.m_view = &view; }
    // Ends the view while the connection and the timers still exist.
    ~AnswerFixture() { view.end(); }
};

// A module that answers only what the test makes it answer.
class ProbeModule : public FCExtension {
public:
    using FCExtension::FCExtension;
    // The test calls startResult, returnError and the like directly, so nothing is left to do
    // here.
    void execute(QString const&) override {}
};

// Receives the URLs that launchurl opens with the desktop.
class UrlSink : public QObject {
    Q_OBJECT
public:
    QList<QUrl> m_urls;
public slots:
    // QDesktopServices calls the handler by its name as text, so this must remain a slot called
    // open that takes a QUrl.
    void open(QUrl const& url) { m_urls.append(url); }
};

// The clipboard, the environment and the pixmap cache belong to the whole process and outlast a
// single test. A test that compares one of them first puts it into a known state, and the
// variables that tests set for themselves have names starting with ZEL_FC_.
class TestFunctionCall : public QObject {
    Q_OBJECT
private slots:
    // The answer texts as the runtime reads them: status, records in front
    // of the ones added before, strings escaped, the error form.
    void answersAreComposedAsTheRuntimeReadsThem()
    {
        AnswerFixture session;
        FunctionCall dispatcher(&session.connection);
        ProbeModule module(&dispatcher, &session.connection);
        // Flushes what the module composed and takes the batch off the list, so that a later step
        // cannot be compared with the same batch again.
        auto sent = [&]() {
            session.view.getControllerUI()->flush();
            session.connection.m_canSend = true;
            return session.connection.m_batches.takeLast();
        };

        // Without a call every parameter reads as null.
        QVERIFY(module.getParamValue(0).isNull() && module.isParamNull(0));

        // The expected text is spelled out here instead of being built by R::status, which pins
        // the exact form down to its blanks.
        module.sendResult(-3);
        QCOMPARE(sent(), QStringLiteral("{ FunctionCallEvent 0 { { result \"-3\"} } }"));

        module.startResult(0);
        module.addReturnInteger(1, false, 42);
        // Quote, backslash, braces and dollar each get a backslash in front; the line feed becomes
        // a backslash and an n.
        module.addReturnString(2, false, QStringLiteral("a\"b\\c{d}$e\nf"));
        module.addReturnString(3, true, QString());
        module.endResult();
        QCOMPARE(sent(), R::values(0, {R::string(3, QString(), true), R::string(2, QStringLiteral("a\\\"b\\\\c\\{d\\}\\$e\\nf")),
                                       R::integer(1, 42)}));

        // An error keeps status 0. It is marked by a text that starts with "error:" in a record
        // numbered 0, with a null record in front of it.
        module.returnError(QStringLiteral("no {such} widget"));
        QCOMPARE(sent(), R::values(0, {R::string(0, QString(), true), R::string(0, QStringLiteral("error:no \\{such\\} widget"))}));
    }

    // QA sequences address widgets by the names from their window down.
    void widgetPathsNameEveryLevelOfTheWindow()
    {
        QWidget window;
        window.setObjectName(QStringLiteral("main"));
        // Left without an object name, so the path falls back to its class name and the middle
        // part reads QWidget.
        auto* box = new QWidget(&window);
        auto* field = new QLineEdit(box);
        field->setObjectName(QStringLiteral("name"));
        QCOMPARE(FCExtension::getPathFromWidget(field), QStringLiteral("main/QWidget/name"));
        QCOMPARE(FCExtension::getPathFromWidget(&window), QStringLiteral("main"));
        QCOMPARE(FCExtension::getPathFromWidget(nullptr), QString());
    }

    void unknownModulesAndFunctions_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("function");
        QTest::addColumn<int>("status");
        QTest::newRow("standard") << "standard" << "nosuchfunction" << -1;
        QTest::newRow("debugger") << "debugger" << "nosuchfunction" << -1;
        QTest::newRow("formedit") << "formedit" << "nosuchfunction" << -1;
        // The answer is -1 and not -2: the module name qa is accepted, only the function is
        // unknown.
        QTest::newRow("qa module") << "qa" << "getattribute" << -1;
        // Unlike function names, module names are compared with their letter case. "Standard" gets
        // the same -2 as a library that does not exist.
        QTest::newRow("module case matters") << "Standard" << "getenv" << -2;
        QTest::newRow("no such library") << "nosuchmodule" << "f" << -2;
    }
    void unknownModulesAndFunctions()
    {
        QFETCH(QString, module);
        QFETCH(QString, function);
        QFETCH(int, status);
        R runtime;
        QCOMPARE(runtime.call(module, function, {QStringLiteral("PATH")}), R::status(status));
    }

    // Every built-in function refuses a wrong number of parameters with -3
    // and does nothing.
    void wrongParameterCountsAnswerMinusThree_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("function");
        QTest::addColumn<int>("count");
        // Each pair holds a function and its right number of parameters. The loop makes a row with
        // one more and, where possible, one with one less: setenv (2) is called with 3 and 1,
        // clipboardget (0) only with 1. clearimagecache is left out because it takes any number of
        // keys.
        QList<QPair<QString, int>> const standard = {
            {"execute", 2}, {"shellexec", 1}, {"launchurl", 1}, {"getenv", 1}, {"setenv", 2},
            {"clipboardget", 0}, {"clipboardset", 1}, {"clipboardclear", 0}, {"clipboardadd", 1},
            {"openfiledialog", 3}, {"savefiledialog", 3}, {"opendirectorydialog", 2}, {"hardcopy", 0},
            {"clientinfo", 1}, {"mdicontainerexists", 1}, {"mdichildcount", 1}};
        for (auto const& f : standard) {
            QTest::addRow("standard.%s +1", qPrintable(f.first)) << "standard" << f.first << f.second + 1;
            if (f.second > 0)
                QTest::addRow("standard.%s -1", qPrintable(f.first)) << "standard" << f.first << f.second - 1;
        }
        // From here on the number is the wrong count itself, not the right one.
        QTest::newRow("debugger.getdebug") << "debugger" << "getdebug" << 1;
        QTest::newRow("debugger.setdebug") << "debugger" << "setdebug" << 0;
        QTest::newRow("debugger.log") << "debugger" << "log" << 2;
        QTest::newRow("formedit.getclickednode") << "formedit" << "getclickednode" << 1;
        QTest::newRow("formedit.setformseditable") << "formedit" << "setformseditable" << 1;
    }
    void wrongParameterCountsAnswerMinusThree()
    {
        QFETCH(QString, module);
        QFETCH(QString, function);
        QFETCH(int, count);
        R runtime;
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        QStringList params;
        // All parameters are the same word, so a setenv that ran in spite of the count would
        // define a variable of that name, and a clipboardset would replace "kept". The checks
        // after the call look for both, and for a dialog left open.
        for (int i = 0; i < count; ++i)
            params << QStringLiteral("ZEL_FC_WRONGCOUNT");
        QCOMPARE(runtime.call(module, function, params), R::status(-3));
        QVERIFY(!qEnvironmentVariableIsSet("ZEL_FC_WRONGCOUNT"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
        QVERIFY(!QApplication::activeModalWidget());
    }

    void functionNamesIgnoreLetterCase()
    {
        R runtime;
        qputenv("ZEL_FC_CASE", "x");
        QCOMPARE(runtime.call("standard", "GetEnv", {"ZEL_FC_CASE"}), R::values(0, {R::string(1, "x")}));
    }

    void environmentIsReadAndSet()
    {
        R runtime;
        // The value ends in a backslash, a line feed and c. The first two are escaped one by one,
        // so the answer ends in three backslashes followed by nc.
        qputenv("ZEL_FC_ENV", "a\"{b}$\\\nc");
        qunsetenv("ZEL_FC_UNSET");
        QCOMPARE(runtime.call("standard", "getenv", {"ZEL_FC_ENV"}),
                 R::values(0, {R::string(1, "a\\\"\\{b\\}\\$\\\\\\nc")}));
        // An unset variable is no failure: the status is 0 and the value is null.
        QCOMPARE(runtime.call("standard", "getenv", {"ZEL_FC_UNSET"}), R::values(0, {R::string(1, QString(), true)}));

        QCOMPARE(runtime.call("standard", "setenv", {"ZEL_FC_SET", "v a l"}), R::status(0));
        QCOMPARE(qgetenv("ZEL_FC_SET"), QByteArray("v a l"));
        // The first = in an environment entry ends the name, so this call could end up defining A.
        // It must be refused, and A must stay unset.
        QCOMPARE(runtime.call("standard", "setenv", {"A=B", "x"}), R::status(-3));
        QCOMPARE(runtime.call("standard", "setenv", {"", "x"}), R::status(-3));
        QVERIFY(!qEnvironmentVariableIsSet("A"));
    }

    void clipboardIsReadAndChanged()
    {
        R runtime;
        QCOMPARE(runtime.call("standard", "clipboardset", {"abc"}), R::status(0));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("abc"));
        // The text is appended to "abc" as it is; the braces are escaped only in the answer of
        // clipboardget.
        QCOMPARE(runtime.call("standard", "clipboardadd", {"{def}"}), R::status(0));
        QCOMPARE(runtime.call("standard", "clipboardget"), R::values(0, {R::string(1, "abc\\{def\\}")}));
        QCOMPARE(runtime.call("standard", "clipboardclear"), R::status(0));
        // A cleared clipboard answers an empty text, not a null one as getenv does for an unset
        // variable.
        QCOMPARE(runtime.call("standard", "clipboardget"), R::values(0, {R::string(1, QString())}));
    }

    // Programs get their arguments as a list: nothing in the command line
    // reaches a shell. Waiting answers the exit code.
    void executeStartsProgramsWithoutShell()
    {
        QTemporaryDir dir;
        QString const script = dir.filePath("args.sh");
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The script writes its arguments, one to a line, into the file out beside itself. It
        // leaves with 7, a code that cannot be confused with plain success or with a common
        // failure code.
        file.write("printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/out\"\nexit 7\n");
        file.close();
        R runtime;
        RecordingSink sink;
        QSignalSpy logs(&sink, &RecordingSink::logWritten);

        // The quotes only group: "a b" arrives as one argument, "$HOME;touch" as the next and the
        // path of pwned as the last. A shell would have put in the home folder, ended the command
        // at the semicolon and created pwned.
        QString const commandLine = QStringLiteral("/bin/sh %1 \"a b\" $HOME;touch %2").arg(script, dir.filePath("pwned"));
        QCOMPARE(runtime.call("standard", "execute", {commandLine, "1"}), R::values(0, {R::integer(1, 7)}));
        QCOMPARE(readFile(dir.filePath("out")), QStringLiteral("a b\n$HOME;touch\n%1\n").arg(dir.filePath("pwned")));
        QVERIFY(!QFile::exists(dir.filePath("pwned")));
        bool logged = false;
        // Column 2 of the signal holds the text of the message.
        for (QList<QVariant> const& line : logs)
            logged = logged || line.at(2).toString().startsWith(QStringLiteral("Starting program \"/bin/sh\""));
        QVERIFY(logged);

        // With "0" the call does not wait: it answers 0 although the script leaves with 7. The
        // output may come after the answer, so the file is polled until it replaces that of the
        // first run.
        QCOMPARE(runtime.call("standard", "execute", {QStringLiteral("/bin/sh %1 detached").arg(script), "0"}),
                 R::values(0, {R::integer(1, 0)}));
        QTRY_COMPARE(readFile(dir.filePath("out")), QStringLiteral("detached\n"));

        // A program that cannot be started gives a failed call, not an exit code.
        QCOMPARE(runtime.call("standard", "execute", {dir.filePath("missing-program"), "1"}), R::status(-3));
        QCOMPARE(runtime.call("standard", "execute", {"", "0"}), R::status(-3));
    }

    void shellexecRunsTheShell()
    {
        QTemporaryDir dir;
        R runtime;
        QString const out = dir.filePath("sum");
        // Both the arithmetic and the redirection need a shell, so a 5 in the file proves that one
        // ran. The answer says nothing about the command having finished, which is why the file is
        // polled.
        QCOMPARE(runtime.call("standard", "shellexec", {QStringLiteral("echo $((2+3)) > %1").arg(out)}), R::status(0));
        QTRY_COMPARE(readFile(out), QStringLiteral("5\n"));
        QCOMPARE(runtime.call("standard", "shellexec", {"  "}), R::status(-3));
    }

    void launchurlOpensWithTheDesktop()
    {
        UrlSink sink;
        // The scheme belongs to this test alone, so the URL is delivered to the sink in this
        // process and no desktop program is started.
        QDesktopServices::setUrlHandler(QStringLiteral("zeltest"), &sink, "open");
        R runtime;
        QCOMPARE(runtime.call("standard", "launchurl", {"zeltest://host/doc?x=1"}), R::status(0));
        QCOMPARE(sink.m_urls, QList<QUrl>{QUrl(QStringLiteral("zeltest://host/doc?x=1"))});
        QCOMPARE(runtime.call("standard", "launchurl", {" "}), R::status(-3));
        QDesktopServices::unsetUrlHandler(QStringLiteral("zeltest"));
    }

    // While a protocol log is replayed nothing acts outside the client;
    // reading still works.
    void replayedCallsDoNotActOutside()
    {
        QTemporaryDir dir;
        UrlSink sink;
        QDesktopServices::setUrlHandler(QStringLiteral("zeltest"), &sink, "open");
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        qunsetenv("ZEL_FC_REPLAY");
        // The argument makes this session a replayed one; the other tests run live sessions.
        R runtime(true);
        RecordingSink diagnostics;
        QSignalSpy logs(&diagnostics, &RecordingSink::logWritten);

        // execute and shellexec would both create the same file x, so a single check at the end
        // covers the two.
        QString const touch = QStringLiteral("touch %1").arg(dir.filePath("x"));
        QCOMPARE(runtime.call("standard", "execute", {"/usr/bin/" + touch, "1"}), R::status(-3));
        QCOMPARE(runtime.call("standard", "shellexec", {touch}), R::status(-3));
        QCOMPARE(runtime.call("standard", "launchurl", {"zeltest://replayed"}), R::status(-3));
        QCOMPARE(runtime.call("standard", "setenv", {"ZEL_FC_REPLAY", "1"}), R::status(-3));
        QCOMPARE(runtime.call("standard", "clipboardset", {"replayed"}), R::status(-3));
        QCOMPARE(runtime.call("standard", "clipboardget"), R::values(0, {R::string(1, "kept")}));

        // Nothing replayed may run: time for a late start.
        QTest::qWait(100);
        QVERIFY(!QFile::exists(dir.filePath("x")));
        QVERIFY(sink.m_urls.isEmpty());
        QVERIFY(!qEnvironmentVariableIsSet("ZEL_FC_REPLAY"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
        int said = 0;
        for (QList<QVariant> const& line : logs)
            said += line.at(2).toString().contains(QStringLiteral("not executed while a protocol log is replayed"));
        // The five refused calls are execute, shellexec, launchurl, setenv and clipboardset, with
        // one message each; clipboardget only reads and adds none. The count also shows that each
        // -3 came from the replay and not from bad parameters.
        QCOMPARE(said, 5);
        QDesktopServices::unsetUrlHandler(QStringLiteral("zeltest"));
    }

    void fileDialogsAnswerTheChosenPath()
    {
        QTemporaryDir dir;
        QString const existing = dir.filePath("report.txt");
        // Creates an empty file, closed again at the end of the statement, because openfiledialog
        // accepts only files that exist.
        QFile(existing).open(QIODevice::WriteOnly);
        R runtime;
        QString title;
        QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
        QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
        // The root holds its focus requests back while a dialog runs.
        bool dialogOpen = false;
        // Picks the path (cancels for a null one) once the dialog, whose
        // file model loads behind it, shows the expected selection.
        auto choose = [&](QString const& path, QString const& expected) {
            // path and expected are copied, since they end with the call of choose while the
            // action runs later. The variables taken by reference belong to the test and are still
            // there when the dialog is up.
            return [&, path, expected](QFileDialog* dialog) {
                title = dialog->windowTitle();
                // Read while the dialog is up; once the call has returned, the flag must be down
                // again.
                dialogOpen = runtime.view()->getMainNode()->testFlag(NUserInterface::DialogOpen);
                mode = dialog->acceptMode();
                fileMode = dialog->fileMode();
                if (path.isNull()) {
                    dialog->reject();
                    return true;
                }
                // Typed as a user would: selectFile leaves a focused name
                // field alone.
                if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); name && !path.isEmpty())
                    name->setText(path);
                // Returning false keeps the timer going, so the next tick types the path and
                // compares again until the file model has caught up.
                if (dialog->selectedFiles() != QStringList{expected})
                    return false;
                // done is protected in QFileDialog but public in QDialog. Called through the base
                // it is still the same virtual function.
                static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
                return true;
            };
        };

        whenDialogIsUp<QFileDialog>(choose(existing, existing));
        QCOMPARE(runtime.call("standard", "openfiledialog", {"Pick one", dir.path(), "Texts (*.txt)"}),
                 R::values(0, {R::string(1, existing)}));
        QCOMPARE(title, QStringLiteral("Pick one"));
        QCOMPARE(fileMode, QFileDialog::ExistingFile);
        QVERIFY(dialogOpen);
        QVERIFY(!runtime.view()->getMainNode()->testFlag(NUserInterface::DialogOpen));

        // A null path makes the action cancel the dialog, so the expected selection is not looked
        // at. The call then answers null with status 0.
        whenDialogIsUp<QFileDialog>(choose(QString(), QString()));
        QCOMPARE(runtime.call("standard", "openfiledialog", {"Pick one", dir.path(), ""}),
                 R::values(0, {R::string(1, QString(), true)}));

        QString const target = dir.filePath("new.txt");
        whenDialogIsUp<QFileDialog>(choose(target, target));
        QCOMPARE(runtime.call("standard", "savefiledialog", {"Save", dir.path(), ""}), R::values(0, {R::string(1, target)}));
        QCOMPARE(mode, QFileDialog::AcceptSave);
        QVERIFY(!QFile::exists(target)); // the dialog only names the file

        // The path is empty but not null: nothing is typed, and the folder the dialog was opened
        // in is accepted as the choice.
        whenDialogIsUp<QFileDialog>(choose(QStringLiteral(""), dir.path()));
        QCOMPARE(runtime.call("standard", "opendirectorydialog", {"Folder", dir.path()}),
                 R::values(0, {R::string(1, dir.path())}));
        QCOMPARE(fileMode, QFileDialog::Directory);
    }

    void hardcopyPrintsTheCurrentWindow()
    {
        R runtime;
        QCOMPARE(runtime.call("standard", "hardcopy"), R::status(-3)); // no window yet

        QWidget window;
        window.resize(120, 80);
        window.show();
        // hardcopy takes the window from the main node, and its dialog must get that window as
        // parent.
        runtime.view()->getMainNode()->setMainWidget(&window);
        QPointer<QWidget> dialogParent;
        whenDialogIsUp<QDialog>([&](QDialog* dialog) {
            dialogParent = dialog->parentWidget();
            dialog->reject();
            return true;
        });
        // Rejecting the dialog is no failed call: the status is 0 and the returned value is 0.
        QCOMPARE(runtime.call("standard", "hardcopy"), R::values(0, {R::integer(1, 0)}));
        QCOMPARE(dialogParent.data(), &window);
        // window is declared after runtime and is therefore destroyed first; the node must not
        // keep pointing to it.
        runtime.view()->getMainNode()->setMainWidget(nullptr);
    }

    void clearimagecacheRemovesCachedImages()
    {
        R runtime;
        QPixmap const pixmap(4, 4);
        QPixmapCache::insert(QStringLiteral("img/a.png"), pixmap);
        QPixmapCache::insert(QStringLiteral("img/b.png"), pixmap);
        QPixmap found;
        // A named key removes that image alone; the call without parameters further down empties
        // the cache.
        QCOMPARE(runtime.call("standard", "clearimagecache", {"img/a.png"}), R::status(0));
        QVERIFY(!QPixmapCache::find(QStringLiteral("img/a.png"), &found));
        QVERIFY(QPixmapCache::find(QStringLiteral("img/b.png"), &found));
        QCOMPARE(runtime.call("standard", "clearimagecache"), R::status(0));
        QVERIFY(!QPixmapCache::find(QStringLiteral("img/b.png"), &found));
    }

    // The resource cache on disk goes with the in-memory one: all of it, or
    // the keys named.
    void clearimagecacheClearsTheResourceCache()
    {
        R runtime;
        QList<QStringList> cleared;
        FCStandard::setResourceCacheClearer([&](QStringList const& keys) { cleared << keys; });
        QCOMPARE(runtime.call("standard", "clearimagecache", {"http://h/a.png", "b.png"}), R::status(0));
        QCOMPARE(runtime.call("standard", "clearimagecache"), R::status(0));
        // The clearer is set for the class, not for a session, and it refers to the local list, so
        // it is taken back before the list ends.
        FCStandard::setResourceCacheClearer(nullptr);
        // The empty list comes from the call without parameters and stands for the whole cache.
        QCOMPARE(cleared, QList<QStringList>({{"http://h/a.png", "b.png"}, {}}));
    }

    void clientinfoAnswersByKey()
    {
        QTemporaryDir cache;
        QByteArray const previous = qgetenv("XDG_CACHE_HOME");
        // Set before the session starts, so that the cache folder is looked up and created below
        // the temporary folder and not in the user's own cache.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        R runtime;
        QCOMPARE(runtime.call("standard", "clientinfo", {"version"}),
                 R::values(0, {R::string(1, Utilities::getFE_VERSIONBUILD())}));
        QCOMPARE(runtime.call("standard", "clientinfo", {"Name"}), R::values(0, {R::string(1, Utilities::getFE_NAME())}));

        QString const answer = runtime.call("standard", "clientinfo", {"ftcachefolder"});
        QString const folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/ftcache";
        QVERIFY(folder.startsWith(cache.path()));
        QCOMPARE(answer, R::values(0, {R::string(1, folder)}));
        // The temporary folder was empty at the start, so asking for the folder also has to create
        // it.
        QVERIFY(QFileInfo(folder).isDir());

        QCOMPARE(runtime.call("standard", "clientinfo", {"password"}), R::status(-3));
        qputenv("XDG_CACHE_HOME", previous);
    }

    // The other sessions of this client answer the MDI queries.
    void mdiQueriesLookAtTheRunningPrograms()
    {
        // Each R is a session of this one process and stays open to the end of the test, so the
        // last one can ask about the three before it.
        R container(false, "{type \"container\"}{name \"main\"}");
        R child(false, "{type \"child\"}{container \"main\"}");
        R orphan(false, "{type \"child\"}{container \"other\"}");
        R runtime;
        QCOMPARE(runtime.call("standard", "mdicontainerexists", {"main"}), R::values(0, {R::integer(1, 1)}));
        // "other" is known only as the container that the orphan asks for. No session is a
        // container of that name, so the answer is 0.
        QCOMPARE(runtime.call("standard", "mdicontainerexists", {"other"}), R::values(0, {R::integer(1, 0)}));
        // Only child names main as its container; the orphan is not counted.
        QCOMPARE(runtime.call("standard", "mdichildcount", {"main"}), R::values(0, {R::integer(1, 1)}));
        QCOMPARE(runtime.call("standard", "mdichildcount", {"none"}), R::values(0, {R::integer(1, 0)}));
        // The orphan's container does not exist: the user is told.
        auto errorBox = [] {
            // The box is searched for afresh on every call, because it may come up only after the
            // queries have been answered. Until it is visible the result is null, and QTRY_VERIFY
            // keeps trying.
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box && box->isVisible() && box->windowTitle() == QStringLiteral("MDI Error"))
                    return box;
            }
            return static_cast<QMessageBox*>(nullptr);
        };
        QTRY_VERIFY(errorBox());
        QCOMPARE(errorBox()->text(), QStringLiteral("The container 'other' doesn't exist"));
        errorBox()->close();
    }

    void debuggerModule()
    {
        R runtime;
        RecordingSink sink;
        QSignalSpy logs(&sink, &RecordingSink::logWritten);
        QCOMPARE(runtime.call("debugger", "setdebug", {"1"}), R::status(0));
        QVERIFY(sink.isDebug());
        QCOMPARE(runtime.call("debugger", "getdebug"), R::values(0, {R::integer(1, 1)}));
        QCOMPARE(runtime.call("debugger", "setdebug", {"0"}), R::status(0));
        QCOMPARE(runtime.call("debugger", "getdebug"), R::values(0, {R::integer(1, 0)}));
        QCOMPARE(runtime.call("debugger", "log", {"checkpoint 7"}), R::status(0));
        bool logged = false;
        // Column 3 holds the id of the session as text, so the message must also be credited to
        // the session that made the call.
        for (QList<QVariant> const& line : logs)
            logged = logged || (line.at(2).toString() == QStringLiteral("checkpoint 7")
                                && line.at(3).toString() == QString::number(runtime.session()->id()));
        QVERIFY(logged);
    }

    void formeditModule()
    {
        R runtime;
        // Nothing has been clicked in this new session; that is answered as the value -1, not as a
        // failed status.
        QCOMPARE(runtime.call("formedit", "getclickednode"), R::values(0, {R::integer(1, -1)}));
        QCOMPARE(runtime.call("formedit", "setformseditable", {"0", "1"}), R::status(-3));
    }

    // The call node leaves the session with its answer; a later order that
    // removes it finds nothing pending.
    void answeredCallIsReleased()
    {
        R runtime;
        // Only the first 30 characters are compared: the clipboard text further on depends on what
        // earlier tests left there.
        QCOMPARE(runtime.call("standard", "clipboardget").left(30), R::values(0, {}).left(30));
        // A pending call is visible in three places, the view's node, the dispatcher's current
        // call and the controller's flag, and all three must be clear.
        QVERIFY(!runtime.view()->getFunctionCallNode());
        QVERIFY(!runtime.session()->getFunctionCall()->getCurrentCall());
        QVERIFY(!runtime.view()->getControllerUI()->functionCallPending());
    }

    // The monitor's entry points reach the session of a known id and
    // nothing else.
    void monitorEntryPointsIgnoreUnknownIds()
    {
        R runtime;
        int const id = runtime.session()->id();
        // Far above the ids in use, so that no open session can have it.
        int const unknown = id + 100000;
        int const sessions = CFEAui::getSessions().size();

        // This is a complete opening order, so the session count compared below would grow if an
        // unknown id led to a new session.
        VNR_processAUIOrder(unknown, QStringLiteral("meta Connection{{protocolVersion \"102\"}{interfaceVersion \"110\"}}"));
        VNR_tryTerminate(unknown);
        VNR_switchTo(unknown);
        QCOMPARE(CFEAui::getSessions().size(), sessions);
        QVERIFY(!CFEAui::getSession(unknown));
        QCOMPARE(runtime.receive(200), QByteArray()); // no close request

        // The same entry point with the known id does change the session, so the silence above is
        // owed to the id and not to an order that has no effect.
        VNR_processAUIOrder(id, QStringLiteral("om 90{{un 0{{name \"renamed\"}}}}"));
        QCOMPARE(runtime.view()->getMainNode()->getAttribute(NAttr::Name), QStringLiteral("renamed"));
    }
};

ZEL_TEST(TestFunctionCall);

} // namespace functioncall

#include "tst_functioncall.moc"
