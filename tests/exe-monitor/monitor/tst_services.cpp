/*
 * Tests the monitor's services in one program: the event trace filter, the system information
 * text, hard copies of windows, the tray menu and the desktop glue. Text-producing functions are
 * compared with exact strings, mostly through data tables, while the rest runs against real
 * widgets, the clipboard and child processes. The tray tests and the machine report share the
 * single Monitor instance, so the tray tests empty its shortcuts model before and after each run.
 * Modal print dialogs block their caller and are therefore rejected by a timer that fires inside
 * the dialog's own event loop.
 */
#include "exe-monitor/monitor/desktopglue.h"
#include "exe-monitor/monitor/globaleventfilter.h"
#include "exe-monitor/foundation/globals.h"
#include "controller/hardcopier.h"
#include "exe-monitor/config/localshortcut.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/config/shortcut.h"
#include "exe-monitor/monitor/shortcutsmodel.h"
#include "exe-monitor/monitor/systeminformation.h"
#include "tests/exe-monitor/monitor/fakemonitorwindows.h"
#include "tests/common/messagecapture.h"
#include "tests/common/testrunner.h"
#include "exe-monitor/monitor/vcardmime.h"
#include "exe-monitor/monitor/zelmacstyle.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCommonStyle>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QStyleOption>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// A frameless window of four coloured quarters, so that a picture of it
// shows where it was taken.
class QuarterWindow : public QWidget {
public:
    QuarterWindow()
    {
        // Without a frame, the position given to move() is that of the painted area itself, which
        // lets the tests compute exactly how much of it lies on the screen.
        setWindowFlags(Qt::FramelessWindowHint);
        resize(120, 80);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The right and lower quarters take what remains after halving, so an odd size leaves no
        // unpainted strip: a width of 121 gives 60 and 61.
        const int w = width() / 2, h = height() / 2;
        painter.fillRect(0, 0, w, h, Qt::red);
        painter.fillRect(w, 0, width() - w, h, Qt::green);
        painter.fillRect(0, h, w, height() - h, Qt::blue);
        painter.fillRect(w, h, width() - w, height() - h, Qt::yellow);
    }
};

// Notes the events that reach it.
class Recorder : public QObject {
    Q_OBJECT
public:
    // An event filter runs before the object's own event(), so an entry here proves that the
    // filter let the event through.
    QList<QEvent::Type> received;
    bool event(QEvent* event) override
    {
        received << event->type();
        return QObject::event(event);
    }
};

// Separators become "-", so one list comparison checks the order, the texts and the grouping of a
// menu.
QStringList entryTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Looks only among the menu's direct children and gives null when no submenu has that object name.
QMenu* subMenu(const QMenu* menu, const char* objectName)
{
    return menu->findChild<QMenu*>(QLatin1String(objectName), Qt::FindDirectChildrenOnly);
}

}

class TestEventFilter : public QObject {
    Q_OBJECT
private slots:
    void patternsOfTheVariable()
    {
        // Empty parts between or after commas are dropped. An empty pattern would otherwise occur
        // in every description and trace everything.
        QCOMPARE(GlobalEventFilter::patternsFrom(QStringLiteral("KeyPress,,Resize,")),
                 QStringList({QStringLiteral("KeyPress"), QStringLiteral("Resize")}));
        QVERIFY(GlobalEventFilter::patternsFrom(QString()).isEmpty());
    }

    // Each row gives the variable's text and the descriptions expected in the trace, in the order
    // in which descriptions() sends its events.
    void descriptions_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("traced");
        QTest::newRow("KeyPress") << "KeyPress" << QStringList({"KeyPress(Key_A-a)"});
        QTest::newRow("Key") << "Key" << QStringList({"KeyPress(Key_A-a)", "KeyRelease(Key_A-a)"});
        // Patterns are matched against the whole description, not only the event's name, so a
        // fragment of the details selects the resize event.
        QTest::newRow("old:") << "old:" << QStringList({"Resize old:10x20,new:30x40"});
        // The parenthesis selects four of the five events; the resize description is written
        // without one and stays out.
        QTest::newRow("(") << "(" << QStringList({"KeyPress(Key_A-a)", "KeyRelease(Key_A-a)",
                                                 "FocusIn(reason:OtherFocusReason)", "ChildAdded(kid,QTimer)"});
        // "KeyPress" contains both patterns and still gives one line; "KeyRelease" contains only
        // "Key".
        QTest::newRow("two patterns, one line each") << "Key,Press"
                                                     << QStringList({"KeyPress(Key_A-a)", "KeyRelease(Key_A-a)"});
        QTest::newRow("no match") << "Paint" << QStringList();
    }
    // Each event of a fixed sequence gives at most one line, for the
    // patterns that occur in its description; every event still arrives.
    void descriptions()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, traced);
        Recorder target;
        target.setObjectName(QStringLiteral("target"));
        GlobalEventFilter filter(nullptr, GlobalEventFilter::patternsFrom(pattern));
        target.installEventFilter(&filter);
        // The capture has to exist before the events are sent, since the filter reports through
        // Qt's debug messages.
        MessageCapture debug(QtDebugMsg);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QResizeEvent resize(QSize(30, 40), QSize(10, 20));
        QFocusEvent focus(QEvent::FocusIn, Qt::OtherFocusReason);
        // The timer is never made a child of the target. The hand-made event only carries it, so
        // that its name and class show up as "kid,QTimer".
        QTimer kid;
        kid.setObjectName(QStringLiteral("kid"));
        QChildEvent added(QEvent::ChildAdded, &kid);
        const std::initializer_list<QEvent*> events{&press, &release, &resize, &focus, &added};
        for (QEvent* event : events)
            QCoreApplication::sendEvent(&target, event);
        QStringList expected;
        // A line names the receiver, its class and its address before the description. The address
        // differs from run to run, so it is taken from the target itself.
        for (const QString& description : traced)
            expected << QStringLiteral("target (Recorder:%1) received event %2")
                            .arg(QString::asprintf("%p", static_cast<void*>(&target)), description);
        QCOMPARE(debug.lines(), expected);
        // The count is independent of the pattern: all five events reach the target even when
        // nothing is traced.
        QCOMPARE(target.received.size(), int(events.size()));
    }

    void mouseEventDetails()
    {
        // The local and global positions differ, so a description that mixed them up would not
        // match x:3,y:4,gx:13,gy:14.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 4), QPointF(13, 14), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        const QString description = GlobalEventFilter::describe(&press);
        QVERIFY2(description.startsWith(QLatin1String("MouseButtonPress(b:")), qPrintable(description));
        QVERIFY(description.contains(QLatin1String("x:3,y:4,gx:13,gy:14)")));
        // A user-defined type number has no name in QEvent's enumeration, and its description is
        // empty.
        QEvent unnamed(QEvent::Type(QEvent::User + 77));
        QVERIFY(GlobalEventFilter::describe(&unnamed).isEmpty());
    }

    void objectNames()
    {
        QScrollArea area;
        area.setObjectName(QStringLiteral("list"));
        // A viewport is reported through the name of its scroll area, which tells a reader of the
        // trace which list or view is meant.
        QCOMPARE(GlobalEventFilter::traceName(area.viewport()), QStringLiteral("viewport of list"));
        QObject unnamed;
        QCOMPARE(GlobalEventFilter::traceName(&unnamed), QStringLiteral("<unnamed>"));
    }

    // On the application object the filter sees the events of every object.
    void watchesTheWholeApplication()
    {
        // The pattern is this narrow because the filter is about to see the whole application's
        // events; only the resize from 5x5 sent below should match it.
        GlobalEventFilter filter(nullptr, {QStringLiteral("old:5x5")});
        qApp->installEventFilter(&filter);
        MessageCapture debug(QtDebugMsg);
        QScrollArea area;
        area.setObjectName(QStringLiteral("list"));
        QResizeEvent resize(QSize(6, 6), QSize(5, 5));
        QCoreApplication::sendEvent(area.viewport(), &resize);
        qApp->removeEventFilter(&filter);
        QCOMPARE(debug.lines().size(), 1);
        QVERIFY(debug.lines().at(0).startsWith(QLatin1String("viewport of list (QWidget:")));
    }
};

class TestSystemInformation : public QObject {
    Q_OBJECT
private slots:
    void joinedLines_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("joined");
        // A line feed is replaced by the separator even at the end of the output, hence the
        // trailing comma.
        QTest::newRow("every line ends with the separator") << QByteArray("Linux host 6.1\n") << "," << "Linux host 6.1,";
        // Three line feeds in a row give one separator, and the blank of the last ", " is trimmed
        // away, leaving "a, b c,".
        QTest::newRow("runs of line feeds") << QByteArray("a\n\n\nb  c\n") << ", " << "a, b c,";
        // The length 6 is given explicitly because the QByteArray constructor would otherwise stop
        // at the NUL. The line feed after "c" is cut off with it, so no separator ends the result.
        QTest::newRow("cut at NUL") << QByteArray("a\nb\0c\n", 6) << "," << "a,b";
        // Leading blanks go and inner runs shrink to one, but the blank before the line feed
        // survives as the one before the comma.
        QTest::newRow("blanks simplified") << QByteArray("  a \t b \n") << "," << "a b ,";
    }
    void joinedLines()
    {
        QFETCH(QByteArray, output);
        QFETCH(QString, separator);
        QFETCH(QString, joined);
        QCOMPARE(SystemInformation::joinLines(output, separator), joined);
    }

    void format_data()
    {
        QTest::addColumn<QString>("uname");
        QTest::addColumn<QString>("x11");
        QTest::addColumn<QString>("os");
        QTest::addColumn<QString>("text");
        // The part shared by the rows. The available height of 570 differs from the screen's 600,
        // so exchanging the two geometries would be noticed.
        const QString tail = QStringLiteral("\tWord Size = { 64 } \tEndianess = { Little Endian }"
                                            "\tAvailable Geometry = { 800 x 570 } \tScreenGeometry = { 800 x 600 } "
                                            "\tVirtualDesktop = { false }  }\n");
        QTest::newRow("all sections") << "Linux a," << "PROP(A) = 1," << "Debian"
                                      << "Platform = { \tuname = { Linux a, } \tX11 Info = { PROP(A) = 1, } "
                                         "\tOS Version = { Debian } " + tail;
        // A null fact removes its whole section, label and braces included, instead of leaving an
        // empty one.
        QTest::newRow("no xprop") << "Linux a," << QString() << "Debian"
                                  << "Platform = { \tuname = { Linux a, } \tOS Version = { Debian } " + tail;
        // The system's text is inserted untrimmed: " unknown" keeps its leading blank, which gives
        // two blanks after the brace.
        QTest::newRow("no tools, unknown system") << QString() << QString() << " unknown"
                                                  << "Platform = { \tOS Version = {  unknown } " + tail;
    }
    void format()
    {
        QFETCH(QString, uname);
        QFETCH(QString, x11);
        QFETCH(QString, os);
        QFETCH(QString, text);
        // Only these fields are set. The byte order and the virtual desktop flag in the expected
        // text come from Facts or format() themselves.
        SystemInformation::Facts facts;
        facts.uname = uname;
        facts.x11 = x11;
        facts.osVersion = os;
        facts.wordSize = 64;
        facts.availableGeometry = QSize(800, 570);
        facts.screenGeometry = QSize(800, 600);
        QCOMPARE(SystemInformation::format(facts), text);
    }

    void tools()
    {
        // Null and empty results mean different things: null for a program that could not be
        // started or did not finish in time, empty but not null for one that ran and printed
        // nothing.
        QVERIFY(SystemInformation::runTool(QStringLiteral("/nonexistent/uname"), {}).isNull());
        const QByteArray silent = SystemInformation::runTool(QStringLiteral("true"), {});
        QVERIFY(!silent.isNull());
        QVERIFY(silent.isEmpty());
        // The program would sleep for five seconds, far beyond the limit of 200 passed here, so
        // the call gives up and returns null.
        QVERIFY(SystemInformation::runTool(QStringLiteral("sleep"), {QStringLiteral("5")}, 200).isNull());
        // Arguments reach the program as they are, no shell reads them.
        QCOMPARE(SystemInformation::runTool(QStringLiteral("echo"), {QStringLiteral("$HOME;x")}),
                 QByteArray("$HOME;x\n"));
    }

    void thisMachine()
    {
        const QString text = Monitor::getInstance()->getSystemInformation();
        // Runs the real tools, so it expects a Linux machine with uname installed.
        QVERIFY2(text.startsWith(QLatin1String("Platform = { \tuname = { Linux ")), qPrintable(text));
        QVERIFY(text.endsWith(QLatin1String(" }\n")));
        // No X11 runs under the offscreen platform.
        QVERIFY(!text.contains(QLatin1String("X11 Info")));
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        QVERIFY(text.contains(QStringLiteral("\tScreenGeometry = { %1 x %2 } ").arg(screen.width()).arg(screen.height())));
        // The only line feed is the closing one; those in the tools' output have been turned into
        // separators, which keeps the report on one line.
        QCOMPARE(text.count(QLatin1Char('\n')), 1);
    }
};

class TestHardCopies : public QObject {
    Q_OBJECT

    // Closes the print dialogs that open, counting them.
    struct DialogCloser {
        int seen = 0;
        QList<QPrinter*> printers;
        QTimer timer;
        DialogCloser()
        {
            // The timer keeps firing while a print dialog is open, because a modal dialog runs an
            // event loop of its own. Without it the test would wait forever for a user.
            QObject::connect(&timer, &QTimer::timeout, [this] {
                // The cast yields null when no modal widget is active or when it is some other
                // kind of window, and the tick then does nothing.
                if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                    ++seen;
                    // The printer is noted while the dialog is still open; the pointers are only
                    // compared later, to show that the jobs share one printer.
                    printers << dialog->printer();
                    dialog->reject();
                }
            });
            timer.start(20);
        }
    };

private slots:
    // The picture of a window, written to a file and read back, has the
    // window's size and colours; a window partly off the screen is cut at
    // the screen's edges.
    void pictureOfAWindow_data()
    {
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("topLeft");
        QTest::addColumn<QColor>("bottomRight");
        const QSize screen = QGuiApplication::primaryScreen()->size();
        // The window is 120x80, so its colours meet at (60, 40). Wholly visible, it shows red in
        // the first pixel and yellow in the last.
        QTest::newRow("on the screen") << QPoint(50, 40) << QSize(120, 80) << QColor(Qt::red) << QColor(Qt::yellow);
        // With 30 columns and 20 rows off the screen, 90x60 pixels remain. The picture starts at
        // the window's point (30, 20), still inside the red quarter.
        QTest::newRow("left and top outside") << QPoint(-30, -20) << QSize(90, 60) << QColor(Qt::red)
                                              << QColor(Qt::yellow);
        // Only the window's first 40x20 pixels are on the screen. They lie within the 60x40 red
        // quarter, so both corners are red.
        QTest::newRow("right and bottom outside")
            << QPoint(screen.width() - 40, screen.height() - 20) << QSize(40, 20) << QColor(Qt::red) << QColor(Qt::red);
    }
    void pictureOfAWindow()
    {
        QFETCH(QPoint, position);
        QFETCH(QSize, size);
        QFETCH(QColor, topLeft);
        QFETCH(QColor, bottomRight);
        QuarterWindow window;
        window.move(position);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The snapshot is asked for a child widget, yet the picture must show the whole window.
        // The child is created after the window was shown and stays hidden, so it covers nothing.
        auto* inner = new QWidget(&window);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("hardcopy.png"));
        // PNG stores pixels without loss, so the colours can be compared exactly after reading the
        // file back.
        QVERIFY(HardCopier::snapshot(inner).save(file));
        const QImage picture(file);
        QCOMPARE(picture.size(), size);
        QCOMPARE(picture.pixelColor(0, 0), topLeft);
        QCOMPARE(picture.pixelColor(size.width() - 1, size.height() - 1), bottomRight);
    }

    // Each queued job asks with its own dialog, on the same printer; a
    // cancelled dialog prints nothing and does not cancel the next.
    void queuedJobsAskOneAfterTheOther()
    {
        QuarterWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        DialogCloser closer;
        HardCopier::getInstance()->appendJob(&window, true);
        HardCopier::getInstance()->appendJob(&window, false);
        // Waiting runs the event loop, which lets the queued jobs and the closer's timer proceed.
        QTRY_COMPARE(closer.seen, 2);
        QCOMPARE(closer.printers.at(0), closer.printers.at(1));
        // A direct call to print returns only after its dialog is closed, so the count can be
        // checked at once. Cancelling is reported as false.
        QVERIFY(!HardCopier::getInstance()->print(HardCopier::snapshot(&window), true));
        QCOMPARE(closer.seen, 3);
        QCOMPARE(closer.printers.at(2), closer.printers.at(0));
    }
};

// The tray menu as the monitor builds it from the shortcuts model and its
// main windows.
class TestTrayMenu : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // The model belongs to the Monitor instance shared by the tests, so entries added by one test
    // would appear in the menu of the next.
    static Monitor::ShortcutsModel* shortcuts() { return Monitor::getInstance()->getShortcutsModel(); }
    static void add(Shortcut::Type type, const QString& name, const QString& icon = QString())
    {
        Shortcut* shortcut = Shortcut::create(type);
        shortcut->setName(name);
        shortcut->setIconFilePath(icon);
        // A null first argument means that nothing is replaced and the shortcut is added. The
        // model keeps this very object, as entryRunsItsShortcut shows by finding the same pointer
        // again.
        shortcuts()->replaceShortcut(nullptr, shortcut);
    }

private slots:
    void init() { shortcuts()->removeRows(0, shortcuts()->rowCount()); }
    void cleanup() { shortcuts()->removeRows(0, shortcuts()->rowCount()); }

    void withoutShortcuts()
    {
        QMenu menu;
        Monitor::getInstance()->fillTrayMenu(&menu);
        // These positions matter to the other checks: the show or hide entry is at index 4, after
        // three submenus and a separator.
        QCOMPARE(entryTexts(&menu), QStringList({"Direct", "HTTP", "Local", "-", "Show", "-", "Quit"}));
        const struct {
            const char* objectName;
            const char* accessible;
        } subMenus[] = {{"System_Tray_Direct_SubMenu", "System Tray Direct SubMenu"},
                        {"System_Tray_HTTP_SubMenu", "System Tray HTTP SubMenu"},
                        {"System_Tray_Local_SubMenu", "System Tray Local SubMenu"}};
        for (const auto& expected : subMenus) {
            QMenu* sub = subMenu(&menu, expected.objectName);
            QVERIFY2(sub, expected.objectName);
            // A submenu without shortcuts is still present, but disabled.
            QVERIFY(!sub->isEnabled());
            QCOMPARE(sub->accessibleName(), QLatin1String(expected.accessible));
            QCOMPARE(sub->accessibleDescription(), QLatin1String(expected.accessible));
        }
        QVERIFY(!menu.actions().at(4)->icon().isNull());
        // This is the action's key sequence, not a Shortcut of the model.
        QVERIFY(menu.actions().at(4)->shortcut().isEmpty());
    }

    void shortcutsBySortedKind()
    {
        QImage picture(16, 16, QImage::Format_RGB32);
        // One plain colour makes the icon recognisable after it has been loaded and scaled by the
        // menu.
        picture.fill(Qt::blue);
        const QString icon = m_dir.filePath(QStringLiteral("blue.png"));
        QVERIFY(picture.save(icon));
        add(Shortcut::Local, QStringLiteral("b"));
        add(Shortcut::Local, QStringLiteral("B"), m_dir.filePath(QStringLiteral("missing.png")));
        add(Shortcut::Local, QStringLiteral("a"), icon);
        add(Shortcut::HTTP, QStringLiteral("Web"));
        QMenu menu;
        Monitor::getInstance()->fillTrayMenu(&menu);
        QMenu* local = subMenu(&menu, "System_Tray_Local_SubMenu");
        // The entries were added as b, B, a. Sorting is case sensitive by character code, so the
        // capital comes first: B (66), a (97), b (98).
        QCOMPARE(entryTexts(local), QStringList({"B", "a", "b"}));
        QVERIFY(local->isEnabled());
        QCOMPARE(entryTexts(subMenu(&menu, "System_Tray_HTTP_SubMenu")), QStringList({"Web"}));
        QVERIFY(!subMenu(&menu, "System_Tray_Direct_SubMenu")->isEnabled());
        // A missing icon file shows the monitor's icon.
        QCOMPARE(local->actions().at(0)->icon().cacheKey(), Monitor::getInstance()->getIcon().cacheKey());
        // Index 1 is "a", the entry whose icon file exists, so its picture must be the blue one.
        QCOMPARE(local->actions().at(1)->icon().pixmap(16, 16).toImage().pixelColor(4, 4), QColor(Qt::blue));

        // A rebuild replaces the entries and their submenus.
        Monitor::getInstance()->fillTrayMenu(&menu);
        // Three submenus after the second filling show that the old ones were removed; otherwise
        // there would be six.
        QCOMPARE(menu.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly).size(), 3);
    }

    void showOrHideFollowsTheMainWindows()
    {
        // A visible main window turns the entry into "Hide"; with none visible it reads "Show".
        FakeMainWindow window;
        Monitor* monitor = Monitor::getInstance();
        window.show();
        QMenu menu;
        monitor->fillTrayMenu(&menu);
        QCOMPARE(menu.actions().at(4)->text(), QStringLiteral("Hide"));
        menu.actions().at(4)->trigger();
        QVERIFY(!window.isVisible());
        // The text is decided while the menu is filled, so it is filled again after the window's
        // state changed. That replaces the actions, and the entry is fetched anew each time.
        monitor->fillTrayMenu(&menu);
        QCOMPARE(menu.actions().at(4)->text(), QStringLiteral("Show"));
        menu.actions().at(4)->trigger();
        QVERIFY(window.isVisible());
    }

    // An entry runs a copy of its shortcut; other actions are left alone.
    void entryRunsItsShortcut()
    {
        // The file exists only once the shortcut's program has run, which makes the start of a
        // separate process observable.
        const QString marker = m_dir.filePath(QStringLiteral("ran"));
        // The cast is valid because the Local type was requested; the executable and parameters
        // are set through LocalShortcut.
        auto* tool = static_cast<LocalShortcut*>(Shortcut::create(Shortcut::Local));
        tool->setName(QStringLiteral("Touch"));
        tool->setExecutable(QStringLiteral("/usr/bin/touch"));
        // The quotes keep the path a single argument even if the temporary directory's name
        // contains blanks.
        tool->setParameters(QLatin1Char('"') + marker + QLatin1Char('"'));
        shortcuts()->replaceShortcut(nullptr, tool);
        QMenu menu;
        Monitor::getInstance()->fillTrayMenu(&menu);
        // This action has the same text as the entry but does not belong to the menu, so an entry
        // must be recognised by more than its text.
        QAction other(QStringLiteral("Touch"));
        Monitor::getInstance()->on_m_SystemTrayMenu_triggered(&other);
        // Gives a wrongly started program time to create the file; checking at once could miss it.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(marker));
        Monitor::getInstance()->on_m_SystemTrayMenu_triggered(
            subMenu(&menu, "System_Tray_Local_SubMenu")->actions().at(0));
        QTRY_VERIFY(QFile::exists(marker));
        // Running the entry leaves the original shortcut in the model, with the same address.
        QCOMPARE(shortcuts()->findShortcut(QStringLiteral("Touch")), tool);
    }

    // Without a system tray there is no icon, and the monitor says so once.
    void trayIcon()
    {
        Monitor* monitor = Monitor::getInstance();
        // Which half runs depends on the desktop: with a tray the icon and its menu are checked,
        // without one the absence of an icon and the log.
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            monitor->createSystemTrayIcon();
            QVERIFY(monitor->getSystemTrayIcon());
            QVERIFY(monitor->getSystemTrayIcon()->toolTip().endsWith(
                QStringLiteral(" - port: %1").arg(monitor->getPort())));
            add(Shortcut::Direct, QStringLiteral("Sales"));
            // The context menu may be set up after the call that added the shortcut, so the check
            // is repeated until it is there.
            QTRY_VERIFY(monitor->getSystemTrayIcon()->contextMenu());
            QCOMPARE(monitor->getSystemTrayIcon()->contextMenu()->objectName(), QStringLiteral("System_Tray_Menu"));
            return;
        }
        QStringList lines;
        // The lambda refers to the local list while the monitor lives on, so the connection is cut
        // before the list goes out of scope.
        auto connection = connect(monitor, &Monitor::logWritten,
                                  [&](int, int, const QString& text, const QString&) { lines << text; });
        monitor->createSystemTrayIcon();
        // The second call repeats the attempt to show that the log still holds a single line about
        // the missing tray.
        monitor->createSystemTrayIcon();
        disconnect(connection);
        QVERIFY(!monitor->getSystemTrayIcon());
        QCOMPARE(lines.filter(QStringLiteral("no system tray")).size(), 1);
        // Both calls must cope with a missing icon. The short wait lets an update that was put off
        // until the event loop runs take place within this test.
        monitor->displayTrayMessage(QStringLiteral("title"), QStringLiteral("text"));
        monitor->updateTrayMenu();
        QTest::qWait(10);
    }
};

class TestPlatformGlue : public QObject {
    Q_OBJECT
private slots:
    void styleRefinesItsBase()
    {
        // The style works on base, while reference gives the untouched Fusion values to compare
        // with.
        QStyle* base = QStyleFactory::create(QStringLiteral("Fusion"));
        QStyle* reference = QStyleFactory::create(QStringLiteral("Fusion"));
        ZELMacStyle style(base);
        QCommonStyle common;
        // The space beside a check box is one pixel narrower than in the base style, while the
        // button margin stays as it is.
        QCOMPARE(style.pixelMetric(QStyle::PM_CheckBoxLabelSpacing),
                 reference->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) - 1);
        QCOMPARE(style.pixelMetric(QStyle::PM_ButtonMargin), reference->pixelMetric(QStyle::PM_ButtonMargin));

        QComboBox combo;
        QStyleOptionComboBox comboOption;
        comboOption.initFrom(&combo);
        const QSize contents(200, 10);
        const QSize comboSize = style.sizeFromContents(QStyle::CT_ComboBox, &comboOption, contents, &combo);
        // Width and height are compared separately because they come from different styles:
        // QCommonStyle for the width, Fusion for the height.
        QCOMPARE(comboSize.width(), common.sizeFromContents(QStyle::CT_ComboBox, &comboOption, contents, &combo).width());
        QCOMPARE(comboSize.height(),
                 reference->sizeFromContents(QStyle::CT_ComboBox, &comboOption, contents, &combo).height());
        QLineEdit edit;
        QStyleOptionFrame editOption;
        editOption.initFrom(&edit);
        QCOMPARE(style.sizeFromContents(QStyle::CT_LineEdit, &editOption, contents, &edit),
                 common.sizeFromContents(QStyle::CT_LineEdit, &editOption, contents, &edit));

        QCOMPARE(style.styleHint(QStyle::SH_ItemView_ArrowKeysNavigateIntoChildren), 1);
        QCOMPARE(style.styleHint(QStyle::SH_EtchDisabledText), 0);
        QCOMPARE(style.styleHint(QStyle::SH_DitherDisabledText), 0);
        QStyleOption option;
        // The colour is set for the Active group alone, so that group must also be made current
        // before the hint can find it.
        option.palette.setColor(QPalette::Active, QPalette::Midlight, QColor(1, 2, 3));
        option.palette.setCurrentColorGroup(QPalette::Active);
        QCOMPARE(QColor::fromRgb(QRgb(style.styleHint(QStyle::SH_Table_GridLineColor, &option))), QColor(1, 2, 3));
        QCOMPARE(style.styleHint(QStyle::SH_Table_GridLineColor), reference->styleHint(QStyle::SH_Table_GridLineColor));
        QVERIFY(!style.focusWidget());
        delete reference;
    }

    void vCardConversions()
    {
        QVERIFY(!VCardMime::registered());
        {
            // Creating the style registers the converter and destroying it removes it again, so
            // the converter pointer must not be used outside this block.
            ZELMacStyle style;
            const VCardMime* converter = VCardMime::registered();
            QVERIFY(converter);
            QCOMPARE(converter->convertorName(), QStringLiteral("VCardMime"));
            QCOMPARE(converter->mimeFor(QStringLiteral("text/vcard")), g_TextXVCard);
            // Types that the converter does not know give a null string in both directions, not an
            // empty guess or the input itself.
            QVERIFY(converter->mimeFor(QStringLiteral("text/plain")).isNull());
            QCOMPARE(converter->flavorFor(g_TextXVCard), QStringLiteral("text/vcard"));
            QVERIFY(converter->flavorFor(QStringLiteral("text/vcard")).isNull());
            QVERIFY(converter->canConvert(g_TextXVCard, QStringLiteral("text/vcard")));
            QVERIFY(!converter->canConvert(QStringLiteral("text/plain"), QStringLiteral("text/vcard")));
            QCOMPARE(converter->convertToMime(g_TextXVCard, {"BEGIN:VCARD\n", "END:VCARD\n"}, QStringLiteral("text/vcard"))
                         .toByteArray(),
                     QByteArray("BEGIN:VCARD\nEND:VCARD\n"));
            QCOMPARE(converter->convertFromMime(g_TextXVCard, QByteArray("card"), QStringLiteral("text/vcard")),
                     QList<QByteArray>({"card"}));

            // Through the clipboard, both ways.
            const QByteArray card("BEGIN:VCARD\nFN:Ann\nEND:VCARD\n");
            auto* fromDesktop = new QMimeData;
            fromDesktop->setData(QStringLiteral("text/vcard"), card);
            QApplication::clipboard()->setMimeData(fromDesktop);
            // The clipboard's data is owned by the clipboard and handed out as const, so its
            // formats are copied into a local object to which addProgramTypes can add.
            QMimeData pasted;
            for (const QString& format : QApplication::clipboard()->mimeData()->formats())
                pasted.setData(format, QApplication::clipboard()->mimeData()->data(format));
            VCardMime::addProgramTypes(&pasted);
            QCOMPARE(pasted.data(g_TextXVCard), card);

            auto* fromProgram = new QMimeData;
            fromProgram->setData(g_TextXVCard, card);
            VCardMime::addDesktopFlavours(fromProgram);
            QApplication::clipboard()->setMimeData(fromProgram);
            QCOMPARE(QApplication::clipboard()->mimeData()->data(QStringLiteral("text/vcard")), card);
        }
        QVERIFY(!VCardMime::registered());
        QMimeData unchanged;
        unchanged.setData(QStringLiteral("text/vcard"), "x");
        // With no converter registered this call adds nothing, even though the data holds a
        // desktop vCard.
        VCardMime::addProgramTypes(&unchanged);
        QVERIFY(!unchanged.hasFormat(g_TextXVCard));
    }

    void desktop()
    {
        // A path that does not exist and a null string are both reported by a false result.
        QVERIFY(!openMacApp(QStringLiteral("/nonexistent/file.txt")));
        QVERIFY(!openMacApp(QString()));
        QCOMPARE(QtCocoaVisibleFrame(), QGuiApplication::primaryScreen()->availableGeometry());

        QWidget window;
        window.resize(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!isQtCocoaWidgetZoomed(new QWidget(&window)));
        window.showMaximized();
        // Maximising may take effect only after further events, so the state is polled instead of
        // being read once.
        QTRY_VERIFY(isQtCocoaWidgetZoomed(&window));
        QVERIFY(!isQtCocoaWidgetZoomed(nullptr));
    }
};

// The classes use Q_OBJECT inside a source file, so their generated meta-object code has to be
// included at the end of this same file.
ZEL_TEST(TestEventFilter);
ZEL_TEST(TestSystemInformation);
ZEL_TEST(TestHardCopies);
ZEL_TEST(TestTrayMenu);
ZEL_TEST(TestPlatformGlue);
#include "tst_services.moc"
