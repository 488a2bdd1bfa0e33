/*
 * Carries text and values between the cells of a Qt model and the editors opened on them. On the
 * way in, a delegate finds its editor's typed part, asks its EditorFill whether this cell text is
 * new to this editor, and writes it under a signal blocker only then. On the way out, the editor's
 * content goes to the model under EditRole. The mouse press that opened a cell is passed on as
 * well, either posted to the editor or, for a combo box, replayed from a session timer by
 * ListDrop.
 */
#include "view/tables/wtextdelegates.h"

#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "view/fields/keptclick.h"
#include "view/forms/nvalue.h"
#include "view/tables/tableprivate.h"
#include "view/widget/wbuttonframe.h"
#include "view/widget/wcombobox.h"
#include "view/widget/wlineedit.h"
#include "view/widget/wspinedit.h"
#include "view/widget/wtimeedit.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QTime>

namespace {

// The line edit a text editor types into: the editor itself, the one of a
// button frame, or the first one inside.
QLineEdit* lineEditOf(QWidget* editor)
{
    if (!editor)
        return nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line;
    // A frame is asked for its own editor before the general search, which takes whatever line
    // edit it finds first and gives null when there is none.
    if (auto* frame = qobject_cast<WButtonFrame*>(editor))
        return frame->editor();
    return editor->findChild<QLineEdit*>();
}

QString editText(QModelIndex const& index)
{
    return index.data(Qt::EditRole).toString();
}

// The press that drops the list of a box the runtime's answer opened, given
// to the box on a session timer once the answer is applied, as a field's
// kept press is: keys typed before the answer wait for such timers, so they
// reach the list and not the box or the table under it.
class ListDrop : public QObject {
public:
    // The box is the parent, so a box deleted before the timer fires takes this object with it and
    // m_box is not used afterwards.
    ListDrop(WComboBox* box, QPoint const& global, TimerManager* timers)
        : QObject(box)
        , m_box(box)
        , m_at(global)
        , m_timers(timers)
    {
        m_timer = timers->startTimer(this, 0, __FILE__, __LINE__);
    }

protected:
    // Fires once: the timer is killed before the press is sent, since handling the press may run
    // events again. The manager is held weakly because it may go before the box does.
    void timerEvent(QTimerEvent*) override
    {
        if (m_timers)
            m_timers->killTimer(m_timer, __FILE__, __LINE__);
        QMouseEvent press(QEvent::MouseButtonPress, m_box->mapFromGlobal(m_at), m_at, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(m_box, &press);
        deleteLater();
    }

private:
    WComboBox* m_box;
    QPoint m_at;
    QPointer<TimerManager> m_timers;
    int m_timer = 0;
};

} // namespace

// Remembers one editor and one text. For a cell reading "5", the first call gives true, a repeat
// false, a change to "6" true, and a new editor with "6" true again. A null editor gives false and
// leaves the memory as it was.
bool EditorFill::isDue(QWidget* editor, QString const& text)
{
    if (!editor || (editor == m_editor && text == m_text))
        return false;
    m_editor = editor;
    m_text = text;
    return true;
}

// Hands the kept press to the editor at most once. A missing press, another button or a point
// outside the editor leaves the press with the strategy; otherwise a copy is posted, which the
// event queue owns, and the kept one is destroyed. With the editor's left edge at global x 100 and
// a width of 80, a press at 130 becomes local 30 and is passed on, one at 190 is not.
void WItemDelegate::postMousePressEventFromView(QWidget* editor) const
{
    if (!editor || !m_strategy)
        return;
    QMouseEvent const* const press = m_strategy->getMousePressEvent();
    if (!press || press->button() != Qt::LeftButton)
        return;
    QPoint const local = editor->mapFromGlobal(press->globalPos());
    if (!QRect(0, 0, editor->width(), editor->height()).contains(local))
        return;
    QCoreApplication::postEvent(editor, new QMouseEvent(press->type(), local, press->globalPos(), press->button(),
                                                        press->buttons(), press->modifiers()));
    m_strategy->destroyMousePressEvent();
}

// ---- Button edit ----------------------------------------------------------------------

WButtonEditDelegate::WButtonEditDelegate(TablePrivateItemView* strategy, int column)
    : WItemDelegate(strategy, column)
{
}

void WButtonEditDelegate::setEditorData(QWidget* editor, QModelIndex const& index) const
{
    QLineEdit* const line = lineEditOf(editor);
    QString const text = editText(index);
    // isDue must run before the texts are compared, so that a text already in the line is recorded
    // too. Otherwise, after "ab" is typed on to "abc", the next update with "ab" would count as
    // new and wipe the typing.
    if (!line || !m_fill.isDue(editor, text) || line->text() == text)
        return;
    QSignalBlocker const blocker(editor);
    line->setText(text);
}

void WButtonEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const
{
    if (QLineEdit* const line = lineEditOf(editor))
        model->setData(index, line->text(), Qt::EditRole);
}

// ---- Combo box --------------------------------------------------------------------------

WComboBoxDelegate::WComboBoxDelegate(TablePrivateItemView* strategy, int column)
    : WItemDelegate(strategy, column)
{
}

void WComboBoxDelegate::setEditorData(QWidget* editor, QModelIndex const& index) const
{
    auto* const box = qobject_cast<WComboBox*>(editor);
    if (!box)
        return;
    QString const text = editText(index);
    if (m_fill.isDue(box, text)) {
        QSignalBlocker const blocker(box);
        box->setText(text);
    }
    // The press that asked for the cell drops the list, as on a live box,
    // while its release is still to come or when it came on the box too.
    KeptClick* const click = takeCellClick(index);
    QPoint at;
    Qt::MouseButton mouseButton = Qt::NoButton;
    if (!click || !click->keptPress(at, mouseButton))
        return;
    // Asked before clear(), which gives up the click. The click is cleared even when no list will
    // drop, so a later fill does not act on it again.
    bool const onBox = click->opensPopupOn(box);
    click->clear();
    Shared<NValue> const value = getValueNode(index);
    TimerManager* const timers = value && value->getView() ? value->getView()->getTimerManager() : nullptr;
    if (mouseButton == Qt::LeftButton && onBox && timers)
        new ListDrop(box, at, timers);
}

void WComboBoxDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const
{
    if (auto* const box = qobject_cast<WComboBox*>(editor))
        model->setData(index, box->currentText(), Qt::EditRole);
}

// ---- Date edit --------------------------------------------------------------------------

WDateEditDelegate::WDateEditDelegate(TablePrivateItemView* strategy, int column)
    : WItemDelegate(strategy, column)
{
}

void WDateEditDelegate::setEditorData(QWidget* editor, QModelIndex const& index) const
{
    QLineEdit* const line = lineEditOf(editor);
    QString const text = editText(index);
    if (!line || !m_fill.isDue(editor, text))
        return;
    QSignalBlocker const blocker(line);
    line->setText(text);
}

void WDateEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const
{
    if (QLineEdit* const line = lineEditOf(editor))
        model->setData(index, line->text(), Qt::EditRole);
}

// ---- Time edit --------------------------------------------------------------------------

WTimeEditDelegate::WTimeEditDelegate(TablePrivateItemView* strategy, int column)
    : WItemDelegate(strategy, column)
{
}

void WTimeEditDelegate::setEditorData(QWidget* editor, QModelIndex const& index) const
{
    auto* const time = qobject_cast<WTimeEdit*>(editor);
    // The text only tells whether the cell changed; the time itself is read from the same role as
    // a QTime.
    if (!time || !m_fill.isDue(time, editText(index)))
        return;
    QSignalBlocker const blocker(time);
    time->setTime(index.data(Qt::EditRole).toTime());
}

void WTimeEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const
{
    if (auto* const time = qobject_cast<WTimeEdit*>(editor))
        model->setData(index, time->time(), Qt::EditRole);
}

// ---- Spin edit --------------------------------------------------------------------------

WSpinEditDelegate::WSpinEditDelegate(TablePrivateItemView* strategy, int column)
    : WItemDelegate(strategy, column)
{
}

void WSpinEditDelegate::setEditorData(QWidget* editor, QModelIndex const& index) const
{
    auto* const spin = qobject_cast<WSpinEdit*>(editor);
    QString const text = editText(index);
    // The text is recorded before it is parsed, so one that is no number is not tried again at
    // each update. " 42 " gives 42, while "42 %" fails.
    if (!spin || !m_fill.isDue(spin, text))
        return;
    bool number = false;
    int const value = text.trimmed().toInt(&number);
    // A shown text that is no plain number (a formatted one) leaves the
    // value the adapter gave the editor.
    if (!number)
        return;
    QSignalBlocker const blocker(spin);
    spin->setValue(value);
}

// Stores the number itself, not the text the spin box shows around it.
void WSpinEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const
{
    if (auto* const spin = qobject_cast<WSpinEdit*>(editor))
        model->setData(index, spin->value(), Qt::EditRole);
}

#include "moc_wtextdelegates.cpp"
