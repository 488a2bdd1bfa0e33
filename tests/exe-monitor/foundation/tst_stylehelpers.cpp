/*
 * Exercises the Utilities functions that turn style attribute strings, Qt enumeration values,
 * input events and raw bytes into values or texts. Inputs that are judged alone sit in tables: a
 * slot ending in _data defines typed columns and adds rows, and Qt Test then runs the slot of the
 * same name once per row with that row's values. Inputs that need objects or several related
 * checks are written inline instead. No state passes from one slot to another, so each can be run
 * or changed by itself.
 */
#include "exe-monitor/foundation/fakefocusreason.h"
#include "tests/common/testrunner.h"
#include "exe-monitor/foundation/utilities.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QListView>
#include <QTest>

// The checks are private slots because Qt Test finds them through the meta-object and calls them
// in declaration order. A helper added here as a slot would be run as a test too.
class TestStyleHelpers : public QObject {
    Q_OBJECT
private slots:
    void yesAndNoLike_data()
    {
        // Yes and no are separate columns because one is not the negation of the other: a text can
        // be neither, as three of the rows show.
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("no");
        QTest::newRow("1") << "1" << true << false;
        QTest::newRow("yes") << "yes" << true << false;
        QTest::newRow("true") << "true" << true << false;
        // Matching is exact in case and white space, so neither this row nor the next one counts
        // as yes, although "true" and "yes" do.
        QTest::newRow("TRUE") << "TRUE" << false << false;
        QTest::newRow(" yes") << " yes" << false << false;
        QTest::newRow("0") << "0" << false << true;
        QTest::newRow("none") << "none" << false << true;
        QTest::newRow("false") << "false" << false << true;
        QTest::newRow("empty") << "" << false << false;
    }
    void yesAndNoLike()
    {
        QFETCH(QString, value);
        // QTEST compares the result with the column named by its second argument, so that name
        // must match one given to addColumn.
        QTEST(Utilities::isSAYesLike(value), "yes");
        QTEST(Utilities::isSANoLike(value), "no");
    }

    void pixels_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("pixels");
        QTest::newRow("12px") << "12px" << 12;
        // The results are those of keeping the digits alone: "-5" loses its sign and gives 5, and
        // "1.5em" loses its point and gives 15, not 1 or 2.
        QTest::newRow("-5") << "-5" << 5;
        QTest::newRow("1.5em") << "1.5em" << 15;
        QTest::newRow("unit only") << "px" << 0;
        QTest::newRow("empty") << "" << 0;
        // The digits form 99999999999, which is above the int maximum of 2147483647. The result is
        // 0, neither a wrapped nor a clamped number.
        QTest::newRow("overflow") << "99999999999px" << 0;
    }
    void pixels()
    {
        QFETCH(QString, value);
        QTEST(Utilities::parseSAPixels(value), "pixels");
    }

    void alignment_data()
    {
        QTest::addColumn<QString>("text");
        // Two converters share the same inputs, so one row shows where they agree and where they
        // part. The flags are stored as int, which is why the comparisons cast both results.
        QTest::addColumn<int>("aui");  // solmar2qtAlign
        QTest::addColumn<int>("free"); // stringToAlignment
        const int centre = int(Qt::AlignHCenter | Qt::AlignVCenter);
        QTest::newRow("left") << "left" << int(Qt::AlignLeft) << int(Qt::AlignLeft);
        QTest::newRow("center") << "center" << centre << centre;
        QTest::newRow("right") << "right" << int(Qt::AlignRight) << int(Qt::AlignRight);
        // The first converter wants the exact lower-case word and otherwise falls back to left,
        // while the second ignores case.
        QTest::newRow("Right") << "Right" << int(Qt::AlignLeft) << int(Qt::AlignRight);
        // The second converter accepts a word anywhere in the text and prefers right when both
        // occur; the first sees no exact match and gives left.
        QTest::newRow("left and right: right wins") << "leftright" << int(Qt::AlignLeft) << int(Qt::AlignRight);
        QTest::newRow("Centered") << "Centered" << int(Qt::AlignLeft) << centre;
        // The fallbacks differ as well: an unknown word is left for one converter and justified
        // for the other.
        QTest::newRow("other") << "middle" << int(Qt::AlignLeft) << int(Qt::AlignJustify);
    }
    void alignment()
    {
        QFETCH(QString, text);
        QTEST(int(Utilities::solmar2qtAlign(text)), "aui");
        QTEST(int(Utilities::stringToAlignment(text)), "free");
    }

    void dockAreas_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("area");
        // The name expected when the area is converted back. It differs from the input where
        // several texts map to one area, for example "0" to NoDockWidgetArea to "none".
        QTest::addColumn<QString>("back");
        QTest::newRow("left") << "left" << int(Qt::LeftDockWidgetArea) << "left";
        QTest::newRow("top") << "top" << int(Qt::TopDockWidgetArea) << "top";
        QTest::newRow("bottom") << "bottom" << int(Qt::BottomDockWidgetArea) << "bottom";
        QTest::newRow("none") << "none" << int(Qt::NoDockWidgetArea) << "none";
        QTest::newRow("0") << "0" << int(Qt::NoDockWidgetArea) << "none";
        // Area names are case-sensitive, and a text that matches none of them, the empty one
        // included, means the right area.
        QTest::newRow("Left") << "Left" << int(Qt::RightDockWidgetArea) << "right";
        QTest::newRow("empty") << "" << int(Qt::RightDockWidgetArea) << "right";
    }
    void dockAreas()
    {
        QFETCH(QString, text);
        QFETCH(int, area);
        // This comes first because the line below converts the expected area, not the computed
        // one; a failure here ends the row.
        QCOMPARE(int(Utilities::stringToDockArea(text)), area);
        QTEST(Utilities::dockAreaToString(Qt::DockWidgetArea(area)), "back");
        // A mask of several areas has no single name and gets the same fallback, "right".
        QCOMPARE(Utilities::dockAreaToString(Qt::AllDockWidgetAreas), QStringLiteral("right"));
    }

    void gradients()
    {
        // The two words after the kind name the start and the end point. Each stands for the
        // middle of an edge of the unit square: top is (0.5, 0) and bottom is (0.5, 1).
        const QGradient vertical = Utilities::createGradient(QStringLiteral("linear|top|bottom"), Qt::red, Qt::blue);
        QCOMPARE(vertical.type(), QGradient::LinearGradient);
        // In this mode coordinates run from 0 to 1 across the painted object, so one gradient fits
        // widgets of different sizes.
        QCOMPARE(vertical.coordinateMode(), QGradient::ObjectBoundingMode);
        // The type is checked before this cast because the points are stored in the QGradient
        // base, and the type decides how they are to be read.
        const auto* linear = static_cast<const QLinearGradient*>(&vertical);
        QCOMPARE(linear->start(), QPointF(0.5, 0));
        QCOMPARE(linear->finalStop(), QPointF(0.5, 1));
        QCOMPARE(vertical.stops(), (QGradientStops{{0.0, QColor(Qt::red)}, {1.0, QColor(Qt::blue)}}));

        // For a radial gradient the second part is the centre and the third is a number, the
        // radius in the same 0 to 1 units.
        const QGradient round = Utilities::createGradient(QStringLiteral("radial|center|0.5"), Qt::red, Qt::blue);
        QCOMPARE(round.type(), QGradient::RadialGradient);
        const auto* radial = static_cast<const QRadialGradient*>(&round);
        QCOMPARE(radial->center(), QPointF(0.5, 0.5));
        QCOMPARE(radial->radius(), 0.5);

        // An unknown position word does not reject the text. It becomes the corner (0, 0), while
        // "right" still gives (1, 0.5).
        const QGradient unknownWord = Utilities::createGradient(QStringLiteral("linear|sideways|right"), Qt::red, Qt::blue);
        QCOMPARE(static_cast<const QLinearGradient*>(&unknownWord)->start(), QPointF(0, 0));
        QCOMPARE(static_cast<const QLinearGradient*>(&unknownWord)->finalStop(), QPointF(1, 0.5));

        // Rejected as a whole are too few parts, an unknown kind, too many parts, an empty text
        // and a kind with a capital letter.
        for (const char* none : {"linear|top", "conic|top|left", "linear|top|left|x", "", "Linear|top|left"})
            QCOMPARE(Utilities::createGradient(QLatin1String(none), Qt::red, Qt::blue).type(), QGradient::NoGradient);
    }

    void enumNames()
    {
        QCOMPARE(Utilities::getStringFromPropEnum("focusPolicy", 0, nullptr), QStringLiteral("NoFocus"));
        // The property name is longer than that of its type, ScrollBarPolicy, yet the key is found
        // without an object to look in.
        QCOMPARE(Utilities::getStringFromPropEnum("horizontalScrollBarPolicy", 1, nullptr),
                 QStringLiteral("ScrollBarAlwaysOff"));
        // The cast selects the overload taking an object, since a bare nullptr would fit the
        // meta-object overload equally well. An unknown enumeration and, below, a value without a
        // key both give a null string.
        QVERIFY(Utilities::getStringFromEnum("NoSuchEnum", 0, static_cast<QObject*>(nullptr)).isNull());
        QVERIFY(Utilities::getStringFromEnum("Key", 0x7fffff, static_cast<QObject*>(nullptr)).isNull());

        // Looked up in the object's own classes after Qt's namespace.
        QListView view;
        QCOMPARE(Utilities::getStringFromPropEnum("selectionMode", QAbstractItemView::ExtendedSelection, &view),
                 QStringLiteral("ExtendedSelection"));
        // SelectionMode belongs to QAbstractItemView and not to Qt's namespace, so it is found
        // only when an object or a meta-object of that class is passed.
        QVERIFY(Utilities::getStringFromEnum("SelectionMode", 1, static_cast<QObject*>(nullptr)).isNull());
        QCOMPARE(Utilities::getStringFromEnum("SelectionMode", 1, &QAbstractItemView::staticMetaObject),
                 QStringLiteral("SingleSelection"));

        // Flags name every contained key; 0 names the zero key.
        QCOMPARE(Utilities::getStringFromEnum("KeyboardModifiers", int(Qt::ShiftModifier | Qt::ControlModifier),
                                              static_cast<QObject*>(nullptr)),
                 QStringLiteral("ShiftModifier|ControlModifier"));
        // An enumeration asked for by the name of its flag type's enum is not taken.
        QVERIFY(Utilities::getStringFromEnum("KeyboardModifier", 0, static_cast<QObject*>(nullptr)).isNull());

        const char* mode = Utilities::charsFromEnum("ScrollMode", QAbstractItemView::ScrollPerPixel,
                                                    &QAbstractItemView::staticMetaObject);
        QCOMPARE(QByteArray(mode), QByteArray("ScrollPerPixel"));
        QVERIFY(!Utilities::charsFromEnum("ScrollMode", 99, &QAbstractItemView::staticMetaObject));
        const char* flags = Utilities::charsFromEnum("Alignment", int(Qt::AlignLeft | Qt::AlignTop), nullptr);
        QVERIFY(!flags); // no meta-object given
        // The value 3 is CurrentChanged (1) plus DoubleClicked (2). Such a joined text is no
        // single key of the meta-object, so its characters need storage that outlives the call.
        const char* fromQt = Utilities::charsFromEnum("EditTriggers", 3, &QAbstractItemView::staticMetaObject);
        QCOMPARE(QByteArray(fromQt), QByteArray("CurrentChanged|DoubleClicked"));
        // The first pointer is read again after a second call for the same value, so the earlier
        // text must still be intact.
        QCOMPARE(Utilities::charsFromEnum("EditTriggers", 3, &QAbstractItemView::staticMetaObject), fromQt);
    }

    void traceTexts()
    {
        // Without modifiers the brackets are left out too, which lets the key text below end
        // directly after the key.
        QCOMPARE(Utilities::debugModifiers(Qt::NoModifier), QString(QLatin1String("")));
        QCOMPARE(Utilities::debugModifiers(Qt::ShiftModifier | Qt::ControlModifier),
                 QStringLiteral("[ShiftModifier|ControlModifier]"));

        // The parts are the key name, the bracketed modifiers, then a dash and the text the key
        // produced.
        const QKeyEvent shiftA(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
        QCOMPARE(Utilities::debugKeyEvent(&shiftA), QStringLiteral("Key_A[ShiftModifier]-A"));
        // A key code without a name is written in decimal, 0x12345 being 74565. With no modifiers
        // and no text, neither brackets nor dash follow.
        const QKeyEvent unnamed(QEvent::KeyPress, 0x12345, Qt::NoModifier);
        QCOMPARE(Utilities::debugKeyEvent(&unnamed), QStringLiteral("74565"));

        // The local position (3, 4) and the global one (103, 204) differ so that swapped pairs
        // would show. The first button argument is the one that caused the event, the second is
        // the set held down.
        const QMouseEvent click(QEvent::MouseButtonPress, QPointF(3, 4), QPointF(3, 4), QPointF(103, 204),
                                Qt::LeftButton, Qt::LeftButton | Qt::RightButton, Qt::AltModifier);
        QCOMPARE(Utilities::debugMouseEvent(&click),
                 QStringLiteral("b:LeftButton bs:LeftButton|RightButton m:[AltModifier],x:3,y:4,gx:103,gy:204"));

        const QFocusEvent tab(QEvent::FocusIn, Qt::TabFocusReason);
        QCOMPARE(Utilities::debugFocusEvent(&tab), QStringLiteral("reason:TabFocusReason"));
        // The cast makes a reason that has no key; the prefix is still written, with nothing after
        // it.
        const QFocusEvent odd(QEvent::FocusIn, Qt::FocusReason(42));
        QCOMPARE(Utilities::debugFocusEvent(&odd), QStringLiteral("reason:"));
    }

    void printableAndHexDump_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("printable");
        QTest::addColumn<QString>("hex");
        // The length is given because a QByteArray built from a C string alone would stop at the
        // leading zero byte and be empty.
        QTest::newRow("control byte") << QByteArray("\0A", 2) << "_A" << "0041";
        // Percent signs in the data must come through as they are. If the text were assembled with
        // QString::arg, "%1" could be taken for a place marker.
        QTest::newRow("placeholders kept") << QByteArray("%1 %2") << "%1 %2" << "2531202532";
        QTest::newRow("white space kept") << QByteArray("\t\n") << "\t\n" << "090a";
        // DEL (0x7f) is replaced by an underscore, while 0xe9 is read as Latin-1 and becomes
        // U+00E9. The hex part keeps the original byte values in both cases.
        QTest::newRow("DEL and latin-1") << QByteArray("\x7f\xe9") << "_\u00e9" << "7fe9";
        // Latin-1's control bytes, next-line among them, and its upper half,
        // the soft hyphen among it.
        QTest::newRow("C1 controls") << QByteArray("\x80\x85\x9f") << "___" << "80859f";
        QTest::newRow("upper half") << QByteArray("\xa0\xad\xff") << "\u00a0\u00ad\u00ff" << "a0adff";
        QTest::newRow("empty") << QByteArray() << "" << "";
    }
    void printableAndHexDump()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, printable);
        QFETCH(QString, hex);
        // The expected text is joined with plus signs and not with arg(), so the row containing
        // "%1 %2" cannot alter the frame around it.
        QCOMPARE(Utilities::byteArrayToPrintableAndHexaString(bytes),
                 QStringLiteral("ASCII[\n") + printable + QStringLiteral("\n]\n\nHEXA[\n") + hex + QStringLiteral("\n]"));
    }
};

ZEL_TEST(TestStyleHelpers);
#include "tst_stylehelpers.moc"
