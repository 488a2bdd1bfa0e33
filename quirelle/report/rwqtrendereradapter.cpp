/*
 * Hands the device's remaining data to the wrapped renderer and maps element bounds through the
 * element's matrix.
 */
#include "quirelle/report/rwqtrendereradapter.h"

#include <QIODevice>

bool RWQtRendererAdapter::load(QIODevice* device)
{
    return m_renderer.load(device->readAll());
}

QRectF RWQtRendererAdapter::screenBoundingRect(const QString& id) const
{
    return m_renderer.matrixForElement(id).mapRect(m_renderer.boundsOnElement(id));
}
