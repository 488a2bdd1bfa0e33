#ifndef ZEL_FRIPFIELDBMP_H
#define ZEL_FRIPFIELDBMP_H

#include "view/fields/fwidget.h"
#include "view/widget/wtoolbutton.h"

#include <QPointer>

// The adapter of a RipFIELD_BMP: a line edit with a picture button beside
// it, in one box. The button (or Alt+Up/Alt+Down in the line edit) sends
// the runtime the key that "config" names, once the field is current: a
// click on a field that is not current first asks for the focus, and the
// key goes out when the runtime makes the field current or selects it.
// It reports the meta-object of its base.
class FRipFIELD_BMP : public FWidget {
public:
    FRipFIELD_BMP(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration,
                  QWidget* parent);

    WToolButton* button() const { return m_button; }
    // Word 2 of "config"; word 1 when word 2 is empty or missing.
    static QString keyOf(QString const& config);

    void updateAttribute(char const* name, QString const& value) override;
    void setFocus() override;
    void setSelected(bool selected) override;
    // The button shows the picture of word 1 of "config".
    void setPixmap(QPixmap const& pixmap, QString const& name, bool flag, Node::pixmapType type) override;

    // Sends the key, or asks for the focus first.
    void clicked() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The key waits for this field's focus: send it now.
    void completeButtonClick();

    QPointer<WToolButton> m_button;
};

#endif
