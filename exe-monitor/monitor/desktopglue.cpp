/*
 * Opens files, starts programs and answers questions about window and screen geometry, using Qt
 * calls alone.
 */
#include "exe-monitor/monitor/desktopglue.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QUrl>
#include <QWidget>

bool openMacApp(const QString& path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists())
        return false;
    // Folders can count as executable too, so isFile() is tested as well; a program starts in its
    // own folder.
    if (file.isFile() && file.isExecutable())
        return QProcess::startDetached(file.absoluteFilePath(), QStringList(), file.absolutePath());
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

bool isQtCocoaWidgetZoomed(const QWidget* widget)
{
    if (!widget)
        return false;
    const QWidget* window = widget->window();
    if (window->isMaximized())
        return true;
    // Covers a window that was sized to the area without the maximized state.
    const QScreen* screen = window->screen();
    return screen && window->isVisible() && window->frameGeometry() == screen->availableGeometry();
}

QRect QtCocoaVisibleFrame()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 0, 0);
}
