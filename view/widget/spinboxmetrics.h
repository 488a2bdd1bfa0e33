#ifndef ZEL_SPINBOXMETRICS_H
#define ZEL_SPINBOXMETRICS_H

#include <QSize>

class QAbstractSpinBox;

// Sizes of the spin and time boxes of fields, from the box's style.
namespace SpinBoxMetrics {
// The frame width of a spin box; the application style's without a box.
int frameWidth(QAbstractSpinBox const* box);
// The width of the down button of the box laid out at that size.
int downButtonWidth(QAbstractSpinBox const* box, QSize const& size);
} // namespace SpinBoxMetrics

#endif
