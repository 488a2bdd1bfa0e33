#ifndef ZEL_QUESTIONBOX_H
#define ZEL_QUESTIONBOX_H

#include <QMessageBox>
#include <QString>

#include <functional>

// The questions that code below the monitor puts to the user (an incoming
// connection, a shortcut's confirmation, a certificate mismatch). The monitor
// routes them through its message-box queue (setShower), so that they queue
// with the other boxes and scripted runs answer them too; until then a plain
// modal box asks. May be called from any thread: a caller outside the GUI
// thread waits for the answer. Without a widget application nobody can
// answer, and the answer is NoButton.
class QuestionBox {
public:
    // Shows the box and answers the button pressed, or -1 when it ended
    // without one.
    using Shower = std::function<int(const QString& title, const QString& text, QMessageBox::Icon icon,
                                     QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)>;

    static QMessageBox::StandardButton ask(const QString& title, const QString& text, QMessageBox::Icon icon,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton);
    // An empty shower puts the plain box back.
    static void setShower(const Shower& shower);
};

#endif
