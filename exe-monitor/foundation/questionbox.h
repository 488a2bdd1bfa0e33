#ifndef ZEL_QUESTIONBOX_H
#define ZEL_QUESTIONBOX_H

#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QString>

#include <functional>

// The one way in which code below the monitor asks the user something or
// tells them something. The monitor's message-box queue answers it
// (setAsker, when the monitor starts), so that these boxes queue with the
// others and a scripted run (ZEL_MESSAGEBOX_ANSWER) answers them too; until
// then a plain box, opened without a nested event loop, asks.
//
// ask() never waits: it returns at once and the answer arrives afterwards, in the
// GUI thread, through the context object, and is dropped when the context is
// gone by then. Any thread may ask; the context should live in the GUI
// thread. A box that ends without a button (its window destroyed) answers
// NoButton. Without a widget application nobody can answer: the answer is
// NoButton, given at once.
//
// askAndWait() is the blocking wrapper for the few callers that need the
// answer before they return. From a worker thread it waits for the GUI
// thread's answer. In the GUI thread it waits in a local event loop, as a
// modal box does; code that can take a later answer uses ask() instead.
class QuestionBox {
public:
    struct Question {
        QString title;
        QString text; // plain text unless textFormat says otherwise
        QMessageBox::Icon icon = QMessageBox::Question;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        // The window the box belongs to; none when null or gone.
        QPointer<QWidget> parent;
        // The box closes itself after so many milliseconds; -1 never.
        int autoCloseTime = -1;
        // Markup only for texts this client builds, with every outside part
        // escaped; texts of runtimes, servers and files stay plain.
        Qt::TextFormat textFormat = Qt::PlainText;
    };
    using Answer = std::function<void(QMessageBox::StandardButton)>;

    // What the monitor installs.
    class Asker {
    public:
        virtual ~Asker() = default;
        // Shows the question later and answers through `context` (see ask).
        virtual void ask(const Question& question, QObject* context, const Answer& answer) = 0;
        // A message of the runtime system (its Message order): the monitor
        // words and queues it.
        virtual void showRuntimeMessage(const QString& type, const QString& number, const QString& text) = 0;
        // Runs a dialog modally and answers its result code; the monitor's
        // queue answers it under a scripted run. By default a plain run.
        virtual int execDialog(QDialog* dialog);
        // Whether a script, not a person, answers (a scripted run).
        virtual bool answersByScript() const { return false; }
        // The box of the queue that is open over the window; null when none.
        virtual QWidget* openBoxOver(const QWidget* window) const;
    };

    static void ask(const Question& question, QObject* context, const Answer& answer);
    static QMessageBox::StandardButton askAndWait(const Question& question);
    static void showRuntimeMessage(const QString& type, const QString& number, const QString& text);
    // Every modal dialog of the program runs through here (GUI thread), so
    // that it queues with the boxes and a scripted run answers it too.
    static int execDialog(QDialog* dialog);
    // Whether the answers come from a script: a dialog then comes back with
    // what it showed, nobody types anything.
    static bool answersByScript();
    // The queued box open over the window (a menu opened meanwhile stands
    // over the box); null when none.
    static QWidget* openBoxOver(const QWidget* window);
    // The title of a runtime message's box.
    static QString runtimeMessageTitle(const QString& type, const QString& number);

    // Not owned; null puts the plain box back.
    static void setAsker(Asker* asker);
};

#endif
