#ifndef ZEL_PAGEANSWERS_H
#define ZEL_PAGEANSWERS_H

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QStringList>

#include <functional>

class ShortcutWizard;

// A person at the monitor window while it lives: answers every message box,
// shortcut wizard and file dialog that a page command opens, through their
// widgets, and keeps what the boxes said. The scripted answer of the
// message-box queue is off meanwhile, so nothing is answered twice.
class PageAnswers : public QObject {
public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        int buttons;
    };

    PageAnswers();
    ~PageAnswers() override;

    // The button (its text without "&", or a standard button's name) for
    // each box of more than one button, in order; "No" when none is left.
    // A box of one button is clicked through.
    QStringList boxAnswers;
    QList<Box> boxes;
    // Run on each wizard as it shows; then Finish when `acceptWizard`, else
    // Cancel.
    std::function<void(ShortcutWizard*)> fillWizard;
    bool acceptWizard = true;
    int wizards = 0;
    // Wizards that were to be accepted but could not finish.
    int unfinished = 0;
    // The files the next file dialog returns; none cancels it.
    QStringList files;

    // Until the queue of message boxes is empty.
    void settle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void answer(QMessageBox* box);
    QByteArray m_SavedAnswer;
};

#endif
