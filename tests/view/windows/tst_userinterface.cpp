/*
 * Checks the root node of a program: which kinds of program are refused, what the monitor is told,
 * and how the main window is flagged, named, given icons, closed and restored. Each test starts a
 * ProgramSession from attribute and node text, sends further orders with parse(), and reads the
 * root, the main window or the recording connection and sink. The settings store is shared by the
 * tests, so it is moved to a temporary folder before its first use and emptied before each run.
 * Ending a session is itself a step in some tests, since that is when geometry is stored.
 */
#include "controller/session/controllerui.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/foundation/utilities.h"
#include "tests/common/testrunner.h"
#include "tests/view/rootfixture.h"
#include "view/windows/mdimanager.h"
#include "view/windows/wmainwindow.h"
#include "view/windows/wworkspace.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The interface root: program kinds, the refusals, the monitor's row, the
// current-window list, the main window's flags, names and stored geometry.
class TestUserInterface : public QObject {
    Q_OBJECT
private slots:
    // QTest runs this once before the tests. setPath() affects QSettings objects created after it,
    // so both formats and both scopes are redirected before getInstance() is first called.
    void initTestCase()
    {
        // The settings store is created at its first use, below the test's folder.
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit());
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, m_home.path());
            QSettings::setPath(format, QSettings::SystemScope, m_home.path() + QStringLiteral("/system"));
        }
        // If this fails, QTest runs none of the tests, so init() does not get to remove the
        // "Application" group from a store outside the folder.
        QVERIFY(SettingsManager::getInstance()->fileName().startsWith(m_home.path()));
    }
    // Runs before each test and each data row, so geometry stored by an earlier container cannot
    // place the window of the next one.
    void init() { SettingsManager::getInstance()->remove(QStringLiteral("Application")); }

    void refusals_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("traditional container") << "{type \"container\"}{name \"box\"}{uiMode \"traditional\"}" << -5
                                               << "MDI not available in traditional mode";
        QTest::newRow("child without container") << "{type \"child\"}{container \"nobox\"}" << -102
                                                 << "The container 'nobox' doesn't exist";
    }
    void refusals()
    {
        QFETCH(QString, attributes);
        ProgramSession program;
        // The result is ignored because a refusal is expected; the status and message passed to
        // the connection are what count.
        program.start(attributes);
        QTEST(program.connection.destroyStatus(), "status");
        QTEST(program.connection.destroyMessage(), "message");
        // A refused container must not stay registered, or later children could join it by name.
        QVERIFY(!MDIManager::getInstance()->isSubscribed(QStringLiteral("box")));
        // A refusal may leave no root at all or a root without a window, and both are accepted.
        QVERIFY(!program.root() || !program.root()->getMainWidget());
    }

    void renamingAContainerEndsIt()
    {
        ProgramSession container;
        QVERIFY(container.start(QStringLiteral("{type \"container\"}{name \"box\"}")));
        // The order itself parses, so parse() is true although the program is then ended. The new
        // name has been taken over by that time, which the last check shows.
        QVERIFY(container.parse(QStringLiteral("{un 0 {{name \"crate\"}}}")));
        QCOMPARE(container.connection.destroyStatus(), -103);
        QCOMPARE(container.connection.destroyMessage(), QStringLiteral("Renaming a container is not supported."));
        QVERIFY(!MDIManager::getInstance()->isSubscribed(QStringLiteral("box")));
        QCOMPARE(container.view.getApplicationName(), QStringLiteral("crate"));
    }

    // The connection row: the monitor's title and the connection's kind.
    void monitorRow_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("row");
        // The title is the name alone when the text equals it, else name and text joined by a
        // dash: "app" and "Orders" give "app-Orders". The session type decides the last part, 2
        // giving "Direct" and 1 giving "HTTP".
        QTest::newRow("text equals name") << "{name \"app\"}{text \"app\"}" << 2 << "42|app|Direct";
        QTest::newRow("text differs") << "{name \"app\"}{text \"Orders\"}" << 2 << "42|app-Orders|Direct";
        QTest::newRow("application server") << "{name \"app\"}{text \"app\"}" << 1 << "42|app|HTTP";
    }
    void monitorRow()
    {
        QFETCH(QString, attributes);
        QFETCH(int, type);
        // The sink is created before the program starts, so that it catches the row sent during
        // the start.
        RowSink sink;
        ProgramSession program(type);
        QVERIFY(program.start(attributes));
        QFETCH(QString, row);
        QCOMPARE(sink.rows, QStringList{row});
        QCOMPARE(sink.relistenStops, 1);
    }

    void childTitleChangesOnlyTheMonitorRow()
    {
        RowSink sink;
        ProgramSession container;
        QVERIFY(container.start(QStringLiteral("{type \"container\"}{name \"box\"}{text \"Box\"}")));
        QWidget* mainWindow = container.root()->getMainWidget();
        QCOMPARE(mainWindow->windowTitle(), QStringLiteral("Box"));
        ProgramSession child;
        QVERIFY(child.start(QStringLiteral("{type \"child\"}{container \"box\"}{text \"Kid\"}")));
        QVERIFY(child.parse(QStringLiteral("{un 0 {{text \"Kid 2\"}}}")));
        QCOMPARE(mainWindow->windowTitle(), QStringLiteral("Box"));
        // The sink hears from both programs, so the child's entry is searched for and not expected
        // at a fixed place.
        QVERIFY(sink.texts.contains(QStringLiteral("42|Kid 2")));
    }

    void currentWindowListKeepsMostRecentFirst()
    {
        ProgramSession program;
        QVERIFY(program.start(QString(),
                              QStringLiteral("{Window 1 {{name \"w1\"}} {}}{Window 2 {{name \"w2\"}} {}}"
                                             "{Window 3 {{name \"w3\"}} {}}")));
        auto ids = [&] {
            QList<int> list;
            for (Shared<Node> const& w : program.root()->getWindows())
                list << w->getId();
            return list;
        };
        for (int id : {1, 2, 3})
            QVERIFY(program.parse(QStringLiteral("{un 0 {{currentWindow \"%1\"}}}").arg(id)));
        // Each window made current moves to the front: 1, 2 and 3 in turn give 3, 2, 1. Choosing 1
        // then moves it without a second entry, giving 1, 3, 2, and choosing it again changes
        // nothing.
        QCOMPARE(ids(), (QList<int>{3, 2, 1}));
        QVERIFY(program.parse(QStringLiteral("{un 0 {{currentWindow \"1\"}}}")));
        QCOMPARE(ids(), (QList<int>{1, 3, 2}));
        QVERIFY(program.parse(QStringLiteral("{un 0 {{currentWindow \"1\"}}}")));
        QCOMPARE(ids(), (QList<int>{1, 3, 2}));
        // 0, an unknown id and a node that is no window change nothing.
        QVERIFY(program.parse(QStringLiteral("{un 0 {{currentWindow \"0\"}}}")));
        QVERIFY(program.parse(QStringLiteral("{un 0 {{currentWindow \"77\"}}}")));
        QVERIFY(program.parse(QStringLiteral("{un 0 {{currentWindow \"0\"}}}")));
        QCOMPARE(ids(), (QList<int>{1, 3, 2}));
        // The ignored ids leave the current window alone as well as the order of the list.
        QCOMPARE(program.root()->getCurrentWindow(), program.node(1));
    }

    void windowTitlesReachTheMonitor()
    {
        RowSink sink;
        ProgramSession program;
        QVERIFY(program.start(QString(), QStringLiteral("{Window 1 {{name \"w1\"}{text \"First\"}} {}}"
                                                         "{Window 2 {{name \"w2\"}} {}}")));
        program.root()->updateWindowListForMonitor();
        // A window without a text is listed by its name, so "First" and the unnamed title of
        // window 2 become "First,w2".
        QCOMPARE(sink.windowTitles.last(), QStringLiteral("42|First,w2"));
    }

    // The main window's flags follow the styles of "Window.main".
    void mainWindowFlags_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("styles");
        QTest::addColumn<uint>("flags");
        // This is the base value for the rows below: a container without styles.
        QTest::newRow("container, no style") << "container" << QStringList() << 0x0a00f001u;
        QTest::newRow("frame") << "container" << QStringList{"border=frame"} << 0x0a00c001u;
        // Set beside the row above, "sizable=no" adds 0x100, as it does for the tool and normal
        // borders. With "border=none" in the next row it adds nothing.
        QTest::newRow("frame, fixed") << "container" << QStringList{"border=frame", "sizable=no"} << 0x0a00c101u;
        QTest::newRow("border none") << "container" << QStringList{"border=none", "sizable=no"} << 0x0a00c001u;
        QTest::newRow("tool") << "container" << QStringList{"border=tool"} << 0x0a00f00bu;
        QTest::newRow("tool, fixed") << "container" << QStringList{"border=tool", "sizable=0"} << 0x0a00f10bu;
        QTest::newRow("other, fixed") << "container" << QStringList{"border=normal", "sizable=false"} << 0x0a00f101u;
        // The three options turned off clear 0xe000 in total, which takes 0xf001 down to 0x1001 in
        // the low half.
        QTest::newRow("options off") << "container"
                                     << QStringList{"windowOptionMinimize=no", "windowOptionMaximize=0",
                                                    "windowSystemMenu=false"}
                                     << 0x0a001001u;
        // "border=frame" alone gives 0xc001; asking for the system menu puts 0x2000 back, hence
        // 0xe001.
        QTest::newRow("options on, frame") << "container"
                                           << QStringList{"border=frame", "windowSystemMenu=yes"} << 0x0a00e001u;
        // A value that is neither yes nor no leaves the default, so the result equals the row
        // without styles.
        QTest::newRow("option neither") << "container" << QStringList{"windowOptionMinimize=maybe"} << 0x0a00f001u;
        // The empty type is a normal program. It ends without 0x8000 even though the style asks
        // for it, so the kind of program outranks the style here.
        QTest::newRow("normal loses maximise") << "" << QStringList{"windowOptionMaximize=yes"} << 0x0a007001u;
    }
    void mainWindowFlags()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, styles);
        QString pairs;
        // Ids start at 20 to stay clear of the style list and style nodes, 2 and 3, in the tree
        // below.
        int id = 20;
        // Each pair is cut at its first "=", and name and value are filled in by one arg() call,
        // so a percent sign in one cannot be taken for a placeholder of the other.
        for (QString const& pair : styles)
            pairs += QStringLiteral("{StyleAttribute %1 {{name \"%2\"}{value \"%3\"}} {}}")
                         .arg(id++)
                         .arg(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        ProgramSession program;
        QVERIFY(program.start(QStringLiteral("{type \"%1\"}{name \"flags\"}").arg(type),
                              QStringLiteral("{StyleList 2 {} {{Style 3 {{name \"Window.main\"}} {%1}}}}").arg(pairs)));
        QWidget* mainWindow = program.root()->getMainWidget();
        QVERIFY(mainWindow);
        QFETCH(uint, flags);
        // Compared as hexadecimal strings, so that a failure prints values that can be read
        // against the table.
        QCOMPARE(QString::number(uint(program.root()->mainWindowFlags()), 16), QString::number(flags, 16));
        // Qt adds the title and system menu hints that the buttons imply.
        QCOMPARE(uint(mainWindow->windowFlags()) & flags, flags);
    }

    void containerWidgetsAreNamedAfterTheRoot()
    {
        ProgramSession program;
        QVERIFY(program.start(QStringLiteral("{type \"container\"}{name \"box\"}{text \"Box\"}")));
        auto* mainWindow = qobject_cast<WMainWindow*>(program.root()->getMainWidget());
        QVERIFY(mainWindow);
        // Widget names are built from the root's text, "Box", while the settings key is built from
        // its name, "box". Changing one of them does not affect the other.
        QCOMPARE(mainWindow->objectName(), QStringLiteral("USERINTERFACE_Box"));
        QCOMPARE(mainWindow->centralWidget()->objectName(), QStringLiteral("USERINTERFACE_Box_WORKSPACE"));
        QCOMPARE(mainWindow->menuBar()->objectName(), QStringLiteral("USERINTERFACE_Box_MENUBAR"));
        QCOMPARE(mainWindow->mdiType(), QStringLiteral("MDI Container"));
        QCOMPARE(program.root()->getSettingsKey(), QStringLiteral("Application/box/MDIContainer/box/"));
        // Starting a container creates its window hidden; showNode() is what brings it up.
        QVERIFY(!mainWindow->isVisible());
        program.root()->showNode();
        QVERIFY(mainWindow->isVisible());
    }

    // The program's and its windows' "image" come from the image service:
    // a local file becomes the icon, a missing one the placeholder's dots.
    void iconsFromTheImageService_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QSize>("size");
        // The picture's 6 by 3 differs from the placeholder's 12 by 10, so the icon's size alone
        // tells which of the two was used.
        QTest::newRow("local file") << true << QSize(6, 3);
        QTest::newRow("missing file") << false << QSize(12, 10);
    }
    void iconsFromTheImageService()
    {
        QFETCH(bool, present);
        QFETCH(QSize, size);
        QTemporaryDir dir;
        QString const file = dir.filePath(QStringLiteral("icon.png"));
        if (present) {
            QImage image(6, 3, QImage::Format_ARGB32);
            image.fill(Qt::red);
            QVERIFY(image.save(file));
        }
        ProgramSession program;
        // One path serves the program and its window, so both ways of setting an icon are covered
        // by the same row.
        QString const image = QStringLiteral("{image \"%1\"}").arg(file);
        QVERIFY(program.start(QStringLiteral("{type \"container\"}{name \"box\"}") + image,
                              QStringLiteral("{Window 1 {{name \"w\"}%1} {}}").arg(image)));
        auto* mainWindow = qobject_cast<WMainWindow*>(program.root()->getMainWidget());
        QVERIFY(mainWindow);
        QCOMPARE(mainWindow->windowIcon().availableSizes(), QList<QSize>{size});
        QCOMPARE(mainWindow->imageName(), file);
        QWidget* window = program.node(1)->getMainWidget();
        QVERIFY(window);
        QCOMPARE(window->windowIcon().availableSizes(), QList<QSize>{size});
        // No picture request may be left open on the root, whether or not the file exists.
        QVERIFY(!program.root()->flags().pixmapRequested);
    }

    void normalProgramNeverShowsItsMainWindow()
    {
        ProgramSession program;
        QVERIFY(program.start(QStringLiteral("{name \"app\"}{text \"App\"}")));
        QWidget* mainWindow = program.root()->getMainWidget();
        QVERIFY(mainWindow);
        // The same call shows a container's window, but for a normal program the main window stays
        // hidden. Its title is kept up to date all the same.
        program.root()->showNode();
        QVERIFY(!mainWindow->isVisible());
        QCOMPARE(mainWindow->windowTitle(), QStringLiteral("App"));
    }

    // A node without a widget of its own (of an unknown class) appended in
    // the root's order is drawn with the root, once: the Window below it
    // makes as many main windows as it would directly below the root, and
    // they go with the session.
    void nodeWithoutWidgetInTheRootsOrderDrawnOnce_data()
    {
        QTest::addColumn<QString>("orders");
        QTest::newRow("window below the root") << QStringLiteral("{an -1 UserInterface 0 {} {{Window 1 {} {}}}}");
        QTest::newRow("window below an unknown node")
            << QStringLiteral("{an -1 UserInterface 0 {} {}}{an 0 Foo 5 {} {{Window 1 {} {}}}}");
    }
    void nodeWithoutWidgetInTheRootsOrderDrawnOnce()
    {
        QFETCH(QString, orders);
        // Counts hidden main windows too, since allWidgets() lists widgets whether shown or not.
        // Each comparison adds 1 or 0.
        auto mainWindows = [] {
            int count = 0;
            for (QWidget* widget : QApplication::allWidgets())
                count += qobject_cast<QMainWindow*>(widget) != nullptr;
            return count;
        };
        // Widgets of earlier tests may still exist, so the counts are taken relative to this one.
        int const before = mainWindows();
        {
            // The rows hold the order that creates the root, so the text goes to parse() directly
            // instead of through start(). The block ends the session before the final count.
            ProgramSession program;
            QVERIFY(program.parse(orders));
            program.view.updateGraphicalView();
            QVERIFY(program.node(1)->getMainWidget());
            // The program's hidden main window and the Window's.
            QCOMPARE(mainWindows(), before + 2);
        }
        // Windows may be deleted from the event loop after the session has gone, so the count is
        // polled.
        QTRY_COMPARE(mainWindows(), before);
    }

    // The runtime owns the container's window: its close asks the runtime
    // with the "close" action, which goes only when it may be performed, and
    // the window stays open.
    void closingTheContainerLeavesItOpen_data()
    {
        QTest::addColumn<QString>("dialogActive");
        QTest::addColumn<QString>("runtimeStatus");
        QTest::addColumn<QString>("sent");
        QString const close = QStringLiteral("{ActionEvent 0{{idRef \"6\"}}{}}");
        QTest::newRow("asks the runtime") << "1" << "interactive" << close;
        // The action itself is active in each row. An inactive dialog around it or a busy runtime
        // is enough to hold the order back.
        QTest::newRow("inactive dialog") << "0" << "interactive" << "";
        QTest::newRow("runtime busy") << "1" << "processing" << "";
    }
    void closingTheContainerLeavesItOpen()
    {
        QFETCH(QString, dialogActive);
        QFETCH(QString, runtimeStatus);
        ProgramSession program;
        QVERIFY(program.start(QStringLiteral("{type \"container\"}{name \"box\"}{runtimeStatus \"%1\"}").arg(runtimeStatus),
                              QStringLiteral("{Dialog 5 {{active \"%1\"}} {{Action 6 {{name \"close\"}{active \"1\"}} {}}}}")
                                  .arg(dialogActive)));
        // The connection is allowed to send, so an empty record is due to the program's state and
        // not to the connection. The record is then cleared of what the start sent.
        program.connection.m_canSend = true;
        program.connection.m_sent.clear();
        QWidget* mainWindow = program.root()->getMainWidget();
        program.root()->showNode();
        // QWidget::close() returns false when the close event was ignored, so the window has
        // refused to close by itself.
        QVERIFY(!mainWindow->close());
        QVERIFY(mainWindow->isVisible());
        // The order is queued, so without the flush the record would be empty even when the action
        // was performed.
        program.view.getControllerUI()->flush();
        QTEST(program.connection.m_sent.join(QString()), "sent");
    }

    // Settings keys take runtime names as one escaped element each.
    void settingsKeyElements_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("element");
        QTest::newRow("plain") << "box" << "box";
        // QSettings separates groups with "/", so an unescaped name could reach into another group
        // of the store.
        QTest::newRow("slash") << "../Monitor/x" << "..%2FMonitor%2Fx";
        // The percent sign is escaped as well, which keeps names apart: "50/" would become
        // "50%2F", and the name "50%2F" becomes "50%252F".
        QTest::newRow("percent") << "50%2F" << "50%252F";
        QTest::newRow("empty") << "" << "%00";
    }
    void settingsKeyElements()
    {
        QCOMPARE(Utilities::settingsKeyElement(QStringLiteral("a\\b")), QStringLiteral("a%5Cb"));
        QFETCH(QString, name);
        QTEST(Utilities::settingsKeyElement(name), "element");
        ProgramSession program;
        QVERIFY(program.start(QStringLiteral("{type \"container\"}{name \"%1\"}").arg(name)));
        QFETCH(QString, element);
        // One arg() call fills both places marked %1 and does not scan the inserted text again, so
        // the percent signs in the element stay as they are.
        QCOMPARE(program.root()->getSettingsKey(),
                 QStringLiteral("Application/%1/MDIContainer/%1/").arg(element));
    }

    // The container's geometry: size from the root, then the stored values
    // unless a forcing style or forceDefaultSettings says otherwise.
    void containerGeometry()
    {
        QString const key = QStringLiteral("Application/geo/MDIContainer/geo/");
        SettingsManager* settings = SettingsManager::getInstance();
        {
            ProgramSession program;
            QVERIFY(program.start(QStringLiteral("{type \"container\"}{name \"geo\"}{width \"640PX\"}{height \"30\"}")));
            QWidget* mainWindow = program.root()->getMainWidget();
            QCOMPARE(mainWindow->width(), qMax(640, mainWindow->minimumSizeHint().width()));
            mainWindow->move(33, 44);
            mainWindow->resize(500, 400);
        }
        QCOMPARE(settings->getValue(key + QLatin1String("state")).toString(), QStringLiteral("normal"));
        QCOMPARE(settings->getValue(key + QLatin1String("width")).toInt(), 500);
        QCOMPARE(settings->getValue(key + QLatin1String("posX")).toInt(), 33);
        {
            ProgramSession program;
            QVERIFY(program.start(QStringLiteral("{type \"container\"}{name \"geo\"}")));
            QWidget* mainWindow = program.root()->getMainWidget();
            QCOMPARE(mainWindow->size(), QSize(500, 400));
            QCOMPARE(mainWindow->pos(), QPoint(33, 44));
        }
        {
            ProgramSession program;
            QVERIFY(program.start(QStringLiteral("{type \"container\"}{name \"geo\"}"),
                                  QStringLiteral("{StyleList 2 {} {{Style 3 {{name \"Window.main\"}} {"
                                                 "{StyleAttribute 4 {{name \"windowState\"}{value \"forceMaximized\"}} {}}}}}}")));
            // The forced state is held as pending while the window is hidden and takes effect when
            // it is shown, which may need a few events.
            auto* mainWindow = qobject_cast<WMainWindow*>(program.root()->getMainWidget());
            QVERIFY(mainWindow->isMaximizedPending());
            program.root()->showNode();
            QTRY_VERIFY(mainWindow->isMaximized());
        }
        // The marker 7 differs from the values used before and after, so the last run shows both
        // whether the store was read and whether it was written.
        settings->setValue(key + QLatin1String("posX"), 7);
        {
            ProgramSession program;
            QVERIFY(program.start(QStringLiteral("{type \"container\"}{name \"geo\"}"),
                                  QStringLiteral("{StyleList 2 {} {{Style 3 {{name \"Window.main\"}} {"
                                                 "{StyleAttribute 4 {{name \"forceDefaultSettings\"}{value \"yes\"}} {}}}}}}")));
            QWidget* mainWindow = program.root()->getMainWidget();
            // With forceDefaultSettings the stored position is not applied. The move to 99, 99 is
            // not stored at the end either, so the marker is still 7 below.
            QVERIFY(mainWindow->pos() != QPoint(7, 44));
            mainWindow->move(99, 99);
        }
        QCOMPARE(settings->getValue(key + QLatin1String("posX")).toInt(), 7);
    }

private:
    // The folder lives as long as the test object, which covers the tests that use the store, and
    // is deleted together with it.
    QTemporaryDir m_home;
};

ZEL_TEST(TestUserInterface);
#include "tst_userinterface.moc"
