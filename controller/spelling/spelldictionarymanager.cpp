#include "controller/spelling/spelldictionarymanager.h"

#include "controller/spelling/spelldictionaryloader.h"
#include "view/widget/fhunspell.h"

#include <QCoreApplication>

QHash<QString, QSharedPointer<FHunspell>> SpellDictionaryManager::ms_DictMap;
QHash<QString, SpellDictionaryLoader*> SpellDictionaryManager::ms_LoaderMap;

void SpellDictionaryManager::loadDictionary(QObject* context, const QString& name, const Receiver& setSpell)
{
    if (const QSharedPointer<FHunspell> dictionary = ms_DictMap.value(name)) {
        setSpell(dictionary);
        return;
    }
    SpellDictionaryLoader* loader = ms_LoaderMap.value(name);
    const bool fresh = !loader;
    if (fresh) {
        loader = new SpellDictionaryLoader(name);
        ms_LoaderMap.insert(name, loader);
    }
    // Connected before the thread starts: no outcome is missed.
    QObject::connect(loader, &SpellDictionaryLoader::hunspellReady, context, setSpell);
    if (fresh)
        loader->start(QThread::InheritPriority);
}

void SpellDictionaryManager::dictonnaryLoaded(SpellDictionaryLoader* loader, FHunspell* dictionary,
                                              const QString& name)
{
    if (QThread::currentThread() != loader->thread()) {
        QMetaObject::invokeMethod(
            loader, [loader, dictionary, name] { dictonnaryLoaded(loader, dictionary, name); },
            Qt::QueuedConnection);
        return;
    }
    QSharedPointer<FHunspell> shared(dictionary);
    // The name may be another loader's by now: the registry was cleared and
    // the name asked again. Only the loader entered under it answers for it.
    if (ms_LoaderMap.value(name) == loader) {
        ms_LoaderMap.remove(name);
        if (shared)
            ms_DictMap.insert(name, shared);
        emit loader->hunspellReady(shared);
    }
    retire(loader);
}

// The loader goes once its thread has ended; quit() before its event loop
// runs ends that loop as soon as it starts.
void SpellDictionaryManager::retire(SpellDictionaryLoader* loader)
{
    QObject::connect(loader, &QThread::finished, loader, &QObject::deleteLater);
    loader->quit();
    if (loader->isFinished())
        loader->deleteLater();
}

void SpellDictionaryManager::clear()
{
    ms_DictMap.clear();
    ms_LoaderMap.clear();
}
