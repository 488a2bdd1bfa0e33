#include "tests/common/testrunner.h"
#include "tests/view/rootfixture.h"
#include "tests/view/treefixture.h"
#include "view/actions/actionframe.h"
#include "view/forms/ndialog.h"
#include "view/forms/ndialoginfo.h"
#include "view/tables/ndragdropinfo.h"
#include "view/tree/schema/auiactions.h"
#include "view/windows/nwindow.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

// Dialog nodes (which window takes input, which fields want change events),
// their field information and the runtime's drag-and-drop answer.

namespace dialogs {

// A session whose orders are rendered as the View renders them after each
// message.
struct DialogSession : Session {
    int order = 0;
    DialogSession() { QVERIFY(render(QStringLiteral("{an 0 UserInterface 0 {} {}}"))); }
    bool render(QString const& orders)
    {
        bool const ok = parse(QStringLiteral("om %1 {%2}\n").arg(order++).arg(orders));
        view.updateGraphicalView();
        return ok;
    }
    NDialog* dialog(int id) const { return dynamic_cast<NDialog*>(node(id).node()); }
    NWindow* window(int id) const { return dynamic_cast<NWindow*>(node(id).node()); }
};

// "FieldInfo <id> {{nodeIdRef "<field>"}} {<a DialogEvent of each type>}"
QString fieldInfo(int id, int field, QStringList const& eventTypes)
{
    QString events;
    for (int i = 0; i < eventTypes.size(); ++i)
        events += QStringLiteral("{DialogEvent %1 {{dialogEventType \"%2\"}} {}}").arg(id * 10 + i).arg(eventTypes[i]);
    return QStringLiteral("FieldInfo %1 {{nodeIdRef \"%2\"}} {%3}").arg(id).arg(field).arg(events);
}

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    // "active" decides the window's current dialog; a dialog that is not
    // active after an update has every child finish its update, in order,
    // also when the value arrived before the widgets existed.
    void activation_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<bool>("current");
        QTest::addColumn<QStringList>("finished");
        QStringList const both{"afterUpdateDone 3", "afterUpdateDone 4"};
        QTest::newRow("active") << "{active \"1\"}" << true << QStringList();
        QTest::newRow("inactive") << "{active \"0\"}" << false << both;
        QTest::newRow("not received") << "" << false << QStringList();
    }
    void activation()
    {
        QFETCH(QString, attributes);
        QFETCH(bool, current);
        QFETCH(QStringList, finished);
        BuilderOverride actions(QStringLiteral("Action"), &Recorder<AuiAction>::build);
        DialogSession s;
        journal().clear();
        QVERIFY(s.render(QStringLiteral("{an 0 Window 1 {{name \"w1\"}} {{Dialog 2 {%1} "
                                        "{{Action 3 {} {}}{Action 4 {} {}}}}}}").arg(attributes)));
        // Each action passes its attributes on once its widgets exist.
        QStringList const created{"afterUpdateDone 3", "afterUpdateDone 4"};
        QCOMPARE(journal().filter(QStringLiteral("afterUpdateDone")), created + finished);
        QCOMPARE(s.window(1)->getCurrentDialog().node() == s.node(2).node(), current);
        QCOMPARE(s.window(1)->testFlag(NWindow::DialogAttached), current);

        // The runtime switches the dialog off, then on again.
        journal().clear();
        QVERIFY(s.render(QStringLiteral("{un 2 {{active \"0\"}}}")));
        QCOMPARE(journal().filter(QStringLiteral("afterUpdateDone")),
                 (QStringList{"afterUpdateDone 3", "afterUpdateDone 4"}));
        QVERIFY(!s.window(1)->getCurrentDialog());
        journal().clear();
        QVERIFY(s.render(QStringLiteral("{un 2 {{active \"1\"}}}")));
        QVERIFY(journal().filter(QStringLiteral("afterUpdateDone")).isEmpty());
        QCOMPARE(s.window(1)->getCurrentDialog().node(), s.node(2).node());
        QVERIFY(s.window(1)->testFlag(NWindow::DialogAttached));
    }

    // The active dialog lends the window's action panel its actions and
    // maps the panel to its own id; when it goes, the panel stays without an
    // owner and maps to no node, whatever node its id is given to next. A
    // dialog active after it keeps the panel mapped to itself.
    void goneDialogLeavesThePanelUnmapped_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("mapped");
        QTest::newRow("only dialog") << QString() << -1;
        QTest::newRow("another dialog took the panel")
            << QStringLiteral("{an 1 Dialog 3 {{active \"1\"}} {}}") << 3;
    }
    void goneDialogLeavesThePanelUnmapped()
    {
        QFETCH(QString, before);
        QFETCH(int, mapped);
        DialogSession s;
        QVERIFY(s.render(QStringLiteral("{an 0 Window 1 {{name \"w1\"}} {{Form 5 {} {}}"
                                        "{Dialog 2 {{active \"1\"}} {}}}}")));
        ActionFrame* panel = s.window(1)->getDialogActionFrame();
        QVERIFY(panel);
        QCOMPARE(s.view.getIdByQWidget(panel->widget()), 2);
        if (!before.isEmpty())
            QVERIFY(s.render(before));
        QVERIFY(s.render(QStringLiteral("{rn 2}")));
        QCOMPARE(s.view.getIdByQWidget(panel->widget()), mapped);
        QCOMPARE(panel->getOwner().node(), mapped < 0 ? nullptr : s.node(mapped).node());
        // The id of the dialog that went names a label now.
        QVERIFY(s.render(QStringLiteral("{an 5 Label 2 {{text \"x\"}} {}}")));
        QCOMPARE(s.view.getIdByQWidget(panel->widget()), mapped);
    }

    // The field infos register with their dialog info, which registers with
    // its dialog; a later dialog info replaces the first.
    void dialogInfoRegistration()
    {
        DialogSession s;
        QVERIFY(s.render(QStringLiteral("{an 0 Window 1 {} {{Dialog 2 {{active \"1\"}} {"
                                        "{DialogInfo 3 {{dialogType \"InputArray\"}} {{%1}}}}}}}")
                             .arg(fieldInfo(4, 20, {"OnChange"}))));
        NDialog* dialog = s.dialog(2);
        QCOMPARE(dialog->getDialogInfo().node(), s.node(3).node());
        QCOMPARE(dialog->getDialogInfo()->getFieldInfo(20).node(), s.node(4).node());
        QVERIFY(!dialog->getDialogInfo()->getFieldInfo(4));

        QVERIFY(s.render(QStringLiteral("{an 2 DialogInfo 5 {} {{%1}}}").arg(fieldInfo(6, 21, {}))));
        QCOMPARE(dialog->getDialogInfo().node(), s.node(5).node());
        QVERIFY(!dialog->isFieldOnChange(20));
        QVERIFY(dialog->getDialogInfo()->getFieldInfo(21));
    }

    // A field has the on-change flag when one of its DialogEvent children
    // is exactly "OnChange".
    void fieldOnChangeFlag_data()
    {
        QTest::addColumn<QStringList>("eventTypes");
        QTest::addColumn<bool>("onChange");
        QTest::newRow("action and change") << QStringList{"OnAction", "OnChange"} << true;
        QTest::newRow("change only") << QStringList{"OnChange"} << true;
        QTest::newRow("other types") << QStringList{"OnAction", "BeforeField"} << false;
        QTest::newRow("other case") << QStringList{"onChange"} << false;
        QTest::newRow("no events") << QStringList() << false;
    }
    void fieldOnChangeFlag()
    {
        QFETCH(QStringList, eventTypes);
        QFETCH(bool, onChange);
        DialogSession s;
        QVERIFY(s.render(QStringLiteral("{an 0 Window 1 {} {{Dialog 2 {{active \"1\"}} {{DialogInfo 3 {} {{%1}}}}}}}")
                             .arg(fieldInfo(4, 30, eventTypes))));
        QCOMPARE(dynamic_cast<NFieldInfo*>(s.node(4).node())->isOnChange(), onChange);
        QCOMPARE(s.dialog(2)->isFieldOnChange(30), onChange);
    }

    // A found answer is kept for the dialog's life; an id without field info
    // is looked up again. A later field info of the same field takes the
    // table's place.
    void onChangeCache()
    {
        DialogSession s;
        QVERIFY(s.render(QStringLiteral("{an 0 Window 1 {} {{Dialog 2 {{active \"1\"}} {{DialogInfo 3 {} {{%1}{%2}}}}}}}")
                             .arg(fieldInfo(4, 40, {"OnChange"}), fieldInfo(5, 41, {"OnAction"}))));
        NDialog* dialog = s.dialog(2);
        QVERIFY(dialog->isFieldOnChange(40));
        QVERIFY(!dialog->isFieldOnChange(41));
        QVERIFY(!dialog->isFieldOnChange(42));

        QVERIFY(s.render(QStringLiteral("{an 3 %1}{an 3 %2}")
                             .arg(fieldInfo(6, 40, {}), fieldInfo(7, 42, {"OnChange"}))));
        QCOMPARE(dialog->getDialogInfo()->getFieldInfo(40).node(), s.node(6).node());
        QVERIFY(dialog->isFieldOnChange(40)); // cached
        QVERIFY(dialog->isFieldOnChange(42)); // asked again
    }

    // Without dialog info, or in a destroyed dialog, no field wants change
    // events.
    void onChangeWithoutInfo()
    {
        DialogSession s;
        QVERIFY(s.render(QStringLiteral("{an 0 Window 1 {} {{Dialog 2 {{active \"1\"}} {}}}}")));
        QVERIFY(!s.dialog(2)->getDialogInfo());
        QVERIFY(!s.dialog(2)->isFieldOnChange(0));

        QVERIFY(s.render(QStringLiteral("{an 2 DialogInfo 3 {} {{%1}}}").arg(fieldInfo(4, 50, {"OnChange"}))));
        Shared<Node> const info = s.node(3);
        QVERIFY(s.render(QStringLiteral("{rn 3}")));
        QVERIFY(!dynamic_cast<NDialogInfo*>(info.node())->getFieldInfo(50));
    }

    // The newest drag-and-drop info is the View's; its "dndIdRef" names a
    // node of the View.
    void dragDropInfo_data()
    {
        QTest::addColumn<QString>("idRef");
        QTest::addColumn<int>("referenced");
        QTest::newRow("a window") << "1" << 1;
        QTest::newRow("no such node") << "77" << -1;
        QTest::newRow("not a number") << "x1" << 0;
    }
    void dragDropInfo()
    {
        QFETCH(QString, idRef);
        QFETCH(int, referenced);
        DialogSession s;
        QVERIFY(s.render(QStringLiteral("{an 0 Window 1 {} {}}{an 0 DragDropInfo 8 {{dndOperation \"move\"}} {}}")));
        auto* info = dynamic_cast<NDragDropInfo*>(s.node(8).node());
        QCOMPARE(s.view.getDragDropInfo().node(), info);
        QCOMPARE(info->getAUIDndOperation(), QStringLiteral("move"));

        QVERIFY(s.render(QStringLiteral("{un 8 {{dndIdRef \"%1\"}}}").arg(idRef)));
        QCOMPARE(info->getReferencedNode().node(), referenced < 0 ? nullptr : s.node(referenced).node());
        QVERIFY(s.render(QStringLiteral("{un 8 {{dndIdRef \"1\"}{dndAccepted \"1\"}}}")));
        QCOMPARE(info->getReferencedNode().node(), s.node(1).node());
        QVERIFY(info->getAUIDndAccepted());
    }

    // Removing the current info leaves the View without one; removing an
    // older one leaves the newer current.
    void dragDropInfoRemoval()
    {
        DialogSession s;
        QVERIFY(s.render(QStringLiteral("{an 0 DragDropInfo 8 {} {}}{an 0 DragDropInfo 9 {} {}}")));
        QCOMPARE(s.view.getDragDropInfo().node(), s.node(9).node());
        QVERIFY(s.render(QStringLiteral("{rn 8}")));
        QCOMPARE(s.view.getDragDropInfo().node(), s.node(9).node());
        Shared<Node> const last = s.node(9);
        QVERIFY(s.render(QStringLiteral("{rn 9}")));
        QVERIFY(!s.view.getDragDropInfo());
        QCOMPARE(last->refCount(), 1); // the View let go of it
    }
};

// Under QA automation a dialog presses its "qa_dialog_ready" action once
// its window is on screen: first when the session is idle, then every
// 500 ms; the eleventh failed check is reported.
class TestDialogReadiness : public QObject {
    Q_OBJECT

    struct ReadySession : ProgramSession {
        QSignalSpy errors{&view, &View::qaError};
        ReadySession(bool qa, QString const& active)
        {
            view.setQAActive(qa);
            connection.m_canSend = true;
            ok = parse(QStringLiteral("{an 0 UserInterface 0 {{name \"app\"}{currentWindow \"1\"}} "
                                      "{{Window 1 {{name \"w\"}} {{Form 5 {{name \"f\"}} {}}"
                                      "{Dialog 60 {{active \"1\"}} {{Action 61 {{name \"accept\"}{active \"1\"}} {}}"
                                      "{Action 62 {{name \"qa_dialog_ready\"}{active \"%1\"}} {}}}}}}}}")
                           .arg(active));
            view.updateGraphicalView();
        }
        QString sent() const { return connection.m_sent.join(QString()); }
        bool ok = false;
    };

private slots:
    void pressedOnceTheWindowShows()
    {
        ReadySession session(true, QStringLiteral("1"));
        QVERIFY(session.ok);
        QTRY_COMPARE_WITH_TIMEOUT(session.sent(), QStringLiteral("{ActionEvent 0{{idRef \"62\"}{fieldIdRef \"62\"}}{}}"), 3000);
        QVERIFY(session.node(1)->getMainWidget()->isVisible());
        // No second press may follow: time past the next check.
        QTest::qWait(600);
        QCOMPARE(session.sent(), QStringLiteral("{ActionEvent 0{{idRef \"62\"}{fieldIdRef \"62\"}}{}}"));
        QCOMPARE(session.errors.count(), 0);
    }

    void withoutQANothingIsPressed()
    {
        ReadySession session(false, QStringLiteral("1"));
        QVERIFY(session.ok);
        // Nothing may be pressed: time past the first checks.
        QTest::qWait(700);
        QCOMPARE(session.sent(), QString());
    }

    void elevenFailedChecksAreReported()
    {
        ReadySession session(true, QStringLiteral("0"));
        QVERIFY(session.ok);
        QElapsedTimer clock;
        clock.start();
        QTRY_COMPARE_WITH_TIMEOUT(session.errors.count(), 1, 9000);
        // The idle check and ten more, 500 ms apart.
        QVERIFY2(clock.elapsed() >= 4500, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(session.errors.first().first().toString(), QStringLiteral("qa_dialog_ready timeout"));
        // No second error may follow: time past the next check.
        QTest::qWait(700);
        QCOMPARE(session.errors.count(), 1);
        QCOMPARE(session.sent(), QString());
    }
};

ZEL_TEST(TestDialogs);
ZEL_TEST(TestDialogReadiness);

} // namespace dialogs

#include "tst_dialogs.moc"
