#ifndef ZEL_MESSAGEBOXMANAGER_H
#define ZEL_MESSAGEBOXMANAGER_H

#include "exe-monitor/foundation/questionbox.h"

#include <QMessageBox>
#include <QMultiMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QWidget>

// Keeps one open message box as an invisible child of the box's parent, so
// that the box ends (answer -1) when that window is destroyed.
class WMessageBox;

class MessageBoxKeeper : public QWidget {
    Q_OBJECT
public:
    MessageBoxKeeper(const QString& title, const QString& text, QWidget* parent, QMessageBox::Icon icon,
                     QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton);
    ~MessageBoxKeeper() override;

    WMessageBox* box() const;

private:
    QPointer<WMessageBox> m_Box;
};

// The process-wide queue of message boxes. Any thread may schedule a
// message; the boxes are shown one after another by the GUI thread's event
// loop and the answer reaches every receiver's slot
// on_MessageBoxManager_executed(int, QMessageBox::StandardButton), which
// compares the id it was given. showMessage shows a box at once (GUI thread).
//
// Without a person at the screen (tests, scripted runs) the environment
// variable ZEL_MESSAGEBOX_ANSWER answers every box as soon as it opens:
// "default" presses the default button (else the first), a button name
// ("Yes", "No", "Ok", "Cancel", ...) presses that button when the box has it
// and the default otherwise. Each such answer is reported on standard error.
//
// It answers the questions of the layers below (QuestionBox::Asker): each is
// queued like a scheduled message and its answer goes to the question's
// callback. Every box shows its text as plain text.
class QDialog;

class MessageBoxManager : public QObject, public QuestionBox::Asker {
    Q_OBJECT
public:
    struct MessageBoxMessage {
        int id = 0;
        QString title;
        QString text;
        QPointer<QWidget> parent;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        QPointer<QObject> receiver;
        int autoCloseTime = -1;
        Qt::TextFormat textFormat = Qt::PlainText;
        // A question of the layers below: answered through its context.
        QuestionBox::Answer answer;
        QPointer<QObject> answerContext;
    };

    static MessageBoxManager* getInstance();

    int scheduleMessage(const QString& title, const QString& text, QWidget* parent, QMessageBox::Icon icon,
                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                        QObject* receiver = nullptr, int autoCloseTime = -1);
    int scheduleInformationBox(const QString& title, const QString& text, QWidget* parent = nullptr,
                               QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                               QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                               QObject* receiver = nullptr, int autoCloseTime = -1);
    int scheduleWarningBox(const QString& title, const QString& text, QWidget* parent = nullptr,
                           QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                           QObject* receiver = nullptr, int autoCloseTime = -1);
    int scheduleCriticalBox(const QString& title, const QString& text, QWidget* parent = nullptr,
                            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                            QObject* receiver = nullptr, int autoCloseTime = -1);

    // Shows a box at once and answers the button pressed, -1 when the box
    // ended with its window. GUI thread only: from another thread the box is
    // scheduled instead and -1 is answered at once.
    int showMessage(const QString& title, const QString& text, QWidget* parent, QMessageBox::Icon icon,
                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton, int autoCloseTime = -1,
                    Qt::TextFormat textFormat = Qt::PlainText);
    int showWarningBox(const QString& title, const QString& text, QWidget* parent = nullptr,
                       QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                       QMessageBox::StandardButton defaultButton = QMessageBox::NoButton, int autoCloseTime = -1);

    // Runs a dialog of the program modally (GUI thread) and answers its
    // result; the layers below reach it through QuestionBox::execDialog.
    // Under ZEL_MESSAGEBOX_ANSWER the dialog is accepted as soon as it opens
    // (rejected for "No" or "Cancel") and one line says so on standard
    // error; a message box of the caller's own buttons is answered like any
    // box, its own buttons by their texts ("Merge").
    int execDialog(QDialog* dialog) override;
    bool answersByScript() const override;

    void ask(const QuestionBox::Question& question, QObject* context, const QuestionBox::Answer& answer) override;
    void showRuntimeMessage(const QString& type, const QString& number, const QString& text) override;

    QMessageBox* getTopLevelMessageBox(const QWidget* widget) const;
    QWidget* openBoxOver(const QWidget* window) const override;
    int pendingCount() const;

signals:
    void executed(int id, QMessageBox::StandardButton button);

protected:
    void timerEvent(QTimerEvent* event) override;

private slots:
    void startQueueTimer();

private:
    MessageBoxManager();
    int enqueue(MessageBoxMessage message);

    mutable QMutex m_Mutex;
    QList<MessageBoxMessage> m_Queue;
    QMultiMap<const QWidget*, QPointer<MessageBoxKeeper>> m_OpenBoxes;
    int m_LastId = 0;
    int m_TimerId = 0;
};

Q_DECLARE_METATYPE(QMessageBox::StandardButton)

#endif
