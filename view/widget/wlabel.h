#ifndef ZEL_WLABEL_H
#define ZEL_WLABEL_H

#include "view/widget/fieldhost.h"
#include "view/widget/sizefixable.h"

#include <QColor>
#include <QLabel>
#include <QPointer>

class QMouseEvent;

// What the label of a Button node asks of that node (the link button): the
// Button node implements it, so that the label knows no node either.
class LabelOwner {
public:
    // The node's adapter object, so the label can guard it.
    virtual QObject* ownerObject() = 0;
    // The node's "name" and "comment", for assistive technology.
    virtual QString accessibleName() const = 0;
    virtual QString accessibleDescription() const = 0;
    virtual QString sizePolicy() const = 0;
    virtual void scheduleSizeFix(QWidget* widget) = 0;
    virtual QMenu* createContextMenu(QWidget* parent) = 0;

protected:
    ~LabelOwner() = default;
};

// The text widget of Label fields and of the link button of Button nodes.
// It switches between two highlight colours (blink, debug) and its own
// background, keeps the size it had when first shown (sizePolicy
// "initial"), shows the field's context menu, and inside a table hands the
// mouse to the table.
class WLabel : public QLabel, public SizeFixable {
    Q_OBJECT
    Q_PROPERTY(QString paletteBackgroundColor READ paletteBackgroundColor)
    Q_PROPERTY(QString paletteForegroundColor READ paletteForegroundColor)
public:
    static QColor const BlinkColor;
    static QColor const DebugColor;

    WLabel(QWidget* parent, QString const& name, FieldHost* host);
    WLabel(QWidget* parent, QString const& name, LabelOwner* owner);
    ~WLabel() override;

    void setBlink(bool on);
    void setDebug(bool on);
    bool isBlink() const { return m_blink; }
    bool isDebug() const { return m_debug; }
    // Saves the label's own background unless it is a highlight colour.
    void initColor(bool on);
    void updateColor();
    // The label's own background, shown whenever no highlight is on.
    void setPaletteBackgroundColor(QColor const& color);

    // The size recorded at the first show, once it is not empty.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QString paletteBackgroundColor() const;
    QString paletteForegroundColor() const;

public slots:
    // Ends a mouse-over use in a table: the waiting release reaches the
    // label (so that a link opens), then the label hides.
    void checkHide();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool isTableEditor() const;
    bool isHighlight(QColor const& color) const;
    QColor currentBackground() const;

    QColor m_savedColor;
    FieldHostPointer m_host;
    LabelOwner* m_owner = nullptr;
    QPointer<QObject> m_ownerGuard;
    bool m_debug = false;
    bool m_blink = false;
    bool m_savedColorValid = false;
    bool m_updatingColor = false;
    QMouseEvent* m_pendingEvent = nullptr;
};

#endif
