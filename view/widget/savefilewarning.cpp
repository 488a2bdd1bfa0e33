/*
 * Shows a translated warning box through QuestionBox, using the given widget as its parent.
 */
#include "view/widget/savefilewarning.h"

#include "exe-monitor/foundation/questionbox.h"

#include <QCoreApplication>
#include <QWidget>

void warnCannotSaveFile(QWidget* parent)
{
    QuestionBox::Question question;
    question.title = QCoreApplication::translate("SaveFileWarning", "Error");
    question.text = QCoreApplication::translate("SaveFileWarning", "Can't save file");
    question.icon = QMessageBox::Warning;
    question.parent = parent;
    // The answer handler is empty because nothing depends on the button pressed.
    QuestionBox::ask(question, parent, [](QMessageBox::StandardButton) {});
}
