#ifndef ZEL_FRIPBMP_H
#define ZEL_FRIPBMP_H

#include "view/fields/fwidget.h"

class WPushButton;

// The adapter of a RipBMP: a flat push button that never takes the focus
// and shows the picture named by the value, else by word 1 of the
// decoration's "config". "!" and "*" only enable and disable it.
class FRipBMP : public FWidget {
    Q_OBJECT
public:
    FRipBMP(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration, QWidget* parent);

    WPushButton* button() const;

    void updateAttribute(char const* name, QString const& value) override;
    // The picture arrived: the button's icon, at the picture's size.
    void setPixmap(QPixmap const& pixmap, QString const& name, bool flag, Node::pixmapType type) override;
    // Performs the action of word 2 of "config".
    void clicked() override;

private:
    // Asks the image service for a picture; cached only when the value
    // holder's style says yes.
    void requestPicture(QString const& name);
};

#endif
