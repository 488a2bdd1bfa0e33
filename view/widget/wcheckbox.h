#ifndef ZEL_WCHECKBOX_H
#define ZEL_WCHECKBOX_H

#include "view/widget/fieldhost.h"
#include "view/widget/sizefixable.h"

#include <QCheckBox>

// The check box of CheckBox fields. It never takes the focus by itself: the
// adapter gives it when the runtime makes the field current.
class WCheckBox : public QCheckBox, public SizeFixable {
    Q_OBJECT
    Q_PROPERTY(QString paletteForegroundColor READ paletteForegroundColor)
    Q_PROPERTY(QString paletteBackgroundColor READ paletteBackgroundColor)
    Q_PROPERTY(QString checkBackgroundColor READ checkBackgroundColor)
    Q_PROPERTY(int toggleState READ toggleState)
    Q_PROPERTY(bool on READ isChecked)
public:
    WCheckBox(QWidget* parent, QString const& name, FieldHost* host);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    QString paletteForegroundColor() const;
    QString paletteBackgroundColor() const;
    QString checkBackgroundColor() const;
    int toggleState() const { return int(checkState()); }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    FieldHostPointer m_host;
};

#endif
