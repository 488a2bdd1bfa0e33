/*
 * Lets a test supply the controls of a ConfigWidget as a callback and watch their events. The
 * widget takes a plain builder function, which cannot carry the callback, so make() parks it in a
 * namespace variable before fill() and buildPending() picks it up from there. recordingHandler()
 * logs events into a shared list that tests must clear themselves.
 */
#include "configwidgetfixture.h"

#include <QApplication>
#include <QTimer>

QStringList recordedEvents;

namespace configwidgetfixture {
std::function<void(controlbox*)> pendingBuild;

// The dialog's button set comes first in every box, as in the real one.
void buildPending(controlbox* box, int, int, int)
{
    ctrl_getset(box, "", "", nullptr);
    pendingBuild(box);
}
} // namespace configwidgetfixture

TestConfigWidget::TestConfigWidget(bool withButtons)
    : ConfigWidget(withButtons, configwidgetfixture::buildPending)
{
}

TestConfigWidget* TestConfigWidget::make(Conf* conf, std::function<void(controlbox*)> build, QSet<QString> hidden,
                                         QDialog* dialog)
{
    auto* widget = new TestConfigWidget(dialog != nullptr);
    widget->hidden() = hidden;
    configwidgetfixture::pendingBuild = std::move(build);
    widget->fill(conf, dialog, 0, 0);
    return widget;
}

void recordingHandler(union control* ctrl, void*, void*, int event)
{
    recordedEvents.append(QString::fromUtf8(ctrl->generic.label ? ctrl->generic.label : "") + ":" +
                          QString::number(event));
}

void answerNextModal(std::function<void(QWidget*)> answer)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // Stopped before the answer runs, since an answer that spins an event loop would otherwise
        // be called again every 10 ms.
        timer->stop();
        timer->deleteLater();
        answer(modal);
    });
    timer->start();
}
