#ifndef ZEL_WSCROLLVIEW_H
#define ZEL_WSCROLLVIEW_H

#include "view/tree/node.h"

#include <QScrollArea>

class View;
class WMainWindow;

// The scroll view around a form's grid (and around the character-cell grid
// of the traditional main window). Its minimum size hint lets the window
// shrink to the available screen area while the form scrolls; it keeps the
// focus widget in view and takes part in the main window's geometry keeping.
class WScrollView : public QScrollArea {
    Q_OBJECT
    Q_PROPERTY(QString paletteForegroundColor READ paletteForegroundColor)
    Q_PROPERTY(QString paletteBackgroundColor READ paletteBackgroundColor)
    Q_PROPERTY(bool adaptMinSize READ adaptMinSize)
public:
    // The form is null for the traditional main window's grid.
    WScrollView(View* view, Shared<Node> const& form, WMainWindow* mainWindow, QWidget* parent, QString const& name,
                bool adaptMinSize);
    ~WScrollView() override;

    // The base's widget, keeping the child's own background filling.
    void setChild(QWidget* child);
    QWidget* getChild() const { return m_child; }
    // Floors of the minimum size hint only; the widget's own minimum size
    // stays.
    void setMinimumWidth(int width) { m_minWidthFloor = width; }
    void setMinimumHeight(int height) { m_minHeightFloor = height; }
    void ensureChildVisible(QWidget* widget);
    // A dialog came to the form: the raised minimum size goes 400 ms later.
    void dialogAttached();
    void updateGeometry(char const* file, int line);
    bool adaptMinSize() const { return m_adaptMinSize; }
    QString paletteForegroundColor() const;
    QString paletteBackgroundColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The main window's first show may raise the view's own minimum size.
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void updateScroll();

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override { QScrollArea::scrollContentsBy(dx, dy); }

private:
    void relayout();
    void raiseMinimumSizeOnFirstShow(QObject* watched);
    QSize computeMinimumSizeHint() const;

    QWidget* m_child = nullptr;
    View* m_view;
    Shared<Node> m_form;
    WMainWindow* m_mainWindow;
    bool m_adaptMinSize;
    int m_minWidthFloor = 50;
    int m_minHeightFloor = 13;
    int m_updateTimer = 0;
    int m_dialogTimer = 0;
    mutable bool m_inMinimumSizeHint = false;
    mutable QSize m_firstHint{-1, -1};
    mutable bool m_firstComputationDone = false;
};

#endif
