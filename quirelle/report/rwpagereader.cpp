/*
 * Assembles one page as a complete document without copying the stored stream. The constructor
 * lays out the whole output as a list of fragments: header, a defs element with the fonts and
 * images the page borrows, the page itself with cuts, and the footer. Reading then drains that
 * list from the front and deletes each fragment once it is used up. Stored fragments hold only a
 * range and the device, so the device must outlive the reader.
 */
#include "quirelle/report/rwpagereader.h"

#include <QtAlgorithms>

#include <algorithm>
#include <cstring>

qint64 RWPage::Reader::IODeviceReadFragment::copy(char* buffer, long long maxSize)
{
    // Seeking on each call is needed because other fragments and RWPageSet::readText() move the
    // same device.
    qint64 wanted = qMin<qint64>(getBytesLeft(), maxSize);
    if (wanted <= 0 || !m_device->seek(m_position))
        return 0;
    qint64 done = 0;
    // A device may deliver less than asked for; m_position advances only by what arrived, so a
    // later call resumes there.
    while (done < wanted) {
        qint64 n = m_device->read(buffer + done, wanted - done);
        if (n <= 0)
            break;
        done += n;
    }
    m_position += done;
    return done;
}

// The range is inclusive: the 6 bytes of "<defs>" become 0 to 5. The bytes are copied, so the
// source may go away.
RWPage::Reader::StringReadFragment::StringReadFragment(const QByteArray& text)
    : ReadFragment(0, text.size() - 1)
    , m_text(new char[size_t(text.size())])
{
    std::memcpy(m_text, text.constData(), size_t(text.size()));
}

RWPage::Reader::StringReadFragment::~StringReadFragment()
{
    delete[] m_text;
}

qint64 RWPage::Reader::StringReadFragment::copy(char* buffer, long long maxSize)
{
    qint64 n = qMin<qint64>(getBytesLeft(), maxSize);
    if (n <= 0)
        return 0;
    std::memcpy(buffer, m_text + m_position, size_t(n));
    m_position += n;
    return n;
}

RWPage::Reader::Reader(RWPage& page)
    : m_page(&page)
{
    RWPageSet& pageSet = *page.getPageSet();

    appendStored(pageSet.getHeader(), {});
    appendString(QByteArrayLiteral("<defs>"));
    for (auto it = page.getReferencedFontIterator(); it.hasNext();) {
        it.next();
        if (pageSet.isFontMarkedAsLoaded(it.key()))
            continue;
        // Marking happens while the reader is built, so in ReportFontsOnce mode the first reader
        // created carries the font, even if another is read earlier.
        RWPageSet::markFontAsLoaded(it.key());
        appendStored(*it.value(), {});
    }
    for (RWLocator* image : page.getReferencedImages())
        appendStored(*image, {});
    appendString(QByteArrayLiteral("</defs>"));

    QList<Cut> cuts;
    auto cutIfInside = [&](const Cut& cut) {
        if (cut.range.getStartPos() > page.getStartPos() && cut.range.getEndPos() < page.getEndPos())
            cuts.append(cut);
    };
    for (auto it = page.getDeclaredFontIterator(); it.hasNext();) {
        it.next();
        if (pageSet.isFontMarkedAsLoaded(it.key()))
            cutIfInside(Cut{*it.value(), nullptr, nullptr});
    }
    for (auto it = page.getDeclaredPageNumberIterator(); it.hasNext();) {
        it.next();
        // Without a value in the page set the page keeps the text it was stored with.
        if (const RWLocator* value = pageSet.getPageNumberLocation(it.key()))
            cutIfInside(Cut{*it.value(), value, nullptr});
    }
    appendStored(page, cuts);
    appendString(pageSet.getFooterTag().toUtf8());

    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

RWPage::Reader::~Reader()
{
    qDeleteAll(m_fragments);
}

void RWPage::Reader::appendString(const QByteArray& text)
{
    if (!text.isEmpty())
        m_fragments.append(new StringReadFragment(text));
}

// Splits a range around its cuts. With range 100 to 199 and a cut at 120 to 129, the fragments are
// 100 to 119, the substitute if there is one, and 130 to 199. A substituted value goes through
// here again for its own rewrites, which carry no value range, so the recursion ends there.
void RWPage::Reader::appendStored(const RWLocator& range, QList<Cut> cuts)
{
    QIODevice* device = m_page->getPageSet()->getPageSetDevice();
    for (const RWPageSet::Rewrite* rewrite : m_page->getPageSet()->getRewritesWithin(range))
        cuts.append(Cut{rewrite->range, nullptr, &rewrite->replacement});
    std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.range < b.range; });

    qint64 pos = range.getStartPos();
    for (const Cut& cut : qAsConst(cuts)) {
        if (cut.range.getStartPos() < pos)
            continue; // overlaps a cut already made
        if (cut.range.getStartPos() > pos)
            m_fragments.append(new IODeviceReadFragment(device, RWLocator(pos, cut.range.getStartPos() - 1)));
        pos = cut.range.getEndPos() + 1;
        if (cut.value)
            appendStored(*cut.value, {});
        else if (cut.replacement)
            appendString(*cut.replacement);
    }
    if (pos <= range.getEndPos())
        m_fragments.append(new IODeviceReadFragment(device, RWLocator(pos, range.getEndPos())));
}

qint64 RWPage::Reader::bytesAvailable() const
{
    qint64 left = 0;
    for (const ReadFragment* fragment : m_fragments)
        left += fragment->getBytesLeft();
    return left + QIODevice::bytesAvailable();
}

qint64 RWPage::Reader::readData(char* data, qint64 maxSize)
{
    qint64 done = 0;
    while (done < maxSize && !m_fragments.isEmpty()) {
        ReadFragment* fragment = m_fragments.first();
        qint64 n = fragment->copy(data + done, maxSize - done);
        // An empty fragment also yields 0 bytes but has none left, so it is dropped below instead
        // of ending the document.
        if (n <= 0 && fragment->getBytesLeft() > 0) {
            // The stored stream cannot deliver this piece: the document ends here.
            qDeleteAll(m_fragments);
            m_fragments.clear();
            break;
        }
        done += n;
        if (fragment->getBytesLeft() <= 0) {
            m_fragments.removeFirst();
            delete fragment;
        }
    }
    // -1 tells QIODevice that the data has ended; bytes gathered before a failure are still
    // returned first.
    return done == 0 && maxSize > 0 ? -1 : done;
}

qint64 RWPage::Reader::writeData(const char*, qint64)
{
    return -1;
}

#include "moc_rwpagereader.cpp"
