#ifndef ZEL_WBUTTON_H
#define ZEL_WBUTTON_H

#include "view/widget/wpushbutton.h"

#include <QPointer>

class WButton;

// The panel that shows action buttons and scrolls them; asked whether a
// button lies in its visible part.
class ButtonPanel {
public:
    virtual QWidget* panelWidget() = 0;
    virtual bool isButtonVisible(WButton const* button) const = 0;

protected:
    ~ButtonPanel() = default;
};

// The action button of action panels and ring menus. A size keyword gives it
// a width; a text wider than that width is cut at its end, and the whole
// text comes back when the button grows. It is the default button while it
// has the focus.
class WButton : public WPushButton {
    Q_OBJECT
    Q_PROPERTY(bool shown READ isShown)
    Q_PROPERTY(bool visible READ isShown)
    Q_PROPERTY(bool hidden READ isHiddenInPanel)
    Q_PROPERTY(bool realHidden READ isHidden)
public:
    enum SizeMode { NormalSize = 0, ShrinkSize = 1, GivenWidth = 2 };

    WButton(QString const& text, QWidget* parent, QString const& name, QString const& buttonSize,
            std::unique_ptr<ButtonHost> host, Qt::Alignment alignment);

    void setButtonSize(QString const& keyword);
    SizeMode sizeMode() const { return m_sizeMode; }
    int givenWidth() const { return m_width; }
    // The text before shortening; null until a width is given.
    QString fullText() const { return m_fullText; }
    void setText(QString const& text) override;

    // Set by the panel that shows the button.
    void setActionPanel(ButtonPanel* panel);
    // The panel that shows the button; null when none or once it is gone.
    ButtonPanel* actionPanel() const { return m_panelWidget ? m_panel : nullptr; }
    bool isHiddenInPanel() const;
    bool isShown() const { return !isHiddenInPanel(); }

    QSize sizeHint() const override;

protected:
    void timerEvent(QTimerEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void restartShortening();
    void shortenText();

    SizeMode m_sizeMode = NormalSize;
    int m_width = -1;
    QPointer<QWidget> m_panelWidget;
    ButtonPanel* m_panel = nullptr;
    QString m_fullText;
    int m_shorteningTimerId = 0;
};

#endif
