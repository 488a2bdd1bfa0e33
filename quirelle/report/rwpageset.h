#ifndef RWPAGESET_H
#define RWPAGESET_H

#include "quirelle/quirelle_global.h"
#include "quirelle/report/rwabstractfontprovider.h"
#include "quirelle/report/rwlocator.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVector>

class QIODevice;
class QTextCodec;
class QTextStream;
class RWIAbstractReportProgressListener;
class RWPage;
class RWPageSet;

// How pages rebuilt by the page reader carry the report's fonts.
enum ReportFonts {
    ReportFontsNever = 0,
    ReportFontsOnce = 1,
    ReportFontsAlways = 2,
};

// A font of the stream: the ranges of its glyphs, read on demand.
class QUIRELLE_EXPORT RWFont : public RWLocator, public RWAbstractFont {
public:
    class RWGlyph {
    public:
        RWGlyph(const RWLocator& path, const RWLocator& horizAdvX) : m_path(path), m_horizAdvX(horizAdvX) {}
        const RWLocator& getPathLocator() const { return m_path; }
        const RWLocator& getHorizAdvXAttributeValueLocator() const { return m_horizAdvX; }
        void set(const RWLocator& path, const RWLocator& horizAdvX)
        {
            m_path = path;
            m_horizAdvX = horizAdvX;
        }

    private:
        RWLocator m_path;
        RWLocator m_horizAdvX;
    };

    static constexpr int SmallTableSize = 800;
    // Every 16-bit code has a slot once the table has grown.
    static constexpr int FullTableSize = 65536;

    explicit RWFont(RWPageSet& pageSet);
    ~RWFont() override;
    RWFont(const RWFont&) = delete;
    RWFont& operator=(const RWFont&) = delete;

    void setGlyphData(unsigned short code, const RWLocator& path, const RWLocator& horizAdvX);
    void grow();
    void setFontFamily(const QString& family) { m_family = family; }
    void setUnitsPerEm(const QString& text);
    void setAscent(const QString& text);
    void setDescent(const QString& text);
    void setHorizAdvX(const QString& text);
    RWPageSet* getPageSet() const { return &m_pageSet; }

    bool glyphExists(unsigned short code) override;
    QString getGlyphPath(unsigned short code) override;
    double getGlyphHorizAdvX(unsigned short code) override;
    QString getFontFamily() const override { return m_family; }
    double getUnitsPerEm() const override { return m_unitsPerEm; }
    double getAscent() const override { return m_ascent; }
    double getDescent() const override { return m_descent; }
    double getHorizAdvX() const override { return m_horizAdvX; }
    int getNumberOfGlyphs() const override;

private:
    RWPageSet& m_pageSet;
    bool m_smallTable;
    QVector<RWGlyph*> m_glyphs;
    QString m_family;
    double m_unitsPerEm;
    double m_ascent;
    double m_descent;
    double m_horizAdvX;
};

// One page: the range of its g element and what it declares, references and
// waits for.
class QUIRELLE_EXPORT RWPage : public RWLocator {
public:
    class Reader;

    RWPage(RWPageSet& pageSet, int index);
    ~RWPage() override;
    RWPage(const RWPage&) = delete;
    RWPage& operator=(const RWPage&) = delete;

    int getPageIndex() const { return m_index; }
    RWPageSet* getPageSet() const { return &m_pageSet; }

    void registerFont(const QString& id, RWFont* font);
    void registerImage(const QString& id, RWLocator* image);
    void registerFontReference(const QString& family);
    void registerImageReference(const QString& id);
    void registerPageNumber(const QString& key, RWLocator* range);
    void onPageCompletion(const QSet<QString>& referencedKeys);
    bool canPrint() const;

    bool declaresFont(const QString& id) const { return m_declaredFonts.contains(id); }
    bool declaresImages(const QString& id) const { return m_declaredImages.contains(id); }
    bool usesPageNumber(const QString& key) const { return m_pageNumbers.contains(key); }
    QList<RWFont*> getReferencedFonts() const { return m_referencedFonts.values(); }
    QList<RWFont*> getDeclaredFonts() const { return m_declaredFonts.values(); }
    QList<RWLocator*> getReferencedImages() const { return m_referencedImages.values(); }
    QHashIterator<QString, RWFont*> getReferencedFontIterator() const { return QHashIterator<QString, RWFont*>(m_referencedFonts); }
    QHashIterator<QString, RWFont*> getDeclaredFontIterator() const { return QHashIterator<QString, RWFont*>(m_declaredFonts); }
    QHashIterator<QString, RWLocator*> getDeclaredPageNumberIterator() const { return QHashIterator<QString, RWLocator*>(m_pageNumbers); }

    bool getFiredNewPage() const { return m_firedNewPage; }
    void setFiredNewPage() { m_firedNewPage = true; }
    bool getFiredNewPrintablePage() const { return m_firedNewPrintablePage; }
    void setFiredNewPrintablePage() { m_firedNewPrintablePage = true; }

    Reader* createReader();
    void debug(QTextStream& out);

private:
    RWPageSet& m_pageSet;
    QHash<QString, RWFont*> m_declaredFonts;
    QSet<QString> m_declaredImages;
    QHash<QString, RWFont*> m_referencedFonts;
    QHash<QString, RWLocator*> m_referencedImages;
    QHash<QString, RWLocator*> m_pageNumbers;
    int m_index;
    bool m_firedNewPage = false;
    bool m_firedNewPrintablePage = false;
};

// The index of one report stream: header, pages, fonts, images, page-number
// values and element ids, all as byte ranges of the stored stream. It is the
// font provider through which the renderer reads the report's fonts.
class QUIRELLE_EXPORT RWPageSet : public RWAbstractFontProvider {
public:
    // A range of the stored stream that a rebuilt page shows differently:
    // removed (empty replacement) or replaced by the given bytes.
    struct Rewrite {
        RWLocator range;
        QByteArray replacement;
    };

    static ReportFonts reportFonts;
    static QSet<QString> markedFonts;
    // Entries of the index (ids, pages, glyphs, references, values) beyond
    // which a stream is taken for broken: about 120 bytes each, so at most
    // some 600 megabytes.
    static constexpr qint64 DefaultMaximumIndexSize = 5000000;
    // Characters of a key (id, reference, page-number key) that one entry
    // covers: a key counts one entry per EntryKeyLength characters begun, so
    // long keys cannot make an entry cost kilobytes.
    static constexpr int EntryKeyLength = 32;
    static qint64 entriesFor(const QString& key) { return 1 + qMax(0, key.size() - 1) / EntryKeyLength; }
    static void setMaximumIndexSize(qint64 entries) { maximumIndexSize = entries; }
    static qint64 getMaximumIndexSize() { return maximumIndexSize; }

    RWPageSet(QIODevice* device, RWIAbstractReportProgressListener* listener, const QString& systemId);
    ~RWPageSet() override;
    RWPageSet(const RWPageSet&) = delete;
    RWPageSet& operator=(const RWPageSet&) = delete;

    QIODevice* getPageSetDevice() const { return m_device; }
    const QString& getSystemId() const { return m_systemId; }

    void registerFont(const QString& id, RWFont* font);
    void registerImage(const QString& id, RWLocator* image);
    void registerPageNumber(const QString& key, RWLocator* range);
    void registerPage(RWPage* page);
    void registerId(const QString& id, RWPage* page);
    void addRewrite(qint64 start, qint64 end, const QByteArray& replacement);
    // The rewrites that lie within the range, in stream order.
    QList<const Rewrite*> getRewritesWithin(const RWLocator& range) const;

    RWFont* getRWFont(const QString& id) const { return m_fonts.value(id); }
    RWLocator* getImageLocation(const QString& id) const { return m_images.value(id); }
    RWLocator* getPageNumberLocation(const QString& key) const { return m_pageNumbers.value(key); }
    int getIndexOfPageContainingId(const QString& id) const { return m_ids.value(id, 0); }
    RWAbstractFont* getFont(const QString& family) override { return m_fonts.value(family); }

    RWLocator& getHeader() { return m_header; }
    void setHeader(long long start, long long end) { m_header.setPos(start, end); }
    void setFooterTag(const QString& tag) { m_footerTag = tag; }
    QString getFooterTag() const { return m_footerTag; }

    int getNumberOfPages() const { return m_pages.size(); }
    RWPage* getPage(int index) const { return m_pages.at(index); }
    int getPrintableCount() const { return m_printableCount; }
    // The size of the index in entries; a grown glyph table counts as many
    // entries as it takes memory.
    qint64 getIndexSize() const { return m_indexSize; }
    void addToIndexSize(qint64 entries) { m_indexSize += entries; }

    void setCodec(QTextCodec* codec) { m_codec = codec; }
    QTextCodec* getCodec();
    // The stored bytes of a range decoded as text.
    QString readText(const RWLocator& range);

    void fireNewPage(RWPage& page);
    void fireNewPrintablePage(RWPage& page, bool containsUpdates);
    void flushPrintablePages(bool force);

    static void setFontReporting(ReportFonts mode) { reportFonts = mode; }
    // A font a rebuilt page delivered: remembered in ReportFontsOnce mode
    // only, so no later page carries it again.
    static void markFontAsLoaded(const QString& id);
    // Whether a rebuilt page leaves the font out: always in ReportFontsNever
    // mode, never in ReportFontsAlways mode, once delivered in between.
    bool isFontMarkedAsLoaded(const QString& id) const;

    void debug(QTextStream& out);
    static QString sizeString(RWLocator& range);
    static QString sizeString(int size);

private:
    QIODevice* m_device;
    static qint64 maximumIndexSize;

    RWIAbstractReportProgressListener* m_listener;
    QString m_systemId;
    RWLocator m_header;
    QList<RWPage*> m_pages;
    QHash<QString, RWFont*> m_fonts;
    QHash<QString, RWLocator*> m_images;
    QHash<QString, int> m_ids;
    QString m_footerTag;
    QHash<QString, RWLocator*> m_pageNumbers;
    QTextCodec* m_codec = nullptr;
    int m_printableCount = 0;
    qint64 m_indexSize = 0;
    // Every font and image range made for this stream; a later definition
    // with the same id replaces the table entry while pages may still point
    // at the earlier object.
    QSet<RWFont*> m_ownedFonts;
    QSet<RWLocator*> m_ownedImages;
    QList<Rewrite> m_rewrites;
};

#endif
