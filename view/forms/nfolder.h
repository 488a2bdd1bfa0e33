#ifndef ZEL_NFOLDER_H
#define ZEL_NFOLDER_H

#include "view/tree/schema/auilayout.h"

#include <QObject>
#include <QPointer>

class ActionNode;
class NPage;
class QTabBar;
class WTabWidget;

// A tab widget whose tabs are the Page children that are not hidden. The
// runtime owns the focus: a page the user picks becomes focus requests and
// attribute changes queued for the runtime, then is shown; a page the
// runtime moves the focus into is switched to without sending anything.
// Until the tab widget has been shown for 50 ms, its own page-change signal
// is ignored (the tabs are being filled, not chosen).
class NFolder : public QObject, public AuiFolder {
    Q_OBJECT
public:
    NFolder(View* view, Shared<Node> const& parent, int id);

    bool eventFilter(QObject* watched, QEvent* event) override;

    void destroy() override;
    void updateAttribute(char const* name, QString const& value) override;
    int getAdjustedWidth() const override { return largestChildWidth(); }
    int getAdjustedHeight() const override { return largestChildHeight(); }
    void addGraphicalChild(Shared<Node> const& page) override;
    void createWidget() override;
    void applyStyle(int* state) override;
    void applyColor(WColor const&, WColor const&) override {}
    bool hasTransparentBackground() const override { return true; }
    void afterChildrenCreation() override;
    void applyBackground(QPixmap const& pixmap, bool flag) override;
    bool canStretchX() const override { return true; }
    bool canStretchY() const override { return true; }

    WTabWidget* getTabWidget() const;

    // ---- Pages ---------------------------------------------------------------
    // Inserts the page's tab unless it has one; answers its index.
    int showPage(Shared<NPage> const& page);
    void hidePage(Shared<NPage> const& page);
    // The runtime moved the focus into the page: switch without sending.
    void setCurrentWidget(QWidget* pageWidget);
    Shared<NPage> getPageNodeFromPageWidget(QWidget* widget) const;
    // Pages whose "hidden" is unset or 0.
    int getVisibleChildrenCount() const;

    // ---- Page change by the user -----------------------------------------------
    void currentChanged(QWidget* pageWidget, bool isCurrent);
    void nextPage();
    void prevPage();
    // The candidate of the page with the smallest tabIndex below 32767;
    // null when none.
    Shared<Node> findFocusableNodeInPage(Shared<Node> const& page) const;
    void connectPageClick(bool on);
    bool isReady() const { return m_ready; }

signals:
    // The page is now the one shown (scroll areas inside it adjust).
    void checkVisibility(QWidget* pageWidget);

public slots:
    void setCurrentChanged(int index);
    void restoreConnections();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    static void findFocusableNodeInPageInt(Shared<Node> const& node, QList<Shared<Node>>& list);
    QTabBar* tabBar() const;
    // The node the runtime's "focus" names, else the interface root.
    Shared<Node> currentNode() const;
    // A user's change of page that moves the focus out of the current node.
    void leavePage(Shared<Node> const& current, Shared<NPage> const& page, QWidget* pageWidget);
    Shared<ActionNode> pageAction(Shared<NPage> const& page) const;
    // Before a page's action: the current node's place goes to the runtime
    // again.
    void keepPosition(Shared<Node> const& current);
    void stayInPage(Shared<Node> const& current);
    void enterPage(Shared<Node> const& current, Shared<Node> const& focusable);
    void insertTab(Shared<NPage> const& page);
    void startTimer(int& id, int interval, int line);
    void stopTimer(int& id, int line);

    bool m_ready = false;
    bool m_busy = false;
    int m_postShowTimer = 0;
    int m_reconnectTimer = 0;
};

#endif
