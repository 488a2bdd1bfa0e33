#ifndef ZEL_FCHECKBOX_H
#define ZEL_FCHECKBOX_H

#include "view/fields/fwidget.h"

class QCheckBox;
class WCheckBox;

// The adapter of a CheckBox field: maps the field's value to a check state
// (the third state for a value that is neither of the two), sends the
// value of the state the user picks, and turns a click on a field that is
// not current into a focus request, replayed once the runtime gave the
// focus when the press and its release lay on the box.
class FCheckBox : public FWidget {
    Q_OBJECT
public:
    FCheckBox(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration, QWidget* parent);

    void updateAttribute(char const* name, QString const& value) override;
    void setFocus() override;
    void askForValueValidation(bool withCursor) override;
    void doApplyColor(WColor const& fg, WColor const& bg) const override;

    // The state a value shows; with a box, a value that matches neither
    // makes it three-state.
    Qt::CheckState getCheckState(QString const& value, QCheckBox* box) const;
    QString stateToValue(Qt::CheckState state) const;

public slots:
    void clicked() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WCheckBox* checkBox() const;
    QString valueChecked() const;
    QString valueUnchecked() const;
    // The decoration's parent: the form field.
    bool parentNotNull() const;
    bool parentIsConstruct() const;
};

#endif
