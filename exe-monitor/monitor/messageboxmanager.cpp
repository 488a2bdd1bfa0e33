/*
 * Shows message boxes from a queue and delivers their answers. The schedule methods and ask fill
 * in a message; enqueue numbers it, appends it under the mutex and sees to a zero timer. Each
 * timer event takes one message, runs its box through showMessage in a nested event loop, passes
 * the answer to the executed signal or the answer function, and restarts the timer if messages are
 * left. showMessage and execDialog can also be called directly, past the queue. m_OpenBoxes
 * records the boxes on screen by parent window, and a scripted answer, if set, presses the buttons
 * in place of a person.
 */
#include "exe-monitor/monitor/messageboxmanager.h"

#include "exe-monitor/monitor/monitor.h"
#include "view/windows/wmessagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMetaEnum>
#include <QMutexLocker>
#include <QPushButton>
#include <QThread>
#include <QDialog>
#include <QTimer>
#include <QTimerEvent>

#include <cstdio>

namespace {

bool inGuiThread()
{
    // Without an application object no thread counts as the GUI thread, since no widget could be
    // shown.
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

QMetaEnum standardButtons()
{
    const QMetaObject& meta = QMessageBox::staticMetaObject;
    return meta.enumerator(meta.indexOfEnumerator("StandardButtons"));
}

QString buttonName(int button)
{
    const QMetaEnum meta = standardButtons();
    const char* key = meta.valueToKey(button);
    // A value that is no single standard button has no key and is given as a number.
    return key ? QString::fromLatin1(key) : QString::number(button);
}

// The answer of runs without a person (ZEL_MESSAGEBOX_ANSWER); empty when a
// person answers.
QString scriptedAnswer()
{
    return QString::fromLocal8Bit(qgetenv("ZEL_MESSAGEBOX_ANSWER"));
}

// The automatic answer for runs without a person (ZEL_MESSAGEBOX_ANSWER).
void answerAutomatically(QMessageBox* box, const QString& wanted)
{
    QAbstractButton* button = nullptr;
    // Names are compared without regard to case, so "no" finds the No button and "merge" a button
    // labelled "&Merge". "default" skips the search.
    if (wanted.compare(QLatin1String("default"), Qt::CaseInsensitive) != 0) {
        const QMetaEnum meta = standardButtons();
        for (QAbstractButton* candidate : box->buttons()) {
            // A button of the box's own ("Merge") answers to its text.
            const QString name = box->standardButton(candidate) == QMessageBox::NoButton
                                     ? candidate->text().remove(QLatin1Char('&'))
                                     : QString::fromLatin1(meta.valueToKey(box->standardButton(candidate)));
            if (name.compare(wanted, Qt::CaseInsensitive) == 0)
                button = candidate;
        }
    }
    // Reached for "default" and for a name this box does not have. Falling back to the default
    // button, then to the first, keeps an unattended run from waiting for ever.
    if (!button)
        button = box->defaultButton();
    if (!button && !box->buttons().isEmpty())
        button = box->buttons().first();
    std::fprintf(stderr, "zel: message box \"%s\": %s -> %s\n", qPrintable(box->windowTitle()),
                 qPrintable(box->text()),
                 !button ? "none"
                 : box->standardButton(button) == QMessageBox::NoButton
                     ? qPrintable(button->text().remove(QLatin1Char('&')))
                     : qPrintable(buttonName(box->standardButton(button))));
    // Flushed before the click, so that the line is out before the code behind the box goes on.
    std::fflush(stderr);
    // A click takes the same path as a person's answer. A box without buttons can only be ended by
    // done.
    if (button)
        button->click();
    else
        box->done(QMessageBox::NoButton);
}

}

MessageBoxKeeper::MessageBoxKeeper(const QString& title, const QString& text, QWidget* parent,
                                   QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton)
    : QWidget(parent)
{
    // The keeper itself is never seen; it ties the box to the parent window, so that both go when
    // the window goes.
    setVisible(false);
    // Texts come from runtimes and shortcut files too: the box shows them
    // as plain text, so markup cannot hide what the user is asked about.
    m_Box = new WMessageBox(icon, title, text, buttons, this,
                            Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint, nullptr,
                            false);
    if (defaultButton != QMessageBox::NoButton)
        m_Box->setDefaultButton(defaultButton);
    // Object names derive from the parent's: under "mainWindow" the box is "mainWindow_MessageBox"
    // and its buttons end in "_button0", "_button1" and so on. Without a named parent the buttons
    // keep their names.
    const QString name = parent && !parent->objectName().isEmpty()
        ? parent->objectName() + QStringLiteral("_MessageBox") : QString();
    m_Box->setObjectName(name);
    int position = 0;
    for (QObject* child : m_Box->findChildren<QPushButton*>()) {
        if (!name.isEmpty())
            child->setObjectName(name + QStringLiteral("_button") + QString::number(position));
        ++position;
    }
    // The other direction of the tie: once the box is deleted, the keeper has no more use and goes
    // too.
    connect(m_Box, &QObject::destroyed, this, &QObject::deleteLater);
    // Closing only hides the box, so it still exists when exec returns; showMessage deletes it
    // afterwards.
    m_Box->setAttribute(Qt::WA_DeleteOnClose, false);
}

MessageBoxKeeper::~MessageBoxKeeper()
{
    // This runs before the QWidget destructor deletes the children, so the box is still whole when
    // it is told.
    if (m_Box)
        m_Box->parentDestroyed();
}

MessageBoxManager::MessageBoxManager()
{
    // Needed for the executed signal to carry this type across a queued connection.
    qRegisterMetaType<QMessageBox::StandardButton>("QMessageBox::StandardButton");
}

MessageBoxManager* MessageBoxManager::getInstance()
{
    // Created on the first call and not deleted. The object belongs to the thread of that call,
    // which matters for its timer in enqueue.
    static MessageBoxManager* instance = new MessageBoxManager;
    return instance;
}

// The returned id is the one executed carries. That signal reaches every connected receiver, so
// each compares ids to find its own answer.
int MessageBoxManager::scheduleMessage(const QString& title, const QString& text, QWidget* parent,
                                       QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton, QObject* receiver,
                                       int autoCloseTime)
{
    MessageBoxMessage message;
    message.title = title;
    message.text = text;
    message.parent = parent;
    message.icon = icon;
    message.buttons = buttons;
    message.defaultButton = defaultButton;
    message.receiver = receiver;
    message.autoCloseTime = autoCloseTime;
    return enqueue(message);
}

// The answer comes through the function, so the id is dropped. timerEvent calls the function only
// when the context is not null.
void MessageBoxManager::ask(const QuestionBox::Question& question, QObject* context,
                            const QuestionBox::Answer& answer)
{
    MessageBoxMessage message;
    message.title = question.title;
    message.text = question.text;
    message.icon = question.icon;
    message.buttons = question.buttons;
    message.defaultButton = question.defaultButton;
    message.parent = question.parent;
    message.autoCloseTime = question.autoCloseTime;
    message.textFormat = question.textFormat;
    message.answer = answer;
    message.answerContext = context;
    enqueue(message);
}

void MessageBoxManager::showRuntimeMessage(const QString& type, const QString& number, const QString& text)
{
    Monitor::getInstance()->ktbMessage(type, number, text);
}

int MessageBoxManager::enqueue(MessageBoxMessage message)
{
    QMutexLocker lock(&m_Mutex);
    // Numbered under the same lock as the append, so ids rise in queue order whichever threads
    // schedule.
    message.id = ++m_LastId;
    m_Queue.append(message);
    // Connected by name, so the receiver must have a slot with exactly this signature.
    // UniqueConnection keeps a receiver of several messages from being called several times per
    // answer.
    if (message.receiver)
        connect(this, SIGNAL(executed(int, QMessageBox::StandardButton)), message.receiver,
                SLOT(on_MessageBoxManager_executed(int, QMessageBox::StandardButton)), Qt::UniqueConnection);
    // A running timer will get to this message as well, since timerEvent restarts it while the
    // queue is not empty.
    if (!m_TimerId) {
        // Qt lets a timer be started only in the object's own thread; other threads post a call to
        // startQueueTimer instead.
        if (inGuiThread() && thread() == QThread::currentThread())
            m_TimerId = startTimer(0);
        else
            QMetaObject::invokeMethod(this, &MessageBoxManager::startQueueTimer, Qt::QueuedConnection);
    }
    return message.id;
}

void MessageBoxManager::startQueueTimer()
{
    QMutexLocker lock(&m_Mutex);
    // Checked again because several posted calls can arrive for one timer, or the queue may have
    // been emptied in the meantime.
    if (!m_TimerId && !m_Queue.isEmpty())
        m_TimerId = startTimer(0);
}

int MessageBoxManager::scheduleInformationBox(const QString& title, const QString& text, QWidget* parent,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton, QObject* receiver,
                                              int autoCloseTime)
{
    return scheduleMessage(title, text, parent, QMessageBox::Information, buttons, defaultButton, receiver,
                           autoCloseTime);
}

int MessageBoxManager::scheduleWarningBox(const QString& title, const QString& text, QWidget* parent,
                                          QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton, QObject* receiver,
                                          int autoCloseTime)
{
    return scheduleMessage(title, text, parent, QMessageBox::Warning, buttons, defaultButton, receiver,
                           autoCloseTime);
}

int MessageBoxManager::scheduleCriticalBox(const QString& title, const QString& text, QWidget* parent,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton, QObject* receiver,
                                           int autoCloseTime)
{
    return scheduleMessage(title, text, parent, QMessageBox::Critical, buttons, defaultButton, receiver,
                           autoCloseTime);
}

void MessageBoxManager::timerEvent(QTimerEvent* event)
{
    MessageBoxMessage message;
    {
        // The lock covers only the taking of the message. Held while the box is open, it would
        // block everyone who schedules or counts messages.
        QMutexLocker lock(&m_Mutex);
        if (event->timerId() != m_TimerId) {
            QObject::timerEvent(event);
            return;
        }
        // Stopped before the box opens, or the zero timer would keep firing in the box's event
        // loop. With m_TimerId at 0, a message scheduled while the box is open starts its own
        // timer and can appear before this one is answered.
        killTimer(m_TimerId);
        m_TimerId = 0;
        if (m_Queue.isEmpty())
            return;
        message = m_Queue.takeFirst();
    }
    const int button = showMessage(message.title, message.text, message.parent, message.icon, message.buttons,
                                   message.defaultButton, message.autoCloseTime, message.textFormat);
    // The signal passes on the raw result, -1 included, whereas the answer function below gets
    // NoButton for it.
    if (message.receiver)
        emit executed(message.id, QMessageBox::StandardButton(button));
    if (message.answer && message.answerContext)
        message.answer(button < 0 ? QMessageBox::NoButton : QMessageBox::StandardButton(button));
    QMutexLocker lock(&m_Mutex);
    // A timer event handled while the box was open may already have emptied the queue or started
    // the timer.
    if (!m_Queue.isEmpty() && !m_TimerId)
        m_TimerId = startTimer(0);
}

int MessageBoxManager::showMessage(const QString& title, const QString& text, QWidget* parent,
                                   QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton, int autoCloseTime,
                                   Qt::TextFormat textFormat)
{
    // Widgets belong to the GUI thread, so the message is queued and the caller gets -1 at once.
    // No receiver is passed on, so the later answer is not reported.
    if (!inGuiThread()) {
        Monitor::getInstance()->writeLog(LogMessage::Error, LogMessage::Important,
                                         QStringLiteral("A message box was asked for outside the GUI thread; "
                                                        "it is shown later: %1").arg(text));
        scheduleMessage(title, text, parent, icon, buttons, defaultButton, nullptr, autoCloseTime);
        return -1;
    }
    if (!parent)
        parent = Monitor::getInstance()->getZELParent();
    // Guarded pointers, because the parent, and with it keeper and box, can be destroyed while
    // exec runs.
    QPointer<MessageBoxKeeper> keeper = new MessageBoxKeeper(title, text, parent, icon, buttons, defaultButton);
    // Filed under the parent in effect, so a box opened without one is found through the default
    // parent.
    m_OpenBoxes.insert(parent, keeper);
    QPointer<QMessageBox> box = keeper->box();
    box->setTextFormat(textFormat);
    // Zero or less leaves the box open until it is answered; 5000 closes it after five seconds
    // with NoButton.
    if (autoCloseTime > 0)
        QTimer::singleShot(autoCloseTime, box, [box] {
            if (box)
                box->done(QMessageBox::NoButton);
        });
    const QString automatic = scriptedAnswer();
    // The zero timer fires only once exec has its event loop running, so that the click has a loop
    // to end.
    if (!automatic.isEmpty())
        QTimer::singleShot(0, box, [box, automatic] {
            if (box)
                answerAutomatically(box, automatic);
        });
    int result = -1;
    if (box) {
        const int code = box->exec();
        // exec answers the standard button, or -1 when the keeper ended it.
        result = box ? code : -1;
    }
    // Deletion is put off until control is back in the event loop; the keeper follows through the
    // destroyed connection.
    if (box)
        box->deleteLater();
    // Searched by keeper rather than by parent, as the parent may be gone. Entries whose keeper
    // has died are cleared in the same pass.
    for (auto it = m_OpenBoxes.begin(); it != m_OpenBoxes.end();) {
        if (it.value() == keeper || it.value().isNull())
            it = m_OpenBoxes.erase(it);
        else
            ++it;
    }
    return result;
}

bool MessageBoxManager::answersByScript() const
{
    return !scriptedAnswer().isEmpty();
}

int MessageBoxManager::execDialog(QDialog* dialog)
{
    const QString automatic = scriptedAnswer();
    // A message box is answered by its buttons, which a plain dialog need not have. With no
    // scripted answer, both branches are skipped and a person decides.
    if (auto* box = qobject_cast<QMessageBox*>(dialog); box && !automatic.isEmpty()) {
        QPointer<QMessageBox> guard = box;
        QTimer::singleShot(0, box, [guard, automatic] {
            if (guard)
                answerAutomatically(guard, automatic);
        });
    } else if (!automatic.isEmpty()) {
        // "No" or "Cancel" turns the dialog down; every other answer
        // accepts it as it stands.
        const bool reject = automatic.compare(QLatin1String("No"), Qt::CaseInsensitive) == 0
                            || automatic.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0;
        // The dialog may be closed or deleted before the timer fires, so it is checked again
        // there.
        QPointer<QDialog> guard = dialog;
        QTimer::singleShot(0, dialog, [guard, reject] {
            if (!guard)
                return;
            std::fprintf(stderr, "zel: dialog \"%s\" -> %s\n", qPrintable(guard->windowTitle()),
                         reject ? "rejected" : "accepted");
            std::fflush(stderr);
            if (reject)
                guard->reject();
            else
                guard->accept();
        });
    }
    return dialog->exec();
}

int MessageBoxManager::showWarningBox(const QString& title, const QString& text, QWidget* parent,
                                      QMessageBox::StandardButtons buttons,
                                      QMessageBox::StandardButton defaultButton, int autoCloseTime)
{
    return showMessage(title, text, parent, QMessageBox::Warning, buttons, defaultButton, autoCloseTime);
}

QMessageBox* MessageBoxManager::getTopLevelMessageBox(const QWidget* widget) const
{
    // Several boxes can be open over one window when one was opened during another; the newest
    // that still exists is returned.
    const auto keepers = m_OpenBoxes.values(widget);
    // values() lists the most recently inserted first.
    for (const QPointer<MessageBoxKeeper>& keeper : keepers) {
        if (keeper && keeper->box())
            return keeper->box();
    }
    return nullptr;
}

QWidget* MessageBoxManager::openBoxOver(const QWidget* window) const
{
    return getTopLevelMessageBox(window);
}

int MessageBoxManager::pendingCount() const
{
    // Other threads may be appending. A box on screen is not counted, as its message has already
    // left the queue.
    QMutexLocker lock(&m_Mutex);
    return m_Queue.size();
}

WMessageBox* MessageBoxKeeper::box() const
{
    return m_Box;
}

#include "moc_messageboxmanager.cpp"
