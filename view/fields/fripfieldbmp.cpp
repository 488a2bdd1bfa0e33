/*
 * A line edit and a tool button share one box, and the button acts as a key: clicked sends the key
 * named in "config" to the runtime. This needs the field to be current or selected, so a click
 * made earlier is recorded as pending and the focus requested. setFocus and setSelected then both
 * call completeButtonClick, which carries out the granted click once.
 */
#include "view/fields/fripfieldbmp.h"

#include "controller/session/controllerui.h"
#include "controller/session/pendinginput.h"
#include "controller/session/view.h"
#include "view/fields/keptclick.h"
#include "view/fields/ripconfig.h"
#include "view/tree/schema/auifields.h"
#include "view/widget/wboxlayout.h"
#include "view/widget/wtoolbutton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>

FRipFIELD_BMP::FRipFIELD_BMP(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration,
                             QWidget* parent)
    : FWidget(view, holder, decoration, nullptr, QString())
{
    QString const name = holder ? holder->getExplicitName() : QString();
    auto* const box = new WHBox(parent, name);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setWidget(box);

    auto* const editor = new WLineEdit(box, name + QStringLiteral("_FIELD"), this);
    editor->setFrame(false);
    editor->installEventFilter(this);
    editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    box->layout()->addWidget(editor);
    setEditor(editor);
    // The box stands for the line edit wherever the focus is given or asked.
    box->setFocusProxy(editor);

    m_button = new WToolButton(box, name + QStringLiteral("_BUTTON"));
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_button->setFocusPolicy(Qt::NoFocus);
    box->layout()->addWidget(m_button);
    connect(m_button.data(), &QToolButton::clicked, this, &FWidget::clicked);
}

// "zoom controlp" gives "controlp"; "controlp" alone has no second word and is itself the key.
QString FRipFIELD_BMP::keyOf(QString const& config)
{
    QString const key = RipConfig::word(config, 2);
    return key.isEmpty() ? RipConfig::word(config, 1) : key;
}

void FRipFIELD_BMP::updateAttribute(char const* name, QString const& value)
{
    // "active" concerns the button alone and is not passed to the base, so the line edit is not
    // changed here.
    if (name == NAttr::Active) {
        if (m_button)
            m_button->setEnabled(value == QLatin1String("1"));
    } else if (name == NAttr::Config) {
        Shared<FormElement> const& holder = getFormElement();
        // Only a text with a space names a picture: "zoom controlp" asks for "zoom", while a
        // single word is just the key and leaves the button's picture as it is.
        if (value.contains(QLatin1Char(' ')) && holder && getView())
            getView()->getPixmap(Shared<Node>(holder), RipConfig::word(value, 1), holder->usesImageCache(), true,
                                 false);
    } else {
        FWidget::updateAttribute(name, value);
    }
}

void FRipFIELD_BMP::setPixmap(QPixmap const& pixmap, QString const& name, bool, Node::pixmapType)
{
    if (!m_button)
        return;
    m_button->setPixmap(pixmap);
    m_button->setImageName(View::normalizeImageName(name));
}

void FRipFIELD_BMP::clicked()
{
    Shared<FormElement> const& holder = getFormElement();
    View* const view = getView();
    if (!holder || !view)
        return;
    if (!isCurrentField() && !isSelected()) {
        // The click is recorded before the focus is requested, so that completeButtonClick can
        // find it when the answer comes. No key is sent yet, as the runtime would take it for the
        // field that is current now.
        view->pendingInput().clicked(Shared<Node>(holder.node()));
        holder->sendFocusRequest(-1);
        return;
    }
    // The runtime first asks the focused field for its value.
    view->getControllerUI()->keyPress(keyOf(getDecoration()->getAttribute(NAttr::Config)), -1);
}

void FRipFIELD_BMP::completeButtonClick()
{
    // The click is cleared before it is carried out. One grant can arrive through both setSelected
    // and setFocus, and the second call must not send the key again.
    if (KeptClick* const click = grantedClick()) {
        click->clear();
        clicked();
    }
}

void FRipFIELD_BMP::setSelected(bool selected)
{
    FWidget::setSelected(selected);
    if (selected)
        completeButtonClick();
}

void FRipFIELD_BMP::setFocus()
{
    // The base goes first, so that clicked finds the focus change done instead of asking for the
    // focus once more.
    FWidget::setFocus();
    completeButtonClick();
}

bool FRipFIELD_BMP::eventFilter(QObject* watched, QEvent* event)
{
    // Only the line edit's events are treated here; the tool button reports through its own
    // signal.
    if (watched != getEditor())
        return FWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* const key = static_cast<QKeyEvent*>(event);
        // An offered key that was taken ends here and cannot also trigger the button.
        if (offerKey(key))
            return true;
        // Alt stands for the Option key.
        if (m_button && m_button->isEnabled() && (key->modifiers() & Qt::AltModifier)
            && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down))
            clicked();
        // Alt with Up or Down has run clicked by now, yet the key still goes on to the base, like
        // any other.
        return FWidget::eventFilter(watched, event);
    }
    case QEvent::MouseButtonPress: {
        auto* const mouse = static_cast<QMouseEvent*>(event);
        // The text position under the mouse goes along with the request, where the button's
        // request passes -1. This happens before the check for a Ctrl right-click, which may end
        // the handling.
        checkSendFocusRequest(getEditor()->cursorPositionAt(mouse->pos()));
        Shared<FormElement> const& holder = getFormElement();
        if (holder && holder->checkCtrlRightClick(holder->getMainWidget(), mouse))
            return true;
        return FWidget::eventFilter(watched, event);
    }
    default:
        return FWidget::eventFilter(watched, event);
    }
}
