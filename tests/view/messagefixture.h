/*
 * Lets a test act on a modal message box and feed a View textual orders without a live connection.
 * The box helper is armed before the call that blocks, and its timer then fires inside the box's
 * own event loop. The session wraps each order in a numbered batch for the parser, which builds
 * the nodes the test looks up by id.
 */
#ifndef ZEL_TEST_MESSAGEFIXTURE_H
#define ZEL_TEST_MESSAGEFIXTURE_H

#include "controller/session/timermanager.h"
#include "tests/view/stylefixture.h"
#include "view/windows/wmessagebox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <functional>

// Runs `action` on the next WMessageBox that opens (it is modal, so the
// test cannot reach it once exec() runs), then leaves it to the test.
inline void onNextMessageBox(std::function<void(WMessageBox*)> action)
{
    auto* poll = new QTimer;
    QElapsedTimer* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(poll, &QTimer::timeout, [poll, clock, action] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<WMessageBox*>(widget);
            if (box && box->isVisible()) {
                // The timer stops before the action runs: an event loop started by the action
                // would otherwise fire it again, after the clock is gone.
                poll->stop();
                poll->deleteLater();
                delete clock;
                action(box);
                return;
            }
        }
        // After five seconds without a box the polling ends silently and the action never runs, so
        // the test must check that it did.
        if (clock->elapsed() > 5000) {
            poll->stop();
            poll->deleteLater();
            delete clock;
        }
    });
    poll->start(10);
}

// A style session whose View has a TimerManager, as a live connection's has.
struct TimedStyleSession {
    // Declaration order matters: the view takes pointers to the timers and connection, the parser
    // to the view, and destruction runs in reverse.
    TimerManager timers;
    FakeConnection connection;
    View view{&connection, &timers};
    Parser parser{&connection, &view};
    int m_order = 0;
    int m_nextId = 10;

    explicit TimedStyleSession(QString const& rootAttributes = QString())
    {
        order(QStringLiteral("{an 0 UserInterface 0 {%1} {}}").arg(rootAttributes));
        order(QStringLiteral("{an 0 StyleList 2 {} {}}"));
    }
    bool order(QString const& commands)
    {
        return parser.parse(QStringLiteral("om %1 {%2}\n").arg(m_order++).arg(commands));
    }
    Shared<Node> node(int id) const { return view.getNode(id); }
    int addStyle(QString const& selector, QStringList const& pairs)
    {
        int const styleId = m_nextId++;
        QString children;
        for (QString const& pair : pairs) {
            // Splits at the first equals sign: "a=b=c" gives name "a" and value "b=c".
            int const eq = pair.indexOf(QLatin1Char('='));
            children += QStringLiteral("{StyleAttribute %1 {{name \"%2\"}{value \"%3\"}} {}}")
                            .arg(m_nextId++)
                            .arg(pair.left(eq), pair.mid(eq + 1));
        }
        // Styles and attributes share one id counter: a first style with two pairs takes 10, 11
        // and 12, the next style 13.
        order(QStringLiteral("{an 2 Style %1 {{name \"%2\"}} {%3}}").arg(styleId).arg(selector, children));
        return styleId;
    }
};

#endif
