#ifndef ZEL_WRADIOBUTTON_H
#define ZEL_WRADIOBUTTON_H

#include "view/widget/fieldhost.h"
#include "view/widget/sizefixable.h"

#include <QRadioButton>

// One button of a radio group frame (WButtonGroup). Like the frame, it
// takes the focus only from its adapter.
class WRadioButton : public QRadioButton, public SizeFixable {
    Q_OBJECT
    Q_PROPERTY(int toggleState READ toggleState)
    Q_PROPERTY(QString paletteForegroundColor READ paletteForegroundColor)
    Q_PROPERTY(QString paletteBackgroundColor READ paletteBackgroundColor)
    Q_PROPERTY(int realBackgroundRole READ realBackgroundRole)
public:
    WRadioButton(QString const& text, QWidget* parent, QString const& name, FieldHost* host);

    // A recorded size fixes the width only; the height stays the natural
    // one.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    int toggleState() const { return isChecked() ? 2 : 0; }
    QString paletteForegroundColor() const;
    // The frame's, which the button shows through.
    QString paletteBackgroundColor() const;
    int realBackgroundRole() const { return int(QPalette::Base); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Over a transparent frame the ring is drawn from the application's
    // colours (Utilities::framesPalette).
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The frame hands the right clicks it receives to its first button.
    friend class WButtonGroup;

    FieldHostPointer m_host;
};

#endif
