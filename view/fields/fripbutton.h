#ifndef ZEL_FRIPBUTTON_H
#define ZEL_FRIPBUTTON_H

#include "view/fields/fwidget.h"

class WPushButton;

// The adapter of a RipBUTTON: a push button that never takes the focus,
// labelled by the value, else by the decoration's "config" ("dummy" for an
// empty one). "!" and "*" only enable and disable it. It reports the
// meta-object of its base.
class FRipBUTTON : public FWidget {
public:
    FRipBUTTON(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration, QWidget* parent);

    WPushButton* button() const;
    // The push button of RipBUTTON and RipBMP: named after the value
    // holder, its node side the decoration, never taking the focus, its
    // click and its events the adapter's.
    static WPushButton* createButton(FWidget* adapter, QWidget* parent);

    void updateAttribute(char const* name, QString const& value) override;
    // A background for the button alone, never the one meant for a frame.
    void applyBackground(QPixmap const& image, bool flag) const override;
    // Performs the action of the whole "config".
    void clicked() override;

    // The array's rows of data changed (its size, offset, current row or
    // dialog type): a row under the data shows no button, one of data its
    // label again, though the runtime sent nothing new for it.
    void rowsOfDataChanged();

protected:
    // A read-only button takes no key.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showLook();

    // The label and the enabled state the runtime gave, shown on a row of
    // data.
    QString m_label = QStringLiteral(" ");
    bool m_enabled = true;
};

#endif
