/*
 * Handlers reach the Qt widgets through the dlg_ functions, which turn the opaque handle back into
 * a ConfigWidget and forward to its accessors. An accessor finds the widgets made for a control,
 * casts to the expected Qt class and reads or changes it; when the class does not fit, setters do
 * nothing and getters return a neutral value. Control also flows the other way: refresh and
 * selectColor call the handlers, which then come back in through the same dlg_ functions. The
 * chosen colour is kept in the widget between those two steps.
 */
#include "terminalconf/dialog.h"

#include "terminalconf/configwidget.h"
#include "terminalconf/memory.h"
#include "misc/defaultConfig/storage.h"
#include "exe-monitor/foundation/questionbox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

// The accessors of ConfigWidget behind the dlg_* operations.

namespace {

// A static_cast from void* makes no check and no pointer adjustment, so dlg must have been
// converted from a ConfigWidget*, not from a pointer to one of its base classes.
ConfigWidget* widget(void* dlg)
{
    return static_cast<ConfigWidget*>(dlg);
}

// The result is a new UTF-8 string that the caller releases. The temporary byte array lives until
// the full expression ends, long enough for dupstr to read it.
char* newString(const QString& text)
{
    return dupstr(text.toUtf8().constData());
}

// Tells whether the control is shown as a combo box. The type test must come first: in an edit
// box, the bytes of listbox.height belong to percentwidth.
bool isComboForm(union control* ctrl)
{
    return ctrl->generic.type == CTRL_EDITBOX || ctrl->listbox.height == 0;
}

}

void ConfigWidget::setRadioButton(union control* ctrl, int which)
{
    // An unknown control yields an empty list, so the range test below also covers that case. The
    // static_cast relies on this control's list holding nothing but buttons.
    const QList<QWidget*> buttons = m_widgetsOfControl.value(ctrl);
    if (which >= 0 && which < buttons.size())
        static_cast<QAbstractButton*>(buttons[which])->setChecked(true);
}

int ConfigWidget::radioButton(union control* ctrl) const
{
    const QList<QWidget*> buttons = m_widgetsOfControl.value(ctrl);
    for (int i = 0; i < buttons.size(); i++)
        if (static_cast<QAbstractButton*>(buttons[i])->isChecked())
            return i;
    // With no button checked the answer is 0, the same as for the first button.
    return 0;
}

void ConfigWidget::setCheckBox(union control* ctrl, int checked)
{
    // The cast gives null for a missing widget or one of another class, and the call is then
    // ignored.
    if (auto* box = qobject_cast<QCheckBox*>(primaryWidget(ctrl)))
        box->setChecked(checked != 0);
}

int ConfigWidget::checkBox(union control* ctrl) const
{
    auto* box = qobject_cast<QCheckBox*>(primaryWidget(ctrl));
    // The condition groups as (box && box->isChecked()) ? 1 : 0, so a missing box counts as
    // unchecked.
    return box && box->isChecked() ? 1 : 0;
}

void ConfigWidget::setEditBox(union control* ctrl, const char* text)
{
    QWidget* primary = primaryWidget(ctrl);
    const QString value = QString::fromUtf8(text ? text : "");
    if (auto* edit = qobject_cast<QLineEdit*>(primary)) {
        edit->setText(value);
    } else if (auto* combo = qobject_cast<QComboBox*>(primary)) {
        // MatchFixedString ignores case, so "XTERM" selects an entry "xterm".
        int index = combo->findText(value, Qt::MatchFixedString);
        // Without a match the index is -1, which deselects; an editable combo box is then emptied
        // as well, so the unmatched text is not shown.
        combo->setCurrentIndex(index);
        if (index < 0)
            combo->setEditText(QString());
    }
}

char* ConfigWidget::editBox(union control* ctrl) const
{
    QWidget* primary = primaryWidget(ctrl);
    if (auto* edit = qobject_cast<QLineEdit*>(primary))
        return newString(edit->text());
    if (auto* combo = qobject_cast<QComboBox*>(primary))
        return newString(combo->currentText());
    // Even without a fitting widget the caller gets a string it can release, not null.
    return dupstr("");
}

void ConfigWidget::listBoxClear(union control* ctrl)
{
    // Goes by the actual widget class, so a control without a list, such as a plain line edit, is
    // left alone.
    QWidget* primary = primaryWidget(ctrl);
    if (auto* combo = qobject_cast<QComboBox*>(primary))
        combo->clear();
    else if (auto* list = qobject_cast<QListWidget*>(primary))
        list->clear();
}

void ConfigWidget::listBoxAdd(union control* ctrl, const char* text)
{
    QWidget* primary = primaryWidget(ctrl);
    const QString value = QString::fromUtf8(text ? text : "");
    // Entries added here carry no id, and listBoxGetId reports 0 for them.
    if (isComboForm(ctrl)) {
        if (auto* combo = qobject_cast<QComboBox*>(primary))
            combo->addItem(value);
    } else if (auto* list = qobject_cast<QListWidget*>(primary)) {
        list->addItem(value);
    }
}

void ConfigWidget::listBoxAddWithId(union control* ctrl, const char* text, int id)
{
    QWidget* primary = primaryWidget(ctrl);
    const QString value = QString::fromUtf8(text ? text : "");
    if (isComboForm(ctrl)) {
        if (auto* combo = qobject_cast<QComboBox*>(primary))
            combo->addItem(value, id);
    } else if (auto* list = qobject_cast<QListWidget*>(primary)) {
        auto* item = new QListWidgetItem(value);
        // UserRole is also where QComboBox::addItem puts its user data, so both forms keep the id
        // under the same role and listBoxGetId can read either.
        item->setData(Qt::UserRole, id);
        // The list widget takes ownership of the item.
        list->addItem(item);
    }
}

int ConfigWidget::listBoxGetId(union control* ctrl, int index)
{
    QWidget* primary = primaryWidget(ctrl);
    if (isComboForm(ctrl)) {
        // An index outside the entries gives an invalid QVariant, which toInt turns into 0.
        if (auto* combo = qobject_cast<QComboBox*>(primary))
            return combo->itemData(index).toInt();
    } else if (auto* list = qobject_cast<QListWidget*>(primary)) {
        if (QListWidgetItem* item = list->item(index))
            return item->data(Qt::UserRole).toInt();
    }
    // Because 0 also stands for "no such entry", an entry whose own id is 0 looks the same to the
    // caller.
    return 0;
}

// Returns the current entry counted from 0, or -1 when there is none or the control has no list.
int ConfigWidget::listBoxIndex(union control* ctrl)
{
    QWidget* primary = primaryWidget(ctrl);
    if (isComboForm(ctrl)) {
        if (auto* combo = qobject_cast<QComboBox*>(primary))
            return combo->currentIndex();
    } else if (auto* list = qobject_cast<QListWidget*>(primary)) {
        return list->currentRow();
    }
    return -1;
}

void ConfigWidget::listBoxSelect(union control* ctrl, int index)
{
    // An index of -1 clears the current entry in both forms.
    QWidget* primary = primaryWidget(ctrl);
    if (isComboForm(ctrl)) {
        if (auto* combo = qobject_cast<QComboBox*>(primary))
            combo->setCurrentIndex(index);
    } else if (auto* list = qobject_cast<QListWidget*>(primary)) {
        list->setCurrentRow(index);
    }
}

void ConfigWidget::setLabel(union control* ctrl, const char* text)
{
    // The caption is a separate QLabel tied to the widget, so a control without one is skipped.
    QLabel* label = m_buddyOfWidget.value(primaryWidget(ctrl));
    if (!label)
        return;
    // Stays 0 for the kinds whose structs have no shortcut; reading editbox.shortcut there would
    // pick up bytes of other fields, such as ncols in columns.
    char shortcut = 0;
    switch (ctrl->generic.type) {
    case CTRL_TEXT:
    case CTRL_COLUMNS:
    case CTRL_TABDELAY:
        break;
    default:
        // Every other kind keeps its shortcut right after the common fields.
        shortcut = ctrl->editbox.shortcut;
    }
    label->setText(caption(text, shortcut));
}

// Serves both file and font selectors, each of which shows its value in a line edit.
void ConfigWidget::setFileBox(union control* ctrl, const char* text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(primaryWidget(ctrl)))
        edit->setText(QString::fromUtf8(text ? text : ""));
}

char* ConfigWidget::fileBox(union control* ctrl) const
{
    auto* edit = qobject_cast<QLineEdit*>(primaryWidget(ctrl));
    // A missing line edit gives a new empty string, so the callers below can release the result in
    // every case.
    return newString(edit ? edit->text() : QString());
}

void ConfigWidget::errorMessage(const char* text)
{
    // Blocks until the user dismisses the box.
    QMessageBox::critical(this, tr("Error"), QString::fromUtf8(text ? text : ""), QMessageBox::Ok);
}

void ConfigWidget::refresh(union control* ctrl)
{
    // A null control means all of them.
    if (ctrl) {
        callHandler(ctrl, EVENT_REFRESH);
        return;
    }
    // keys() returns a separate list, so the loop does not walk the map itself while handlers run.
    const QList<union control*> controls = m_widgetsOfControl.keys();
    for (union control* each : controls)
        callHandler(each, EVENT_REFRESH);
}

void ConfigWidget::selectColor(union control* ctrl, int r, int g, int b)
{
    QColorDialog dialog(QColor(r, g, b, 255), this);
    // On cancel the handler is not called and the earlier colour stays.
    if (QuestionBox::execDialog(&dialog) != QDialog::Accepted)
        return;
    // Must be stored before the handler runs, since the handler reads it back through
    // selectedColor.
    m_selectedColor = dialog.selectedColor();
    callHandler(ctrl, EVENT_CALLBACK);
}

int ConfigWidget::selectedColor(union control*, int* r, int* g, int* b)
{
    // An invalid colour reads as black.
    *r = m_selectedColor.isValid() ? m_selectedColor.red() : 0;
    *g = m_selectedColor.isValid() ? m_selectedColor.green() : 0;
    *b = m_selectedColor.isValid() ? m_selectedColor.blue() : 0;
    // The result is 1 in every case; a cancelled choice shows only by EVENT_CALLBACK not arriving.
    return 1;
}

void dlg_radiobutton_set(union control* ctrl, void* dlg, int which)
{
    widget(dlg)->setRadioButton(ctrl, which);
}

int dlg_radiobutton_get(union control* ctrl, void* dlg)
{
    return widget(dlg)->radioButton(ctrl);
}

void dlg_checkbox_set(union control* ctrl, void* dlg, int checked)
{
    widget(dlg)->setCheckBox(ctrl, checked);
}

int dlg_checkbox_get(union control* ctrl, void* dlg)
{
    return widget(dlg)->checkBox(ctrl);
}

void dlg_editbox_set(union control* ctrl, void* dlg, const char* text)
{
    widget(dlg)->setEditBox(ctrl, text);
}

char* dlg_editbox_get(union control* ctrl, void* dlg)
{
    return widget(dlg)->editBox(ctrl);
}

void dlg_listbox_clear(union control* ctrl, void* dlg)
{
    widget(dlg)->listBoxClear(ctrl);
}

void dlg_listbox_add(union control* ctrl, void* dlg, const char* text)
{
    widget(dlg)->listBoxAdd(ctrl, text);
}

void dlg_listbox_addwithid(union control* ctrl, void* dlg, const char* text, int id)
{
    widget(dlg)->listBoxAddWithId(ctrl, text, id);
}

int dlg_listbox_getid(union control* ctrl, void* dlg, int index)
{
    return widget(dlg)->listBoxGetId(ctrl, index);
}

int dlg_listbox_index(union control* ctrl, void* dlg)
{
    return widget(dlg)->listBoxIndex(ctrl);
}

// Derived from the single current entry, so at most one index answers 1 at a time.
int dlg_listbox_issel(union control* ctrl, void* dlg, int index)
{
    return widget(dlg)->listBoxIndex(ctrl) == index ? 1 : 0;
}

void dlg_listbox_select(union control* ctrl, void* dlg, int index)
{
    widget(dlg)->listBoxSelect(ctrl, index);
}

void dlg_label_change(union control* ctrl, void* dlg, const char* text)
{
    widget(dlg)->setLabel(ctrl, text);
}

void dlg_filesel_set(union control* ctrl, void* dlg, const Filename* file)
{
    // A null record empties the field.
    widget(dlg)->setFileBox(ctrl, file ? file->path : "");
}

Filename* dlg_filesel_get(union control* ctrl, void* dlg)
{
    // The text is only a temporary released here; the caller receives the record alone and frees
    // it with filename_free.
    char* text = widget(dlg)->fileBox(ctrl);
    Filename* file = filename_from_str(text);
    safefree(text);
    return file;
}

void dlg_fontsel_set(union control* ctrl, void* dlg, const FontSpec* font)
{
    // Only the name of the font is shown.
    widget(dlg)->setFileBox(ctrl, font ? font->name : "");
}

FontSpec* dlg_fontsel_get(union control* ctrl, void* dlg)
{
    // Works as dlg_filesel_get does, with fontspec_free for the returned record.
    char* text = widget(dlg)->fileBox(ctrl);
    FontSpec* font = fontspec_new(text);
    safefree(text);
    return font;
}

// Does nothing, as the setters change their widgets at once; the same holds for dlg_update_done.
void dlg_update_start(union control*, void*)
{
}

void dlg_update_done(union control*, void*)
{
}

void dlg_beep(void*)
{
}

void dlg_error_msg(void* dlg, const char* text)
{
    widget(dlg)->errorMessage(text);
}

// The page lives inside the wizard, which alone decides when it closes.
void dlg_end(void*, int)
{
}

void dlg_refresh(union control* ctrl, void* dlg)
{
    // Passing null for ctrl refreshes every control.
    widget(dlg)->refresh(ctrl);
}

// The answer is null in every case, so handlers cannot learn the focused control from it.
union control* dlg_last_focused(union control*, void*)
{
    return nullptr;
}

// Returns only after the colour dialog has closed; if it was accepted, the handler has by then
// already run with EVENT_CALLBACK.
void dlg_coloursel_start(union control* ctrl, void* dlg, int r, int g, int b)
{
    widget(dlg)->selectColor(ctrl, r, g, b);
}

// The widget keeps one colour for all controls, so the handler should read it during its own
// EVENT_CALLBACK, before another choice replaces it.
int dlg_coloursel_results(union control* ctrl, void* dlg, int* r, int* g, int* b)
{
    return widget(dlg)->selectedColor(ctrl, r, g, b);
}
