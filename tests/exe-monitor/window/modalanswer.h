#ifndef ZEL_MODALANSWER_H
#define ZEL_MODALANSWER_H

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

// Answers the next modal dialog of that class once it shows (the file, font
// and print choosers run their own event loops); gives up after 5 s.
template <class Dialog>
void answerModalDialog(const std::function<void(Dialog*)>& answer)
{
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, answer] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            // Stopped first: a deferred delete waits for the outer event
            // loop, and the dialog's own loop would tick it again.
            poll->stop();
            poll->deleteLater();
            answer(dialog);
        } else if (++*tries > 250) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(20);
}

#endif
