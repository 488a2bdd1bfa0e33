/*
 * Sends a program of form nodes to the client and checks the window that comes up, once in the
 * modern and once in the traditional mode. For each row, run() opens a session, sends the order
 * text and hands over to one check method. That method waits for the window by its title, looks up
 * widgets by object name and compares their texts, and only then turns to pictures, which need the
 * content to have arrived. Pictures taken on the way gather in one KeptPictures, whose destructor
 * decides at the end of run() whether to write them.
 */
#include "controller/session/cfeaui.h"
#include "exe-monitor/foundation/questionbox.h"
#include "exe-monitor/monitor/messageboxmanager.h"
#include "exe-monitor/monitor/monitor.h"
#include "tests/common/testrunner.h"
#include "tests/common/testutil.h"
#include "tests/support/monitortestenv.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/endtoendsession.h"
#include "tests/support/xdisplaysession.h"
#include "view/windows/statusbar.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QMainWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace formsendtoend {

using EndToEnd::inkIn;
using EndToEnd::shownWindows;

QByteArray rectangle(int id, int x, int y, int width, int height)
{
    // The result is a complete node with an empty child list, so calls can be placed side by side
    // inside a parent's braces. rectangle(14, 0, 0, 24, 3) gives {Rectangle 14{{posX "0"}{posY
    // "0"}{gridWidth "24"}{gridHeight "3"}}{}}.
    return "{Rectangle " + QByteArray::number(id) + "{{posX \"" + QByteArray::number(x) + "\"}{posY \""
        + QByteArray::number(y) + "\"}{gridWidth \"" + QByteArray::number(width) + "\"}{gridHeight \""
        + QByteArray::number(height) + "\"}}{}}";
}

// A window whose form holds a grid and a folder of two pages, the first
// with a titled group; a message for its status bar.
QByteArray modernProgram()
{
    // checkModern() depends on the names, texts and number of rectangles here. The window and form
    // names reappear in the object names it looks up, and the window's text is the title it waits
    // for. A rectangle more or less changes the count of sides by four.
    return "om 1{{an -1 UserInterface 0{{name \"forms\"}{text \"Forms\"}{currentWindow \"10\"}}{"
           "{Window 10{{name \"orders\"}{text \"Orders window\"}}{"
           "{Form 11{{name \"orders\"}{text \"Orders\"}}{{VBox 12{}{"
           "{Grid 13{{name \"head\"}}{" + rectangle(14, 0, 0, 24, 3) + "}}"
           "{Folder 15{{name \"folder\"}}{"
           "{Page 16{{name \"first\"}{text \"First page\"}}{{Grid 17{}{"
           "{Group 18{{name \"address\"}{text \"Address\"}{posY \"0\"}}{{Grid 19{}{" + rectangle(20, 0, 0, 16, 3) + "}}}}"
           "}}}}"
           "{Page 21{{name \"second\"}{text \"Second page\"}}{{Grid 22{}{" + rectangle(23, 0, 0, 10, 3) + "}}}}"
           "}}"
           "}}}}"
           "{Message 30{{text \"Form shown\"}}{}}"
           "}}}}}\n";
}

// The character-cell screen: a form with a Screen and a rectangle, and a
// bordered window over it with its own screen and a message line.
QByteArray traditionalProgram()
{
    // currentWindow is 20, and the text of that window is the title checkTraditional() waits for.
    // The two rectangles stay clear of each other: the first takes rows 1 to 5 of the screen and
    // the bordered window starts at row 8. Inside that window the rectangle ends at row 4, before
    // the message line at 7.
    return "om 1{{an -1 UserInterface 0{{name \"cells\"}{text \"Cells\"}{uiMode \"traditional\"}{currentWindow \"20\"}}{"
           "{StyleList 40{}{{Style 41{{name \"Window.main\"}}"
           "{{StyleAttribute 42{{name \"defaultStatusBar\"}{value \"no\"}}{}}}}}}"
           "{Window 10{{name \"screen\"}{text \"Screen window\"}}{"
           "{Form 11{{name \"screenform\"}}{{Screen 12{}{" + rectangle(13, 2, 1, 30, 5) + "}}}}}}"
           "{Window 20{{name \"bordered\"}{text \"Bordered window\"}{border \"1\"}{posX \"10\"}{posY \"8\"}"
           "{width \"40\"}{height \"8\"}{messageLine \"7\"}}{"
           "{Form 21{{name \"borderedform\"}}{{Screen 22{}{" + rectangle(23, 1, 1, 20, 4) + "}}}}"
           "{Message 24{{text \"Line message\"}}{}}}}"
           "}}}\n";
}

// The widget tree below a widget, class and object name, for a failure.
QString tree(QWidget* widget, int depth = 0)
{
    // Visibility is asked relative to the window, so a widget is marked hidden for its own or a
    // parent's sake, even when the window itself is not on screen.
    QString text = QString(depth * 2, QLatin1Char(' ')) + QLatin1String(widget->metaObject()->className())
        + QLatin1Char(' ') + widget->objectName() + (widget->isVisibleTo(widget->window()) ? "" : " (hidden)")
        + QLatin1Char('\n');
    for (QObject* child : widget->children()) {
        // children() also lists layouts and other plain objects; the type check is what makes the
        // static_cast valid.
        if (child->isWidgetType())
            text += tree(static_cast<QWidget*>(child), depth + 1);
    }
    return text;
}

// The side elements of the rectangles below a widget.
int rectangleSides(QWidget* widget)
{
    // The search is recursive and includes hidden widgets, and the unanchored pattern matches
    // anywhere in an object name. A rectangle counts four sides, so the three of the modern
    // program give 12, even though one lies on the page that is not current.
    return widget->findChildren<QWidget*>(QRegularExpression(QStringLiteral("_RectangleElem_name_"))).size();
}

QRect regionIn(QWidget* window, QWidget* widget)
{
    // The result is relative to the window's top left corner, which is also the origin of the
    // pictures taken of that window.
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// The window manager's frame extents of a window: left, right, top, bottom.
QList<int> frameExtents(WId window)
{
    QString const line = XSession::tool(QStringLiteral("xprop"),
                                        {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_FRAME_EXTENTS")});
    QList<int> extents;
    // When the window has no such property yet, xprop prints a line without an equals sign. The
    // section after it is then empty and so is the list, which checkTitle() takes as a reason to
    // ask again.
    for (QString const& part : line.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        extents << part.trimmed().toInt();
    return extents;
}

// Pictures of a run that fails stay in the build tree, and the failure
// names them.
class KeptPictures {
public:
    ~KeptPictures()
    {
        // A failed QVERIFY returns only from the method it stands in. A failure inside a check
        // method is therefore already recorded when run() goes on to its end and this destructor
        // asks for it.
        if (!QTest::currentTestFailed())
            return;
        QDir const dir(TestUtil::binaryDir() + QStringLiteral("/Testing/forms-e2e"));
        // Saving an image does not create directories, so the path is made first.
        dir.mkpath(QStringLiteral("."));
        for (auto it = m_pictures.begin(); it != m_pictures.end(); ++it) {
            // The row's tag keeps the two modes apart: the picture "grab" of the modern row
            // becomes modern-grab.png.
            QString const path = dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QLatin1Char('-')
                                              + it.key() + QStringLiteral(".png"));
            it.value().save(path);
            qWarning("kept the picture %s", qPrintable(path));
        }
    }
    // A second picture under the same name replaces the first.
    void keep(QString const& name, QImage const& image) { m_pictures.insert(name, image); }

private:
    QMap<QString, QImage> m_pictures;
};

// A runtime on 127.0.0.1 shows forms in the whole client (monitor,
// connection, View) on a private X display with a window manager.
class TestFormsEndToEnd : public QObject {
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
        // A result of 0 or more ends the row here, and only 0 passes. A negative one lets the rest
        // of the body run in this process.
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestFormsEndToEnd")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        EndToEnd::RuntimeSession s;
        QVERIFY(s.connect());
        s.runtime.send(traditional ? traditionalProgram() : modernProgram());

        KeptPictures pictures;
        if (traditional)
            checkTraditional(pictures);
        else
            checkModern(pictures);
    }

private:
    void checkModern(KeptPictures& pictures)
    {
        QWidget* window = nullptr;
        // The assignment is part of the retried expression, so the lookup is repeated until a
        // window with this title is shown; until then the value is null.
        QTRY_VERIFY((window = shownWindows().value(QStringLiteral("Orders window"))));
        QCOMPARE(window->objectName(), QStringLiteral("orders_Window"));
        QWidget* scroll = window->findChild<QWidget*>(QStringLiteral("orders_Form_name_orders_ScrollView"));
        if (!scroll)
            qWarning("%s", qPrintable(tree(window)));
        // The widget tree is printed before this check because a failing QVERIFY leaves the method
        // at once.
        QVERIFY(scroll);
        auto* tabs = window->findChild<QTabWidget*>();
        QVERIFY(tabs);
        QTRY_COMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(0), QStringLiteral("First page"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Second page"));
        QVERIFY(tabs->isVisible());
        QStringList titles;
        for (QGroupBox* box : window->findChildren<QGroupBox*>())
            titles << box->title();
        QVERIFY2(titles.contains(QStringLiteral("Address")), qPrintable(titles.join(',')));
        // Each rectangle draws its sides: the head's, the group's and the
        // hidden page's.
        QCOMPARE(rectangleSides(window), 12);
        auto* info = window->findChild<StatusLabel*>(QStringLiteral("orders_Window_STATUSBAR_INFO"));
        QVERIFY(info);
        QTRY_COMPARE(info->text(), QStringLiteral("Form shown"));

        QImage shot;
        QVERIFY2(samePicture(window, pictures, shot), "the X server shows another picture than the window's own");
        // Two blank pictures would also be equal, so the match above is not enough: the tabs and
        // the message must have drawn something too.
        QVERIFY2(inkIn(shot, regionIn(window, tabs->tabBar())) > 0, "the tabs are blank");
        QVERIFY2(inkIn(shot, regionIn(window, info)) > 0, "the message is blank");
        checkTitle(window, pictures);
    }

    void checkTraditional(KeptPictures& pictures)
    {
        QWidget* screen = nullptr;
        QTRY_VERIFY((screen = shownWindows().value(QStringLiteral("Bordered window"))));
        // Both windows of the program share one top-level window, titled after the current one.
        QCOMPARE(shownWindows().size(), 1);
        QCOMPARE(screen->objectName(), QStringLiteral("UserInterfaceCompatWindow"));
        QWidget* cells = screen->findChild<QWidget*>(QStringLiteral("UserInterfaceCompatWindowGrid"));
        QVERIFY(cells);
        for (char const* name : {"screen_Window", "bordered_Window"}) {
            QWidget* grid = cells->findChild<QWidget*>(QLatin1String(name));
            // Both windows must be direct children of the cell grid, side by side in the widget
            // tree rather than one inside the other. A missing one ends the method here, so the
            // lookup of the bordered window below finds a widget.
            QVERIFY2(grid && grid->parentWidget() == cells, name);
        }
        QWidget* bordered = cells->findChild<QWidget*>(QStringLiteral("bordered_Window"));
        QCOMPARE(rectangleSides(bordered), 4);
        // The cell grid holds both windows, so its count includes the four sides already found in
        // the bordered one.
        QCOMPARE(rectangleSides(cells), 8);
        auto* message = cells->findChild<QLabel*>(QStringLiteral("bordered_Window_MessageLabel"));
        QVERIFY(message);
        QTRY_COMPARE(message->text(), QStringLiteral("Line message"));
        QTRY_VERIFY(message->isVisible());

        // The screen's window comes up showing its character cells whole.
        QTRY_VERIFY2(screen->rect().contains(QRect(cells->mapTo(screen, QPoint(0, 0)), cells->size())),
                     "the screen's window hides part of its character cells");
        QImage shot;
        QVERIFY2(samePicture(screen, pictures, shot), "the X server shows another picture than the window's own");
        QVERIFY2(inkIn(shot, regionIn(screen, message)) > 0, "the message line is blank");
        QVERIFY2(inkIn(shot, regionIn(screen, bordered)) > 0, "the bordered window is blank");
        checkTitle(screen, pictures);
    }

    // Whether what the X server shows of the window is its own picture;
    // painting settles after the show, so both are taken until they agree.
    static bool samePicture(QWidget* window, KeptPictures& pictures, QImage& shot)
    {
        QImage grab;
        QElapsedTimer clock;
        clock.start();
        bool same = false;
        // The loop gives up after about ten seconds, and the last pair taken is the one kept and
        // handed back.
        while (!same && clock.elapsed() < 10000) {
            // Images of different formats compare unequal whatever they show, so both are brought
            // to the same one.
            grab = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
            shot = XSession::screenshot(window->winId()).convertToFormat(QImage::Format_RGB32);
            // Two null images are equal to each other, so a null screenshot is ruled out first.
            same = !shot.isNull() && shot == grab;
            // qWait() keeps the event loop running, so that outstanding paint events are handled
            // before the next pair is taken.
            if (!same)
                QTest::qWait(100);
        }
        // The pair is kept on a match as well, because a later check of the same row may still
        // fail.
        pictures.keep(QStringLiteral("import"), shot);
        pictures.keep(QStringLiteral("grab"), grab);
        return same;
    }

    // The window manager's title bar, above the window, carries its title.
    void checkTitle(QWidget* window, KeptPictures& pictures)
    {
        QList<int> extents;
        // The window manager sets the extents in its own time, hence the retry. The size is tested
        // first because at(2), the top extent, needs a list that long.
        QTRY_VERIFY((extents = frameExtents(window->winId())).size() == 4 && extents.at(2) > 0);
        QImage const root = XSession::rootScreenshot();
        QVERIFY(!root.isNull());
        // Kept before the check of the title, so that the picture is there if that check fails.
        pictures.keep(QStringLiteral("screen"), root);
        QPoint const origin = window->mapToGlobal(QPoint(0, 0));
        // The origin is the corner of the window's content, without the frame, so the title bar
        // lies directly above it. With an origin of (100, 80), a top extent of 20 and a width of
        // 400, the rectangle starts at (100, 60) and measures 400 by 20.
        QRect const title(origin.x(), origin.y() - extents.at(2), window->width(), extents.at(2));
        QVERIFY2(inkIn(root.convertToFormat(QImage::Format_RGB32), title) > 0, "the title bar is blank");
    }
};

ZEL_TEST(TestFormsEndToEnd);

} // namespace formsendtoend

#include "tst_formsendtoend.moc"
