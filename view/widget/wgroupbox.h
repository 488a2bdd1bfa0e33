#ifndef ZEL_WGROUPBOX_H
#define ZEL_WGROUPBOX_H

#include "view/widget/wcolor.h"
#include "view/widget/wgrid.h"

#include <QFont>
#include <QGroupBox>
#include <QPointer>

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
    // What QGroupBox measures its title and border from (its minimum size,
    // its contents margins): the same title, font, style and flatness give
    // the same measures.
    struct Look {
        QString title;
        QFont font;
        QStyle const* style = nullptr;
        bool flat = false;
        bool operator==(Look const& other) const
        {
            return title == other.title && font == other.font && style == other.style && flat == other.flat;
        }
    };
    Look look() const { return Look{title(), font(), style(), isFlat()}; }
    void setTitleMeasured(QString const& title);

    mutable Look m_hintLook;
    mutable QSize m_titleHint;
    Look m_marginsLook;
    int m_titleShift = -1;
    int m_titleShiftRemainder = 0;
    WColor m_titleColor;
    WColor m_drawnTitleColor;
    BorderMode m_borderMode = NormalBorder;
};

// The outer widget of a group: a grid holding the group box, which sits in
// the parent's layout in the group's place.
//
// A frame may be lifted: a child of an ancestor of its host grid (the grid
// of the enclosing group) instead of the host itself, placed in the host's
// layout by a WLiftedItem. It then shows only while the frame of the
// enclosing group shows, a change of its measures reaches the host's
// layout as a child's would, and it takes the colours it does not set
// itself from the host, as a child would (never from the widget it is a
// child of).
class WGroupFrame : public WGrid {
    Q_OBJECT
public:
    WGroupFrame(QWidget* parent, QString const& name, QString const& spacingStyle);

    WGroupBox* getGroupBox() const { return m_groupBox; }

    // Makes the frame a child of `parent` that sits in `hostGrid`'s layout,
    // inside the enclosing group's frame `hostFrame`.
    void lift(QWidget* parent, QWidget* hostGrid, WGroupFrame* hostFrame);
    bool isLifted() const { return m_hostGrid; }

    void setVisible(bool visible) override;
    // The group's own colours; an invalid colour is not set.
    void setColors(QColor const& foreground, QColor const& background);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shown when asked to be and the enclosing frame is; passes it on to
    // the frames lifted out of this one.
    void applyVisibility();
    void invalidateHostLayout();
    // A lifted frame's palette: its own roles over the host's palette, every
    // role set so that the parent's never shows through.
    void followHostPalette();

    WGroupBox* m_groupBox;
    QPointer<QWidget> m_hostGrid;
    QPointer<WGroupFrame> m_hostFrame;
    QList<QPointer<WGroupFrame>> m_liftedFrames;
    bool m_shownAsked = true;
    bool m_shown = true;
    // A lifted frame's own roles (the palette's resolve mask) and colours.
    QPalette m_ownPalette;
    // The palette the frame last took from its host.
    QPalette m_followedPalette;
    bool m_followingHost = false;
};

#endif
