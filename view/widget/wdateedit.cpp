/*
 * Builds a date field from an editor and a calendar button, scaling a picture that outgrows the
 * button.
 */
#include "view/widget/wdateedit.h"

#include "view/widget/wcalendar.h"

void WDateEditButton::setPixmap(QPixmap const& pixmap)
{
    if (outgrows(pixmap))
        WToolButton::setPixmap(pixmap.scaledToHeight(sizeHint().height(), Qt::SmoothTransformation));
    else
        showPixmap(pixmap);
}

WDateEdit::WDateEdit(QWidget* parent, QString const& name, ButtonFrameHost* host) : WButtonFrame(parent, name, host)
{
    // The parts come first: button() below returns the one set here, and the header's accessors
    // cast both unchecked, so they must be of these classes.
    setParts(new WDateEditEditor(this, name + QStringLiteral("_FIELD"), host),
             new WDateEditButton(this, name + QStringLiteral("_BUTTON")), host);
    button()->setPixmap(WCalendar::buttonPicture());
}

QString WDateEdit::paletteBackgroundColor() const
{
    return paletteColorName(editor() ? editor()->backgroundRole() : QPalette::Base);
}

#include "moc_wdateedit.cpp"
