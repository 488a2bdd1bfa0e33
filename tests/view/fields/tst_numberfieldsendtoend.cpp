#include "controller/session/cfeaui.h"
#include "tests/common/testrunner.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/endtoendsession.h"
#include "view/widget/wprogressbar.h"
#include "view/widget/wslider.h"
#include "view/widget/wspinedit.h"
#include "view/widget/wtimeedit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

// SpinEdit, TimeEdit, Slider and ProgressBar fields against a runtime on
// 127.0.0.1: what the user's keys and wheel put on the wire, and what the
// runtime's values show.

namespace numberfieldsendtoend {

using EndToEnd::widget;

// Field 21: a spin box from 0 to 50 in steps of 5, current; 23: a time;
// 25: a slider to 200 in steps of 10; 27: a progress bar from 0 to 100;
// 29: an inactive spin box. 21, 23 and 25 are on-change.
QByteArray const program =
    "om 1{{an -1 UserInterface 0{{name \"numbers\"}{text \"Numbers\"}{currentWindow \"10\"}{focus \"21\"}"
    "{runtimeStatus \"interactive\"}}{"
    "{Window 10{{name \"w\"}{text \"Numbers window\"}}{"
    "{Form 11{{name \"f\"}}{{Grid 12{}{"
    "{FormField 21{{colName \"qty\"}{active \"1\"}{dialogType \"Input\"}{value \"10\"}}"
    "{{SpinEdit 22{{valueMin \"0\"}{valueMax \"50\"}{step \"5\"}{width \"6\"}{posY \"0\"}}{}}}}"
    "{FormField 23{{colName \"at\"}{active \"1\"}{dialogType \"Input\"}{value \"12:05:09\"}}"
    "{{TimeEdit 24{{width \"8\"}{posY \"1\"}}{}}}}"
    "{FormField 25{{colName \"level\"}{active \"1\"}{dialogType \"Input\"}{value \"40\"}}"
    "{{Slider 26{{valueMax \"200\"}{step \"10\"}{width \"20\"}{posY \"2\"}}{}}}}"
    "{FormField 27{{colName \"done\"}{active \"1\"}{dialogType \"Input\"}{value \"30\"}}"
    "{{ProgressBar 28{{width \"20\"}{posY \"3\"}}{}}}}"
    "{FormField 29{{colName \"off\"}{active \"0\"}{dialogType \"Input\"}{value \"3\"}}"
    "{{SpinEdit 30{{width \"6\"}{posY \"4\"}}{}}}}"
    "}}}}"
    "{Dialog 40{{active \"1\"}}{{DialogInfo 41{}{"
    "{FieldInfo 42{{nodeIdRef \"21\"}}{{DialogEvent 43{{dialogEventType \"OnChange\"}}{}}}}"
    "{FieldInfo 44{{nodeIdRef \"23\"}}{{DialogEvent 45{{dialogEventType \"OnChange\"}}{}}}}"
    "{FieldInfo 46{{nodeIdRef \"25\"}}{{DialogEvent 47{{dialogEventType \"OnChange\"}}{}}}}"
    "}}}}}}}}}\n";

QString value(int id, QString const& text)
{
    return QStringLiteral("{ConfigureEvent 0{{idRef \"%1\"}{value \"%2\"}}{}}").arg(id).arg(text);
}

// The session's window shown and active, the spin box current.
struct Numbers : EndToEnd::RuntimeSession {
    WSpinEdit* qty = nullptr;
    WTimeEdit* at = nullptr;
    WSlider* level = nullptr;
    WProgressBar* done = nullptr;
    WSpinEdit* off = nullptr;

    bool start()
    {
        if (!RuntimeSession::start(program, QStringLiteral("Numbers window")))
            return false;
        qty = widget<WSpinEdit>(QStringLiteral("w_FormField_qty"));
        at = widget<WTimeEdit>(QStringLiteral("w_FormField_at"));
        level = widget<WSlider>(QStringLiteral("w_FormField_level"));
        done = widget<WProgressBar>(QStringLiteral("w_FormField_done"));
        off = widget<WSpinEdit>(QStringLiteral("w_FormField_off"));
        return qty && at && level && done && off && QTest::qWaitFor([this] { return qty->hasFocus(); });
    }
};

// One notch of the mouse wheel up over the widget's centre.
void wheelUp(QWidget* widget)
{
    QPoint const at = widget->rect().center();
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

class TestNumberFieldsEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // A step of the current on-change spin box is on the wire on the next
    // turn of the event loop; typed digits only when Return ends them.
    void spinEditValuesThroughOnChange()
    {
        Numbers s;
        QVERIFY(s.start());
        QCOMPARE(s.qty->text(), QStringLiteral("10"));
        QTest::keyClick(s.qty, Qt::Key_Up);
        QString const step = s.events();
        QVERIFY2(step.startsWith(QStringLiteral("{ConfigureEvent 0{{idRef \"21\"}{value \"15\"}")), qPrintable(step));

        s.answer("om 3{{un 21{{value \"15\"}}}}\n");
        s.qty->selectAll();
        QTest::keyClicks(s.qty, QStringLiteral("42"));
        QCOMPARE(s.qty->value(), 42);
        QCOMPARE(s.events(300), QString());
        QTest::keyClick(s.qty, Qt::Key_Return);
        QString const typed = s.events();
        QVERIFY2(typed.startsWith(QStringLiteral("{ConfigureEvent 0{{idRef \"21\"}{value \"42\"}")), qPrintable(typed));
    }

    // An empty runtime value empties the box and is sent back as the null
    // value; a step key on the empty box still reports the box's value.
    void spinEditEmptyValue()
    {
        Numbers s;
        QVERIFY(s.start());
        s.answer("om 3{{un 21{{value \"\"}}}}\n");
        QCOMPARE(s.qty->text(), QString());
        QTest::keyClick(s.qty, Qt::Key_Down);
        QString const step = s.events();
        QVERIFY2(step.startsWith(QStringLiteral("{ConfigureEvent 0{{idRef \"21\"}{value \"")), qPrintable(step));
        QVERIFY2(!step.startsWith(QStringLiteral("{ConfigureEvent 0{{idRef \"21\"}{value \"\"}")), qPrintable(step));
        QCOMPARE(s.qty->text(), QString::number(s.qty->value()));
    }

    // Whatever clock the field shows, the runtime reads 24-hour
    // "HH:MM:SS"; a value that does not read so shows midnight.
    void timeEditValuesThroughOnChange()
    {
        Numbers s;
        QVERIFY(s.start());
        s.at->setDisplayFormat(QStringLiteral("hh:mm:ss AP")); // a 12-hour locale
        s.focus(23);
        QVERIFY(QTest::qWaitFor([&s] { return s.at->hasFocus(); }));
        s.at->setCurrentSection(QDateTimeEdit::HourSection);
        QTest::keyClick(s.at, Qt::Key_Up);
        QCOMPARE(s.at->text(), QStringLiteral("01:05:09 PM"));
        QCOMPARE(s.events(), value(23, QStringLiteral("13:05:09")));

        s.answer("om 3{{un 23{{value \"\"}}}}\n");
        QCOMPARE(s.at->time(), QTime(0, 0));
        s.answer("om 4{{un 23{{value \"07:08:09\"}}}}\n");
        QCOMPARE(s.at->time(), QTime(7, 8, 9));
        s.answer("om 5{{un 23{{value \"25:00:00\"}}}}\n");
        QCOMPARE(s.at->time(), QTime(0, 0));
        // The runtime's values are not sent back.
        QCOMPARE(s.events(300), QString());
    }

    // A wheel turn over a time field that is not current asks for the focus
    // and still changes the time.
    void timeEditWheelOffFocus()
    {
        Numbers s;
        QVERIFY(s.start());
        wheelUp(s.at);
        // The current field's value and cursor are the runtime's: only the
        // request goes.
        QCOMPARE(s.events(), QStringLiteral("{ConfigureEvent 0{{idRef \"23\"}{cursor \"0\"}{cursor2 \"0\"}}{}}"));
        QVERIFY(s.at->time() != QTime(12, 5, 9));
    }

    // A step of the current slider is on the wire at once, without cursor.
    void sliderValuesThroughOnChange()
    {
        Numbers s;
        QVERIFY(s.start());
        QCOMPARE(s.level->maximum(), 200);
        QCOMPARE(s.level->value(), 40);
        s.focus(25);
        QVERIFY(QTest::qWaitFor([&s] { return s.level->hasFocus(); }));
        QTest::keyClick(s.level, Qt::Key_Right);
        QCOMPARE(s.events(), value(25, QStringLiteral("50")));
        s.answer("om 3{{un 25{{value \"50\"}}}}\n");
        QTest::keyClick(s.level, Qt::Key_PageUp);
        QCOMPARE(s.events(), value(25, QStringLiteral("60")));
    }

    // A move of a slider that is not current asks for the focus; the move
    // is reported once the runtime made the field current.
    void sliderMoveOffFocusWaitsForTheFocus()
    {
        Numbers s;
        QVERIFY(s.start());
        wheelUp(s.level);
        QCOMPARE(s.events(), QStringLiteral("{ConfigureEvent 0{{idRef \"25\"}{cursor \"0\"}{cursor2 \"0\"}}{}}"));
        int const moved = s.level->value();
        QVERIFY(moved != 40);
        s.focus(25);
        QCOMPARE(s.events(), value(25, QString::number(moved)));
    }

    // The bar follows the runtime's value, clamped into its range; a range
    // that arrives after the value in one order still applies to it.
    void progressBarFollowsTheRuntime_data()
    {
        QTest::addColumn<QByteArray>("attributes");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("shown");
        QTest::newRow("a value in the range") << QByteArray("{value \"64\"}") << 0 << 100 << 64;
        QTest::newRow("above the default range") << QByteArray("{value \"150\"}") << 0 << 100 << 100;
        QTest::newRow("negative") << QByteArray("{value \"-5\"}") << 0 << 100 << 0;
        QTest::newRow("not a number") << QByteArray("{value \"abc\"}") << 0 << 100 << 0;
        QTest::newRow("value, then a smaller maximum")
            << QByteArray("{value \"50\"}{valueMax \"40\"}") << 0 << 40 << 40;
        QTest::newRow("value, then a larger minimum")
            << QByteArray("{value \"20\"}{valueMin \"25\"}") << 25 << 100 << 25;
    }
    void progressBarFollowsTheRuntime()
    {
        QFETCH(QByteArray, attributes);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, shown);
        Numbers s;
        QVERIFY(s.start());
        QCOMPARE(s.done->value(), 30);
        // Range attributes belong to the decoration, the value to the field.
        QByteArray field = attributes;
        QByteArray decoration;
        int const range = attributes.indexOf("{valueM");
        if (range >= 0) {
            field = attributes.left(range);
            decoration = attributes.mid(range);
        }
        QByteArray order = "om 3{{un 27{" + field + "}}";
        if (!decoration.isEmpty())
            order += "{un 28{" + decoration + "}}";
        s.answer(order + "}\n");
        QCOMPARE(s.done->minimum(), minimum);
        QCOMPARE(s.done->maximum(), maximum);
        QCOMPARE(s.done->value(), shown);
    }

    // A press on an inactive spin field gives the keyboard focus back to the
    // current field, reaches not the spin box and sends nothing.
    void pressOnInactiveSpinEdit()
    {
        Numbers s;
        QVERIFY(s.start());
        QVERIFY(!s.off->isEnabled());
        QTest::mouseClick(s.off, Qt::LeftButton, Qt::NoModifier, s.off->rect().center());
        QCOMPARE(s.events(300), QString());
        QVERIFY(s.qty->hasFocus());
        QCOMPARE(s.off->value(), 3);
    }
};

ZEL_TEST(TestNumberFieldsEndToEnd);

} // namespace numberfieldsendtoend

#include "tst_numberfieldsendtoend.moc"
