#ifndef ZEL_TEST_ANSWERPACE_H
#define ZEL_TEST_ANSWERPACE_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

// How soon a scripted runtime answers what a person's press asked for:
// while the mouse button is still down, at once after its release, or
// 0.6 s after it, as a busy runtime does.
enum class AnswerPace { DuringThePress, AtOnce, Later };

inline QList<AnswerPace> answerPaces()
{
    return {AnswerPace::DuringThePress, AnswerPace::AtOnce, AnswerPace::Later};
}

inline QByteArray answerPaceName(AnswerPace pace)
{
    switch (pace) {
    case AnswerPace::DuringThePress:
        return "answered during the press";
    case AnswerPace::AtOnce:
        return "answered at once";
    case AnswerPace::Later:
        return "answered 0.6 s later";
    }
    return QByteArray();
}

// The runtime sends its answer (`send`) after the release at its pace: at
// once, or, when it answers late, 0.6 s later from a timer of its own; the
// test goes on once the answer went.
inline void answerAtTheRuntimesPace(AnswerPace pace, std::function<void()> const& send)
{
    if (pace != AnswerPace::Later) {
        send();
        return;
    }
    bool sent = false;
    QTimer late;
    late.setSingleShot(true);
    QObject::connect(&late, &QTimer::timeout, [&] {
        send();
        sent = true;
    });
    late.start(600);
    QVERIFY(QTest::qWaitFor([&sent] { return sent; }, 30000));
}

// Rows of a press on each of `kinds`, released on what was pressed or off
// it, the runtime answering while the button is held or after: the columns
// `kindColumn`, "releasedOnIt" and "answeredWhileHeld". `tag` names a row
// from the kind, where the release lay (`onIt` or "off it") and when the
// runtime answered ("while held" or "after").
inline void addReleaseRows(char const* kindColumn, QStringList const& kinds, QString const& tag, QString const& onIt)
{
    QTest::addColumn<QString>(kindColumn);
    QTest::addColumn<bool>("releasedOnIt");
    QTest::addColumn<bool>("answeredWhileHeld");
    for (QString const& kind : kinds) {
        for (bool const on : {true, false}) {
            for (bool const whileHeld : {true, false}) {
                QTest::newRow(qPrintable(tag.arg(kind, on ? onIt : QStringLiteral("off it"),
                                                 whileHeld ? QStringLiteral("while held") : QStringLiteral("after"))))
                    << kind << on << whileHeld;
            }
        }
    }
}

// Changes a person makes one after another (`change(i)` for each of
// `changes`), the batch each sends (`events`) answered by the runtime
// (`answer`) at once, or late: the runtime holds a batch until the person
// made the next change, and answers the last after them all. After each
// late change, before its answer, `meanwhile` checks the screen.
inline void changeAcrossAnswers(int changes, bool late, std::function<void(int)> const& change,
                                std::function<QString()> const& events,
                                std::function<void(QString const&)> const& answer,
                                std::function<void()> const& meanwhile)
{
    QString waiting;
    for (int i = 0; i < changes && !QTest::currentTestFailed(); ++i) {
        change(i);
        if (QTest::currentTestFailed())
            return;
        if (!late) {
            answer(events());
            continue;
        }
        // The answer to the change before comes after this one.
        if (!waiting.isEmpty())
            answer(waiting);
        waiting = events();
        meanwhile();
    }
    if (late && !QTest::currentTestFailed())
        answer(waiting);
}

// How long a person holds the mouse button down for a click.
int const PersonsPressMs = 120;

Q_DECLARE_METATYPE(AnswerPace)

#endif
