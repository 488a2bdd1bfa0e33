#ifndef ZEL_TEST_ANSWERPACE_H
#define ZEL_TEST_ANSWERPACE_H

#include <QByteArray>
#include <QList>
#include <QTest>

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

// Before a runtime that answers late: the time it takes.
inline void waitForTheRuntimesPace(AnswerPace pace)
{
    if (pace == AnswerPace::Later)
        QTest::qWait(600);
}

// How long a person holds the mouse button down for a click.
int const PersonsPressMs = 120;

Q_DECLARE_METATYPE(AnswerPace)

#endif
