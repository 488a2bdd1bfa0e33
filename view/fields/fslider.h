#ifndef ZEL_FSLIDER_H
#define ZEL_FSLIDER_H

#include "view/fields/fwidget.h"
#include "view/widget/wslider.h"

#include <QPointer>

// The adapter of a Slider field: the runtime sets range, step (ticks,
// single and page step alike) and value of a WSlider; every move of the
// user's, each step of a drag too, is handled at once. A read-only slider
// takes no key, press or release.
class FSlider : public FWidget {
    Q_OBJECT
public:
    // Needs a value holder.
    FSlider(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration, QWidget* parent);

    WSlider* slider() const { return m_slider; }

    void updateAttribute(char const* name, QString const& value) override;
    // A move made while the field was not current is reported first.
    void setFocus() override;
    void askForValueValidation(bool withCursor) override;
    int getFrameWidth() const override { return 0; }

public slots:
    void copyToClipboard() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<WSlider> m_slider;
};

#endif
