#include "controller/session/controllerui.h"
#include "tests/common/testrunner.h"
#include "tests/view/answerpace.h"
#include "tests/view/sessionsettle.h"
#include "tests/view/tables/arraysession.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <utility>

// The rows of a screen array a person can pick, shown as fields and as a
// table: nothing under the last row of data and nothing of an inactive
// array takes a click or a double click, and a double click that moves
// the focus from a field to a display array's row reaches the runtime as
// it does when the runtime answers at once.

namespace arrayrows {

QByteArray const EditRow = "{Edit 101{{width \"10\"}{posX \"1\"}{posY \"1\"}}{}}";
QByteArray const ButtonRow = "{RipBUTTON 101{{width \"6\"}{posX \"1\"}{posY \"1\"}{config \"go\"}}{}}";
QByteArray const BitmapRow = "{RipBMP 101{{width \"6\"}{posX \"1\"}{posY \"1\"}{config \"none.png go\"}}{}}";
// The actions 51 "go" (of the button rows) and 52 "accept".
QByteArray const Actions = "{Action 51{{name \"go\"}{active \"1\"}}{}}{Action 52{{name \"accept\"}{active \"1\"}}{}}";

// Where a person clicks a page row: the middle of its field, or of its
// row of the table.
std::pair<QWidget*, QPoint> rowPoint(ArraySession::Session& s, int pageRow)
{
    if (WMatrix* const table = s.table())
        return {table->viewport(), s.rowRect(pageRow).center()};
    QWidget* const field = s.cellWidget(pageRow);
    return {field, field ? field->rect().center() : QPoint()};
}

// What a gesture of the array sent: its row requests and actions.
QString sentOf(QString const& got)
{
    return QStringLiteral("rows %1, go %2, accept %3")
        .arg(got.count(QStringLiteral("currentRow")))
        .arg(got.count(QStringLiteral("{ActionEvent 0{{idRef \"51\"}")))
        .arg(got.count(QStringLiteral("{ActionEvent 0{{idRef \"52\"}")));
}

// A double click on a page row at a person's pace, the runtime answering
// each batch through `take` at once (the first click's between the
// clicks) or 0.6 s late.
void doubleClickAtThePace(ArraySession::Session& s, int pageRow, AnswerPace answer,
                          std::function<void(QString const&)> const& take)
{
    auto const [widget, at] = rowPoint(s, pageRow);
    QVERIFY(widget);
    TableSession::mouseOnViewport(widget, QEvent::MouseButtonPress, at, 1000);
    TableSession::mouseOnViewport(widget, QEvent::MouseButtonRelease, at, PersonsPressMs);
    if (answer == AnswerPace::AtOnce) {
        if (QString const batch = s.events(300); !batch.isEmpty())
            take(batch);
    }
    TableSession::mouseOnViewport(widget, QEvent::MouseButtonPress, at, 80);
    TableSession::mouseOnViewport(widget, QEvent::MouseButtonRelease, at, 80);
    for (QString batch = s.events(800); !batch.isEmpty(); batch = s.events(800))
        answerAtTheRuntimesPace(answer, [&] { take(batch); });
}

char const* modeName(int stepY)
{
    return stepY == 1 ? "in a table" : "fields";
}

// An array of 3 rows on a page of 5, row 0 current: a click or a double
// click under the last row (page row 3) asks for no row, performs no
// button's action and accepts nothing, in a display or input array or an
// Input, whether the array or a field below it holds the focus, and after
// an earlier batch's answer; the keyboard focus stays where it was. So
// does a right click there (whose menu is at most the current field's)
// and a middle click (which pastes into an Edit on X). An
// inactive array (its "active" 0, a field below current) takes none of its
// rows either. A click on row 2, a row of data, asks for it. (In a
// Construct every row is a query row.)
void addRowsThatTakeNone(int stepY)
{
    QTest::addColumn<int>("stepY");
    QTest::addColumn<QByteArray>("dialogType");
    QTest::addColumn<QByteArray>("decoration");
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("rows"); // of data
    QTest::addColumn<int>("pageRow");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<int>("button"); // a Qt::MouseButton
    QTest::addColumn<bool>("arrayCurrent");
    QTest::addColumn<bool>("afterAnEarlierBatch");
    QTest::addColumn<QString>("sent");
    QString const nothing = QStringLiteral("rows 0, go 0, accept 0");
    struct Kind {
        char const* name;
        QByteArray decoration;
    };
    QList<Kind> const kinds = {{"Edit", EditRow}, {"RipBUTTON", ButtonRow}, {"RipBMP", BitmapRow}};
        for (QByteArray const& type : {QByteArray("DisplayArray"), QByteArray("InputArray"), QByteArray("Input")}) {
            for (Kind const& kind : kinds) {
                for (bool const doubleClick : {false, true}) {
                    for (bool const arrayCurrent : {true, false}) {
                        for (bool const earlier : {false, true}) {
                            // A bitmap row takes the path of a button row.
                            if ((earlier && (doubleClick || !arrayCurrent))
                                || (kind.decoration == BitmapRow && (earlier || !arrayCurrent)))
                                continue;
                            QByteArray const name = QByteArray(kind.name) + " " + modeName(stepY) + ", " + type
                                + (doubleClick ? ", double click" : ", click") + " under the data"
                                + (arrayCurrent ? ", array current" : ", field current")
                                + (earlier ? ", after an earlier batch" : "");
                            QTest::newRow(name.constData())
                                << stepY << type << kind.decoration << true << 3 << 3 << doubleClick << int(Qt::LeftButton)
                                << arrayCurrent << earlier << nothing;
                        }
                    }
                }
            }
            struct OtherButton {
                char const* name;
                QByteArray decoration;
                Qt::MouseButton button;
                QList<bool> arrayCurrents;
            };
            QList<OtherButton> const otherButtons = {{"Edit", EditRow, Qt::RightButton, {true, false}},
                                                     {"RipBUTTON", ButtonRow, Qt::RightButton, {true, false}},
                                                     {"Edit", EditRow, Qt::MiddleButton, {true}}};
            for (OtherButton const& other : otherButtons) {
                for (bool const arrayCurrent : other.arrayCurrents) {
                    QByteArray const name = QByteArray(other.name) + " " + modeName(stepY) + ", " + type
                        + (other.button == Qt::RightButton ? ", right" : ", middle") + " click under the data"
                        + (arrayCurrent ? ", array current" : ", field current");
                    QTest::newRow(name.constData()) << stepY << type << other.decoration << true << 3 << 3 << false
                                                    << int(other.button) << arrayCurrent << false << nothing;
                }
            }
            for (bool const arrayCurrent : {true, false}) {
                QByteArray const name = QByteArray("Edit ") + modeName(stepY) + ", " + type
                    + ", click on the last row of data" + (arrayCurrent ? ", array current" : ", field current");
                QTest::newRow(name.constData()) << stepY << type << EditRow << true << 3 << 2 << false << int(Qt::LeftButton)
                                                << arrayCurrent << false << QStringLiteral("rows 1, go 0, accept 0");
            }
        }
        for (QByteArray const& type : {QByteArray("DisplayArray"), QByteArray("InputArray"), QByteArray("Input"),
                                       QByteArray("Construct")}) {
            for (bool const doubleClick : {false, true}) {
                QByteArray const name = QByteArray("Edit ") + modeName(stepY) + ", " + type + ", inactive, "
                    + (doubleClick ? "double click" : "click");
                QTest::newRow(name.constData()) << stepY << type << EditRow << false << 3 << 1 << doubleClick
                                                << int(Qt::LeftButton) << false << false << nothing;
            }
        }
        // An empty display array: the runtime leaves its current row at 0,
        // which holds no data, so row 0 is no row either.
        for (Kind const& kind : kinds) {
            for (bool const doubleClick : {false, true}) {
                for (bool const arrayCurrent : {true, false}) {
                    QByteArray const name = QByteArray(kind.name) + " " + modeName(stepY) + ", empty DisplayArray"
                        + (doubleClick ? ", double click" : ", click") + " on row 0"
                        + (arrayCurrent ? ", array current" : ", field current");
                    QTest::newRow(name.constData())
                        << stepY << QByteArray("DisplayArray") << kind.decoration << true << 0 << 0 << doubleClick
                        << int(Qt::LeftButton) << arrayCurrent << false << nothing;
                }
            }
        }
}

void runRowThatTakesNone()
{
    QFETCH(int, stepY);
    QFETCH(QByteArray, dialogType);
    QFETCH(QByteArray, decoration);
    QFETCH(bool, active);
    QFETCH(int, rows);
    QFETCH(int, pageRow);
    QFETCH(bool, doubleClick);
    QFETCH(int, button);
    QFETCH(bool, arrayCurrent);
    QFETCH(bool, afterAnEarlierBatch);
    QFETCH(QString, sent);
    MatrixRuntime::Options options;
    options.stepY = stepY;
    options.dialogType = dialogType;
    options.decoration = decoration;
    options.fieldFirst = !arrayCurrent;
    options.dialogChildren = Actions;
    if (active)
        options.rows = rows;
    else
        options.matrixAttributes = "{active \"0\"}";
    ArraySession::Session s(options);
    QVERIFY(s.start());
    QCOMPARE(s.node()->getAUIActive(), active);
    // What the runtime got, and answered.
    QString got;
    auto const take = [&](QString const& batch) {
        s.answer(batch);
        got += batch;
    };
    QString earlier;
    if (afterAnEarlierBatch) {
        s.session()->getControllerUI()->keyPress(QStringLiteral("F2"), -1);
        earlier = s.events();
        QVERIFY2(earlier.contains(QLatin1String("KeyEvent")), qPrintable(earlier));
    }
    auto const [widget, at] = rowPoint(s, pageRow);
    QVERIFY(widget);
    QWidget* const focus = QApplication::focusWidget();
    // A menu that opens is closed, as a person leaves it.
    TableSession::MenuCatcher catcher;
    ArraySession::clickAt(widget, at, doubleClick, Qt::MouseButton(button));
    if (afterAnEarlierBatch) {
        QString const meanwhile = s.events(300);
        QVERIFY2(meanwhile.isEmpty(), qPrintable(meanwhile));
        answerAtTheRuntimesPace(AnswerPace::Later, [&] { s.answer(earlier); });
    }
    for (QString batch = s.events(500); !batch.isEmpty(); batch = s.events(500))
        take(batch);
    QVERIFY(sessionSettled(s.session(), s.window));
    QCOMPARE(sentOf(got), sent);
    QCOMPARE(s.node()->getAUICurrentRow(), sent == QLatin1String("rows 1, go 0, accept 0") ? pageRow : 0);
    // Nothing else went either (not the field's value, not a caret),
    // and the keys still go where they went.
    if (sent.startsWith(QLatin1String("rows 0"))) {
        QVERIFY2(got.isEmpty(), qPrintable(got));
        QCOMPARE(QApplication::focusWidget(), focus);
    }
}

// The rows of an array shown as fields, and as a table, that take no click.
class TestArrayFieldRowsNotPicked : public QObject {
    Q_OBJECT
private slots:
    void pressOnARowThatTakesNone_data() { addRowsThatTakeNone(2); }
    void pressOnARowThatTakesNone() { runRowThatTakesNone(); }
};

class TestArrayTableRowsNotPicked : public QObject {
    Q_OBJECT
private slots:
    void pressOnARowThatTakesNone_data() { addRowsThatTakeNone(1); }
    void pressOnARowThatTakesNone() { runRowThatTakesNone(); }
};

class TestArrayRowsLook : public QObject {
    Q_OBJECT
private slots:
    // A RipBUTTON row under the last row of data of an array shown as
    // fields shows no button: no label, no face (its pixels are all of one
    // colour), where a row of data shows its label, also once the array
    // grew to that row. An empty display array's row 0, its current row
    // though it holds no data, shows nothing either.
    void buttonRowUnderTheDataShowsNothing_data()
    {
        QTest::addColumn<QByteArray>("dialogType");
        QTest::addColumn<int>("rows");
        for (QByteArray const& type : {QByteArray("DisplayArray"), QByteArray("InputArray"), QByteArray("Input")})
            QTest::newRow(type.constData()) << type << 3;
        QTest::newRow("empty DisplayArray") << QByteArray("DisplayArray") << 0;
    }
    void buttonRowUnderTheDataShowsNothing()
    {
        QFETCH(QByteArray, dialogType);
        QFETCH(int, rows);
        MatrixRuntime::Options options;
        options.dialogType = dialogType;
        options.decoration = ButtonRow;
        options.dialogChildren = Actions;
        options.rows = rows;
        ArraySession::Session s(options);
        QVERIFY(s.start());
        auto const colours = [&](int pageRow) {
            QWidget* const button = s.cellWidget(pageRow);
            QImage const image = button ? button->grab().toImage() : QImage();
            QSet<QRgb> seen;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    seen.insert(image.pixel(x, y));
            }
            return seen.size();
        };
        if (rows > 0)
            QVERIFY(colours(rows - 1) > 1);
        QCOMPARE(colours(rows), 1);
        QCOMPARE(colours(rows + 1), 1);
        // The array grows by a row; the runtime sends no value it holds
        // already: the new row of data shows its button again.
        s.send(s.array.order(QByteArray("{un 100{{size \"") + QByteArray::number(rows + 1) + "\"}}}"));
        QTRY_VERIFY(colours(rows) > 1);
        QCOMPARE(colours(rows + 1), 1);
        QVERIFY(s.cellWidget(rows)->isEnabled());
    }
};

// A double click on row 1 of a display array while a field below it is
// current: the field hands in its caret as it leaves, before the row, and
// the double click accepts the row, whenever the runtime answers; the
// records and the screen are those of the runtime answering at once.
class TestArrayRowLeavingAField : public QObject {
    Q_OBJECT
private slots:
    void doubleClickFromAFieldAtTheRuntimesPace_data()
    {
        QTest::addColumn<int>("stepY");
        QTest::newRow("fields") << 2;
        QTest::newRow("in a table") << 1;
    }
    void doubleClickFromAFieldAtTheRuntimesPace()
    {
        QFETCH(int, stepY);
        MatrixRuntime::Options options;
        options.stepY = stepY;
        options.dialogType = "DisplayArray";
        options.fieldFirst = true;
        options.dialogChildren = Actions;
        struct Play {
            QString got;
            bool arrayCurrent = false;
            int currentRow = -1;
        };
        auto const play = [&](AnswerPace pace) {
            Play result;
            ArraySession::Session s(options);
            if (!s.start())
                return result;
            auto const take = [&](QString const& batch) {
                s.answer(batch);
                result.got += batch;
            };
            // The person put the field's caret after its text first.
            Node* const field = s.session()->getNode(MatrixRuntime::FieldId).node();
            QWidget* const fieldWidget = field ? field->getMainWidget() : nullptr;
            auto* edit = qobject_cast<QLineEdit*>(fieldWidget);
            if (!edit && fieldWidget)
                edit = fieldWidget->findChild<QLineEdit*>();
            if (!edit)
                return result;
            ArraySession::clickAt(edit, ArraySession::pointAtCharacter(edit, 1), false);
            s.settle(300);
            doubleClickAtThePace(s, 1, pace, take);
            if (QTest::currentTestFailed() || !sessionSettled(s.session(), s.window))
                return result;
            result.arrayCurrent = s.session()->getCurrentNode().node() == s.node().data();
            result.currentRow = s.node()->getAUICurrentRow();
            return result;
        };
        Play const atOnce = play(AnswerPace::AtOnce);
        QCOMPARE(sentOf(atOnce.got), QStringLiteral("rows 1, go 0, accept 1"));
        QVERIFY(atOnce.arrayCurrent);
        QCOMPARE(atOnce.currentRow, 1);
        // The field's caret goes once, before the row.
        QString const caret = QStringLiteral("{idRef \"%1\"}{cursor").arg(MatrixRuntime::FieldId);
        QVERIFY2(atOnce.got.count(caret) == 1 && atOnce.got.indexOf(caret) < atOnce.got.indexOf(QLatin1String("currentRow")),
                 qPrintable(atOnce.got));
        Play const late = play(AnswerPace::Later);
        QCOMPARE(late.got, atOnce.got);
        QCOMPARE(late.arrayCurrent, atOnce.arrayCurrent);
        QCOMPARE(late.currentRow, atOnce.currentRow);
    }
};

// A double click on a RipBUTTON or RipBMP row of a display array shown as
// fields is one click on it: its row is asked for once (not the current
// row's), the action goes once and no row is accepted, whenever the
// runtime answers.
class TestArrayButtonRowDoubleClick : public QObject {
    Q_OBJECT
private slots:
    void doubleClickIsOneClick_data()
    {
        QTest::addColumn<QByteArray>("decoration");
        QTest::addColumn<int>("pageRow");
        QTest::addColumn<AnswerPace>("answer");
        for (QByteArray const& decoration : {ButtonRow, BitmapRow}) {
            for (int const pageRow : {1, 0}) {
                for (AnswerPace const answer : {AnswerPace::AtOnce, AnswerPace::Later}) {
                    QByteArray const name = QByteArray(decoration == ButtonRow ? "RipBUTTON" : "RipBMP") + ", row "
                        + QByteArray::number(pageRow) + ", " + answerPaceName(answer);
                    QTest::newRow(name.constData()) << decoration << pageRow << answer;
                }
            }
        }
    }
    void doubleClickIsOneClick()
    {
        QFETCH(QByteArray, decoration);
        QFETCH(int, pageRow);
        QFETCH(AnswerPace, answer);
        MatrixRuntime::Options options;
        options.dialogType = "DisplayArray";
        options.decoration = decoration;
        options.dialogChildren = Actions;
        ArraySession::Session s(options);
        QVERIFY(s.start());
        QString got;
        auto const take = [&](QString const& batch) {
            s.answer(batch);
            got += batch;
        };
        doubleClickAtThePace(s, pageRow, answer, take);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(sessionSettled(s.session(), s.window));
        QCOMPARE(sentOf(got), QStringLiteral("rows %1, go 1, accept 0").arg(pageRow == 0 ? 0 : 1));
        QCOMPARE(s.node()->getAUICurrentRow(), pageRow);
    }
};

ZEL_TEST(TestArrayFieldRowsNotPicked);
ZEL_TEST(TestArrayTableRowsNotPicked);
ZEL_TEST(TestArrayRowsLook);
ZEL_TEST(TestArrayRowLeavingAField);
ZEL_TEST(TestArrayButtonRowDoubleClick);

} // namespace arrayrows

#include "tst_arrayrows.moc"
