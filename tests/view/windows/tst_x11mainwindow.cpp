#include "tests/common/testrunner.h"
#include "tests/support/privatedisplay.h"
#include "tests/view/rootfixture.h"
#include "view/windows/wmainwindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

// Where the X server and its window manager decide: the geometry keeper on
// a private Xvfb display with openbox. TestX11MainWindow starts the display
// and runs TestX11MainWindowOnDisplay of this program on it.
class TestX11MainWindow : public QObject {
    Q_OBJECT
private slots:
    void keeperOnPrivateDisplay()
    {
        REQUIRE_PROGRAMS(QStringLiteral("openbox"));
        PrivateDisplay display;
        REQUIRE_DISPLAY(display);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display.name());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QProcess manager;
        manager.setProcessEnvironment(environment);
        manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        QVERIFY(manager.waitForStarted(5000));
        QTest::qWait(1000);
        QProcess inner;
        inner.setProcessEnvironment(environment);
        inner.setProcessChannelMode(QProcess::MergedChannels);
        inner.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("-only"), QStringLiteral("TestX11MainWindowOnDisplay")});
        bool const finished = inner.waitForFinished(60000);
        QByteArray const output = inner.readAll();
        manager.kill();
        manager.waitForFinished(3000);
        QVERIFY2(finished, output.constData());
        QVERIFY2(inner.exitStatus() == QProcess::NormalExit && inner.exitCode() == 0, output.constData());
        for (char const* test : {"tooLargeWindowIsShrunkAndMovedInside", "windowWithoutScrollViewIsLeftAlone"})
            QVERIFY2(output.contains(QByteArray("PASS   : TestX11MainWindowOnDisplay::") + test), output.constData());
    }
};

class TestX11MainWindowOnDisplay : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("runs on the private display of TestX11MainWindow");
    }

    // A window larger than the screen, with a form scroll view that adapts:
    // shrunk into the available area and moved inside it.
    void tooLargeWindowIsShrunkAndMovedInside()
    {
        TimerManager timers;
        FakeConnection connection;
        View view(&connection, &timers);
        WMainWindow window(QStringLiteral("big"), nullptr, &view, Qt::Window);
        window.setWindowTitle(QStringLiteral("big"));
        auto* scroll = new QScrollArea;
        auto* content = new QLabel(QStringLiteral("content"));
        content->setMinimumSize(3000, 2000);
        scroll->setWidget(content);
        window.centralWidget()->layout()->addWidget(scroll);
        window.setScrollView(scroll, true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QRect const area = window.screen()->availableGeometry();
        window.setGeometry(area.x() + 200, area.y() + 150, area.width() + 400, area.height() + 300);
        QTRY_VERIFY_WITH_TIMEOUT(area.contains(window.frameGeometry()), 5000);
        QVERIFY(window.width() < area.width() + 400);
        QVERIFY(window.geometryRetries() <= 2);
    }

    // Without an adapting scroll view the keeper leaves the window alone.
    void windowWithoutScrollViewIsLeftAlone()
    {
        TimerManager timers;
        FakeConnection connection;
        View view(&connection, &timers);
        WMainWindow window(QStringLiteral("plain"), nullptr, &view, Qt::Window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QRect const area = window.screen()->availableGeometry();
        window.resize(area.width() + 400, area.height() + 300);
        QTest::qWait(500);
        // A layout request may start a pass that finds the window exempt
        // only once its timer ran, later on a busy machine.
        QTRY_COMPARE_WITH_TIMEOUT(window.geometryStage(), 0, 5000);
        QCOMPARE(window.geometryRetries(), 0);
    }
};

ZEL_TEST(TestX11MainWindow);
ZEL_TEST_CHILD(TestX11MainWindowOnDisplay);
#include "tst_x11mainwindow.moc"
