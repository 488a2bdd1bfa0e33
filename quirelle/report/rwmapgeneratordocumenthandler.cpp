/*
 * Turns the callbacks of an XML reader into an index of an SVG report: the byte ranges of its
 * pages, fonts, glyphs, images and page-number values, collected in m_pageSet. m_state says which
 * construct is open and m_depth how many elements are; together they decide what a callback does.
 * Typically a start tag creates an object, its id attribute registers it and its end tag closes
 * its range. References to files and inline images are checked on the way and replaced through
 * rewrites. Once the root element closes, further callbacks return true without effect.
 */
#include "quirelle/report/rwmapgeneratordocumenthandler.h"

#include "quirelle/report/rwiabstractreportprogresslistener.h"
#include "quirelle/report/rwresourceguard.h"
#include "quirelle/report/rwlogging.h"

#include <QDebug>
#include <QRegularExpression>

namespace {
// One past the largest UTF-16 unit, so no real glyph code can equal it.
const unsigned int NoGlyphCode = 0x10000;

// The code of a glyph's unicode text: one UTF-16 unit, or one of the
// ligatures the report fonts use; none for anything else.
unsigned int glyphCodeOf(const QString& text)
{
    if (text.size() == 1)
        return text.at(0).unicode();
    static const struct {
        const char* text;
        unsigned int code;
    } ligatures[] = {
        {"ff", 0xFB00}, {"fi", 0xFB01}, {"fl", 0xFB02}, {"ffi", 0xFB03},
        {"ffl", 0xFB04}, {"s t", 0xFB05}, {"st", 0xFB06},
    };
    for (const auto& l : ligatures) {
        if (text == QLatin1String(l.text))
            return l.code;
    }
    // Empty text ends here too, as does a character above U+FFFF, which takes two units.
    return NoGlyphCode;
}

// Stands for a glyph attribute that is absent. A default RWLocator would not do, as its length is
// 1.
const RWLocator emptyRange(0, -1);
}

RWMapGeneratorDocumentHandler::RWMapGeneratorDocumentHandler(QIODevice* device, RWIAbstractReportProgressListener* listener,
                                                             const QString& systemId)
    : m_pageSet(device, listener, systemId)
    , m_device(device)
    , m_listener(listener)
    , m_systemId(systemId)
{
}

// Maps without a listener, so each use of m_listener has to test for null.
RWMapGeneratorDocumentHandler::RWMapGeneratorDocumentHandler(QIODevice* device)
    : RWMapGeneratorDocumentHandler(device, nullptr, QString())
{
}

// Mapping may stop in the middle of a page, font or image. The three flags, cleared when the
// object is created and set when it is registered, tell whether it must be deleted here.
RWMapGeneratorDocumentHandler::~RWMapGeneratorDocumentHandler()
{
    // Objects the page set does not own yet.
    if (!m_pageListed)
        delete m_currentPage;
    if (!m_fontRegistered)
        delete m_currentFont;
    if (!m_imageRegistered)
        delete m_currentImage;
    delete m_pendingPageNumber;
}

bool RWMapGeneratorDocumentHandler::fail(const QString& message)
{
    m_errorString = message;
    return false;
}

// Called after each attribute and end tag, the places where the index grows, so that a huge stream
// ends with an error instead of growing the index without bound. The limit itself is still
// allowed.
bool RWMapGeneratorDocumentHandler::indexFits()
{
    if (m_pageSet.getIndexSize() <= RWPageSet::getMaximumIndexSize())
        return true;
    return fail(QStringLiteral("The report stream's index exceeds %1 entries").arg(RWPageSet::getMaximumIndexSize()));
}

void RWMapGeneratorDocumentHandler::printDebugInformation() const
{
    qCDebug(lcReport) << "RWMapGenerator: m_state=" << m_state;
}

bool RWMapGeneratorDocumentHandler::processingInstruction(const RWXmlName& target, const RWXmlContentFragment& fragment)
{
    if (m_completed)
        return true;
    // The XML declaration only supplies the codec; the listener does not hear of it.
    if (target.matches("xml")) {
        m_pageSet.setCodec(fragment.getReader()->getCodec());
        return true;
    }
    const QString name = target.toString();
    const QString text = fragment.toString(m_device);
    // "<?" target data "?>"
    const QString data = text.mid(2 + name.size(), text.size() - 4 - name.size());
    if (name.compare(QLatin1String("xml-stylesheet"), Qt::CaseInsensitive) == 0)
        guardStyleSheet(data, fragment);
    if (m_listener)
        m_listener->processingInstruction(m_systemId, name, data);
    return true;
}

bool RWMapGeneratorDocumentHandler::startElementStart(const RWXmlName& name, long long pos)
{
    if (m_completed)
        return true;
    // Kept for attribute(), which receives only the attribute's own range but must start a
    // page-number range at its element.
    m_lastElementStart = pos;
    const RWByteSequence& local = name.getName();
    m_inImageElement = local.matches("image");
    // States: 0 before the root, 1 in its start tag, 2 and 14 directly inside it, 13 in a
    // Description, 3 in the page set, 4 in a page with no id so far, 5 in a page with one, 6 and 7
    // in a font's start tag before and after its id, 8 in the font's body, 9 in a font-face, 10 in
    // a glyph, 11 and 12 in an image before and after its id, 15 when done. Depth here counts the
    // enclosing elements, so the root is at 0.
    switch (m_state) {
    case 0:
        if (m_depth == 0 && local.matches("svg")) {
            // The qualified name keeps a prefix: a root "svg:svg" gives "</svg:svg>".
            m_pageSet.setFooterTag(QStringLiteral("</%1>").arg(name.getQName().toString()));
            if (m_listener)
                m_listener->newReport(m_systemId);
            m_state = 1;
        }
        break;
    case 2:
    case 14:
        // After the first page set has closed, a second one is ignored, and so is a later
        // Description.
        if (m_pageSetClosed)
            break;
        if (m_depth == 2 && local.matches("Description"))
            m_state = 13;
        else if (m_depth == 1 && local.matches("pageSet"))
            m_state = 3;
        break;
    case 3:
        if (m_depth == 3 && local.matches("g")) {
            m_currentPage = new RWPage(m_pageSet, m_pageSet.getNumberOfPages());
            m_currentPage->setStartPos(pos);
            m_pageListed = false;
            m_referencedKeys.clear();
            m_state = 4;
        }
        break;
    case 5:
        m_inUseElement = false;
        // The page's own g is at depth 3, so its content starts at depth 4.
        if (m_depth < 4)
            break;
        if (local.matches("font")) {
            m_currentFont = new RWFont(m_pageSet);
            m_currentFont->setStartPos(pos);
            m_fontRegistered = false;
            m_state = 6;
        } else if (local.matches("image")) {
            m_currentImage = new RWLocator(pos, pos);
            m_imageRegistered = false;
            m_state = 11;
        } else if (local.matches("use")) {
            m_inUseElement = true;
        }
        break;
    case 8:
        if (local.matches("font-face")) {
            m_state = 9;
        } else if (local.matches("missing-glyph") || local.matches("glyph")) {
            // A missing-glyph takes code 0. A glyph has no code until its unicode attribute is
            // read, and without a usable one it is dropped at its end tag.
            m_glyphCode = local.matches("glyph") ? NoGlyphCode : 0;
            m_glyphPath = emptyRange;
            m_glyphHorizAdvX = emptyRange;
            m_state = 10;
        }
        break;
    default:
        break;
    }
    return true;
}

bool RWMapGeneratorDocumentHandler::attribute(const RWXmlName& name, const RWXmlContentFragment& value)
{
    if (m_completed)
        return true;
    const RWByteSequence& local = name.getName();
    const bool isId = local.matches("id");
    QString id;
    // Ids are registered in each state before completion, with a null page when they occur outside
    // a page.
    if (isId) {
        id = value.toString(m_device);
        m_pageSet.registerId(id, m_currentPage);
        // "pageNo12" marks the element that holds the value for key "12". Its range stays pending
        // until the element ends; a further such id before that replaces it.
        if (id.startsWith(QLatin1String("pageNo"))) {
            delete m_pendingPageNumber;
            m_pendingPageNumber = new RWLocator(m_lastElementStart, m_lastElementStart);
            m_pendingPageNumberKey = id.mid(6);
            m_pendingPageNumberDepth = m_depth;
        }
    }
    // Independent of the state, so images outside the page set are checked as well.
    if (m_inImageElement && local.matches("href"))
        guardImageReference(value);

    switch (m_state) {
    case 4:
        // Only now does the page set take over the page. A pageNo id does not name a page, so the
        // search for an id goes on.
        if (isId && !id.startsWith(QLatin1String("pageNo"))) {
            m_pageSet.registerPage(m_currentPage);
            m_pageListed = true;
            m_state = 5;
        }
        break;
    case 5:
        if (local.matches("font-family")) {
            m_currentPage->registerFontReference(decodeCharacterReferences(value.toString(m_device)));
        } else if (m_inUseElement && name.getQName().matches("xlink:href")) {
            QString href = value.toString(m_device);
            if (href.startsWith(QLatin1String("#pageNo"))) {
                const QString key = href.mid(7);
                const int size = m_referencedKeys.size();
                // Comparing the size before and after shows whether the key is new, so repeated
                // references to one key add to the index size once per page.
                m_referencedKeys.insert(key);
                if (m_referencedKeys.size() != size)
                    m_pageSet.addToIndexSize(RWPageSet::entriesFor(key));
            }
            else if (href.startsWith(QLatin1String("#i")))
                m_currentPage->registerImageReference(href.mid(1));
        }
        break;
    case 6:
    case 7:
        if (isId) {
            // The id may come before or after horiz-adv-x in the tag, which is why states 6 and 7
            // share this code.
            m_currentPage->registerFont(decodeCharacterReferences(id), m_currentFont);
            m_fontRegistered = true;
            m_state = 7;
        } else if (local.matches("horiz-adv-x")) {
            m_currentFont->setHorizAdvX(value.toString(m_device));
        }
        break;
    case 9:
        if (local.matches("ascent"))
            m_currentFont->setAscent(value.toString(m_device));
        else if (local.matches("descent"))
            m_currentFont->setDescent(value.toString(m_device));
        else if (local.matches("units-per-em"))
            m_currentFont->setUnitsPerEm(value.toString(m_device));
        else if (local.matches("font-family"))
            m_currentFont->setFontFamily(decodeCharacterReferences(value.toString(m_device)));
        break;
    case 10:
        if (local.matches("unicode"))
            m_glyphCode = glyphCodeOf(decodeCharacterReferences(value.toString(m_device)));
        else if (local.matches("d"))
            m_glyphPath.setPos(value.getStartPos(), value.getEndPos());
        else if (local.matches("horiz-adv-x"))
            m_glyphHorizAdvX.setPos(value.getStartPos(), value.getEndPos());
        break;
    case 11:
        if (isId) {
            m_currentPage->registerImage(id, m_currentImage);
            m_imageRegistered = true;
            m_state = 12;
        }
        break;
    case 13:
        if (m_listener && local.matches("title"))
            m_listener->setReportTitle(m_systemId, decodeCharacterReferences(value.toString(m_device)));
        break;
    default:
        break;
    }
    return indexFits();
}

bool RWMapGeneratorDocumentHandler::startElementEnd(long long pos, bool)
{
    if (m_completed)
        return true;
    switch (m_state) {
    case 1:
        // The header runs from byte 0 through the root's start tag, so it includes the XML
        // declaration and whatever else precedes the root.
        m_pageSet.setHeader(0, pos);
        m_state = 2;
        break;
    case 6:
        // A font must have its id within its own start tag. The pointer is cleared so that the
        // destructor does not delete the font again.
        delete m_currentFont;
        m_currentFont = nullptr;
        return fail(QStringLiteral("Encountered font definition without id"));
    case 7:
        m_state = 8;
        break;
    default:
        break;
    }
    // Raised for an empty element too, so the depth stays right only if endElement() is called for
    // that element as well.
    ++m_depth;
    return true;
}

bool RWMapGeneratorDocumentHandler::endElement(const RWXmlName& name, const RWXmlContentFragment& fragment)
{
    if (m_completed)
        return true;
    // Lowered first, so an end tag sees the same depth as its start tag did.
    --m_depth;
    const RWByteSequence& local = name.getName();
    const qint64 end = fragment.getEndPos();
    switch (m_state) {
    case 2:
    case 14:
        if (m_depth == 0)
            endReport(fragment.getStartPos());
        break;
    case 3:
        if (m_depth == 1 && local.matches("pageSet")) {
            m_pageSetClosed = true;
            m_state = 2;
        }
        break;
    case 4:
        // A page without an id is never listed: forget it.
        if (m_depth == 3 && local.matches("g")) {
            delete m_currentPage;
            m_currentPage = nullptr;
            m_state = 3;
        }
        break;
    case 5:
        if (m_depth == 3 && local.matches("g")) {
            completePage(end);
            m_state = 3;
        }
        break;
    case 8:
        if (local.matches("font")) {
            m_currentFont->setEndPos(end);
            m_currentFont = nullptr;
            m_state = 5;
        }
        break;
    case 9:
        if (local.matches("font-face"))
            m_state = 8;
        break;
    case 10:
        if (local.matches("glyph") || local.matches("missing-glyph")) {
            // The cast would turn NoGlyphCode, 0x10000, into 0 and overwrite the missing-glyph,
            // hence the test.
            if (m_glyphCode != NoGlyphCode)
                m_currentFont->setGlyphData((unsigned short)m_glyphCode, m_glyphPath, m_glyphHorizAdvX);
            m_state = 8;
        }
        break;
    case 11:
        // Unlike a font, an image without an id is noticed only at its end tag.
        if (local.matches("image")) {
            delete m_currentImage;
            m_currentImage = nullptr;
            return fail(QStringLiteral("Encountered image definition without id"));
        }
        break;
    case 12:
        if (local.matches("image")) {
            m_currentImage->setEndPos(end);
            m_currentImage = nullptr;
            m_state = 5;
        }
        break;
    case 13:
        if (m_depth == 2 && local.matches("Description"))
            m_state = 14;
        break;
    default:
        break;
    }
    // Runs after the switch, when a page that ends here has already been let go: a number on the
    // page's own g therefore goes to the page set, while one inside the page goes to the page.
    if (m_pendingPageNumberDepth >= 0 && m_depth == m_pendingPageNumberDepth) {
        RWLocator* range = m_pendingPageNumber;
        m_pendingPageNumber = nullptr;
        m_pendingPageNumberDepth = -1;
        range->setEndPos(end);
        if (m_currentPage)
            m_currentPage->registerPageNumber(m_pendingPageNumberKey, range);
        else
            m_pageSet.registerPageNumber(m_pendingPageNumberKey, range);
    }
    return indexFits();
}

// Closes the page's range before announcing it, so that the listener hears only of pages whose
// extent is known. The keys collected since the page's start tell which page-number values it
// needs.
void RWMapGeneratorDocumentHandler::completePage(qint64 end)
{
    RWPage* page = m_currentPage;
    m_currentPage = nullptr;
    page->setEndPos(end);
    page->onPageCompletion(m_referencedKeys);
    m_pageSet.fireNewPage(*page);
    // Printable pages are announced in page order: a page that follows one
    // still waiting for a page-number value is left to the flush.
    if ((m_referencedKeys.isEmpty() || page->canPrint()) && m_pageSet.getPrintableCount() == page->getPageIndex())
        m_pageSet.fireNewPrintablePage(*page, false);
}

// A root without a page set is one single page: everything between the header and the root's end
// tag. With a header of [0, 199] and the end tag starting at 5000, the page is [200, 4999].
void RWMapGeneratorDocumentHandler::endReport(qint64 rootEndTagStart)
{
    if (!m_pageSetClosed) {
        RWPage* page = new RWPage(m_pageSet, m_pageSet.getNumberOfPages());
        page->setPos(m_pageSet.getHeader().getEndPos() + 1, rootEndTagStart - 1);
        m_pageSet.registerPage(page);
        page->onPageCompletion(QSet<QString>());
        m_pageSet.fireNewPage(*page);
        if (m_pageSet.getPrintableCount() == page->getPageIndex())
            m_pageSet.fireNewPrintablePage(*page, false);
    }
    m_completed = true;
    m_state = 15;
    if (m_listener) {
        // Pages still held back are announced before completion, so reportCompleted() is the last
        // call the listener gets from here.
        m_pageSet.flushPrintablePages(true);
        m_listener->reportCompleted(m_systemId);
    }
}

void RWMapGeneratorDocumentHandler::ignoreLocalReference(const QString& reference)
{
    qCWarning(lcReport, "Report \"%s\": ignored the reference to the local file \"%s\"",
              qUtf8Printable(m_systemId), qUtf8Printable(reference));
}

// Checks the reference of an image element and records what the page set shall put in its place.
// An accepted inline image stays as written and a rejected one becomes empty. Other references
// become the escaped path of the resolved file, or empty if none is found.
void RWMapGeneratorDocumentHandler::guardImageReference(const RWXmlContentFragment& value)
{
    // Decoded and trimmed first, so that the prefix test and the file lookup work on the text the
    // attribute stands for.
    const QString href = decodeCharacterReferences(value.toString(m_device)).trimmed();
    if (href.isEmpty())
        return;
    if (href.startsWith(QLatin1String("data"))) {
        QString reason;
        if (!RWResourceGuard::checkInlineImage(href, &reason)) {
            qCWarning(lcReport, "Report \"%s\": ignored an inline image: %s", qUtf8Printable(m_systemId), qUtf8Printable(reason));
            m_pageSet.addRewrite(value.getStartPos(), value.getEndPos(), QByteArray());
        }
        return;
    }
    const QString path = RWResourceGuard::resolveLocalFile(href, m_localFileDirectory);
    if (path.isEmpty()) {
        ignoreLocalReference(href);
        m_pageSet.addRewrite(value.getStartPos(), value.getEndPos(), QByteArray());
    } else {
        m_pageSet.addRewrite(value.getStartPos(), value.getEndPos(), RWResourceGuard::escapeAttributeValue(path));
    }
}

// Handles an xml-stylesheet instruction. One that is not of type text/css, or has no href in
// double quotes, is left alone; otherwise the whole instruction is replaced, so its other
// attributes disappear.
void RWMapGeneratorDocumentHandler::guardStyleSheet(const QString& data, const RWXmlContentFragment& fragment)
{
    // The same reading of the instruction as the renderer's.
    static const QRegularExpression typeExpression(QStringLiteral("type=\"(.+?)\""));
    static const QRegularExpression hrefExpression(QStringLiteral("href=\"(.+?)\""));
    bool css = false;
    for (auto it = typeExpression.globalMatch(data); it.hasNext();) {
        if (it.next().captured(1).toLower() == QLatin1String("text/css"))
            css = true;
    }
    if (!css)
        return;
    const QString href = hrefExpression.match(data).captured(1);
    if (href.isEmpty())
        return;
    const QString path = RWResourceGuard::resolveLocalFile(href, m_localFileDirectory);
    QByteArray replacement;
    // The path is inserted unescaped: a quote in it would end the href early, and "?>" the
    // instruction. Such a path is treated like one that was not found, and the empty replacement
    // removes the instruction.
    if (path.isEmpty() || path.contains(QLatin1Char('"')) || path.contains(QLatin1String("?>")))
        ignoreLocalReference(href);
    else
        replacement = "<?xml-stylesheet type=\"text/css\" href=\"" + path.toUtf8() + "\"?>";
    m_pageSet.addRewrite(fragment.getStartPos(), fragment.getEndPos(), replacement);
}
