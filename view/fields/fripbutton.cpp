/*
 * Label and enabled state are first stored in members, and showLook alone brings them to the
 * button, combined with whether the row lies beyond the array's data. That is why
 * rowsOfDataChanged can restore a row's button without a new value from the runtime. createButton
 * also serves FRipBMP: it wires clicks and events to whichever adapter it is given.
 */
#include "view/fields/fripbutton.h"

#include "view/fields/nodebuttonhost.h"
#include "view/fields/ripconfig.h"
#include "view/tree/schema/auifields.h"
#include "view/widget/wpushbutton.h"

#include <QKeyEvent>

FRipBUTTON::FRipBUTTON(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration,
                       QWidget* parent)
    : FWidget(view, holder, decoration, nullptr, QString())
{
    WPushButton* const button = createButton(this, parent);
    button->setText(QStringLiteral(" "));
    setWidget(button);
}

// The adapter's base must be constructed already, since the value holder and the decoration are
// read from it. The caller hands the result to setWidget.
WPushButton* FRipBUTTON::createButton(FWidget* adapter, QWidget* parent)
{
    Shared<FormElement> const& holder = adapter->getFormElement();
    auto* const button = new WPushButton(parent, holder ? holder->getExplicitName() : QString(),
                                         std::make_unique<NodeButtonHost>(Shared<Node>(adapter->getDecoration().node())),
                                         false, Qt::AlignJustify);
    button->setFocusPolicy(Qt::NoFocus);
    // The slot is named through the base, but clicked is virtual, so the override of the actual
    // adapter runs.
    connect(button, &QPushButton::clicked, adapter, &FWidget::clicked);
    // A press on a screen array's row asks for the row first, so that the
    // click acts on it, not on the row the runtime held.
    button->installEventFilter(adapter);
    return button;
}

WPushButton* FRipBUTTON::button() const
{
    return static_cast<WPushButton*>(getWidget());
}

void FRipBUTTON::updateAttribute(char const* name, QString const& value)
{
    WPushButton* const button = this->button();
    if (!button) {
        FWidget::updateAttribute(name, value);
        return;
    }
    if (name == NAttr::Active) {
        m_enabled = value == QLatin1String("1");
    } else if (name == NAttr::Value) {
        // "!" and "*" change the enabled state and keep the label. "Save" enables the button and
        // becomes its label, while an empty value enables it and brings back the text of "config".
        if (RipConfig::isSpecialValue(value)) {
            m_enabled = value == QLatin1String("!");
        } else {
            m_enabled = true;
            m_label = value.isEmpty() ? getDecoration()->getAttribute(NAttr::Config) : value;
        }
    } else if (name == NAttr::Config) {
        // The attribute that arrives last decides: a "config" sent after a value replaces that
        // value's text.
        m_label = value.isEmpty() ? QStringLiteral("dummy") : value;
    } else {
        FWidget::updateAttribute(name, value);
        return;
    }
    showLook();
}

void FRipBUTTON::rowsOfDataChanged()
{
    // showLook uses the button without a check, so each caller has to make sure that there is one.
    if (button())
        showLook();
}

void FRipBUTTON::showLook()
{
    // A screen array's row under its data is no button: no label, no face.
    bool const beyond = RipConfig::isRowBeyondArray(getFormElement().node());
    WPushButton* const button = this->button();
    button->setEnabled(m_enabled && !beyond);
    button->setFlat(beyond);
    button->setText(beyond ? QString() : m_label);
}

void FRipBUTTON::applyBackground(QPixmap const& image, bool flag) const
{
    if (!flag)
        FWidget::applyBackground(image, false);
}

void FRipBUTTON::clicked()
{
    RipConfig::performInCurrentWindow(*this, getDecoration()->getAttribute(NAttr::Config));
}

bool FRipBUTTON::eventFilter(QObject* watched, QEvent* event)
{
    // The key is offered first, even on a read-only field; being read-only then swallows what
    // nobody took.
    if (event->type() == QEvent::KeyPress
        && (offerKey(static_cast<QKeyEvent*>(event)) || isReadOnlyFlag()))
        return true;
    return FWidget::eventFilter(watched, event);
}
