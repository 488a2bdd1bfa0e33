/*
 * Creates the shared factory on first request; each renderer it makes follows the back end flag as
 * it stands at that call.
 */
#include "quirelle/report/rwrendererfactory.h"

#include "quirelle/report/rwqtrendereradapter.h"
#include "quirelle/report/rwwebkitrendereradapter.h"

RWRendererFactory* RWRendererFactory::m_instance = nullptr;

RWRendererFactory* RWRendererFactory::getInstance()
{
    if (!m_instance)
        m_instance = new RWRendererFactory;
    return m_instance;
}

RWAbstractSvgRenderer* RWRendererFactory::createRenderer()
{
    if (m_useWebkit)
        return new RWWebkitRendererAdapter;
    return new RWQtRendererAdapter;
}
