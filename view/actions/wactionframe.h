#ifndef ZEL_WACTIONFRAME_H
#define ZEL_WACTIONFRAME_H

#include "view/tree/shared.h"
#include "view/widget/wbutton.h"

#include <QDockWidget>
#include <QFrame>
#include <QList>
#include <QScrollArea>
#include <QVector>

class ActionFrame;
class ActionNode;
class QBoxLayout;
class QGroupBox;
class QLabel;
class View;
class WActionFrameWidget;
class WToolButtonArrow;

// The plain widget that holds a panel's buttons in a box layout.
class WButtonContainer : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// Scrolls the button container along the panel's axis; its scroll bars are
// never shown, the panel's arrows move it.
class WActionScrollArea : public QScrollArea {
    Q_OBJECT
public:
    WActionScrollArea(WActionFrameWidget* panel, bool vertical, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;

private:
    WActionFrameWidget* m_panel;
    bool m_vertical;
    QPushButton* m_measure;
};

// Holds the scroll area and the navigation arrows, which the panel places
// by hand.
class WActionScrollFrame : public QFrame {
    Q_OBJECT
public:
    WActionScrollFrame(WActionFrameWidget* panel, QWidget* parent);

    void setScrollArea(WActionScrollArea* area) { m_area = area; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    WActionFrameWidget* m_panel;
    WActionScrollArea* m_area = nullptr;
};

// The content of an action panel: an optional title (group box or bold
// label), the buttons of its actions in a row or a column, arrows that
// scroll them when they do not fit, and a "+" button that lists the buttons
// scrolled out of view. It holds the action nodes it shows; the buttons are
// theirs. The controller (ActionFrame) decides which actions come and go and
// gives the buttons the keyboard focus; the panel keeps the current action
// and scrolls.
class WActionFrameWidget : public QWidget, public ButtonPanel {
    Q_OBJECT
    Q_PROPERTY(QString dockWidgetArea READ dockWidgetAreaName)
    Q_PROPERTY(QString decoration READ decorationName)
    Q_PROPERTY(int styleTitleAlignment READ styleTitleAlignment)
    Q_PROPERTY(bool initialExpand READ isInitialExpand)
    Q_PROPERTY(int align READ alignment)
public:
    enum Alignment { AlignStart = 0, AlignCenter = 1, AlignEnd = 2 };
    enum DecorationMode { NoDecoration = 0, Framed = 1, Dockable = 2, DefaultDecoration = 3 };

    static Shared<ActionNode> const NULL_ACTION;

    WActionFrameWidget(View* view, QString const& name, QWidget* parent, bool textVisible,
                       Qt::Alignment buttonAlignment, QString const& spacingStyle);
    ~WActionFrameWidget() override;

    // ---- Look ----------------------------------------------------------------
    void setDecorationMode(DecorationMode mode);
    void setTitle(QString const& title);
    QString const& title() const { return m_title; }
    void setAlignment(Alignment alignment);
    int alignment() const { return m_alignment; }
    // The text alignment of the panel's buttons, from the program's
    // "...ButtonTextAlign" style; independent of where the buttons sit.
    Qt::Alignment buttonAlignment() const { return m_buttonAlignment; }
    void setButtonSpacing(int spacing);
    void setSpacingStyle(QString const& style);
    bool isVertical() const;
    int dockArea() const { return m_dockArea; }

    // ---- Flags the controller sets ---------------------------------------------
    void setScroll(bool on) { m_scroll = on; }
    bool isScroll() const { return m_scroll; }
    void setPageStep(bool on) { m_pageStep = on; }
    void setOwnerIsMenu(bool on) { m_ownerIsMenu = on; }
    bool isOwnerMenu() const { return m_ownerIsMenu; }
    void setInitialExpand(bool on) { m_initialExpand = on; }
    bool isInitialExpand() const { return m_initialExpand; }
    bool isTextVisible() const { return m_textVisible; }

    // ---- Actions -----------------------------------------------------------------
    void addActionNode(Shared<ActionNode> const& action);
    void removeActionNode(Shared<ActionNode> const& action);
    void clear();
    bool containsActionNode(Shared<ActionNode> const& action) const;
    QList<Shared<ActionNode>> const& actions() const { return m_actions; }
    static WButton* buttonOf(Shared<ActionNode> const& action);

    // ---- Current action and navigation -------------------------------------------
    Shared<ActionNode> const& getCurrentAction() const;
    int currentIndex() const { return m_current; }
    void setCurrentAction(Shared<ActionNode> const& action);
    Shared<ActionNode> const& getFirstFocusableAction() const;
    int getNextFocusableIndex(int start) const;
    int getPreviousFocusableIndex(int start) const;
    int getFocusableActionCount() const;
    bool hasAtLeastOneActionVisibleAndActive() const;
    void goNextAndFocus(bool move);
    void goPreviousAndFocus(bool move);
    void ensureCurrentVisible();

    // ---- Scrolling -----------------------------------------------------------------
    // Whether the button lies in view; lenient, a small cut-off part along
    // the panel's axis still counts. The rectangles are in the button
    // container's coordinates.
    bool isButtonVisible(QWidget const* widget, bool strict, QRect* buttonRect = nullptr,
                         QRect* visibleRect = nullptr) const;
    // The shown buttons in layout order, and the positions of the first and
    // the last in view (-1 when none); answers their count.
    int getButtonsForNavigation(QVector<WButton*>* buttons, int& first, int& last) const;
    int getNavPos(bool forward, int index) const;
    void animate(int target);
    void checkAnimate();
    void updateNavigationButtons();
    bool isAnimating() const { return m_animationTimer != 0; }
    int scrollValue() const;
    int scrollMaximum() const;
    void refresh(bool secondPass);

    // ---- Widgets (automation and tests) ------------------------------------------------
    QScrollArea* scrollArea() const;
    QWidget* buttonContainer() const { return m_container; }
    QWidget* navigationContainer() const { return m_navigation; }
    WToolButtonArrow* previousButton() const { return m_previous; }
    WToolButtonArrow* nextButton() const { return m_next; }
    QGroupBox* groupBox() const { return m_groupBox; }
    QLabel* label() const { return m_label; }
    // The menu of the buttons scrolled out of view, filled as "+" shows it.
    void fillHiddenMenu(QMenu* menu) const;

    // ButtonPanel
    QWidget* panelWidget() override { return this; }
    bool isButtonVisible(WButton const* button) const override { return isButtonVisible(button, false); }

    QSize sizeHint() const override { return QWidget::sizeHint(); }
    QSize minimumSizeHint() const override { return QWidget::minimumSizeHint(); }

signals:
    void previousClicked();
    void nextClicked();
    void wheelUpDown(int delta);

public slots:
    void switchTextVisibility();
    void on_dockLocationChanged(Qt::DockWidgetArea area, bool force = false);
    void on_topLevelChanged(bool floating);
    void scheduleUpdateNavigationButtons();
    Q_INVOKABLE void showHidden();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString dockWidgetAreaName() const;
    QString decorationName() const;
    int styleTitleAlignment() const;
    bool isFocusable(Shared<ActionNode> const& action) const;
    int mainAxis(QPoint const& point) const { return isVertical() ? point.y() : point.x(); }
    QPoint realPos(WButton const* button) const;
    QScrollBar* scrollBar() const;
    void startTimer(int& id, int interval);
    void killTimer(int& id);
    void deleteChildrenWidget();
    void buildNavigationContainer();
    void buildButtonContainer();
    void addButtons();
    void applyAlignment();
    void updateLabel();

    View* m_view;
    QGroupBox* m_groupBox = nullptr;
    QWidget* m_topShifter = nullptr;
    WActionScrollFrame* m_scrollFrame = nullptr;
    WActionScrollArea* m_scrollArea = nullptr;
    WButtonContainer* m_container = nullptr;
    QWidget* m_navigation = nullptr;
    WToolButtonArrow* m_previous = nullptr;
    WToolButtonArrow* m_next = nullptr;
    WToolButtonArrow* m_showHiddenButton = nullptr;
    QWidget* m_startSpacer = nullptr;
    QWidget* m_endSpacer = nullptr;
    QLabel* m_label = nullptr;
    QList<Shared<ActionNode>> m_actions;
    Alignment m_alignment = AlignStart;
    Qt::Alignment m_buttonAlignment;
    DecorationMode m_decoration = DefaultDecoration;
    QString m_title;
    int m_buttonSpacing = -1;
    int m_current = -1;
    int m_refreshTimer = 0;
    int m_navigationTimer = 0;
    int m_showHiddenTimer = 0;
    int m_animationTimer = 0;
    int m_animationTarget = -1;
    int m_animationStep = 1;
    bool m_scroll = false;
    bool m_pageStep = false;
    bool m_textVisible;
    bool m_initialExpand = false;
    bool m_ownerIsMenu = false;
    int m_dockArea = -1;
    QString m_spacingStyle;
};

// The dock of an action panel in its main window. Without the "dockable"
// decoration it has no title bar and cannot be moved, floated or closed.
class WActionFrame : public QDockWidget {
    Q_OBJECT
    Q_PROPERTY(QString paletteBackgroundColor READ paletteBackgroundColor)
    Q_PROPERTY(QString paletteForegroundColor READ paletteForegroundColor)
public:
    WActionFrame(View* view, ActionFrame* controller, QString const& name, QWidget* parent, bool textVisible,
                 Qt::Alignment buttonAlignment, QString const& spacingStyle);

    WActionFrameWidget* panel() const { return m_panel; }
    void setTitle(QString const& title);
    void setDecorationMode(WActionFrameWidget::DecorationMode mode);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QString paletteBackgroundColor() const;
    QString paletteForegroundColor() const;

    QWidget* m_emptyTitle;
    WActionFrameWidget* m_panel;
};

#endif
