#include "controller/session/cfeaui.h"
#include "tests/common/testrunner.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/endtoendsession.h"
#include "view/widget/wbuttongroup.h"
#include "view/widget/wcheckbox.h"
#include "view/widget/wcombobox.h"
#include "view/widget/wlabel.h"
#include "view/widget/wradiobutton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

// The Rip fields of a traditional screen against a runtime on 127.0.0.1:
// the user's picks stay in the client until the runtime asks for the value
// (here: the focus request of the next field clicked), also in a dialog
// that wants each change.

namespace ripfieldsendtoend {

// Field 21: a check box (current); 23: a radio group; 25: a list; 27: a
// label. The window's dialog wants the changes of the first three.
QByteArray const program =
    "om 1{{an -1 UserInterface 0{{name \"rips\"}{text \"Rips\"}{uiMode \"traditional\"}{currentWindow \"10\"}"
    "{focus \"21\"}{runtimeStatus \"interactive\"}}{"
    "{Window 10{{name \"w\"}{text \"Rip window\"}}{"
    "{Form 11{{name \"f\"}}{{Screen 12{}{"
    "{FormField 21{{colName \"paid\"}{active \"1\"}{dialogType \"Input\"}{value \"N\"}}"
    "{{RipCHECK 22{{config \"Y N {Paid in full}\"}{posY \"0\"}{gridWidth \"16\"}}{}}}}"
    "{FormField 23{{colName \"fruit\"}{active \"1\"}{dialogType \"Input\"}{value \"a\"}}"
    "{{RipRADIO 24{{config \"a Apple b {Blue  berry} c\"}{posY \"1\"}{gridWidth \"16\"}{gridHeight \"2\"}}{}}}}"
    "{FormField 25{{colName \"size\"}{active \"1\"}{dialogType \"Input\"}{include \"S|M|L\"}{value \"M\"}}"
    "{{RipCOMBO 26{{posY \"3\"}{gridWidth \"8\"}}{}}}}"
    "{FormField 27{{colName \"note\"}{active \"1\"}{dialogType \"Input\"}{value \"!\"}}"
    "{{RipLABEL 28{{posY \"4\"}{gridWidth \"8\"}}{}}}}"
    "}}}}"
    "{Dialog 40{{active \"1\"}}{{DialogInfo 41{}{"
    "{FieldInfo 42{{nodeIdRef \"21\"}}{{DialogEvent 43{{dialogEventType \"OnChange\"}}{}}}}"
    "{FieldInfo 44{{nodeIdRef \"23\"}}{{DialogEvent 45{{dialogEventType \"OnChange\"}}{}}}}"
    "{FieldInfo 46{{nodeIdRef \"25\"}}{{DialogEvent 47{{dialogEventType \"OnChange\"}}{}}}}"
    "}}}}}}}}}\n";

using EndToEnd::widget;

using EndToEnd::clickIndicator;
using EndToEnd::focusRequest;
using EndToEnd::valueEvent;

struct RipScreen : EndToEnd::RuntimeSession {
    WCheckBox* paid = nullptr;
    WButtonGroup* fruit = nullptr;
    WComboBox* size = nullptr;
    WLabel* note = nullptr;

    bool start()
    {
        if (!RuntimeSession::start(program, QStringLiteral("Rip window")))
            return false;
        paid = EndToEnd::widget<WCheckBox>(QStringLiteral("w_FormField_paid"));
        fruit = EndToEnd::widget<WButtonGroup>(QStringLiteral("w_FormField_fruit"));
        size = EndToEnd::widget<WComboBox>(QStringLiteral("w_FormField_size"));
        note = EndToEnd::widget<WLabel>(QStringLiteral("w_FormField_note"));
        return paid && fruit && size && note;
    }
    WRadioButton* button(QString const& label) const
    {
        return fruit->findChild<WRadioButton*>(QStringLiteral("w_FormField_fruit_") + label);
    }
};

class TestRipFieldsEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // Each kind keeps the user's pick until the next field asks for the
    // focus, which first takes the current field's value; the label shows
    // "!" as text.
    void valuesOnlyWhenAsked()
    {
        RipScreen s;
        QVERIFY(s.start());
        QCOMPARE(s.paid->text(), QStringLiteral("Paid in full"));
        QCOMPARE(s.note->text(), QStringLiteral("!"));
        QVERIFY(s.button(QStringLiteral("Blue  berry")));
        QVERIFY(s.button(QStringLiteral("Apple"))->isChecked());
        QCOMPARE(s.size->currentText(), QStringLiteral("M"));

        // The current check box toggles; nothing goes out.
        clickIndicator(s.paid);
        QVERIFY(s.paid->isChecked());
        QVERIFY(s.quiet());

        // A click on the radio group picks at once and asks for the focus,
        // after the check box's value.
        clickIndicator(s.button(QStringLiteral("Blue  berry")));
        QVERIFY(s.button(QStringLiteral("Blue  berry"))->isChecked());
        QCOMPARE(s.events(), valueEvent(21, "Y") + focusRequest(23));
        s.focus(23);

        // The list that is not current opens only once the focus comes.
        QTest::mouseClick(s.size, Qt::LeftButton);
        QVERIFY(!s.size->view()->isVisible());
        QCOMPARE(s.events(), valueEvent(23, "b") + focusRequest(25));
        s.focus(25);
        QTRY_VERIFY(s.size->view()->isVisible());
        QTest::keyClick(s.size->view(), Qt::Key_Down);
        QTest::keyClick(s.size->view(), Qt::Key_Return);
        QTRY_VERIFY(!s.size->view()->isVisible());
        QCOMPARE(s.size->currentText(), QStringLiteral("L"));
        QVERIFY(s.quiet());

        // The check box shows the runtime's value again since it lost the
        // focus; not current, it toggles only when the focus comes.
        QVERIFY(!s.paid->isChecked());
        clickIndicator(s.paid);
        QVERIFY(!s.paid->isChecked());
        QCOMPARE(s.events(), valueEvent(25, "L") + focusRequest(21));
        s.focus(21);
        QTRY_VERIFY(s.paid->isChecked());
        QVERIFY(s.quiet());
    }

    // In a query the radio group sends every checked value, in button
    // order; "*" and "!" from the runtime disable and enable a field
    // without changing what it shows.
    void constructAndSpecialValues()
    {
        RipScreen s;
        QVERIFY(s.start());
        s.runtime.send("om 2{{un 23{{dialogType \"Construct\"}}}{un 25{{value \"*\"}}}}\n");
        QTRY_VERIFY(!s.size->isEnabled());
        QCOMPARE(s.size->currentText(), QStringLiteral("M"));
        QCOMPARE(s.size->count(), 3);
        s.focus(23);
        clickIndicator(s.button(QStringLiteral("Blue  berry")));
        QVERIFY(s.button(QStringLiteral("Apple"))->isChecked());
        QVERIFY(s.quiet());
        clickIndicator(s.paid);
        QCOMPARE(s.events(), valueEvent(23, "a|b") + focusRequest(21));
        s.runtime.send("om 3{{un 25{{value \"!\"}}}}\n");
        QTRY_VERIFY(s.size->isEnabled());
        QCOMPARE(s.size->currentText(), QStringLiteral("M"));
    }
};

ZEL_TEST(TestRipFieldsEndToEnd);

} // namespace ripfieldsendtoend

#include "tst_ripfieldsendtoend.moc"
