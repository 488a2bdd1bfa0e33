#include "tests/common/testrunner.h"
#include "tests/view/choicefixture.h"
#include "view/fields/fcheckbox.h"
#include "view/widget/wcheckbox.h"

#include <QTest>

// CheckBox fields: the runtime's value shown as a check state, the user's
// clicks and keys turned into the runtime's values.

namespace checkboxfield {

QString checkBox(QString const& attributes = QString())
{
    return QStringLiteral("{CheckBox 5 {{text \"Paid\"}%1} {}}").arg(attributes);
}

QString valueEvent(QString const& value)
{
    return QStringLiteral("{ConfigureEvent 0{{idRef \"4\"}{value \"%1\"}}{}}").arg(value);
}

WCheckBox* box(ChoiceForm const& form)
{
    return qobject_cast<WCheckBox*>(form.widget());
}

class TestCheckBoxField : public QObject {
    Q_OBJECT
private slots:
    void valueToState_data()
    {
        QTest::addColumn<QString>("boxAttributes");
        QTest::addColumn<QString>("dialogType");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("state");
        QTest::newRow("default checked") << "" << "Input" << "1" << int(Qt::Checked);
        QTest::newRow("default unchecked") << "" << "Input" << "0" << int(Qt::Unchecked);
        QTest::newRow("neither") << "" << "Input" << "maybe" << int(Qt::PartiallyChecked);
        QTest::newRow("named values") << "{valueChecked \"Y\"}{valueUnchecked \"N\"}" << "Input" << "Y"
                                      << int(Qt::Checked);
        QTest::newRow("default is not named") << "{valueChecked \"Y\"}{valueUnchecked \"N\"}" << "Input" << "1"
                                              << int(Qt::PartiallyChecked);
        QTest::newRow("= for null checked") << "{valueChecked \"\"}" << "Construct" << "=" << int(Qt::Checked);
        QTest::newRow("= for null unchecked") << "{valueUnchecked \"\"}" << "Construct" << "=" << int(Qt::Unchecked);
        QTest::newRow("= with both set") << "" << "Construct" << "=" << int(Qt::PartiallyChecked);
        QTest::newRow("empty matches null") << "{valueUnchecked \"\"}" << "Input" << "" << int(Qt::Unchecked);
    }
    void valueToState()
    {
        QFETCH(QString, boxAttributes);
        QFETCH(QString, dialogType);
        QFETCH(QString, value);
        QFETCH(int, state);
        ChoiceForm form(checkBox(boxAttributes), QStringLiteral("{dialogType \"%1\"}{value \"%2\"}").arg(dialogType, value));
        QVERIFY(box(form));
        QCOMPARE(int(box(form)->checkState()), state);
        QCOMPARE(box(form)->text(), QStringLiteral("Paid"));
        // The runtime's value is not echoed.
        QCOMPARE(form.sent(), QStringList());
    }

    // What the user's click sends, one click after another, on a current
    // on-change field: a nullable field with both values set cycles
    // through the third state; a required one loses it at the first click;
    // Construct sends "=" for a null value.
    void clicks_data()
    {
        QTest::addColumn<QString>("boxAttributes");
        QTest::addColumn<QString>("fieldAttributes");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("nullable") << "" << "{value \"x\"}" << QStringList{"1", "0", "", "1"};
        QTest::newRow("required") << "" << "{value \"x\"}{notNull \"1\"}" << QStringList{"1", "0", "1", "0"};
        QTest::newRow("one value null") << "{valueUnchecked \"\"}" << "{value \"1\"}" << QStringList{"", "1", ""};
        QTest::newRow("construct null checked")
            << "{valueChecked \"\"}" << "{value \"x\"}{dialogType \"Construct\"}" << QStringList{"=", "0", ""};
    }
    void clicks()
    {
        QFETCH(QString, boxAttributes);
        QFETCH(QString, fieldAttributes);
        QFETCH(QStringList, sent);
        ChoiceForm form(checkBox(boxAttributes), fieldAttributes);
        for (QString const& value : sent) {
            QTest::mouseClick(box(form), Qt::LeftButton);
            QCOMPARE(form.sent(), QStringList{valueEvent(value)});
            // The runtime takes the value.
            QVERIFY(form.send(QStringLiteral("{un 4 {{value \"%1\"}}}").arg(value)));
        }
    }

    // A click on a field that is not current asks for the focus and leaves
    // the box alone; the runtime's focus completes the click.
    void clickOnAFieldNotCurrent()
    {
        ChoiceForm form(checkBox(), QStringLiteral("{value \"0\"}{notNull \"1\"}"), true, 6);
        QTest::mouseClick(box(form), Qt::LeftButton);
        QCOMPARE(box(form)->checkState(), Qt::Unchecked);
        QStringList const request = form.sent();
        QCOMPARE(request.size(), 1);
        QVERIFY2(request.first().contains(QLatin1String("{idRef \"4\"}{cursor \"0\"}")), qPrintable(request.first()));

        QVERIFY(form.send(QStringLiteral("{un 0 {{focus \"4\"}}}")));
        QTRY_COMPARE(box(form)->checkState(), Qt::Checked);
        QCOMPARE(form.sent(), QStringList{valueEvent(QStringLiteral("1"))});
    }

    // The press on a field that is not current is a click only when the
    // mouse button comes up on the box too: dragged off, the focus comes
    // and the box stays. A press still down when the focus comes waits for
    // its release, and that release makes one click, not a second one.
    // Once events settled, the runtime got exactly the value of one click,
    // or none.
    void pressDraggedOffIsNoClick_data()
    {
        keptPressRows();
    }
    void pressDraggedOffIsNoClick()
    {
        QFETCH(bool, heldUntilFocus);
        QFETCH(bool, releasedOnTheBox);
        ChoiceForm form(checkBox(), QStringLiteral("{value \"0\"}{notNull \"1\"}"), true, 6);
        WCheckBox* const b = box(form);
        QPoint const on = b->rect().center();
        QPoint const off(b->width() + 30, b->height() / 2);
        QPoint const release = releasedOnTheBox ? on : off;
        QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, on);
        if (!heldUntilFocus)
            QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, release);
        QCOMPARE(form.sent().size(), 1);
        QVERIFY(form.send(QStringLiteral("{un 0 {{focus \"4\"}}}")));
        if (heldUntilFocus) {
            // The press is no click while the mouse button is down.
            QVERIFY(!b->isDown());
            QCOMPARE(b->checkState(), Qt::Unchecked);
            QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, release);
        }
        QStringList const sent = releasedOnTheBox ? form.nextSent() : QStringList();
        // Room for a second click: the replayed click's own timer and the
        // queue's flush of what it sent.
        QVERIFY(form.settled());
        QCOMPARE(sent + form.sent(), releasedOnTheBox ? QStringList{valueEvent(QStringLiteral("1"))} : QStringList());
        QVERIFY(!b->isDown());
        QCOMPARE(b->checkState(), releasedOnTheBox ? Qt::Checked : Qt::Unchecked);
    }

    // Arrows are no way through a check box; Space toggles it unless the
    // field is read-only (a required field: no third state).
    void keys_data()
    {
        QTest::addColumn<QString>("fieldAttributes");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("state");
        QTest::newRow("space") << "" << int(Qt::Key_Space) << int(Qt::Checked);
        QTest::newRow("space read-only") << "{noEntry \"1\"}" << int(Qt::Key_Space) << int(Qt::Unchecked);
        QTest::newRow("left") << "" << int(Qt::Key_Left) << int(Qt::Unchecked);
        QTest::newRow("down") << "" << int(Qt::Key_Down) << int(Qt::Unchecked);
    }
    void keys()
    {
        QFETCH(QString, fieldAttributes);
        QFETCH(int, key);
        QFETCH(int, state);
        ChoiceForm form(checkBox(), QStringLiteral("{value \"0\"}{notNull \"1\"}") + fieldAttributes);
        QTest::keyClick(box(form), Qt::Key(key));
        QCOMPARE(int(box(form)->checkState()), state);
    }

    void stateToValue_data()
    {
        QTest::addColumn<QString>("boxAttributes");
        QTest::addColumn<QString>("dialogType");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("value");
        QTest::newRow("checked") << "" << "Input" << int(Qt::Checked) << "1";
        QTest::newRow("unchecked") << "" << "Input" << int(Qt::Unchecked) << "0";
        QTest::newRow("third state") << "" << "Input" << int(Qt::PartiallyChecked) << "";
        QTest::newRow("third state construct") << "" << "Construct" << int(Qt::PartiallyChecked) << "";
        QTest::newRow("null construct") << "{valueChecked \"\"}" << "Construct" << int(Qt::Checked) << "=";
        QTest::newRow("null input") << "{valueChecked \"\"}" << "Input" << int(Qt::Checked) << "";
    }
    void stateToValue()
    {
        QFETCH(QString, boxAttributes);
        QFETCH(QString, dialogType);
        QFETCH(int, state);
        QFETCH(QString, value);
        ChoiceForm form(checkBox(boxAttributes), QStringLiteral("{dialogType \"%1\"}").arg(dialogType));
        auto* adapter = qobject_cast<FCheckBox*>(form.adapter());
        QVERIFY(adapter);
        QCOMPARE(adapter->stateToValue(Qt::CheckState(state)), value);
    }

    // A box of size policy "fixed" keeps the field's width.
    void fixedSize()
    {
        ChoiceForm form(checkBox(QStringLiteral("{sizePolicy \"fixed\"}{width \"20\"}")));
        QVERIFY(box(form)->hasFixedSize());
        QCOMPARE(box(form)->sizeHint().width(), form.adapter()->getPixelWidth());
    }
};

ZEL_TEST(TestCheckBoxField);

} // namespace checkboxfield

#include "tst_checkboxfield.moc"
