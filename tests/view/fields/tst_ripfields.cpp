#include "tests/common/testrunner.h"
#include "tests/view/choicefixture.h"
#include "tests/view/valuefixture.h"
#include "view/fields/fripcombo.h"
#include "view/fields/fripradio.h"
#include "view/widget/wbuttongroup.h"
#include "view/widget/wcheckbox.h"
#include "view/widget/wcombobox.h"
#include "view/widget/wlabel.h"
#include "view/widget/wradiobutton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

// The Rip fields of traditional screens with their real adapters and
// widgets: what the runtime's attributes show and what the user's input
// sends. None of them reports a change by itself: the value goes out when
// the value holder is asked (here: a click on the check box of field 6,
// which asks the current field for its value before the focus request).

namespace ripfields {

// Check and radio buttons answer clicks on their indicator and label only;
// a short label ends before the middle of a wide button.
void clickIndicator(QWidget* button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// The runtime makes the form's window current: presses elsewhere do
// nothing.
void makeWindowCurrent(ChoiceForm& form)
{
    QVERIFY(form.send(QStringLiteral("{un 0 {{currentWindow \"1\"}}}")));
    form.sent();
}

// Field 6 asks for the focus; the value field 4 sent before that request,
// or "(none)".
QString askedValue(ChoiceForm& form)
{
    clickIndicator(form.widget(6));
    static QRegularExpression const record(QStringLiteral("\\{idRef \"4\"\\}\\{value \"([^\"]*)\"\\}"));
    QRegularExpressionMatch const match = record.match(form.sent().join(QString()));
    return match.hasMatch() ? match.captured(1) : QStringLiteral("(none)");
}

QString radio(QString const& config, QString const& attributes = QString())
{
    return QStringLiteral("{RipRADIO 5 {{config \"%1\"}%2} {}}").arg(config, attributes);
}

FRipRADIO* radioAdapter(ChoiceForm const& form)
{
    return qobject_cast<FRipRADIO*>(form.adapter());
}

QStringList labels(ChoiceForm const& form, bool checkedOnly)
{
    QStringList list;
    for (WRadioButton* b : radioAdapter(form)->buttons()) {
        if (!checkedOnly || b->isChecked())
            list << b->text();
    }
    return list;
}

WRadioButton* radioButton(ChoiceForm const& form, int index)
{
    return radioAdapter(form)->buttons().at(index);
}

QStringList entries(WComboBox const* box)
{
    QStringList list;
    for (int i = 0; i < box->itemCount(); ++i)
        list << box->itemTextAt(i);
    return list;
}

class TestRipFields : public QObject {
    Q_OBJECT
private slots:
    // ---- RipLABEL ---------------------------------------------------------------

    // The label shows the value as sent, special values included; "right"
    // is the only other alignment.
    void labelValueAndJustify_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("justify");
        QTest::addColumn<int>("alignment");
        int const left = Qt::AlignLeft | Qt::AlignVCenter;
        QTest::newRow("exclamation mark, right") << "!" << "right" << int(Qt::AlignRight | Qt::AlignVCenter);
        QTest::newRow("star, center aligns left") << "*" << "center" << left;
        QTest::newRow("text, left") << "a  b" << "left" << left;
    }
    void labelValueAndJustify()
    {
        QFETCH(QString, value);
        QFETCH(QString, justify);
        QFETCH(int, alignment);
        ChoiceForm form(QStringLiteral("{RipLABEL 5 {{justify \"%1\"}} {}}").arg(justify),
                        QStringLiteral("{value \"%1\"}").arg(value));
        auto* const label = qobject_cast<WLabel*>(form.widget());
        QVERIFY(label);
        QCOMPARE(label->text(), value);
        QCOMPARE(int(label->alignment()), alignment);
        QVERIFY(label->isEnabled());
        // A later value replaces the text; the label asks nothing of the
        // runtime.
        QVERIFY(form.send(QStringLiteral("{un 4 {{value \"<b>x</b>\"}}}")));
        QCOMPARE(label->text(), QStringLiteral("<b>x</b>"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QTest::mouseClick(label, Qt::LeftButton);
        QVERIFY(form.sent().isEmpty());
    }

    // ---- RipRADIO ---------------------------------------------------------------

    // A right click on a RipRADIO field that is not current asks the
    // runtime for the field; the field's menu opens once the runtime made
    // it current, and once.
    void rightClickOnARadioNotCurrent()
    {
        ChoiceForm form(radio(QStringLiteral("a Apple b Banana")), QStringLiteral("{value \"a\"}"), true, 6);
        auto* const button = form.widget()->findChild<WRadioButton*>();
        QVERIFY(button);
        int menus = 0;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&menus] {
            if (QWidget* const menu = QApplication::activePopupWidget()) {
                ++menus;
                menu->close();
            }
        });
        closer.start(20);
        QWidget* const window = form.widget()->window();
        QPoint const at = button->mapTo(window, QPoint(6, button->height() / 2));
        // Through the window, which asks for the menu at the press.
        QTest::mousePress(window->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(window->windowHandle(), Qt::RightButton, Qt::NoModifier, at, 60);
        QString const asked = form.sent().join(QString());
        QVERIFY2(asked.contains(QStringLiteral("{idRef \"4\"}{cursor")), qPrintable(asked));
        QVERIFY(form.settled());
        QCOMPARE(menus, 0);
        QVERIFY(form.send(QStringLiteral("{un 0 {{focus \"4\"}}}")));
        QTRY_COMPARE(menus, 1);
        QVERIFY(form.settled());
        QCOMPARE(menus, 1);
    }

    // One button per pair, in a column, named after the label; a value
    // without a label makes none. The focus goes to the checked button, or
    // the first, or the frame of an empty group.
    void radioButtonsFromConfig()
    {
        ChoiceForm form(radio(QStringLiteral("a {First  choice} b Second c")), QStringLiteral("{value \"b\"}"),
                        true, 6);
        QCOMPARE(labels(form, false), (QStringList{"First  choice", "Second"}));
        QCOMPARE(radioButton(form, 0)->objectName(),
                 form.program.as<NFormField>(4)->getExplicitName() + QStringLiteral("_First  choice"));
        QVERIFY(radioButton(form, 1)->y() > radioButton(form, 0)->y());
        QVERIFY(form.send(QStringLiteral("{un 0 {{focus \"4\"}}}")));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(radioButton(form, 1)));
        QVERIFY(form.adapter()->hasFocus());

        ChoiceForm empty(radio(QString()), QString(), true, 6);
        QVERIFY(empty.send(QStringLiteral("{un 0 {{focus \"4\"}}}")));
        QTRY_COMPARE(QApplication::focusWidget(), empty.widget());
    }

    // The runtime's values: a button's value checks it (the last button of
    // a value given twice), the empty value clears, an unknown value and
    // the special values change no check; "!" and "*" enable and disable.
    void radioValues_data()
    {
        QTest::addColumn<QString>("dialogType");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("value") << "Input" << QStringList{"b"} << QStringList{"Bee"} << true;
        QTest::newRow("unknown keeps") << "Input" << QStringList{"b", "zz"} << QStringList{"Bee"} << true;
        QTest::newRow("empty clears") << "Input" << QStringList{"b", ""} << QStringList() << true;
        QTest::newRow("twice: the last") << "Input" << QStringList{"a"} << QStringList{"Again"} << true;
        QTest::newRow("= is a value") << "Input" << QStringList{"="} << QStringList{"Equal"} << true;
        QTest::newRow("star disables") << "Input" << QStringList{"b", "*"} << QStringList{"Bee"} << false;
        QTest::newRow("bang enables") << "Input" << QStringList{"*", "!"} << QStringList() << true;
        QTest::newRow("construct keeps the others") << "Construct" << QStringList{"b", "="}
                                                    << QStringList{"Bee", "Equal"} << true;
        QTest::newRow("construct, empty clears") << "Construct" << QStringList{"b", "=", ""} << QStringList()
                                                 << true;
    }
    void radioValues()
    {
        QFETCH(QString, dialogType);
        QFETCH(QStringList, values);
        QFETCH(QStringList, checked);
        QFETCH(bool, enabled);
        ChoiceForm form(radio(QStringLiteral("a Ay b Bee = Equal a Again")),
                        QStringLiteral("{dialogType \"%1\"}").arg(dialogType));
        for (QString const& value : values)
            QVERIFY(form.send(QStringLiteral("{un 4 {{value \"%1\"}}}").arg(value)));
        QCOMPARE(labels(form, true), checked);
        QCOMPARE(form.widget()->isEnabled(), enabled);
        QCOMPARE(form.widget()->property("radioButtonExclusive").toBool(), dialogType == QLatin1String("Input"));
    }

    // A pick is not reported; the value goes out when asked, in construct
    // mode the checked values in button order.
    void radioSendsOnlyWhenAsked_data()
    {
        QTest::addColumn<QString>("dialogType");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QString>("sent");
        QTest::newRow("input") << "Input" << "" << QList<int>{2, 0} << "a";
        // Its action waits for the actions; the value goes out as any.
        QTest::newRow("key field") << "Input" << "Key" << QList<int>{2} << "c";
        QTest::newRow("construct, button order") << "Construct" << "" << QList<int>{2, 0} << "a|c";
        // A press on a checked button of a query clears it.
        QTest::newRow("construct, unchecked again") << "Construct" << "" << QList<int>{2, 0, 2} << "a";
        // An empty value adds only its separator after another.
        QTest::newRow("empty value first") << "Construct" << "" << QList<int>{1, 2} << "c";
        QTest::newRow("empty value after") << "Construct" << "" << QList<int>{0, 1} << "a|";
    }
    void radioSendsOnlyWhenAsked()
    {
        QFETCH(QString, dialogType);
        QFETCH(QString, className);
        QFETCH(QList<int>, clicks);
        QFETCH(QString, sent);
        ChoiceForm form(radio(QStringLiteral("a Ay  Nothing c Cee"), QStringLiteral("{className \"%1\"}").arg(className)),
                        QStringLiteral("{dialogType \"%1\"}").arg(dialogType));
        for (int index : clicks)
            clickIndicator(radioButton(form, index));
        QVERIFY(form.sent().isEmpty());
        QCOMPARE(askedValue(form), sent);
    }

    // A click on a field that is not current changes the choice and asks
    // for the focus; nothing is replayed when the focus comes.
    void radioClickOffFocus()
    {
        ChoiceForm form(radio(QStringLiteral("a Ay b Bee")), QStringLiteral("{value \"a\"}"), true, 6);
        clickIndicator(radioButton(form, 1));
        QStringList const batches = form.sent();
        QCOMPARE(batches.size(), 1);
        QVERIFY2(batches.first().contains(QStringLiteral("{idRef \"4\"}{cursor \"0\"}")),
                 qPrintable(batches.first()));
        QVERIFY2(!batches.first().contains(QStringLiteral("value")), qPrintable(batches.first()));
        QVERIFY(form.send(QStringLiteral("{un 0 {{focus \"4\"}}}")));
        QCOMPARE(labels(form, true), QStringList{"Bee"});
        QCOMPARE(askedValue(form), QStringLiteral("b"));
    }

    // Space inverts the focused button's check, except the checked button
    // of a notNull field.
    void radioSpace_data()
    {
        QTest::addColumn<QString>("fieldAttributes");
        QTest::addColumn<QStringList>("checked");
        QTest::newRow("nullable") << "{value \"a\"}" << QStringList();
        QTest::newRow("notNull") << "{value \"a\"}{notNull \"1\"}" << QStringList{"Ay"};
        QTest::newRow("unchecked button") << "{value \"b\"}" << QStringList{"Ay"};
    }
    void radioSpace()
    {
        QFETCH(QString, fieldAttributes);
        QFETCH(QStringList, checked);
        ChoiceForm form(radio(QStringLiteral("a Ay b Bee")), fieldAttributes);
        radioButton(form, 0)->setFocus();
        QTest::keyClick(radioButton(form, 0), Qt::Key_Space);
        QCOMPARE(labels(form, true), checked);
        QVERIFY(form.sent().isEmpty());
    }

    // Up and Down: Qt moves the check in an exclusive group; in construct
    // mode they move only the focus, and stop at the ends.
    void radioArrows_data()
    {
        QTest::addColumn<QString>("dialogType");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QStringList>("checked");
        QTest::newRow("input down") << "Input" << QList<int>{Qt::Key_Down} << "Bee" << QStringList{"Bee"};
        QTest::newRow("construct down") << "Construct" << QList<int>{Qt::Key_Down} << "Bee" << QStringList{"Ay"};
        QTest::newRow("construct up at the top")
            << "Construct" << QList<int>{Qt::Key_Up} << "Ay" << QStringList{"Ay"};
        QTest::newRow("construct down at the end")
            << "Construct" << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << "Cee" << QStringList{"Ay"};
    }
    void radioArrows()
    {
        QFETCH(QString, dialogType);
        QFETCH(QList<int>, keys);
        QFETCH(QString, focused);
        QFETCH(QStringList, checked);
        ChoiceForm form(radio(QStringLiteral("a Ay b Bee c Cee")),
                        QStringLiteral("{value \"a\"}{dialogType \"%1\"}").arg(dialogType));
        form.adapter()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(radioButton(form, 0)));
        for (int key : keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        auto* const now = qobject_cast<WRadioButton*>(QApplication::focusWidget());
        QCOMPARE(now ? now->text() : QString(), focused);
        QCOMPARE(labels(form, true), checked);
    }

    // ---- RipCHECK ---------------------------------------------------------------

    // Word 1 checks, anything else unchecks; "!" and "*" only enable and
    // disable. The label comes from the config, then from "text".
    void checkValues_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("checked word") << QStringList{"Y"} << true << true;
        QTest::newRow("unchecked word") << QStringList{"Y", "N"} << false << true;
        QTest::newRow("other") << QStringList{"Y", "x"} << false << true;
        QTest::newRow("case counts") << QStringList{"y"} << false << true;
        QTest::newRow("star keeps the state") << QStringList{"Y", "*"} << true << false;
        QTest::newRow("bang enables") << QStringList{"Y", "*", "!"} << true << true;
    }
    void checkValues()
    {
        QFETCH(QStringList, values);
        QFETCH(bool, checked);
        QFETCH(bool, enabled);
        ChoiceForm form(QStringLiteral("{RipCHECK 5 {{config \"Y N {Yes please}\"}} {}}"));
        auto* const box = qobject_cast<WCheckBox*>(form.widget());
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Yes please"));
        for (QString const& value : values)
            QVERIFY(form.send(QStringLiteral("{un 4 {{value \"%1\"}}}").arg(value)));
        QCOMPARE(box->isChecked(), checked);
        QCOMPARE(box->isEnabled(), enabled);
        QVERIFY(!box->isTristate());
        QVERIFY(form.send(QStringLiteral("{un 5 {{text \"Other\"}}}")));
        QCOMPARE(box->text(), QStringLiteral("Other"));
        QVERIFY(form.sent().isEmpty());
    }

    // A toggle of the current field is not reported; asked, the field
    // sends the word of its state (empty without a second word).
    void checkSendsOnlyWhenAsked_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("sent");
        QTest::newRow("to checked") << "Y N" << "" << "N" << "Y";
        QTest::newRow("to unchecked") << "Y N" << "" << "Y" << "N";
        QTest::newRow("no second word") << "Y" << "" << "Y" << "";
        // Its action waits for the actions; the value goes out as any.
        QTest::newRow("key field") << "accept cancel" << "KEY" << "cancel" << "accept";
    }
    void checkSendsOnlyWhenAsked()
    {
        QFETCH(QString, config);
        QFETCH(QString, className);
        QFETCH(QString, value);
        QFETCH(QString, sent);
        ChoiceForm form(QStringLiteral("{RipCHECK 5 {{config \"%1\"}{className \"%2\"}} {}}").arg(config, className),
                        QStringLiteral("{value \"%1\"}").arg(value));
        makeWindowCurrent(form);
        clickIndicator(form.widget());
        QVERIFY(form.sent().isEmpty());
        QCOMPARE(askedValue(form), sent);
    }

    // A click on a box that is not current asks for the focus once and
    // toggles nothing; the click is replayed when the runtime gives the
    // focus, and its state goes out when asked.
    void checkClickOffFocus()
    {
        ChoiceForm form(QStringLiteral("{RipCHECK 5 {{config \"Y N Paid\"}} {}}"), QStringLiteral("{value \"N\"}"),
                        true, 6);
        auto* const box = qobject_cast<WCheckBox*>(form.widget());
        makeWindowCurrent(form);
        clickIndicator(box);
        QVERIFY(!box->isChecked());
        QStringList const batches = form.sent();
        QCOMPARE(batches.size(), 1);
        QCOMPARE(batches.first().count(QStringLiteral("{idRef \"4\"}{cursor \"0\"}")), 1);
        QVERIFY(form.send(QStringLiteral("{un 0 {{focus \"4\"}}}")));
        QTRY_VERIFY(box->isChecked());
        QVERIFY(form.sent().isEmpty());
        QCOMPARE(askedValue(form), QStringLiteral("Y"));
    }

    // A press on a box that is not current is a click only when the mouse
    // button comes up on the box too: dragged off, the focus comes and the
    // box stays. A press still down when the focus comes waits for its
    // release, which makes one click, not two. Once events settled the box
    // holds the state of one click or of none, and sends a change when
    // asked.
    void checkPressDraggedOff_data()
    {
        keptPressRows();
    }
    void checkPressDraggedOff()
    {
        QFETCH(bool, heldUntilFocus);
        QFETCH(bool, releasedOnTheBox);
        ChoiceForm form(QStringLiteral("{RipCHECK 5 {{config \"Y N Paid\"}} {}}"), QStringLiteral("{value \"N\"}"),
                        true, 6);
        auto* const box = qobject_cast<WCheckBox*>(form.widget());
        makeWindowCurrent(form);
        QPoint const on(6, box->height() / 2);
        QPoint const release = releasedOnTheBox ? on : QPoint(box->width() + 30, on.y());
        QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, on);
        if (!heldUntilFocus)
            QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, release);
        QCOMPARE(form.sent().size(), 1);
        QVERIFY(form.send(QStringLiteral("{un 0 {{focus \"4\"}}}")));
        if (heldUntilFocus) {
            // The press is no click while the mouse button is down.
            QVERIFY(!box->isDown());
            QVERIFY(!box->isChecked());
            QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, release);
        }
        QTRY_COMPARE(box->isChecked(), releasedOnTheBox);
        // Room for a second click: the replayed click's own timer.
        QVERIFY(form.settled());
        QVERIFY(!box->isDown());
        QCOMPARE(box->isChecked(), releasedOnTheBox);
        QVERIFY(form.sent().isEmpty());
        // An unchanged box sends nothing.
        QCOMPARE(askedValue(form), releasedOnTheBox ? QStringLiteral("Y") : QStringLiteral("(none)"));
    }

    // Control held, a release asks for nothing.
    void checkControlRelease()
    {
        ChoiceForm form(QStringLiteral("{RipCHECK 5 {{config \"Y N Paid\"}} {}}"), QStringLiteral("{value \"N\"}"),
                        true, 6);
        QTest::mouseRelease(form.widget(), Qt::LeftButton, Qt::ControlModifier, QPoint(6, 6));
        QVERIFY(form.sent().isEmpty());
        QTest::mouseRelease(form.widget(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
        QCOMPARE(form.sent().size(), 1);
    }

    // ---- RipCOMBO ---------------------------------------------------------------

    // Three wheel notches over a combo box: a field that is not current
    // keeps its value, shown and sent (the runtime learns of no change and
    // gets no focus request); the current field's choice moves and goes
    // out (a ComboBox of an on-change dialog at once, a RipCOMBO when
    // asked). The ComboBox is the same rule's control.
    void comboWheel_data()
    {
        QTest::addColumn<QString>("decoration");
        QTest::addColumn<bool>("current");
        QString const combo = QStringLiteral("{ComboBox 5 {} {{Item 51 {{name \"a\"}{text \"a\"}} {}}"
                                             "{Item 52 {{name \"b\"}{text \"b\"}} {}}{Item 53 {{name \"c\"}{text \"c\"}} {}}"
                                             "{Item 54 {{name \"d\"}{text \"d\"}} {}}{Item 55 {{name \"e\"}{text \"e\"}} {}}}}");
        QString const rip = QStringLiteral("{RipCOMBO 5 {} {}}");
        QTest::newRow("RipCOMBO not current") << rip << false;
        QTest::newRow("RipCOMBO current") << rip << true;
        QTest::newRow("ComboBox not current") << combo << false;
        QTest::newRow("ComboBox current") << combo << true;
    }
    void comboWheel()
    {
        QFETCH(QString, decoration);
        QFETCH(bool, current);
        ChoiceForm form(decoration, QStringLiteral("{value \"a\"}{notNull \"1\"}{include \"a|b|c|d|e\"}"), true,
                        current ? 4 : 6);
        auto* const box = qobject_cast<WComboBox*>(form.widget());
        QVERIFY(box);
        QTRY_COMPARE(box->currentText(), QStringLiteral("a"));
        form.sent();
        for (int notch = 0; notch < 3; ++notch) {
            QPoint const at = box->rect().center();
            QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &wheel);
        }
        QVERIFY(form.settled());
        QCOMPARE(box->currentText(), current ? QStringLiteral("d") : QStringLiteral("a"));
        if (!current)
            QCOMPARE(form.sent(), QStringList());
        QCOMPARE(askedValue(form), current ? QStringLiteral("d") : QStringLiteral("(none)"));
    }

    // The entries are the include's parts; a query adds an empty last one.
    void comboEntries_data()
    {
        QTest::addColumn<QString>("dialogType");
        QTest::addColumn<QString>("include");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("empty part") << "Input" << "a||b" << QStringList{"a", "", "b"};
        QTest::newRow("empty include") << "Input" << "" << QStringList{""};
        QTest::newRow("construct") << "Construct" << "a|b" << QStringList{"a", "b", ""};
    }
    void comboEntries()
    {
        QFETCH(QString, dialogType);
        QFETCH(QString, include);
        QFETCH(QStringList, entries);
        ChoiceForm form(QStringLiteral("{RipCOMBO 5 {} {}}"),
                        QStringLiteral("{dialogType \"%1\"}{include \"%2\"}").arg(dialogType, include));
        auto* const box = qobject_cast<WComboBox*>(form.widget());
        QVERIFY(box);
        QCOMPARE(ripfields::entries(box), entries);
    }

    // A value that is no entry shows as an extra last entry, which the next
    // such value replaces and an entry's value leaves in place; matching
    // keeps case; "!" and "*" never become entries. The kept value
    // survives a new list.
    void comboValues_data()
    {
        QTest::addColumn<QStringList>("orders");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("entry") << QStringList{"{value \"b\"}"} << QStringList{"a", "b"} << "b" << true;
        QTest::newRow("extra") << QStringList{"{value \"x\"}"} << QStringList{"a", "b", "x"} << "x" << true;
        QTest::newRow("extra replaced") << QStringList{"{value \"x\"}", "{value \"y\"}"}
                                        << QStringList{"a", "b", "y"} << "y" << true;
        QTest::newRow("extra stays") << QStringList{"{value \"x\"}", "{value \"a\"}"}
                                     << QStringList{"a", "b", "x"} << "a" << true;
        QTest::newRow("case") << QStringList{"{value \"A\"}"} << QStringList{"a", "b", "A"} << "A" << true;
        QTest::newRow("star") << QStringList{"{value \"b\"}", "{value \"*\"}"} << QStringList{"a", "b"} << "b"
                              << false;
        QTest::newRow("bang") << QStringList{"{value \"*\"}", "{value \"!\"}"} << QStringList{"a", "b"} << "a"
                              << true;
        QTest::newRow("new list keeps the value") << QStringList{"{value \"b\"}", "{include \"c|b\"}"}
                                                  << QStringList{"c", "b"} << "b" << true;
        QTest::newRow("new list without it") << QStringList{"{value \"b\"}", "{include \"c|d\"}"}
                                             << QStringList{"c", "d", "b"} << "b" << true;
    }
    void comboValues()
    {
        QFETCH(QStringList, orders);
        QFETCH(QStringList, entries);
        QFETCH(QString, current);
        QFETCH(bool, enabled);
        ChoiceForm form(QStringLiteral("{RipCOMBO 5 {} {}}"), QStringLiteral("{include \"a|b\"}{value \"a\"}"));
        auto* const box = qobject_cast<WComboBox*>(form.widget());
        for (QString const& order : orders)
            QVERIFY(form.send(QStringLiteral("{un 4 {%1}}").arg(order)));
        QCOMPARE(ripfields::entries(box), entries);
        QCOMPARE(box->currentText(), current);
        QCOMPARE(box->isEnabled(), enabled);
    }

    // A pick is not reported; asked, the field sends the current text.
    void comboSendsOnlyWhenAsked()
    {
        ChoiceForm form(QStringLiteral("{RipCOMBO 5 {} {}}"), QStringLiteral("{include \"a|b|c\"}{value \"a\"}"));
        auto* const box = qobject_cast<WComboBox*>(form.widget());
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->currentText(), QStringLiteral("c"));
        QVERIFY(form.sent().isEmpty());
        QCOMPARE(askedValue(form), QStringLiteral("c"));
    }

    // Opening the list takes the runtime's extra value out of it once the
    // user moved to an entry; while the extra value is the current one it
    // stays (without it the box would show, and send, another entry that
    // nobody picked).
    void comboListOpens_data()
    {
        QTest::addColumn<int>("upKeys");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("asked");
        QTest::newRow("on the runtime's value") << 0 << QStringList{"a", "b", "x"} << "x" << "(none)";
        QTest::newRow("moved to an entry") << 1 << QStringList{"a", "b"} << "b" << "b";
        QTest::newRow("moved to the first entry") << 2 << QStringList{"a", "b"} << "a" << "a";
    }
    void comboListOpens()
    {
        QFETCH(int, upKeys);
        QFETCH(QStringList, entries);
        QFETCH(QString, current);
        QFETCH(QString, asked);
        ChoiceForm form(QStringLiteral("{RipCOMBO 5 {} {}}"), QStringLiteral("{include \"a|b\"}{value \"x\"}"));
        auto* const box = qobject_cast<WComboBox*>(form.widget());
        QCOMPARE(ripfields::entries(box), (QStringList{"a", "b", "x"}));
        for (int i = 0; i < upKeys; ++i)
            QTest::keyClick(box, Qt::Key_Up);
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(box->view()->isVisible());
        QCOMPARE(ripfields::entries(box), entries);
        QCOMPARE(box->currentText(), current);
        QCOMPARE(box->view()->currentIndex().data().toString(), current);
        QTest::keyClick(box->view(), Qt::Key_Escape);
        QTRY_VERIFY(!box->view()->isVisible());
        QCOMPARE(box->currentText(), current);
        QCOMPARE(askedValue(form), asked);
    }

    // The box shows a selected field's colours while it has the keyboard
    // focus, unless the field is read-only.
    void comboSelectedWhileFocused_data()
    {
        QTest::addColumn<QString>("fieldAttributes");
        QTest::addColumn<bool>("selected");
        QTest::newRow("input") << "{include \"a|b\"}" << true;
        QTest::newRow("no entry") << "{include \"a|b\"}{noEntry \"1\"}" << false;
    }
    void comboSelectedWhileFocused()
    {
        QFETCH(QString, fieldAttributes);
        QFETCH(bool, selected);
        ChoiceForm form(QStringLiteral("{RipCOMBO 5 {} {}}"), fieldAttributes);
        form.widget()->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.widget()->window()));
        form.widget()->setFocus();
        QTRY_VERIFY(form.widget()->hasFocus());
        QCOMPARE(form.adapter()->isSelected(), selected);
        form.widget(6)->setFocus();
        QTRY_VERIFY(!form.widget()->hasFocus());
        QVERIFY(!form.adapter()->isSelected());
    }

    // A press on a list that is not current asks for the focus and opens
    // nothing; the list opens when the focus comes. Outside the current
    // window a press does nothing.
    void comboClickOffFocus()
    {
        ChoiceForm form(QStringLiteral("{RipCOMBO 5 {} {}}"), QStringLiteral("{include \"a|b\"}{value \"a\"}"),
                        true, 6);
        auto* const box = qobject_cast<WComboBox*>(form.widget());
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(form.sent().isEmpty());
        makeWindowCurrent(form);
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(!box->view()->isVisible());
        QStringList const batches = form.sent();
        QCOMPARE(batches.size(), 1);
        QVERIFY2(batches.first().contains(QStringLiteral("{idRef \"4\"}{cursor \"0\"}")), qPrintable(batches.first()));
        QVERIFY(form.send(QStringLiteral("{un 0 {{focus \"4\"}}}")));
        QTRY_VERIFY(box->view()->isVisible());
        box->hidePopup();
    }

    // ---- Cells of a screen array -------------------------------------------------

    // A list in a cell takes its entries from the screen array; in a cell,
    // Left and Right move through the radio buttons as Up and Down do.
    void screenArrayCells()
    {
        ValueTree<Session> s;
        QVERIFY(s.parse(QStringLiteral(
            "om 1 {{an -1 UserInterface 0 {{name \"app\"}} {{Window 1 {{name \"w\"}} {{Form 2 {} {{Grid 3 {} {"
            "{Matrix 4 {{include \"x|y\"}{active \"1\"}} {{RipCOMBO 5 {} {}}{ValueList 6 {} {{Value 10 {{value \"y\"}} {}}}}}}"
            "{Matrix 7 {{active \"1\"}} {{RipRADIO 8 {{config \"a A b B c C\"}} {}}{ValueList 9 {} {{Value 11 {} {}}}}}}"
            "}}}}}}}}}\n")));
        FRipCOMBO combo(&s.view, Shared<FormElement>(s.cell(10).data()),
                        Shared<Decoration>(dynamic_cast<Decoration*>(s.node(5).node())), nullptr);
        QScopedPointer<QWidget> comboWidget(combo.getWidget());
        auto* const box = qobject_cast<WComboBox*>(combo.getWidget());
        QCOMPARE(ripfields::entries(box), (QStringList{"x", "y"}));
        QCOMPARE(box->currentText(), QStringLiteral("y"));

        FRipRADIO radio(&s.view, Shared<FormElement>(s.cell(11).data()),
                        Shared<Decoration>(dynamic_cast<Decoration*>(s.node(8).node())), nullptr);
        QScopedPointer<QWidget> frame(radio.getWidget());
        radio.updateAttribute(NAttr::Value, QStringLiteral("a"));
        frame->show();
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame.data()));
        radio.buttons().at(0)->setFocus();
        QTest::keyClick(radio.buttons().at(0), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(radio.buttons().at(1)));
        QVERIFY(radio.buttons().at(1)->isChecked());
        QTest::keyClick(radio.buttons().at(1), Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(radio.buttons().at(0)));
        QVERIFY(radio.buttons().at(0)->isChecked());
    }
};

ZEL_TEST(TestRipFields);

} // namespace ripfields

#include "tst_ripfields.moc"
