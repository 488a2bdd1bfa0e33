#ifndef QTSVGFONT_P_H
#define QTSVGFONT_P_H

#include "quirelle/svg/qtsvgrefcounted_p.h"

#include <QPainterPath>
#include <QString>
#include <QVector>

class QPainter;
class RWAbstractFont;
class RWAbstractFontProvider;

struct QUIRELLE_AUTOTEST_EXPORT QtSvgGlyph {
    QtSvgGlyph(QChar unicode, const QPainterPath& path, qreal horizAdvX);
    // A glyph whose outline is parsed from its path data when first used.
    QtSvgGlyph(QChar unicode, const QString& pathData, qreal horizAdvX);
    QPainterPath path() const { return outline(); }
    const QPainterPath& outline() const;

    QChar m_unicode;
    qreal m_horizAdvX;

private:
    mutable QPainterPath m_path;
    mutable QString m_pathData;
};

// An SVG font whose glyphs are loaded on first use from the provider's font
// of the same family and then kept, for every document of the process.
class QUIRELLE_AUTOTEST_EXPORT QtSvgFont : public QSvgRefCounted {
public:
    QtSvgFont(qreal horizAdvX, RWAbstractFont* font);
    ~QtSvgFont() override;

    void setFamilyName(const QString& name) { m_familyName = name; }
    QString familyName() const { return m_familyName; }
    void setUnitsPerEm(qreal upem) { m_unitsPerEm = upem; }
    qreal unitsPerEm() const { return m_unitsPerEm; }

    void addGlyph(QChar unicode, const QPainterPath& path, qreal horizAdvX = -1);
    // The same with the outline as path data, parsed when first drawn: a
    // page font defines many glyphs that its pages never use.
    void addGlyph(QChar unicode, const QString& pathData, qreal horizAdvX = -1);
    const QtSvgGlyph* glyph(QChar code, RWAbstractFontProvider* provider) const;

    void draw(QPainter* p, const QPointF& point, const QString& str, qreal pixelSize,
              RWAbstractFontProvider* provider) const;
    QRectF boundingRect(const QPointF& point, const QString& str, qreal pixelSize,
                        RWAbstractFontProvider* provider) const;

    int getNumberOfGlyphs(RWAbstractFontProvider* provider) const;
    int getNumberOfUsedGlyphs() const;

private:
    Q_DISABLE_COPY(QtSvgFont)
    void widen() const;
    void storeGlyph(QtSvgGlyph* glyph);
    // The glyph of a code, or the missing glyph (code 0), or null.
    const QtSvgGlyph* glyphOrMissing(QChar code, RWAbstractFontProvider* provider) const;
    qreal scale(qreal pixelSize) const;

    QString m_familyName;
    qreal m_unitsPerEm = 1000;
    qreal m_ascent = 0;
    qreal m_descent = 0;
    qreal m_horizAdvX;
    // Indexed by UTF-16 code unit; 256 entries until a higher code is met.
    mutable QVector<QtSvgGlyph*> m_glyphs;
};

#endif
