#ifndef ZEL_TEST_LOGINBOXSCRIPT_H
#define ZEL_TEST_LOGINBOXSCRIPT_H

#include "exe-monitor/foundation/questionbox.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

// Answers the login boxes that open while it lives, offscreen, one entry of
// its script each: the user name and password typed (and the save box
// ticked), or Cancel. Boxes beyond the script are cancelled.
class LoginBoxScript : public QObject {
public:
    struct Answer {
        bool accept = false;
        QString user;
        QString password;
        bool save = false;
        // Runs in the box's own event loop before the answer is typed.
        std::function<void()> before;
    };
    static Answer type(const QString& user, const QString& password, bool save = false)
    {
        return {true, user, password, save, {}};
    }
    static Answer cancel() { return {}; }

    explicit LoginBoxScript(const QList<Answer>& answers = {});

    QStringList titles; // of the boxes shown, in order

private:
    void poll();

    QList<Answer> m_Answers;
    QTimer m_Timer;
};

// Answers the boxes as a run under ZEL_MESSAGEBOX_ANSWER does, while it
// lives: every dialog is accepted as it stands, unseen. whileOpen runs in
// place of the box's own event loop, with the count of boxes so far, before
// the answer.
class ScriptedAnswers : public QuestionBox::Asker {
public:
    ScriptedAnswers() { QuestionBox::setAsker(this); }
    ~ScriptedAnswers() override { QuestionBox::setAsker(nullptr); }
    void ask(const QuestionBox::Question&, QObject*, const QuestionBox::Answer&) override {}
    void showRuntimeMessage(const QString&, const QString&, const QString&) override {}
    int execDialog(QDialog*) override
    {
        ++shown;
        if (whileOpen)
            whileOpen(shown);
        return QDialog::Accepted;
    }
    bool answersByScript() const override { return true; }

    int shown = 0;
    std::function<void(int box)> whileOpen;
};

#endif
