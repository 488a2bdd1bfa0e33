/*
 * Files registered styles in three hash tables, by element, by style name and by both, plus a list
 * for the star selectors, and searches them for one attribute's value. getStyleProperty rules out
 * attributes that were never registered, then asks the result cache, and on a miss runs
 * getStylePropertyInt, which tries the style names before the element alone. Star styles are
 * searched only by getStarStyleProperty, which bypasses the cache. Adding or removing a style
 * drops the cache.
 */
#include "view/tree/stylemanager.h"

#include "controller/session/auiconnection.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/tree/myhash.h"
#include "view/tree/nstyle.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

// One cached answer; unfound answers are cached too (matched -1).
struct CacheEntry {
    QString value;
    int matched;
};

// A table that has reached this many entries is thrown away whole at the next cached lookup;
// single entries are not evicted.
const int cacheLimit = 1025;
const int scratchSize = 128;
// Shared by every manager: lookups compose their keys here when they fit.
char classKeyScratch[scratchSize];
// Separate from classKeyScratch because a cache miss composes class keys while the cache key is
// still needed for the new entry.
char cacheKeyScratch[scratchSize];

char const nullKey[] = "__NULL__";

// A heap buffer for a key that does not fit the scratch buffer, freed with
// the object.
class KeyBuffer {
public:
    // A need of 128 bytes still uses the scratch buffer, 129 goes to the heap.
    KeyBuffer(char* scratch, size_t needed) : m_heap(needed > size_t(scratchSize) ? new char[needed] : nullptr),
        m_data(m_heap ? m_heap : scratch) {}
    ~KeyBuffer() { delete[] m_heap; }
    KeyBuffer(KeyBuffer const&) = delete;
    KeyBuffer& operator=(KeyBuffer const&) = delete;
    char* data() const { return m_data; }

private:
    // Must stay declared before m_data, whose initializer reads it.
    char* m_heap;
    char* m_data;
};

// The choice among the styles of a name or the "*" styles: a mask equal to
// the asked state answers at once, else the greatest contained mask up to
// 255, the first offered among equals.
class BestMatch {
public:
    explicit BestMatch(int state) : m_state(state) {}
    // True when the offer answers at once.
    bool offer(int mask, QString const* value)
    {
        if (mask == m_state) {
            m_value = value;
            m_mask = mask;
            return true;
        }
        // Asked for 0x11, masks 0x1 and then 0x10 are each taken in turn, 0x4 is passed over, and
        // 0x11 would have ended the search above.
        if (mask <= 255 && (mask & m_state) == mask && mask > m_mask) {
            m_value = value;
            m_mask = mask;
        }
        return false;
    }
    QString answer(int* matched) const
    {
        *matched = m_mask;
        return m_value ? *m_value : QString();
    }

private:
    int m_state;
    QString const* m_value = nullptr;
    // Below every real mask, so that a style without pseudo states (mask 0) can still be taken.
    int m_mask = -1;
};

// The copy belongs to the hash table it is stored in; freeHash releases it with delete[].
char* heapCopy(char const* bytes, size_t length)
{
    char* copy = new char[length + 1];
    Utilities::strcpy_s(copy, length + 1, bytes);
    return copy;
}

} // namespace

StyleManager::StyleManager(AUIConnection const* connection)
    : m_connection(connection),
      m_byElement(MyHash_create()),
      m_byStyleName(MyHash_create()),
      m_byElementAndStyle(MyHash_create()),
      m_lastFlush(QDateTime::currentDateTime())
{
}

StyleManager::~StyleManager()
{
    freeHash(m_byElement);
    freeHash(m_byStyleName);
    freeHash(m_byElementAndStyle);
    if (m_cache)
        freeHash(m_cache);
}

// Lookups pass the caller's raw bytes to the tables, so those must be in the encoding used here:
// the connection's, or UTF-8 without one.
QByteArray StyleManager::keyBytes(QString const& part) const
{
    if (part.isEmpty())
        return QByteArray(nullKey);
    return m_connection ? m_connection->fromUnicode(part) : part.toUtf8();
}

// Never returns null: a missing key gets an empty list, and only then is the key copied to the
// heap.
StyleManager::StyleList* StyleManager::getStyleList(MyHash* table, QString const& key)
{
    QByteArray const bytes = keyBytes(key);
    void** cell = myhash_try(table, const_cast<char*>(bytes.constData()));
    if (!*cell)
        myhash_setcell(table, cell, heapCopy(bytes.constData(), size_t(bytes.size())), new StyleList);
    return static_cast<StyleList*>(*cell);
}

void StyleManager::freeHash(MyHash* table)
{
    // The key strings are freed after the walk, because the table is still being read through them
    // until it ends.
    QList<char*> keys;
    for (char** key = myhash_first(table); key; key = myhash_next(table, key)) {
        void* value = myhash_get(table, *key);
        // The value type is told by comparing with m_cache, so callers clear that pointer only
        // after this call.
        if (table == m_cache)
            delete static_cast<CacheEntry*>(value);
        else
            delete static_cast<StyleList*>(value);
        keys.append(*key);
    }
    for (char* key : keys)
        delete[] key;
    MyHash_free(table);
}

void StyleManager::dropCache()
{
    // Once caching has been switched off there is no table, so this returns early and caching
    // stays off.
    if (!m_cache)
        return;
    freeHash(m_cache);
    m_cache = nullptr;
    m_cacheEnabled = true;
}

void StyleManager::addStyle(Shared<NStyle> const& style)
{
    // Unfound answers are cached too, so even a style with a new selector can make an entry stale.
    dropCache();
    QString const& element = style->getElement();
    QString const& name = style->getStyleName();
    if (element == QLatin1String("*") || (element.isEmpty() && name.isEmpty())) {
        // Kept in order of addition: among equal masks the oldest star style wins, unlike in the
        // sorted lists below.
        m_starStyles.append(style);
        return;
    }
    StyleList* list;
    if (name.isEmpty())
        list = getStyleList(m_byElement, element);
    else if (element.isEmpty())
        list = getStyleList(m_byStyleName, name);
    else
        list = getStyleList(m_byElementAndStyle, element + QLatin1Char('.') + name);
    // Greatest mask first; among equal masks the newest first.
    int at = 0;
    // With masks 0x11, 0x1 and 0 in the list, a new 0x1 goes in right after 0x11.
    while (at < list->size() && list->at(at)->getState() > style->getState())
        ++at;
    list->insert(at, style);
}

// Tries the star list and one list per table, since removeOne ignores an absent style. Element and
// style name must still be those the style was added with, or its entry is not found.
void StyleManager::removeStyle(Shared<NStyle> const& style)
{
    QString const& element = style->getElement();
    QString const& name = style->getStyleName();
    m_starStyles.removeOne(style);
    getStyleList(m_byElement, element)->removeOne(style);
    getStyleList(m_byStyleName, name)->removeOne(style);
    getStyleList(m_byElementAndStyle, element + QLatin1Char('.') + name)->removeOne(style);
    dropCache();
}

void StyleManager::attributeRegistered(SA_Name n, bool styleIndexed)
{
    // Counts only go up; while one is zero, getStyleProperty answers without a search.
    m_attributeCount[n] += 1;
    if (styleIndexed)
        dropCache();
}

int StyleManager::cacheEntryCount() const
{
    return m_cache ? m_cache->used : 0;
}

QString StyleManager::getStyleProperty(SA_Name n, char const* element, char const* styleNames, int state,
                                       int* matched)
{
    if (m_attributeCount[n] < 1) {
        *matched = -1;
        return QString();
    }
    if (!m_cacheEnabled)
        return getStylePropertyInt(n, element, styleNames, state, matched);
    if (m_cache && m_cache->used >= cacheLimit) {
        freeHash(m_cache);
        m_cache = nullptr;
        QDateTime const now = QDateTime::currentDateTime();
        if (m_lastFlush.secsTo(now) < 2) {
            // Three tables in a row that each fill within two seconds of the previous flush turn
            // caching off; one slower fill starts the count again. The first is timed from
            // construction.
            if (++m_quickFlushCount >= 3)
                m_cacheEnabled = false; // for good: the answers vary too much to cache
        } else {
            m_quickFlushCount = 0;
        }
        m_lastFlush = now;
        if (!m_cacheEnabled)
            return getStylePropertyInt(n, element, styleNames, state, matched);
    }
    if (!m_cache)
        m_cache = MyHash_create();

    char const* const e = element ? element : "NULL";
    char const* const s = styleNames ? styleNames : "NULL";
    size_t const lengths = strlen(e) + strlen(s);
    // The 44 spare bytes cover three bars, two ints of up to 11 characters and the terminator.
    // Lengths of 84 give 127 and stay in the scratch buffer; 85 asks for 129 and goes to the heap.
    KeyBuffer key(cacheKeyScratch, lengths + 43 < size_t(scratchSize) ? 0 : lengths + 44);
    int const length = snprintf(key.data(), lengths + 44, "%d|%s|%s|%d", int(n), e, s, state);
    void** cell = myhash_try(m_cache, key.data());
    if (!*cell) {
        CacheEntry* entry = new CacheEntry;
        // The search reads only the style tables, not m_cache, so the cell found above is still
        // good afterwards.
        entry->value = getStylePropertyInt(n, element, styleNames, state, &entry->matched);
        myhash_setcell(m_cache, cell, heapCopy(key.data(), size_t(length)), entry);
    }
    CacheEntry const* entry = static_cast<CacheEntry const*>(*cell);
    *matched = entry->matched;
    return entry->value;
}

QString StyleManager::getStylePropertyInt(SA_Name n, char const* element, char const* styleNames, int state,
                                          int* matched) const
{
    *matched = -1;
    if (styleNames) {
        if (!strchr(styleNames, ' ')) {
            if (*styleNames) {
                QString const value = getStylePropertyForClass(n, element, styleNames, state, matched);
                // Only a null string means no answer; an empty but non-null value ends the search.
                if (!value.isNull())
                    return value;
            }
        } else {
            // The first name that answers wins, whatever the later ones match.
            QList<QByteArray> const names = QByteArray(styleNames).split(' ');
            for (QByteArray const& name : names) {
                QString const value = getStylePropertyForClass(n, element, name.constData(), state, matched);
                if (!value.isNull())
                    return value;
            }
        }
    }
    *matched = -1;
    if (!element)
        return QString();
    // Greatest contained mask first, the newest among equals.
    if (StyleList const* list = static_cast<StyleList const*>(myhash_get(m_byElement, element))) {
        for (Shared<NStyle> const& style : *list) {
            int const mask = style->getState();
            QString const* value = style->findAttribute(n);
            // The list runs from the greatest mask down, so the first hit is the best. Asked for
            // 0x11, mask 0x18 is skipped, 0x10 answers, and 0 is reached only if 0x10 lacks the
            // attribute.
            if ((mask & state) == mask && value && !value->isNull()) {
                *matched = mask;
                return *value;
            }
        }
    }
    return QString();
}

QString StyleManager::getStylePropertyForClass(SA_Name n, char const* element, char const* styleName, int state,
                                               int* matched) const
{
    char const* const e = element ? element : "";
    // Room for the dot and the terminator.
    size_t const needed = strlen(e) + 1 + strlen(styleName) + 1;
    KeyBuffer key(classKeyScratch, needed);
    snprintf(key.data(), needed, "%s.%s", e, styleName);

    StyleList const* lists[2] = {static_cast<StyleList const*>(myhash_get(m_byElementAndStyle, key.data())),
                                 static_cast<StyleList const*>(myhash_get(m_byStyleName, styleName))};
    // One BestMatch runs over both lists, so element-and-name styles win only ties. Asked for
    // 0x11, a name-only style with mask 0x10 beats an element-and-name style with 0x1.
    BestMatch best(state);
    for (StyleList const* list : lists) {
        if (!list)
            continue;
        for (Shared<NStyle> const& style : *list) {
            QString const* value = style->findAttribute(n);
            if (value && best.offer(style->getState(), value))
                return best.answer(matched);
        }
    }
    return best.answer(matched);
}

QString StyleManager::getStarStyleProperty(SA_Name n, int state, int* matched) const
{
    // With all bits set, -1 would contain every ordinary mask; as 0 it matches only styles without
    // pseudo states.
    if (state == -1)
        state = 0;
    BestMatch best(state);
    for (Shared<NStyle> const& style : m_starStyles) {
        QString const* value = style->findAttribute(n);
        if (value && !value->isNull() && best.offer(style->getState(), value))
            return best.answer(matched);
    }
    return best.answer(matched);
}

int StyleManager::getActionButtonSize(QString const& keyword)
{
    if (keyword == g_Shrink)
        return 0;
    if (keyword == g_Tiny)
        return 30;
    if (keyword == g_Small)
        return 50;
    if (keyword == g_Medium)
        return 70;
    if (keyword == g_Large)
        return 90;
    if (keyword == g_Huge)
        return 110;
    // Any other keyword gets the normal size, between medium and large.
    return 82;
}

int StyleManager::getActionButtonSpace(QString const& keyword)
{
    if (Utilities::isSANoLike(keyword))
        return 0;
    if (keyword == g_Tiny)
        return 2;
    if (keyword == g_Small)
        return 4;
    if (keyword == g_Large)
        return 10;
    if (keyword == g_Huge)
        return 16;
    // Medium has no case of its own and shares this default.
    return 6;
}

QSize StyleManager::getStartMenuSize(QString const& keyword, double fontSize)
{
    // A font size of 0 leaves the base size unscaled. With an application font of 10 points, size
    // 15 gives 1.5 and turns the small 120 by 190 into 180 by 285.
    double const f = fontSize != 0 ? fontSize / QApplication::font().pointSizeF() : 1;
    int width = 180;
    int height = 280;
    if (keyword == g_Tiny) {
        width = 60;
        height = 100;
    } else if (keyword == g_Small) {
        width = 120;
        height = 190;
    } else if (keyword == g_Large) {
        width = 240;
        height = 370;
    } else if (keyword == g_Huge) {
        width = 300;
        height = 460;
    }
    return QSize(int(width * f), int(height * f));
}
