#include "tests/common/testrunner.h"
#include "tests/view/answerpace.h"
#include "controller/session/controllerui.h"
#include "controller/session/pendinginput.h"
#include "tests/view/choicefixture.h"
#include "view/fields/fradiogroup.h"
#include "view/widget/wradiobutton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QRegularExpression>
#include <QTimer>
#include <QTest>
#include <QWindow>

// The presses kept on the boxes and buttons of fields that are not current
// (CheckBox, RipCHECK, RadioGroup), given as the window system gives them:
// through the field's window, so that Qt tracks the buttons held, grabs
// the mouse for the pressed widget and drops what a blocked window would
// not get.

namespace keptclick {

// Field 4 of each kind: its decoration, its value, the widget the first
// press lands on and the one a later click takes, and the value that click
// gives the runtime.
struct Kind {
    QString decoration;
    QString attributes;
    QString pressed;
    QString clicked;
    QString value;
};

Kind kind(QString const& name)
{
    if (name == QLatin1String("CheckBox"))
        return {QStringLiteral("{CheckBox 5 {{text \"Paid\"}} {}}"), QStringLiteral("{value \"0\"}{notNull \"1\"}"),
                QString(), QString(), QStringLiteral("1")};
    if (name == QLatin1String("RipCHECK"))
        return {QStringLiteral("{RipCHECK 5 {{config \"Y N Paid\"}} {}}"), QStringLiteral("{value \"N\"}"),
                QString(), QString(), QStringLiteral("Y")};
    // Kinds whose press acts alone, once the field is current: the list
    // drops, the calendar opens.
    if (name == QLatin1String("ComboBox"))
        return {QStringLiteral("{ComboBox 5 {} {{Item 51 {{name \"a\"}{text \"Apple\"}} {}}"
                               "{Item 52 {{name \"b\"}{text \"Banana\"}} {}}}}"),
                QStringLiteral("{value \"a\"}"), QString(), QString(), QString()};
    if (name == QLatin1String("DateEdit"))
        return {QStringLiteral("{DateEdit 5 {{format \"mm/dd/yyyy\"}} {}}"), QStringLiteral("{value \"01/02/2026\"}"),
                QString(), QString(), QString()};
    return {QStringLiteral("{RadioGroup 5 {} {{Item 51 {{name \"a\"}{text \"Apple\"}} {}}"
                           "{Item 52 {{name \"b\"}{text \"Banana\"}} {}}{Item 53 {{name \"c\"}{text \"Cherry\"}} {}}}}"),
            QStringLiteral("{value \"a\"}"), QStringLiteral("Banana"), QStringLiteral("Cherry"), QStringLiteral("c")};
}

// A form whose field 4 is not current (field 6 is, unless the test names
// another focus), in the runtime's current window.
struct KeptForm : ChoiceForm {
    explicit KeptForm(Kind const& kind, int focus = 6)
        : ChoiceForm(kind.decoration, kind.attributes, true, focus)
    {
        send(QStringLiteral("{un 0 {{currentWindow \"1\"}}}"));
        sent();
        // The person closes the field's menu that a right click brings.
        QObject::connect(&menuCloser, &QTimer::timeout, [] {
            if (QWidget* const menu = QApplication::activePopupWidget())
                menu->close();
        });
        menuCloser.start(20);
    }
    // The box, or the radio button of that label.
    QAbstractButton* button(QString const& label) const
    {
        if (label.isEmpty())
            return qobject_cast<QAbstractButton*>(widget());
        auto* const group = qobject_cast<FRadioGroup*>(adapter());
        for (WRadioButton* radio : group ? group->buttons() : QList<WRadioButton*>()) {
            if (radio->text() == label)
                return radio;
        }
        return nullptr;
    }
    QWindow* window() const { return widget()->window()->windowHandle(); }
    // A point on the button's indicator, or off every button, in the
    // window's coordinates.
    QPoint on(QAbstractButton* b) const { return b->mapTo(widget()->window(), QPoint(6, b->height() / 2)); }
    QPoint off() const { return widget()->mapTo(widget()->window(), QPoint(widget()->width() + 40, 2)); }

    // What the runtime got of field 4 once events settled, the field asked
    // for its value at the end (a click on field 6); a field that sends its
    // changes at once has sent them by then.
    QStringList values()
    {
        if (!settled())
            return {QStringLiteral("(not settled)")};
        QStringList found = valuesIn(sent());
        // The runtime takes each value it got.
        for (QString const& value : found)
            send(QStringLiteral("{un 4 {{value \"%1\"}}}").arg(value));
        QTest::mouseClick(this->widget(6), Qt::LeftButton, Qt::NoModifier, QPoint(6, this->widget(6)->height() / 2));
        return found + valuesIn(sent());
    }
    static QStringList valuesIn(QStringList const& batches)
    {
        QStringList found;
        QRegularExpression const record(QStringLiteral("\\{idRef \"4\"\\}\\{value \"([^\"]*)\"\\}"));
        for (QRegularExpressionMatchIterator it = record.globalMatch(batches.join(QString())); it.hasNext();)
            found << it.next().captured(1);
        return found;
    }
    QTimer menuCloser;

    bool anyButtonDown() const
    {
        for (QAbstractButton const* b : widget()->window()->findChildren<QAbstractButton*>()) {
            if (b->isDown())
                return true;
        }
        return false;
    }
};

// A field 4 whose button acts once the field is current (ButtonEdit,
// DateEdit, RipFIELD_BMP): its decoration and value, and the record the
// runtime gets when the button acts; a DateEdit's button opens its calendar
// and sends nothing.
struct ButtonKind {
    QString decoration;
    QString attributes;
    QString action;
    // The click opens a pop-up (a calendar) rather than an action.
    bool opensPopup = false;
};

ButtonKind buttonKind(QString const& name)
{
    if (name == QLatin1String("ButtonEdit"))
        return {QStringLiteral("{ButtonEdit 5 {{action \"zoom\"}{actionActive \"1\"}} {}}"),
                QStringLiteral("{value \"ACME\"}{dialogType \"Input\"}"), QStringLiteral("{ActionEvent 0{{idRef \"5\"}")};
    if (name == QLatin1String("RipFIELD_BMP"))
        return {QStringLiteral("{RipFIELD_BMP 5 {{config \"F7\"}} {}}"),
                QStringLiteral("{value \"A1\"}{dialogType \"Input\"}"), QStringLiteral("{KeyEvent 0{{keyName \"F7\"}}{}}")};
    return {QStringLiteral("{DateEdit 5 {{format \"mm/dd/yyyy\"}} {}}"),
            QStringLiteral("{value \"01/02/2026\"}{dialogType \"Input\"}"), QString(), true};
}

// Counts the pop-ups that open: a combo box's list, a date field's
// calendar.
class PopupOpenings : public QObject {
public:
    PopupOpenings() { qApp->installEventFilter(this); }
    ~PopupOpenings() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto const* const widget = qobject_cast<QWidget const*>(watched);
        if (event->type() == QEvent::Show && widget && widget->windowType() == Qt::Popup)
            ++count;
        return false;
    }
};

// The person's gesture after a click on the button of field 4, before the
// runtime answered its request.
enum SecondGesture {
    // A click on field 6, not current either; the runtime grants field 4,
    // then field 6.
    OtherFieldClicked,
    // The same, the runtime keeping the focus off field 4 first.
    OtherFieldClickedFirstRefused,
    // The same button clicked again, or double-clicked.
    SameButtonClicked,
    SameButtonDoubleClicked
};

// When the runtime answers a click on field 4, which is not current.
enum Pace {
    DuringThePress,
    AfterTheRelease,
    // An earlier batch (an action key) waits; the runtime answers it first,
    // keeping the focus, then the request.
    AfterAnEarlierBatch,
    // The person clicks field 6 too, not current either, before the first
    // answer; the runtime then answers each request in turn.
    SecondFieldBeforeTheAnswer,
    // The runtime keeps the focus on field 6; the person then Tabs into
    // field 4, with the mouse button up or still held down.
    RefusedThenTab,
    RefusedWhileHeldThenTab
};

class TestKeptClick : public QObject {
    Q_OBJECT
private slots:
    // A click on a field that is not current at the runtime's pace, the
    // runtime answering each batch before it takes the next: each click
    // the runtime grants acts once, in the order of the clicks, whatever
    // batch the pass that grants it answered first; a refused one never,
    // not even when the field becomes current later. The rows answered
    // during the press and after the release are controls: a single slot
    // for the clicked field passes them too.
    void clickAtTheRuntimesPace_data()
    {
        QTest::addColumn<QString>("kindName");
        QTest::addColumn<int>("pace");
        struct Row {
            char const* name;
            Pace pace;
        };
        Row const paces[] = {
            {"answered during the press", DuringThePress},
            {"answered after the release", AfterTheRelease},
            {"answered after an earlier batch", AfterAnEarlierBatch},
            {"a second field clicked before the answer", SecondFieldBeforeTheAnswer},
            {"refused, then Tab", RefusedThenTab},
            {"refused while held, then Tab, then released", RefusedWhileHeldThenTab},
        };
        for (char const* const name : {"CheckBox", "RipCHECK", "RadioGroup"}) {
            for (Row const& row : paces)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(name, row.name))) << name << int(row.pace);
        }
    }
    void clickAtTheRuntimesPace()
    {
        QFETCH(QString, kindName);
        QFETCH(int, pace);
        Kind const k = kind(kindName);
        bool const second = pace == SecondFieldBeforeTheAnswer;
        // Neither field is current when the second is clicked too.
        KeptForm form(k, second ? 3 : 6);
        form.program.session.connection.m_answersEachBatch = true;
        QAbstractButton* const target = form.button(k.clicked);
        auto* const other = qobject_cast<QAbstractButton*>(form.widget(6));
        QVERIFY(target && other);
        QStringList batches;
        auto const take = [&] { batches += form.sent(); };
        auto const press = [&](QAbstractButton* button) {
            QTest::mousePress(form.window(), Qt::LeftButton, Qt::NoModifier, form.on(button));
        };
        auto const release = [&](QAbstractButton* button) {
            QTest::mouseRelease(form.window(), Qt::LeftButton, Qt::NoModifier, form.on(button), 60);
        };
        QString const focus4 = QStringLiteral("{un 0 {{focus \"4\"}}}");
        QString const refused = QStringLiteral("{un 6 {{value \"0\"}}}");
        switch (Pace(pace)) {
        case DuringThePress:
            press(target);
            take();
            QVERIFY(form.send(focus4));
            release(target);
            break;
        case AfterTheRelease:
            press(target);
            release(target);
            take();
            QVERIFY(form.send(focus4));
            break;
        case AfterAnEarlierBatch:
            form.program.session.view.getControllerUI()->keyPress(QStringLiteral("F2"), -1);
            take();
            QCOMPARE(batches.size(), 1);
            press(target);
            release(target);
            QVERIFY(form.sent().isEmpty());
            QVERIFY(form.send(refused));
            take();
            QCOMPARE(batches.size(), 2);
            QVERIFY(form.send(focus4));
            break;
        case SecondFieldBeforeTheAnswer:
            press(target);
            release(target);
            take();
            press(other);
            release(other);
            QVERIFY(form.send(focus4));
            take();
            // The runtime takes field 4's value, then gives field 6.
            QVERIFY(form.send(QStringLiteral("{un 4 {{value \"%1\"}}}{un 0 {{focus \"6\"}}}").arg(k.value)));
            break;
        case RefusedThenTab:
            press(target);
            release(target);
            take();
            QVERIFY(form.send(refused));
            QVERIFY(form.send(focus4));
            break;
        case RefusedWhileHeldThenTab:
            press(target);
            take();
            QVERIFY(form.send(refused));
            QVERIFY(form.send(focus4));
            release(target);
            break;
        }
        QVERIFY(form.settled());
        take();
        bool const acts = pace != RefusedThenTab && pace != RefusedWhileHeldThenTab;
        QCOMPARE(target->isChecked(), acts);
        QVERIFY(!form.anyButtonDown());
        if (second) {
            // Both clicked, once each, in order: field 4's value goes before
            // the request for field 6.
            QVERIFY(other->isChecked());
            QCOMPARE(KeptForm::valuesIn(batches), QStringList{k.value});
            QString const sent = batches.join(QString());
            QVERIFY2(sent.indexOf(QStringLiteral("{idRef \"4\"}{value")) < sent.indexOf(QStringLiteral("{idRef \"6\"}{cursor")),
                     qPrintable(sent));
            return;
        }
        form.program.session.connection.m_answersEachBatch = false;
        form.program.session.connection.m_awaitingAnswer = false;
        // The runtime takes each value it got; the values that the field
        // sends when asked come last.
        QStringList got = KeptForm::valuesIn(batches);
        for (QString const& value : got)
            QVERIFY(form.send(QStringLiteral("{un 4 {{value \"%1\"}}}").arg(value)));
        got += form.values();
        QCOMPARE(got, acts ? QStringList{k.value} : QStringList());
    }

    // The button of a field that is not current is clicked, and before the
    // runtime answered its request the person goes on: a click on another
    // field, or on the same button again. The runtime answers each batch
    // before it takes the next. The button acts once, when its request is
    // granted and before the request of the field clicked next; never when
    // it is refused, nor when the field is made current later; the other
    // field's click acts once too, unless it meets the calendar the
    // granted button opened, which it closes and goes no further, as when
    // the runtime answers at once. A ButtonEdit's click replayed with an
    // animation acted after the other field's request had gone; the other
    // rows are controls that pass without that.
    void fieldButtonThenASecondGesture_data()
    {
        QTest::addColumn<QString>("kindName");
        QTest::addColumn<int>("gesture");
        struct Row {
            char const* name;
            SecondGesture gesture;
        };
        Row const gestures[] = {
            {"another field clicked before the answer", OtherFieldClicked},
            {"another field clicked before the answer, the first refused", OtherFieldClickedFirstRefused},
            {"the same button clicked again before the answer", SameButtonClicked},
            {"the same button double-clicked", SameButtonDoubleClicked},
        };
        for (char const* const name : {"ButtonEdit", "DateEdit", "RipFIELD_BMP"}) {
            for (Row const& row : gestures)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(name, row.name))) << name << int(row.gesture);
        }
    }
    void fieldButtonThenASecondGesture()
    {
        QFETCH(QString, kindName);
        QFETCH(int, gesture);
        ButtonKind const k = buttonKind(kindName);
        // Neither field is current.
        ChoiceForm form(k.decoration, k.attributes, true, 3);
        QVERIFY(form.widget());
        // A runtime whose ButtonEdit buttons follow "actionActive".
        form.program.session.view.setVMVersion(QStringLiteral("3.20"));
        QVERIFY(form.send(QStringLiteral("{un 5 {{actionActive \"1\"}}}")));
        form.program.session.connection.m_answersEachBatch = true;
        auto* const button = form.widget()->findChild<QAbstractButton*>();
        auto* const other = qobject_cast<QAbstractButton*>(form.widget(6));
        QVERIFY(button && other);
        QVERIFY(button->isEnabled());
        QWindow* const window = form.widget()->window()->windowHandle();
        QPoint const onButton = button->mapTo(form.widget()->window(), button->rect().center());
        QPoint const onOther = other->mapTo(form.widget()->window(), QPoint(6, other->height() / 2));
        auto const click = [window](QPoint const& at) {
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at, PersonsPressMs);
        };
        PopupOpenings popups;
        QStringList batches;
        auto const take = [&] { batches += form.sent(); };

        click(onButton);
        take();
        QCOMPARE(batches.size(), 1);
        // The runtime takes the next batch once what its answer set off has
        // run (a click replayed with a delay holds its button down until it
        // acts); a calendar that opened stays open meanwhile.
        auto const answer = [&](QString const& orders) {
            QVERIFY(form.send(orders));
            QVERIFY(QTest::qWaitFor([&] { return !button->isDown() || QApplication::activePopupWidget(); }));
            take();
        };
        QString const focus4 = QStringLiteral("{un 0 {{focus \"4\"}}}");
        QString const focus6 = QStringLiteral("{un 0 {{focus \"6\"}}}");
        bool const otherField = gesture == OtherFieldClicked || gesture == OtherFieldClickedFirstRefused;
        bool const granted = gesture != OtherFieldClickedFirstRefused;
        if (otherField)
            click(onOther);
        else if (gesture == SameButtonClicked)
            click(onButton);
        else
            QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, onButton);
        answer(granted ? focus4 : QStringLiteral("{un 6 {{value \"0\"}}}"));
        // The answer to the second gesture's request.
        answer(otherField ? focus6 : focus4);
        bool const meetsCalendar = otherField && granted && k.opensPopup;
        if (otherField) {
            // The other field's click acted, or closed the calendar.
            QCOMPARE(other->isChecked(), !meetsCalendar);
            QVERIFY(!QApplication::activePopupWidget());
            QVERIFY2(KeptForm::valuesIn(batches).isEmpty(), qPrintable(batches.join(QString())));
        }
        // The person later Tabs into field 4, then leaves it.
        answer(focus6);
        answer(focus4);
        answer(focus6);
        QVERIFY(form.settled());
        take();

        QString const sent = batches.join(QString());
        if (k.action.isEmpty())
            QCOMPARE(popups.count, granted ? 1 : 0);
        else
            QVERIFY2(sent.count(k.action) == (granted ? 1 : 0), qPrintable(sent));
        if (!otherField)
            return;
        // The other field asked once, after the button's action.
        QString const request6 = QStringLiteral("{ConfigureEvent 0{{idRef \"6\"}{cursor");
        QVERIFY2(sent.count(request6) == (meetsCalendar ? 0 : 1), qPrintable(sent));
        if (granted && !k.action.isEmpty())
            QVERIFY2(sent.indexOf(k.action) < sent.indexOf(request6), qPrintable(sent));
    }

    // A press on a field that is not current whose release never came: a
    // window-modal box opens while the mouse button is down (the error box
    // that answers the focus request), so Qt drops the release. The field
    // is made current by that answer, or by a later pass after the runtime
    // refused. The person's next click on the current field is a normal
    // click: exactly one value, nothing left drawn down; the lost press
    // clicks nothing.
    void releaseThatNeverCame_data()
    {
        QTest::addColumn<QString>("kindName");
        QTest::addColumn<bool>("refusedFirst");
        for (char const* const name : {"CheckBox", "RipCHECK", "RadioGroup"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, current by the answer").arg(name))) << name << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, current by a later pass").arg(name))) << name << true;
        }
    }
    void releaseThatNeverCame()
    {
        QFETCH(QString, kindName);
        QFETCH(bool, refusedFirst);
        Kind const k = kind(kindName);
        KeptForm form(k);
        QAbstractButton* const pressed = form.button(k.pressed);
        QAbstractButton* const clicked = form.button(k.clicked);
        QVERIFY(pressed && clicked);
        QTest::mousePress(form.window(), Qt::LeftButton, Qt::NoModifier, form.on(pressed));
        QCOMPARE(form.sent().size(), 1);
        {
            QDialog box(form.widget()->window());
            box.setWindowModality(Qt::WindowModal);
            box.show();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            // Dropped: the field's window is blocked.
            QTest::mouseRelease(form.window(), Qt::LeftButton, Qt::NoModifier, form.on(pressed));
        }
        if (refusedFirst)
            QVERIFY(form.send(QStringLiteral("{un 6 {{value \"1\"}}}")));
        QVERIFY(form.send(QStringLiteral("{un 0 {{focus \"4\"}}}")));
        QVERIFY(form.settled());
        QVERIFY(!form.anyButtonDown());

        // A person's click, the button down a moment.
        QTest::mousePress(form.window(), Qt::LeftButton, Qt::NoModifier, form.on(clicked));
        QTest::mouseRelease(form.window(), Qt::LeftButton, Qt::NoModifier, form.on(clicked), 60);
        QCOMPARE(form.values(), QStringList{k.value});
        QVERIFY(!form.anyButtonDown());
        QVERIFY(clicked->isChecked());
        if (pressed != clicked)
            QVERIFY(!pressed->isChecked());
    }

    // A press on a field that is not current, held while an application-
    // modal box opens: the blocked window drops the release, and ends the
    // press as it ends a live button's. The person closes the box with a
    // key, and makes no other press. The runtime grants the field while the
    // box is up or once it closed: the press acts on nothing, neither the
    // boxes (whose press waits for its release) nor the kinds that act on
    // a press alone, a combo box's list or a date field's calendar. Qt
    // drops the release that comes once the box closed too, so a press
    // the block did not end shows in the record, and on the boxes only
    // there; a list or calendar opens for it.
    void pressOfABlockedWindow_data()
    {
        QTest::addColumn<QString>("kindName");
        QTest::addColumn<bool>("grantedWhileBlocked");
        for (char const* const name : {"CheckBox", "RipCHECK", "RadioGroup", "ComboBox", "DateEdit"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, granted while the box is up").arg(name))) << name << true;
            QTest::newRow(qPrintable(QStringLiteral("%1, granted once it closed").arg(name))) << name << false;
        }
    }
    void pressOfABlockedWindow()
    {
        QFETCH(QString, kindName);
        QFETCH(bool, grantedWhileBlocked);
        Kind const k = kind(kindName);
        KeptForm form(k);
        // A box's or radio button's indicator; the middle of a combo box or
        // of a date field's button.
        bool const dateEdit = kindName == QLatin1String("DateEdit");
        QWidget* const pressed = kindName == QLatin1String("ComboBox") ? form.widget()
            : dateEdit ? form.widget()->findChild<QAbstractButton*>()
                       : form.button(k.clicked);
        QVERIFY(pressed);
        QAbstractButton* const checkable = k.value.isEmpty() ? nullptr : qobject_cast<QAbstractButton*>(pressed);
        QPoint const at = checkable ? form.on(checkable)
                                    : pressed->mapTo(form.widget()->window(), pressed->rect().center());
        PopupOpenings popups;
        QTest::mousePress(form.window(), Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(form.sent().size(), 1);
        PendingInput const& pending = form.program.session.view.pendingInput();
        QVERIFY(pending.isPressed(form.program.node(4).node()));
        {
            QDialog modal;
            modal.setWindowModality(Qt::ApplicationModal);
            modal.show();
            QVERIFY(QTest::qWaitForWindowExposed(&modal));
            QVERIFY(!pending.isPressed(form.program.node(4).node()));
            QTest::mouseRelease(form.window(), Qt::LeftButton, Qt::NoModifier, at, PersonsPressMs);
            if (grantedWhileBlocked)
                QVERIFY(form.send(QStringLiteral("{un 0 {{focus \"4\"}}}")));
            QTest::keyClick(&modal, Qt::Key_Escape);
            QTRY_VERIFY(!modal.isVisible());
        }
        if (!grantedWhileBlocked)
            QVERIFY(form.send(QStringLiteral("{un 0 {{focus \"4\"}}}")));
        // A date field's button saw the press, whose release the blocked
        // window dropped: it stays drawn down, as Qt's own tool buttons do.
        // Its calendar opens within the answer, without waiting.
        if (!dateEdit) {
            QVERIFY(form.settled());
            QVERIFY(!form.anyButtonDown());
            QCOMPARE(form.values(), QStringList());
        }
        QCOMPARE(popups.count, 0);
        QVERIFY(!checkable || !checkable->isChecked());
    }

    // A press on field 4, the runtime moving the focus to field 6 before
    // the release: the press had asked for field 4 and was granted while
    // held, or found field 4 current. Then it ends as a live button's
    // press ends when it loses the focus: the release clicks nothing and
    // asks nothing more, nothing stays drawn down, and the keyboard focus
    // stays with field 6. The granted rows acted on the release; a radio
    // button pressed on the current field stayed drawn down; a RipCHECK's
    // release asked for the field again. The CheckBox pressed on the
    // current field is a control.
    void focusLeavesBeforeTheRelease_data()
    {
        QTest::addColumn<QString>("kindName");
        QTest::addColumn<bool>("currentAtThePress");
        for (char const* const name : {"CheckBox", "RipCHECK", "RadioGroup"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, granted while held").arg(name))) << name << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, current at the press").arg(name))) << name << true;
        }
    }
    void focusLeavesBeforeTheRelease()
    {
        QFETCH(QString, kindName);
        QFETCH(bool, currentAtThePress);
        Kind const k = kind(kindName);
        KeptForm form(k, currentAtThePress ? 4 : 6);
        QAbstractButton* const target = form.button(k.clicked);
        QVERIFY(target);
        QTest::mousePress(form.window(), Qt::LeftButton, Qt::NoModifier, form.on(target));
        QStringList batches = form.sent();
        if (!currentAtThePress)
            QVERIFY(form.send(QStringLiteral("{un 0 {{focus \"4\"}}}")));
        QVERIFY(form.send(QStringLiteral("{un 0 {{focus \"6\"}}}")));
        QTest::mouseRelease(form.window(), Qt::LeftButton, Qt::NoModifier, form.on(target), PersonsPressMs);
        QVERIFY(form.settled());
        batches += form.sent();
        QString const sent = batches.join(QString());
        QVERIFY2(sent.count(QStringLiteral("{ConfigureEvent 0{{idRef \"4\"}{cursor \"0\"}{cursor2 \"0\"}}{}}"))
                     == (currentAtThePress ? 0 : 1),
                 qPrintable(sent));
        QVERIFY(!target->isChecked());
        QCOMPARE(QApplication::focusWidget(), form.widget(6));
        QCOMPARE(form.values(), QStringList());
    }

    // A release counts only for the mouse button that was pressed: a left
    // press on a field that is not current, a right click while the left
    // is held, then the left released on the button or off it; the runtime
    // makes the field current while the left is held or after its release.
    void otherButtonWhileHeld_data()
    {
        addReleaseRows("kindName", {"CheckBox", "RipCHECK", "RadioGroup"},
                       QStringLiteral("%1, left released %2, answered %3"), QStringLiteral("on it"));
    }
    void otherButtonWhileHeld()
    {
        QFETCH(QString, kindName);
        QFETCH(bool, releasedOnIt);
        QFETCH(bool, answeredWhileHeld);
        Kind const k = kind(kindName);
        KeptForm form(k);
        // The press lands where the later click of the other tests does.
        QAbstractButton* const target = form.button(k.clicked);
        QVERIFY(target);
        QPoint const on = form.on(target);
        QTest::mousePress(form.window(), Qt::LeftButton, Qt::NoModifier, on);
        QTest::mousePress(form.window(), Qt::RightButton, Qt::NoModifier, on);
        QTest::mouseRelease(form.window(), Qt::RightButton, Qt::NoModifier, on);
        if (answeredWhileHeld)
            QVERIFY(form.send(QStringLiteral("{un 0 {{focus \"4\"}}}")));
        QTest::mouseMove(form.window(), form.off());
        QTest::mouseRelease(form.window(), Qt::LeftButton, Qt::NoModifier, releasedOnIt ? on : form.off());
        if (!answeredWhileHeld)
            QVERIFY(form.send(QStringLiteral("{un 0 {{focus \"4\"}}}")));
        QCOMPARE(form.values(), releasedOnIt ? QStringList{k.value} : QStringList());
        QVERIFY(!form.anyButtonDown());
        QCOMPARE(target->isChecked(), releasedOnIt);
    }
};

ZEL_TEST(TestKeptClick);

} // namespace keptclick

#include "tst_keptclick.moc"
