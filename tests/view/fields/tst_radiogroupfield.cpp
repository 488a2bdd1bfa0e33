#include "tests/common/testrunner.h"
#include "tests/view/choicefixture.h"
#include "view/fields/fradiogroup.h"
#include "view/widget/wbuttongroup.h"
#include "view/widget/wradiobutton.h"

#include <QButtonGroup>
#include <QTest>

// RadioGroup fields: a button per item, the runtime's value shown, the
// user's choice (clicks, arrows, type-ahead, clearing) sent back.

namespace radiogroupfield {

// Items 50, 51 ... with the given "name:text" pairs; a pair without ":"
// is an item without name.
QString radioGroup(QStringList const& items, QString const& attributes = QString())
{
    QString children;
    for (int i = 0; i < items.size(); ++i) {
        QString const& item = items.at(i);
        QString const name = item.contains(QLatin1Char(':'))
            ? QStringLiteral("{name \"%1\"}").arg(item.section(QLatin1Char(':'), 0, 0))
            : QString();
        children += QStringLiteral("{Item %1 {%2{text \"%3\"}} {}}").arg(50 + i).arg(name, item.section(QLatin1Char(':'), -1));
    }
    return QStringLiteral("{RadioGroup 5 {%1} {%2}}").arg(attributes, children);
}

QStringList const fruits{"a:Apple", "b:Banana", "l:Blueberry", "c:Cherry"};

QString valueEvent(QString const& value)
{
    return QStringLiteral("{ConfigureEvent 0{{idRef \"4\"}{value \"%1\"}}{}}").arg(value);
}

FRadioGroup* group(ChoiceForm const& form)
{
    return qobject_cast<FRadioGroup*>(form.adapter());
}

WRadioButton* button(ChoiceForm const& form, int index)
{
    return group(form)->buttons().at(index);
}

// The labels of the checked buttons.
QStringList checked(ChoiceForm const& form)
{
    QStringList labels;
    for (WRadioButton* b : group(form)->buttons()) {
        if (b->isChecked())
            labels << b->text();
    }
    return labels;
}

QString focused(ChoiceForm const& form)
{
    for (WRadioButton* b : group(form)->buttons()) {
        if (b->hasFocus())
            return b->text();
    }
    return QString();
}

class TestRadioGroupField : public QObject {
    Q_OBJECT
private slots:
    // One button per distinct name, in item order, laid out by orientation.
    void buttonsFollowTheItems()
    {
        ChoiceForm form(radioGroup({"a:Apple", "b:Banana", "a:Again"}, QStringLiteral("{orientation \"horizontal\"}")));
        QVERIFY(group(form));
        QCOMPARE(group(form)->buttons().size(), 2);
        QCOMPARE(button(form, 1)->text(), QStringLiteral("Banana"));
        QCOMPARE(button(form, 0)->objectName(), form.program.as<NFormField>(4)->getExplicitName() + "_Apple");
        QVERIFY(button(form, 1)->x() > button(form, 0)->x());

        ChoiceForm column(radioGroup({"a:Apple", "b:Banana"}));
        QVERIFY(button(column, 1)->y() > button(column, 0)->y());

        // Items come and go after the widget exists.
        QVERIFY(form.send(QStringLiteral("{an 5 Item 60 {{name \"c\"}{text \"Cherry\"}} {}}")));
        QCOMPARE(group(form)->buttons().size(), 3);
        QVERIFY(form.send(QStringLiteral("{rn 50}")));
        QCOMPARE(group(form)->buttons().size(), 2);
        QCOMPARE(button(form, 0)->text(), QStringLiteral("Banana"));
    }

    void valueChecksButtons_data()
    {
        QTest::addColumn<QString>("dialogType");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("checked");
        QTest::newRow("one") << "Input" << "b" << QStringList{"Banana"};
        QTest::newRow("unknown") << "Input" << "zz" << QStringList();
        QTest::newRow("null item") << "Input" << "" << QStringList{"None"};
        QTest::newRow("several") << "Construct" << "c|a" << QStringList{"Apple", "Cherry"};
        QTest::newRow("= in construct") << "Construct" << "=" << QStringList{"None"};
        QTest::newRow("empty part") << "Construct" << "b|" << QStringList{"Banana", "None"};
    }
    void valueChecksButtons()
    {
        QFETCH(QString, dialogType);
        QFETCH(QString, value);
        QFETCH(QStringList, checked);
        ChoiceForm form(radioGroup({"a:Apple", "b:Banana", "c:Cherry", "None"}),
                        QStringLiteral("{dialogType \"%1\"}{value \"%2\"}").arg(dialogType, value));
        QTRY_COMPARE(radiogroupfield::checked(form), checked);
        QCOMPARE(form.widget()->property("radioButtonExclusive").toBool(), dialogType != QLatin1String("Construct"));
    }

    // Construct sends the picked names in button order, "=" for the
    // nameless item alone.
    void constructSendsTheNamesInButtonOrder()
    {
        ChoiceForm form(radioGroup({"a:Apple", "b:Banana", "c:Cherry", "None"}),
                        QStringLiteral("{dialogType \"Construct\"}{value \"b\"}"));
        QTest::mouseClick(button(form, 2), Qt::LeftButton);
        QCOMPARE(form.nextSent(), QStringList{valueEvent("b|c")});
        QTest::mouseClick(button(form, 1), Qt::LeftButton);
        QCOMPARE(form.nextSent(), QStringList{valueEvent("c")});
        QTest::mouseClick(button(form, 0), Qt::LeftButton);
        QCOMPARE(form.nextSent(), QStringList{valueEvent("a|c")});
        QTest::mouseClick(button(form, 0), Qt::LeftButton);
        QTest::mouseClick(button(form, 2), Qt::LeftButton);
        QTest::mouseClick(button(form, 3), Qt::LeftButton);
        QCOMPARE(form.nextSent(), QStringList{valueEvent("=")});
    }

    // A click on the checked button clears a nullable group; a required
    // one keeps it, and so does Space.
    void clearing_data()
    {
        QTest::addColumn<QString>("fieldAttributes");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("nullable click") << "" << false << QStringList() << QStringList{valueEvent("")};
        QTest::newRow("required click") << "{notNull \"1\"}" << false << QStringList{"Banana"} << QStringList();
        QTest::newRow("required space") << "{notNull \"1\"}" << true << QStringList{"Banana"} << QStringList();
        QTest::newRow("nullable space") << "" << true << QStringList() << QStringList{valueEvent("")};
    }
    void clearing()
    {
        QFETCH(QString, fieldAttributes);
        QFETCH(bool, byKey);
        QFETCH(QStringList, checked);
        QFETCH(QStringList, sent);
        ChoiceForm form(radioGroup(fruits), QStringLiteral("{value \"b\"}") + fieldAttributes);
        if (byKey)
            QTest::keyClick(button(form, 1), Qt::Key_Space);
        else
            QTest::mouseClick(button(form, 1), Qt::LeftButton);
        QCOMPARE(radiogroupfield::checked(form), checked);
        QCOMPARE(form.nextSent(), sent);
    }

    // Space on an unchecked button picks it alone.
    void spacePicksAlone()
    {
        ChoiceForm form(radioGroup(fruits), QStringLiteral("{value \"b\"}"));
        button(form, 0)->setFocus();
        QTest::keyClick(button(form, 0), Qt::Key_Space);
        QCOMPARE(radiogroupfield::checked(form), QStringList{"Apple"});
        QCOMPARE(form.nextSent(), QStringList{valueEvent("a")});
    }

    // Arrows wrap around the buttons; the choice follows the focus when a
    // button was checked outside Construct.
    void arrows_data()
    {
        QTest::addColumn<QString>("fieldAttributes");
        QTest::addColumn<QStringList>("checkedAfter");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("follows") << "{value \"a\"}" << QStringList{"Cherry"} << QStringList{valueEvent("c")};
        QTest::newRow("nothing checked") << "{value \"\"}" << QStringList() << QStringList();
        QTest::newRow("construct") << "{value \"a\"}{dialogType \"Construct\"}" << QStringList{"Apple"}
                                   << QStringList();
    }
    void arrows()
    {
        QFETCH(QString, fieldAttributes);
        QFETCH(QStringList, checkedAfter);
        QFETCH(QStringList, sent);
        ChoiceForm form(radioGroup(fruits), fieldAttributes);
        form.adapter()->setFocus();
        QTRY_COMPARE(focused(form), QStringLiteral("Apple"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(focused(form), QStringLiteral("Cherry"));
        QCOMPARE(radiogroupfield::checked(form), checkedAfter);
        QCOMPARE(form.sent(), sent);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(focused(form), QStringLiteral("Apple"));
    }

    // Letters typed within the time-out extend the searched prefix; a pause
    // starts over; "first" starts each new search at the first button.
    void typeAhead_data()
    {
        QTest::addColumn<QString>("styles");
        QTest::addColumn<QString>("keys"); // "." is a pause longer than the time-out
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("value");
        QTest::newRow("one letter") << "" << "b" << "Banana" << "b";
        QTest::newRow("two letters") << "" << "bl" << "Blueberry" << "l";
        QTest::newRow("either case") << "" << "BL" << "Blueberry" << "l";
        QTest::newRow("next match") << "" << "b.b" << "Blueberry" << "l";
        QTest::newRow("from the first") << "first" << "b.b" << "Banana" << "b";
        QTest::newRow("no match keeps") << "" << "bz" << "Banana" << "b";
        QTest::newRow("starts over") << "" << "bc" << "Cherry" << "c";
    }
    void typeAhead()
    {
        QFETCH(QString, styles);
        QFETCH(QString, keys);
        QFETCH(QString, focus);
        QFETCH(QString, value);
        QList<QStringList> rows{{"RadioGroup", "completionTimeout", "100"}};
        if (!styles.isEmpty())
            rows.append({"RadioGroup", "autoSelectionStart", styles});
        ChoiceForm form(radioGroup(fruits), QStringLiteral("{value \"a\"}"), true, 4, styleList(rows));
        form.adapter()->setFocus();
        for (QChar key : keys) {
            if (key == QLatin1Char('.'))
                QTest::qWait(250);
            else
                QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
        }
        QCOMPARE(focused(form), focus);
        // The choice follows, but is not sent until asked.
        QCOMPARE(radiogroupfield::checked(form), QStringList{focus});
        QCOMPARE(form.sent(), QStringList());
        QCOMPARE(group(form)->getValue(), value);
    }

    // A renamed item keeps its button, which now stands for the new name.
    void renamedItem()
    {
        ChoiceForm form(radioGroup(fruits), QStringLiteral("{value \"a\"}"));
        QVERIFY(form.send(QStringLiteral("{un 51 {{name \"x\"}{text \"Banana split\"}}}")));
        QCOMPARE(button(form, 1)->text(), QStringLiteral("Banana split"));
        QVERIFY(form.send(QStringLiteral("{un 4 {{value \"x\"}}}")));
        QTRY_COMPARE(radiogroupfield::checked(form), QStringList{"Banana split"});
        QCOMPARE(group(form)->getValue(), QStringLiteral("x"));
    }

    // A click on a group that is not current asks for the focus; once the
    // runtime gives it, the click picks the button and its value goes out.
    void clickOnAFieldNotCurrent()
    {
        ChoiceForm form(radioGroup(fruits), QStringLiteral("{value \"a\"}"), true, 6);
        QTest::mouseClick(button(form, 2), Qt::LeftButton);
        QCOMPARE(radiogroupfield::checked(form), QStringList{"Apple"});
        QStringList const request = form.sent();
        QCOMPARE(request.size(), 1);
        QVERIFY2(request.first().contains(QLatin1String("{idRef \"4\"}{cursor \"0\"}")), qPrintable(request.first()));
        QVERIFY(form.send(QStringLiteral("{un 0 {{focus \"4\"}}}")));
        QCOMPARE(radiogroupfield::checked(form), QStringList{"Blueberry"});
        QCOMPARE(focused(form), QStringLiteral("Blueberry"));
        QCOMPARE(form.nextSent(), QStringList{valueEvent("l")});
    }

    // A press on a group that is not current picks its button, once the
    // runtime gave the focus, only when the mouse button came up on that
    // same button: dragged off it, or onto another button, nothing is
    // picked and nothing goes out. A press still down when the focus comes
    // waits for its release. A required group's checked button stays.
    void pressPicksOnlyWhenReleasedOnIt_data()
    {
        QTest::addColumn<QString>("fieldAttributes");
        QTest::addColumn<int>("pressed");
        QTest::addColumn<int>("released"); // -1: beside the group
        QTest::addColumn<bool>("heldUntilFocus");
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QStringList>("sent");
        QStringList const apple{"Apple"};
        QStringList const cherry{"Cherry"};
        QStringList const none;
        QTest::newRow("released on the item") << "" << 3 << 3 << false << cherry << QStringList{valueEvent("c")};
        QTest::newRow("dragged off") << "" << 3 << -1 << false << apple << none;
        QTest::newRow("released on another item") << "" << 3 << 2 << false << apple << none;
        QTest::newRow("held until current") << "" << 3 << 3 << true << cherry << QStringList{valueEvent("c")};
        QTest::newRow("held until current, dragged off") << "" << 3 << -1 << true << apple << none;
        QTest::newRow("held until current, on another item") << "" << 3 << 1 << true << apple << none;
        QTest::newRow("held on the checked item, nullable") << "" << 0 << 0 << true << none << QStringList{valueEvent("")};
        QTest::newRow("held on the checked item, required") << "{notNull \"1\"}" << 0 << 0 << true << apple << none;
    }
    void pressPicksOnlyWhenReleasedOnIt()
    {
        QFETCH(QString, fieldAttributes);
        QFETCH(int, pressed);
        QFETCH(int, released);
        QFETCH(bool, heldUntilFocus);
        QFETCH(QStringList, checked);
        QFETCH(QStringList, sent);
        ChoiceForm form(radioGroup(fruits), QStringLiteral("{value \"a\"}") + fieldAttributes, true, 6);
        WRadioButton* const down = button(form, pressed);
        // On the indicator, where a radio button takes a press.
        auto const at = [](WRadioButton* b) { return b->mapToGlobal(QPoint(6, b->height() / 2)); };
        QPoint const up = released < 0 ? form.widget()->mapToGlobal(QPoint(form.widget()->width() + 40, 2))
                                       : at(button(form, released));
        QTest::mousePress(down, Qt::LeftButton, Qt::NoModifier, down->mapFromGlobal(at(down)));
        // The release goes to the button that took the press.
        auto const release = [&] { QTest::mouseRelease(down, Qt::LeftButton, Qt::NoModifier, down->mapFromGlobal(up)); };
        if (!heldUntilFocus)
            release();
        QCOMPARE(form.sent().size(), 1);
        QVERIFY(form.send(QStringLiteral("{un 0 {{focus \"4\"}}}")));
        QCOMPARE(focused(form), down->text());
        if (heldUntilFocus) {
            // The press picks nothing while the mouse button is down.
            QCOMPARE(radiogroupfield::checked(form), QStringList{"Apple"});
            release();
        }
        QCOMPARE(radiogroupfield::checked(form), checked);
        QStringList const first = sent.isEmpty() ? QStringList() : form.nextSent();
        // Room for a late change: the group's change timer.
        QVERIFY(form.settled());
        QCOMPARE(first + form.sent(), sent);
        QCOMPARE(radiogroupfield::checked(form), checked);
    }
};

ZEL_TEST(TestRadioGroupField);

} // namespace radiogroupfield

#include "tst_radiogroupfield.moc"
