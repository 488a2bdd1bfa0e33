#include "controller/session/controllerui.h"
#include "exe-monitor/foundation/clock.h"
#include "tests/common/testrunner.h"
#include "tests/support/fixedclock.h"
#include "tests/view/formfixture.h"
#include "view/actions/localactionmanager.h"
#include "view/actions/nlocalaction.h"
#include "view/fields/fdateedit.h"
#include "view/fields/decoration.h"
#include "view/fields/formelement.h"
#include "view/widget/wcalendar.h"
#include "view/widget/wdateedit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>

#include <memory>

namespace dateedit {

// One DateEdit field (FormField 4, DateEdit 5) in window "w", in an input
// dialog that asks for its changes at once.
struct DateProgram {
    explicit DateProgram(QString const& fieldAttributes, QString const& dateAttributes = QString(),
                         QString const& rootAttributes = QString(), QString const& styles = QString())
        : program(QStringLiteral("{Form 2 {{name \"f\"}} {{Grid 3 {} {{FormField 4 {{name \"due\"}{colName \"due\"}"
                                 "{dialogType \"Input\"}%1} {{DateEdit 5 {{width \"12\"}%2} {}}}}}}}}"
                                 "{Dialog 30 {{active \"1\"}} {{DialogInfo 31 {{dialogType \"Input\"}} {"
                                 "{FieldInfo 32 {{nodeIdRef \"4\"}} {{DialogEvent 33 {{dialogEventType \"OnChange\"}} {}}}}}}}}")
                      .arg(fieldAttributes, dateAttributes),
                  rootAttributes, styles)
    {
    }
    ~DateProgram()
    {
        if (FDateEdit* date = adapter(); date && date->popupWindow())
            date->popupWindow()->hide();
    }

    FDateEdit* adapter() const
    {
        auto* holder = dynamic_cast<FormElement*>(program.node(4).node());
        return holder ? dynamic_cast<FDateEdit*>(holder->getFWidget()) : nullptr;
    }
    WDateEdit* frame() const { return adapter() ? adapter()->dateWidget() : nullptr; }
    bool popupShown() const { return adapter()->popupWindow() && adapter()->popupWindow()->isVisible(); }
    bool update(QString const& orders) { return program.session.parse(orders); }
    QString sent()
    {
        program.session.view.getControllerUI()->flush();
        return program.session.connection.m_sent.join(QLatin1Char('\n'));
    }

    FormProgram program;
};

class TestDateEdit : public QObject {
    Q_OBJECT
private slots:
    // The display format comes from the decoration's "format", else from
    // the root's "dbDate"; a choice in the calendar is written in it.
    void choiceInTheDisplayFormat_data()
    {
        QTest::addColumn<QString>("dateAttributes");
        QTest::addColumn<QString>("rootAttributes");
        QTest::addColumn<QString>("text");
        QTest::newRow("format") << "{format \"dd.mm.yyyy\"}" << "{dbDate \"MDY4/\"}" << "03.11.2026";
        QTest::newRow("dbDate") << QString() << "{dbDate \"DMY4-\"}" << "03-11-2026";
    }
    void choiceInTheDisplayFormat()
    {
        QFETCH(QString, dateAttributes);
        QFETCH(QString, rootAttributes);
        QFETCH(QString, text);
        DateProgram d(QStringLiteral("{active \"1\"}"), dateAttributes, rootAttributes);
        QVERIFY(d.adapter());
        d.adapter()->clicked();
        QVERIFY(d.popupShown());
        WCalendar* calendar = d.adapter()->calendar();
        calendar->setSelectedDate(QDate(2026, 11, 3));
        QCOMPARE(d.frame()->editor()->text(), text);
        emit calendar->activated(QDate(2026, 11, 3));
        QVERIFY(!d.popupShown());
        QCOMPARE(d.frame()->editor()->text(), text);
    }

    // An empty field opens on today, or on the first allowed day when today
    // is not allowed, and shows it at once; Escape restores the empty text
    // and sends nothing, a press outside the popup keeps the day.
    void emptyFieldOpensOnTodayOrTheFirstAllowedDay_data()
    {
        QTest::addColumn<QString>("include");
        QTest::addColumn<QString>("shown");
        QTest::newRow("all allowed") << QString() << "12/14/2026";
        QTest::newRow("today allowed") << "12/01/2026:12/31/2026" << "12/14/2026";
        QTest::newRow("today not allowed") << "01/05/2027|01/03/2027" << "01/03/2027";
    }
    void emptyFieldOpensOnTodayOrTheFirstAllowedDay()
    {
        QFETCH(QString, include);
        QFETCH(QString, shown);
        FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        QString const includeAttribute = include.isEmpty() ? QString() : QStringLiteral("{include \"%1\"}").arg(include);
        DateProgram d(QStringLiteral("{active \"1\"}") + includeAttribute, QStringLiteral("{format \"mm/dd/yyyy\"}"));
        WLineEdit* editor = d.frame()->editor();
        d.sent();
        d.adapter()->clicked();
        QCOMPARE(editor->text(), shown);
        QTest::keyClick(d.adapter()->calendar(), Qt::Key_Escape);
        QVERIFY(!d.popupShown());
        QCOMPARE(editor->text(), QString());
        QVERIFY(!d.sent().contains(QLatin1String("ConfigureEvent")));

        QTest::qWait(20);
        d.adapter()->clicked();
        QVERIFY(d.popupShown());
        QPoint const outside(d.adapter()->popupWindow()->width() + 5, 5);
        QTest::mousePress(d.adapter()->popupWindow(), Qt::LeftButton, Qt::NoModifier, outside);
        QVERIFY(!d.popupShown());
        QCOMPARE(editor->text(), shown);
    }

    // The runtime hears of a choice only when the text differs from the
    // text before opening.
    void choiceReportedOnlyWhenChanged()
    {
        DateProgram d(QStringLiteral("{active \"1\"}{value \"12/14/2026\"}"), QStringLiteral("{format \"mm/dd/yyyy\"}"));
        d.program.session.parse(QStringLiteral("{un 0 {{focus \"4\"}}}"));
        d.program.session.view.updateGraphicalView();
        d.sent();
        d.adapter()->clicked();
        emit d.adapter()->calendar()->activated(QDate(2026, 12, 14));
        QVERIFY(!d.sent().contains(QLatin1String("ConfigureEvent")));
        QTest::qWait(20);
        d.adapter()->clicked();
        d.adapter()->calendar()->setSelectedDate(QDate(2026, 12, 24));
        emit d.adapter()->calendar()->activated(QDate(2026, 12, 24));
        QCOMPARE(d.frame()->editor()->text(), QStringLiteral("12/24/2026"));
        QString const sent = d.sent();
        QVERIFY2(sent.contains(QLatin1String("{ConfigureEvent 0{{idRef \"4\"}{value \"12/24/2026\"}")), qPrintable(sent));
    }

    // The date the runtime selects as it gives the focus, and the day
    // picked in the calendar (back in the editor, selected), can be copied
    // and cut at once: the selection reaches the actions though the
    // program made it.
    void programSelectionCanBeCopied()
    {
        DateProgram d(QStringLiteral("{active \"1\"}{value \"12/14/2026\"}"), QStringLiteral("{format \"mm/dd/yyyy\"}"));
        QWidget* window = d.frame()->window();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        LocalActionManager* actions = d.program.session.view.getLocalActionManager();
        auto active = [actions](char const* name) { return actions->getAction(QLatin1String(name))->getAUIActive(); };
        WLineEdit* editor = d.frame()->editor();
        d.update(QStringLiteral("{un 4 {{cursor \"0\"}{cursor2 \"-1\"}}}{un 0 {{focus \"4\"}}}"));
        d.program.session.view.updateGraphicalView();
        QVERIFY(editor->hasFocus());
        QCOMPARE(editor->selectedText(), QStringLiteral("12/14/2026"));
        // The actions follow on the next turn of the event loop.
        QTRY_VERIFY(active("editcopy"));
        QVERIFY(active("editcut"));

        editor->deselect();
        QTRY_VERIFY(!active("editcopy"));
        d.adapter()->clicked();
        d.adapter()->calendar()->setSelectedDate(QDate(2026, 12, 24));
        emit d.adapter()->calendar()->activated(QDate(2026, 12, 24));
        QTRY_VERIFY(editor->hasFocus());
        QCOMPARE(editor->selectedText(), QStringLiteral("12/24/2026"));
        QTRY_VERIFY(active("editcopy"));
        QVERIFY(active("editcut"));
    }

    // The button and Alt+Down open the popup of an active field only, and
    // never that of a read-only one; the press that closed the popup does
    // not open it again for 10 ms.
    void whoOpensThePopup()
    {
        DateProgram d(QStringLiteral("{active \"0\"}{value \"12/14/2026\"}"), QStringLiteral("{format \"mm/dd/yyyy\"}"));
        WDateEditButton* button = d.frame()->button();
        WLineEdit* editor = d.frame()->editor();
        QVERIFY(!button->isEnabled());
        QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(!d.popupShown());

        d.update(QStringLiteral("{un 4 {{active \"1\"}}}{un 0 {{focus \"4\"}}}"));
        d.program.session.view.updateGraphicalView();
        QVERIFY(button->isEnabled());
        QTest::keyClick(editor, Qt::Key_Up, Qt::AltModifier);
        QVERIFY(d.popupShown());
        QTest::keyClick(d.adapter()->calendar(), Qt::Key_Escape);
        QVERIFY(!d.popupShown());
        QTest::mousePress(button, Qt::LeftButton);
        QVERIFY(!d.popupShown());
        QTest::mouseRelease(button, Qt::LeftButton);
        QTest::qWait(30);
        QTest::mousePress(button, Qt::LeftButton);
        QVERIFY(d.popupShown());
        QTest::keyClick(d.adapter()->calendar(), Qt::Key_Escape);

        d.update(QStringLiteral("{un 4 {{noEntry \"1\"}}}"));
        d.program.session.view.updateGraphicalView();
        QTest::qWait(30);
        QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
        QTest::mousePress(button, Qt::LeftButton);
        QVERIFY(!d.popupShown());
    }

    // A new "include" applies to the next opening.
    void includeUpdate()
    {
        FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        DateProgram d(QStringLiteral("{active \"1\"}{include \"today\"}"), QStringLiteral("{format \"mm/dd/yyyy\"}"));
        QVERIFY(d.adapter()->allowedDates().isAllowed(QDate(2026, 12, 14)));
        d.update(QStringLiteral("{un 4 {{include \"12/20/2026\"}}}"));
        QVERIFY(!d.adapter()->allowedDates().isAllowed(QDate(2026, 12, 14)));
        d.adapter()->clicked();
        QCOMPARE(d.frame()->editor()->text(), QStringLiteral("12/20/2026"));
        QCOMPARE(d.adapter()->calendar()->selectedDate(), QDate(2026, 12, 20));
    }

    // The cells of a screen array take their allowed days from the array's
    // "include" (their own value node has none), at creation and on every
    // change of it; a table's cell editor takes its column's.
    void includeOfAScreenArray()
    {
        FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        FormProgram program(QStringLiteral(
            "{Form 2 {{name \"f\"}} {{Grid 3 {} {{Matrix 4 {{name \"m\"}{colName \"m\"}{pageSize \"2\"}"
            "{bufferSize \"2\"}{size \"2\"}{offset \"0\"}{currentRow \"0\"}{dialogType \"InputArray\"}{active \"1\"}"
            "{stepY \"2\"}{include \"12/20/2026\"}} {{DateEdit 5 {{width \"12\"}{format \"mm/dd/yyyy\"}} {}}"
            "{ValueList 6 {} {{Value 10 {} {}}{Value 11 {} {}}}}}}"
            "{Table 20 {{bufferSize \"1\"}{size \"1\"}{dialogType \"InputArray\"}{active \"1\"}{posY \"6\"}} "
            "{{TableColumn 21 {{active \"1\"}{include \"12/22/2026\"}} {{DateEdit 22 {{format \"mm/dd/yyyy\"}} {}}"
            "{ValueList 23 {} {{Value 24 {} {}}}}}}}}}}}}"));
        QVERIFY(program.ok);
        {
            // The editor of the table's cell, made as the table makes it.
            auto* decoration = program.as<Decoration>(22);
            QVERIFY(decoration);
            std::unique_ptr<FWidget> editor(
                decoration->renderOneElement(Shared<FormElement>(program.as<FormElement>(24)), nullptr));
            std::unique_ptr<QWidget> const widget(editor ? editor->getWidget() : nullptr);
            auto* date = dynamic_cast<FDateEdit*>(editor.get());
            QVERIFY(date);
            QVERIFY(!date->allowedDates().isAllowed(QDate(2026, 12, 20)));
            QVERIFY(date->allowedDates().isAllowed(QDate(2026, 12, 22)));
        }
        for (int id : {10, 11}) {
            auto* cell = program.as<FormElement>(id);
            auto* date = cell ? dynamic_cast<FDateEdit*>(cell->getFWidget()) : nullptr;
            QVERIFY(date);
            QVERIFY(!date->allowedDates().isAllowed(QDate(2026, 12, 14)));
            QVERIFY(date->allowedDates().isAllowed(QDate(2026, 12, 20)));
        }
        auto* date = dynamic_cast<FDateEdit*>(program.as<FormElement>(10)->getFWidget());
        date->clicked();
        QVERIFY(date->popupWindow() && date->popupWindow()->isVisible());
        QCOMPARE(date->calendar()->selectedDate(), QDate(2026, 12, 20));
        QCOMPARE(date->dateWidget()->editor()->text(), QStringLiteral("12/20/2026"));
        QTest::keyClick(date->calendar(), Qt::Key_Escape);

        QVERIFY(program.session.parse(QStringLiteral("{un 4 {{include \"12/24/2026\"}}}")));
        QVERIFY(!date->allowedDates().isAllowed(QDate(2026, 12, 20)));
        QVERIFY(date->allowedDates().isAllowed(QDate(2026, 12, 24)));
    }

    // The editor is as wide as a date of the format, stretched to a wider
    // field; a "sample" decides instead. An update order recomputes it.
    void editorWidth()
    {
        DateProgram d(QStringLiteral("{active \"1\"}"), QStringLiteral("{format \"mm/dd/yyyy\"}"));
        QFontMetrics const metrics(d.frame()->editor()->font());
        int const date = metrics.horizontalAdvance(QStringLiteral("00/00/0000"));
        QCOMPARE(d.adapter()->getEditorPixelWidth(), qRound(12.0 * date / 10) + 4);
        QCOMPARE(d.frame()->editor()->sizeHint().width(), qRound(12.0 * date / 10) + 4);
        QCOMPARE(d.adapter()->getPixelWidth(), d.adapter()->getEditorPixelWidth() + d.frame()->button()->sizeHint().width());
        d.update(QStringLiteral("{un 5 {{width \"6\"}}}"));
        d.program.session.view.updateGraphicalView();
        QCOMPARE(d.frame()->editor()->sizeHint().width(), date + 4);
    }

    // Days off and the first day of the week come from the field's style.
    void styleOfTheCalendar()
    {
        DateProgram d(QStringLiteral("{active \"1\"}"), QString(), QString(),
                      styleList({{QStringLiteral("DateEdit"), QStringLiteral("daysOff"), QStringLiteral("friday")},
                                 {QStringLiteral("DateEdit"), QStringLiteral("firstDayOfWeek"),
                                  QStringLiteral("sunday")}}));
        d.adapter()->clicked();
        WCalendar* calendar = d.adapter()->calendar();
        QCOMPARE(calendar->firstDayOfWeek(), Qt::Sunday);
        // Only Friday is off: Saturday and Sunday look like Monday.
        QVERIFY(calendar->fridayColor() != calendar->mondayColor());
        QCOMPARE(calendar->saturdayColor(), calendar->mondayColor());
        QCOMPARE(calendar->sundayColor(), calendar->mondayColor());
    }
};

ZEL_TEST(TestDateEdit);

} // namespace dateedit

#include "tst_dateedit.moc"
