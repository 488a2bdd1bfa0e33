/*
 * A picture passes through three steps here: updateAttribute takes its name from "config" or from
 * the value, requestPicture hands that name to the view, and setPixmap puts the pixmap on the
 * button. The adapter stores nothing itself; icon, image name and enabled state live in the
 * button. A click reads "config" from the decoration at that moment.
 */
#include "view/fields/fripbmp.h"

#include "controller/session/view.h"
#include "view/fields/fripbutton.h"
#include "view/fields/ripconfig.h"
#include "view/tree/schema/auifields.h"
#include "view/widget/wpushbutton.h"

FRipBMP::FRipBMP(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration, QWidget* parent)
    : FWidget(view, holder, decoration, nullptr, QString())
{
    WPushButton* const button = FRipBUTTON::createButton(this, parent);
    button->setFlat(true);
    setWidget(button);
}

WPushButton* FRipBMP::button() const
{
    return static_cast<WPushButton*>(getWidget());
}

void FRipBMP::requestPicture(QString const& name)
{
    Shared<FormElement> const& holder = getFormElement();
    if (holder && getView())
        getView()->getPixmap(Shared<Node>(holder), name, cacheImageIfStyle(Shared<Node>(holder)), true, false);
}

void FRipBMP::updateAttribute(char const* name, QString const& value)
{
    WPushButton* const button = this->button();
    if (!button) {
        FWidget::updateAttribute(name, value);
        return;
    }
    if (name == NAttr::Config) {
        QString const image = RipConfig::word(value, 1);
        requestPicture(image);
        button->setImageName(View::normalizeImageName(image), false);
    } else if (name == NAttr::Active) {
        button->setEnabled(value == QLatin1String("1"));
    } else if (name == NAttr::Value) {
        // A special value leaves the picture alone. Any other value enables the button again, so a
        // picture name sent after "*" also ends the disabled state.
        if (RipConfig::applySpecialValue(button, value))
            return;
        button->setEnabled(true);
        // Only a value the runtime sent arrives here: an empty one, too,
        // replaces the picture of "config".
        requestPicture(value);
        button->setImageName(View::normalizeImageName(value), false);
    } else {
        FWidget::updateAttribute(name, value);
    }
}

void FRipBMP::setPixmap(QPixmap const& pixmap, QString const&, bool, Node::pixmapType)
{
    if (WPushButton* const button = this->button()) {
        button->setIcon(QIcon(pixmap));
        // A null pixmap clears the icon but must not shrink the icon size to nothing.
        if (!pixmap.isNull())
            button->setIconSize(pixmap.size());
    }
}

void FRipBMP::clicked()
{
    // With "disk save" as "config", "disk" is the picture and "save" the action. Without a second
    // word the click does nothing.
    QString const config = getDecoration()->getAttribute(NAttr::Config);
    QString const name = config.isNull() ? QString() : RipConfig::word(config, 2);
    if (!name.isEmpty())
        RipConfig::performInCurrentWindow(*this, name);
}

#include "moc_fripbmp.cpp"
