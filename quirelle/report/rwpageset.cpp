/*
 * Keeps the index of a report as byte ranges and reads the text behind them from the device only
 * on demand. Pages register what they declare, reference and wait for; the page set owns the fonts
 * and images, and a page owns just its waiting page numbers. A page number whose value comes later
 * holds its page back, and each new value triggers another look at the waiting pages, which are
 * announced in order. Additions raise a running index size that is never lowered here.
 */
#include "quirelle/report/rwpageset.h"

#include "quirelle/svg/qtsvghandler.h"
#include "quirelle/report/rwiabstractreportprogresslistener.h"
#include "quirelle/report/rwpagereader.h"

#include <QIODevice>
#include <QTextCodec>
#include <QTextStream>

#include <algorithm>

ReportFonts RWPageSet::reportFonts = ReportFontsAlways;
// Static, so in ReportFontsOnce mode a family delivered for one page set counts as delivered for
// the others too.
QSet<QString> RWPageSet::markedFonts;
qint64 RWPageSet::maximumIndexSize = RWPageSet::DefaultMaximumIndexSize;

// ---------------------------------------------------------------------------
// RWFont

RWFont::RWFont(RWPageSet& pageSet)
    : m_pageSet(pageSet)
    , m_smallTable(true)
    , m_glyphs(SmallTableSize, nullptr)
    , m_unitsPerEm(0)
    , m_ascent(0)
    , m_descent(0)
    , m_horizAdvX(0)
{
}

RWFont::~RWFont()
{
    qDeleteAll(m_glyphs);
}

void RWFont::grow()
{
    if (!m_smallTable)
        return;
    m_glyphs.resize(FullTableSize);
    m_smallTable = false;
    // Adds 8192 entries, once per font; about 610 grown fonts would use up the default limit of
    // 5000000.
    m_pageSet.addToIndexSize(FullTableSize / 8);
}

void RWFont::setGlyphData(unsigned short code, const RWLocator& path, const RWLocator& horizAdvX)
{
    if (code >= SmallTableSize && m_smallTable)
        grow();
    // Take this reference only after grow(), because resizing may move the table. A repeated code
    // reuses its glyph and is not counted again.
    RWGlyph*& glyph = m_glyphs[code];
    if (glyph) {
        glyph->set(path, horizAdvX);
    } else {
        glyph = new RWGlyph(path, horizAdvX);
        m_pageSet.addToIndexSize(1);
    }
}

void RWFont::setUnitsPerEm(const QString& text)
{
    m_unitsPerEm = QtSvgHandler::toDouble(text);
    // Keeps the value from being 0 once this has been called.
    if (m_unitsPerEm == 0)
        m_unitsPerEm = 1000;
}

void RWFont::setAscent(const QString& text)
{
    m_ascent = QtSvgHandler::toDouble(text);
}

void RWFont::setDescent(const QString& text)
{
    m_descent = QtSvgHandler::toDouble(text);
}

void RWFont::setHorizAdvX(const QString& text)
{
    m_horizAdvX = QtSvgHandler::toDouble(text);
}

bool RWFont::glyphExists(unsigned short code)
{
    // A small table has 800 slots, so code 900 is absent until the font has grown.
    if (code >= m_glyphs.size())
        return false;
    return m_glyphs.at(code) != nullptr;
}

// Call glyphExists() first: neither the table bounds nor an empty slot is checked here or in
// getGlyphHorizAdvX().
QString RWFont::getGlyphPath(unsigned short code)
{
    return m_pageSet.readText(m_glyphs.at(code)->getPathLocator());
}

double RWFont::getGlyphHorizAdvX(unsigned short code)
{
    QString text = m_pageSet.readText(m_glyphs.at(code)->getHorizAdvXAttributeValueLocator());
    // -1 stands for no text, whether the range is empty or the device could not seek to it.
    return text.isEmpty() ? -1 : QtSvgHandler::toDouble(text);
}

int RWFont::getNumberOfGlyphs() const
{
    // Counts the filled slots: a small table with 705 empty ones has 95 glyphs.
    return int(m_glyphs.size() - std::count(m_glyphs.cbegin(), m_glyphs.cend(), nullptr));
}

// ---------------------------------------------------------------------------
// RWPage

RWPage::RWPage(RWPageSet& pageSet, int index)
    : m_pageSet(pageSet)
    , m_index(index)
{
}

RWPage::~RWPage()
{
    // Fonts and images belong to the page set. Ranges handed on by onPageCompletion() have left
    // this table, so they are not deleted twice.
    qDeleteAll(m_pageNumbers);
}

void RWPage::registerFont(const QString& id, RWFont* font)
{
    m_pageSet.registerFont(id, font);
    m_declaredFonts.insert(id, font);
}

void RWPage::registerImage(const QString& id, RWLocator* image)
{
    m_pageSet.registerImage(id, image);
    m_declaredImages.insert(id);
}

void RWPage::registerFontReference(const QString& family)
{
    if (m_declaredFonts.contains(family))
        return;
    // The font has to be registered before it is referenced; an unknown family is silently
    // ignored. The pointer stays usable after a redefinition because the page set keeps the
    // earlier font.
    RWFont* font = m_pageSet.getRWFont(family);
    if (font && !m_referencedFonts.contains(family)) {
        m_referencedFonts.insert(family, font);
        m_pageSet.addToIndexSize(RWPageSet::entriesFor(family));
    }
}

void RWPage::registerImageReference(const QString& id)
{
    if (m_declaredImages.contains(id))
        return;
    RWLocator* image = m_pageSet.getImageLocation(id);
    if (image && !m_referencedImages.contains(id)) {
        m_referencedImages.insert(id, image);
        m_pageSet.addToIndexSize(RWPageSet::entriesFor(id));
    }
}

// The first range for a key is the place in this page that waits for a value; a second one is
// taken as the value. With 500 to 501 and then 900 to 901, the reader delivers the bytes at 900 to
// 901 in place of those at 500 to 501.
void RWPage::registerPageNumber(const QString& key, RWLocator* range)
{
    if (m_pageNumbers.contains(key)) {
        m_pageSet.registerPageNumber(key, range);
    } else {
        m_pageNumbers.insert(key, range);
        m_pageSet.addToIndexSize(RWPageSet::entriesFor(key));
    }
}

// Ranges whose key the page does not reference are not places to fill but values for other pages,
// so they move to the page set together with their ownership.
void RWPage::onPageCompletion(const QSet<QString>& referencedKeys)
{
    for (auto it = m_pageNumbers.begin(); it != m_pageNumbers.end();) {
        if (referencedKeys.contains(it.key())) {
            ++it;
            continue;
        }
        // Copy the key before erasing, since it lives in the erased node. Erase before
        // registering, because registering may ask this page canPrint(), which would still see the
        // key as waiting.
        QString key = it.key();
        RWLocator* range = it.value();
        it = m_pageNumbers.erase(it);
        m_pageSet.registerPageNumber(key, range);
    }
}

// A page without waiting keys can print as soon as it has been announced with fireNewPage().
bool RWPage::canPrint() const
{
    if (!m_firedNewPage)
        return false;
    for (auto it = m_pageNumbers.cbegin(); it != m_pageNumbers.cend(); ++it) {
        if (!m_pageSet.getPageNumberLocation(it.key()))
            return false;
    }
    return true;
}

// The caller owns the reader.
RWPage::Reader* RWPage::createReader()
{
    return new Reader(*this);
}

void RWPage::debug(QTextStream& out)
{
    out << "    Page starting at " << m_start << " extending to " << m_end << RWPageSet::sizeString(*this) << Qt::endl;
    out << "    Found " << m_declaredFonts.size() << " declared fonts" << Qt::endl;
    out << "    Found " << m_declaredImages.size() << " declared images" << Qt::endl;
    out << "    Found " << m_referencedFonts.size() << " referenced fonts that are not declared in the page" << Qt::endl;
    out << "    Found " << m_referencedImages.size() << " referenced images that are not declared in the page" << Qt::endl;
    if (m_pageNumbers.isEmpty())
        return;
    out << "    Found " << m_pageNumbers.size() << " page numbers (a '*' indicates that an overloaded value was found)" << Qt::endl;
    for (auto it = m_pageNumbers.cbegin(); it != m_pageNumbers.cend(); ++it) {
        out << "    Page number " << it.key() << " extends from " << it.value()->getStartPos() << " to "
            << it.value()->getEndPos() << RWPageSet::sizeString(*it.value())
            << (m_pageSet.getPageNumberLocation(it.key()) ? "*" : "") << Qt::endl;
    }
}

// ---------------------------------------------------------------------------
// RWPageSet

RWPageSet::RWPageSet(QIODevice* device, RWIAbstractReportProgressListener* listener, const QString& systemId)
    : m_device(device)
    , m_listener(listener)
    , m_systemId(systemId)
{
}

RWPageSet::~RWPageSet()
{
    qDeleteAll(m_pages);
    // Deletes from the owned sets, not the id tables: a redefined id has dropped its earlier
    // object from the table, and an object registered under two ids must be deleted once.
    qDeleteAll(m_ownedFonts);
    qDeleteAll(m_ownedImages);
    qDeleteAll(m_pageNumbers);
}

void RWPageSet::registerFont(const QString& id, RWFont* font)
{
    m_ownedFonts.insert(font);
    m_fonts.insert(id, font);
    // A 40-character id adds 3: one for the font and two for the key, as each 32 characters begun
    // count once.
    m_indexSize += 1 + entriesFor(id);
}

void RWPageSet::registerImage(const QString& id, RWLocator* image)
{
    m_ownedImages.insert(image);
    m_images.insert(id, image);
    m_indexSize += entriesFor(id);
}

// Takes ownership of the range, and the latest value for a key wins. Pointers from
// getPageNumberLocation() for that key are invalid after a replacement, and a range must not be
// registered under two keys.
void RWPageSet::registerPageNumber(const QString& key, RWLocator* range)
{
    RWLocator* previous = m_pageNumbers.value(key);
    if (previous != range)
        delete previous;
    if (!previous)
        m_indexSize += entriesFor(key);
    m_pageNumbers.insert(key, range);
    // Runs after the insert, so that canPrint() finds the new value.
    flushPrintablePages(false);
}

void RWPageSet::registerPage(RWPage* page)
{
    m_pages.append(page);
    m_indexSize += 4;
}

void RWPageSet::registerId(const QString& id, RWPage* page)
{
    const int size = m_ids.size();
    // An id outside any page is stored as -1, whereas an unknown id is looked up as 0. A repeated
    // id overwrites its page and is not counted again, hence the size comparison.
    m_ids.insert(id, page ? page->getPageIndex() : -1);
    if (m_ids.size() != size)
        m_indexSize += entriesFor(id);
}

// Add rewrites by ascending start position; getRewritesWithin() finds them by binary search.
void RWPageSet::addRewrite(qint64 start, qint64 end, const QByteArray& replacement)
{
    m_rewrites.append(Rewrite{RWLocator(start, end), replacement});
    ++m_indexSize;
}

// For the range 100 to 199 and rewrites at 90 to 95, 110 to 119 and 195 to 205, only the second is
// returned: the first starts too early and the third runs past the end. The pointers lead into
// m_rewrites, so use them before the next addRewrite().
QList<const RWPageSet::Rewrite*> RWPageSet::getRewritesWithin(const RWLocator& range) const
{
    QList<const Rewrite*> result;
    auto it = std::lower_bound(m_rewrites.cbegin(), m_rewrites.cend(), range.getStartPos(),
                               [](const Rewrite& r, qint64 start) { return r.range.getStartPos() < start; });
    for (; it != m_rewrites.cend() && it->range.getStartPos() <= range.getEndPos(); ++it) {
        if (range.contains(it->range))
            result.append(&*it);
    }
    return result;
}

QTextCodec* RWPageSet::getCodec()
{
    if (!m_codec)
        m_codec = QTextCodec::codecForMib(106);
    return m_codec;
}

// Moves the device position, so whoever else reads from the device must seek again.
QString RWPageSet::readText(const RWLocator& range)
{
    qint64 length = range.getLength();
    if (length <= 0 || !m_device || !m_device->seek(range.getStartPos()))
        return QString();
    return getCodec()->toUnicode(m_device->read(length));
}

void RWPageSet::fireNewPage(RWPage& page)
{
    if (page.getFiredNewPage())
        return;
    if (m_listener)
        m_listener->newPage(m_systemId, page.getPageIndex());
    // Set even without a listener, because canPrint() depends on it.
    page.setFiredNewPage();
}

void RWPageSet::fireNewPrintablePage(RWPage& page, bool containsUpdates)
{
    if (page.getFiredNewPrintablePage())
        return;
    if (m_listener)
        m_listener->newPrintablePage(m_systemId, page.getPageIndex(), containsUpdates);
    page.setFiredNewPrintablePage();
    // The count doubles as the index of the next page to announce in flushPrintablePages(), so
    // pages have to be passed here in order.
    ++m_printableCount;
}

// Announces pages strictly in order and stops at the first one still waiting. If page 1 of pages 0
// to 2 lacks a value, only page 0 is announced; once the value arrives, one call announces 1 and,
// if it is ready, 2. With force, missing values no longer hold a page back.
void RWPageSet::flushPrintablePages(bool force)
{
    if (!m_listener)
        return;
    while (m_printableCount < m_pages.size()) {
        RWPage* page = m_pages.at(m_printableCount);
        if (page->getFiredNewPrintablePage() || (!force && !page->canPrint()))
            return;
        fireNewPrintablePage(*page, true);
    }
}

void RWPageSet::markFontAsLoaded(const QString& id)
{
    if (reportFonts == ReportFontsOnce)
        markedFonts.insert(id);
}

bool RWPageSet::isFontMarkedAsLoaded(const QString& id) const
{
    switch (reportFonts) {
    case ReportFontsNever:
        return true;
    case ReportFontsOnce:
        return markedFonts.contains(id);
    case ReportFontsAlways:
        break;
    }
    return false;
}

QString RWPageSet::sizeString(RWLocator& range)
{
    return sizeString(int(range.getLength()));
}

// Divides as integers, so 1500 shows as 1 KB and 1000000 as 1000 KB.
QString RWPageSet::sizeString(int size)
{
    if (size <= 1000)
        return QStringLiteral(" (size=%1 bytes)").arg(size);
    if (size <= 1000000)
        return QStringLiteral(" (size=%1 KB)").arg(size / 1000);
    return QStringLiteral(" (size=%1 MB)").arg(size / 1000000);
}

void RWPageSet::debug(QTextStream& out)
{
    out << "Document header starting at " << m_header.getStartPos() << " extending to " << m_header.getEndPos()
        << sizeString(m_header) << Qt::endl;
    out << "Found " << m_fonts.size() << " fonts" << Qt::endl;
    for (auto it = m_fonts.cbegin(); it != m_fonts.cend(); ++it) {
        RWFont* font = it.value();
        out << "Font " << it.key() << " extends from " << font->getStartPos() << " to " << font->getEndPos()
            << sizeString(*font) << ". Font has " << font->getNumberOfGlyphs() << " glyphs." << Qt::endl;
    }
    out << "Found " << m_images.size() << " images" << Qt::endl;
    for (auto it = m_images.cbegin(); it != m_images.cend(); ++it) {
        out << "Image " << it.key() << " extends from " << it.value()->getStartPos() << " to "
            << it.value()->getEndPos() << sizeString(*it.value()) << Qt::endl;
    }
    out << "Found " << m_pageNumbers.size() << " page numbers" << Qt::endl;
    for (auto it = m_pageNumbers.cbegin(); it != m_pageNumbers.cend(); ++it) {
        out << "Page number " << it.key() << " extends from " << it.value()->getStartPos() << " to "
            << it.value()->getEndPos() << sizeString(*it.value()) << Qt::endl;
    }
    out << "Found " << m_pages.size() << " pages" << Qt::endl;
    for (RWPage* page : qAsConst(m_pages)) {
        out << "Information for page " << QStringLiteral("page%1").arg(page->getPageIndex()) << Qt::endl;
        page->debug(out);
    }
}
