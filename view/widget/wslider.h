#ifndef ZEL_WSLIDER_H
#define ZEL_WSLIDER_H

#include "view/widget/fieldhost.h"

#include <QSlider>

// The widget of Slider fields; its adapter sets range and value and passes
// the decoration's `orientation`.
class WSlider : public QSlider {
    Q_OBJECT
    Q_PROPERTY(QString paletteForegroundColor READ paletteForegroundColor)
    Q_PROPERTY(QString paletteBackgroundColor READ paletteBackgroundColor)
public:
    WSlider(QWidget* parent, QString const& name, FieldHost* host, QString const& orientation);

    QSize sizeHint() const override;

    QString paletteForegroundColor() const;
    QString paletteBackgroundColor() const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    FieldHostPointer m_host;
};

#endif
