#include "controller/session/cfeaui.h"
#include "tests/common/testrunner.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/endtoendsession.h"
#include "tests/support/xdisplaysession.h"
#include "tests/view/answerpace.h"
#include "tests/view/sessionsettle.h"
#include "view/widget/wbuttongroup.h"
#include "view/widget/wcheckbox.h"
#include "view/widget/wradiobutton.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

// CheckBox and RadioGroup fields against a runtime on 127.0.0.1: what the
// user's clicks and keys put on the wire, compared as the runtime reads it.

namespace choicefieldsendtoend {

// Field 21: a nullable check box showing the third state; field 23: a
// check box of a Construct field whose checked value is the null value;
// field 25: a radio group of four fruits; field 27: a combo box of three
// fruits. All four are on-change; 21 is current.
QByteArray const program =
    "om 1{{an -1 UserInterface 0{{name \"choices\"}{text \"Choices\"}{currentWindow \"10\"}{focus \"21\"}"
    "{runtimeStatus \"interactive\"}}{"
    "{Window 10{{name \"w\"}{text \"Choices window\"}}{"
    "{Form 11{{name \"f\"}}{{Grid 12{}{"
    "{FormField 21{{colName \"paid\"}{active \"1\"}{dialogType \"Input\"}{value \"x\"}}"
    "{{CheckBox 22{{text \"Paid\"}{posY \"0\"}}{}}}}"
    "{FormField 23{{colName \"open\"}{active \"1\"}{dialogType \"Construct\"}{value \"x\"}}"
    "{{CheckBox 24{{text \"Open\"}{valueChecked \"\"}{valueUnchecked \"N\"}{posY \"1\"}}{}}}}"
    "{FormField 25{{colName \"fruit\"}{active \"1\"}{dialogType \"Input\"}{value \"a\"}}"
    "{{RadioGroup 26{{posY \"2\"}}{"
    "{Item 31{{name \"a\"}{text \"Apple\"}}{}}{Item 32{{name \"b\"}{text \"Banana\"}}{}}"
    "{Item 33{{name \"l\"}{text \"Blueberry\"}}{}}{Item 34{{name \"c\"}{text \"Cherry\"}}{}}}}}}"
    "{FormField 27{{colName \"pick\"}{active \"1\"}{dialogType \"Input\"}{value \"a\"}}"
    "{{ComboBox 28{{width \"12\"}{posX \"20\"}{posY \"3\"}}{"
    "{Item 35{{name \"a\"}{text \"Apple\"}}{}}{Item 36{{name \"b\"}{text \"Banana\"}}{}}"
    "{Item 37{{name \"c\"}{text \"Cherry\"}}{}}}}}}"
    "}}}}"
    "{Dialog 40{{active \"1\"}}{{DialogInfo 41{}{"
    "{FieldInfo 42{{nodeIdRef \"21\"}}{{DialogEvent 43{{dialogEventType \"OnChange\"}}{}}}}"
    "{FieldInfo 44{{nodeIdRef \"23\"}}{{DialogEvent 45{{dialogEventType \"OnChange\"}}{}}}}"
    "{FieldInfo 46{{nodeIdRef \"25\"}}{{DialogEvent 47{{dialogEventType \"OnChange\"}}{}}}}"
    "{FieldInfo 48{{nodeIdRef \"27\"}}{{DialogEvent 49{{dialogEventType \"OnChange\"}}{}}}}"
    "}}}}}}}}}\n";

// The client's n-th batch of events (from 0).
QByteArray batch(int n, QByteArray const& records)
{
    return "event _om " + QByteArray::number(n) + "{}{" + records + "}";
}

QByteArray value(int id, QByteArray const& text)
{
    return "{ConfigureEvent 0{{idRef \"" + QByteArray::number(id) + "\"}{value \"" + text + "\"}}{}}";
}

// The session's window shown and active.
struct Choices : EndToEnd::RuntimeSession {
    WCheckBox* paid = nullptr;
    WCheckBox* open = nullptr;
    WButtonGroup* fruit = nullptr;
    QComboBox* pick = nullptr;

    bool start()
    {
        if (!RuntimeSession::start(program, QStringLiteral("Choices window")))
            return false;
        paid = EndToEnd::widget<WCheckBox>(QStringLiteral("w_FormField_paid"));
        open = EndToEnd::widget<WCheckBox>(QStringLiteral("w_FormField_open"));
        fruit = EndToEnd::widget<WButtonGroup>(QStringLiteral("w_FormField_fruit"));
        pick = EndToEnd::widget<QComboBox>(QStringLiteral("w_FormField_pick"));
        return paid && open && fruit && pick;
    }
    WRadioButton* button(QString const& label) const
    {
        return fruit->findChild<WRadioButton*>(QStringLiteral("w_FormField_fruit_") + label);
    }
};

class TestChoiceFieldsEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // Each click of an on-change check box is on the wire at once; the
    // third state of a nullable field sends the empty value.
    void checkBoxThirdState()
    {
        Choices s;
        QVERIFY(s.start());
        QCOMPARE(s.paid->checkState(), Qt::PartiallyChecked);
        QTest::mouseClick(s.paid, Qt::LeftButton);
        QCOMPARE(s.batch(), batch(0, value(21, "1")));
        s.answer("om 3{{un 21{{value \"1\"}}}}\n");
        QTest::mouseClick(s.paid, Qt::LeftButton);
        QCOMPARE(s.batch(), batch(1, value(21, "0")));
        s.answer("om 4{{un 21{{value \"0\"}}}}\n");
        QTest::mouseClick(s.paid, Qt::LeftButton);
        QCOMPARE(s.paid->checkState(), Qt::PartiallyChecked);
        QCOMPARE(s.batch(), batch(2, value(21, "")));
    }

    // In Construct the state of the null value sends "=", and "=" from the
    // runtime shows it.
    void checkBoxConstructEquals()
    {
        Choices s;
        QVERIFY(s.start());
        s.focus(23);
        QTest::mouseClick(s.open, Qt::LeftButton);
        QCOMPARE(s.open->checkState(), Qt::Checked);
        QCOMPARE(s.batch(), batch(0, value(23, "=")));
        s.runtime.send("om 3{{un 23{{value \"N\"}}}}\n");
        QTRY_COMPARE(s.open->checkState(), Qt::Unchecked);
        s.runtime.send("om 4{{un 23{{value \"=\"}}}}\n");
        QTRY_COMPARE(s.open->checkState(), Qt::Checked);
    }

    // Type-ahead picks without a word to the runtime; the pick goes out
    // with the next focus request, before it.
    void radioGroupTypeAhead()
    {
        Choices s;
        QVERIFY(s.start());
        s.focus(25);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s.button("Apple")));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("bl"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s.button("Blueberry")));
        QVERIFY(s.button("Blueberry")->isChecked());
        QVERIFY(s.quiet());
        QTest::mouseClick(s.paid, Qt::LeftButton);
        QCOMPARE(s.batch(), batch(0, value(25, "l") + "{ConfigureEvent 0{{idRef \"21\"}{cursor \"0\"}{cursor2 \"0\"}}{}}"));
    }

    // A click on the checked button clears the nullable group at once.
    void radioGroupClearing()
    {
        Choices s;
        QVERIFY(s.start());
        s.focus(25);
        QTest::mouseClick(s.button("Apple"), Qt::LeftButton);
        QCOMPARE(s.batch(), batch(0, value(25, "")));
        QVERIFY(!s.fruit->selected());
        // The runtime answers before it takes the next batch.
        s.answer("om 3{{un 25{{value \"\"}}}}\n");
        QTest::mouseClick(s.button("Cherry"), Qt::LeftButton);
        QCOMPARE(s.batch(), batch(1, value(25, "c")));
    }

    // Choices of the current on-change fields changed and changed back at
    // a person's pace, the runtime answering each batch late (after the
    // gesture) or at once (the control), echoing each value it gets. A
    // change back made while a batch waits is not lost: the runtime gets
    // each change that differs from what it will hold, and the screen ends
    // with the person's last choice; a change back undone before it went
    // never goes. Double click: the second click of a
    // required group changes nothing and sends nothing.
    void choicesChangedBackWhileTheRuntimeAnswers_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("answeredLate");
        QTest::addColumn<QStringList>("received");
        QTest::addColumn<QString>("shown");
        for (bool const late : {true, false}) {
            char const* const when = late ? ", answered late" : ", answered at once";
            QTest::newRow(qPrintable(QStringLiteral("box checked and unchecked") + when))
                << QStringList{"Paid", "Paid"} << late << QStringList{QString(value(21, "1")), QString(value(21, "0"))} << "unchecked";
            QTest::newRow(qPrintable(QStringLiteral("Banana, then Apple") + when))
                << QStringList{"Banana", "Apple"} << late << QStringList{QString(value(25, "b")), QString(value(25, "a"))} << "Apple";
            QTest::newRow(qPrintable(QStringLiteral("double click on Banana") + when))
                << QStringList{"Banana", "double:Banana"} << late << QStringList{QString(value(25, "b"))} << "Banana";
            // Changed back, then again before the first answer: the runtime
            // holds the last value already and gets it once.
            QTest::newRow(qPrintable(QStringLiteral("box clicked three times") + when))
                << QStringList{"Paid", "Paid", "Paid"} << late
                << (late ? QStringList{QString(value(21, "1"))}
                         : QStringList{QString(value(21, "1")), QString(value(21, "0")), QString(value(21, "1"))})
                << "checked";
            QTest::newRow(qPrintable(QStringLiteral("Banana, Apple, Banana") + when))
                << QStringList{"Banana", "Apple", "Banana"} << late
                << (late ? QStringList{QString(value(25, "b"))}
                         : QStringList{QString(value(25, "b")), QString(value(25, "a")), QString(value(25, "b"))})
                << "Banana";
        }
    }
    void choicesChangedBackWhileTheRuntimeAnswers()
    {
        QFETCH(QStringList, clicks);
        QFETCH(bool, answeredLate);
        QFETCH(QStringList, received);
        QFETCH(QString, shown);
        Choices s;
        QVERIFY(s.start());
        // Both required: a box of two states, a group whose checked button
        // stays checked.
        s.answer("om 2{{un 21{{notNull \"1\"}{value \"0\"}{dialogType \"Input\"}}}{un 25{{notNull \"1\"}}}}\n");
        QVERIFY(!s.paid->isTristate());
        bool const box = clicks.first() == QLatin1String("Paid");
        s.focus(box ? 21 : 25);
        QStringList got;
        int order = 3;
        // The runtime takes the value of each batch it got.
        auto const answerWhatCame = [&](QString const& events) {
            QRegularExpressionMatch const sent
                = QRegularExpression(QStringLiteral("idRef \"(\\d+)\"\\}\\{value \"([^\"]*)\"")).match(events);
            QVERIFY2(sent.hasMatch(), qPrintable(events));
            got << events;
            s.answer("om " + QByteArray::number(order++) + "{{un " + sent.captured(1).toLatin1() + "{{value \""
                     + sent.captured(2).toLatin1() + "\"}}}}\n");
        };
        auto const answerUntilQuiet = [&] {
            for (QString events = s.events(300); !events.isEmpty(); events = s.events(300))
                answerWhatCame(events);
        };
        QString held;
        for (QString const& click : clicks) {
            bool const twice = click.startsWith(QLatin1String("double:"));
            QWidget* const target = box ? static_cast<QWidget*>(s.paid) : s.button(click.mid(twice ? 7 : 0));
            QPoint const on(6, target->height() / 2);
            if (twice) {
                QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, on);
                QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, on);
                QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, on);
            } else {
                QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, on);
            }
            QVERIFY(sessionSettled(s.view(), target->window()));
            if (!answeredLate)
                answerUntilQuiet();
            else if (held.isEmpty())
                // The runtime holds the first batch while the person goes on.
                held = s.events();
        }
        if (answeredLate) {
            answerWhatCame(held);
            answerUntilQuiet();
        }
        QCOMPARE(got, received);
        QVERIFY(sessionSettled(s.view(), s.fruit->window()));
        if (box)
            QCOMPARE(s.paid->checkState(), shown == QLatin1String("unchecked") ? Qt::Unchecked : Qt::Checked);
        else
            QCOMPARE(s.fruit->selected(), s.button(shown));
    }

    // A choice of the current on-change field changed three times, each
    // change made while the runtime has not answered the one before: the
    // runtime answers each batch late, showing back the value it got, and
    // that answer comes after the person's next change. The runtime gets
    // every change in turn and the screen ends with the last one, as when
    // the runtime answers at once (the control), also when the last value
    // equals the first.
    void choiceChangedThreeTimesAcrossAnswers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("gestures");
        QTest::addColumn<QStringList>("received");
        QTest::addColumn<QString>("shown");
        struct Route {
            char const* name;
            char const* kind;
            QStringList gestures;
            QStringList received;
            char const* shown;
        };
        QList<Route> const routes{
            {"CheckBox, Space three times", "box", {"Space", "Space", "Space"}, {"1", "0", "1"}, "1"},
            {"CheckBox, three clicks", "box", {"click", "click", "click"}, {"1", "0", "1"}, "1"},
            {"RadioGroup, Banana, Apple, Banana", "radio", {"Banana", "Apple", "Banana"}, {"b", "a", "b"}, "b"},
            {"RadioGroup, Banana, Cherry, Apple", "radio", {"Banana", "Cherry", "Apple"}, {"b", "c", "a"}, "a"},
            {"ComboBox, Down, Up, Down", "combo", {"Down", "Up", "Down"}, {"b", "a", "b"}, "b"},
        };
        for (Route const& route : routes) {
            for (bool const late : {true, false}) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(route.name),
                                                                      late ? QStringLiteral("answered late")
                                                                           : QStringLiteral("answered at once"))))
                    << QString(route.kind) << route.gestures << route.received << QString(route.shown);
            }
        }
    }
    void choiceChangedThreeTimesAcrossAnswers()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, gestures);
        QFETCH(QStringList, received);
        QFETCH(QString, shown);
        bool const late = QByteArray(QTest::currentDataTag()).endsWith("late");
        Choices s;
        QVERIFY(s.start());
        s.answer("om 2{{un 21{{notNull \"1\"}{value \"0\"}{dialogType \"Input\"}}}{un 25{{notNull \"1\"}}}}\n");
        int const id = kind == QLatin1String("box") ? 21 : kind == QLatin1String("radio") ? 25 : 27;
        s.focus(id);
        QWidget* const field = kind == QLatin1String("box") ? static_cast<QWidget*>(s.paid)
            : kind == QLatin1String("radio") ? static_cast<QWidget*>(s.fruit) : s.pick;
        QTRY_VERIFY(field == QApplication::focusWidget() || field->isAncestorOf(QApplication::focusWidget()));
        int order = 3;
        QStringList got;
        // The runtime takes the value of the batch and shows it back.
        auto const answer = [&](QString const& events) {
            QRegularExpressionMatch const sent
                = QRegularExpression(QStringLiteral("idRef \"(\\d+)\"\\}\\{value \"([^\"]*)\"")).match(events);
            QVERIFY2(sent.hasMatch(), qPrintable(events));
            got << sent.captured(2);
            s.answer("om " + QByteArray::number(order++) + "{{un " + sent.captured(1).toLatin1() + "{{value \""
                     + sent.captured(2).toLatin1() + "\"}}}}\n");
        };
        auto const change = [&](QString const& gesture) {
            if (gesture == QLatin1String("Space"))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            else if (gesture == QLatin1String("Down") || gesture == QLatin1String("Up"))
                QTest::keyClick(s.pick, gesture == QLatin1String("Up") ? Qt::Key_Up : Qt::Key_Down);
            else if (gesture == QLatin1String("click"))
                EndToEnd::clickIndicator(s.paid);
            else
                EndToEnd::clickIndicator(s.button(gesture));
            QVERIFY(sessionSettled(s.view(), field->window()));
        };
        // The value the field shows, as the runtime would get it.
        auto const shownValue = [&] {
            if (kind == QLatin1String("box"))
                return QString::fromLatin1(s.paid->isChecked() ? "1" : "0");
            if (kind == QLatin1String("combo"))
                return QString(QChar(QLatin1Char("abc"[s.pick->currentIndex()])));
            WRadioButton const* const selected = s.fruit->selected();
            return selected ? QString(selected->text().at(0).toLower()) : QString();
        };
        changeAcrossAnswers(
            gestures.size(), late, [&](int i) { change(gestures.at(i)); }, [&] { return s.events(); }, answer,
            // Meanwhile the field shows the person's last change.
            [&] { QCOMPARE(shownValue(), received.at(got.size())); });
        if (QTest::currentTestFailed())
            return;
        QVERIFY(s.quiet());
        QCOMPARE(got, received);
        QVERIFY(sessionSettled(s.view(), field->window()));
        QCOMPARE(shownValue(), shown);
    }

    // Four clicks before the runtime answers the first: Banana in the
    // group that is not current (its request goes at once), the on-change
    // box still current, the Construct box "open", the box again. The
    // clicks made while Banana's request waits act after it, as answered
    // at once: the runtime grants the group, its pick goes first, then the
    // box asks for the focus again, with no value of its own yet.
    void changeUndoneWhileALaterRequestWaits()
    {
        Choices s;
        QVERIFY(s.start());
        s.answer("om 2{{un 21{{notNull \"1\"}{value \"0\"}{dialogType \"Input\"}}}}\n");
        QWidget* const window = s.paid->window();
        EndToEnd::clickIndicator(s.button(QStringLiteral("Banana")));
        QString const first = s.events();
        QVERIFY2(first.endsWith(EndToEnd::focusRequest(25)), qPrintable(first));
        EndToEnd::clickIndicator(s.paid);
        EndToEnd::clickIndicator(s.open);
        EndToEnd::clickIndicator(s.paid);
        QVERIFY(sessionSettled(s.view(), window));
        QVERIFY(s.quiet());
        s.answer("om 3{{un 0{{focus \"25\"}}}}\n");
        QString const second = s.events();
        QString const pick = QString::fromLatin1(value(25, "b"));
        QString const request = QStringLiteral("{ConfigureEvent 0{{idRef \"21\"}{cursor");
        QVERIFY2(second.startsWith(pick) && second.contains(request), qPrintable(second));
        QVERIFY2(!second.contains(QLatin1String("{idRef \"21\"}{value")), qPrintable(second));
        QVERIFY(sessionSettled(s.view(), window));
        QVERIFY(s.button(QStringLiteral("Banana"))->isChecked());
    }

    // On a real X server, at a person's pace: a click on a check box or a
    // radio button of a field that is not current, the mouse button held
    // about 150 ms, the runtime answering the focus request while it is
    // down or after the release. A click on the box or item sends its one
    // value; a press dragged off the item over the window and released
    // there sends nothing and picks nothing.
    void realClicksOnFieldsNotCurrent_data()
    {
        QTest::addColumn<bool>("box");
        QTest::addColumn<bool>("releasedOnIt");
        QTest::addColumn<bool>("answeredWhileHeld");
        QTest::newRow("check box, answered after the release") << true << true << false;
        QTest::newRow("check box, answered while held") << true << true << true;
        QTest::newRow("radio item, answered while held") << false << true << true;
        QTest::newRow("radio item dragged off, answered while held") << false << false << true;
        QTest::newRow("radio item dragged off, answered after the release") << false << false << false;
    }
    void realClicksOnFieldsNotCurrent()
    {
        REQUIRE_PROGRAMS(QStringLiteral("Xvfb"), QStringLiteral("xdotool"), QStringLiteral("openbox"));
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestChoiceFieldsEndToEnd")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        QFETCH(bool, box);
        QFETCH(bool, releasedOnIt);
        QFETCH(bool, answeredWhileHeld);
        Choices s;
        QVERIFY(s.start());
        QWidget* const target = box ? static_cast<QWidget*>(s.paid) : s.button(QStringLiteral("Cherry"));
        int const field = box ? 21 : 25;
        if (box)
            s.focus(25);
        QWidget* const window = target->window();
        QPoint const on = target->mapToGlobal(QPoint(6, target->height() / 2));
        QPoint const off = window->mapToGlobal(QPoint(window->width() - 20, window->height() - 20));
        XSession::movePointer(on);
        QElapsedTimer held;
        held.start();
        XSession::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        // The field left may send its value first.
        QString const asked = s.events();
        QVERIFY2(asked.endsWith(EndToEnd::focusRequest(field)), qPrintable(asked));
        auto const release = [&] {
            if (!releasedOnIt) {
                XSession::movePointer((on + off) / 2);
                XSession::movePointer(off);
            }
            // A person's click: the button down about 150 ms.
            QVERIFY(QTest::qWaitFor([&] { return held.elapsed() >= 150; }, 1000));
            XSession::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
            QTRY_COMPARE(QApplication::mouseButtons(), Qt::NoButton);
        };
        if (!answeredWhileHeld)
            release();
        s.focus(field);
        if (answeredWhileHeld)
            release();
        if (releasedOnIt) {
            QByteArray const sent = box ? value(21, "1") : value(25, "c");
            QCOMPARE(s.events(), QString::fromLatin1(sent));
            s.answer("om 3{{un " + QByteArray::number(field) + "{{value \"" + (box ? "1" : "c") + "\"}}}}\n");
        }
        // Nothing more comes: no second click, no pick of a cancelled one.
        QVERIFY(s.quiet());
        if (box)
            QCOMPARE(s.paid->checkState(), Qt::Checked);
        else
            QCOMPARE(s.button(QStringLiteral("Cherry"))->isChecked(), releasedOnIt);
    }
};

ZEL_TEST(TestChoiceFieldsEndToEnd);

} // namespace choicefieldsendtoend

#include "tst_choicefieldsendtoend.moc"
