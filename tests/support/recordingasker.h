#ifndef ZEL_TESTS_RECORDINGASKER_H
#define ZEL_TESTS_RECORDINGASKER_H

#include "exe-monitor/foundation/questionbox.h"

#include <QList>

// Takes the place of the message-box queue while it lives and keeps every
// question asked; nobody answers them.
struct RecordingAsker : QuestionBox::Asker {
    RecordingAsker() { QuestionBox::setAsker(this); }
    ~RecordingAsker() override { QuestionBox::setAsker(nullptr); }
    void ask(QuestionBox::Question const& question, QObject*, QuestionBox::Answer const&) override
    {
        asked << question;
    }
    void showRuntimeMessage(QString const&, QString const&, QString const&) override {}
    QList<QuestionBox::Question> asked;
};

#endif
