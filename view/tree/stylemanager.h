#ifndef ZEL_STYLEMANAGER_H
#define ZEL_STYLEMANAGER_H

#include "view/tree/shared.h"
#include "view/tree/styleattributes.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSize>
#include <QString>

class AUIConnection;
class NStyle;
struct MyHash;

// The style engine of one View: indexes the registered styles by their
// selectors and answers the value of a style attribute for an element class,
// a list of style names and a pseudo state (docs/view.md, "Style lookup").
// Answers are cached; attributes no style defines cost one array read.
// GUI thread only.
class StyleManager {
public:
    explicit StyleManager(AUIConnection const* connection);
    ~StyleManager();
    StyleManager(StyleManager const&) = delete;
    StyleManager& operator=(StyleManager const&) = delete;

    void addStyle(Shared<NStyle> const& style);
    void removeStyle(Shared<NStyle> const& style);

    // How many style attributes of that number were ever registered.
    int attributeCount(SA_Name n) const { return m_attributeCount[n]; }
    // A StyleAttribute of that number was registered into a style; a style
    // already indexed makes the cached answers stale.
    void attributeRegistered(SA_Name n, bool styleIndexed);

    // The cached search. The style names are separated by single spaces;
    // element and style names may be null. The matched state is the mask of
    // the answering style, -1 when none answered.
    QString getStyleProperty(SA_Name n, char const* element, char const* styleNames, int state, int* matched);
    // The search itself, without the cache.
    QString getStylePropertyInt(SA_Name n, char const* element, char const* styleNames, int state,
                                int* matched) const;
    // The search over the styles of one style name.
    QString getStylePropertyForClass(SA_Name n, char const* element, char const* styleName, int state,
                                     int* matched) const;
    // The search over the "*" styles and the pseudo-state-only selectors.
    QString getStarStyleProperty(SA_Name n, int state, int* matched) const;

    bool isCacheEnabled() const { return m_cacheEnabled; }
    // Entries in the result cache (0 when there is none).
    int cacheEntryCount() const;

    static int getActionButtonSize(QString const& keyword);
    static int getActionButtonSpace(QString const& keyword);
    static QSize getStartMenuSize(QString const& keyword, double fontSize);

private:
    typedef QList<Shared<NStyle>> StyleList;

    QByteArray keyBytes(QString const& part) const;
    StyleList* getStyleList(MyHash* table, QString const& key);
    void freeHash(MyHash* table);
    void dropCache();

    QList<Shared<NStyle>> m_starStyles;
    AUIConnection const* m_connection;
    MyHash* m_byElement;
    MyHash* m_byStyleName;
    MyHash* m_byElementAndStyle;
    MyHash* m_cache = nullptr;
    QDateTime m_lastFlush;
    int m_quickFlushCount = 0;
    bool m_cacheEnabled = true;
    int m_attributeCount[SA_None] = {};
};

#endif
