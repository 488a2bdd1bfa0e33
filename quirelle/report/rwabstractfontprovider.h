#ifndef RWABSTRACTFONTPROVIDER_H
#define RWABSTRACTFONTPROVIDER_H

#include "quirelle/quirelle_global.h"

#include <QString>

// A font of a report, read on demand from the stored stream. Codes are UTF-16
// code units; lengths are in font units (units-per-em make one em).
class QUIRELLE_EXPORT RWAbstractFont {
public:
    virtual ~RWAbstractFont() = default;
    virtual bool glyphExists(unsigned short code) = 0;
    virtual QString getGlyphPath(unsigned short code) = 0;
    virtual double getGlyphHorizAdvX(unsigned short code) = 0;
    virtual QString getFontFamily() const = 0;
    virtual double getUnitsPerEm() const = 0;
    virtual double getAscent() const = 0;
    virtual double getDescent() const = 0;
    virtual double getHorizAdvX() const = 0;
    virtual int getNumberOfGlyphs() const = 0;
};

// Where the SVG renderer finds the fonts that pages name but do not carry.
class QUIRELLE_EXPORT RWAbstractFontProvider {
public:
    virtual ~RWAbstractFontProvider() = default;
    virtual RWAbstractFont* getFont(const QString& family) = 0;
};

#endif
