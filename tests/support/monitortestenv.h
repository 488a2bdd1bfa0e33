#ifndef MONITORTESTENV_H
#define MONITORTESTENV_H

#include <QMetaObject>
#include <QProcessEnvironment>
#include <QString>

// Every test of this area runs with the settings, HOME and the XDG folders
// in a temporary folder, and with message boxes answered automatically.
namespace MonitorTestEnv {
QString folder();
// An environment for a black-box run of zel: HOME, XDG_CONFIG_HOME,
// XDG_CACHE_HOME and XDG_RUNTIME_DIR in a fresh temporary folder of its own
// (so it is alone unless it shares `home`), offscreen, boxes answered.
QProcessEnvironment programEnvironment(const QString& home, const QString& answer = QStringLiteral("default"));
// A port that nothing listens on just now.
int freePort();

// What the real viewer says on its error channel while this lives (the
// report viewer manager logs it), kept as a sanitizer report at its end.
class ViewerErrors {
public:
    ViewerErrors();
    ~ViewerErrors();
    ViewerErrors(const ViewerErrors&) = delete;
    ViewerErrors& operator=(const ViewerErrors&) = delete;

private:
    QByteArray m_Errors;
    QMetaObject::Connection m_Connection;
};
}

#endif
