/*
 * Supplies the default icon, the About box logo and the version text. The two images are
 * function-local statics filled on the first call, after the library's resources are registered;
 * the text is assembled anew on every call.
 */
#include "exe-monitor/foundation/branding.h"

#include "exe-monitor/foundation/utilities.h"

#include <QCoreApplication>

// The resources of a static library must be registered by name.
static void registerFoundationResources()
{
    // The macro cannot be used inside a namespace, so it sits in a global function.
    Q_INIT_RESOURCE(foundation);
}

const QIcon& Branding::getDefaultIcon()
{
    static QIcon icon;
    static bool filled = false;
    if (!filled) {
        filled = true;
        registerFoundationResources();
        // For size 16 the name becomes solmar_icon_16x.png.
        for (int size : {16, 24, 32, 48, 64, 128, 512})
            icon.addFile(QStringLiteral(":/ZEL/solmar_icon_%1x.png").arg(size), QSize(size, size),
                         QIcon::Normal, QIcon::Off);
    }
    return icon;
}

QString Branding::getZELVersion()
{
    // The arg() call binds to the last literal only, so percent signs in the texts from Utilities
    // are left alone.
    return Utilities::getFE_NAME() + QLatin1Char('\n') + QStringLiteral("Version ") + Utilities::getFE_VERSION() +
        QStringLiteral(" build-") + Utilities::getFE_BUILD() + QLatin1Char('\n') + QStringLiteral("Target ") +
        Utilities::getPortTarget() + QStringLiteral("\n\n") +
        QStringLiteral("Copyright (c) Solmar. All rights reserved.\n"
                       "   Built with Qt %1, running on Qt %2.\n")
            .arg(QLatin1String(QT_VERSION_STR), QLatin1String(qVersion()));
}

const QPixmap& Branding::getAboutBoxLogo()
{
    static QPixmap logo;
    static bool doItOnce = true;
    if (doItOnce) {
        doItOnce = false;
        registerFoundationResources();
        // Named without its suffix: the loader finds the image of any format.
        logo.load(QStringLiteral(":/ZEL/solmar_logo"));
    }
    return logo;
}
