#ifndef ZEL_WTOOLBUTTON_H
#define ZEL_WTOOLBUTTON_H

#include <QToolButton>

class QStyleOptionToolButton;

// The small picture button of button-edit, date-edit and Rip picture fields
// and, as WToolBarButton, of tool bars. It shows its pixmap at the pixmap's
// own size; texts lose their mnemonic markers.
class WToolButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(QString imageName READ imageName WRITE setImageName)
    Q_PROPERTY(bool usesTextLabel READ usesTextLabel)
    Q_PROPERTY(QString textLabel READ text)
    Q_PROPERTY(TextPosition textPosition READ textPosition)
public:
    enum TextPosition { BesideIcon = 0, BelowIcon = 1 };
    Q_ENUM(TextPosition)

    explicit WToolButton(QWidget* parent);
    // A named button never takes the focus: its field gives it.
    WToolButton(QWidget* parent, QString const& name);

    void setPixmap(QPixmap const& pixmap);
    void setText(QString const& text);
    QString imageName() const { return m_imageName; }
    void setImageName(QString const& name) { m_imageName = name; }
    bool usesTextLabel() const { return toolButtonStyle() != Qt::ToolButtonIconOnly; }
    TextPosition textPosition() const;

private:
    QString m_imageName;
};

class WToolBarButton : public WToolButton {
    Q_OBJECT
public:
    WToolBarButton(QWidget* parent, QString const& name) : WToolButton(parent, name) {}
};

// The arrow button that scrolls an action panel. Besides the four arrows it
// draws four "end" arrows, with a bar marking the end of the list.
class WToolButtonArrow : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(ArrowTypeExt arrowTypeExt READ arrowTypeExt)
public:
    enum ArrowTypeExt {
        NoArrow = 0,
        UpArrow = 1,
        DownArrow = 2,
        LeftArrow = 3,
        RightArrow = 4,
        UpArrowEnd = 5,
        DownArrowEnd = 6,
        LeftArrowEnd = 7,
        RightArrowEnd = 8
    };
    Q_ENUM(ArrowTypeExt)

    WToolButtonArrow(QWidget* parent, ArrowTypeExt kind);

    void setArrowTypeExt(ArrowTypeExt kind);
    ArrowTypeExt arrowTypeExt() const { return m_kind; }
    // The end bar of the kind in a button option's rectangle; null for the
    // plain arrows.
    QRect endBar(QStyleOptionToolButton const& option) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ArrowTypeExt m_kind = NoArrow;
};

#endif
