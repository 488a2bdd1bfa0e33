/*
 * Puts a field's value, or the text of a label that has no field, into a WLabel and keeps it
 * current as attributes arrive. New text is written at once, while a justification change only
 * raises a flag that afterUpdateDone turns into one realignment. The widget is looked up through
 * label() at each later use, and a null result skips the work.
 */
#include "view/fields/flabel.h"

#include "view/widget/wlabel.h"

#include <QApplication>
#include <QClipboard>

FLabel::FLabel(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration, QWidget* parent)
    : FWidget(view, holder, decoration, nullptr, QString())
{
    QString const name = holder ? holder->getExplicitName() : decoration->getExplicitName();
    auto* const widget = new WLabel(parent, name, this);
    setWidget(widget);
    setAccessibleProperties();
    int state = -1;
    // Only the exact value "html" turns on rich text and clickable links; with anything else, an
    // unset property included, markup shows as literal characters.
    if (decoration->getStyleProperty(SA_textFormat, &state) == QLatin1String("html")) {
        widget->setTextFormat(Qt::RichText);
        widget->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        widget->setOpenExternalLinks(true);
    } else {
        widget->setTextFormat(Qt::PlainText);
    }
    bool const inTable = holder && holder->isInWTableView();
    if (!inTable && decoration->getAUISizePolicy() == QLatin1String("fixed")) {
        // The style goes on first because it can change the size hint read next. The larger extent
        // wins on each axis: a hint of 80x14 against a pixel size of 60x20 records 80x20.
        decoration->applyStyleTo(widget, nullptr);
        QSize const hint = widget->sizeHint();
        widget->recordFixedSize(QSize(qMax(hint.width(), pixelWidth()), qMax(hint.height(), pixelHeight())));
    }
    widget->installEventFilter(this);
}

WLabel* FLabel::label() const
{
    // Checked: the label's own destructor still sends its children's
    // removals through the adapter's event filter.
    return qobject_cast<WLabel*>(getWidget());
}

void FLabel::updateAttribute(char const* name, QString const& value)
{
    if (name == NAttr::Text || name == NAttr::Value) {
        if (WLabel* const widget = label())
            widget->setText(getDecoration()->getValueToDisplay(value));
    } else if (name == NAttr::Justify || name == NAttr::NumAlign) {
        m_alignmentChanged = true;
    } else if (name == NAttr::Hidden) {
        // The qualified call runs Node's own version and bypasses any override in the holder's
        // class.
        if (getFormElement())
            getFormElement()->Node::updateAttribute(name, value);
    } else {
        FWidget::updateAttribute(name, value);
    }
}

void FLabel::afterUpdateDone()
{
    FWidget::afterUpdateDone();
    if (m_alignmentChanged) {
        updateAlignment();
        m_alignmentChanged = false;
    }
}

void FLabel::setSelected(bool selected)
{
    if (selected == isSelected())
        return;
    FWidget::setSelected(selected);
    setColor();
}

void FLabel::updateAlignment() const
{
    WLabel* const widget = label();
    if (!widget)
        return;
    Qt::Alignment horizontal = Qt::AlignLeft;
    Shared<Decoration> const& decoration = getDecoration();
    // A set justification beats numeric alignment even when its value is neither "right" nor
    // "center"; the text then stays left.
    if (decoration->isAUIJustifyUsed()) {
        QString const& justify = decoration->getAUIJustify();
        if (justify == QLatin1String("right"))
            horizontal = Qt::AlignRight;
        else if (justify == QLatin1String("center"))
            horizontal = Qt::AlignHCenter;
    } else if (getFormElement() && getFormElement()->getAUINumAlign()) {
        horizontal = Qt::AlignRight;
    }
    widget->setAlignment(horizontal | Qt::AlignVCenter);
}

int FLabel::getFrameWidth() const
{
    return 0;
}

void FLabel::copyToClipboard() const
{
    Shared<Decoration> const& decoration = getDecoration();
    bool const password = decoration->getAUIIsPassword()
        || (getFormElement() && getFormElement()->getAUIIsPassword());
    if (WLabel* const widget = label(); widget && !password)
        QApplication::clipboard()->setText(widget->text());
}

#include "moc_flabel.cpp"
