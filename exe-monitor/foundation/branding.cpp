#include "exe-monitor/foundation/branding.h"

#include <QCoreApplication>

// The resources of a static library must be registered by name.
static void registerFoundationResources()
{
    Q_INIT_RESOURCE(foundation);
}

const QIcon& Branding::getDefaultIcon()
{
    static QIcon icon;
    static bool filled = false;
    if (!filled) {
        filled = true;
        registerFoundationResources();
        for (int size : {16, 24, 32, 48, 64, 128, 512})
            icon.addFile(QStringLiteral(":/ZEL/solmar_icon_%1x.png").arg(size), QSize(size, size),
                         QIcon::Normal, QIcon::Off);
    }
    return icon;
}
