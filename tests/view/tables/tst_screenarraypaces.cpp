#include "controller/session/controllerui.h"
#include "tests/common/testrunner.h"
#include "tests/support/xdisplaysession.h"
#include "tests/view/answerpace.h"
#include "tests/view/sessionsettle.h"
#include "tests/view/tables/arraysession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

// A click on a row of a screen array shown as fields, at the runtime's own
// pace: while an earlier batch still waits, a second row clicked before the
// first answer, or refused by the runtime, which moves to the row later.

namespace screenarraypaces {

using ArraySession::ClickPace;

// What a row shows of the click's effect: a box's state, the radio item
// checked, whether a list or a calendar is open.
QString shownEffect(ArraySession::Session& s, int row, QString const& effect)
{
    QWidget* const field = s.cellWidget(row);
    if (!field)
        return QStringLiteral("<no field>");
    if (auto* const box = qobject_cast<QCheckBox*>(field))
        return box->isChecked() ? QStringLiteral("value Y") : QStringLiteral("value N");
    if (effect == QLatin1String("value b")) {
        for (QAbstractButton* const item : field->findChildren<QAbstractButton*>()) {
            if (item->isChecked())
                return item->text() == QLatin1String("Banana") ? QStringLiteral("value b") : QStringLiteral("value a");
        }
        return QStringLiteral("value none");
    }
    if (auto* const combo = qobject_cast<QComboBox*>(field))
        return combo->view()->isVisible() ? QStringLiteral("list") : QStringLiteral("closed");
    return QApplication::activePopupWidget() ? QStringLiteral("calendar") : QStringLiteral("closed");
}

// Row 0 of the array is current; the person clicks a check box, a
// radio item (of a RadioGroup or a RipRADIO), a list or a DateEdit's
// calendar button on row 1, in an input array and in an Input dialog
// (where only the current row takes input). Made while an action key's
// batch waits, the click's row is asked for after that batch's answer,
// and acts once the runtime made the row current, also where the row
// shows once that answer scrolled the array. A second row clicked
// before the first answer: both act, once each, row 1's value going
// before the request for row 2. Refused (the runtime keeps row 0), the
// click is dropped: when the runtime later moves to the row itself,
// nothing acts.
void addPaceRows(bool values)
{
    QTest::addColumn<QByteArray>("decoration");
    QTest::addColumn<QString>("rowValue");
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QByteArray>("dialogType");
    QTest::addColumn<ClickPace>("pace");
    QByteArray const items = "{Item 110{{name \"a\"}{text \"Apple\"}}{}}{Item 111{{name \"b\"}{text \"Banana\"}}{}}";
    struct Kind {
        char const* name;
        QByteArray decoration;
        char const* rowValue;
        char const* effect;
    };
    QList<Kind> const kinds = {
        {"CheckBox",
         "{CheckBox 101{{width \"4\"}{posX \"1\"}{posY \"1\"}{valueChecked \"Y\"}{valueUnchecked \"N\"}}{}}", "Y",
         "value N"},
        {"RadioGroup",
         "{RadioGroup 101{{width \"16\"}{posX \"1\"}{posY \"1\"}{orientation \"horizontal\"}}{" + items + "}}", "a",
         "value b"},
        {"RipRADIO", "{RipRADIO 101{{width \"16\"}{posX \"1\"}{posY \"1\"}{config \"a Apple b Banana\"}}{}}", "a",
         "value b"},
        {"ComboBox", "{ComboBox 101{{width \"8\"}{posX \"1\"}{posY \"1\"}}{" + items + "}}", "a", "list"},
        {"DateEdit's button", "{DateEdit 101{{width \"12\"}{posX \"1\"}{posY \"1\"}}{}}", "01.02.2024", "calendar"},
    };
    for (Kind const& kind : kinds) {
        bool const value = QByteArray(kind.effect).startsWith("value");
        if (value != values)
            continue;
        for (QByteArray const& dialogType : {QByteArray("InputArray"), QByteArray("Input")}) {
            for (auto const& pace : ArraySession::clickPaces()) {
                // A list or a calendar opened on one row closes at the
                // press on the next: only values show two clicks.
                if (ArraySession::clicksTwoRows(pace.first) && !value)
                    continue;
                QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                             .arg(QLatin1String(kind.name), QLatin1String(dialogType),
                                                  QLatin1String(pace.second))))
                    << kind.decoration << QString::fromLatin1(kind.rowValue) << QString::fromLatin1(kind.effect)
                    << dialogType << pace.first;
            }
        }
    }
}

void runPaceRow()
{
    QFETCH(QByteArray, decoration);
    QFETCH(QString, rowValue);
    QFETCH(QString, effect);
    QFETCH(QByteArray, dialogType);
    QFETCH(ClickPace, pace);
    MatrixRuntime::Options options;
    options.decoration = decoration;
    options.dialogType = dialogType;
    options.rowValue = rowValue;
    ArraySession::Session s(options);
    QVERIFY(s.start());
    QString const untouched = shownEffect(s, 1, effect);
    QVERIFY(untouched != effect);
    // What the runtime got.
    QString got;
    auto const take = [&](QString const& batch) {
        s.answer(batch);
        got += batch;
    };
    auto const click = [&](int row) {
        QPoint at;
        QWidget* const target = ArraySession::clickTarget(s.cellWidget(row), effect, at);
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, at, PersonsPressMs);
    };
    auto const rowRequest = [](int row) { return QStringLiteral("{currentRow \"%1\"}").arg(row); };
    auto const firstRowValue = [&effect](int pageRow) {
        return QStringLiteral("{idRef \"%1\"}{value \"%2\"}")
            .arg(MatrixRuntime::valueId(pageRow))
            .arg(effect.mid(effect.indexOf(QLatin1Char(' ')) + 1));
    };
    int clickedRow = 1;
    ArraySession::clickAtThePace(s, pace, click, take, firstRowValue, clickedRow);
    if (QTest::currentTestFailed())
        return;
    for (QString batch = s.events(800); !batch.isEmpty(); batch = s.events(800))
        take(batch);
    QCOMPARE(s.node()->getAUICurrentRow(), clickedRow);
    int const pageRow = clickedRow - s.array.offset();
    bool const acts = pace != ClickPace::RefusedThenMovedTo;
    QString shown;
    if (acts && effect == QLatin1String("calendar")) {
        // A calendar is a popup of its own, which holds its button
        // down: it closes before the session can settle.
        QTRY_VERIFY(QApplication::activePopupWidget());
        shown = shownEffect(s, pageRow, effect);
        QApplication::activePopupWidget()->close();
    } else if (acts && effect == QLatin1String("list")) {
        // The list drops from a timer of the box.
        QTRY_COMPARE(shownEffect(s, pageRow, effect), effect);
    }
    QVERIFY(sessionSettled(s.session(), s.window));
    if (shown.isEmpty())
        shown = shownEffect(s, pageRow, effect);
    QCOMPARE(shown, acts ? effect : untouched);
    if (ArraySession::clicksTwoRows(pace))
        QCOMPARE(shownEffect(s, 1 - s.array.offset(), effect), effect);
    if (QWidget* const popup = QApplication::activePopupWidget())
        popup->close();
    // Each row's click went once: nothing goes out by itself.
    QCOMPARE(got.count(rowRequest(clickedRow)), pace == ClickPace::RefusedThenMovedTo ? 0 : 1);
    QString const later = s.events(300);
    QVERIFY2(later.isEmpty(), qPrintable(later));
}

// The rows of the values (a box, a radio item) and of the pop-ups (a list,
// a calendar) run as classes of their own, each well within its time.
class TestScreenArrayValuePaces : public QObject {
    Q_OBJECT
private slots:
    void clickOnARowAtTheRuntimesPace_data() { addPaceRows(true); }
    void clickOnARowAtTheRuntimesPace() { runPaceRow(); }
};

class TestScreenArrayPopupPaces : public QObject {
    Q_OBJECT
private slots:
    void clickOnARowAtTheRuntimesPace_data() { addPaceRows(false); }
    void clickOnARowAtTheRuntimesPace() { runPaceRow(); }
};

ZEL_TEST(TestScreenArrayValuePaces);
ZEL_TEST(TestScreenArrayPopupPaces);



// The choice of the current row of an on-change screen array changed three
// times, each change made while the runtime has not answered the one
// before: the runtime answers each batch late, showing back the value it
// got, and that answer comes after the person's next change. The runtime
// gets every change in turn and the row ends with the last one, as when
// the runtime answers at once (the control), shown as fields and as a
// table.
class TestArrayChoiceAcrossAnswers : public QObject {
    Q_OBJECT
private slots:
    void choiceChangedThreeTimesAcrossAnswers_data()
    {
        QTest::addColumn<int>("stepY");
        QTest::addColumn<QByteArray>("decoration");
        QTest::addColumn<QStringList>("gestures");
        QTest::addColumn<QStringList>("received");
        QTest::addColumn<bool>("late");
        QByteArray const items = "{Item 110{{name \"a\"}{text \"Apple\"}}{}}{Item 111{{name \"b\"}{text \"Banana\"}}{}}";
        struct Route {
            char const* name;
            QByteArray decoration;
            QStringList gestures;
            QStringList received;
        };
        QList<Route> const routes{
            {"CheckBox, Space three times",
             "{CheckBox 101{{width \"4\"}{posX \"1\"}{posY \"1\"}{valueChecked \"Y\"}{valueUnchecked \"N\"}}{}}",
             {"Space", "Space", "Space"},
             {"Y", "N", "Y"}},
            {"ComboBox, End, Home, End", "{ComboBox 101{{width \"8\"}{posX \"1\"}{posY \"1\"}}{" + items + "}}",
             {"End", "Home", "End"}, {"b", "a", "b"}},
        };
        for (int const stepY : {2, 1}) {
            for (Route const& route : routes) {
                for (bool const late : {false, true}) {
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                                 .arg(QLatin1String(route.name),
                                                      QLatin1String(stepY == 1 ? "in a table" : "fields"),
                                                      QLatin1String(late ? "answered late" : "answered at once"))))
                        << stepY << route.decoration << route.gestures << route.received << late;
                }
            }
        }
    }
    void choiceChangedThreeTimesAcrossAnswers()
    {
        QFETCH(int, stepY);
        QFETCH(QByteArray, decoration);
        QFETCH(QStringList, gestures);
        QFETCH(QStringList, received);
        QFETCH(bool, late);
        MatrixRuntime::Options options;
        options.stepY = stepY;
        options.decoration = decoration;
        options.rowValue = received.at(1);
        // A box without a null state.
        options.matrixAttributes = "{notNull \"1\"}";
        options.dialogChildren = "{Action 51{{name \"go\"}{active \"1\"}}{}}";
        ArraySession::Session s(options);
        QVERIFY(s.start());
        // The array reports its changes at once.
        s.send(s.array.order("{an 41 FieldInfo 42{{nodeIdRef \"100\"}}"
                             "{{DialogEvent 43{{dialogEventType \"OnChange\"}}{}}}}"));
        QVERIFY(sessionSettled(s.session(), s.window));
        QWidget* const field = QApplication::focusWidget();
        QVERIFY(field);
        // The value the row shows, as the runtime would get it.
        auto const shownValue = [field] {
            if (auto* const box = qobject_cast<QCheckBox*>(field))
                return QString::fromLatin1(box->isChecked() ? "Y" : "N");
            auto* const combo = qobject_cast<QComboBox*>(field);
            return combo ? combo->currentText().left(1).toLower() : QStringLiteral("<%1>").arg(field->metaObject()->className());
        };
        QStringList got;
        // The runtime takes the row's value and shows it back.
        auto const answer = [&](QString const& events) {
            QRegularExpressionMatch const sent =
                QRegularExpression(QStringLiteral("idRef \"(\\d+)\"\\}\\{value \"([^\"]*)\"")).match(events);
            QVERIFY2(sent.hasMatch(), qPrintable(events));
            got << sent.captured(2);
            s.send(s.array.order("{un " + sent.captured(1).toLatin1() + "{{value \"" + sent.captured(2).toLatin1()
                                 + "\"}}}"));
        };
        auto const change = [&](int i) {
            QString const& gesture = gestures.at(i);
            Qt::Key const key = gesture == QLatin1String("Space") ? Qt::Key_Space
                : gesture == QLatin1String("End")                 ? Qt::Key_End
                                                                  : Qt::Key_Home;
            QTest::keyClick(field, key);
            QVERIFY(sessionSettled(s.session(), s.window));
        };
        changeAcrossAnswers(
            gestures.size(), late, change, [&] { return s.events(); }, answer,
            // Meanwhile the row shows the person's last change.
            [&] { QCOMPARE(shownValue(), received.at(got.size())); });
        if (QTest::currentTestFailed())
            return;
        QVERIFY(s.events(300).isEmpty());
        QCOMPARE(got, received);
        QVERIFY(sessionSettled(s.session(), s.window));
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(shownValue(), received.last());
    }
};

ZEL_TEST(TestArrayChoiceAcrossAnswers);

// A middle click on an Edit or ButtonEdit row that is not current asks for
// the row at the clicked character and pastes X's selection there once the
// runtime made the row current, as when the runtime answers while the
// button is down (in an Input too, whose other rows take no input), also
// when the click waited behind an earlier batch; a row the runtime refuses
// takes nothing and shows what the runtime holds. The runtime shows every
// row's value back with the row it grants, and the caret it was asked with.
class TestArrayRowPaste : public QObject {
    Q_OBJECT
private slots:
    void middleClickPastesOnceTheRowIsCurrent_data()
    {
        QTest::addColumn<QByteArray>("decoration");
        QTest::addColumn<QByteArray>("dialogType");
        QTest::addColumn<QString>("answer");
        QByteArray const buttonEdit = "{ButtonEdit 101{{width \"10\"}{posX \"1\"}{posY \"1\"}{action \"zoom\"}}{}}";
        struct Kind {
            char const* name;
            QByteArray decoration;
            QList<QByteArray> dialogTypes;
        };
        QList<Kind> const kinds = {{"Edit", QByteArray(), {"InputArray", "Input"}},
                                   {"ButtonEdit", buttonEdit, {"InputArray"}}};
        for (Kind const& kind : kinds) {
            for (QByteArray const& type : kind.dialogTypes) {
                for (char const* const answer : {"during", "after", "earlier", "refused"}) {
                    char const* const name = QByteArray(answer) == "during" ? "granted while the button is down"
                        : QByteArray(answer) == "after"                     ? "granted after the release"
                        : QByteArray(answer) == "earlier" ? "granted after an earlier batch's answer"
                                                          : "refused";
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                                 .arg(QLatin1String(kind.name), QLatin1String(type), QLatin1String(name))))
                        << kind.decoration << type << QString::fromLatin1(answer);
                }
            }
        }
    }
    void middleClickPastesOnceTheRowIsCurrent()
    {
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestArrayRowPaste")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        QFETCH(QByteArray, decoration);
        QFETCH(QByteArray, dialogType);
        QFETCH(QString, answer);
        MatrixRuntime::Options options;
        options.decoration = decoration;
        options.dialogType = dialogType;
        ArraySession::Session s(options);
        QVERIFY(s.start());
        QGuiApplication::clipboard()->setText(QStringLiteral("XY"), QClipboard::Selection);
        QLineEdit* const row = s.cell(1);
        QVERIFY(row);
        QString earlier;
        if (answer == QLatin1String("earlier")) {
            s.session()->getControllerUI()->keyPress(QStringLiteral("F2"), -1);
            earlier = s.events();
            QVERIFY2(earlier.contains(QLatin1String("KeyEvent")), qPrintable(earlier));
        }
        QPoint const at = ArraySession::pointAtCharacter(row, 2);
        QVERIFY(XSession::pointerOver(row, at));
        XSession::xdotool({QStringLiteral("mousedown"), QStringLiteral("2")});
        QString request;
        if (earlier.isEmpty()) {
            request = s.events();
            QVERIFY2(request.contains(QStringLiteral("{currentRow \"1\"}")), qPrintable(request));
        }
        if (answer == QLatin1String("during")) {
            s.answer(request);
            QTRY_COMPARE(QApplication::focusWidget(), row);
        }
        XSession::xdotool({QStringLiteral("mouseup"), QStringLiteral("2")});
        QVERIFY(sessionSettled(s.session(), s.window));
        if (answer != QLatin1String("during")) {
            // Nothing shows in the row before the runtime made it current.
            QCOMPARE(row->text(), QStringLiteral("row1"));
            if (!earlier.isEmpty()) {
                // The row's request waits behind the earlier batch.
                QCOMPARE(s.events(300), QString());
                answerAtTheRuntimesPace(AnswerPace::Later, [&] { s.answer(earlier); });
                request = s.events();
                QVERIFY2(request.contains(QStringLiteral("{currentRow \"1\"}")), qPrintable(request));
                QCOMPARE(row->text(), QStringLiteral("row1"));
            }
            if (answer == QLatin1String("refused"))
                s.send(s.array.order(QByteArray()));
            else
                s.answer(request);
        }
        QVERIFY(sessionSettled(s.session(), s.window));
        bool const granted = answer != QLatin1String("refused");
        QCOMPARE(s.node()->getAUICurrentRow(), granted ? 1 : 0);
        QCOMPARE(row->text(), granted ? QStringLiteral("roXYw1") : QStringLiteral("row1"));
        // The caret ends after the pasted text, where the next key goes.
        if (granted)
            QCOMPARE(row->cursorPosition(), 4);
        // The runtime gets what the row shows when it asks for it; nothing
        // went for the row refused.
        if (granted)
            QCOMPARE(ArraySession::sentRowValue(s, 1), QStringLiteral("roXYw1"));
        else
            QCOMPARE(s.events(300), QString());
    }
};

ZEL_TEST(TestArrayRowPaste);

// The offset requests a person makes over a screen array while a click's
// request waits count from the offset the array shows, the runtime's own
// scroll included. The play: (earlier) one notch of the wheel answered at
// once (offset 3), then the runtime puts the offset back to 0 by an order
// of its own; then the person clicks page row 2 and, while that request
// waits, turns the wheel `notches` notches down; the runtime answers 0.6 s
// later. The offsets asked for after the click and
// the offset the array ends on are those of the same play without the
// earlier scroll.
class TestArrayWheelAfterTheRuntimesScroll : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setWheelScrollLines(3); }
    void offsetRequestsCountFromTheOffsetShown_data()
    {
        QTest::addColumn<int>("stepY");
        QTest::addColumn<QByteArray>("dialogType");
        QTest::addColumn<int>("notches");
        for (int const stepY : {1, 2}) {
            for (QByteArray const& type : {QByteArray("DisplayArray"), QByteArray("InputArray")}) {
                for (int const notches : {1, 3}) {
                    QTest::newRow((QByteArray(stepY == 1 ? "in a table, " : "fields, ") + type + ", "
                                   + QByteArray::number(notches) + (notches == 1 ? " notch" : " notches"))
                                      .constData())
                        << stepY << type << notches;
                }
            }
        }
    }
    void offsetRequestsCountFromTheOffsetShown()
    {
        QFETCH(int, stepY);
        QFETCH(QByteArray, dialogType);
        QFETCH(int, notches);
        auto const play = [&](bool earlierScroll) -> QString {
            MatrixRuntime::Options options;
            options.stepY = stepY;
            options.dialogType = dialogType;
            ArraySession::Session s(options);
            if (!s.start())
                return QStringLiteral("<no start>");
            auto const turn = [&](int count) {
                if (s.table())
                    s.tableWheel(-count);
                else
                    s.wheel(0, -count);
            };
            if (earlierScroll) {
                turn(1);
                QString const asked = s.events();
                if (!asked.contains(QLatin1String("{offset \"3\"}")))
                    return QStringLiteral("<the earlier notch asked: %1>").arg(asked);
                s.answer(asked);
                s.send(s.array.answer(ArraySession::offsetEvent(MatrixRuntime::MatrixId, 0)));
                if (!QTest::qWaitFor([&] { return s.node()->getAUIOffset() == 0; }, 5000))
                    return QStringLiteral("<the runtime's scroll did not show>");
            }
            QWidget* const widget = s.table() ? s.table()->viewport() : s.cellWidget(2);
            QPoint const at = s.table() ? s.rowRect(2).center() : widget->rect().center();
            ArraySession::clickAt(widget, at, false);
            QString const click = s.events();
            if (!click.contains(QLatin1String("currentRow")))
                return QStringLiteral("<the click asked: %1>").arg(click);
            for (int notch = 0; notch < notches; ++notch)
                turn(1);
            QString got;
            answerAtTheRuntimesPace(AnswerPace::Later, [&] { s.answer(click); });
            for (QString batch = s.events(800); !batch.isEmpty(); batch = s.events(800)) {
                got += batch;
                s.answer(batch);
            }
            if (!sessionSettled(s.session(), s.window))
                return QStringLiteral("<not settled>");
            auto const asked = [&got](QString const& name) {
                QStringList values;
                QRegularExpression const attribute(QStringLiteral("\\{%1 \"(\\d+)\"\\}").arg(name));
                for (auto match = attribute.globalMatch(got); match.hasNext();)
                    values << match.next().captured(1);
                return values.join(QLatin1Char(' '));
            };
            return QStringLiteral("asked offsets [%1] rows [%2], keys %3, shows %4, current %5")
                .arg(asked(QStringLiteral("offset")), asked(QStringLiteral("currentRow")))
                .arg(got.count(QLatin1String("{KeyEvent")))
                .arg(s.node()->getAUIOffset())
                .arg(s.node()->getAUICurrentRow());
        };
        QString const expected = play(false);
        QVERIFY2(expected.startsWith(QLatin1String("asked offsets [")), qPrintable(expected));
        QCOMPARE(play(true), expected);
    }
};

ZEL_TEST(TestArrayWheelAfterTheRuntimesScroll);

// A change of the current row's value queued while a batch waits goes with
// its record when the runtime's answer scrolls the array: the person picks
// the last entry of row 2's list (sent at once: the array reports its
// changes) and, while that batch waits, the first (queued); the runtime
// answers the first batch and scrolls the array by `scroll` rows by an
// order of its own, so that row 2 shows on another page row. Meanwhile the
// page row that shows row 2 shows the person's pick and the others their
// rows' values; the pick is sent for the page row that shows row 2 and
// reaches row 2, not the row that took its page row.
class TestArrayQueuedValueFollowsItsRow : public QObject {
    Q_OBJECT
private slots:
    void queuedChangeGoesWithItsRow_data()
    {
        QTest::addColumn<int>("stepY");
        QTest::addColumn<int>("scroll");
        for (int const stepY : {2, 1}) {
            for (int const scroll : {0, 1, 2}) {
                QTest::newRow(qPrintable(QStringLiteral("%1, the answer scrolls %2 rows")
                                             .arg(QLatin1String(stepY == 1 ? "in a table" : "fields"))
                                             .arg(scroll)))
                    << stepY << scroll;
            }
        }
    }
    void queuedChangeGoesWithItsRow()
    {
        QFETCH(int, stepY);
        QFETCH(int, scroll);
        MatrixRuntime::Options options;
        options.stepY = stepY;
        options.decoration = "{ComboBox 101{{width \"8\"}{posX \"1\"}{posY \"1\"}}{"
                             "{Item 110{{name \"a\"}{text \"Apple\"}}{}}{Item 111{{name \"b\"}{text \"Banana\"}}{}}"
                             "{Item 112{{name \"c\"}{text \"Cherry\"}}{}}}}";
        options.matrixAttributes = "{notNull \"1\"}";
        options.dialogChildren = "{Action 51{{name \"go\"}{active \"1\"}}{}}";
        options.rowValue = QStringLiteral("b");
        ArraySession::Session s(options);
        QVERIFY(s.start());
        // The array reports its changes at once; row 2 is current.
        s.send(s.array.order("{an 41 FieldInfo 42{{nodeIdRef \"100\"}}"
                             "{{DialogEvent 43{{dialogEventType \"OnChange\"}}{}}}}"));
        s.send(s.array.answer(ArraySession::configure(MatrixRuntime::MatrixId, QStringLiteral("{currentRow \"2\"}"))));
        QVERIFY(sessionSettled(s.session(), s.window));
        QTRY_COMPARE(s.node()->getAUICurrentRow(), 2);
        QVERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QString const picked = s.events();
        QVERIFY2(picked.contains(QLatin1String("{idRef \"1002\"}{value \"c\"}")), qPrintable(picked));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QVERIFY(sessionSettled(s.session(), s.window));
        // The runtime takes the first pick and scrolls by an order of its own.
        s.send(s.array.answer(picked + ArraySession::offsetEvent(MatrixRuntime::MatrixId, scroll)));
        QVERIFY(sessionSettled(s.session(), s.window));
        QCOMPARE(s.node()->getAUIOffset(), scroll);
        if (WMatrix* const table = s.table(); table && scroll > 0) {
            // The editor the row's cell opens where the row shows now.
            QWidget* editor = nullptr;
            QTRY_VERIFY((editor = table->indexWidget(table->model()->index(2 - scroll, 0))) != nullptr);
            auto* const box = qobject_cast<QComboBox*>(editor);
            QVERIFY(box);
            QCOMPARE(box->currentText(), QLatin1String("Apple"));
        } else if (!table) {
            for (int pageRow = 0; pageRow < s.array.pageSizeShown(); ++pageRow) {
                auto* const box = qobject_cast<QComboBox*>(s.cellWidget(pageRow));
                QVERIFY(box);
                QCOMPARE(box->currentText(), QLatin1String(pageRow == 2 - scroll ? "Apple" : "Banana"));
            }
        }
        QString got;
        for (QString batch = s.events(800); !batch.isEmpty(); batch = s.events(800)) {
            got += batch;
            s.send(s.array.answer(batch));
        }
        QVERIFY(sessionSettled(s.session(), s.window));
        QVERIFY2(got.contains(QStringLiteral("{idRef \"%1\"}{value \"a\"}").arg(MatrixRuntime::valueId(2 - scroll))),
                 qPrintable(got));
        for (int row = 0; row < 7; ++row)
            QCOMPARE(s.array.cell(row), QLatin1String(row == 2 ? "a" : "b"));
        // Every page row shows what the runtime holds of its row.
        for (int pageRow = 0; pageRow < s.array.pageSizeShown(); ++pageRow) {
            Shared<NValue> const cell = s.node()->getValue(pageRow);
            QVERIFY(cell);
            QCOMPARE(cell->getAUIValue(), s.array.cell(scroll + pageRow));
            if (auto* const box = qobject_cast<QComboBox*>(s.cellWidget(pageRow)))
                QCOMPARE(box->currentText().left(1).toLower(), s.array.cell(scroll + pageRow));
        }
    }
};

ZEL_TEST(TestArrayQueuedValueFollowsItsRow);

} // namespace screenarraypaces

#include "tst_screenarraypaces.moc"
