/*
 * Sends a small program text through a live session and checks the windows it produces, by label
 * text and by pixels. Each row of run() first offers itself to XSession, and the checks go on in
 * this process only when that call gives a negative code. The row's flag shapes the program text
 * and picks the checks: separate windows with status bars, or one screen of character cells. Both
 * ways end in checkScreen(), which holds the widget's own rendering against a screenshot.
 */
#include "controller/session/cfeaui.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/questionbox.h"
#include "exe-monitor/monitor/messageboxmanager.h"
#include "exe-monitor/monitor/monitor.h"
#include "tests/common/testrunner.h"
#include "tests/support/monitortestenv.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/endtoendsession.h"
#include "tests/support/xdisplaysession.h"
#include "view/windows/statusbar.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>

namespace windowsendtoend {

using EndToEnd::inkIn;
using EndToEnd::shownWindows;

// Two windows, the second current, a message in the first, an error for the
// current window; modern or traditional. The traditional screen has no status
// bar, so that the message and error lines of the character cells show them.
QByteArray program(bool traditional)
{
    // Both fragments are empty for the modern row, so the attribute and the style list are then
    // absent from the text, not sent with some other value.
    QByteArray const mode = traditional ? "{uiMode \"traditional\"}" : "";
    QByteArray const styles = traditional ? "{StyleList 40{}{{Style 41{{name \"Window.main\"}}"
                                            "{{StyleAttribute 42{{name \"defaultStatusBar\"}{value \"no\"}}{}}}}}}"
                                          : "";
    // Nesting decides where a message belongs: 11 sits inside window 10, while 30 is a child of
    // the user interface and so goes to the current window, 20.
    return "om 1{{an -1 UserInterface 0{{name \"e2e\"}{text \"Orders\"}" + mode
        + "{currentWindow \"20\"}}{" + styles
        + "{Window 10{{name \"first\"}{text \"First window\"}}{{Message 11{{text \"Saved\"}}{}}}}"
          "{Window 20{{name \"second\"}{text \"Second window\"}}{}}"
          "{Message 30{{type \"error\"}{text \"Bad value\"}}{}}"
          "}}}\n";
}

// The top-level widgets, for a failure's message.
QString topLevels()
{
    // Hidden widgets are listed too, which tells a window that was never created from one that
    // exists but was not shown.
    QStringList list;
    for (QWidget* widget : QApplication::topLevelWidgets())
        list << QStringLiteral("%1 %2 \"%3\" %4").arg(QLatin1String(widget->metaObject()->className()),
                                                      widget->objectName(), widget->windowTitle())
                    .arg(widget->isVisible() ? "shown" : "hidden");
    return list.join(QStringLiteral("; "));
}

class TestWindowsEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void run_data()
    {
        QTest::addColumn<bool>("traditional");
        QTest::newRow("modern") << false;
        QTest::newRow("traditional") << true;
    }
    void run()
    {
        QFETCH(bool, traditional);
        // A code of 0 or more ends the row here, and it passes only with 0. A negative code falls
        // through to the session below.
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestWindowsEndToEnd")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        EndToEnd::RuntimeSession s;
        QVERIFY(s.connect());
        s.runtime.send(program(traditional));

        // A failing QVERIFY inside a helper returns from that helper alone, so any step added
        // after these calls would still run.
        if (traditional)
            checkTraditional();
        else
            checkModern();
    }

private:
    void checkModern()
    {
        QMap<QString, QWidget*> windows;
        // The assignment sits inside the condition so that every retry takes a new snapshot; both
        // titles must be found in the same one.
        QTRY_VERIFY((windows = shownWindows()).contains(QStringLiteral("Second window"))
                    && windows.contains(QStringLiteral("First window")));
        QWidget* first = windows.value(QStringLiteral("First window"));
        QWidget* second = windows.value(QStringLiteral("Second window"));
        // The label's name is the window's object name plus a fixed suffix. findChild() gives null
        // when the name or the type does not match, hence the checks before the first use.
        auto* firstInfo = first->findChild<StatusLabel*>(first->objectName() + QStringLiteral("_STATUSBAR_INFO"));
        auto* secondInfo
            = second->findChild<StatusLabel*>(second->objectName() + QStringLiteral("_STATUSBAR_INFO"));
        QVERIFY(firstInfo);
        QVERIFY(secondInfo);
        // The default layout: message = error in one label.
        QTRY_COMPARE(firstInfo->text(), QStringLiteral("Saved"));
        // Message 30 names no window, so its text has to turn up in the second window, the current
        // one.
        QTRY_COMPARE(secondInfo->text(), QStringLiteral("Bad value"));
        checkScreen(second, secondInfo);
    }

    void checkTraditional()
    {
        QMap<QString, QWidget*> windows;
        // The list of widgets is built after the wait, so it describes the state at the time of
        // failure.
        QTRY_VERIFY2(!(windows = shownWindows()).isEmpty(), qPrintable(topLevels()));
        // One screen for the program, titled after the current window.
        QCOMPARE(windows.size(), 1);
        // value() gives null for an unknown title; the failure text then lists the titles that
        // were found.
        QWidget* screen = windows.value(QStringLiteral("Second window"));
        QVERIFY2(screen, qPrintable(QStringList(windows.keys()).join(',')));
        QCOMPARE(screen->objectName(), QStringLiteral("UserInterfaceCompatWindow"));
        QWidget* cells = screen->findChild<QWidget*>(QStringLiteral("UserInterfaceCompatWindowGrid"));
        QVERIFY(cells);
        // findChild() searches at any depth, so the parent is compared as well: both windows must
        // be direct children of the cell grid, not only the current one.
        for (char const* name : {"first_Window", "second_Window"}) {
            QWidget* grid = cells->findChild<QWidget*>(QLatin1String(name));
            QVERIFY2(grid && grid->parentWidget() == cells, name);
        }
        // Unlike the modern layout, error and message have separate labels here: the error's is
        // named after the whole screen's grid, the message's after its window.
        auto* error = cells->findChild<QLabel*>(QStringLiteral("UserInterfaceCompatWindowGrid_ErrorLabel"));
        auto* message = cells->findChild<QLabel*>(QStringLiteral("first_Window_MessageLabel"));
        QVERIFY(error);
        QVERIFY(message);
        QTRY_COMPARE(error->text(), QStringLiteral("Bad value"));
        QTRY_COMPARE(message->text(), QStringLiteral("Saved"));
        // A hidden label can hold text too, so visibility is awaited separately before its pixels
        // are examined.
        QTRY_VERIFY(error->isVisible());
        checkScreen(screen, error);
    }

    // What the X server shows of the window is its own picture, and the
    // message's region is not blank.
    void checkScreen(QWidget* window, QWidget* message)
    {
        // The windows have no form yet, so they come up as small as their
        // status bar allows; the user widens them.
        if (window->width() < 320)
            window->resize(320, qMax(window->height(), 120));
        // Both pictures are retaken on each retry and converted to one format, because images of
        // different formats do not compare equal. The null check matters since two null images
        // would be equal.
        QImage shot;
        QImage grab;
        // Painting settles after the show; compare once both agree.
        QTRY_VERIFY_WITH_TIMEOUT((grab = window->grab().toImage().convertToFormat(QImage::Format_RGB32),
                                  shot = XSession::screenshot(window->winId()).convertToFormat(QImage::Format_RGB32),
                                  !shot.isNull() && shot == grab),
                                 10000);
        // The label's corner is mapped into window coordinates, which requires the label to be a
        // descendant of the window.
        QRect const region(message->mapTo(window, QPoint(0, 0)), message->size());
        // Saved before the ink check, so that a failure there still leaves a picture. A value of
        // "/tmp/shots" gives "/tmp/shots/Second window.png".
        if (qEnvironmentVariableIsSet("ZEL_E2E_SHOTS"))
            shot.save(qEnvironmentVariable("ZEL_E2E_SHOTS") + QLatin1Char('/') + window->windowTitle() + ".png");
        // Equal pictures alone would not do: they would also agree if the label were blank in
        // both.
        QVERIFY2(inkIn(shot, region) > 0, qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6 visible %7")
                                                         .arg(region.x()).arg(region.y()).arg(region.width())
                                                         .arg(region.height()).arg(shot.width()).arg(shot.height())
                                                         .arg(message->isVisible())));
    }
};

ZEL_TEST(TestWindowsEndToEnd);

} // namespace windowsendtoend

#include "tst_windowsendtoend.moc"
