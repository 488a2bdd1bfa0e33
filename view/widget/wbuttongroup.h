#ifndef ZEL_WBUTTONGROUP_H
#define ZEL_WBUTTONGROUP_H

#include "view/widget/fieldhost.h"
#include "view/widget/sizefixable.h"

#include <QFrame>

class QAbstractButton;
class QButtonGroup;
class QPixmap;
class WRadioButton;

// The frame of a radio group field: its buttons in a row or a column, and
// the button group that makes them exclusive (the adapter lifts that in
// construct mode, where several may be picked).
class WButtonGroup : public QFrame, public SizeFixable {
    Q_OBJECT
    Q_PROPERTY(QString paletteForegroundColor READ paletteForegroundColor)
    Q_PROPERTY(QString paletteBackgroundColor READ paletteBackgroundColor)
    Q_PROPERTY(int selectedId READ selectedId)
    Q_PROPERTY(bool radioButtonExclusive READ radioButtonExclusive)
public:
    WButtonGroup(Qt::Orientation orientation, QWidget* parent, QString const& name, FieldHost* host);

    // Ids follow the order of addition: 0, 1, 2 ...
    void addButton(WRadioButton* button);
    // The first checked button in the order of addition, or null.
    WRadioButton* selected() const;
    // The button that lies under the point (global); null between them.
    WRadioButton* buttonAt(QPoint const& global) const;
    QButtonGroup* buttonGroup() const { return m_group; }
    // Checks or unchecks a button; an exclusive group, too, can end with
    // none checked.
    void setCheckedFreely(QAbstractButton* button, bool checked);
    // Whether one of the buttons holds the keyboard focus.
    bool hasFocusedButton() const;
    // The picture behind every button, as behind the frame.
    void setButtonsBackgroundImage(QPixmap const& image);
    Qt::Orientation orientation() const { return m_orientation; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    QString paletteForegroundColor() const;
    QString paletteBackgroundColor() const;
    int selectedId() const;
    bool radioButtonExclusive() const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    FieldHostPointer m_host;
    QButtonGroup* m_group;
    Qt::Orientation m_orientation;
};

#endif
