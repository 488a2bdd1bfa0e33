/*
 * Runs a modal save dialog centred over the asking widget's window and returns the first selected
 * path, or an empty string.
 */
#include "view/widget/savefilechooser.h"

#include "exe-monitor/foundation/questionbox.h"

#include <QPointer>
#include <QWidget>

QString chooseFileToSave(QWidget* near, QString const& title, QString const& proposal, QString const& filter,
                         QFileDialog::Options options)
{
    // The guarded pointer turns null if the dialog is destroyed while its event loop runs, so it
    // is tested before the result is read.
    QPointer<QFileDialog> const dialog = new QFileDialog(nullptr, title, proposal, filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOptions(options);
    if (QWidget const* const window = near ? near->window() : nullptr) {
        // A dialog not yet shown needs its size settled before its frame can be centred.
        dialog->adjustSize();
        QRect frame = dialog->frameGeometry();
        frame.moveCenter(window->frameGeometry().center());
        dialog->move(frame.topLeft());
    }
    // Through the one dialog queue, as every modal dialog of the program.
    int const result = QuestionBox::execDialog(dialog);
    QString chosen;
    if (dialog && result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        chosen = dialog->selectedFiles().constFirst();
    // Deleting null does nothing, so a dialog already gone is no problem here.
    delete dialog.data();
    return chosen;
}
