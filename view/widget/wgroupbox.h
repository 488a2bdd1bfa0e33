#ifndef ZEL_WGROUPBOX_H
#define ZEL_WGROUPBOX_H

#include "view/widget/wcolor.h"
#include "view/widget/wgrid.h"

#include <QFont>
#include <QGroupBox>

// The titled border of a group. Its title never carries a keyboard
// mnemonic. An untitled box keeps the room of a title line: where the style
// puts the title on the frame line, the box and its content move down by
// half a line until a title arrives.
class WGroupBox : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QString paletteForegroundColor READ paletteForegroundColor)
    Q_PROPERTY(QString paletteBackgroundColor READ paletteBackgroundColor)
    Q_PROPERTY(QString titleForegroundColor READ titleForegroundColor)
public:
    enum BorderMode { NormalBorder = 0, NoBorder = 1, FlatBorder = 2 };

    WGroupBox(QWidget* parent, QString const& name, QString const& spacingStyle);

    void setTitle(QString const& title);
    void updateMargins(QString const& title);

    void setTitleColor(WColor const& color) { m_titleColor = color; }
    WColor const& titleColor() const { return m_titleColor; }
    void setBorderMode(BorderMode mode) { m_borderMode = mode; }
    BorderMode borderMode() const { return m_borderMode; }
    // Half a line while an untitled box is shifted; -1 when it is not.
    int titleShift() const { return m_titleShift; }

    QSize minimumSizeHint() const override;

    QString paletteForegroundColor() const;
    QString paletteBackgroundColor() const;
    QString titleForegroundColor() const { return m_drawnTitleColor.name(); }

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // QGroupBox's own part of the minimum size (title and border) and what
    // it was measured for.
    struct TitleHint {
        QSize size;
        QString title;
        QFont font;
        QStyle const* style = nullptr;
        bool flat = false;
    };
    mutable TitleHint m_titleHint;
    int m_titleShift = -1;
    int m_titleShiftRemainder = 0;
    WColor m_titleColor;
    WColor m_drawnTitleColor;
    BorderMode m_borderMode = NormalBorder;
};

// The outer widget of a group: a grid holding the group box, which sits in
// the parent's layout in the group's place.
class WGroupFrame : public WGrid {
    Q_OBJECT
public:
    WGroupFrame(QWidget* parent, QString const& name, QString const& spacingStyle);

    WGroupBox* getGroupBox() const { return m_groupBox; }

private:
    WGroupBox* m_groupBox;
};

#endif
