#ifndef ZEL_WDATEEDIT_H
#define ZEL_WDATEEDIT_H

#include "view/widget/wbuttonframe.h"

// The editor of a DateEdit field: a line edit as wide as a date of the
// field's format.
class WDateEditEditor : public WButtonFrameEditor {
    Q_OBJECT
public:
    using WButtonFrameEditor::WButtonFrameEditor;
};

// The calendar button of a DateEdit field: as high as the editor beside it.
// A picture wider or higher than the button is scaled to the button's
// height, a wide and low one enlarged to it.
class WDateEditButton : public WButtonFrameButton {
    Q_OBJECT
public:
    WDateEditButton(QWidget* parent, QString const& name) : WButtonFrameButton(parent, name, true) {}

    void setPixmap(QPixmap const& pixmap) override;
};

// The widget of a DateEdit field: a frame holding the editor and, on its
// right, the calendar button. The adapter opens the calendar from the
// button.
class WDateEdit : public WButtonFrame {
    Q_OBJECT
    Q_PROPERTY(QString paletteBackgroundColor READ paletteBackgroundColor)
public:
    WDateEdit(QWidget* parent, QString const& name, ButtonFrameHost* host);

    WDateEditEditor* editor() const { return static_cast<WDateEditEditor*>(WButtonFrame::editor()); }
    WDateEditButton* button() const { return static_cast<WDateEditButton*>(WButtonFrame::button()); }

    // The colour behind the editor's text (#rrggbb); null without editor.
    QString paletteBackgroundColor() const;
};

#endif
