// The debug console: where lines go, their colours, Clear, closing tabs and
// the window, and what the monitor hands it.

#include "exe-monitor/monitor/debugconsole.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/zelterminal.h"
#include "tests/common/testrunner.h"
#include "tests/support/terminalfixture.h"
#include "tests/support/monitortestenv.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>

#include <memory>

namespace debugconsole {

// The widgets are found by object name, so these strings must stay in step with the names the
// console gives its children. findChild returns null for a name it does not find, and the helpers
// and tests use the result directly.
QTabWidget* tabs(DebugConsole* console)
{
    return console->findChild<QTabWidget*>(QStringLiteral("m_TabWidget"));
}

QPlainTextEdit* globalView(DebugConsole* console)
{
    return console->findChild<QPlainTextEdit*>(QStringLiteral("m_GlobalTextEdit"));
}

// The labels come in tab order with Global at index 0, so comparing the whole list checks the
// order of the tabs as well as which ones exist.
QStringList tabLabels(DebugConsole* console)
{
    QStringList labels;
    for (int i = 0; i < tabs(console)->count(); ++i)
        labels << tabs(console)->tabText(i);
    return labels;
}

// The text view is looked up below the tab's page, so it must be a child of that page at some
// depth. The index counts Global as 0, which makes 1 the first connection's tab.
QString textOfTab(DebugConsole* console, int index)
{
    return tabs(console)->widget(index)->findChild<QPlainTextEdit*>()->toPlainText();
}

// "Mon Dec 14 04:00:03 2026:" as the entries begin.
const QString Date = QStringLiteral("[A-Z][a-z]+ [A-Z][a-z]+ \\d{1,2} \\d\\d:\\d\\d:\\d\\d \\d{4}:");

// The button's slots run before click() returns, so a test can check the effect on the next line.
// A disabled button ignores click().
void click(DebugConsole* console, const char* name)
{
    console->findChild<QPushButton*>(QLatin1String(name))->click();
}

class TestDebugConsole : public QObject {
    Q_OBJECT
private:
    // One monitor serves the whole process. The console, minimum level and flag that a test sets
    // on it stay for the tests after it, which is why the tests below close their console and put
    // settings back.
    Monitor* monitor = Monitor::getInstance();

private slots:
    // Each entry reaches Global (with the id of its connection) and its
    // connection's tab (without), followed by an empty line.
    void linesReachGlobalAndTheirTab()
    {
        DebugConsole console;
        // The id "-1" means that there is no connection: the line goes to Global without an id in
        // front and opens no tab.
        console.write(LogMessage::Comment, QStringLiteral("no connection"), QStringLiteral("-1"));
        QCOMPARE(tabLabels(&console), QStringList{QStringLiteral("Global")});
        // The first line of an id adds its tab at the end, so the tabs stand in order of first
        // appearance, 7 before 12. The later line for 7 goes to the tab that is already there.
        console.write(LogMessage::Runtime, QStringLiteral("an 0 UserInterface"), QStringLiteral("7"));
        console.write(LogMessage::FrontEnd, QStringLiteral("from 12"), QStringLiteral("12"));
        console.write(LogMessage::FrontEnd, QStringLiteral("again 7"), QStringLiteral("7"));
        QCOMPARE(tabLabels(&console), (QStringList{"Global", "7", "12"}));

        // The call to arg binds tighter than +, so it fills in the piece it is written on and not
        // the whole sum. The %1 that ends a piece is the date of the next entry: the first piece
        // holds two of them, and one arg(Date) replaces both.
        const QRegularExpression global(QStringLiteral("^%1no connection\\n\\n"
                                                       "%1") .arg(Date) +
                                        QStringLiteral("7 : an 0 UserInterface\\n\\n%1").arg(Date) +
                                        QStringLiteral("12 : from 12\\n\\n%1").arg(Date) +
                                        QStringLiteral("7 : again 7\\n$"));
        QVERIFY2(global.match(globalView(&console)->toPlainText()).hasMatch(),
                 qPrintable(globalView(&console)->toPlainText()));
        // The line for 12 was written between these two, so the match also proves that it stayed
        // out of this tab. No "7 : " stands after the date here, unlike in Global.
        const QRegularExpression seven(
            QStringLiteral("^%1an 0 UserInterface\\n\\n%1again 7\\n$").arg(Date));
        QVERIFY2(seven.match(textOfTab(&console, 1)).hasMatch(), qPrintable(textOfTab(&console, 1)));
        QVERIFY(QRegularExpression(QStringLiteral("^%1from 12\\n$").arg(Date)).match(textOfTab(&console, 2)).hasMatch());
    }

    // The type values are single bits, but the colour goes with the exact value. 8 | 4 is 12,
    // which equals neither the error nor the front end type, so that line stays black like the
    // types 16, 128 and 256.
    void colourByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("comment") << 1 << QColor(Qt::darkGreen);
        QTest::newRow("runtime order") << 2 << QColor(Qt::black);
        QTest::newRow("front end") << 4 << QColor(Qt::blue);
        QTest::newRow("error") << 8 << QColor(Qt::darkRed);
        QTest::newRow("16") << 16 << QColor(Qt::black);
        QTest::newRow("128") << 128 << QColor(Qt::black);
        QTest::newRow("256") << 256 << QColor(Qt::black);
        QTest::newRow("web container") << 512 << QColor(Qt::magenta);
        QTest::newRow("error and front end") << (8 | 4) << QColor(Qt::black);
    }
    // A line's colour follows its own type, in Global and in its tab alike,
    // whatever colour the line before had.
    void colourByType()
    {
        QFETCH(int, type);
        QFETCH(QColor, colour);
        DebugConsole console;
        // A dark red line comes first, so a text format left over from it would show up in the
        // rows that expect another colour.
        console.write(LogMessage::Error, QStringLiteral("before"), QStringLiteral("3"));
        console.write(LogMessage::MessageType(type), QStringLiteral("coloured"), QStringLiteral("3"));
        for (QPlainTextEdit* view : {globalView(&console), tabs(&console)->widget(1)->findChild<QPlainTextEdit*>()}) {
            // An offset in the plain text is also a position in the document, because a line break
            // counts as one character in both. The colour is read from the first fragment of the
            // block, which is where the entry begins with its date.
            const QTextBlock block = view->document()->findBlock(view->toPlainText().indexOf(QLatin1String("coloured")));
            QCOMPARE(block.begin().fragment().charFormat().foreground().color(), colour);
        }
    }

    // Clear leaves the empty Global tab alone; the next line of a connection
    // brings its tab back.
    void clearKeepsOnlyAnEmptyGlobalTab()
    {
        DebugConsole console;
        console.write(LogMessage::Comment, QStringLiteral("a"), QStringLiteral("5"));
        // Two connection tabs are needed to catch a removal that counts upwards: taking away index
        // 1 moves "8" from 2 to 1, and a loop that went on with 2 would leave it standing.
        console.write(LogMessage::Comment, QStringLiteral("b"), QStringLiteral("8"));
        click(&console, "m_ClearPushButton");
        QCOMPARE(tabLabels(&console), QStringList{QStringLiteral("Global")});
        QVERIFY(globalView(&console)->toPlainText().isEmpty());
        console.write(LogMessage::Comment, QStringLiteral("c"), QStringLiteral("8"));
        QCOMPARE(tabLabels(&console), (QStringList{"Global", "8"}));
        QVERIFY(!textOfTab(&console, 1).contains(QLatin1String("b")));
    }

    // Closing removes exactly the tab asked for; Global cannot be closed.
    void closingTabs()
    {
        DebugConsole console;
        // Without a shown window isVisible() is false for its children too, and the check of
        // Global's close button would pass whatever state the button is in.
        console.show();
        for (const char* id : {"5", "8", "9"})
            console.write(LogMessage::Comment, QStringLiteral("line"), QLatin1String(id));
        QTabBar* bar = tabs(&console)->tabBar();
        // The style decides on which side of a tab the close button sits, so both sides are tried.
        // No button, a disabled one and a hidden one are equally good.
        QWidget* globalClose = bar->tabButton(0, QTabBar::RightSide);
        if (!globalClose)
            globalClose = bar->tabButton(0, QTabBar::LeftSide);
        QVERIFY(!globalClose || !globalClose->isEnabled() || !globalClose->isVisible());

        // Sending the signal by hand goes past the button and tests the console's own refusal of
        // index 0. QTabWidget removes nothing by itself on this signal; the connected slot has to
        // do it.
        emit tabs(&console)->tabCloseRequested(0);
        QCOMPARE(tabLabels(&console), (QStringList{"Global", "5", "8", "9"}));
        // Index 1 is "5" here. Once it is gone, "8" and "9" move down to 1 and 2, and the text
        // check below shows that the page at 1 still has its line.
        emit tabs(&console)->tabCloseRequested(1);
        QCOMPARE(tabLabels(&console), (QStringList{"Global", "8", "9"}));
        QVERIFY(textOfTab(&console, 1).contains(QLatin1String("line")));
        // A closed connection that writes again gets a fresh tab at the end, not its former place,
        // and the text from before the closing does not return.
        console.write(LogMessage::Comment, QStringLiteral("back"), QStringLiteral("5"));
        QCOMPARE(tabLabels(&console), (QStringList{"Global", "8", "9", "5"}));
        QVERIFY(!textOfTab(&console, 3).contains(QLatin1String("line")));
    }

    void staysOnTopKeepsTheWindowVisible()
    {
        DebugConsole console;
        console.show();
        auto* check = console.findChild<QCheckBox*>(QStringLiteral("m_StaysOnTopCheck"));
        check->setChecked(true);
        QVERIFY(console.windowFlags() & Qt::WindowStaysOnTopHint);
        // Qt hides a window when its flags are changed, so the console has to show itself again
        // after switching the hint. That holds for both directions, hence the same check after
        // switching it off.
        QVERIFY(console.isVisible());
        check->setChecked(false);
        QVERIFY(!(console.windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(console.isVisible());
    }

    // The monitor's console takes lines only while shown; the title bar
    // hides it with its text, the Close button ends it.
    void monitorShowsHidesAndRebuilds()
    {
        // Set here and not taken for granted, since another test may have left a different level
        // on the shared monitor.
        monitor->setConsoleMinimumLevel(10);
        monitor->showDebugConsole();
        // A QPointer turns null when its object is deleted. The wait further down relies on that;
        // a plain pointer would be left dangling.
        QPointer<DebugConsole> first = dynamic_cast<DebugConsole*>(monitor->getDebugConsole());
        QVERIFY(first && first->isVisible());
        QCOMPARE(first->windowTitle(), QStringLiteral("Solmar Desktop Client - Debug Console"));
        monitor->writeLog(LogMessage::Comment, LogMessage::Normal, QStringLiteral("while shown"), QStringLiteral("4"));
        first->close();
        QVERIFY(!first->isVisible());
        monitor->writeLog(LogMessage::Comment, LogMessage::Normal, QStringLiteral("while hidden"), QStringLiteral("4"));
        monitor->showDebugConsole();
        // The same object must come back, not a new console with equal text. The two checks after
        // it show that its old text was kept and that the line written while it was hidden was not
        // stored for later.
        QCOMPARE(dynamic_cast<DebugConsole*>(monitor->getDebugConsole()), first.data());
        QVERIFY(globalView(first)->toPlainText().contains(QLatin1String("while shown")));
        QVERIFY(!globalView(first)->toPlainText().contains(QLatin1String("while hidden")));

        click(first, "m_ClosePushButton");
        // The monitor lets go of the console at once, while the object itself may be deleted later
        // from the event loop. QTRY_VERIFY runs that loop until the pointer is null.
        QVERIFY(!monitor->getDebugConsole());
        QTRY_VERIFY(!first);
        monitor->showDebugConsole();
        auto* second = dynamic_cast<DebugConsole*>(monitor->getDebugConsole());
        QVERIFY(second && second->isVisible());
        QVERIFY(globalView(second)->toPlainText().isEmpty());
        QCOMPARE(tabLabels(second), QStringList{QStringLiteral("Global")});
        // Closed so that the next test starts without a console on the monitor.
        click(second, "m_ClosePushButton");
    }

    // The kvltty command line reaches the console with its password masked.
    void terminalPasswordNeverShown()
    {
        monitor->setFlag(Monitor::ConsoleShortcuts, true);
        monitor->setConsoleMinimumLevel(100);
        monitor->showDebugConsole();
        auto* console = dynamic_cast<DebugConsole*>(monitor->getDebugConsole());
        TerminalFixture fixture;
        fixture.script("say hello\n");
        DirectShortcut s = fixture.shortcut();
        s.setTerminalStrings({});
        std::unique_ptr<ZELTerminal> terminal(new ZELTerminal(s));
        terminal->launchTerminal(-1);
        // The real password must turn up in the arguments that the fixture reports. This shows
        // that the masking leaves the launched command alone, and that the launch has happened
        // before the console's text is read.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.argv().contains(QStringLiteral("s3cret-pw")), 10000);
        const QString shown = globalView(console)->toPlainText();
        // Both checks are needed: the mask proves that the command line was logged at all, and the
        // second one that the password does not stand elsewhere in the text.
        QVERIFY2(shown.contains(QLatin1String("-x ********")), qPrintable(shown));
        QVERIFY(!shown.contains(QLatin1String("s3cret-pw")));
        terminal.reset();
        click(console, "m_ClosePushButton");
        monitor->setFlag(Monitor::ConsoleShortcuts, false);
        monitor->setConsoleMinimumLevel(10);
    }
};

ZEL_TEST(TestDebugConsole);

} // namespace debugconsole

#include "tst_debugconsole.moc"
