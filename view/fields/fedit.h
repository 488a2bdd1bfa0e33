#ifndef ZEL_FEDIT_H
#define ZEL_FEDIT_H

#include "view/fields/fwidget.h"

class WLineEdit;

// The adapter of an Edit field: its widget and its editor are one
// WLineEdit. Nearly everything is the base adapter's; it adds the focus
// request of a click into a field that is not current, with the clicked
// character as cursor.
class FEdit : public FWidget {
    Q_OBJECT
public:
    // Needs a value holder.
    FEdit(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration, QWidget* parent);

    // The base width, and room for the line edit's inner margins.
    int getPixelWidth() const override;
    void setWidgetFrame(bool on) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WLineEdit* lineEdit() const;
};

#endif
