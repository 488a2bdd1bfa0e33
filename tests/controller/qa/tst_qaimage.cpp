// The qa module's pictures and colours, through a real session offscreen:
// widgets painted in known colours, pictures written to temporary folders,
// the image caches, and the desktop grab through the screen-capture program.
#include "controller/http/cachemanager.h"
#include "controller/qa/qa.h"
#include "controller/qa/qaimage.h"
#include "exe-monitor/config/configurationmanager.h"
#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"
#include "tests/support/callingruntime.h"
#include "tests/support/privatedisplay.h"
#include "view/widget/wcombobox.h"
#include "view/widget/wlineedit.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QTemporaryDir>

namespace qaimage {

using R = CallingRuntime;

// A window "w" with a field (line edit "w_FormField_a") and a combo box
// field "c".
QByteArray const Program =
    "{an 0 Window 10{{name \"w\"}{text \"Main\"}}{{Form 11{{name \"f\"}}{{Grid 12{}{"
    "{FormField 20{{name \"c.a\"}{colName \"a\"}{value \"alpha\"}{tabIndex \"1\"}{active \"1\"}}"
    "{{Edit 21{{width \"8\"}{posY \"0\"}}{}}}}"
    "{FormField 24{{name \"c.c\"}{colName \"c\"}{value \"x\"}{tabIndex \"2\"}{active \"1\"}}"
    "{{ComboBox 25{{width \"8\"}{posY \"1\"}}{{Item 26{{name \"x\"}{text \"\"}}{}}}}}}"
    "}}}}}}"
    "{un 0{{currentWindow \"10\"}{focus \"20\"}}}";

// Paints its first `matching` pixels (row by row) in one colour and the
// rest in another.
class Painted : public QWidget {
public:
    // A negative `matching` means the whole widget, width times height. For a size of 0 by 0 that
    // gives 0, so the loop in paintEvent() has nothing to do and its division by the width is not
    // reached.
    Painted(QWidget* parent, QString const& name, QSize size, QColor colour, int matching = -1,
            QColor rest = Qt::black)
        : QWidget(parent)
        , m_colour(colour)
        , m_rest(rest)
        , m_matching(matching < 0 ? size.width() * size.height() : matching)
    {
        // The qa calls are given this name to find the widget by.
        setObjectName(name);
        setFixedSize(size);
        // The window is already on screen when a test adds this child, and Qt leaves such a child
        // hidden until it is shown.
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The rest goes down first and the matching pixels over it. With size 4 by 2 and
        // `matching` 4, i runs from 0 to 3 and stays in row 0, so row 1 keeps the rest colour.
        painter.fillRect(rect(), m_rest);
        for (int i = 0; i < m_matching; ++i)
            painter.fillRect(i % width(), i / width(), 1, 1, m_colour);
    }

private:
    QColor m_colour;
    QColor m_rest;
    int m_matching;
};

// A session of the form above with short ways to its widgets, found by the node numbers in
// Program. Widgets that a test adds to window() belong to it by Qt's parent rule and need no
// delete.
struct Session {
    explicit Session(bool replay = false)
        : runtime(replay)
    {
        runtime.order(Program);
        // The wait keeps the event loop turning until the widgets are there. The combo box stands
        // for the rest of the form, since it is the last field in it. window() dereferences the
        // view and the node unchecked, so it may be used only after this wait.
        QTRY_VERIFY(combo() && combo()->isVisible());
    }
    QWidget* window() const { return runtime.view()->getNode(10)->getMainWidget(); }
    WComboBox* combo() const
    {
        // This is polled while the form is still being built, so the view and the node may both be
        // missing; the answer is null until they are there.
        Shared<Node> const field = runtime.view() ? runtime.view()->getNode(24) : Shared<Node>();
        return field ? qobject_cast<WComboBox*>(field->getMainWidget()) : nullptr;
    }
    WLineEdit* edit() const { return window()->findChild<WLineEdit*>(QStringLiteral("w_FormField_a")); }
    QString call(QString const& command, QStringList const& params) { return runtime.call("qa", command, params); }

    R runtime;
};

// The answer that carries a single integer. `number` is the number of the return value, not a
// status.
QString flag(int number, int value)
{
    return R::values(0, {R::integer(number, value)});
}

// A picture file of the size, filled with a colour, with the pixels given
// set to another.
QString writePicture(QString const& path, QSize size, QRgb fill, QList<QPoint> const& marked = {},
                     QRgb mark = 0xff000000u)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(fill);
    for (QPoint const& p : marked)
        image.setPixel(p, mark);
    // The format is named because the tests use file names without a suffix, such as "plain", from
    // which Qt could not tell it.
    image.save(path, "PNG");
    return path;
}

// Nothing is clamped: qRgb() keeps only the low eight bits of a channel, so a sum outside 0 to 255
// would wrap round. The callers stay inside; (100, 120, 140) by 3 gives (103, 123, 143).
QRgb shifted(QRgb colour, int by)
{
    return qRgb(qRed(colour) + by, qGreen(colour) + by, qBlue(colour) + by);
}

// Each test that calls the qa module opens a session of its own, but the class palettes, the
// environment, the current folder and the cache switch belong to the whole process. A test that
// changes one of them puts it back for those that follow.
class TestQAImage : public QObject {
    Q_OBJECT
private:
    // Holds the cache folder and the configuration file. As a member it lives as long as the test
    // object, so both last through all the tests.
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        // Keeps the tests that empty the cache or store its switch away from the user's own files.
        // It is set ahead of the first request for the cache manager here, so that a folder looked
        // up at that point is already the temporary one.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("cache"))));
        ConfigurationManager::getInstance(QString())->reInitialize(m_home.filePath(QStringLiteral("config.xml")));
        // The tests start with the cache off. enableCache() relies on it, as its first call
        // expects the answer that the cache was not in use.
        CacheManager::getInstance()->setEnabled(false);
    }

    // ---- Colours -------------------------------------------------------------

    // At least half of the pixels within 3 per channel of the colour (10
    // for a combo box), a colour given by any name Qt reads.
    void widgetBackground_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<int>("matching");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("expected");
        // `matching` counts pixels of a widget of 10 by 2, so 20 is all of them and 10 the exact
        // half. `offset` is added to the colour asked about, not to the one painted.
        QTest::newRow("exact") << "plain" << 20 << 0 << 1;
        QTest::newRow("within 3") << "plain" << 20 << 3 << 1;
        QTest::newRow("4 off") << "plain" << 20 << 4 << 0;
        QTest::newRow("3 below") << "plain" << 20 << -3 << 1;
        QTest::newRow("exactly half") << "plain" << 10 << 0 << 1;
        QTest::newRow("one short of half") << "plain" << 9 << 0 << 0;
        // The combo rows do not use `matching`: the style sheet colours the whole box.
        QTest::newRow("combo within 10") << "combo" << 0 << 10 << 1;
        QTest::newRow("combo 11 off") << "combo" << 0 << 11 << 0;
    }
    void widgetBackground()
    {
        QFETCH(QString, widget);
        QFETCH(int, matching);
        QFETCH(int, offset);
        QFETCH(int, expected);
        Session s;
        QRgb const colour = qRgb(100, 120, 140);
        if (widget == QLatin1String("plain")) {
            // White as the rest is far outside the tolerance, at least 115 away in each channel,
            // so only the counted pixels can match.
            new Painted(s.window(), widget, QSize(10, 2), colour, matching, Qt::white);
        } else {
            // #64788c is (100, 120, 140), the same as `colour`. Without a border there are no
            // frame pixels of another colour.
            s.combo()->setStyleSheet(QStringLiteral("background: #64788c; border: none;"));
            // The form gave the combo box its object name, so the short name of the row is
            // replaced by the real one for the call.
            widget = s.combo()->objectName();
        }
        // The colour travels as text: offset 3 makes (103, 123, 143), sent as "#677b8f".
        QCOMPARE(s.call("checkWidgetBackground", {widget, QColor(shifted(colour, offset)).name()}), flag(0, expected));
    }

    void widgetBackgroundFailures()
    {
        Session s;
        new Painted(s.window(), "red", QSize(4, 4), Qt::red);
        auto* empty = new Painted(s.window(), "empty", QSize(0, 0), Qt::red);
        empty->setFixedSize(0, 0);
        // The two equal words are different things: first the widget's name, then the name of a
        // colour.
        QCOMPARE(s.call("checkWidgetBackground", {"red", "red"}), flag(0, 1));
        QCOMPARE(s.call("checkWidgetBackground", {"missing", "red"}), R::status(-3));
        QCOMPARE(s.call("getWidgetBackground", {"missing"}), R::status(-3));
        // A missing parameter gets the same status as an unknown widget.
        QCOMPARE(s.call("checkWidgetBackground", {"red"}), R::status(-3));
        // A widget without pixels shows no colour, none matches.
        QCOMPARE(s.call("checkWidgetBackground", {"empty", "#000000"}), flag(0, 0));
        // An existing widget without pixels is still a success with an empty text, unlike the
        // missing widget above, which answers -3.
        QCOMPARE(s.call("getWidgetBackground", {"empty"}), R::values(0, {R::string(0, "")}));
    }

    // The average over all pixels, each channel rounded toward zero.
    void averageBackground()
    {
        Session s;
        // Four pixels of the colour and four black ones halve each channel: 127.5, 50.5 and 25.5.
        // The odd channels are what shows the rounding: cut off they give 7f, 32 and 19, while
        // rounding up would give #80331a.
        new Painted(s.window(), "half", QSize(4, 2), QColor(255, 101, 51), 4, Qt::black);
        QCOMPARE(s.call("getWidgetBackground", {"half"}), R::values(0, {R::string(0, "#7f3219")}));
    }

    // The colour of the class palette for the role the widget paints: the
    // real background role or the foreground role, active for state 1 and
    // disabled otherwise; a disabled line edit's background is the window
    // colour; a texture gives its average.
    void systemColor_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("found");
        QTest::newRow("active background") << "w_FormField_a" << "background" << "1" << "#010203" << 1;
        // #0a0b0c is the disabled Window colour (10, 11, 12) set in systemColor(), not the
        // disabled Base colour, which would read #040506.
        QTest::newRow("disabled background") << "w_FormField_a" << "background" << "2" << "#0a0b0c" << 1;
        QTest::newRow("not a number is disabled") << "w_FormField_a" << "background" << "one" << "#0a0b0c" << 1;
        // This row asks for "text" and the next one for "foreground"; both lead to the foreground
        // role.
        QTest::newRow("active foreground") << "w_FormField_a" << "text" << "1" << "#111213" << 1;
        QTest::newRow("disabled foreground") << "w_FormField_a" << "foreground" << "0" << "#212223" << 1;
        // The texture has one pixel of (255, 101, 51) and one black, which average to #7f3219 with
        // each half cut off.
        QTest::newRow("textured background") << "textured" << "background" << "1" << "#7f3219" << 1;
        QTest::newRow("texture of the foreground ignored") << "textured" << "foreground" << "1" << "#313233" << 1;
        // An unknown widget is no failed call here: the answer has an empty colour and 0 as the
        // found value.
        QTest::newRow("no widget") << "missing" << "background" << "1" << "" << 0;
    }
    void systemColor()
    {
        QFETCH(QString, widget);
        QFETCH(QString, which);
        QFETCH(QString, state);
        QFETCH(QString, expected);
        QFETCH(int, found);
        QPalette edits = QApplication::palette();
        edits.setColor(QPalette::Active, QPalette::Base, QColor(1, 2, 3));
        // No row expects this colour. It differs from the Window colour below so that an answer
        // taken from the wrong role shows up.
        edits.setColor(QPalette::Disabled, QPalette::Base, QColor(4, 5, 6));
        edits.setColor(QPalette::Disabled, QPalette::Window, QColor(10, 11, 12));
        edits.setColor(QPalette::Active, QPalette::Text, QColor(17, 18, 19));
        edits.setColor(QPalette::Disabled, QPalette::Text, QColor(33, 34, 35));
        // The palette is set for one class by name and leaves the application's general one alone,
        // which is why that one can serve to restore it at the end.
        QApplication::setPalette(edits, "WLineEdit");
        QImage texture(2, 1, QImage::Format_RGB32);
        texture.setPixel(0, 0, qRgb(255, 101, 51));
        texture.setPixel(1, 0, qRgb(0, 0, 0));
        QPalette frames = QApplication::palette();
        frames.setBrush(QPalette::Active, QPalette::Window, QBrush(texture));
        frames.setColor(QPalette::Active, QPalette::WindowText, QColor(49, 50, 51));
        QApplication::setPalette(frames, "QFrame");

        Session s;
        (new QFrame(s.window()))->setObjectName("textured");
        // Whole answers are compared as text, so the order counts as well: value 2, whether the
        // widget was found, comes ahead of value 1, the colour.
        QCOMPARE(s.call("getSystemColor", {widget, which, state}),
                 R::values(0, {R::integer(2, found), R::string(1, expected)}));
        // Class palettes outlive the session, so both classes get the general palette back for the
        // tests that follow.
        QApplication::setPalette(QApplication::palette(), "WLineEdit");
        QApplication::setPalette(QApplication::palette(), "QFrame");
    }

    void actionIcon()
    {
        Session s;
        (new QAction(s.window()))->setObjectName("plain");
        auto* withIcon = new QAction(s.window());
        withIcon->setObjectName("pictured");
        // The icon needs a pixmap with a size; one made from an empty pixmap would itself be null.
        QPixmap pixmap(4, 4);
        pixmap.fill(Qt::red);
        withIcon->setIcon(QIcon(pixmap));
        QCOMPARE(s.call("isQActionIconNull", {"plain"}), flag(0, 1));
        QCOMPARE(s.call("isQActionIconNull", {"pictured"}), flag(0, 0));
        // An unknown action gives two return values, both with number 0: a null one, then the
        // error text.
        QCOMPARE(s.call("isQActionIconNull", {"none"}),
                 R::values(0, {R::string(0, QString(), true), R::string(0, "error:No QAction named 'none' was found")}));
    }

    // ---- Grabs ----------------------------------------------------------------

    // A widget as it paints itself, a frame without its border, to PNG.
    void grabWidget()
    {
        QTemporaryDir dir;
        Session s;
        // Six matching pixels fill the first row of six, so row 0 is red and row 1 blue. The
        // pixels checked below, (5, 0) and (0, 1), are the last red and the first blue one, where
        // a shift by one pixel or swapped axes would show.
        new Painted(s.window(), "two", QSize(6, 2), Qt::red, 6, Qt::blue);
        auto* frame = new QFrame(s.window());
        frame->setObjectName("framed");
        // With a plain box the frame is exactly as wide as the line. Two pixels off each side
        // leave 16 by 6 of the 20 by 10, the size expected below.
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        frame->setLineWidth(2);
        frame->setFixedSize(20, 10);
        frame->show();

        QString const file = dir.filePath("two.png");
        QCOMPARE(s.call("grabWidgetToFile", {"two", file}), R::status(0));
        QImage const picture(file);
        QCOMPARE(picture.size(), QSize(6, 2));
        QCOMPARE(QColor(picture.pixel(5, 0)), QColor(Qt::red));
        QCOMPARE(QColor(picture.pixel(0, 1)), QColor(Qt::blue));

        QCOMPARE(s.call("grabWidgetToFile", {"framed", dir.filePath("frame.png")}), R::status(0));
        QCOMPARE(QImage(dir.filePath("frame.png")).size(), QSize(16, 6));

        QCOMPARE(s.call("grabWidgetToFile", {"missing", dir.filePath("none.png")}), R::status(-3));
        // A file that cannot be written is not reported.
        QCOMPARE(s.call("grabWidgetToFile", {"two", dir.filePath("no/such/folder.png")}), R::status(0));
        // The refused call for the missing widget must not have left a file either.
        QVERIFY(!QFile::exists(dir.filePath("none.png")));
    }

    // The desktop goes to the screen-capture program with the file name as
    // its one argument: a name that a shell would split runs nothing.
    void desktopGoesToTheCaptureProgram()
    {
        QTemporaryDir dir;
        QString const log = dir.filePath("arguments");
        {
            // The block closes the file before it is run: the script must be written out, and
            // Linux refuses to execute a file that is still open for writing.
            QFile program(dir.filePath("screencapture"));
            QVERIFY(program.open(QIODevice::WriteOnly));
            // Each argument gets a line and brackets of its own, so a name split at its blanks
            // would be logged as several lines instead of one. The log has an absolute path and
            // does not depend on the folder the script runs in.
            program.write("#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\" >> '" + QFile::encodeName(log) + "'; done\n");
        }
        QFile::setPermissions(dir.filePath("screencapture"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QByteArray const path = qgetenv("PATH");
        // The folder goes in front, so that this program is found before an installed one, and the
        // old path stays behind it for the shell.
        qputenv("PATH", QFile::encodeName(dir.path()) + ':' + path);
        QString const previous = QDir::currentPath();
        // A shell that ran the second half of the name, `touch y`, would create the file in the
        // current folder. That makes it the place to look at the end.
        QDir::setCurrent(dir.path());

        Session s;
        QString const answer = s.call("grabWidgetToFile", {"desktop", "x; touch y"});
        // Folder and path are put back ahead of the checks, because a failing check leaves the
        // function at once.
        QDir::setCurrent(previous);
        qputenv("PATH", path);
        QCOMPARE(answer, R::status(0));
        QFile arguments(log);
        QVERIFY(arguments.open(QIODevice::ReadOnly));
        QCOMPARE(arguments.readAll(), QByteArray("[x; touch y]\n"));
        QVERIFY(!QFile::exists(dir.filePath("y")));
    }

    // The real program pictures the X server's whole screen.
    void desktopUnderX()
    {
        REQUIRE_PROGRAMS(QStringLiteral("import"));
        PrivateDisplay display;
        REQUIRE_DISPLAY(display);
        QTemporaryDir dir;
        QByteArray const path = qgetenv("PATH");
        QByteArray const shown = qgetenv("DISPLAY");
        // Puts the project's own capture script first in the path. A started program inherits both
        // variables, which is how it gets to the private X server while this process keeps its own
        // platform.
        qputenv("PATH", qgetenv("ZEL_TEST_SOURCE_DIR") + "/scripts/qa:" + path);
        qputenv("DISPLAY", display.name().toLatin1());
        QString const previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        Session s;
        // ImageMagick would pipe into a command for a name beginning with "|".
        QString const answer = s.call("grabWidgetToFile", {"desktop", "|screen"});
        QDir::setCurrent(previous);
        qputenv("PATH", path);
        qputenv("DISPLAY", shown);
        QCOMPARE(answer, R::status(0));
        // The name has no suffix, so the format has to be given.
        QImage const picture(dir.filePath("|screen"), "PNG");
        QCOMPARE(picture.size(), QSize(1024, 768));
    }

    // ---- Comparisons ------------------------------------------------------------

    void pixmapcompare_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("errors");
        QTest::addColumn<QSize>("difference"); // the size of the difference file, none when empty

        // A difference file is asked for and must not appear, as the pictures are identical.
        QTest::newRow("identical, no difference file") << QStringList{"plain", "plain", "diff.png"} << 0 << ""
                                                        << QSize();
        // The second picture has two more rows, with a mark in the last one. Only the common 10 by
        // 10 is counted, hence 0, but as the pictures are not identical the file is written.
        QTest::newRow("common area agrees") << QStringList{"plain", "taller", "diff.png"} << 0 << "" << QSize(10, 10);
        QTest::newRow("three pixels") << QStringList{"plain", "marked", "diff.png"} << 3 << "" << QSize(10, 10);
        // Each unreadable file adds its own message, and each message ends in a blank.
        QTest::newRow("first missing") << QStringList{"missing", "plain"} << 0 << "can't read:missing " << QSize();
        QTest::newRow("both missing") << QStringList{"missing", "gone"} << 0 << "can't read:missing can't read:gone "
                                      << QSize();
        // Bars of two pixels come off 12 by 12 and bars of one off 10 by 10; both leave the same
        // content of 8 by 8.
        QTest::newRow("letterbox bars cut") << QStringList{"framed", "unframed", "", "letterbox"} << 0 << ""
                                            << QSize();
        // A line across the top edge hides the bars' colour: the second trial,
        // without the first and last rows, finds them.
        QTest::newRow("letterbox second trial") << QStringList{"lined", "framed", "", "letterbox"} << 0 << ""
                                                << QSize();
        // In the common 10 by 10 the contents lie one pixel apart diagonally. Each covers 15
        // pixels where the other has its bar, and the diagonals fall on each other. With the pixel
        // of (12, 12, 12) in the top line, which counts because there is no tolerance here, that
        // makes 15 + 15 + 1 = 31.
        QTest::newRow("bars count without the mode") << QStringList{"framed", "unframed"} << 31 << "" << QSize();
        QTest::newRow("mode ignored with five") << QStringList{"framed", "unframed", "", "letterbox", "x"} << 31 << ""
                                                << QSize();
        // With three parameters "letterbox" is the name of the difference file. The file takes the
        // size of the first picture, 12 by 12, although only the common 10 by 10 is counted.
        QTest::newRow("a third one is a file") << QStringList{"framed", "unframed", "letterbox"} << 31 << ""
                                               << QSize(12, 12);
        // A picture of one colour is all border, so nothing is left to compare and the cut reports
        // the message itself.
        QTest::newRow("uniform has no content") << QStringList{"plain", "framed", "", "letterbox"} << 0
                                                << "can't read:letterboxtrial1 " << QSize();
        QTest::newRow("letterbox of nothing") << QStringList{"missing", "unframed", "", "letterbox"} << 0
                                              << "can't read:missing can't read:letterboxtrial1 " << QSize();
    }
    void pixmapcompare()
    {
        QFETCH(QStringList, params);
        QFETCH(int, count);
        QFETCH(QString, errors);
        QFETCH(QSize, difference);
        QTemporaryDir dir;
        QRgb const grey = qRgb(90, 90, 90);
        writePicture(dir.filePath("plain"), QSize(10, 10), grey);
        writePicture(dir.filePath("taller"), QSize(10, 12), grey, {QPoint(3, 11)});
        // (4, 5) is off the diagonal, so swapped coordinates would show up in the check of (5, 4)
        // below.
        writePicture(dir.filePath("marked"), QSize(10, 10), grey, {QPoint(0, 0), QPoint(9, 9), QPoint(4, 5)},
                     qRgb(200, 10, 10));
        // The same content, once inside black bars 2 pixels wide (a pixel of
        // the outer line a little off black, within the border tolerance).
        QImage content(8, 8, QImage::Format_RGB32);
        content.fill(Qt::white);
        for (int i = 0; i < 8; ++i)
            content.setPixel(i, i, qRgb(0, 0, 200));
        QImage framed(12, 12, QImage::Format_RGB32);
        framed.fill(qRgb(0, 0, 0));
        framed.setPixel(5, 0, qRgb(12, 12, 12));
        // The painter is a temporary that ends with the statement, so it has let go of the picture
        // before it is saved.
        QPainter(&framed).drawImage(2, 2, content);
        framed.save(dir.filePath("framed"), "PNG");
        // The picture already saved as "framed" is used again: only its top row changes before it
        // goes out as "lined".
        for (int x = 0; x < 12; ++x)
            framed.setPixel(x, 0, qRgb(255, 0, 0));
        framed.save(dir.filePath("lined"), "PNG");
        QImage unframed(10, 10, QImage::Format_RGB32);
        unframed.fill(qRgb(0, 0, 0));
        QPainter(&unframed).drawImage(1, 1, content);
        unframed.save(dir.filePath("unframed"), "PNG");

        QStringList paths;
        // Only the first three parameters are file names. The mode in fourth place goes through
        // unchanged, and an empty third one stays empty and asks for no file.
        for (int i = 0; i < params.size(); ++i)
            paths << (i < 3 && !params.at(i).isEmpty() ? dir.filePath(params.at(i)) : params.at(i));
        // The rows can only hold bare names, since the temporary folder is not known before the
        // test runs. The messages carry the full paths.
        QString expectedErrors = errors;
        expectedErrors.replace("missing", dir.filePath("missing")).replace("gone", dir.filePath("gone"));

        Session s;
        QCOMPARE(s.call("pixmapcompare", paths), R::values(0, {R::string(2, expectedErrors), R::integer(1, count)}));
        QString const written = params.size() >= 3 && !params.at(2).isEmpty() ? paths.at(2) : QString();
        // Either no file was asked for or it must not be there. The default QSize of such rows
        // counts as empty.
        if (difference.isEmpty()) {
            QVERIFY(written.isEmpty() || !QFile::exists(written));
            return;
        }
        QImage const image(written, "PNG");
        QCOMPARE(image.size(), difference);
        if (params.at(1) == QLatin1String("marked")) {
            // The second picture where they differ, black elsewhere.
            QCOMPARE(image.pixel(4, 5), qRgb(200, 10, 10));
            QCOMPARE(image.pixel(9, 9), qRgb(200, 10, 10));
            QCOMPARE(image.pixel(5, 4), qRgb(0, 0, 0));
        }
    }

    // A difference file is written outside the client: refused while a
    // protocol log is replayed; a comparison alone still runs.
    void replayWritesNoFile()
    {
        QTemporaryDir dir;
        // The two pictures differ by a single step in each channel. The comparison further down
        // still counts all 16 pixels.
        writePicture(dir.filePath("a.png"), QSize(4, 4), qRgb(1, 1, 1));
        writePicture(dir.filePath("b.png"), QSize(4, 4), qRgb(2, 2, 2));
        Session s(true);
        // Set up before the call so that it catches the message the refusal logs.
        RecordingSink sink;
        QCOMPARE(s.call("pixmapcompare", {dir.filePath("a.png"), dir.filePath("b.png"), dir.filePath("d.png")}),
                 R::status(-3));
        QVERIFY(sink.texts().contains("Front-end call qa.pixmapcompare not executed while a protocol log is replayed"));
        QCOMPARE(s.call("pixmapcompare", {dir.filePath("a.png"), dir.filePath("b.png")}),
                 R::values(0, {R::string(2, ""), R::integer(1, 16)}));
        QCOMPARE(s.call("grabWidgetToFile", {"w_FormField_a", dir.filePath("g.png")}), R::status(-3));
        // Only the two input pictures are left: neither the difference file nor the grab was
        // written.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"a.png", "b.png"}));
    }

    // On each side the outer line always goes, further lines while they
    // have the border colour within 15.
    void letterBox_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QRect>("kept"); // null: nothing is left

        // Each row takes a copy of the picture, so changing it afterwards does not touch the rows
        // already added.
        QImage noisy(6, 5, QImage::Format_RGB32);
        noisy.fill(qRgb(50, 60, 70));
        QTest::newRow("uniform") << noisy << QRect();
        noisy.setPixel(2, 2, qRgb(255, 0, 0));
        QTest::newRow("one spot") << noisy << QRect(2, 2, 1, 1);
        // Exactly 15 above the border colour (50, 60, 70) in each channel, so column 3 still goes.
        noisy.setPixel(3, 2, qRgb(65, 75, 85));
        QTest::newRow("within 15 is border") << noisy << QRect(2, 2, 1, 1);
        // One channel is enough: red is 16 off while green and blue agree, so the kept part grows
        // to two columns.
        noisy.setPixel(3, 2, qRgb(66, 60, 70));
        QTest::newRow("16 off is content") << noisy << QRect(2, 2, 2, 1);

        // Corners that disagree: the border colour is white.
        QImage content(5, 4, QImage::Format_RGB32);
        content.fill(qRgb(10, 200, 10));
        content.setPixel(0, 0, qRgb(200, 0, 0));
        // No line is white, so nothing goes beyond the outer line on each side, and 5 by 4 becomes
        // 3 by 2.
        QTest::newRow("no bars loses its edge") << content << QRect(1, 1, 3, 2);
        content.fill(Qt::white);
        content.setPixel(0, 0, qRgb(0, 0, 0));
        content.setPixel(2, 2, qRgb(0, 0, 0));
        // The black corner lies in the first row and the first column, so neither is all border.
        // The cut stops there, and the white row 1 and column 1 stay. On the right the white
        // columns 4 and 3 go and column 2 stops it; at the bottom only row 3 goes. That leaves
        // columns 1 to 2 and rows 1 to 2.
        QTest::newRow("white border") << content << QRect(1, 1, 2, 2);
        QTest::newRow("null") << QImage() << QRect();
    }
    void letterBox()
    {
        QFETCH(QImage, image);
        QFETCH(QRect, kept);
        QImage const result = shrinkToLetterBox(image);
        // A null rectangle in the row stands for a null picture as the result.
        QCOMPARE(result.isNull(), kept.isNull());
        if (!kept.isNull())
            QCOMPARE(result, image.copy(kept));
    }

    // At least a third of the pixels (rounded down) within 3 of the
    // highlight colour of the palette group asked for.
    void highlightShare_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("marked");
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("inactive");
        QTest::addColumn<bool>("expected");
        // A third of 6 is 2, so two pixels are just enough. For 4 pixels the third is rounded down
        // to 1.
        QTest::newRow("a third") << 6 << 2 << 0 << false << true;
        QTest::newRow("short of a third") << 6 << 1 << 0 << false << false;
        QTest::newRow("rounded down") << 4 << 1 << 0 << false << true;
        QTest::newRow("within 3") << 3 << 1 << 3 << false << true;
        QTest::newRow("4 off") << 3 << 1 << -4 << false << false;
        // All three pixels have the active highlight (100, 100, 100), but the inactive one (10,
        // 10, 10) is asked for.
        QTest::newRow("inactive colour") << 3 << 3 << 0 << true << false;
        // Zero marked pixels would reach a third of zero; the expected answer is still no.
        QTest::newRow("no pixels") << 0 << 0 << 0 << false << false;
    }
    void highlightShare()
    {
        QFETCH(int, pixels);
        QFETCH(int, marked);
        QFETCH(int, offset);
        QFETCH(bool, inactive);
        QFETCH(bool, expected);
        QWidget widget;
        QPalette palette;
        palette.setColor(QPalette::Active, QPalette::Highlight, QColor(100, 100, 100));
        palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(10, 10, 10));
        widget.setPalette(palette);
        // One row of pixels. For zero the picture is null, and Qt's fill() does nothing on it.
        QImage image(pixels, pixels ? 1 : 0, QImage::Format_RGB32);
        image.fill(qRgb(255, 255, 255));
        for (int x = 0; x < marked; ++x)
            image.setPixel(x, 0, shifted(qRgb(100, 100, 100), offset));
        QCOMPARE(getHighlighted(image, &widget, inactive), expected);
    }

    void comparePixmaps()
    {
        QPixmap a(3, 2);
        a.fill(Qt::red);
        QPixmap b = a.copy();
        QVERIFY(compareQPixmap(a, b));
        QImage changed = b.toImage();
        // The smallest possible change, one step of blue in the last pixel, must make the pixmaps
        // differ.
        changed.setPixel(2, 1, qRgb(255, 0, 1));
        QVERIFY(!compareQPixmap(a, QPixmap::fromImage(changed)));
        // The same width and colour, but one row less.
        QVERIFY(!compareQPixmap(a, a.copy(0, 0, 3, 1)));
        QVERIFY(compareQPixmap(QPixmap(), QPixmap()));
    }

    void md5()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("abc"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("abc");
        file.close();
        Session s;
        QCOMPARE(s.call("checkMD5", {file.fileName()}), R::values(0, {R::string(1, "900150983cd24fb0d6963f7d28e17f72")}));
        // A file that cannot be read is a success with an empty sum; only the call without a
        // parameter fails.
        QCOMPARE(s.call("checkMD5", {dir.filePath("missing")}), R::values(0, {R::string(1, "")}));
        // A folder is no file to read.
        QCOMPARE(s.call("checkMD5", {dir.path()}), R::values(0, {R::string(1, "")}));
        QCOMPARE(s.call("checkMD5", {}), R::status(-3));
    }

    // ---- Caches -----------------------------------------------------------------

    void clearCaches()
    {
        CacheManager* disk = CacheManager::getInstance();
        // The cache has to be on for the entry to go in. Without an entry the checks at the end
        // would prove nothing.
        disk->setEnabled(true);
        QVERIFY(disk->isActive());
        QVERIFY(disk->insert(QStringLiteral("http://host:80/a.png"), QDateTime::currentDateTimeUtc(), "bytes"));
        QPixmap pixmap(2, 2);
        pixmap.fill(Qt::red);
        QPixmapCache::insert(QStringLiteral("k"), pixmap);
        // The files go whether the cache is switched on or not.
        disk->setEnabled(false);

        Session s;
        // The call takes a parameter it does not need and answers with the text "0", not a number.
        QCOMPARE(s.call("clearPixmapCache", {"ignored"}), R::values(0, {R::string(0, "0")}));
        QPixmap found;
        QVERIFY(!QPixmapCache::find(QStringLiteral("k"), &found));
        // Switched on again for the lookup, so that a miss cannot come from the switch.
        disk->setEnabled(true);
        QVERIFY(!disk->find(QStringLiteral("http://host:80/a.png")).exists());
        QVERIFY(disk->getIndex().isEmpty());
        // Back to the state that initTestCase() set, which enableCache() expects.
        disk->setEnabled(false);
        QCOMPARE(s.call("clearWebkitCache", {}), R::values(0, {R::string(0, "0")}));
    }

    // The answer is whether the cache was in use; the switch is stored.
    void enableCache()
    {
        CacheManager* disk = CacheManager::getInstance();
        // A condition for the rest: the answers below assume a folder in which the cache can work.
        QVERIFY(disk->isFolderUsable());
        Session s;
        // The answer tells the state before the call: 0 here because the cache was off, then 1 for
        // each of the next two calls, the second of which switches it off.
        QCOMPARE(s.call("enablePixmapCache", {"1"}), flag(0, 0));
        QVERIFY(disk->isEnabled());
        QCOMPARE(ConfigurationManager::getInstance(QString())->getMonitorAttribute("useCache", false).toBool(), true);
        QCOMPARE(s.call("enablePixmapCache", {"1"}), flag(0, 1));
        QCOMPARE(s.call("enablePixmapCache", {"0"}), flag(0, 1));
        QVERIFY(!disk->isEnabled());
        // A word that is no number leaves the cache off, and the 0 reports that it was off
        // already.
        QCOMPARE(s.call("enablePixmapCache", {"off"}), flag(0, 0));
        QCOMPARE(s.call("enablePixmapCache", {}), R::status(-3));
        QCOMPARE(s.call("enablePixmapCache", {"1", "1"}), R::status(-3));
        // The refused call with two parameters had "1" in both and must not have switched the
        // cache on.
        QVERIFY(!disk->isEnabled());
    }
};

ZEL_TEST(TestQAImage);

} // namespace qaimage

#include "tst_qaimage.moc"
