#ifndef ZEL_NFORM_H
#define ZEL_NFORM_H

#include "view/forms/wscrollview.h"
#include "view/tree/schema/auilayout.h"
#include "view/widget/wbasegrid.h"
#include "view/windows/compatnode.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QSize>

class NActionDefaultList;

// The node of a Form: the one layout root a window shows at a time. In the
// modern mode it is a scroll view holding the form's grid, in the
// traditional mode a character-cell grid on the window's own grid; its single
// layout child sits in cell (1, 1). It keeps the form's stored size and
// version in the user settings, its default buttons, the tables local
// actions address by tabName, and keeps the focused field in view.
class NForm : public QObject, public AuiForm, public CompatNode {
    Q_OBJECT
public:
    NForm(View* view, Shared<Node> const& parent, int id);
    ~NForm() override;

    // ---- Strategy ----------------------------------------------------------
    void createPrivate() override;
    // Which strategy a form takes: the window's mode against whether the
    // form has a Screen. `tooComplex` is set for a layout form in a
    // traditional window, which the runtime must be told about.
    static int chooseMode(int windowMode, bool hasScreen, bool* tooComplex);

    // ---- Node operations ---------------------------------------------------
    void createWidget() override;
    void afterChildrenCreation() override;
    void updateAttribute(char const* name, QString const& value) override;
    void addGraphicalChild(Shared<Node> const& child) override;
    void removeGraphicalChild(Shared<Node> const& child) override;
    WBaseGrid* getGrid() const override { return m_grid; }
    bool hasTransparentBackground() const override { return true; }
    void eventuallyAddGridSpacers(bool& spacerX, bool& spacerY) override;
    void setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type) override;
    void showWidget() override;
    void hideWidget() override;
    void showNode() override;
    void hideNode() override;
    void applyStyle(int* state) override;
    void applyLookAndFeel(int* state) override;
    void applyColor(WColor const& foreground, WColor const& background) override;
    void destroy() override;

    // ---- Stored size and version --------------------------------------------
    // "Forms/<name>/" with the name as one escaped key element.
    QString getSettingsKey() const;
    bool isForceDefaultSettings() const { return m_forceDefaultSettings; }
    void updateVersion(QString const& version);

    // ---- Form services ------------------------------------------------------
    void addDefaultButton(QPushButton* button);
    void removeDefaultButton(QPushButton* button);
    // The given button is the default; without one every candidate is.
    void setCurrentDefaultButton(QPushButton* button);
    void updateDefaultButtons() { setCurrentDefaultButton(m_currentDefaultButton.data()); }
    // Tables and matrices by tabName; the first registration of a name wins.
    void addNodeForLocalActions(Shared<Node> const& node);
    void removeNodeForLocalActions(Shared<Node> const& node);
    Shared<Node> getNodeForLocalAction(QString const& name) const { return m_localActionNodes.value(name); }
    // Gives the dialog the row actions of every table registered here,
    // named after the table's tab name.
    void appendLocalActions(Shared<Node> const& dialog) const;
    // The form's own ActionDefault list; null when none.
    Shared<NActionDefaultList> const& getActionDefaultList() const { return m_actionDefaultList; }
    void setActionDefaultList(Shared<NActionDefaultList> const& list) { m_actionDefaultList = list; }
    // Scrolls the focused node's widget into view; a display array that is
    // itself the reference does not scroll.
    void ensureChildVisible(Shared<Node> const& reference, Shared<Node> const& node);
    // The window's geometry mark was set: relayout the scroll view soon.
    void updateGeometry();
    void dialogAttached();
    bool isCheckingVisibleId() const { return m_checkVisibleId; }
    void resetCheckVisibleId() { m_checkVisibleId = false; }
    WScrollView* getScrollView() const { return m_scrollView; }

    // The strategies build the widgets.
    void setScrollView(WScrollView* scrollView) { m_scrollView = scrollView; }

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    Shared<NWindow> ownWindow();
    void resizeToSizeHint();
    void storeSize();

    QPointer<WScrollView> m_scrollView;
    QPointer<WBaseGrid> m_grid;
    bool m_forceDefaultSettings = false;
    QList<QPointer<QPushButton>> m_defaultButtons;
    QHash<QString, Shared<Node>> m_localActionNodes;
    Shared<NActionDefaultList> m_actionDefaultList;
    QPointer<QPushButton> m_currentDefaultButton;
    int m_geometryTimer = 0;
    int m_resetSizeTimer = 0;
    bool m_checkVisibleId = false;
};

#endif
