/*
 * Builds the page index of a report from XML callbacks. A start tag comes in as separate calls for
 * its name, its attributes and its end, so the members carry the state from one call to the next
 * and the callbacks have to come in document order. Character data, comments and the doctype are
 * accepted without effect. The finished pages are reached through the page set, which is a member
 * and so dies with the handler.
 */
#ifndef RWMAPGENERATORDOCUMENTHANDLER_H
#define RWMAPGENERATORDOCUMENTHANDLER_H

#include "quirelle/quirelle_global.h"
#include "quirelle/report/rwpageset.h"
#include "quirelle/report/rwxmlfastreader.h"

#include <QSet>
#include <QString>

class QIODevice;
class RWIAbstractReportProgressListener;

// Turns the tokens of a report stream into the page-set index while the
// stream arrives, and reports the progress to the report.
class QUIRELLE_EXPORT RWMapGeneratorDocumentHandler final : public RWXmlContentHandler {
public:
    RWMapGeneratorDocumentHandler(QIODevice* device, RWIAbstractReportProgressListener* listener, const QString& systemId);
    explicit RWMapGeneratorDocumentHandler(QIODevice* device);
    ~RWMapGeneratorDocumentHandler();
    // The page set cannot be copied, and a member-wise copy of the raw pointers below would leave
    // two handlers working on the same objects.
    RWMapGeneratorDocumentHandler(const RWMapGeneratorDocumentHandler&) = delete;
    RWMapGeneratorDocumentHandler& operator=(const RWMapGeneratorDocumentHandler&) = delete;

    // The directory whose files the report's pages may use; empty (the
    // default) for a report read from a stream, which may use none.
    void setLocalFileDirectory(const QString& directory) { m_localFileDirectory = directory; }

    bool processingInstruction(const RWXmlName& target, const RWXmlContentFragment& fragment) override;
    bool startElementStart(const RWXmlName& name, long long pos) override;
    bool attribute(const RWXmlName& name, const RWXmlContentFragment& value) override;
    bool startElementEnd(long long pos, bool empty) override;
    bool characters(const RWXmlContentFragment&) override { return true; }
    bool endElement(const RWXmlName& name, const RWXmlContentFragment& fragment) override;
    bool comment(const RWXmlContentFragment&) override { return true; }
    bool doctypedecl(const RWXmlContentFragment&) override { return true; }
    QString errorString() const override { return m_errorString; }

    RWPageSet& getPageSet() { return m_pageSet; }
    // The index must lie between 0 and getNumberOfPages() - 1; the lookup uses QList::at(), which
    // gives no null for a missing page.
    RWPage* getPage(int index) const { return m_pageSet.getPage(index); }
    bool hasReportCompleted() const { return m_completed; }
    bool reportCompleted() const { return m_completed; }
    void printDebugInformation() const;

private:
    bool fail(const QString& message);
    // False, with the error set, once the index has grown too large.
    bool indexFits();
    void completePage(qint64 end);
    void endReport(qint64 rootEndTagStart);
    void guardImageReference(const RWXmlContentFragment& value);
    void guardStyleSheet(const QString& data, const RWXmlContentFragment& fragment);
    void ignoreLocalReference(const QString& reference);

    RWPageSet m_pageSet;
    QIODevice* m_device;
    int m_depth = 0;
    int m_state = 0;
    // The page set deletes a page, font or image only after it has been registered there; until
    // then it does not know the object.
    RWPage* m_currentPage = nullptr;
    RWFont* m_currentFont = nullptr;
    RWLocator* m_currentImage = nullptr;
    bool m_pageListed = false;
    bool m_fontRegistered = false;
    bool m_imageRegistered = false;
    bool m_inUseElement = false;
    bool m_inImageElement = false;
    QString m_errorString;
    RWIAbstractReportProgressListener* m_listener;
    QString m_systemId;
    // Wider than the 16-bit code that RWFont::setGlyphData() takes, so test it before narrowing:
    // 0x10041 would turn into 0x41.
    unsigned int m_glyphCode = 0; // above 0xFFFF: none
    RWLocator m_glyphPath;
    RWLocator m_glyphHorizAdvX;
    qint64 m_lastElementStart = 0;
    int m_pendingPageNumberDepth = -1;
    RWLocator* m_pendingPageNumber = nullptr;
    QString m_pendingPageNumberKey;
    QSet<QString> m_referencedKeys;
    bool m_pageSetClosed = false;
    bool m_completed = false;
    QString m_localFileDirectory;
};

#endif
