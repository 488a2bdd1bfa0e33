/*
 * Paints a caption red to flag its field and reads the colour back as the flag, so the palette
 * alone holds the state.
 */
#include "exe-monitor/wizard/requiredmark.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace {

bool isButtonCaption(const QWidget* caption)
{
    return qobject_cast<const QAbstractButton*>(caption) != nullptr;
}

}

void RequiredMark::set(QWidget* caption, bool marked)
{
    if (!marked) {
        // Replaces the caption's whole palette, not just the red, with the default for its class,
        // so other colours set on it go too.
        caption->setPalette(QApplication::palette(caption));
        return;
    }
    QPalette palette = caption->palette();
    const QBrush red(Qt::red, Qt::SolidPattern);
    if (isButtonCaption(caption)) {
        palette.setBrush(QPalette::ButtonText, red);
        palette.setBrush(QPalette::WindowText, red);
    } else {
        palette.setBrush(caption->foregroundRole(), red);
    }
    caption->setPalette(palette);
}

bool RequiredMark::isSet(const QWidget* caption)
{
    const QPalette::ColorRole role = isButtonCaption(caption) ? QPalette::WindowText : caption->foregroundRole();
    return caption->palette().brush(role).color() == QColor(Qt::red);
}
