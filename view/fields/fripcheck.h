#ifndef ZEL_FRIPCHECK_H
#define ZEL_FRIPCHECK_H

#include "view/fields/fwidget.h"

class WCheckBox;

// The adapter of a RipCHECK: a two-state check box whose values and label
// come from "config" (read anew each time). It shows the runtime's value,
// sends the value of its state only when the value holder asks, and turns a
// click on a field that is not current into a focus request, replayed once
// the runtime gave the focus.
class FRipCHECK : public FWidget {
    Q_OBJECT
public:
    FRipCHECK(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration, QWidget* parent);

    void updateAttribute(char const* name, QString const& value) override;
    void setFocus() override;
    void askForValueValidation(bool withCursor) override;
    void doApplyColor(WColor const& fg, WColor const& bg) const override;

public slots:
    // A change of state by the user: a key field performs the action bound
    // to the new state's word as accelerator, else the action of that name.
    void clicked() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WCheckBox* checkBox() const;
    bool mousePress(WCheckBox* box, QMouseEvent* event);
    bool mouseRelease(WCheckBox* box, QMouseEvent* event);

    // The press of the mouse button now down reached the box (it asked for
    // the focus, or found the field current): its release asks nothing.
    bool m_pressedHere = false;
};

#endif
