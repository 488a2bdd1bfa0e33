#ifndef RWRENDERERFACTORY_H
#define RWRENDERERFACTORY_H

#include "quirelle/quirelle_global.h"

class RWAbstractSvgRenderer;

// The process-wide choice of page renderer back end.
class QUIRELLE_EXPORT RWRendererFactory {
public:
    static RWRendererFactory* getInstance();
    // Applies to renderers created afterwards.
    void setUseWebkit(bool useWebkit) { m_useWebkit = useWebkit; }
    // A new renderer of the selected back end, owned by the caller.
    RWAbstractSvgRenderer* createRenderer();

private:
    RWRendererFactory() = default;

    static RWRendererFactory* m_instance;
    bool m_useWebkit = false;
};

#endif
