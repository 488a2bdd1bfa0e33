/*
 * Questions go to the installed asker or, without one, to a plain message box opened in the GUI
 * thread. The asynchronous ask is the base: the blocking variant calls it and then waits, in a
 * local event loop in the GUI thread or on a semaphore in another thread. Runtime messages become
 * ordinary questions when no asker is installed. The asker pointer is the state shared by all
 * threads and is read under a mutex.
 */
#include "exe-monitor/foundation/questionbox.h"

#include <QApplication>
#include <QEventLoop>
#include <QMutex>
#include <QPointer>
#include <QTimer>
#include <QSemaphore>
#include <QThread>

#include <memory>

namespace {

// Guards the pointer only: the asker's methods run after the lock is released, so an asker must
// outlive the calls under way.
QMutex s_mutex;
QuestionBox::Asker* s_asker = nullptr;

QuestionBox::Asker* installedAsker()
{
    QMutexLocker lock(&s_mutex);
    return s_asker;
}

// Null without an application object, and also when it is a plain QCoreApplication, which cannot
// show widgets.
QApplication* widgetApplication()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

// Without the monitor: a window-modal box that the event loop runs, so the
// caller is not held in a nested loop.
void askWithPlainBox(const QuestionBox::Question& question, QObject* context, const QuestionBox::Answer& answer)
{
    auto* box = new QMessageBox(question.icon, question.title, question.text, question.buttons, question.parent);
    box->setTextFormat(question.textFormat);
    // With the box as context, the timer does nothing once the box is gone.
    if (question.autoCloseTime >= 0)
        QTimer::singleShot(question.autoCloseTime, box, &QMessageBox::close);
    if (question.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(question.defaultButton);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The context may die while the box is open, so it is checked again when the box finishes.
    QPointer<QObject> guard(context);
    QObject::connect(box, &QMessageBox::finished, box, [box, guard, answer] {
        if (guard && answer)
            answer(box->standardButton(box->clickedButton()));
    });
    box->open();
}

}

void QuestionBox::ask(const Question& question, QObject* context, const Answer& answer)
{
    QApplication* app = widgetApplication();
    if (!app) {
        if (answer)
            answer(QMessageBox::NoButton);
        return;
    }
    if (Asker* asker = installedAsker()) {
        asker->ask(question, context, answer);
        return;
    }
    // The plain box belongs to the GUI thread.
    QPointer<QObject> guard(context);
    // Queued even when the caller is in the GUI thread, so that ask returns before the box opens.
    // The context is checked there too, and no box appears for one that is gone.
    QMetaObject::invokeMethod(app, [question, guard, answer] {
        if (guard)
            askWithPlainBox(question, guard, answer);
    }, Qt::QueuedConnection);
}

QMessageBox::StandardButton QuestionBox::askAndWait(const Question& question)
{
    QApplication* app = widgetApplication();
    if (!app)
        return QMessageBox::NoButton;
    if (QThread::currentThread() == app->thread()) {
        QEventLoop loop;
        QMessageBox::StandardButton result = QMessageBox::NoButton;
        // The answer has to arrive after exec() has started, since quit() has no effect on a loop
        // that is not yet running. The queued call in ask ensures this for the plain box.
        ask(question, &loop, [&result, &loop](QMessageBox::StandardButton button) {
            result = button;
            loop.quit();
        });
        loop.exec();
        return result;
    }
    // The answer outlives this call when the process ends first.
    struct Wait {
        QSemaphore done;
        QMessageBox::StandardButton result = QMessageBox::NoButton;
    };
    auto wait = std::make_shared<Wait>();
    ask(question, app, [wait](QMessageBox::StandardButton button) {
        // Stored before the release, so the waiting thread reads the finished result once it has
        // acquired the semaphore.
        wait->result = button;
        wait->done.release();
    });
    // Wakes every 100 ms to notice a closing application, whose GUI thread may never answer.
    while (!wait->done.tryAcquire(1, 100)) {
        if (QCoreApplication::closingDown())
            return QMessageBox::NoButton;
    }
    return wait->result;
}

void QuestionBox::showRuntimeMessage(const QString& type, const QString& number, const QString& text)
{
    if (Asker* asker = installedAsker()) {
        asker->showRuntimeMessage(type, number, text);
        return;
    }
    // The default text format stays in force, so markup in a runtime's text is shown literally.
    // Nobody waits for the button, hence the empty answer.
    ask({runtimeMessageTitle(type, number), text, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton,
         nullptr, -1},
        QCoreApplication::instance(), {});
}

int QuestionBox::Asker::execDialog(QDialog* dialog)
{
    return dialog->exec();
}

int QuestionBox::execDialog(QDialog* dialog)
{
    if (Asker* asker = installedAsker())
        return asker->execDialog(dialog);
    return dialog->exec();
}

bool QuestionBox::answersByScript()
{
    Asker* asker = installedAsker();
    return asker && asker->answersByScript();
}

QWidget* QuestionBox::Asker::openBoxOver(const QWidget* /*window*/) const
{
    return nullptr;
}

QWidget* QuestionBox::openBoxOver(const QWidget* window)
{
    Asker* asker = installedAsker();
    // An asker is never called with a null window.
    return asker && window ? asker->openBoxOver(window) : nullptr;
}

QString QuestionBox::runtimeMessageTitle(const QString& type, const QString& number)
{
    // Both values go into one arg call, so a "%2" inside the type is not replaced by the number.
    return QCoreApplication::translate("QuestionBox", "Runtime system %1 message (%2)").arg(type, number);
}

void QuestionBox::setAsker(Asker* asker)
{
    QMutexLocker lock(&s_mutex);
    s_asker = asker;
}
