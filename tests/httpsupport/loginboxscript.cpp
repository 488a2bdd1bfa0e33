/*
 * Polls every 20 ms for a visible modal LoginBox, takes the next script entry and clicks OK or
 * Cancel for it. The timer also fires inside a box's own event loop, so a caller blocked there
 * still gets its answer.
 */
#include "tests/httpsupport/loginboxscript.h"

#include "exe-monitor/config/loginbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

LoginBoxScript::LoginBoxScript(const QList<Answer>& answers) : m_Answers(answers)
{
    connect(&m_Timer, &QTimer::timeout, this, &LoginBoxScript::poll);
    m_Timer.start(20);
}

void LoginBoxScript::poll()
{
    auto* box = qobject_cast<LoginBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || box->property("answered").toBool())
        return;
    // Marked before before() runs: should that spin the event loop, poll() can re-enter, and the
    // box must not use up a second entry.
    box->setProperty("answered", true);
    titles << box->windowTitle();
    const Answer answer = m_Answers.isEmpty() ? cancel() : m_Answers.takeFirst();
    if (answer.before)
        answer.before();
    if (!answer.accept) {
        box->m_CancelPushButton->click();
        return;
    }
    box->m_UserNameLineEdit->setText(answer.user);
    box->m_PasswordLineEdit->setText(answer.password);
    if (box->m_SaveCheckBox)
        box->m_SaveCheckBox->setChecked(answer.save);
    // A box that refuses the answer is cancelled rather than left open.
    if (!box->m_OKPushButton->isEnabled())
        box->m_CancelPushButton->click();
    else
        box->m_OKPushButton->click();
}
