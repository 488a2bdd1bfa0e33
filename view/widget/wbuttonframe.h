#ifndef ZEL_WBUTTONFRAME_H
#define ZEL_WBUTTONFRAME_H

#include "view/widget/fieldhost.h"
#include "view/widget/wlineedit.h"
#include "view/widget/wtoolbutton.h"

#include <QFrame>
#include <QPalette>

// What a frame of a line edit and a button (DateEdit, ButtonEdit) asks of
// its adapter beyond FieldHost: the editor it drives and the editor's width,
// which the adapter caches (-1 until computed) and the editor's font or
// style changes invalidate.
class ButtonFrameHost {
public:
    virtual FieldHost* fieldHost() = 0;
    virtual void setEditor(WLineEdit* editor) = 0;
    // The cached width, computed first when it is -1.
    virtual int getCachedEditorPixelWidth() = 0;
    virtual void forgetEditorPixelWidth() = 0;

protected:
    ~ButtonFrameHost() = default;
};

// The editor of a button frame: as wide as the adapter says.
class WButtonFrameEditor : public WLineEdit {
    Q_OBJECT
public:
    WButtonFrameEditor(QWidget* parent, QString const& name, ButtonFrameHost* host);

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // The adapter while it lives; the editor may outlive it briefly.
    ButtonFrameHost* host() const;

    ButtonFrameHost* m_host;
    FieldHostPointer m_guard;
};

// The button of a button frame: at least 16 by 16, and with fitToEditor as
// high as the editor beside it. Each field's button fits a picture larger
// than itself by its own rule.
class WButtonFrameButton : public WToolButton {
    Q_OBJECT
public:
    WButtonFrameButton(QWidget* parent, QString const& name, bool fitToEditor);

    bool fitsEditor() const { return m_fitToEditor; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override { return minimumSizeHint(); }
    virtual void setPixmap(QPixmap const& pixmap) = 0;

protected:
    // Whether the picture is wider or higher than the button.
    bool outgrows(QPixmap const& pixmap) const;
    // Shows a picture at its own size; the frame lays out again when the
    // icon's size changes.
    void showPixmap(QPixmap const& pixmap);
    int editorHeight() const;

private:
    bool m_fitToEditor;
};

// A frame holding a line edit and, on its right, a small button. The editor
// is the frame's focus proxy; the adapter handles the button's clicks.
class WButtonFrame : public QFrame {
    Q_OBJECT
    Q_PROPERTY(Qt::Alignment alignment READ alignment)
    Q_PROPERTY(QString text READ text)
public:
    WButtonFrameEditor* editor() const { return m_editor; }
    WButtonFrameButton* button() const { return m_button; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    Qt::Alignment alignment() const;
    QString text() const;

protected:
    WButtonFrame(QWidget* parent, QString const& name, ButtonFrameHost* host);
    // Takes the parts the subclass made (named <name>_FIELD, <name>_BUTTON)
    // and hands the editor to the adapter.
    void setParts(WButtonFrameEditor* editor, WButtonFrameButton* button, ButtonFrameHost* host);
    // The #rrggbb name of the frame's palette brush for a role; null without
    // editor.
    QString paletteColorName(QPalette::ColorRole role) const;

    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    WButtonFrameEditor* m_editor = nullptr;
    WButtonFrameButton* m_button = nullptr;
    FieldHostPointer m_host;
};

#endif
