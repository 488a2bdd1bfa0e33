#include "tests/common/testrunner.h"
#include "tests/view/boxfixture.h"
#include "view/forms/boxcontainer.h"
#include "view/forms/ngroup.h"
#include "view/tools/nodeselection.h"
#include "view/widget/wboxlayout.h"
#include "view/widget/wlabel.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimerEvent>

namespace nodeselection {

// A grid with two buttons (21, 22) and a column (23) holding a third (24).
struct SelectionSession : FormSession {
    SelectionSession()
        : FormSession(QStringLiteral("{Button 21 {} {}}{Button 22 {} {}}"
                                     "{VBox 23 {} {{Button 24 {} {}}}}"))
    {
    }
    NodeSelection* selection() { return view.getNodeSelection(); }
    QWidget* widget(int id) const { return node(id)->getMainWidget(); }
    // One tick of the blink timer; false when none runs.
    bool tick()
    {
        int const id = selection()->getTimerId();
        if (!id)
            return false;
        QTimerEvent event(id);
        QCoreApplication::sendEvent(selection(), &event);
        return true;
    }
};

bool isRed(QWidget* widget)
{
    return widget->autoFillBackground() && widget->palette().color(widget->backgroundRole()) == QColor(Qt::red);
}

// The selection of the tools and its blinking: what blinks, the rhythm of
// nine ticks and what is put back.
class TestNodeSelection : public QObject {
    Q_OBJECT
private slots:
    void selectingOnce()
    {
        SelectionSession session;
        QVERIFY(session.ok);
        QVERIFY(session.view.getNodeSelection() == session.selection());
        NodeSelection* selection = session.selection();
        selection->setNodeSelection(session.node(21), true);
        selection->setNodeSelection(session.node(21), true);
        QCOMPARE(selection->getSelection().size(), 1);
        QCOMPARE(selection->getBlinkList().size(), 1);
        selection->setSelection({session.node(22), session.node(21), session.node(22), Shared<Node>()});
        QCOMPARE(selection->getSelection(), QList<Shared<Node>>({session.node(22), session.node(21)}));
        QCOMPARE(selection->getBlinkList().size(), 2);
        selection->setSelection({});
        QVERIFY(selection->getSelection().isEmpty());
        QVERIFY(selection->getBlinkList().isEmpty());
    }

    // Off, on, off, on, off, on, off, on, off: then the timer stops and the
    // widget has its palette, fill and enabled state from before.
    void nineTicks()
    {
        SelectionSession session;
        QWidget* button = session.widget(21);
        button->setEnabled(false);
        QPalette const before = button->palette();
        session.selection()->setNodeSelection(session.node(21), true);
        QVERIFY(button->isEnabled());
        QString phases;
        while (session.tick())
            phases += isRed(button) ? QLatin1Char('+') : QLatin1Char('-');
        QCOMPARE(phases, QStringLiteral("-+-+-+-+-"));
        QVERIFY(!button->isEnabled());
        QVERIFY(!button->autoFillBackground());
        QCOMPARE(button->palette(), before);
        QCOMPARE(session.selection()->getBlinkList().size(), 1); // quiet, kept
    }

    // A box shows its debug frames in the highlighted phases.
    void boxFrames()
    {
        SelectionSession session;
        auto* layout = dynamic_cast<BoxContainer*>(session.node(23).node())->getBoxLayout();
        session.selection()->setNodeSelection(session.node(23), true);
        QVERIFY(layout->isDebugOn());
        QString phases;
        while (session.tick())
            phases += layout->isDebugOn() ? QLatin1Char('+') : QLatin1Char('-');
        QCOMPARE(phases, QStringLiteral("-+-+-+-+-"));
        QVERIFY(session.widget(23)->findChildren<QFrame*>().isEmpty());
    }

    // A group blinks its box, whether its children lie in its own grid or
    // in its parent's, never the grid that holds them.
    void groupBox_data()
    {
        QTest::addColumn<QString>("children");
        QTest::addColumn<int>("group");
        QTest::newRow("own grid") << QStringLiteral("{Group 25 {} {{Button 26 {} {}}}}") << 25;
        QTest::newRow("children in the parent's grid")
            << QStringLiteral("{Group 25 {} {{Group 27 {{gridChildrenInParent \"1\"}} {{Button 28 {} {}}}}}}") << 27;
    }
    void groupBox()
    {
        QFETCH(QString, children);
        QFETCH(int, group);
        FormSession session(children);
        QVERIFY(session.ok);
        auto* const node = session.as<NGroup>(group);
        QVERIFY(node && node->getFrame());
        WGroupBox* const box = node->getFrame()->getGroupBox();
        NodeSelection* const selection = session.view.getNodeSelection();
        selection->setNodeSelection(session.node(group), true);
        QCOMPARE(selection->getBlinkList().size(), 1);
        QCOMPARE(selection->getBlinkList().first()->widget.data(), static_cast<QWidget*>(box));
        QString phases;
        while (int const id = selection->getTimerId()) {
            QTimerEvent event(id);
            QCoreApplication::sendEvent(selection, &event);
            phases += isRed(box) ? QLatin1Char('+') : QLatin1Char('-');
            QVERIFY(!isRed(node->getMainWidget()));
        }
        QCOMPARE(phases, QStringLiteral("-+-+-+-+-"));
    }

    // A form field blinks through its line edit; a screen array shown as
    // fields blinks every cell's line edit when its decoration is chosen.
    // Disabled fields are enabled while the records are made and disabled
    // again when they are put back.
    void fieldsAndArrayCells()
    {
        FormSession session(QStringLiteral(
            "{FormField 30 {} {{Edit 31 {{width \"8\"}} {}}}}"
            "{Matrix 40 {{pageSize \"2\"}{stepY \"2\"}{bufferSize \"2\"}{size \"2\"}} {{Edit 41 {{width \"8\"}} {}}"
            "{ValueList 42 {} {{Value 43 {{value \"a\"}} {}}{Value 44 {{value \"b\"}} {}}}}}}"));
        QVERIFY(session.ok);
        auto lineEdit = [&session](int id) {
            QWidget* const widget = session.node(id)->getMainWidget();
            auto* const edit = qobject_cast<QLineEdit*>(widget);
            return edit ? edit : (widget ? widget->findChild<QLineEdit*>() : nullptr);
        };
        QList<QLineEdit*> const edits{lineEdit(30), lineEdit(43), lineEdit(44)};
        for (QLineEdit* edit : edits) {
            QVERIFY(edit);
            edit->setEnabled(false);
        }
        NodeSelection* const selection = session.view.getNodeSelection();
        selection->setSelection({session.node(30), session.node(41)});
        QCOMPARE(selection->getBlinkList().size(), 3);
        for (QLineEdit* edit : edits)
            QVERIFY(edit->isEnabled());
        int const id = selection->getTimerId();
        QVERIFY(id);
        QString phases;
        for (int tick = 0; tick < 9 && selection->getTimerId(); ++tick) {
            QTimerEvent event(selection->getTimerId());
            QCoreApplication::sendEvent(selection, &event);
            QString phase;
            for (QLineEdit* edit : edits)
                phase += isRed(edit) ? QLatin1Char('+') : QLatin1Char('-');
            phases += phase + QLatin1Char(' ');
        }
        QCOMPARE(phases, QStringLiteral("--- +++ --- +++ --- +++ --- +++ --- "));
        for (QLineEdit* edit : edits)
            QVERIFY(!edit->isEnabled());
    }

    // A separate screen array's label cells blink in the label's blink
    // colour and keep their own background after.
    void arrayLabelsBlink()
    {
        FormSession session(QStringLiteral(
            "{Matrix 50 {{pageSize \"2\"}{stepY \"2\"}{bufferSize \"2\"}{size \"2\"}} {{Label 51 {{width \"8\"}} {}}"
            "{ValueList 52 {} {{Value 53 {{value \"a\"}} {}}{Value 54 {{value \"b\"}} {}}}}}}"));
        QVERIFY(session.ok);
        QList<WLabel*> labels;
        for (int id : {53, 54}) {
            auto* const label = qobject_cast<WLabel*>(session.node(id)->getMainWidget());
            QVERIFY(label);
            labels << label;
        }
        QColor const before = labels.first()->palette().color(labels.first()->backgroundRole());
        NodeSelection* const selection = session.view.getNodeSelection();
        selection->setNodeSelection(session.node(51), true);
        QCOMPARE(selection->getBlinkList().size(), 2);
        QString phases;
        while (int const id = selection->getTimerId()) {
            QTimerEvent event(id);
            QCoreApplication::sendEvent(selection, &event);
            for (WLabel* label : labels)
                phases += label->isBlink()
                        && label->palette().color(label->backgroundRole()) == WLabel::BlinkColor
                    ? QLatin1Char('+')
                    : QLatin1Char('-');
            phases += QLatin1Char(' ');
        }
        QCOMPARE(phases, QStringLiteral("-- ++ -- ++ -- ++ -- ++ -- "));
        QCOMPARE(labels.first()->palette().color(labels.first()->backgroundRole()), before);
    }

    // Deselecting in a highlighted phase puts the widget back at once; a
    // node that goes leaves the selection and its records.
    void deselectAndDelete()
    {
        SelectionSession session;
        QWidget* button = session.widget(21);
        NodeSelection* selection = session.selection();
        selection->setNodeSelection(session.node(21), true);
        selection->setNodeSelection(session.node(22), true);
        session.tick();
        session.tick();
        QVERIFY(isRed(button));
        selection->setNodeSelection(session.node(21), false);
        QVERIFY(!isRed(button));
        QVERIFY(!button->autoFillBackground());
        QCOMPARE(selection->getSelection(), QList<Shared<Node>>({session.node(22)}));

        QVERIFY(session.parser.parse(QStringLiteral("om 1 {{rn 22}}\n")));
        QVERIFY(selection->getSelection().isEmpty());
        QVERIFY(selection->getBlinkList().isEmpty());
        while (session.tick()) {
        }
    }
};

ZEL_TEST(TestNodeSelection);

} // namespace nodeselection

#include "tst_nodeselection.moc"
