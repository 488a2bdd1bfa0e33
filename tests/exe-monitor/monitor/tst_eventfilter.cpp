/*
 * Tests how events are turned into trace lines: splitting the pattern list, describing an event,
 * naming an object, and tracing with an installed filter. The tracing tests capture debug output,
 * deliver hand-made events with sendEvent, which returns after delivery, and compare the captured
 * lines. A pattern is looked for in the description of an event and not in its type alone, so a
 * change to the description's format also changes what a pattern catches.
 */
#include "exe-monitor/monitor/globaleventfilter.h"
#include "tests/common/messagecapture.h"
#include "tests/common/testrunner.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

namespace eventfilter {

// Notes the events that reach it.
class Recorder : public QObject {
    Q_OBJECT
public:
    // Holds the types in order of arrival, whether or not the filter traced them.
    QList<QEvent::Type> received;
    bool event(QEvent* event) override
    {
        received << event->type();
        return QObject::event(event);
    }
};

class TestEventFilter : public QObject {
    Q_OBJECT
private slots:
    void patternsOfTheVariable()
    {
        // Empty pieces have to go: an empty pattern occurs in any description, so one stray comma
        // would trace everything.
        QCOMPARE(GlobalEventFilter::patternsFrom(QStringLiteral("KeyPress,,Resize,")),
                 QStringList({QStringLiteral("KeyPress"), QStringLiteral("Resize")}));
        QVERIFY(GlobalEventFilter::patternsFrom(QString()).isEmpty());
    }

    void descriptions_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("traced");
        QTest::newRow("KeyPress") << "KeyPress" << QStringList({"KeyPress(Key_A-a)"});
        QTest::newRow("Key") << "Key" << QStringList({"KeyPress(Key_A-a)", "KeyRelease(Key_A-a)"});
        QTest::newRow("old:") << "old:" << QStringList({"Resize old:10x20,new:30x40"});
        // The parenthesis is plain text, not the start of a regular expression. The resize is
        // missing from the result because its description has a space where the others have "(".
        QTest::newRow("(") << "(" << QStringList({"KeyPress(Key_A-a)", "KeyRelease(Key_A-a)",
                                                 "FocusIn(reason:OtherFocusReason)", "ChildAdded(kid,QTimer)"});
        // "KeyPress(Key_A-a)" contains both patterns and still gives one line;
        // "KeyRelease(Key_A-a)" contains just the first.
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
        MessageCapture debug(QtDebugMsg);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QResizeEvent resize(QSize(30, 40), QSize(10, 20));
        QFocusEvent focus(QEvent::FocusIn, Qt::OtherFocusReason);
        // The timer is not made a real child of the target, as Qt would then send a ChildAdded
        // event of its own and upset the count.
        QTimer kid;
        kid.setObjectName(QStringLiteral("kid"));
        QChildEvent added(QEvent::ChildAdded, &kid);
        const std::initializer_list<QEvent*> events{&press, &release, &resize, &focus, &added};
        for (QEvent* event : events)
            QCoreApplication::sendEvent(&target, event);
        // The class name comes from the meta object because it includes the namespace, and the
        // address is formatted from the same target that receives the events.
        QStringList expected;
        for (const QString& description : traced)
            expected << QStringLiteral("target (%1:%2) received event %3")
                            .arg(QLatin1String(Recorder::staticMetaObject.className()),
                                 QString::asprintf("%p", static_cast<void*>(&target)), description);
        QCOMPARE(debug.lines(), expected);
        // The filter must pass on what it traces as well as what it ignores. Five events are sent,
        // so five have to arrive for each pattern.
        QCOMPARE(target.received.size(), int(events.size()));
    }

    void mouseEventDetails()
    {
        // The local and global positions differ in both coordinates, so a mix-up of x with gx or y
        // with gy would show.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 4), QPointF(13, 14), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        const QString description = GlobalEventFilter::describe(&press);
        QVERIFY2(description.startsWith(QLatin1String("MouseButtonPress(b:")), qPrintable(description));
        QVERIFY(description.contains(QLatin1String("x:3,y:4,gx:13,gy:14)")));
        // An event number without a name gives an empty description. No non-empty pattern occurs
        // in that, so such an event is not traced.
        QEvent unnamed(QEvent::Type(QEvent::User + 77));
        QVERIFY(GlobalEventFilter::describe(&unnamed).isEmpty());
    }

    void objectNames()
    {
        // A viewport is traced under the name of its scroll area, which tells one list from
        // another.
        QScrollArea area;
        area.setObjectName(QStringLiteral("list"));
        QCOMPARE(GlobalEventFilter::traceName(area.viewport()), QStringLiteral("viewport of list"));
        QObject unnamed;
        QCOMPARE(GlobalEventFilter::traceName(&unnamed), QStringLiteral("<unnamed>"));
    }

    // On the application object the filter sees the events of every object.
    void watchesTheWholeApplication()
    {
        // The old size makes the pattern narrow: other resize events in the application would have
        // to start from 5x5 to add a second line.
        GlobalEventFilter filter(nullptr, {QStringLiteral("old:5x5")});
        qApp->installEventFilter(&filter);
        MessageCapture debug(QtDebugMsg);
        QScrollArea area;
        area.setObjectName(QStringLiteral("list"));
        QResizeEvent resize(QSize(6, 6), QSize(5, 5));
        QCoreApplication::sendEvent(area.viewport(), &resize);
        // The application object outlives this test, so the filter is taken off as soon as the
        // event is delivered.
        qApp->removeEventFilter(&filter);
        QCOMPARE(debug.lines().size(), 1);
        QVERIFY(debug.lines().at(0).startsWith(QLatin1String("viewport of list (QWidget:")));
    }
};

ZEL_TEST(TestEventFilter);

} // namespace eventfilter

#include "tst_eventfilter.moc"
