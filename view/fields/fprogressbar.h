#ifndef ZEL_FPROGRESSBAR_H
#define ZEL_FPROGRESSBAR_H

#include "view/fields/fwidget.h"
#include "view/widget/wprogressbar.h"

#include <QPointer>

// The adapter of a ProgressBar field, read-only by nature: the runtime's
// integer value shown clamped into the bar's range. A range that changes
// in an order re-applies the field's value after it, so a value that came
// before the new range in the same order shows against that range.
class FProgressBar : public FWidget {
    Q_OBJECT
public:
    // Needs a value holder.
    FProgressBar(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration,
                 QWidget* parent);

    WProgressBar* progressBar() const { return m_bar; }

    void updateAttribute(char const* name, QString const& value) override;
    void afterUpdateDone() override;
    int getFrameWidth() const override { return 0; }

public slots:
    // The runtime's value text, not a percentage.
    void copyToClipboard() const override;

private:
    void showValue(QString const& value);

    QPointer<WProgressBar> m_bar;
    bool m_rangeChanged = false;
};

#endif
