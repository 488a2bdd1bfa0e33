#ifndef ZEL_WMAINWINDOW_H
#define ZEL_WMAINWINDOW_H

#include <QGridLayout>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QString>

class QDockWidget;
class QMenuBar;
class QStatusBar;
class View;
class WToolBar;

// The central widget every main window installs: a grid layout without
// spacing around an optional content widget whose size hint it reports.
class WCentralWidget : public QWidget {
    Q_OBJECT
public:
    explicit WCentralWidget(QString const& name, QWidget* parent = nullptr);

    QGridLayout* gridLayout() const { return m_layout; }
    void setContentWidget(QWidget* widget) { m_content = widget; }
    QSize sizeHint() const override;

private:
    QGridLayout* m_layout;
    QPointer<QWidget> m_content;
};

// The top-level widget of an AUI window, of a container program and of the
// hidden window of a program without windows of its own. Besides the bars it
// keeps the restored size and a geometry keeper: a top-level window with a
// form scroll view that adapts its minimum size is shrunk (at most twice per
// reset) and moved so that it stays inside the available area of its
// screen. Windows inside an MDI area or a tab area are never touched. All
// timers run through the View's TimerManager.
class WMainWindow : public QMainWindow {
    Q_OBJECT
    Q_PROPERTY(QString imageName READ imageName WRITE setImageName)
    Q_PROPERTY(QString mdiType READ mdiType)
    Q_PROPERTY(QString paletteForegroundColor READ paletteForegroundColor)
    Q_PROPERTY(QString paletteBackgroundColor READ paletteBackgroundColor)
    Q_PROPERTY(QString caption READ windowTitle)
    Q_PROPERTY(QString centralWidgetPtr READ centralWidgetPtr)
    Q_PROPERTY(int windowState READ windowStateValue)
    Q_PROPERTY(int vnrWindowState READ vnrWindowState)
    Q_PROPERTY(int maxHeight READ getMaxHeight)
    Q_PROPERTY(int maxWidth READ getMaxWidth)
    Q_PROPERTY(bool isTabbedMdiChild READ isTabbedMdiChild)
public:
    enum Flag {
        MenuBarRequested = 0x1,
        Maximized = 0x2,
        Minimized = 0x4,
        InShow = 0x10,
        PrintFit = 0x40,
        SeparatorDrag = 0x80,
        StateRestored = 0x100,
        PropagatingResize = 0x200,
        AvailableAreaChanged = 0x400,
        InSizeHint = 0x800,
        FirstMinimumSizeHintGiven = 0x1000
    };

    WMainWindow(QString const& name, QWidget* parent, View* view, Qt::WindowFlags flags);
    ~WMainWindow() override;
    // Builds the window and takes the image name of the nearest main window
    // at or above `parent`.
    static WMainWindow* createWMainWindow(QWidget* parent, QString const& name, View* view,
                                          Qt::WindowFlags flags);

    View* getView() const { return m_view; }
    bool testFlag(Flag flag) const { return m_flags & flag; }

    // ---- Kind ----------------------------------------------------------------
    bool isMDIChild() const;
    bool isTabbedMdiChild() const;
    QString mdiType() const;
    QString centralWidgetPtr() const;
    QString paletteForegroundColor() const;
    QString paletteBackgroundColor() const;
    QString const& imageName() const { return m_imageName; }
    void setImageName(QString const& name) { m_imageName = name; }
    int vnrWindowState() const { return m_vnrWindowState; }
    void setVnrWindowState(int state) { m_vnrWindowState = state; }

    // ---- Bars and showing ------------------------------------------------------
    // Created on the first call; a top-level window hides it when the current
    // window's style hideTopMenu is yes-like.
    QMenuBar* menuBar();
    QStatusBar* statusBar() const;
    void show();
    bool isInShowProcess() const { return testFlag(InShow); }
    virtual void activateWindow();
    // Queues a hard copy 400 ms later; a second request restarts the delay.
    void print(bool fit);
    void setScrollView(QWidget* scrollView, bool adaptMinSize);
    QWidget* scrollView() const { return m_scrollView; }
    void setWindowState(Qt::WindowStates state);
    Qt::WindowStates windowState() const;
    QSize size() const;
    void setMaximized(bool on);
    void setMinimized(bool on);
    bool isMaximizedPending() const { return testFlag(Maximized); }
    bool isMinimizedPending() const { return testFlag(Minimized); }

    // ---- Sizes ---------------------------------------------------------------
    void saveRestoredSize();
    void setRestoredSize(QSize const& size);
    QSize getRestoredSize() const;
    QSize minimumSizeHint() const override;
    QSize firstMinimumSizeHint();
    QSize sizeHint() const override;
    bool isInSizeHint() const { return testFlag(InSizeHint); }
    void getMaxGeometry(int& width, int& height) const;
    int getMaxWidth() const;
    int getMaxHeight() const;
    int geometryStage() const { return m_geometryStage; }
    int geometryRetries() const { return m_geometryRetries; }
    // The frame size remembered from the last resize that showed a frame;
    // (0, 0) until then.
    QSize getFrameSize() const { return m_frameSize; }

    // ---- Settings (below a prefix that ends with "/") ------------------------------
    void saveWindowSettings(QString const& prefix);
    // Applies the tool bars' text settings and restores the stored dock
    // layout; the kept docks (the action panels, placed by the program's
    // styles and the user's choice) stay in the areas they are in.
    void loadWindowSettings(QString const& prefix, QList<QDockWidget*> const& keptDocks = {});
    QString const& settingsPrefix() const { return m_settingsPrefix; }
    void setSettingsPrefix(QString const& prefix) { m_settingsPrefix = prefix; }

    // ---- Tool bars ---------------------------------------------------------------
    // Places the tool bar in front of the area's tool bars of this window
    // (with a break between them when asked), then applies its saved text
    // setting.
    void prependWToolBar(Qt::ToolBarArea area, WToolBar* toolBar, bool withBreak);
    // The saved text setting of the tool bar; `sameArea` is cleared when the
    // tool bar was saved in another area.
    void loadToolbarSettings(WToolBar* toolBar, bool& sameArea);
    // The dock area a tool bar was saved in, under its key.
    static QString storedDockArea(QString const& key);
    void removeWToolBar(WToolBar* toolBar);
    QList<WToolBar*> toolBarsIn(Qt::ToolBarArea area) const { return m_toolBars.value(area); }

public slots:
    void setFocus();
    void deskChanged(int screen);

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    int windowStateValue() const { return int(windowState()); }
    int currentScreen() const;
    QRect availableGeometry() const;
    void startTimer(int& id, int interval);
    void killTimer(int& id);
    void requestCheck();
    void resetKeeper();
    void checkGeometry();
    void limitResizeAndMove(QSize const& size);
    void moveWhenTooLarge();
    void setScrollViewMinimum(int size);

    QMenuBar* m_menuBar = nullptr;
    QString m_imageName;
    View* m_view;
    mutable int m_flags = 0;
    int m_printTimer = 0;
    int m_geometryTimer = 0;
    int m_screenTimer = 0;
    int m_moveTimer = 0;
    QSize m_restoredSize{-1, -1};
    mutable QSize m_lastMinimumSizeHint{-1, -1};
    int m_vnrWindowState = 0;
    QSize m_sizeBeforeResize;
    QSize m_frameSize{0, 0};
    mutable int m_availableWidth = 0;
    mutable int m_availableHeight = 0;
    int m_screen = -1;
    int m_geometryStage = 0;
    QPointer<QWidget> m_scrollView;
    bool m_scrollViewAdapts = false;
    int m_geometryRetries = 0;
    QString m_settingsPrefix;
    QHash<int, QList<WToolBar*>> m_toolBars;
};

#endif
