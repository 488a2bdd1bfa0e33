#ifndef ZEL_REQUIREDMARK_H
#define ZEL_REQUIREDMARK_H

class QWidget;

// The wizard's only validation state: the caption of an unacceptable field
// (its label, or the check box or radio button that is its caption) is
// painted red. A button caption is red in its button text and window text.
namespace RequiredMark {
void set(QWidget* caption, bool marked);
bool isSet(const QWidget* caption);
}

#endif
