/*
 * Checks the answers of the "qa" getInformation call, from fixed texts to values read from Qt at
 * the moment of the call. A Session starts a small program in a CallingRuntime and waits until its
 * line edit is on the screen. A test then changes some state, asks through info() and compares the
 * reply with one built by text() or R::status(). Tests that change the palette, the fonts, the
 * port or the override cursor affect the whole process, so they collect their answers, put the
 * state back and compare last: a failing QCOMPARE leaves the test function at once.
 */
#include "controller/session/cfeaui.h"
#include "controller/qa/qa.h"
#include "exe-monitor/foundation/connectionsettings.h"
#include "tests/common/testrunner.h"
#include "tests/controller/qa/fakemonitorservices.h"
#include "tests/support/callingruntime.h"
#include "view/windows/nuserinterface.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFont>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QStyle>

namespace qainformation {

using R = CallingRuntime;

// Builds the reply expected for a key that answers: a single string value. A rejected call carries
// no value and is compared with R::status(-3) instead.
QString text(QString const& value)
{
    return R::values(0, {R::string(0, value)});
}

// A program "app" with a window "w" whose field's line edit is
// "w_FormField_a".
QByteArray const Program = "{an 0 Window 10{{name \"w\"}}{{Form 11{{name \"f\"}}{{Grid 12{}{"
                           "{FormField 20{{name \"c.a\"}{colName \"a\"}{value \"x\"}{tabIndex \"1\"}{active \"1\"}}"
                           "{{Edit 21{{width \"8\"}{posY \"0\"}}{}}}}}}}}}}"
                           "{un 0{{currentWindow \"10\"}{focus \"20\"}}}";

// One running program for one test. The constructor waits for the field's line edit to become
// visible, so the tests use edit() without a null check.
struct Session {
    Session()
        : runtime(false, "{name \"app\"}")
    {
        runtime.order(Program);
        // QTRY_VERIFY keeps the event loop running while it polls, which the window needs in order
        // to appear. Until then edit() may return null, so the pointer is tested first.
        QTRY_VERIFY(edit() && edit()->isVisible());
    }
    QLineEdit* edit() const
    {
        // The result is null until node 10 has a main widget with a child of this name, which is
        // the state the constructor waits for. The lookup runs anew at each call, so no widget
        // pointer is stored.
        Shared<Node> const window = runtime.view()->getNode(10);
        return window && window->getMainWidget() ? window->getMainWidget()->findChild<QLineEdit*>("w_FormField_a")
                                                 : nullptr;
    }
    // The runtime answers every batch, so the program is not left busy
    // (a busy program shows the wait cursor).
    QString info(QStringList const& params)
    {
        // The answer is kept before the empty order goes out. Tests that ask several times rely on
        // the program being idle again, above all the cursor test, where a wait cursor would hide
        // the shapes it expects.
        QString const answer = runtime.call("qa", "getInformation", params);
        runtime.order(QByteArray());
        return answer;
    }

    R runtime;
};

class TestQAInformation : public QObject {
    Q_OBJECT
private slots:
    // Keys whose answers do not depend on the machine, and the count rules.
    void fixedAnswers_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("expected");
        // These are sums of Qt's alignment flags. A horizontal word alone gets the vertical centre
        // (128), so RIGHT is 2 + 128 = 130, and AUTO, which counts as left, is 1 + 128 = 129.
        QTest::newRow("right alone") << QStringList{"alignmentValue", "RIGHT"} << text("130");
        QTest::newRow("auto alone") << QStringList{"alignmentValue", "AUTO"} << text("129");
        // A second word replaces the vertical centre: AUTO TOP is 1 + 32 = 33, LEFT BOTTOM is 1 +
        // 64 = 65 and CENTER BOTTOM is 4 + 64 = 68.
        QTest::newRow("auto top") << QStringList{"alignmentValue", "AUTO", "TOP"} << text("33");
        QTest::newRow("left bottom") << QStringList{"alignmentValue", "LEFT", "BOTTOM"} << text("65");
        QTest::newRow("center bottom") << QStringList{"alignmentValue", "CENTER", "BOTTOM"} << text("68");
        // Words in small letters are not recognised. "left" adds nothing and "top" leaves the
        // vertical centre in place, so 128 remains.
        QTest::newRow("two unknown words") << QStringList{"alignmentValue", "left", "top"} << text("128");
        QTest::newRow("alignment without a word") << QStringList{"alignmentValue"} << R::status(-3);
        QTest::newRow("alignment with three words")
            << QStringList{"alignmentValue", "LEFT", "TOP", "x"} << R::status(-3);
        QTest::newRow("vertical") << QStringList{"orientationValue", "VERTICAL"} << text("2");
        // The word in small letters is no error either: it gives 1, the value of Qt::Horizontal,
        // where VERTICAL gives 2.
        QTest::newRow("vertical in small letters") << QStringList{"orientationValue", "vertical"} << text("1");
        QTest::newRow("orientation without a word") << QStringList{"orientationValue"} << R::status(-3);
        QTest::newRow("orientation with two words")
            << QStringList{"orientationValue", "VERTICAL", "x"} << R::status(-3);
        // The three colour keys treat the same name differently: white comes back as #000000 for
        // the foreground, #c0c0c0 for the background and #ffffff for colorValue.
        QTest::newRow("foreground black") << QStringList{"foreGroundColorValue", "black"} << text("#000000");
        QTest::newRow("foreground white") << QStringList{"foreGroundColorValue", "white"} << text("#000000");
        QTest::newRow("background white") << QStringList{"backGroundColorValue", "white"} << text("#c0c0c0");
        QTest::newRow("colour white") << QStringList{"colorValue", "white"} << text("#ffffff");
        QTest::newRow("foreground without a name") << QStringList{"foreGroundColorValue"} << R::status(-3);
        QTest::newRow("background with two names")
            << QStringList{"backGroundColorValue", "red", "blue"} << R::status(-3);
        QTest::newRow("colour without a name") << QStringList{"colorValue"} << R::status(-3);
        // A surplus argument is ignored here, and only the missing sequence is rejected. The font
        // keys below reject a surplus argument, so the count rule belongs to the single key.
        QTest::newRow("native key text") << QStringList{"localizedKey", "Ctrl+Shift+S", "ignored"}
                                         << text("Ctrl+Shift+S");
        QTest::newRow("key without a sequence") << QStringList{"localizedKey"} << R::status(-3);
        QTest::newRow("font family takes no argument") << QStringList{"defaultFontFamily", "x"} << R::status(-3);
        QTest::newRow("font size takes no argument") << QStringList{"defaultFontSize", "x"} << R::status(-3);
        QTest::newRow("screen width with two arguments")
            << QStringList{"desktopAvailableWidth", "desktop", "x"} << R::status(-3);
        QTest::newRow("virtual desktop with two arguments")
            << QStringList{"desktopIsVirtual", "desktop", "x"} << R::status(-3);
        QTest::newRow("os version") << QStringList{"osVersion"} << text("other");
        QTest::newRow("toolkit version text") << QStringList{"qtVersionStr"} << text("4.8.5");
        // The number packs the version text of the row above, one byte for each part: 4 * 65536 +
        // 8 * 256 + 5 = 264197 for 4.8.5. The two rows have to change together.
        QTest::newRow("toolkit version number") << QStringList{"qtVersion", "ignored"} << text("264197");
        QTest::newRow("release") << QStringList{"release_compiled"} << text("1");
        QTest::newRow("distributor") << QStringList{"distributor"} << text("VNR");
        QTest::newRow("company") << QStringList{"Copyright_KAJU_COMPANY_RC"} << text("Solmar");
        QTest::newRow("version") << QStringList{"Copyright_KAJU_VERSION"} << text("2.50.24");
        QTest::newRow("build") << QStringList{"Copyright_KAJU_BUILD"} << text("5028.120");
        QTest::newRow("copyright") << QStringList{"Copyright_KAJU_COPYRIGHT_RC"}
                                   << text("Copyright (c) Solmar. All rights reserved.");
        QTest::newRow("executable") << QStringList{"Copyright_KAJU_EXECUTABLE"} << text("ZEL");
        QTest::newRow("file name") << QStringList{"Copyright_KAJU_ORIGINAL_FNAME"} << text("zel.exe");
        QTest::newRow("name") << QStringList{"Copyright_KAJU_NAME"} << text("Solmar Desktop Client");
        QTest::newRow("terminal executable") << QStringList{"Copyright_KAJU_KVLTTY_EXECUTABLE"} << text("KVLTTY");
        QTest::newRow("terminal file name") << QStringList{"Copyright_KAJU_KVLTTY_ORIGINAL_FNAME"}
                                            << text("kvltty.exe");
        QTest::newRow("terminal name") << QStringList{"Copyright_KAJU_KVLTTY_NAME"} << text("KvlTTY");
        QTest::newRow("file transfers") << QStringList{"numFileTransfers"} << text("0");
        QTest::newRow("image transfers") << QStringList{"numImageTransfers"} << text("0");
        QTest::newRow("direct runtime") << QStringList{"controllerType"} << text("VM");
        // A new session has no compression. connectionAndMonitor() gets "enabled" from the same
        // key after setting one.
        QTest::newRow("uncompressed") << QStringList{"compression"} << text("disabled");
        // An unknown key gives an empty text, not an error, and its arguments are not counted.
        // Case matters, so "fixedfont" is unknown although fonts() gets an answer for "fixedFont".
        // A call with no key at all gives -3.
        QTest::newRow("keys are exact") << QStringList{"fixedfont"} << text("");
        QTest::newRow("unknown key") << QStringList{"noSuchKey", "a", "b", "c"} << text("");
        QTest::newRow("no key") << QStringList() << R::status(-3);
    }
    void fixedAnswers()
    {
        QFETCH(QStringList, params);
        QFETCH(QString, expected);
        // Each row gets a new program, so it does not inherit program state from the row before.
        Session s;
        QCOMPARE(s.info(params), expected);
    }

    // The four palette keys read their own role, of the named widget's
    // palette or else the application's, in the group "inactive" names.
    void paletteColours_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << QStringList{"textColor"} << "#000001";
        QTest::newRow("text background") << QStringList{"textBackgroundColor"} << "#000002";
        QTest::newRow("highlight") << QStringList{"highlightBackgroundColor"} << "#000003";
        QTest::newRow("highlighted text") << QStringList{"highlightTextColor"} << "#000004";
        // The second parameter names the widget and the third the group. No widget has this name,
        // so the application's palette answers, with its inactive Text colour.
        QTest::newRow("inactive, no such widget") << QStringList{"textColor", "nosuch", "inactive"} << "#000011";
        // The word "disabled" does not select a group of its own: the active Text colour comes
        // back.
        QTest::newRow("disabled reads active") << QStringList{"textColor", "nosuch", "disabled"} << "#000001";
        QTest::newRow("the widget's own") << QStringList{"textColor", "w_FormField_a"} << "#0000aa";
        QTest::newRow("the widget's own, inactive") << QStringList{"highlightTextColor", "w_FormField_a", "inactive"}
                                                    << "#0000bb";
    }
    void paletteColours()
    {
        QFETCH(QStringList, params);
        QFETCH(QString, expected);
        Session s;
        QPalette const saved = QApplication::palette();
        QPalette palette = saved;
        // The order of this array fixes the expected colours. Text, at index 0, gets #000001 when
        // active and #000011 when inactive; HighlightedText, at index 3, gets #000004 and #000014.
        // The values differ by role and by group, so an answer from the wrong one cannot match.
        QPalette::ColorRole const roles[] = {QPalette::Text, QPalette::Base, QPalette::Highlight,
                                             QPalette::HighlightedText};
        for (int i = 0; i < 4; ++i) {
            palette.setColor(QPalette::Active, roles[i], QColor(0, 0, i + 1));
            palette.setColor(QPalette::Inactive, roles[i], QColor(0, 0, 0x11 + i));
        }
        QApplication::setPalette(palette);
        // Taken after the application's palette is set, then changed in just the two entries that
        // the rows naming the widget ask for. Their values, 0xaa and 0xbb, are not among those
        // given to the application.
        QPalette own = s.edit()->palette();
        own.setColor(QPalette::Active, QPalette::Text, QColor(0, 0, 0xaa));
        own.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(0, 0, 0xbb));
        s.edit()->setPalette(own);
        QString const answer = s.info(params);
        QApplication::setPalette(saved);
        QCOMPARE(answer, text(expected));
    }

    void fonts()
    {
        Session s;
        QFont const saved = QApplication::font();
        QFont font(QStringLiteral("Varia"));
        // A half point shows that the fraction is kept. The size 12 set further down must come
        // back as "12", without decimals.
        font.setPointSizeF(10.5);
        QApplication::setFont(font);
        // The fixedFont answer is the substitute registered for "monospace". Once the substitution
        // is removed the name "monospace" itself comes back, so the key is asked once before and
        // once after the removal.
        QFont::insertSubstitution(QStringLiteral("monospace"), QStringLiteral("Fixie"));
        QString const fixed = s.info({"fixedFont"});
        QString const variable = s.info({"variableFont", "ignored"});
        QString const family = s.info({"defaultFontFamily"});
        QString const size = s.info({"defaultFontSize"});
        font.setPointSizeF(12);
        QApplication::setFont(font);
        QString const wholeSize = s.info({"defaultFontSize"});
        QFont::removeSubstitutions(QStringLiteral("monospace"));
        QString const unsubstituted = s.info({"fixedFont"});
        QApplication::setFont(saved);
        QCOMPARE(fixed, text("fixie")); // the toolkit keeps substitutes in small letters
        QCOMPARE(variable, text("Varia"));
        QCOMPARE(family, text("Varia"));
        QCOMPARE(size, text("10.5"));
        QCOMPARE(wholeSize, text("12"));
        QCOMPARE(unsubstituted, text("monospace"));
    }

    // The main screen's usable area, whatever widget is named.
    void screen()
    {
        Session s;
        QRect const area = QGuiApplication::primaryScreen()->availableGeometry();
        // Left, top, width and height in this order, with single spaces between them: an area of
        // 1920 by 1040 at the origin reads "0 0 1920 1040".
        QString const geometry =
            QStringLiteral("%1 %2 %3 %4").arg(area.left()).arg(area.top()).arg(area.width()).arg(area.height());
        QCOMPARE(s.info({"desktopAvailableGeometry"}), text(geometry));
        QCOMPARE(s.info({"desktopAvailableGeometry", "w_FormField_a"}), text(geometry));
        // A name that belongs to no widget is not an error; the main screen's width is still the
        // answer.
        QCOMPARE(s.info({"desktopAvailableWidth", "nosuch"}), text(QString::number(area.width())));
        QCOMPARE(s.info({"desktopAvailableHeight"}), text(QString::number(area.height())));
        QCOMPARE(s.info({"desktopIsVirtual"}), text("0"));
    }

    // Facts of the host and the toolkit, as the toolkit gives them.
    void hostAndToolkit()
    {
        // These answers differ between machines, so the expected side asks Qt the same question
        // instead of holding a fixed text.
        Session s;
        QCOMPARE(s.info({"applicationFilePath"}), text(QCoreApplication::applicationFilePath()));
        QCOMPARE(s.info({"applicationDirPath"}), text(QCoreApplication::applicationDirPath()));
        // QDir::tempPath() uses forward slashes on every platform, while the answer has the native
        // ones; on Windows C:/Temp becomes C:\Temp.
        QCOMPARE(s.info({"tempPath"}), text(QDir::toNativeSeparators(QDir::tempPath())));
        QCOMPARE(s.info({"locale"}), text(QLocale::system().name()));
        QCOMPARE(s.info({"styleClass"}), text(QString::fromLatin1(QApplication::style()->metaObject()->className())));
        // The styleName answer is the style's object name. A made-up name shows that it is read
        // from the current style at the time of the call.
        QApplication::style()->setObjectName(QStringLiteral("probe-style"));
        QCOMPARE(s.info({"styleName"}), text("probe-style"));
    }

    void connectionAndMonitor()
    {
        Session s;
        int const savedPort = ConnectionSettings::listeningPort();
        ConnectionSettings::setListeningPort(6412);
        QString const listening = s.info({"portNumber"});
        // A port of -1 is passed on as it stands, not turned into an error or an empty text.
        ConnectionSettings::setListeningPort(-1);
        QString const none = s.info({"portNumber"});
        ConnectionSettings::setListeningPort(savedPort);
        QCOMPARE(listening, text("6412"));
        QCOMPARE(none, text("-1"));

        // Compared with the session's own state, so the check holds whether or not the session is
        // encapsulated.
        QCOMPARE(s.info({"encapsulation"}),
                 text(s.runtime.session()->isProtocolEncapsulated() ? "enabled" : "disabled"));
        // The qualified name calls AUIConnection's own setProtocolCompressed, whatever the
        // session's class declares under that name.
        s.runtime.session()->AUIConnection::setProtocolCompressed(QStringLiteral("zlib"));
        QCOMPARE(s.info({"compression"}), text("enabled"));

        // This flag is a static member of QA and outlives the session. It is false again before
        // the first comparison, and the last line checks the answer for that state.
        QA::ms_UseQtFontDialog = true;
        QString const fontDialog = s.info({"useQtFontDialog"});
        QA::ms_UseQtFontDialog = false;
        QCOMPARE(fontDialog, text("1"));
        QCOMPARE(s.info({"useQtFontDialog"}), text("0"));
    }

    // The monitor's terminals, by the names of the shortcuts that started
    // them.
    void terminals()
    {
        Session s;
        QCOMPARE(s.info({"terminal", "list"}), text(""));
        // Created after the first query, because from here on the list comes from this object; the
        // test makes no other link to the session. No monitor and a monitor without terminals give
        // the same empty text.
        FakeMonitorServices monitor;
        QCOMPARE(s.info({"terminal", "list"}), text(""));
        monitor.terminals = QStringList{"Sales", "Stock"};
        QCOMPARE(s.info({"terminal", "list"}), text("Sales|Stock"));
        // The word after "terminal" must be exactly "list". Another spelling gives an empty text,
        // while a missing or surplus parameter gives -3.
        QCOMPARE(s.info({"terminal", "List"}), text(""));
        QCOMPARE(s.info({"terminal"}), R::status(-3));
        QCOMPARE(s.info({"terminal", "list", "x"}), R::status(-3));
    }

    // Pending until the runtime waits for the user again.
    void rcPending()
    {
        Session s;
        QCOMPARE(s.info({"rcPending"}), text("0"));
        // The runtimeStatus sent to node 0 drives the answer: "processing" turns it to 1 and
        // "interactive" back to 0.
        s.runtime.order("{un 0{{runtimeStatus \"processing\"}}}");
        QCOMPARE(s.info({"rcPending"}), text("1"));
        s.runtime.order("{un 0{{runtimeStatus \"interactive\"}}}");
        QCOMPARE(s.info({"rcPending"}), text("0"));
    }

    // Hidden windows are listed too; the tray's and the toolkit's helpers
    // are not; a main window names its application.
    void toplevelWidgets()
    {
        Session s;
        QWidget hidden;
        hidden.setObjectName(QStringLiteral("probe"));
        QWidget helper;
        helper.setObjectName(QStringLiteral("_static_probe"));
        QWidget tray;
        tray.setObjectName(QStringLiteral("System_Tray_probe"));
        // Shown on purpose, so that its absence from the list can only come from its name.
        tray.show();
        QString const answer = s.info({"toplevelWidgets"});
        // Cuts the text out of the encoded reply. The pattern is tied to the closing braces at the
        // end, so a quote within the text does not end the capture early.
        QRegularExpressionMatch const m =
            QRegularExpression(QStringLiteral("value \"(.*)\"\\}\\}\\{\\}\\}\\} \\}$")).match(answer);
        QVERIFY2(m.hasMatch(), qPrintable(answer));
        // The encoded reply writes a line break as two characters, a backslash and an n, so the
        // split looks for those.
        QStringList const lines = m.captured(1).split(QStringLiteral("\\n"));
        QVERIFY2(lines.contains(QStringLiteral("probe(QWidget)hidden")), qPrintable(answer));
        QWidget* main = s.runtime.view()->getNode(10)->getMainWidget()->window();
        // The "app" after the colon is the name that Session gives its runtime.
        QString const mainLine = QStringLiteral("%1(%2)visible,app:app")
                                     .arg(main->objectName(), QLatin1String(main->metaObject()->className()));
        QVERIFY2(lines.contains(mainLine), qPrintable(answer));
        // One check covers both helpers, since "_static_probe" and "System_Tray_probe" both
        // contain "_probe". The listed "probe" has no underscore in front and does not disturb it.
        QVERIFY2(!answer.contains(QLatin1String("_probe")), qPrintable(answer));
    }

    void activeWindowAndCursor()
    {
        Session s;
        QWidget* main = s.runtime.view()->getNode(10)->getMainWidget()->window();
        QApplication::setActiveWindow(main);
        QCOMPARE(s.info({"activeWindow"}), text(main->objectName()));
        // Without an active window the answer is the word NULL, not an empty text.
        QApplication::setActiveWindow(nullptr);
        QCOMPARE(s.info({"activeWindow"}), text("NULL"));

        // An override cursor is reported ahead of the widgets' own. It has to be gone before the
        // next steps, or it would cover the shapes they expect.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QString const overridden = s.info({"cursorshape"});
        QApplication::restoreOverrideCursor();
        QCOMPARE(overridden, text("WaitCursor"));
        s.edit()->setCursor(Qt::PointingHandCursor);
        // Places the pointer just inside the edit, in screen coordinates. The next line makes sure
        // that the edit is what lies there, as the answer depends on the widget under the pointer.
        QCursor::setPos(s.edit()->mapToGlobal(QPoint(2, 2)));
        QCOMPARE(QApplication::widgetAt(QCursor::pos()), s.edit());
        QCOMPARE(s.info({"cursorshape"}), text("PointingHandCursor"));
        // Far off the screen, so that no widget is under the pointer and the answer falls back to
        // the arrow.
        QCursor::setPos(-5000, -5000);
        QCOMPARE(QApplication::widgetAt(QCursor::pos()), nullptr);
        QCOMPARE(s.info({"cursorshape"}), text("ArrowCursor"));
    }
};

ZEL_TEST(TestQAInformation);

} // namespace qainformation

#include "tst_qainformation.moc"
