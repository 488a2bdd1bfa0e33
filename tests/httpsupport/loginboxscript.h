#ifndef ZEL_TEST_LOGINBOXSCRIPT_H
#define ZEL_TEST_LOGINBOXSCRIPT_H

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

#endif
