#include "exe-monitor/foundation/questionbox.h"

#include <QApplication>
#include <QMutex>
#include <QThread>

namespace {

int showPlainBox(const QString& title, const QString& text, QMessageBox::Icon icon,
                 QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons);
    box.setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return box.exec();
}

QMutex s_mutex;
QuestionBox::Shower s_shower = showPlainBox;

QuestionBox::Shower currentShower()
{
    QMutexLocker lock(&s_mutex);
    return s_shower;
}

}

QMessageBox::StandardButton QuestionBox::ask(const QString& title, const QString& text, QMessageBox::Icon icon,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton)
{
    QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return QMessageBox::NoButton;
    const Shower shower = currentShower();
    int answer = -1;
    if (QThread::currentThread() == app->thread())
        answer = shower(title, text, icon, buttons, defaultButton);
    else
        QMetaObject::invokeMethod(
            app, [&] { answer = shower(title, text, icon, buttons, defaultButton); }, Qt::BlockingQueuedConnection);
    return answer < 0 ? QMessageBox::NoButton : QMessageBox::StandardButton(answer);
}

void QuestionBox::setShower(const Shower& shower)
{
    QMutexLocker lock(&s_mutex);
    s_shower = shower ? shower : Shower(showPlainBox);
}
