#include "view/fields/fbuttonedit.h"

#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/actionmanager.h"
#include "view/fields/keptclick.h"
#include "view/tree/schema/auifields.h"
#include "view/widget/wcolor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace {

AuiButtonEdit const* buttonDecoration(Shared<Decoration> const& decoration)
{
    return dynamic_cast<AuiButtonEdit const*>(decoration.data());
}

} // namespace

FButtonEdit::FButtonEdit(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration,
                         QWidget* parent)
    : FButtonFrame(view, holder, decoration)
{
    setFrame(new WButtonEdit(parent, holder ? holder->getExplicitName() : QString(), this));
    connect(buttonEdit()->button(), &QToolButton::clicked, this, &FButtonEdit::clicked);
    AuiButtonEdit const* const buttonEditDecoration = buttonDecoration(decoration);
    if (buttonEditDecoration && buttonEditDecoration->getAUIActionActive() != 0)
        updateAttribute(NAttr::ActionActive, QStringLiteral("1"));
}

QString FButtonEdit::getPixmapName() const
{
    WButtonFrameButton const* const button = frameButton();
    return button ? button->imageName() : QString();
}

// ---- The button's state ------------------------------------------------------------------

bool FButtonEdit::enablesByActionActive() const
{
    return getView() && getView()->getVMVersion() >= 2.4;
}

void FButtonEdit::setButtonActive()
{
    AuiButtonEdit const* const decoration = buttonDecoration(getDecoration());
    if (decoration)
        setButtonActive(decoration->getAUI_Active(), decoration->getAUIActionActive());
}

void FButtonEdit::setButtonActive(bool actionViewActive, int actionActive)
{
    if (WButtonFrameButton* const button = frameButton())
        button->setEnabled((getActiveState() == Active || actionViewActive) && actionActive != 0);
}

// "_Active" and "actionActive" reach the adapter before the decoration
// stores them: the incoming value counts, the other one is the stored one.
void FButtonEdit::updateAttribute(char const* name, QString const& value)
{
    QSignalBlocker const blocker(getEditor());
    AuiButtonEdit const* const decoration = buttonDecoration(getDecoration());
    if (name == NAttr::_Active || name == NAttr::ActionActive) {
        bool const isActionView = name == NAttr::_Active;
        if (enablesByActionActive() && decoration) {
            setButtonActive(isActionView ? value == QLatin1String("1") : decoration->getAUI_Active(),
                            isActionView ? decoration->getAUIActionActive() : value.toInt());
        } else if (isActionView && frameButton()) {
            frameButton()->setEnabled(getActiveState() == Active && value == QLatin1String("1"));
        }
    } else if (name == NAttr::Comment) {
        if (WLineEdit* const editor = getEditor())
            editor->setToolTip(value);
        if (frameButton() && frameButton()->toolTip().isEmpty())
            frameButton()->setToolTip(value);
    } else if (name == NAttr::Image) {
        showImage(value);
    } else if (name == NAttr::Uneditable || name == NAttr::NotEditable) {
        // A query is typed in all the same; an inactive or read-only field
        // stays read-only.
        if (WLineEdit* const editor = getEditor())
            editor->setReadOnly((value == QLatin1String("1") && !isConstructFlag()) || getActiveState() == Inactive
                                || isReadOnlyFlag());
    } else {
        FWidget::updateAttribute(name, value);
        if (name == NAttr::DialogType && isConstructFlag())
            setReadOnly(false);
        // The field's state is one of the button's inputs, which the
        // action views would otherwise bring back.
        else if (name == NAttr::Active && enablesByActionActive())
            setButtonActive();
    }
}

// "uneditable" and "notEditable" keep the editor read-only, except in a
// query, which is always typed in.
void FButtonEdit::setReadOnly(bool readOnly)
{
    FWidget::setReadOnly(readOnly);
    if (!readOnly && isConstructFlag() && getEditor())
        getEditor()->setReadOnly(false);
}

// ---- Pictures ----------------------------------------------------------------------------

// The picture arrives later through setPixmap, setSVG or setSVGByFile; an
// empty name takes the picture away.
void FButtonEdit::showImage(QString const& name)
{
    Shared<FormElement> const& holder = getFormElement();
    WButtonFrameButton* const button = frameButton();
    if (name.isEmpty()) {
        if (button) {
            button->setIcon(QIcon());
            button->setImageName(QString());
        }
        return;
    }
    if (holder && getView())
        getView()->getPixmap(Shared<Node>(holder), name, holder->usesImageCache(), true, false);
}

void FButtonEdit::setPixmap(QPixmap const& pixmap, QString const& name, bool, Node::pixmapType)
{
    WButtonEditButton* const button = buttonEdit() ? buttonEdit()->button() : nullptr;
    if (!button)
        return;
    button->setPixmap(pixmap);
    pictureShown(name);
}

void FButtonEdit::setSVG(QByteArray const& data, QString const& name, bool, Node::pixmapType)
{
    if (WButtonEditButton* const button = buttonEdit() ? buttonEdit()->button() : nullptr) {
        button->setSVGData(data);
        pictureShown(name);
    }
}

void FButtonEdit::setSVGByFile(QString const& fileName, QString const& name, bool, Node::pixmapType)
{
    if (WButtonEditButton* const button = buttonEdit() ? buttonEdit()->button() : nullptr) {
        button->setSVGFile(fileName);
        pictureShown(name);
    }
}

void FButtonEdit::pictureShown(QString const& name)
{
    WButtonFrameButton* const button = frameButton();
    button->setImageName(View::normalizeImageName(name));
    button->setMinimumHeight(button->sizeHint().height());
}

// ---- Look --------------------------------------------------------------------------------

void FButtonEdit::doApplyColor(WColor const& fg, WColor const& bg) const
{
    FWidget::doApplyColor(fg, bg);
    WLineEdit* const editor = const_cast<FButtonEdit*>(this)->getEditor();
    if (!editor)
        return;
    QColor const text = fg.isValid() ? QColor(fg)
                                     : QApplication::palette().color(editor->palette().currentColorGroup(), QPalette::Text);
    Utilities::setWidgetForeground(editor, text);
}

// ---- Clicks and focus --------------------------------------------------------------------

void FButtonEdit::clicked()
{
    if (View* view = getView())
        view->getActionManager()->clickOnActionView(Shared<Node>(getDecoration().node()), QString());
    Shared<FormElement> const& holder = getFormElement();
    if (holder && !isCurrentField() && !isSelected())
        holder->sendFocusRequest(-1);
}

// A click on the button of a field that was not current is completed once
// the runtime made the field the current row or the current field, when the
// mouse button came up on the button too. It acts at once, inside the
// answer that granted it: its action goes before what the person asked for
// since (a click on another field), and while the field is still current.
void FButtonEdit::setSelected(bool selected)
{
    FWidget::setSelected(selected);
    if (KeptClick* const click = selected ? grantedClick() : nullptr)
        click->replay(frameButton());
}

void FButtonEdit::setFocus()
{
    FWidget::setFocus();
    if (KeptClick* const click = grantedClick())
        click->replay(frameButton());
}

bool FButtonEdit::filterMousePress(QObject* watched, QMouseEvent* event)
{
    Shared<FormElement> const& holder = getFormElement();
    if (holder && holder->checkCtrlRightClick(holder->getMainWidget(), event))
        return true;
    WLineEdit* const editor = getEditor();
    // Another row of a screen array asks for its row too, though it takes
    // no input until it is current.
    bool const asks = getActiveState() == Active || isScreenArrayRow();
    if (!holder || !editor || !getView() || isCurrentField() || !asks || isSelected())
        return FWidget::eventFilter(watched, event);
    // Only a click of the left button on the button acts once the focus has
    // come; any other press is kept for its release, which the editor and
    // the button never saw pressed.
    keepPress(event, frame());
    if (watched == frameButton()) {
        holder->sendFocusRequest(0);
    } else {
        checkSendFocusRequest(editor->cursorPositionAt(editor->mapFromGlobal(event->globalPos())));
    }
    return true;
}

bool FButtonEdit::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return filterMousePress(watched, static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease: {
        // The release a paste took already, or a kept press's.
        auto* const mouse = static_cast<QMouseEvent*>(event);
        return FWidget::eventFilter(watched, event) || releaseKeptPress(mouse);
    }
    case QEvent::KeyPress:
        if (isButtonKey(event)) {
            clicked();
            return true;
        }
        break;
    default:
        break;
    }
    return FWidget::eventFilter(watched, event);
}

#include "moc_fbuttonedit.cpp"
