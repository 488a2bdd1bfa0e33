#include "controller/session/cfeaui.h"
#include "tests/common/testrunner.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/endtoendsession.h"
#include "view/widget/wbuttongroup.h"
#include "view/widget/wcheckbox.h"
#include "view/widget/wpushbutton.h"
#include "view/widget/wradiobutton.h"

#include <QTest>

// The Rip fields that perform actions, on a traditional screen of the whole
// client driven by a runtime on 127.0.0.1: the push and picture buttons
// always, the check box and the radio group when their class is "KEY".

namespace ripactionsendtoend {

// Field 21 (current): a KEY check box, checked word "F5" (the key of
// "calc"), unchecked word "NoSave"; 23: a KEY radio group of "FIRST",
// "LAST" and "NONE" (no action has that name); 25: a plain radio group;
// 27: a push button for "SAVE"; 29: a picture button for "OPEN". The
// dialog's actions are shown nowhere.
QByteArray const program =
    "om 1{{an -1 UserInterface 0{{name \"ripkeys\"}{text \"Rip keys\"}{uiMode \"traditional\"}"
    "{currentWindow \"10\"}{focus \"21\"}{runtimeStatus \"interactive\"}}{"
    "{Window 10{{name \"w\"}{text \"Rip window\"}}{"
    "{Form 11{{name \"f\"}}{{Screen 12{}{"
    "{FormField 21{{colName \"paid\"}{active \"1\"}{dialogType \"Input\"}{value \"NoSave\"}}"
    "{{RipCHECK 22{{config \"F5 NoSave {Save it}\"}{className \"key\"}{posY \"0\"}{gridWidth \"16\"}}{}}}}"
    "{FormField 23{{colName \"go\"}{active \"1\"}{dialogType \"Input\"}{value \"FIRST\"}}"
    "{{RipRADIO 24{{config \"FIRST First LAST Last NONE None\"}{className \"KEY\"}{posY \"1\"}"
    "{gridWidth \"16\"}{gridHeight \"3\"}}{}}}}"
    "{FormField 25{{colName \"plain\"}{active \"1\"}{dialogType \"Input\"}{value \"FIRST\"}}"
    "{{RipRADIO 26{{config \"FIRST First LAST Last\"}{posY \"4\"}{gridWidth \"16\"}{gridHeight \"2\"}}{}}}}"
    "{FormField 27{{colName \"save\"}{active \"1\"}}{{RipBUTTON 28{{posY \"6\"}{width \"8\"}{config \"SAVE\"}}{}}}}"
    "{FormField 29{{colName \"open\"}{active \"1\"}}"
    "{{RipBMP 30{{posY \"7\"}{width \"4\"}{config \"rip-keys.png OPEN\"}}{}}}}"
    "}}}}"
    "{Dialog 40{{active \"1\"}}{"
    "{Action 41{{name \"save\"}{active \"1\"}{defaultView \"no\"}}{}}"
    "{Action 42{{name \"open\"}{active \"1\"}{defaultView \"no\"}}{}}"
    "{Action 43{{name \"calc\"}{acceleratorName \"F5\"}{active \"1\"}{defaultView \"no\"}}{}}"
    "{Action 44{{name \"nosave\"}{active \"1\"}{defaultView \"no\"}}{}}"
    "{Action 45{{name \"first\"}{active \"1\"}{defaultView \"no\"}}{}}"
    "{Action 46{{name \"last\"}{active \"1\"}{defaultView \"no\"}}{}}"
    "}}}}"
    "{Window 60{{name \"w2\"}{text \"Other window\"}}{}}"
    "}}}\n";

QString action(int id)
{
    return QStringLiteral("{ActionEvent 0{{idRef \"%1\"}}{}}").arg(id);
}

using EndToEnd::clickIndicator;
using EndToEnd::focusRequest;
using EndToEnd::valueEvent;

struct RipScreen : EndToEnd::RuntimeSession {
    WCheckBox* paid = nullptr;
    WButtonGroup* go = nullptr;
    WButtonGroup* plain = nullptr;
    WPushButton* save = nullptr;
    WPushButton* open = nullptr;

    bool start()
    {
        if (!RuntimeSession::start(program, QStringLiteral("Rip window")))
            return false;
        paid = EndToEnd::widget<WCheckBox>(QStringLiteral("w_FormField_paid"));
        go = EndToEnd::widget<WButtonGroup>(QStringLiteral("w_FormField_go"));
        plain = EndToEnd::widget<WButtonGroup>(QStringLiteral("w_FormField_plain"));
        save = EndToEnd::widget<WPushButton>(QStringLiteral("w_FormField_save"));
        open = EndToEnd::widget<WPushButton>(QStringLiteral("w_FormField_open"));
        return paid && go && plain && save && open && EndToEnd::waitForFocus(paid);
    }
    WRadioButton* button(WButtonGroup* group, QString const& label) const
    {
        return group->findChild<WRadioButton*>(group->objectName() + QLatin1Char('_') + label);
    }
};

class TestRipActionsEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // The push button performs the action of its whole "config", the
    // picture button that of its second word, both lower-cased; neither
    // asks for the focus nor sends a value.
    void buttonsPerformTheirActions()
    {
        RipScreen s;
        QVERIFY(s.start());
        QTest::mouseClick(s.save, Qt::LeftButton);
        QCOMPARE(s.events(), action(41));
        s.answer("om 2{{un 0{{focus \"21\"}}}}\n");
        QTest::mouseClick(s.open, Qt::LeftButton);
        QCOMPARE(s.events(), action(42));
    }

    // A button of a window that is not the current one acts nowhere.
    void buttonsOutsideTheCurrentWindow()
    {
        RipScreen s;
        QVERIFY(s.start());
        s.answer("om 2{{un 0{{currentWindow \"60\"}}}}\n");
        s.save->click();
        s.open->click();
        QVERIFY(s.quiet());
    }

    // The KEY check box of the current field: checking performs the action
    // bound to its checked word as a key, unchecking the action named by
    // the unchecked word; the box's value goes first.
    void keyCheckBox()
    {
        RipScreen s;
        QVERIFY(s.start());
        clickIndicator(s.paid);
        QVERIFY(s.paid->isChecked());
        QCOMPARE(s.events(), valueEvent(21, "F5") + action(43));
        s.answer("om 2{{un 21{{value \"F5\"}}}{un 0{{focus \"21\"}}}}\n");
        clickIndicator(s.paid);
        QCOMPARE(s.events(), valueEvent(21, "NoSave") + action(44));
        // A value from the runtime performs nothing.
        s.answer("om 3{{un 21{{value \"F5\"}}}}\n");
        QVERIFY(s.paid->isChecked());
        QVERIFY(s.quiet());
    }

    // A click on the KEY check box while another field is current asks for
    // the focus; once the runtime gave it, the click checks the box and
    // performs the action once, whether the mouse button came up before
    // the answer or is held until after it.
    void keyCheckBoxNotCurrent_data()
    {
        QTest::addColumn<bool>("heldUntilFocus");
        QTest::newRow("released, then the focus") << false;
        QTest::newRow("the focus, then released") << true;
    }
    void keyCheckBoxNotCurrent()
    {
        QFETCH(bool, heldUntilFocus);
        RipScreen s;
        QVERIFY(s.start());
        s.answer("om 2{{un 0{{focus \"23\"}}}}\n");
        QPoint const on(6, s.paid->height() / 2);
        QTest::mousePress(s.paid, Qt::LeftButton, Qt::NoModifier, on);
        if (!heldUntilFocus)
            QTest::mouseRelease(s.paid, Qt::LeftButton, Qt::NoModifier, on);
        QCOMPARE(s.events(), focusRequest(21));
        s.answer("om 3{{un 0{{focus \"21\"}}}}\n");
        if (heldUntilFocus) {
            QVERIFY(!s.paid->isChecked());
            QTest::mouseRelease(s.paid, Qt::LeftButton, Qt::NoModifier, on);
        }
        QCOMPARE(s.events(), valueEvent(21, "F5") + action(43));
        s.answer("om 4{{un 21{{value \"F5\"}}}}\n");
        QVERIFY(s.quiet());
        QVERIFY(s.paid->isChecked());
    }

    // A choice in a KEY radio group asks for the focus and performs the
    // action named by the chosen value; a value no action has performs
    // nothing; a plain group performs nothing. (A choice equal to the
    // runtime's value is not sent.)
    void keyRadioGroup()
    {
        RipScreen s;
        QVERIFY(s.start());
        clickIndicator(s.button(s.go, QStringLiteral("Last")));
        QCOMPARE(s.events(), focusRequest(23) + action(46));
        s.answer("om 2{{un 0{{focus \"23\"}}}}\n");
        clickIndicator(s.button(s.go, QStringLiteral("None")));
        QVERIFY(s.quiet());
        clickIndicator(s.button(s.go, QStringLiteral("First")));
        QCOMPARE(s.events(), action(45));
        s.answer("om 3{{un 23{{value \"FIRST\"}}}{un 0{{focus \"23\"}}}}\n");
        clickIndicator(s.button(s.plain, QStringLiteral("Last")));
        QCOMPARE(s.events(), focusRequest(25));
    }
};

ZEL_TEST(TestRipActionsEndToEnd);

} // namespace ripactionsendtoend

#include "tst_ripactionsendtoend.moc"
