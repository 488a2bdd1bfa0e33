#include "controller/http/urlkeys.h"
#include "controller/session/cfeaui.h"
#include "exe-monitor/config/httpshortcut.h"
#include "exe-monitor/config/loginbox.h"
#include "exe-monitor/config/passwordsmanager.h"
#include "exe-monitor/connection/cbehttp.h"
#include "exe-monitor/foundation/connectionsettings.h"
#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"
#include "tests/httpsupport/httpservers.h"
#include "tests/httpsupport/loginboxscript.h"
#include "tests/support/modalanswer.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/endtoendsession.h"
#include "tests/view/webpages.h"
#include "view/widget/wwebcontainer.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QNetworkRequest>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebFrame>
#include <QWebView>

#include <functional>
#include <memory>

namespace webcomponentendtoend {

using EndToEnd::activeWindow;
using EndToEnd::nextEvents;

// Pages load in the page engine's own time: long on a loaded machine.
int const PageTimeout = 30000;

void writeFile(QString const& path, QByteArray const& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// The user answers the next file chooser. The queue's scripted answer,
// which accepts a chooser as it opens, is off until the chooser shows and
// back for the boxes that follow it (the overwrite question).
void answerChooserAsUser(std::function<void(QFileDialog*)> const& answer)
{
    QByteArray const scripted = qgetenv("ZEL_MESSAGEBOX_ANSWER");
    qunsetenv("ZEL_MESSAGEBOX_ANSWER");
    answerModalDialog<QFileDialog>([scripted, answer](QFileDialog* dialog) {
        qputenv("ZEL_MESSAGEBOX_ANSWER", scripted);
        answer(dialog);
    });
}

// The component page of the tests: it records what the client calls in
// "calls", and runs "then" once the client called onICHostReady.
QByteArray const ProbePage =
    "<html><head><title>probe</title><script>\n"
    "var calls = [];\n"
    "function onICHostReady(version) {\n"
    "  calls.push('ready ' + version);\n"
    "  gICAPI.onData = function(v) { calls.push('data ' + v); };\n"
    "  gICAPI.onProperty = function(p) { calls.push('property ' + p); };\n"
    "  gICAPI.onFocus = function(f) { calls.push('focus ' + f); };\n"
    "}\n"
    "function askFocus() { setTimeout(function() { calls.push('SetFocus ' + gICAPI.SetFocus()); }, 0); }\n"
    "</script></head><body>probe</body></html>\n";

// A component page with one input, at the page's top left corner, that
// asks for the field's focus when it gets the page's.
QByteArray const TypingPage = WebPages::readyPage(
    "typing", QByteArray(),
    "<input id=\"typed\" style=\"position:absolute;left:0;top:0;width:150px;height:30px\""
    " onfocus=\"gICAPI.SetFocus()\">");

// A window with a current Edit (14) and a WebComponent field (24) of the
// component type given, with one property; its dialog has the actions
// "zoom" (active) and "off" (inactive), shown nowhere.
QByteArray program(QByteArray const& componentType)
{
    return "om 1{{an -1 UserInterface 0{{name \"web\"}{text \"Web\"}{currentWindow \"10\"}{focus \"14\"}"
           "{runtimeStatus \"interactive\"}}{"
           "{Window 10{{name \"w\"}{text \"Web window\"}}{"
           "{Form 11{{name \"f\"}}{{Grid 12{}{"
           "{FormField 14{{name \"who\"}{colName \"who\"}{active \"1\"}{dialogType \"Input\"}{value \"x\"}}"
           "{{Edit 15{{width \"10\"}}{}}}}"
           "{FormField 24{{name \"probe\"}{colName \"probe\"}{active \"1\"}{dialogType \"Input\"}{value \"v0\"}}"
           "{{WebComponent 25{{posY \"1\"}{componentType \""
        + componentType
        + "\"}{width \"200px\"}{height \"100px\"}{sizePolicy \"fixed\"}}"
          "{{PropertyDict 26{}{{Property 27{{name \"a\"}{value \"x\"}}{}}}}}}}}"
          "}}}}"
          "{Dialog 30{{active \"1\"}}{{DialogInfo 31{{dialogType \"Input\"}}{}}"
          "{Action 32{{name \"zoom\"}{active \"1\"}{defaultView \"no\"}}{}}"
          "{Action 33{{name \"off\"}{active \"0\"}{defaultView \"no\"}}{}}}}"
          "}}}}}\n";
}

// A window with two Image fields shown as browsers (24 and 34), empty.
QByteArray const BrowserProgram =
    "om 1{{an -1 UserInterface 0{{name \"web\"}{text \"Web\"}{currentWindow \"10\"}{focus \"14\"}"
    "{runtimeStatus \"interactive\"}}{"
    "{StyleList 90{}{{Style 91{{name \"Image\"}}{{StyleAttribute 92{{name \"imageContainerType\"}"
    "{value \"browser\"}}{}}}}}}"
    "{Window 10{{name \"w\"}{text \"Browser window\"}}{"
    "{Form 11{{name \"f\"}}{{Grid 12{}{"
    "{FormField 14{{name \"who\"}{colName \"who\"}{active \"1\"}{dialogType \"Input\"}{value \"x\"}}"
    "{{Edit 15{{width \"10\"}}{}}}}"
    "{FormField 24{{name \"one\"}{colName \"one\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Image 25{{posY \"1\"}{width \"300px\"}{height \"150px\"}{sizePolicy \"fixed\"}{autoScale \"1\"}}{}}}}"
    "{FormField 34{{name \"two\"}{colName \"two\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Image 35{{posY \"12\"}{width \"300px\"}{height \"150px\"}{sizePolicy \"fixed\"}{autoScale \"1\"}}{}}}}"
    "}}}}"
    "{Dialog 30{{active \"1\"}}{{DialogInfo 31{{dialogType \"Input\"}}{}}}}"
    "}}}}}\n";

using WebPages::evaluate;

QString calls(WWebContainer* container)
{
    return evaluate(container, QStringLiteral("calls.join('|')")).toString();
}

// A session that runs program(componentType), with the log of web
// containers recorded (the monitor first: the recorder stands in front of
// it); `page` is the component's container once it shows.
struct ComponentSession {
    explicit ComponentSession(QByteArray const& componentType)
    {
        if (s.start(program(componentType), QStringLiteral("Web window")))
            page = EndToEnd::widget<WWebContainer>(QStringLiteral("w_FormField_probe"));
    }
    QStringList logged() const { return log.texts(LogMessage::WebContainer); }

    Monitor* monitor = Monitor::getInstance();
    RecordingSink log;
    EndToEnd::RuntimeSession s;
    QPointer<WWebContainer> page;
};

// Web components and browser fields in the whole client: component pages
// in a temporary web components folder talk to a runtime on 127.0.0.1
// through the script bridge; browser fields load pages from a real nginx.
class TestWebComponentEndToEnd : public QObject {
    Q_OBJECT
    QTemporaryDir m_Dir;
    QString m_Components;

private slots:
    void initTestCase()
    {
        m_Components = m_Dir.filePath(QStringLiteral("webcomponents"));
        ConnectionSettings::setWebComponentPath(QUrl::fromLocalFile(m_Components).toString() + QLatin1Char('/'));
        ConnectionSettings::setFileTransferCacheLocation(m_Dir.filePath(QStringLiteral("ftcache")));
        writeFile(m_Components + QStringLiteral("/probe/probe.html"), ProbePage);
        writeFile(m_Components + QStringLiteral("/typing/typing.html"), TypingPage);
        writeFile(m_Dir.filePath(QStringLiteral("outside.html")), "<html><body>outside</body></html>");
        writeFile(m_Dir.filePath(QStringLiteral("ftcache/secret.html")), "<html><body>secret</body></html>");
    }
    void cleanupTestCase() { ConnectionSettings::setWebComponentPath(QString()); }

    // The page gets the properties, then the value, once ready; its SetData
    // counts only while the field is current; its SetFocus waits for the
    // runtime's answer, and the value it set then reaches the runtime.
    void bridgeWithTheRuntime()
    {
        ComponentSession c("probe");
        EndToEnd::RuntimeSession& s = c.s;
        WWebContainer* page = c.page;
        QVERIFY(page);
        QTRY_COMPARE_WITH_TIMEOUT(calls(page), QStringLiteral("ready 1|property { 'a' : 'x' }|data v0"), PageTimeout);
        QVERIFY(c.logged().contains(QStringLiteral("[Internal] Bridge object gICAPI created")));

        QCOMPARE(evaluate(page, QStringLiteral("gICAPI.SetData('early')")).toBool(), false);
        QCOMPARE(nextEvents(s.runtime, 500), QString());

        // The runtime answers the focus request while the page's call waits
        // (sending does not run the event loop, which the waiting call holds).
        QTimer::singleShot(700, [&] { s.runtime.send("om 2{{un 0{{focus \"24\"}}}}\n"); });
        evaluate(page, QStringLiteral("askFocus()"));
        QTRY_VERIFY_WITH_TIMEOUT(calls(page).endsWith(QLatin1String("SetFocus true")), PageTimeout);
        QString const request = nextEvents(s.runtime);
        QVERIFY2(request.contains(QLatin1String("24")), qPrintable(request));
        QVERIFY(calls(page).contains(QLatin1String("focus true")));
        QCOMPARE(evaluate(page, QStringLiteral("gICAPI.SetData('typed')")).toBool(), true);

        // Leaving the field reports the page's value.
        auto* edit = EndToEnd::widget<QLineEdit>(QStringLiteral("w_FormField_who"));
        QVERIFY(edit);
        QTest::mouseClick(edit, Qt::LeftButton);
        QString const events = nextEvents(s.runtime);
        QVERIFY2(events.contains(QLatin1String("{value \"typed\"}")), qPrintable(events));
        QVERIFY(!QTest::currentTestFailed());
    }

    // A click into the page's input while the field is not current: the
    // input's focus handler asks for the field's focus and waits for it.
    // The person types at once (0.15 s after the click), the runtime
    // answers later (0.6 s after it): the keys wait for the focus and reach
    // the page's input; the field being left keeps its text.
    void keysTypedWhileThePageAsksForTheFocus()
    {
        ComponentSession c("typing");
        EndToEnd::RuntimeSession& s = c.s;
        WWebContainer* page = c.page;
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(page, QStringLiteral("ready")).toBool(), PageTimeout);
        auto* who = EndToEnd::widget<QLineEdit>(QStringLiteral("w_FormField_who"));
        QVERIFY(who);
        QVERIFY(EndToEnd::waitForFocus(who));
        bool typed = false;
        bool answered = false;
        // The click's press waits inside the page's focus handler: the keys
        // and the answer come from timers of their own.
        QTimer typing;
        typing.setSingleShot(true);
        QObject::connect(&typing, &QTimer::timeout, [&] {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
            typed = true;
        });
        QTimer answering;
        answering.setSingleShot(true);
        QObject::connect(&answering, &QTimer::timeout, [&] {
            s.runtime.send("om 2{{un 0{{focus \"24\"}}}}\n");
            answered = true;
        });
        typing.start(150);
        answering.start(600);
        QTest::mouseClick(page->webView(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
        QTRY_VERIFY_WITH_TIMEOUT(typed && answered, PageTimeout);
        QString const request = nextEvents(s.runtime);
        QVERIFY2(request.contains(QLatin1String("{idRef \"24\"}{cursor")), qPrintable(request));
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, QStringLiteral("document.getElementById('typed').value")).toString(),
                                  QStringLiteral("abc"), PageTimeout);
        QCOMPARE(who->text(), QStringLiteral("x"));
    }

    // The page performs an action of the field's window by name and learns
    // whether it could: only an existing, active one is sent.
    void actionFromThePage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("performed");
        QTest::addColumn<QString>("events");
        QTest::newRow("active") << "zoom" << true << QStringLiteral("{ActionEvent 0{{idRef \"32\"}}{}}");
        QTest::newRow("inactive") << "off" << false << QString();
        QTest::newRow("missing") << "nothing" << false << QString();
    }
    void actionFromThePage()
    {
        QFETCH(QString, name);
        QFETCH(bool, performed);
        QFETCH(QString, events);
        ComponentSession c("probe");
        WWebContainer* page = c.page;
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(calls(page).startsWith(QLatin1String("ready")), PageTimeout);
        QCOMPARE(evaluate(page, QStringLiteral("gICAPI.Action('%1')").arg(name)).toBool(), performed);
        QCOMPARE(nextEvents(c.s.runtime, events.isEmpty() ? 500 : 5000), events);
    }

    // The field goes while the page waits in SetFocus: the call ends with
    // false and the client goes on.
    void focusWaitEndsWithTheField()
    {
        ComponentSession c("probe");
        EndToEnd::RuntimeSession& s = c.s;
        QPointer<WWebContainer> page = c.page;
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(calls(page).startsWith(QLatin1String("ready")), PageTimeout);
        QTimer::singleShot(700, [&] { s.runtime.send("om 2{{rn 24}}\n"); });
        evaluate(page, QStringLiteral("askFocus()"));
        QTRY_VERIFY_WITH_TIMEOUT(!page, PageTimeout);
        // The session still answers.
        s.answer("om 3{{un 14{{value \"still\"}}}}\n");
        QTRY_COMPARE_WITH_TIMEOUT(EndToEnd::widget<QLineEdit>(QStringLiteral("w_FormField_who"))->text(), QStringLiteral("still"), PageTimeout);
    }

    // The page calls SetFocus again while its first call waits: both calls
    // end once the runtime gave the field the focus.
    void nestedFocusCallsBothEnd()
    {
        ComponentSession c("probe");
        EndToEnd::RuntimeSession& s = c.s;
        WWebContainer* page = c.page;
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(calls(page).startsWith(QLatin1String("ready")), PageTimeout);
        QTimer::singleShot(1500, [&] { s.runtime.send("om 2{{un 0{{focus \"24\"}}}}\n"); });
        evaluate(page, QStringLiteral("askFocus(); askFocus()"));
        QTRY_COMPARE_WITH_TIMEOUT(calls(page).count(QStringLiteral("SetFocus true")), 2, PageTimeout);
    }

    // What a component page may load: its own folder, not the folder above,
    // not the runtime's files; a type that is no plain name loads nothing.
    void loadRules()
    {
        ComponentSession c("probe");
        EndToEnd::RuntimeSession& s = c.s;
        WWebContainer* page = c.page;
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(calls(page).startsWith(QLatin1String("ready")), PageTimeout);
        QString const secret = QUrl::fromLocalFile(m_Dir.filePath(QStringLiteral("ftcache/secret.html"))).toString();
        evaluate(page, QStringLiteral("var f = document.createElement('iframe'); f.src = '../../outside.html';"
                                      "document.body.appendChild(f);"
                                      "var g = document.createElement('iframe'); g.src = '%1';"
                                      "document.body.appendChild(g);")
                           .arg(secret));
        QString const outside = QUrl::fromLocalFile(m_Dir.filePath(QStringLiteral("outside.html"))).toString();
        QTRY_VERIFY_WITH_TIMEOUT(c.logged().contains(QStringLiteral("[Internal] Refused request : ") + outside), PageTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(c.logged().contains(QStringLiteral("[Internal] Refused request : ") + secret), PageTimeout);
        for (QWebFrame* frame : page->webView()->page()->mainFrame()->childFrames())
            QVERIFY(!frame->toPlainText().contains(QLatin1String("outside")) && !frame->toPlainText().contains(QLatin1String("secret")));

        s.answer("om 2{{rn 24}}\n");
        s.runtime.send("om 3{{an 12 FormField 44{{name \"bad\"}{colName \"bad\"}{active \"1\"}{dialogType \"Input\"}}"
                       "{{WebComponent 45{{posY \"5\"}{componentType \"..\"}}{}}}}}\n");
        QTRY_VERIFY2(c.logged().contains(QStringLiteral("[Internal] Refused componentType : ..")),
                     qPrintable(c.log.texts().join(QLatin1Char('\n'))));
        auto* bad = EndToEnd::widget<WWebContainer>(QStringLiteral("w_FormField_bad"));
        QVERIFY(bad);
        // Nothing may load: time for a late request.
        QTest::qWait(200);
        QVERIFY(bad->webView()->url().isEmpty());
    }
};

// Browser fields and component pages against a real nginx on 127.0.0.1.
class TestWebPagesFromServer : public QObject {
    Q_OBJECT
    QTemporaryDir m_Dir;
    HttpServers m_Servers;
    QString m_Www;

    QString url(QString const& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_Servers.nginxPort()).arg(path);
    }

private slots:
    void initTestCase()
    {
        // A chooser accepted as proposed saves into the working folder: the
        // test's own, never the build tree, where a file left behind would
        // change the next run.
        QVERIFY(QDir::setCurrent(m_Dir.path()));
        REQUIRE_SERVER(m_Servers, m_Servers.startNginx());
        m_Www = m_Servers.folder() + QStringLiteral("/www");
        writeFile(m_Www + QStringLiteral("/web/page.html"),
                  "<html><head><title>Plain page</title></head><body>plain</body></html>");
        writeFile(m_Www + QStringLiteral("/web/remote.html"),
                  "<html><head><title>remote</title></head><body><script>"
                  "document.title = 'bridge ' + typeof gICAPI;</script></body></html>");
        writeFile(m_Www + QStringLiteral("/cookie/set.html"), "<html><body>cookie set</body></html>");
        writeFile(m_Www + QStringLiteral("/download/data.bin"), QByteArray("downloaded bytes\n"));
        QString const components = m_Dir.filePath(QStringLiteral("webcomponents"));
        ConnectionSettings::setWebComponentPath(QUrl::fromLocalFile(components).toString() + QLatin1Char('/'));
        writeFile(components + QStringLiteral("/away/away.html"),
                  "<html><body><script>function onICHostReady(v) { location.href = '"
                      + url(QStringLiteral("web/remote.html")).toUtf8() + "'; }</script></body></html>");
        qputenv("ZEL_MESSAGEBOX_ANSWER", "Yes");
    }
    void cleanupTestCase()
    {
        ConnectionSettings::setWebComponentPath(QString());
        qunsetenv("ZEL_MESSAGEBOX_ANSWER");
    }

    // Pages, a 404 with its body shown as a page, and a cookie one page got
    // sent by the other.
    void pagesAndCookies()
    {
        EndToEnd::RuntimeSession s;
        QVERIFY(s.start(BrowserProgram, QStringLiteral("Browser window")));
        auto* one = EndToEnd::widget<WWebContainer>(QStringLiteral("w_FormField_one"));
        auto* two = EndToEnd::widget<WWebContainer>(QStringLiteral("w_FormField_two"));
        QVERIFY(one && two);
        QCOMPARE(one->mode(), WebContainerHost::UrlMode);

        s.answer("om 2{{un 24{{value \"" + url(QStringLiteral("web/page.html")).toUtf8() + "\"}}}}\n");
        QTRY_COMPARE_WITH_TIMEOUT(one->titleLabel()->text(), QStringLiteral("Plain page"), PageTimeout);
        QCOMPARE(one->progressBar()->value(), 100);

        s.answer("om 3{{un 24{{value \"" + url(QStringLiteral("web/missing.html")).toUtf8() + "\"}}}}\n");
        QTRY_VERIFY_WITH_TIMEOUT(one->webView()->page()->mainFrame()->toPlainText().contains(QLatin1String("404 Not Found")), PageTimeout);
        QVERIFY(one->backButton()->isEnabled());

        s.answer("om 4{{un 24{{value \"" + url(QStringLiteral("cookie/set.html?n=zelpage&v=one")).toUtf8()
                 + "\"}}}}\n");
        QTRY_VERIFY_WITH_TIMEOUT(one->webView()->page()->mainFrame()->toPlainText().contains(QLatin1String("cookie set")), PageTimeout);
        s.answer("om 5{{un 34{{value \"" + url(QStringLiteral("headers")).toUtf8() + "\"}}}}\n");
        QTRY_VERIFY_WITH_TIMEOUT(two->webView()->page()->mainFrame()->toPlainText().contains(QLatin1String("|zelpage=one|")), PageTimeout);
    }

    // A file the server sends to download lands, whole, where the user
    // chose; an existing file only after Yes.
    void download()
    {
        EndToEnd::RuntimeSession s;
        QVERIFY(s.start(BrowserProgram, QStringLiteral("Browser window")));
        auto* one = EndToEnd::widget<WWebContainer>(QStringLiteral("w_FormField_one"));
        QVERIFY(one);
        QString const target = m_Dir.filePath(QStringLiteral("saved.bin"));
        for (QByteArray const& before : {QByteArray(), QByteArray("old")}) {
            QFile::remove(target);
            if (!before.isEmpty())
                writeFile(target, before);
            answerChooserAsUser([target](QFileDialog* dialog) { chooseFile(dialog, target); });
            // Another address each time: the same one again would not load.
            s.answer("om 2{{un 24{{value \"" + url(QStringLiteral("download/data.bin?") + QString::number(before.size())).toUtf8()
                     + "\"}}}}\n");
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(target).size() == 17, 20000);
            QFile file(target);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("downloaded bytes\n"));
            s.answer("om 3{{un 24{{value \"\"}}}}\n");
        }

        // A failed answer leaves the chosen file as it was.
        Monitor::getInstance();
        RecordingSink log;
        writeFile(target, "keep");
        answerChooserAsUser([target](QFileDialog* dialog) { chooseFile(dialog, target); });
        QString const missing = url(QStringLiteral("download/missing.bin"));
        QMetaObject::invokeMethod(one, "on_downloadRequested", Qt::QueuedConnection,
                                  Q_ARG(QNetworkRequest, QNetworkRequest(QUrl(missing))));
        QTRY_VERIFY_WITH_TIMEOUT(log.texts(LogMessage::WebContainer)
                                     .contains(QStringLiteral("[Internal] Download of %1 failed (404)").arg(missing)),
                                 20000);
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep"));
    }

    // The runtime removes the field, or its window, while the download's
    // chooser runs: the chooser is not the field's, nothing is fetched for
    // a field that is gone, and the session answers the next batch.
    void downloadChooserOutlivesItsField_data()
    {
        QTest::addColumn<QByteArray>("removal");
        QTest::newRow("field") << QByteArray("om 2{{rn 24}}\n");
        QTest::newRow("window") << QByteArray("om 2{{rn 10}}\n");
    }
    void downloadChooserOutlivesItsField()
    {
        QFETCH(QByteArray, removal);
        EndToEnd::RuntimeSession s;
        QVERIFY(s.start(BrowserProgram, QStringLiteral("Browser window")));
        QPointer<WWebContainer> const one = EndToEnd::widget<WWebContainer>(QStringLiteral("w_FormField_one"));
        QVERIFY(one);
        QString const target = m_Dir.filePath(QStringLiteral("never.bin"));
        QFile::remove(target);
        bool answered = false;
        answerChooserAsUser([&answered, &s, one, removal, target](QFileDialog* dialog) {
            QPointer<QFileDialog> const open(dialog);
            s.runtime.send(removal);
            QElapsedTimer clock;
            clock.start();
            while (one && clock.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (open)
                chooseFile(open, target);
            answered = true;
        });
        QMetaObject::invokeMethod(one, "on_downloadRequested", Qt::QueuedConnection,
                                  Q_ARG(QNetworkRequest, QNetworkRequest(QUrl(url(QStringLiteral("download/data.bin"))))));
        QTRY_VERIFY_WITH_TIMEOUT(answered, 60000);
        QVERIFY(!one);
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 20000);
        s.runtime.send("om 3{{an 0 FunctionCall 7000{{moduleName \"standard\"}{name \"getenv\"}{paramCount \"1\"}"
                       "{returnCount \"1\"}}{{FunctionCallParameter 7001{{dataType \"STRING\"}{isNull \"0\"}"
                       "{value \"ZEL_ROAD\"}}{}}}}}\n");
        QString batch;
        QTRY_VERIFY_WITH_TIMEOUT((batch += EndToEnd::nextEvents(s.runtime, 500)).contains(QLatin1String("FunctionCallEvent")),
                                 20000);
        QVERIFY(!QFile::exists(target));
    }

    // A component page that navigates to a remote page leaves the bridge
    // behind.
    void remotePageHasNoBridge()
    {
        ComponentSession c("away");
        WWebContainer* page = c.page;
        QVERIFY(page);
        QTRY_COMPARE_WITH_TIMEOUT(page->webView()->title(), QStringLiteral("bridge undefined"), PageTimeout);
        QCOMPARE(page->webView()->url().toString(), url(QStringLiteral("web/remote.html")));
    }
};

// A page that asks for a login, from a real apache (Basic under /basic),
// on a connection whose shortcut keeps and saves passwords.
class TestWebPageLogins : public QObject {
    Q_OBJECT
    HttpServers m_Servers;
    int m_AppServerPort = 0;
    int m_Loads = 0;

    QUrl page() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/basic/a.txt").arg(m_Servers.apachePort())); }

    // A session through the scripted application server, its program the
    // browser window; null when it did not start.
    CFEAui* startThroughApplicationServer()
    {
        HTTPShortcut shortcut;
        shortcut.setUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/app?hold=1").arg(m_AppServerPort)));
        shortcut.setProxyType(HTTPShortcut::ProxyNone);
        shortcut.setOption(AuthenticatedShortcut::KeepPassword, true);
        shortcut.setOption(AuthenticatedShortcut::AllowPersistentSave, true);
        shortcut.setOption(AuthenticatedShortcut::AskPasswordAfterRestart, false);
        if (!shortcut.run() || !QTest::qWaitFor([] { return !CFEAui::getSessions().isEmpty(); }, 20000))
            return nullptr;
        CFEAui* session = CFEAui::getSessions().first();
        if (!QTest::qWaitFor([session] { return session->getView(); }, 20000))
            return nullptr;
        session->newOrder(QString::fromUtf8(BrowserProgram));
        return EndToEnd::activeWindow(QStringLiteral("Browser window")) ? session : nullptr;
    }

    // The browser window, through the scripted application server or from a
    // runtime on a socket.
    struct Browser {
        std::unique_ptr<EndToEnd::RuntimeSession> runtime;
        CFEAui* session = nullptr;
        void send(QByteArray const& order)
        {
            if (session)
                session->newOrder(QString::fromUtf8(order));
            else
                runtime->answer(order);
        }
    };
    bool startBrowser(bool applicationServer, Browser* browser)
    {
        if (applicationServer) {
            browser->session = startThroughApplicationServer();
            return browser->session != nullptr;
        }
        browser->runtime.reset(new EndToEnd::RuntimeSession);
        return browser->runtime->start(BrowserProgram, QStringLiteral("Browser window"));
    }

private slots:
    void initTestCase()
    {
        REQUIRE_SERVER(m_Servers, m_Servers.startApache()
                                      && m_Servers.startPythonPeer(
                                          TestUtil::fixture(QStringLiteral("exe-monitor/connection/appserver.py")), {},
                                          &m_AppServerPort));
        HTTPShortcut::setLauncher(&CBEHttp::run);
        EndToEnd::listenForTrustedRuntime();
    }
    void cleanupTestCase() { HTTPShortcut::setLauncher(nullptr); }
    // The application server's sessions end here; a runtime's with its
    // fixture.
    void cleanup()
    {
        for (CFEAui* session : CFEAui::getSessions()) {
            QPointer<CFEAui> const guard(session);
            session->endConnection();
            QTRY_VERIFY_WITH_TIMEOUT(!guard, 30000);
        }
    }

    // The box offers no saving, and nothing the user typed is stored, for
    // the moment or for later runs.
    void pageLoginIsNeverKept_data()
    {
        QTest::addColumn<bool>("applicationServer");
        QTest::newRow("runtime on a socket") << false;
        QTest::newRow("application server") << true;
    }
    void pageLoginIsNeverKept()
    {
        QFETCH(bool, applicationServer);
        PasswordsManager* passwords = PasswordsManager::getInstance();
        passwords->removeAllPasswordsAndUsers();
        bool offered = true;
        LoginBoxScript::Answer answer =
            LoginBoxScript::type(QStringLiteral("alice"), QStringLiteral("wonder land"), true);
        answer.before = [&offered] {
            auto* box = qobject_cast<LoginBox*>(QApplication::activeModalWidget());
            offered = !box || (box->m_SaveCheckBox && box->m_SaveCheckBox->isVisible());
        };
        UserAnswers asUser;
        LoginBoxScript boxes({answer});

        Browser browser;
        QVERIFY(startBrowser(applicationServer, &browser));
        QCOMPARE(CFEAui::getSessions().first()->getType(), applicationServer ? 1 : 2);
        auto* one = EndToEnd::widget<WWebContainer>(QStringLiteral("w_FormField_one"));
        QVERIFY(one);
        // An address of its own each time: the page engine may keep the
        // pages it loaded in this process, and a page it shows again from
        // its own cache asks nothing.
        browser.send("om 2{{un 24{{value \"" + page().toString().toUtf8() + "?load=" + QByteArray::number(++m_Loads)
                     + "\"}}}}\n");
        QTRY_VERIFY_WITH_TIMEOUT(
            one->webView()->page()->mainFrame()->toPlainText().contains(QLatin1String("page basic/a.txt")), PageTimeout);

        QCOMPARE(boxes.titles.size(), 1);
        QVERIFY(!offered);
        QString const hostKey = UrlKeys::urlToHostKey(page());
        for (bool persistent : {false, true}) {
            QVERIFY(passwords->getPassword(QStringLiteral("alice") + hostKey, persistent).isNull());
            QVERIFY(passwords->getLastUserNameFromHost(hostKey, persistent).isEmpty());
        }
    }

    // A protected page with one picture asks its login once: the page, its
    // picture and the page's reload share the connection's credentials.
    void pageAndPictureOneLogin_data()
    {
        QTest::addColumn<bool>("applicationServer");
        QTest::newRow("runtime on a socket") << false;
        QTest::newRow("application server") << true;
    }
    void pageAndPictureOneLogin()
    {
        QFETCH(bool, applicationServer);
        QString const folder = m_Servers.folder() + QStringLiteral("/htdocs/basic");
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(folder + QStringLiteral("/picture.png")));
        writeFile(folder + QStringLiteral("/picture.html"),
                  "<html><head><title>page</title></head><body>"
                  "<img src=\"picture.png\" onload=\"document.title = 'picture ' + this.naturalWidth\">"
                  "</body></html>");
        PasswordsManager::getInstance()->removeAllPasswordsAndUsers();
        UserAnswers asUser;
        LoginBoxScript boxes({LoginBoxScript::type(QStringLiteral("alice"), QStringLiteral("wonder land"))});
        Browser browser;
        QVERIFY(startBrowser(applicationServer, &browser));
        auto* one = EndToEnd::widget<WWebContainer>(QStringLiteral("w_FormField_one"));
        QVERIFY(one);
        browser.send("om 2{{un 24{{value \"http://127.0.0.1:" + QByteArray::number(m_Servers.apachePort())
                     + "/basic/picture.html?load=" + QByteArray::number(++m_Loads) + "\"}}}}\n");
        QTRY_COMPARE_WITH_TIMEOUT(one->titleLabel()->text(), QStringLiteral("picture 4"), PageTimeout);
        QCOMPARE(boxes.titles.size(), 1);

        QSignalSpy loaded(one->webView(), &QWebView::loadFinished);
        one->webView()->reload();
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, PageTimeout);
        QCOMPARE(loaded.first().first().toBool(), true);
        QTRY_COMPARE_WITH_TIMEOUT(one->titleLabel()->text(), QStringLiteral("picture 4"), PageTimeout);
        QCOMPARE(boxes.titles.size(), 1);
    }
};

ZEL_TEST(TestWebComponentEndToEnd);
ZEL_TEST(TestWebPagesFromServer);
ZEL_TEST(TestWebPageLogins);

} // namespace webcomponentendtoend

#include "tst_webcomponentendtoend.moc"
