#ifndef ZEL_TEST_CHOICEFIXTURE_H
#define ZEL_TEST_CHOICEFIXTURE_H

#include "controller/session/controllerui.h"
#include "tests/view/formfixture.h"
#include "tests/view/sessionsettle.h"
#include "view/fields/fwidget.h"
#include "view/fields/nformfield.h"

#include <QTest>

// A window "w" (1) with a form (2, grid 3) of two fields: field 4 with the
// decoration 5 the test gives, and field 6, a CheckBox (7). The dialog (8)
// reports field 4's changes at once when asked ("OnChange"). The runtime
// has made field 4 current, unless the test names another focus.
struct ChoiceForm {
    explicit ChoiceForm(QString const& decoration, QString const& fieldAttributes = QString(),
                        bool onChange = true, int focus = 4, QString const& styles = QString())
        : program(QStringLiteral("{Form 2 {{name \"f\"}} {{Grid 3 {} {"
                                 "{FormField 4 {{name \"t.a\"}{colName \"a\"}{active \"1\"}%1} {%2}}"
                                 "{FormField 6 {{name \"t.b\"}{colName \"b\"}{active \"1\"}{value \"0\"}} "
                                 "{{CheckBox 7 {{posY \"1\"}} {}}}}}}}}"
                                 "{Dialog 8 {{active \"1\"}} {{DialogInfo 9 {} {{FieldInfo 10 {{nodeIdRef \"4\"}} "
                                 "{{DialogEvent 11 {{dialogEventType \"%3\"}} {}}}}}}}}")
                      .arg(fieldAttributes, decoration, onChange ? "OnChange" : "OnAction"),
                  QStringLiteral("{focus \"%1\"}{runtimeStatus \"interactive\"}").arg(focus), styles)
    {
        if (QWidget* widget = this->widget()) {
            widget->window()->show();
            QVERIFY(QTest::qWaitForWindowExposed(widget->window()));
        }
        // What the window's activation sent.
        sent();
    }

    FWidget* adapter(int field = 4) const
    {
        auto* holder = program.as<NFormField>(field);
        return holder ? holder->getFWidget() : nullptr;
    }
    QWidget* widget(int field = 4) const { return adapter(field) ? adapter(field)->getWidget() : nullptr; }
    // An order of the runtime, rendered as the View renders after a message;
    // it answers the batch sent, and what waited goes next.
    bool send(QString const& orders)
    {
        program.session.connection.m_awaitingAnswer = false;
        bool const ok = program.session.parse(orders);
        program.session.view.updateGraphicalView();
        program.session.view.getControllerUI()->tryFlush();
        return ok;
    }
    // The event batches sent since the last call, after the queue's 0 ms
    // flush.
    QStringList sent()
    {
        QTest::qWait(1);
        QCoreApplication::processEvents();
        QStringList batches = program.session.connection.m_sent;
        program.session.connection.m_sent.clear();
        return batches;
    }
    // Waits until what a gesture set off has run its course.
    bool settled() { return sessionSettled(&program.session.view, widget()->window()); }
    // The next event batches, waiting for them up to a second (timed
    // reports); none when none came, which some callers expect.
    QStringList nextSent()
    {
        if (!QTest::qWaitFor([this] { return !program.session.connection.m_sent.isEmpty(); }, 1000))
            return QStringList();
        return sent();
    }

    FormProgram program;
};

// The rows of a press on a box of a field that is not current: the mouse
// button comes up on the box or off it, before the runtime's focus comes
// or after.
inline void keptPressRows()
{
    QTest::addColumn<bool>("heldUntilFocus");
    QTest::addColumn<bool>("releasedOnTheBox");
    QTest::newRow("released on the box, then the focus") << false << true;
    QTest::newRow("released off, then the focus") << false << false;
    QTest::newRow("the focus, then released on the box") << true << true;
    QTest::newRow("the focus, then released off") << true << false;
}

#endif
