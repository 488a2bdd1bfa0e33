#ifndef ZEL_WDATEEDIT_H
#define ZEL_WDATEEDIT_H

#include "view/widget/fieldhost.h"
#include "view/widget/wlineedit.h"
#include "view/widget/wtoolbutton.h"

#include <QFrame>

// What the date edit frame asks of its DateEdit adapter beyond FieldHost:
// the editor it drives and the width a date needs, which the adapter caches
// (-1 until computed) and the editor's font or style changes invalidate.
class DateEditHost {
public:
    virtual FieldHost* fieldHost() = 0;
    virtual void setEditor(WLineEdit* editor) = 0;
    // The cached width, computed first when it is -1.
    virtual int editorPixelWidth() = 0;
    virtual void forgetEditorPixelWidth() = 0;

protected:
    ~DateEditHost() = default;
};

// The editor of a DateEdit field: a line edit as wide as a date of the
// field's format.
class WDateEditEditor : public WLineEdit {
    Q_OBJECT
public:
    WDateEditEditor(QWidget* parent, QString const& name, DateEditHost* host);

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // The adapter while it lives; the editor may outlive it briefly.
    DateEditHost* host() const;

    DateEditHost* m_host;
    FieldHostPointer m_guard;
};

// The calendar button of a DateEdit field: as high as the editor beside it.
class WDateEditButton : public WToolButton {
    Q_OBJECT
public:
    WDateEditButton(QWidget* parent, QString const& name);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override { return minimumSizeHint(); }
    // A picture larger than the button is scaled to the button's height.
    void setPixmap(QPixmap const& pixmap);
};

// The widget of a DateEdit field: a frame holding the editor and, on its
// right, the calendar button. The editor is the frame's focus proxy; the
// adapter opens the calendar from the button.
class WDateEdit : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString paletteBackgroundColor READ paletteBackgroundColor)
public:
    WDateEdit(QWidget* parent, QString const& name, DateEditHost* host);

    WDateEditEditor* editor() const { return m_editor; }
    WDateEditButton* button() const { return m_button; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The colour behind the editor's text (#rrggbb); null without editor.
    QString paletteBackgroundColor() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    WDateEditEditor* m_editor;
    WDateEditButton* m_button;
    FieldHostPointer m_host;
};

#endif
