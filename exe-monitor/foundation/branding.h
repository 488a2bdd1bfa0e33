#ifndef ZEL_BRANDING_H
#define ZEL_BRANDING_H

#include <QIcon>
#include <QPixmap>
#include <QString>

// The product's look: its application icon, the About box's logo and the
// version text the About box and the support report show.
class Branding {
public:
    Branding() = delete;
    // The application icon in every size it ships in; shared, GUI thread.
    static const QIcon& getDefaultIcon();
    // Name, version and build, target, an empty line and the notice lines,
    // each ended by a line feed.
    static QString getZELVersion();
    // The About box's logo, loaded once; GUI thread.
    static const QPixmap& getAboutBoxLogo();
};

#endif
