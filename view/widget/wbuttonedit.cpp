/*
 * Builds the ButtonEdit field and sizes the pictures on its button. setPixmap and setSVG choose in
 * the same order: the square first, then the fit to the editor, then the picture's own size. The
 * fit is settled at construction, while the square is read from the style again for each picture.
 */
#include "view/widget/wbuttonedit.h"

#include "exe-monitor/foundation/utilities.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {

bool scaleIconFitsEditor(FieldHost* host)
{
    if (!host)
        return false;
    QString const scale = host->styleAttribute(QStringLiteral("scaleIcon"));
    return scale == QLatin1String("1") || scale == QLatin1String("yes") || scale == QLatin1String("true");
}

} // namespace

WButtonEditButton::WButtonEditButton(QWidget* parent, QString const& name, FieldHost* host)
    : WButtonFrameButton(parent, name, scaleIconFitsEditor(host)), m_host(host)
{
}

int WButtonEditButton::squareSide() const
{
    // The fitting keywords are ruled out first, so "1" is not read as a square of one pixel.
    if (fitsEditor() || !m_host)
        return 0;
    QString const scale = m_host->styleAttribute(QStringLiteral("scaleIcon"));
    if (scale.isEmpty() || Utilities::isSANoLike(scale))
        return 0;
    return qMax(0, Utilities::parseSAPixels(scale));
}

void WButtonEditButton::setPixmap(QPixmap const& pixmap)
{
    if (int const side = squareSide())
        showPixmap(Utilities::scalePixmap(pixmap, side, side, true));
    else if (fitsEditor() && outgrows(pixmap))
        WToolButton::setPixmap(Utilities::scalePixmapToHeight(pixmap, sizeHint().height(), false));
    else
        showPixmap(pixmap);
}

void WButtonEditButton::setSVG(QSvgRenderer* renderer)
{
    if (!renderer)
        return;
    QSize size = renderer->defaultSize();
    if (int const side = squareSide()) {
        size.scale(side, side, Qt::KeepAspectRatio);
    } else if (fitsEditor() && size != sizeHint()) {
        // The width of 32768 is there only to be no limit, so the height decides: 48 by 24 at a
        // hint 16 high becomes 32 by 16. A lower picture is enlarged.
        size.scale(32768, sizeHint().height(), Qt::KeepAspectRatio);
    }
    if (size.isEmpty())
        return;
    QPixmap picture(size);
    // A new pixmap holds undefined pixels, which would show wherever the SVG paints nothing.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer->render(&painter);
    painter.end();
    showPixmap(picture);
}

void WButtonEditButton::setSVGData(QByteArray const& data)
{
    QSvgRenderer renderer(data);
    setSVG(&renderer);
}

void WButtonEditButton::setSVGFile(QString const& fileName)
{
    QSvgRenderer renderer(fileName);
    setSVG(&renderer);
}

WButtonEdit::WButtonEdit(QWidget* parent, QString const& name, ButtonFrameHost* host) : WButtonFrame(parent, name, host)
{
    FieldHost* const fieldHost = host ? host->fieldHost() : nullptr;
    // Both parts need this frame as parent: the button finds the editor's height through it.
    setParts(new WButtonEditEditor(this, name + QStringLiteral("_FIELD"), host),
             new WButtonEditButton(this, name + QStringLiteral("_BUTTON"), fieldHost), host);
}

#include "moc_wbuttonedit.cpp"
