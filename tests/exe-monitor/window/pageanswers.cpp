/*
 * Works the dialogs that a page command opens, from an event filter on the whole application. When
 * a message box, shortcut wizard or file dialog gets its Show event, the answer is taken from the
 * public fields and a zero timer is queued, which presses the dialog's own widgets once its event
 * loop runs. A test therefore sets the fields before it triggers the command, and reads the
 * recorded boxes and counters after it.
 */
#include "tests/exe-monitor/window/pageanswers.h"

#include "exe-monitor/monitor/messageboxmanager.h"
#include "exe-monitor/wizard/shortcutwizard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

PageAnswers::PageAnswers()
    : m_SavedAnswer(qgetenv("ZEL_MESSAGEBOX_ANSWER"))
{
    qunsetenv("ZEL_MESSAGEBOX_ANSWER");
    qApp->installEventFilter(this);
}

PageAnswers::~PageAnswers()
{
    qApp->removeEventFilter(this);
    qputenv("ZEL_MESSAGEBOX_ANSWER", m_SavedAnswer);
}

void PageAnswers::settle()
{
    // A timeout here records the failure and returns from settle() only; the calling test goes on.
    QTRY_COMPARE(MessageBoxManager::getInstance()->pendingCount(), 0);
    QTest::qWait(20);
}

bool PageAnswers::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show)
        return false;
    if (auto* box = qobject_cast<QMessageBox*>(watched)) {
        // Recorded at show time, so the text is still there after the box has closed.
        boxes.append({box->windowTitle(), box->text(), box->icon(), int(box->buttons().size())});
        answer(box);
    } else if (auto* wizard = qobject_cast<ShortcutWizard*>(watched)) {
        ++wizards;
        if (fillWizard)
            fillWizard(wizard);
        // The timer has the wizard as its context, so it is dropped if the wizard goes first. The
        // choice is copied now, and a later change of acceptWizard does not reach this wizard.
        QPointer<ShortcutWizard> guard = wizard;
        const bool accept = acceptWizard;
        QTimer::singleShot(0, wizard, [this, guard, accept] {
            if (!guard)
                return;
            auto* finish = guard->findChild<QPushButton*>(QStringLiteral("m_FinishPushButton"));
            // A wizard that cannot finish is cancelled, so the test ends.
            if (accept && !finish->isEnabled())
                ++unfinished;
            if (accept && finish->isEnabled())
                finish->click();
            else
                guard->findChild<QPushButton*>(QStringLiteral("m_CancelPushButton"))->click();
        });
    } else if (auto* dialog = qobject_cast<QFileDialog*>(watched)) {
        // Copied, not taken: a further file dialog gets the same files until the test changes the
        // list.
        const QStringList chosen = files;
        QPointer<QFileDialog> guard = dialog;
        QTimer::singleShot(0, dialog, [guard, chosen] {
            if (!guard)
                return;
            if (chosen.isEmpty()) {
                guard->reject();
                return;
            }
            // Several files are typed as quoted names in their (common) folder.
            QString typed = chosen.first();
            if (chosen.size() > 1) {
                guard->setDirectory(QFileInfo(chosen.first()).absolutePath());
                QStringList names;
                for (const QString& file : chosen)
                    names << QLatin1Char('"') + QFileInfo(file).fileName() + QLatin1Char('"');
                // For a.txt and b.txt of one folder this types "a.txt" "b.txt", quotes included.
                typed = names.join(QLatin1Char(' '));
            }
            guard->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(guard, "accept");
        });
    }
    // The event is never consumed; the dialog shows as usual.
    return false;
}

void PageAnswers::answer(QMessageBox* box)
{
    // Stays empty for a box of one button, which then clicks the first button found and uses up no
    // entry of boxAnswers.
    QString wanted;
    if (box->buttons().size() > 1)
        wanted = boxAnswers.isEmpty() ? QStringLiteral("No") : boxAnswers.takeFirst();
    QPointer<QMessageBox> guard = box;
    QTimer::singleShot(0, box, [guard, wanted] {
        if (!guard)
            return;
        const QMetaObject& meta = QMessageBox::staticMetaObject;
        const QMetaEnum names = meta.enumerator(meta.indexOfEnumerator("StandardButtons"));
        for (QAbstractButton* button : guard->buttons()) {
            const QMessageBox::StandardButton standard = guard->standardButton(button);
            // A standard button goes by its enum name, such as "No", so the match does not depend
            // on a translated label.
            const QString name = standard == QMessageBox::NoButton ? button->text().remove(QLatin1Char('&'))
                                                                   : QString::fromLatin1(names.valueToKey(standard));
            if (wanted.isEmpty() || name.compare(wanted, Qt::CaseInsensitive) == 0) {
                button->click();
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no button %1 in \"%2\"").arg(wanted, guard->text())));
    });
}
