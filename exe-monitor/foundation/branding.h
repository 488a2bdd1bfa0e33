#ifndef ZEL_BRANDING_H
#define ZEL_BRANDING_H

#include <QIcon>

// The product's look: its application icon.
class Branding {
public:
    Branding() = delete;
    // The application icon in every size it ships in; shared, GUI thread.
    static const QIcon& getDefaultIcon();
};

#endif
