#ifndef ZEL_MODALANSWER_H
#define ZEL_MODALANSWER_H

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <functional>
#include <memory>

// Answers the next modal dialog of that class once it shows (the file, font
// and print choosers run their own event loops). A first file chooser can
// take seconds to build on a loaded machine, so it waits up to a minute: a
// chooser that shows after the poll gave up would wait for ever.
template <class Dialog>
void answerModalDialog(const std::function<void(Dialog*)>& answer)
{
    // Owned by the application: a dialog that never shows leaves no timer
    // behind when the test program ends.
    auto* poll = new QTimer(qApp);
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    QObject::connect(poll, &QTimer::timeout, [poll, waited, answer] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            // Stopped first: a deferred delete waits for the outer event
            // loop, and the dialog's own loop would tick it again.
            poll->stop();
            poll->deleteLater();
            answer(dialog);
        } else if (waited->hasExpired(60000)) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(20);
}

// Chooses a file in an open chooser as a user would, by typing its path:
// selectFile leaves a focused name field alone while the folder's model
// still loads, and the chooser would then stay open.
inline void chooseFile(QFileDialog* dialog, QString const& path)
{
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
    QMetaObject::invokeMethod(dialog, "accept");
}

#endif
