#ifndef ZEL_SPELLDICTIONARYMANAGER_H
#define ZEL_SPELLDICTIONARYMANAGER_H

#include <QHash>
#include <QSharedPointer>
#include <QString>

#include <functional>

class FHunspell;
class QObject;
class SpellDictionaryLoader;

// The process's spelling dictionaries by name ("<affix>|<dictionary>"): each
// is loaded once and shared by every text edit that names it. GUI thread
// only. A name is absent, loading (a loader works on it) or loaded; a load
// that fails leaves it absent, so a later request tries again.
class SpellDictionaryManager {
public:
    using Receiver = std::function<void(QSharedPointer<FHunspell>)>;

    // Hands the dictionary to the receiver now or when it is loaded (null
    // when it cannot be); nothing once the context object is gone.
    static void loadDictionary(QObject* context, const QString& name, const Receiver& setSpell);
    // A loader's outcome, from any thread; handled in the GUI thread.
    static void dictonnaryLoaded(SpellDictionaryLoader* loader, FHunspell* dictionary, const QString& name);
    // Forgets every dictionary and loader. A dictionary still held by a
    // text edit lives on until the last one lets it go; a forgotten
    // loader's dictionary is dropped when it arrives.
    static void clear();

    static QSharedPointer<FHunspell> loaded(const QString& name) { return ms_DictMap.value(name); }
    static bool isLoading(const QString& name) { return ms_LoaderMap.contains(name); }

private:
    static void retire(SpellDictionaryLoader* loader);

    static QHash<QString, QSharedPointer<FHunspell>> ms_DictMap;
    static QHash<QString, SpellDictionaryLoader*> ms_LoaderMap;
};

#endif
