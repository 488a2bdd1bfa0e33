#include "controller/session/controllerui.h"
#include "tests/common/testrunner.h"
#include "tests/view/formfixture.h"
#include "view/fields/decoration.h"
#include "view/fields/formelement.h"
#include "view/fields/fprogressbar.h"
#include "view/fields/fslider.h"
#include "view/fields/fspinedit.h"
#include "view/fields/ftimeedit.h"
#include "view/fields/nspinedit.h"
#include "view/fields/ntimeedit.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QTest>

namespace numberfields {

// One field (FormField 4, its decoration 5) in window "w", on-change in an
// Input dialog, and a second field (6) that holds the runtime's focus.
struct NumberProgram {
    NumberProgram(QString const& decoration, QString const& fieldAttributes = QStringLiteral("{value \"7\"}"))
        : program(QStringLiteral("{Form 2 {{name \"f\"}} {{Grid 3 {} {"
                                 "{FormField 4 {{name \"n\"}{colName \"n\"}{active \"1\"}{dialogType \"Input\"}%1} {%2}}"
                                 "{FormField 6 {{name \"e\"}{colName \"e\"}{active \"1\"}{dialogType \"Input\"}} "
                                 "{{Edit 7 {{posY \"1\"}} {}}}}}}}}"
                                 "{Dialog 30 {{active \"1\"}} {{DialogInfo 31 {{dialogType \"Input\"}} {"
                                 "{FieldInfo 32 {{nodeIdRef \"4\"}} {{DialogEvent 33 {{dialogEventType \"OnChange\"}} {}}}}}}}}")
                      .arg(fieldAttributes, decoration),
                  QStringLiteral("{focus \"6\"}{currentWindow \"1\"}"))
    {
        program.window()->getMainWidget()->show();
    }

    template <class F>
    F* adapter() const
    {
        auto* holder = dynamic_cast<FormElement*>(program.node(4).node());
        return holder ? dynamic_cast<F*>(holder->getFWidget()) : nullptr;
    }
    // An order of the runtime and the render pass after it.
    bool update(QString const& orders)
    {
        bool const ok = program.session.parse(orders);
        program.session.view.updateGraphicalView();
        return ok;
    }
    // The batches sent since the last call, after the session's timers ran.
    QString sent()
    {
        QCoreApplication::processEvents();
        program.session.view.getControllerUI()->flush();
        QString const batches = program.session.connection.m_sent.join(QLatin1Char('\n'));
        program.session.connection.m_sent.clear();
        return batches;
    }

    FormProgram program;
};

QString value(QString const& text)
{
    return QStringLiteral("{ConfigureEvent 0{{idRef \"4\"}{value \"%1\"}}{}}").arg(text);
}

class TestNumberFields : public QObject {
    Q_OBJECT
private slots:
    // Without the runtime's range and step a slider runs from 0 to 100 in
    // steps of 1; "step" sets ticks, arrow and page steps alike.
    void sliderRangeAndStep_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("step");
        QTest::newRow("defaults") << "" << 0 << 100 << 1;
        QTest::newRow("runtime's") << "{valueMin \"-50\"}{valueMax \"50\"}{step \"10\"}" << -50 << 50 << 10;
        QTest::newRow("not numbers") << "{valueMin \"x\"}{valueMax \"80\"}{step \"y\"}" << 0 << 80 << 0;
    }
    void sliderRangeAndStep()
    {
        QFETCH(QString, attributes);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, step);
        NumberProgram p(QStringLiteral("{Slider 5 {{width \"20\"}%1} {}}").arg(attributes));
        WSlider* slider = p.adapter<FSlider>()->slider();
        QCOMPARE(slider->minimum(), minimum);
        QCOMPARE(slider->maximum(), maximum);
        QCOMPARE(slider->tickInterval(), step);
        QCOMPARE(slider->singleStep(), step);
        QCOMPARE(slider->pageStep(), step);
        QCOMPARE(slider->value(), 7);
    }

    // The orientation is the one the slider was made with.
    void sliderOrientationIsFixedAtCreation()
    {
        NumberProgram horizontal(QStringLiteral("{Slider 5 {{width \"20\"}} {}}"));
        QCOMPARE(horizontal.adapter<FSlider>()->slider()->orientation(), Qt::Horizontal);
        QVERIFY(horizontal.update(QStringLiteral("{un 5 {{orientation \"vertical\"}}}")));
        QCOMPARE(horizontal.adapter<FSlider>()->slider()->orientation(), Qt::Horizontal);
        NumberProgram vertical(QStringLiteral("{Slider 5 {{orientation \"vertical\"}} {}}"));
        QCOMPARE(vertical.adapter<FSlider>()->slider()->orientation(), Qt::Vertical);
    }

    // A read-only slider takes no key and no release; a press on it while
    // it is current is consumed.
    void readOnlySliderIgnoresTheUser()
    {
        NumberProgram p(QStringLiteral("{Slider 5 {{width \"20\"}} {}}"));
        QVERIFY(p.update(QStringLiteral("{un 4 {{noEntry \"1\"}}}{un 0 {{focus \"4\"}}}")));
        WSlider* slider = p.adapter<FSlider>()->slider();
        QTest::keyClick(slider, Qt::Key_Right);
        QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(slider->width() - 2, slider->height() / 2));
        QCOMPARE(slider->value(), 7);
        QCOMPARE(p.sent(), QString());
    }

    // A spin box without the runtime's range spans -100000000 to 100000000;
    // numbers that are not read as 0; "isPassword" hides the digits.
    void spinEditAttributes()
    {
        NumberProgram p(QStringLiteral("{SpinEdit 5 {{width \"6\"}} {}}"));
        WSpinEdit* spin = p.adapter<FSpinEdit>()->spinBox();
        QCOMPARE(spin->minimum(), -100000000);
        QCOMPARE(spin->maximum(), 100000000);
        QCOMPARE(spin->value(), 7);
        QCOMPARE(spin->editor()->objectName(), QStringLiteral("w_FormField_n_FIELD"));
        QVERIFY(p.update(QStringLiteral("{un 4 {{value \"many\"}}}{un 5 {{step \"x\"}{isPassword \"1\"}}}")));
        QCOMPARE(spin->value(), 0);
        QCOMPARE(spin->singleStep(), 0);
        QCOMPARE(spin->editor()->echoMode(), QLineEdit::Password);
        // A change of the runtime's is not sent back.
        QCOMPARE(p.sent(), QString());
    }

    // A change made while another field holds the focus waits for the
    // focus; then it goes at once.
    void changeOffFocusReportedAtFocus_data()
    {
        QTest::addColumn<QString>("decoration");
        QTest::addColumn<QString>("after");
        QTest::newRow("SpinEdit") << "{SpinEdit 5 {{width \"6\"}} {}}" << "8";
        QTest::newRow("Slider") << "{Slider 5 {{width \"20\"}} {}}" << "8";
    }
    void changeOffFocusReportedAtFocus()
    {
        QFETCH(QString, decoration);
        QFETCH(QString, after);
        NumberProgram p(decoration);
        QWidget* widget = p.adapter<FWidget>()->getWidget();
        QTest::keyClick(widget, Qt::Key_Up);
        QCOMPARE(p.sent(), QString());
        QVERIFY(p.update(QStringLiteral("{un 0 {{focus \"4\"}}}")));
        QString const batch = p.sent();
        QVERIFY2(batch.startsWith(value(after).chopped(4)), qPrintable(batch));
    }

    // The runtime's time is "hh:mm:ss" in 24 hours; anything else shows
    // midnight.
    void readTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("time");
        QTest::newRow("a time") << "13:05:09" << QTime(13, 5, 9);
        QTest::newRow("the last second") << "23:59:59" << QTime(23, 59, 59);
        QTest::newRow("empty") << "" << QTime(0, 0);
        QTest::newRow("hour 24") << "24:00:00" << QTime(0, 0);
        QTest::newRow("minute 60") << "12:60:00" << QTime(0, 0);
        QTest::newRow("one-digit hour") << "7:08:09" << QTime(0, 0);
        QTest::newRow("fraction") << "07:08:09.5" << QTime(0, 0);
        QTest::newRow("no seconds") << "07:08" << QTime(0, 0);
        QTest::newRow("other separators") << "07.08.09" << QTime(0, 0);
        QTest::newRow("not digits") << "ab:cd:ef" << QTime(0, 0);
        QTest::newRow("non-ASCII digits") << QString::fromUtf8("١٢:00:00") << QTime(0, 0);
    }
    void readTime()
    {
        QFETCH(QString, text);
        QFETCH(QTime, time);
        QCOMPARE(FTimeEdit::readTime(text), time);
    }

    // The time field's default width is a time's, whatever its width in
    // characters; the spin field's that many digits.
    void defaultWidths()
    {
        NumberProgram time(QStringLiteral("{TimeEdit 5 {{width \"30\"}} {}}"));
        auto* timeNode = dynamic_cast<NTimeEdit*>(time.program.node(5).node());
        QFontMetrics const metrics(QApplication::font());
        QCOMPARE(timeNode->getDefaultPixelWidth(metrics, 30), metrics.boundingRect(QStringLiteral("00:00:00")).width());
        QCOMPARE(timeNode->getDefaultPixelWidth(metrics, 2), metrics.boundingRect(QStringLiteral("00:00:00")).width());
        NumberProgram spin(QStringLiteral("{SpinEdit 5 {{width \"6\"}} {}}"));
        auto* spinNode = dynamic_cast<NSpinEdit*>(spin.program.node(5).node());
        QCOMPARE(spinNode->getDefaultPixelWidth(metrics, 6), metrics.boundingRect(QStringLiteral("000000")).width());
    }

    // A field's width is measured once per process for what it depends on:
    // an Edit and a spin or time field of the same width and font, built in
    // either order, each measure their own text (digits, a time, "M"s).
    void widthsWhateverKindCameFirst_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("width"); // one per row: the measures stay for the process
        QTest::newRow("edit, then spin") << "Edit" << "SpinEdit" << 11;
        QTest::newRow("spin, then edit") << "SpinEdit" << "Edit" << 12;
        QTest::newRow("edit, then time") << "Edit" << "TimeEdit" << 13;
        QTest::newRow("time, then edit") << "TimeEdit" << "Edit" << 14;
        QTest::newRow("time, then spin") << "TimeEdit" << "SpinEdit" << 15;
    }
    void widthsWhateverKindCameFirst()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, width);
        FormProgram program(QStringLiteral("{Form 2 {{name \"f\"}} {{Grid 3 {} {"
                                           "{FormField 4 {{name \"a\"}{colName \"a\"}} {{%1 5 {{width \"%3\"}} {}}}}"
                                           "{FormField 6 {{name \"b\"}{colName \"b\"}} "
                                           "{{%2 7 {{posY \"1\"}{width \"%3\"}} {}}}}}}}}")
                                .arg(first, second)
                                .arg(width));
        QVERIFY(program.ok);
        for (int id : {4, 6}) {
            auto* const holder = dynamic_cast<FormElement*>(program.node(id).node());
            FWidget* const adapter = holder ? holder->getFWidget() : nullptr;
            QVERIFY(adapter && adapter->getWidget());
            Decoration const* const decoration = adapter->getDecoration().data();
            QFontMetrics const metrics(adapter->getWidget()->font());
            int const own = decoration->getPixelWidth(metrics, decoration->getAdjustedWidth());
            QCOMPARE(adapter->FWidget::getPixelWidth(), own + 2 * adapter->getFrameWidth());
        }
    }

    // Copying copies the value as the runtime reads it: a progress bar's
    // value text, not a percentage; a time in 24 hours; a slider's number.
    void copyToClipboard_data()
    {
        QTest::addColumn<QString>("decoration");
        QTest::addColumn<QString>("fieldValue");
        QTest::addColumn<QString>("copied");
        QTest::newRow("ProgressBar") << "{ProgressBar 5 {{width \"20\"}} {}}" << "150" << "150";
        QTest::newRow("TimeEdit") << "{TimeEdit 5 {} {}}" << "13:05:09" << "13:05:09";
        QTest::newRow("Slider") << "{Slider 5 {} {}}" << "35" << "35";
        QTest::newRow("TimeEdit, password") << "{TimeEdit 5 {{isPassword \"1\"}} {}}" << "13:05:09" << "";
    }
    void copyToClipboard()
    {
        QFETCH(QString, decoration);
        QFETCH(QString, fieldValue);
        QFETCH(QString, copied);
        NumberProgram p(decoration, QStringLiteral("{value \"%1\"}").arg(fieldValue));
        QApplication::clipboard()->clear();
        p.adapter<FWidget>()->copyToClipboard();
        QCOMPARE(QApplication::clipboard()->text(), copied);
    }

    // The node reads the bar's range as 0 to 100 while the runtime sent
    // none, without counting it as received.
    void progressBarDefaultRange()
    {
        NumberProgram p(QStringLiteral("{ProgressBar 5 {} {}}"));
        Node* bar = p.program.node(5).node();
        QCOMPARE(bar->getAttribute(NAttr::ValueMin), QStringLiteral("0"));
        QCOMPARE(bar->getAttribute(NAttr::ValueMax), QStringLiteral("100"));
        QVERIFY(!bar->containsAttribute(NAttr::ValueMax));
        QVERIFY(p.adapter<FProgressBar>()->isReadOnly());
    }
};

ZEL_TEST(TestNumberFields);

} // namespace numberfields

#include "tst_numberfields.moc"
