#ifndef ZEL_FBUTTONFRAME_H
#define ZEL_FBUTTONFRAME_H

#include "view/fields/fwidget.h"
#include "view/widget/wbuttonframe.h"

#include <QPointer>

// The adapter part that fields shown in a line edit with a button beside
// it (DateEdit, ButtonEdit) share: the frame and its button, the editor's
// cached width, the frame's sizes and look, and the button press of a
// field that was not current, which the View keeps until the focus comes.
class FButtonFrame : public FWidget, public ButtonFrameHost {
    Q_OBJECT
public:
    // The width the editor needs, before caching.
    virtual int getEditorPixelWidth() const = 0;

    // ---- FWidget ----------------------------------------------------------------
    void setWidgetFrame(bool on) override;
    void afterUpdateDone() override;
    // The editor's width and the button's.
    int getPixelWidth() const override;
    void setAccessiblePropertiesImplementation(QString const& name, QString const& description) override;

    // ---- ButtonFrameHost --------------------------------------------------------
    FieldHost* fieldHost() override { return this; }
    void setEditor(WLineEdit* editor) override;
    int getCachedEditorPixelWidth() override;
    void forgetEditorPixelWidth() override { m_cachedEditorWidth = -1; }

protected:
    FButtonFrame(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration);

    // The subclass constructor hands over the frame it made; the adapter
    // then filters the editor's and the button's events.
    void setFrame(WButtonFrame* frame);
    WButtonFrame* frame() const { return m_frame; }
    WButtonFrameButton* frameButton() const { return m_button; }
    // Alt+Up or Alt+Down while the button is enabled: the button's click.
    bool isButtonKey(QEvent const* event) const;

private:
    QPointer<WButtonFrame> m_frame;
    QPointer<WButtonFrameButton> m_button;
    mutable int m_cachedEditorWidth = -1;
};

#endif
