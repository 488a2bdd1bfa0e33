/*
 * Renders an SVG page by giving it to a web view and painting that view, scaled to the target
 * device. The constructor restricts the page before any content is set. load must come before
 * defaultSize and render, which both read the size from the root element of the loaded document.
 */
#include "quirelle/report/rwwebkitrendereradapter.h"

#include <QIODevice>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPainter>
#include <QWebElement>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>

namespace {
// Refuses every request but data: URIs, so that a page cannot read local
// files or reach the network.
class DataOnlyNetworkAccessManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override
    {
        if (request.url().scheme() == QLatin1String("data"))
            return QNetworkAccessManager::createRequest(op, request, outgoingData);
        // A reply object has to be returned even for a refusal; a request with an empty URL yields
        // one that fails.
        return QNetworkAccessManager::createRequest(op, QNetworkRequest(QUrl()), outgoingData);
    }
};

// Tries the system's number format first, so that "595,44" is read where the comma is the decimal
// mark, then the C format with a point. Text that neither accepts gives 0.
double toNumber(const QString& text)
{
    bool ok = false;
    double value = QLocale::system().toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    return ok ? value : 0;
}
}

RWWebkitRendererAdapter::RWWebkitRendererAdapter()
{
    QWebPage* page = m_view.page();
    // The page is its parent and deletes it.
    page->setNetworkAccessManager(new DataOnlyNetworkAccessManager(page));
    page->settings()->setAttribute(QWebSettings::JavascriptEnabled, false);
    page->settings()->setAttribute(QWebSettings::PluginsEnabled, false);
}

QSizeF RWWebkitRendererAdapter::defaultSize()
{
    QWebElement root = m_view.page()->mainFrame()->documentElement();
    QString width = root.hasAttribute(QStringLiteral("width")) ? root.attribute(QStringLiteral("width")) : QStringLiteral("595,44pt");
    QString height = root.hasAttribute(QStringLiteral("height")) ? root.attribute(QStringLiteral("height")) : QStringLiteral("841,68pt");
    // Cuts off a two-letter unit: "595,44pt" becomes "595,44". A length without such a unit would
    // lose its last two characters.
    width.chop(2);
    height.chop(2);
    return QSizeF(toNumber(width), toNumber(height));
}

bool RWWebkitRendererAdapter::load(QIODevice* device)
{
    m_view.setContent(device->readAll(), QStringLiteral("image/svg+xml"), QUrl());
    // Must follow setContent(), because the size comes from the new document's root element. The
    // view is then as large as the page and paints it whole.
    m_view.resize(defaultSize().toSize());
    return true;
}

void RWWebkitRendererAdapter::render(QPainter* painter)
{
    QSizeF size = defaultSize();
    painter->save();
    QPaintDevice* device = painter->device();
    // A page 595 units wide on a device 1190 wide is scaled by 2. Width and height are scaled
    // separately, and a size that could not be read (0) is left out to avoid dividing by it.
    if (size.width() > 0 && size.height() > 0 && device)
        painter->scale(device->width() / size.width(), device->height() / size.height());
    // The flags leave out IgnoreMask.
    m_view.render(painter, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter->restore();
}
