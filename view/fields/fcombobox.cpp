#include "view/fields/fcombobox.h"

#include "view/widget/fieldcontextmenu.h"

#include "controller/session/controllerui.h"
#include "controller/qa/qa.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/fields/keptclick.h"
#include "view/tables/pasteintable.h"
#include "view/tree/names.h"
#include "view/widget/wcolor.h"
#include "view/widget/wcombobox.h"
#include "view/widget/wlineedit.h"
#include "view/windows/nuserinterface.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimerEvent>

FComboBox::FComboBox(View* view, Shared<FormElement> const& formElement, Shared<Decoration> const& decoration,
                     QWidget* parent)
    : FWidget(view, formElement, decoration, nullptr, QString()),
      m_popupShown(false), m_valueTouched(false), m_nullPresent(false), m_nullAtTop(false)
{
    auto* box = new WComboBox(parent, formElement ? formElement->getExplicitName() : QString(), this);
    setWidget(box);
    setAccessibleProperties();
    if (isInTableView())
        setWidgetFrame(false);
    else if (decoration->getAUISizePolicy() == NEnum::Fixed)
        box->recordFixedSize(box->sizeHint());
    // The open list tells whether the popup is shown.
    box->view()->installEventFilter(this);
    box->installEventFilter(this);
    connect(box, &WComboBox::nextFieldWanted, this, [this] { leaveList(true); });
    connect(box, &WComboBox::previousFieldWanted, this, [this] { leaveList(false); });

    if (formElement && formElement->getTag() == NName::NodeValue) {
        Node* container = decoration->getParent().data();
        updateAttribute(NAttr::DialogType, container ? container->getDialogType() : QString());
    } else if (!formElement || !formElement->isAUIDialogTypeUsed()) {
        updateItems();
    }
    if (!box->isCompleterMode()) {
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &FComboBox::doOnChange);
        connect(box, &QComboBox::editTextChanged, this, &FComboBox::doOnChange);
    }
}

FComboBox::~FComboBox()
{
    if (TimerManager* timers = getView() ? getView()->getTimerManager() : nullptr) {
        timers->killTimer(m_updateValueTimer, __FILE__, __LINE__);
        timers->killTimer(m_pressReplayTimer, __FILE__, __LINE__);
    }
}

WComboBox* FComboBox::comboBox() const
{
    // Null while the combo box is being destroyed: its last events still
    // reach the filter, from a plain QWidget by then.
    return qobject_cast<WComboBox*>(getWidget());
}

bool FComboBox::isCompleterMode() const
{
    return comboBox() && comboBox()->isCompleterMode();
}

bool FComboBox::isNotNull() const
{
    Node* field = getDecoration()->getParent().data();
    return field && field->getAUINotNull();
}

bool FComboBox::isEditableDecoration() const
{
    return getDecoration()->getAttribute(NAttr::Editable) == QLatin1String("1");
}

int FComboBox::nullRow() const
{
    return comboBox() ? comboBox()->findItem(m_nullText) : -1;
}

QString FComboBox::currentText() const
{
    if (QLineEdit const* editor = getEditor())
        return editor->text();
    return comboBox() ? comboBox()->currentText() : QString();
}

// ---- Rows --------------------------------------------------------------------

void FComboBox::updateItems()
{
    WComboBox* box = comboBox();
    if (!box)
        return;
    QSignalBlocker blocker(box);
    m_rowIds.clear();
    box->clearItems();
    removeNullItem(-1);
    // Construct without editor always offers "no condition"; otherwise a
    // notNull field offers no null row.
    bool const withNull = (getEditor() || !isConstructFlag()) ? !isNotNull() : true;
    if (withNull) {
        box->addItem(m_nullText);
        m_nullPresent = true;
    }
    for (Shared<Node> const& child : getDecoration()->getChildren()) {
        if (child->getTag() == NName::NodeItem)
            addItem(child);
    }
}

void FComboBox::addItem(Shared<Node> const& item)
{
    WComboBox* box = comboBox();
    if (!box || m_rowIds.contains(item->getId()))
        return;
    bool const wasBlocked = box->blockSignals(true);
    QString const remembered = currentText();
    m_rowIds.append(item->getId());
    bool const hadNull = m_nullPresent;
    QString const text = item->getAUIText();
    if (m_nullText == text) {
        removeNullItem(-1);
        m_nullText = QStringLiteral(" ");
        while (m_nullText == text && box->findItem(m_nullText) != 0)
            m_nullText += QLatin1Char(' ');
    }
    if (!hadNull) {
        box->addItem(text);
    } else if (!item->isAUINameUsed() && !isConstructFlag()) {
        // The item stands for the null value: it takes the null row's place.
        removeNullItem(-1);
        box->addItem(text);
    } else {
        int const row = nullRow();
        if (row >= 0 && row == box->itemCount() - 1)
            box->insertItem(row, text);
        else
            box->addItem(text);
    }
    scheduleResetValue();
    if (QLineEdit* editor = getEditor())
        editor->setText(remembered);
    else
        box->setEditText(remembered);
    box->blockSignals(wasBlocked);
    afterListChange();
}

void FComboBox::removeItem(Shared<Node> const& item)
{
    WComboBox* box = comboBox();
    if (!box)
        return;
    bool const wasBlocked = box->blockSignals(true);
    int const row = m_rowIds.indexOf(item->getId());
    if (row >= 0)
        box->removeItem(row);
    m_rowIds.removeAll(item->getId());
    QLineEdit* editor = getEditor();
    if (editor && getFormElement() && item->getAUIName() == getFormElement()->getAUIValue())
        editor->clear();
    if (!item->isAUINameUsed() && !isNotNull()) {
        removeNullItem(-1);
        box->addItem(m_nullText);
        m_nullPresent = true;
    }
    box->blockSignals(wasBlocked);
    afterListChange();
}

void FComboBox::updateItem(Shared<Node> const& item, char const* name, QString const& value)
{
    int const row = m_rowIds.indexOf(item->getId());
    if (name == NAttr::Text && row >= 0 && comboBox())
        comboBox()->setItemTextAt(row, value);
}

void FComboBox::afterListChange()
{
    if (isCompleterMode()) {
        comboBox()->clearCompletionTimer();
        comboBox()->cleanupFilter();
    }
}

// The widget's signals, not its model's, are held back: a model that kept
// its row changes to itself would leave the list's view on rows that are
// gone.
void FComboBox::removeNullItem(int)
{
    WComboBox* box = comboBox();
    if (box && box->itemCount() > 0 && m_nullPresent) {
        int const row = nullRow();
        if (m_nullAtTop && !m_rowIds.isEmpty() && m_rowIds.first() == -1)
            m_rowIds.removeFirst();
        if (row >= 0) {
            QSignalBlocker blocker(box);
            box->removeItem(row);
        }
    }
    m_nullPresent = false;
    m_nullAtTop = false;
}

void FComboBox::addNullItem(bool top, int)
{
    WComboBox* box = comboBox();
    if (!box)
        return;
    removeNullItem(-1);
    if (top) {
        box->insertItem(0, m_nullText);
        m_rowIds.prepend(-1);
        m_nullAtTop = true;
    } else {
        box->addItem(m_nullText);
    }
    m_nullPresent = true;
}

void FComboBox::preparePopup()
{
    killUpdateValueTimer();
    if (m_nullAtTop)
        removeNullItem(-1);
}

void FComboBox::killUpdateValueTimer()
{
    killSessionTimer(m_updateValueTimer, __FILE__, __LINE__);
}

// ---- Attributes ----------------------------------------------------------------

void FComboBox::updateAttribute(char const* name, QString const& value)
{
    WComboBox* box = comboBox();
    if (name == NAttr::Active) {
        if (box)
            box->setEnabled(value == QLatin1String("1"));
        return;
    }
    FWidget::updateAttribute(name, value);
    if (!box)
        return;
    if (name == NAttr::Value)
        applyValue(value);
    else if (name == NAttr::DialogType)
        setDialogType();
}

void FComboBox::applyValue(QString const& value)
{
    WComboBox* box = comboBox();
    QSignalBlocker blocker(box);
    // The runtime's value replaces a change that waited for the focus.
    setValidationPending(false);
    QString const text = getDecoration()->getValueToDisplay(value);
    if (getEditor()) {
        box->setEditText(text);
        afterListChange();
        return;
    }
    int const row = box->findItem(text);
    if (row >= 0) {
        box->setCurrentIndex(row);
        if (m_nullAtTop && text != m_nullText)
            removeNullItem(-1);
    } else {
        addNullItem(isNotNull() && !isConstructFlag());
        box->setCurrentIndex(nullRow());
    }
}

void FComboBox::setDialogType()
{
    WComboBox* box = comboBox();
    {
        QSignalBlocker blocker(box);
        updateItems();
        Node* decoration = getDecoration().data();
        bool editable = isConstructFlag() ? decoration->getAttribute(NAttr::QueryEditable) == QLatin1String("1")
                                          : isEditableDecoration();
        editable = editable || isCompleterMode();
        if (editable) {
            createEditor();
            setSelected(false);
        } else {
            removeEditor();
        }
    }
    if (getFormElement())
        getFormElement()->initializeAUIValue();
}

void FComboBox::createEditor()
{
    WComboBox* box = comboBox();
    if (!box || getEditor())
        return;
    QString const name = box->objectName();
    box->qaProxy()->setObjectName(name + QStringLiteral("_PROXY"));
    auto* editor = new WLineEdit(box, name + QStringLiteral("_Edit"), this);
    editor->setAccessibleName(box->accessibleName());
    editor->setAccessibleDescription(box->accessibleDescription());
    editor->setReadOnly(false);
    // The box's own filter first, so that the adapter sees the keys before it.
    box->setEditor(editor);
    editor->installEventFilter(this);
    if (getView() && getFormElement())
        getView()->addQWidget(editor, Shared<Node>(getFormElement()));
    setEditor(editor);
    QString const maxLength = getDecoration()->getAttribute(NAttr::MaxLength);
    if (!maxLength.isNull())
        FWidget::updateAttribute(NAttr::MaxLength, maxLength);
}

void FComboBox::removeEditor()
{
    WComboBox* box = comboBox();
    if (!box || !getEditor())
        return;
    box->setEditable(false);
    box->qaProxy()->setObjectName(box->objectName() + QStringLiteral("_Edit"));
    setEditor(nullptr);
}

// ---- User changes ---------------------------------------------------------------

void FComboBox::doOnChange()
{
    killSessionTimer(m_updateValueTimer, __FILE__, __LINE__);
    m_updateValueTimer = startSessionTimer(this, 0, __FILE__, __LINE__);
}

void FComboBox::timerEvent(QTimerEvent* event)
{
    int const id = event->timerId();
    if (id && id == m_updateValueTimer) {
        killSessionTimer(m_updateValueTimer, __FILE__, __LINE__);
        applyUserChange();
    } else if (id && id == m_pressReplayTimer) {
        killSessionTimer(m_pressReplayTimer, __FILE__, __LINE__);
        replayPress();
    } else {
        FWidget::timerEvent(event);
    }
}

void FComboBox::applyUserChange()
{
    QString const text = currentText();
    if (m_nullAtTop && text != m_nullText)
        removeNullItem(-1);
    else if (getEditor() && text == m_nullText)
        getEditor()->setText(QString());
    m_valueTouched = true;
    // Editable boxes and Construct leave the value until the runtime asks
    // for it.
    if (!isConstructFlag() && !isEditableDecoration())
        FWidget::doOnChange();
}

void FComboBox::leaveList(bool forward)
{
    if (m_updateValueTimer) {
        killSessionTimer(m_updateValueTimer, __FILE__, __LINE__);
        applyUserChange();
    }
    if (forward)
        moveToNextField();
    else
        moveToPreviousField();
}

void FComboBox::askForValueValidation(bool)
{
    // A pick or text typed just before the action or key that asks for the
    // value (keys typed ahead) has not settled yet: it is the user's change
    // all the same, and goes before what asks (a box that reports its
    // changes at once hands it in here, not after the action).
    if (m_updateValueTimer) {
        killSessionTimer(m_updateValueTimer, __FILE__, __LINE__);
        applyUserChange();
    }
    if (!m_valueTouched || !getFormElement() || !getView())
        return;
    Shared<NUserInterface> const& root = getView()->getMainNode();
    if (!root || root->flags().destroying)
        return;
    QString text = currentText();
    if (text == m_nullText)
        text = QString();
    bool const construct = isConstructFlag();
    Qt::CaseSensitivity const sensitivity =
        construct && !getDecoration()->getAUIShift().isEmpty() ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString value = text;
    for (Shared<Node> const& child : getDecoration()->getChildren()) {
        if (child->getTag() != NName::NodeItem)
            continue;
        QString const itemText = child->getAUIText();
        bool const same = (itemText.isEmpty() && text.isEmpty()) || itemText.compare(text, sensitivity) == 0;
        if (!same)
            continue;
        value = construct && !child->isAUINameUsed() ? QStringLiteral("=") : child->getAUIName();
        break;
    }
    getView()->getControllerUI()->sendAttribute(Shared<Node>(getFormElement()), NAttr::Value, value, false);
}

// ---- Focus ------------------------------------------------------------------------

void FComboBox::setFocus()
{
    WComboBox* box = comboBox();
    if (!box)
        return;
    if (!box->hasFocus() && !box->view()->hasFocus()) {
        box->setFocus(Qt::ShortcutFocusReason);
        box->clearCompletionTimer();
    }
    pasteAtKeptPress();
    // The press that asked for the focus drops the list, as on a live box,
    // unless the mouse button came up off the box before the runtime
    // answered.
    if (KeptClick* const click = grantedClick()) {
        QPoint at;
        Qt::MouseButton mouseButton = Qt::NoButton;
        if (!m_popupShown && !isReadOnlyFlag() && click->keptPress(at, mouseButton)) {
            openPopupOfGrantedPress(*click, box, [this, at] {
                m_replayedPress = at;
                m_pressReplayTimer = (killSessionTimer(m_pressReplayTimer, __FILE__, __LINE__),
                                      startSessionTimer(this, 0, __FILE__, __LINE__));
            });
        }
        click->clear();
    }
    if (isValidationPending())
        doOnChange();
}

bool FComboBox::hasFocus() const
{
    return comboBox() && comboBox()->hasFocus();
}

void FComboBox::focusOut()
{
    m_valueTouched = false;
    if (QLineEdit* editor = getEditor())
        editor->deselect();
    setSelected(false);
    setColor();
}

// The press that asked for the focus opens the list once the runtime gave
// it.
void FComboBox::replayPress()
{
    WComboBox* box = comboBox();
    if (!box)
        return;
    QPoint const local = box->mapFromGlobal(m_replayedPress);
    QMouseEvent down(QEvent::MouseButtonPress, local, m_replayedPress, Qt::LeftButton, Qt::LeftButton,
                     QApplication::keyboardModifiers());
    QApplication::sendEvent(box, &down);
    if (box->view()->isVisible())
        box->view()->setFocus(Qt::ShortcutFocusReason);
    if (!(QApplication::mouseButtons() & Qt::LeftButton)) {
        QMouseEvent up(QEvent::MouseButtonRelease, local, m_replayedPress, Qt::LeftButton,
                       QApplication::mouseButtons(), QApplication::keyboardModifiers());
        QApplication::sendEvent(box, &up);
    }
}

// ---- Events -------------------------------------------------------------------------

bool FComboBox::eventFilter(QObject* watched, QEvent* event)
{
    WComboBox* box = comboBox();
    FormElement* holder = getFormElement().data();
    if (!box || event->type() == QEvent::Destroy || (holder && holder->flags().destroying))
        return false;
    if (watched == box->view()) {
        if (event->type() == QEvent::Show) {
            m_popupShown = true;
        } else if (event->type() == QEvent::Hide) {
            m_popupShown = false;
        } else if (event->type() == QEvent::KeyPress && QA::isRecording()) {
            // The list handles the key itself: the runtime never hears of
            // it, so the recording takes it here.
            QString const key = ControllerUI::qt2solmarKey(static_cast<QKeyEvent*>(event));
            if (!key.isNull())
                QA::recordKey(getView(), key);
        }
        return false;
    }
    bool const onBox = watched == box || watched == getEditor();
    switch (event->type()) {
    case QEvent::KeyPress:
        if (onBox)
            return keyPress(watched, static_cast<QKeyEvent*>(event));
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (onBox)
            return mousePress(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonRelease:
        // The release of a kept press is the kept click's: the box never saw
        // the press.
        if (onBox && releaseKeptPress(static_cast<QMouseEvent*>(event)))
            return true;
        break;
    case QEvent::Wheel:
        if (watched == box)
            return filterComboWheel(event);
        break;
    case QEvent::ContextMenu:
        if (watched == box && !box->isEnabled()) {
            if (QMenu* menu = createContextMenu(box))
                execAndDeleteMenu(menu, static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        break;
    default:
        break;
    }
    return FWidget::eventFilter(watched, event);
}

bool FComboBox::keyPress(QObject* watched, QKeyEvent* event)
{
    WComboBox* box = comboBox();
    if (offerKey(event))
        return true;
    if (isReadOnly())
        return true;
    int const key = event->key();
    bool const upDown = key == Qt::Key_Up || key == Qt::Key_Down;
    if (getFormElement() && getFormElement()->getAUIDialogType() == QLatin1String("InputArray") && upDown
        && !(event->modifiers() & Qt::AltModifier))
        return true;
    QLineEdit* editor = getEditor();
    // A text entry takes the keys as text, in a query and wherever the
    // field is editable, so that a value no entry offers can be typed (the
    // box keeps the focus and would search its entries with them); a
    // completer box outside a query filters its list with them itself.
    bool const typesText = editor && (isConstructFlag() || !box->isCompleterMode());
    if (typesText && !upDown && watched == box) {
        // As typed into the editor (the completer's look at the key
        // first), then straight to the editor as the combo box itself
        // hands it keys: sent through the application, a key the editor
        // ignores (a modifier, an F-key) would come back up to the box and
        // here again without end. Ignored, it goes on to the box's parents
        // as from any field.
        if (!box->eventFilter(editor, event))
            editor->event(event);
        return true;
    }
    if (!editor && !isNotNull() && (key == Qt::Key_Delete || key == Qt::Key_Backspace)) {
        int row = box->findItem(getDecoration()->getValueToDisplay(QString()));
        if (row < 0)
            row = nullRow();
        box->setCurrentIndex(row);
    }
    return FWidget::eventFilter(watched, event);
}

bool FComboBox::mousePress(QMouseEvent* event)
{
    WComboBox* box = comboBox();
    FormElement* holder = getFormElement().data();
    Node* debugNode = holder ? static_cast<Node*>(holder) : getDecoration().data();
    if (debugNode->checkCtrlRightClick(box, event))
        return true;
    if (!holder || holder->isCurrentNode()) {
        if (isReadOnlyFlag())
            return true;
        if (!box->hasFocus())
            box->setFocus(Qt::ShortcutFocusReason);
        return FWidget::eventFilter(box, event);
    }
    // Another row of a screen array asks for its row and drops its list
    // once it is current, as an active field does.
    if (getActiveState() != Active && !isScreenArrayRow())
        return FWidget::eventFilter(box, event);
    QLineEdit* editor = getEditor();
    int const cursor = editor ? editor->cursorPositionAt(editor->mapFrom(box, event->pos())) : -1;
    if (!isReadOnlyFlag() && event->button() == Qt::LeftButton && getView()) {
        // An editable box drops its list for a press on its arrow only,
        // not on its text.
        bool const onText = editor && editor->rect().contains(editor->mapFromGlobal(event->globalPos()));
        keepPress(event, box).setOpensPopup(!onText);
    } else if (editor && editor->rect().contains(editor->mapFromGlobal(event->globalPos())))
        keepPastePress(editor, event);
    holder->sendFocusRequest(cursor);
    return true;
}

// ---- Clipboard, look and size --------------------------------------------------

void FComboBox::copyToClipboard() const
{
    if (!comboBox() || isPasswordField())
        return;
    QApplication::clipboard()->setText(comboBox()->currentText());
}

void FComboBox::editPaste() const
{
    WComboBox* box = comboBox();
    if (!box)
        return;
    if (box->isCompleterMode()) {
        box->pasteWithCompleter();
        return;
    }
    WLineEdit* editor = const_cast<WLineEdit*>(getEditor());
    if (!editor || editor->isReadOnly())
        return;
    // A paste spread over a table's cells goes on with its next cell
    // rather than pasting the whole clipboard into this one.
    PasteInTable* const paste = (getView() ? getView()->pasteInTable() : nullptr);
    if (paste && paste->isUnderWay()) {
        paste->pasteNextCell();
        return;
    }
    editor->paste();
}

void FComboBox::setWidgetFrame(bool on)
{
    if (comboBox())
        comboBox()->setFrame(on);
}

void FComboBox::doApplyColor(WColor const& fg, WColor const& bg) const
{
    WComboBox* box = comboBox();
    if (box)
        box->view()->window()->setAttribute(Qt::WA_WindowPropagation, false);
    FWidget::doApplyColor(fg, bg);
    if (box && fg.isValid())
        Utilities::setWidgetForeground(box->view()->viewport(), fg);
    if (box && isSelected())
        box->keepFaceTextReadable();
}

int FComboBox::getFrameWidth() const
{
    QWidget* box = comboBox();
    return box ? box->style()->pixelMetric(QStyle::PM_ComboBoxFrameWidth, nullptr, box) : 0;
}

int FComboBox::getPixelWidth() const
{
    WComboBox* box = comboBox();
    int width = FWidget::getPixelWidth();
    if (box) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        width += box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box).height() + 4;
    }
    return width;
}

#include "moc_fcombobox.cpp"
