#include "controller/session/cfeaui.h"
#include "tests/common/testrunner.h"
#include "tests/view/sessionsettle.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/endtoendsession.h"
#include "tests/support/xdisplaysession.h"
#include "view/widget/wcalendar.h"
#include "view/widget/wdateedit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

namespace dateeditendtoend {

using EndToEnd::activeWindow;
using EndToEnd::nextEvents;

// A window whose form holds one DateEdit field (FormField 14, DateEdit 15)
// in "mm/dd/yyyy", current and asking for its changes at once, allowing
// the days of `include`; a second field (24) that is not current.
QByteArray program(QByteArray const& include)
{
    return "om 1{{an -1 UserInterface 0{{name \"dates\"}{text \"Dates\"}{currentWindow \"10\"}{focus \"14\"}"
           "{runtimeStatus \"interactive\"}}{"
           "{Window 10{{name \"w\"}{text \"Date window\"}}{"
           "{Form 11{{name \"f\"}}{{Grid 12{}{"
           "{FormField 14{{name \"due\"}{colName \"due\"}{active \"1\"}{dialogType \"Input\"}"
           "{value \"12/14/2026\"}{include \"" + include + "\"}}"
           "{{DateEdit 15{{width \"12\"}{format \"mm/dd/yyyy\"}}{}}}}"
           "{FormField 24{{name \"paid\"}{colName \"paid\"}{active \"1\"}{dialogType \"Input\"}"
           "{value \"01/02/2026\"}}{{DateEdit 25{{posY \"1\"}{width \"12\"}{format \"mm/dd/yyyy\"}}{}}}}"
           "}}}}"
           "{Dialog 30{{active \"1\"}}{{DialogInfo 31{{dialogType \"Input\"}}{"
           "{FieldInfo 32{{nodeIdRef \"14\"}}{{DialogEvent 33{{dialogEventType \"OnChange\"}}{}}}}"
           "{FieldInfo 34{{nodeIdRef \"24\"}}{{DialogEvent 35{{dialogEventType \"OnChange\"}}{}}}}}}}}"
           "}}}}}\n";
}

// The field's date widget once its window shows, the window active.
WDateEdit* shownDateEdit(QString const& name)
{
    QWidget* window = activeWindow(QStringLiteral("Date window"));
    return window ? window->findChild<WDateEdit*>(name) : nullptr;
}

WCalendar* openCalendar(QString const& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name + QStringLiteral("_POPUP") && widget->isVisible())
            return widget->findChild<WCalendar*>(name + QStringLiteral("_CALENDAR"));
    }
    return nullptr;
}

// Keys of the user where the focus is: "v" Alt+Down, "^" Alt+Up, "<" ">"
// the arrows, "\r" Return and "\x1b" Escape.
void type(WDateEdit* field, QString const& keys)
{
    for (QChar key : keys) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : field->editor();
        switch (key.unicode()) {
        case 'v': QTest::keyClick(target, Qt::Key_Down, Qt::AltModifier); break;
        case '^': QTest::keyClick(target, Qt::Key_Up, Qt::AltModifier); break;
        case '<': QTest::keyClick(target, Qt::Key_Left); break;
        case '>': QTest::keyClick(target, Qt::Key_Right); break;
        case '\r': QTest::keyClick(target, Qt::Key_Return); break;
        case 0x1b: QTest::keyClick(target, Qt::Key_Escape); break;
        default: break;
        }
        QTest::qWait(20);
    }
}

QString changeTo(QString const& value)
{
    // The chosen day is selected whole, the cursor at its end.
    return QStringLiteral("{ConfigureEvent 0{{idRef \"14\"}{value \"%1\"}{cursor \"10\"}}{}}").arg(value);
}

// A runtime on 127.0.0.1 shows DateEdit fields in the whole client on a
// private X display; the calendar's choices reach the runtime at once.
class TestDateEditEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void calendar_data()
    {
        QTest::addColumn<QByteArray>("include");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("events");
        QTest::newRow("Alt+Down, a day on, Return") << QByteArray() << "v>\r" << "12/15/2026" << changeTo("12/15/2026");
        QTest::newRow("Alt+Up, a day back, Return") << QByteArray() << "^<\r" << "12/13/2026" << changeTo("12/13/2026");
        QTest::newRow("forward skips the dimmed days")
            << QByteArray("12/10/2026|12/14/2026|12/18/2026:12/19/2026") << "v>\r" << "12/18/2026"
            << changeTo("12/18/2026");
        QTest::newRow("backward skips the dimmed days")
            << QByteArray("12/10/2026|12/14/2026|12/18/2026:12/19/2026") << "v<\r" << "12/10/2026"
            << changeTo("12/10/2026");
        QTest::newRow("no allowed day ahead: the selection stays")
            << QByteArray("12/10/2026|12/14/2026") << "v>\r" << "12/14/2026" << QString();
        QTest::newRow("Escape restores the text") << QByteArray() << "v>>\x1b" << "12/14/2026" << QString();
        QTest::newRow("Alt+Down closes and keeps the day") << QByteArray() << "v>v" << "12/15/2026"
                                                             << changeTo("12/15/2026");
    }
    void calendar()
    {
        QFETCH(QByteArray, include);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(QString, events);
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestDateEditEndToEnd")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        EndToEnd::RuntimeSession s;
        QVERIFY(s.connect());
        s.runtime.send(program(include));
        WDateEdit* field = shownDateEdit(QStringLiteral("w_FormField_due"));
        QVERIFY(field);
        QTRY_COMPARE(field->editor()->text(), QStringLiteral("12/14/2026"));
        QTest::qWait(50);
        type(field, keys);
        QTRY_VERIFY(!openCalendar(QStringLiteral("w_FormField_due")));
        QCOMPARE(field->editor()->text(), text);
        QCOMPARE(s.events(events.isEmpty() ? 500 : 5000), events);
    }

    // The calendar opens on the field's date and shows it in the editor at
    // once, with the whole text selected.
    void openingShowsTheFieldsDay()
    {
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestDateEditEndToEnd")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        EndToEnd::RuntimeSession s;
        QVERIFY(s.connect());
        s.runtime.send(program("12/01/2026:12/31/2026"));
        WDateEdit* field = shownDateEdit(QStringLiteral("w_FormField_due"));
        QVERIFY(field);
        QTRY_COMPARE(field->editor()->text(), QStringLiteral("12/14/2026"));
        QTest::qWait(50);
        type(field, QStringLiteral("v"));
        WCalendar* calendar = nullptr;
        QTRY_VERIFY((calendar = openCalendar(QStringLiteral("w_FormField_due"))));
        QCOMPARE(calendar->selectedDate(), QDate(2026, 12, 14));
        QCOMPARE(field->editor()->selectedText(), QStringLiteral("12/14/2026"));
        // Below the field: the window manager decides nothing for a popup.
        QCOMPARE(calendar->window()->geometry().top(), field->mapToGlobal(QPoint(0, field->height())).y());
        type(field, QStringLiteral("\x1b"));
        QTRY_VERIFY(!openCalendar(QStringLiteral("w_FormField_due")));
    }

    // A press on the button of a field that is not current only asks the
    // runtime for the focus; the calendar opens once the runtime made the
    // field current, and not again at its next focus. When the runtime
    // refused (it kept the focus on field 14), the press is dropped: the
    // person's Tab into the field later opens nothing.
    void buttonOfAnotherField_data()
    {
        QTest::addColumn<bool>("refusedFirst");
        QTest::newRow("granted") << false;
        QTest::newRow("refused, then Tab") << true;
    }
    void buttonOfAnotherField()
    {
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestDateEditEndToEnd")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        EndToEnd::RuntimeSession s;
        QVERIFY(s.connect());
        s.runtime.send(program(QByteArray()));
        WDateEdit* field = shownDateEdit(QStringLiteral("w_FormField_paid"));
        QVERIFY(field);
        QTest::qWait(50);
        QTest::mouseClick(field->button(), Qt::LeftButton, Qt::NoModifier, field->button()->rect().center());
        QString const request = s.events();
        QVERIFY2(request.startsWith(QStringLiteral("{ConfigureEvent 0{{idRef \"24\"}{cursor ")), qPrintable(request));
        QVERIFY(!openCalendar(QStringLiteral("w_FormField_paid")));
        QFETCH(bool, refusedFirst);
        if (refusedFirst) {
            QVERIFY(EndToEnd::sendApplied(s.runtime, "om 2{{un 0{{focus \"14\"}}}}\n"));
            QVERIFY(EndToEnd::sendApplied(s.runtime, "om 3{{un 0{{focus \"24\"}}}}\n"));
            // The calendar must not open, also once what the focus set off
            // ran its course.
            QVERIFY(sessionSettled(s.view(), field->window()));
            QVERIFY(!openCalendar(QStringLiteral("w_FormField_paid")));
            return;
        }
        s.runtime.send("om 2{{un 0{{focus \"24\"}}}}\n");
        WCalendar* calendar = nullptr;
        QTRY_VERIFY((calendar = openCalendar(QStringLiteral("w_FormField_paid"))));
        QCOMPARE(calendar->selectedDate(), QDate(2026, 1, 2));
        type(field, QStringLiteral("\x1b"));
        QTRY_VERIFY(!openCalendar(QStringLiteral("w_FormField_paid")));
        QCOMPARE(field->editor()->text(), QStringLiteral("01/02/2026"));
        QVERIFY(EndToEnd::sendApplied(s.runtime, "om 3{{un 0{{focus \"14\"}}}}\n"));
        QVERIFY(EndToEnd::sendApplied(s.runtime, "om 4{{un 0{{focus \"24\"}}}}\n"));
        // The calendar must not open again: time for a late opening.
        QTest::qWait(200);
        QVERIFY(!openCalendar(QStringLiteral("w_FormField_paid")));
    }
};

ZEL_TEST(TestDateEditEndToEnd);

} // namespace dateeditendtoend

#include "tst_dateeditendtoend.moc"
