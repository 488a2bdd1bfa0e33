#ifndef ZEL_WCOLOR_H
#define ZEL_WCOLOR_H

#include <QColor>
#include <QHash>
#include <QString>

// A colour built from the names the runtime sends: the client's additional
// names (palette colours, its own colours, X11 names Qt lacks) first, then
// Qt's colour names. Usable wherever a QColor is. GUI thread only.
class WColor : public QColor {
public:
    WColor() = default;
    WColor(Qt::GlobalColor color) : QColor(color) {}
    WColor(const QColor& color) : QColor(color) {}
    // Invalid when the name is empty or names no colour.
    explicit WColor(const QString& name);

    // The background of a field in reverse video for a runtime colour name.
    static WColor translateBackColor(const QString& name);
    // The text colour of a field in normal video for a runtime colour name.
    static WColor translateForeColor(const QString& name);
};

// A new additional-colour table: lower-case name to opaque RGB. The palette
// rows hold the palettes' colours of the moment it is built.
QHash<QString, unsigned int> initAdditionalColors();

#endif
