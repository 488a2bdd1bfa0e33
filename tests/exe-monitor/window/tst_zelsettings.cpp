// The window's own settings: geometry restored within the available area,
// table headers, and what closing stores.
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/monitor/connectionsmodel.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/window/zel.h"
#include "tests/common/testrunner.h"
#include "tests/exe-monitor/window/windowfixture.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>

namespace zelsettings {

SettingsManager* settings()
{
    return SettingsManager::getInstance();
}

// "key=value" pairs; a value "area.right-100" counts from the available
// area's edges.
void store(const QStringList& pairs)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QString& pair : pairs) {
        const QString key = pair.section(QLatin1Char('='), 0, 0);
        QString value = pair.section(QLatin1Char('='), 1);
        int number = 0;
        if (value.startsWith(QLatin1String("area."))) {
            // The edge name runs up to the first sign, and the sign stays with the offset:
            // "right-100" gives "right" and -100, "left+20" gives "left" and 20. A bare "width"
            // leaves an empty text, which toInt() turns into 0.
            const QString edge = value.mid(5).section(QRegExp(QStringLiteral("[-+]")), 0, 0);
            const int offset = value.mid(5 + edge.size()).toInt();
            // QRect::right() and bottom() name the last pixel inside, one less than left + width
            // or top + height, hence the + 1. For an area from 0 that is 1920 wide,
            // "area.right-100" is 1919 + 1 - 100 = 1820. An edge name not listed counts as top.
            number = (edge == QLatin1String("width")    ? area.width()
                      : edge == QLatin1String("height") ? area.height()
                      : edge == QLatin1String("right")  ? area.right() + 1
                      : edge == QLatin1String("bottom") ? area.bottom() + 1
                      : edge == QLatin1String("left")   ? area.left()
                                                        : area.top())
                + offset;
        } else {
            number = value.toInt();
        }
        settings()->setMonitorAttribute(key, number, true);
    }
}

class TestZELSettings : public QObject {
    Q_OBJECT

    WindowEnvironment m_Environment;

private slots:
    // Most rows store only some of the keys, so what an earlier row stored must be gone first.
    // Otherwise "x without y" would find the y of the row before it.
    void init() { WindowEnvironment::forgetWindowSettings(); }

    // stored keys -> size and position, "-" for "as the window made it"
    void geometryIsClampedToTheAvailableArea_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("position");
        QTest::newRow("inside") << QStringList({"width=600", "height=450", "x=area.left+20", "y=area.top+30"})
                                << "600x450" << "area.left+20,area.top+30";
        QTest::newRow("too large is capped")
            << QStringList({"width=area.width+500", "height=area.height+400"}) << "area.width x area.height" << "-";
        // Size and position are judged separately, and each needs both of its values: a lone width
        // is ignored while the complete x and y still apply.
        QTest::newRow("width without height keeps the size, not the position")
            << QStringList({"width=600", "x=area.left+10", "y=area.top+10"}) << "-" << "area.left+10,area.top+10";
        QTest::newRow("negative height keeps the size")
            << QStringList({"width=600", "height=-1"}) << "-" << "-";
        // A window 600 wide placed 100 before the right edge would stick out by 500, so x falls
        // back to the left edge. y fits and keeps its 40.
        QTest::newRow("x past the right edge goes to the left edge; y is judged alone")
            << QStringList({"width=600", "height=450", "x=area.right-100", "y=area.top+40"}) << "600x450"
            << "area.left,area.top+40";
        QTest::newRow("y past the bottom goes to the top edge")
            << QStringList({"width=600", "height=450", "x=area.left+5", "y=area.bottom-10"}) << "600x450"
            << "area.left+5,area.top";
        QTest::newRow("x without y keeps the position")
            << QStringList({"width=600", "height=450", "x=area.left+10"}) << "600x450" << "-";
    }

    void geometryIsClampedToTheAvailableArea()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, size);
        QFETCH(QString, position);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QSize plainSize;
        QPoint plainPosition;
        {
            // The plain window must be built before anything is stored, since its size and
            // position are what "-" stands for in the expectations.
            ZEL plain;
            plainSize = plain.size();
            plainPosition = plain.pos();
        }
        store(stored);
        ZEL window;
        // Turns an expected text into a number: with a left edge of 0, "area.left+20" becomes
        // "0+20" and then 20. Only a single plus is understood, so expectations cannot use
        // "area.right-100" as the stored values can.
        auto value = [&area](QString text) {
            text.replace(QLatin1String("area.width"), QString::number(area.width()));
            text.replace(QLatin1String("area.height"), QString::number(area.height()));
            text.replace(QLatin1String("area.left"), QString::number(area.left()));
            text.replace(QLatin1String("area.top"), QString::number(area.top()));
            text.remove(QLatin1Char(' '));
            // Only sums remain: "a+b".
            const QStringList terms = text.split(QLatin1Char('+'));
            return terms.size() == 2 ? terms.at(0).toInt() + terms.at(1).toInt() : terms.at(0).toInt();
        };
        // Splitting at "x" works because none of the area names contains that letter. The spaces
        // in "area.width x area.height" are removed by the lambda.
        const QSize expectedSize = size == QLatin1String("-")
            ? plainSize
            : QSize(value(size.section(QLatin1Char('x'), 0, 0)), value(size.section(QLatin1Char('x'), 1)));
        const QPoint expectedPosition = position == QLatin1String("-")
            ? plainPosition
            : QPoint(value(position.section(QLatin1Char(','), 0, 0)), value(position.section(QLatin1Char(','), 1)));
        QCOMPARE(window.size(), expectedSize);
        QCOMPARE(window.pos(), expectedPosition);
    }
};

// Closing ends the monitor (there is no tray here), so it has a process of
// its own.
class TestZELClosing : public QObject {
    Q_OBJECT

    WindowEnvironment m_Environment;

private slots:
    // Closing stores geometry and headers, always (even with the settings
    // write-protected); the next window takes them again.
    void closedWindowComesBackAsItWas()
    {
        // Protection is on while the window closes, so the values found later prove that closing
        // stores them regardless.
        settings()->setSettingsWriteProtected(true);
        // The window is made with new and watched through a guarded pointer because closing it
        // leads to its deletion. QTRY_VERIFY below runs the event loop until the pointer is null.
        QPointer<ZEL> window = new ZEL;
        window->resize(610, 430);
        window->move(12, 14);
        QHeaderView* header = window->m_ShortcutsTableView->horizontalHeader();
        // The two tables get different widths, 222 and 111, so that header states stored under
        // each other's key would be noticed.
        header->resizeSection(0, 222);
        window->m_ConnectionsTableView->horizontalHeader()->resizeSection(0, 111);
        window->close();
        QTRY_VERIFY(!window);
        // Without a tray icon, closing the window ends the monitor.
        QVERIFY(Monitor::getInstance()->isQuitting());
        settings()->setSettingsWriteProtected(false);

        bool found = false;
        // The fallback of -1 cannot be mistaken for the stored 610, and the flag tells a stored
        // value from the fallback.
        QCOMPARE(settings()->getMonitorAttribute(QStringLiteral("width"), -1, &found, true).toInt(), 610);
        QVERIFY(found);
        // This table was not touched above, yet its header state has to be stored as well. Only
        // its presence is checked.
        settings()->getMonitorAttribute(QStringLiteral("TerminalsTable"), QVariant(), &found, true);
        QVERIFY(found);

        ZEL next;
        QCOMPARE(next.size(), QSize(610, 430));
        QCOMPARE(next.pos(), QPoint(12, 14));
        QCOMPARE(next.m_ShortcutsTableView->horizontalHeader()->sectionSize(0), 222);
        QCOMPARE(next.m_ConnectionsTableView->horizontalHeader()->sectionSize(0), 111);
    }
};

// Without a tray, a close whose quit question is declined keeps the
// window; Quit ends the monitor from the event loop.
class TestZELQuit : public QObject {
    Q_OBJECT

    WindowEnvironment m_Environment;

private slots:
    // Test slots run in the order they are declared, and this one has to come first: it expects a
    // monitor that is not quitting, while the next one leaves it quitting.
    void declinedQuitKeepsTheWindow()
    {
        // An application runs, so the monitor asks; the scripted answer is No.
        Monitor::getInstance()->addConnection(5, QStringLiteral("Orders"), QStringLiteral("GUI"));
        QPointer<ZEL> window = new ZEL;
        window->show();
        // close() returns false when the window refuses the close event, which is how the declined
        // question shows up here.
        QVERIFY(!window->close());
        // The window must stay: time for a late close.
        QTest::qWait(20);
        // The guarded pointer reveals a deletion and isVisible() a mere hiding; either would mean
        // that the close went through after all.
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!Monitor::getInstance()->isQuitting());
        // With the application gone, the next test can quit without the monitor asking its
        // question.
        Monitor::getInstance()->getConnectionsModel()->removeConnection(5);
        delete window;
    }

    void quitEndsTheMonitorOnceBackInTheEventLoop()
    {
        ZEL window;
        window.m_QuitPushButton->click();
        // click() runs its handlers before returning, so a monitor that is not yet quitting here
        // shows that the request was postponed. QTRY_VERIFY then runs the event loop, where it
        // takes effect.
        QVERIFY(!Monitor::getInstance()->isQuitting());
        QTRY_VERIFY(Monitor::getInstance()->isQuitting());
    }
};

ZEL_TEST(TestZELSettings);
ZEL_TEST(TestZELQuit);
ZEL_TEST(TestZELClosing);

} // namespace zelsettings

#include "tst_zelsettings.moc"
