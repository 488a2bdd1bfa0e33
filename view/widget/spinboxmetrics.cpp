/*
 * Asks the style for spin box measures. frameWidth() accepts a null box, while downButtonWidth()
 * needs a real one.
 */
#include "view/widget/spinboxmetrics.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QStyle>
#include <QStyleOptionSpinBox>

int SpinBoxMetrics::frameWidth(QAbstractSpinBox const* box)
{
    QStyle const* const style = box ? box->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_SpinBoxFrameWidth, nullptr, box);
}

int SpinBoxMetrics::downButtonWidth(QAbstractSpinBox const* box, QSize const& size)
{
    // The option is filled by hand because the box's own initStyleOption() is protected. Its
    // rectangle takes the given size, so the width can be asked for before the box is resized.
    QStyleOptionSpinBox option;
    option.initFrom(box);
    option.rect = QRect(QPoint(), size);
    option.frame = box->hasFrame();
    option.buttonSymbols = box->buttonSymbols();
    option.subControls = QStyle::SC_All;
    return box->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, box).width();
}
