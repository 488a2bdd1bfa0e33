#ifndef ZEL_NPAGE_H
#define ZEL_NPAGE_H

#include "view/tree/schema/auilayout.h"

#include <QPixmap>
#include <QPointer>

class NFolder;
class WGrid2;

// One page of a Folder: a grid that is one tab of the folder's tab widget.
// The page's text, comment, image and title colour dress its tab; a hidden
// page has no tab (its widget stays alive), and tab calls for it change
// nothing until the folder inserts the tab again.
class NPage : public AuiPage {
public:
    NPage(View* view, Shared<Node> const& parent, int id);

    // A page with an action is one of the action's views while it lives.
    void destroy() override;

    void updateAttribute(char const* name, QString const& value) override;
    QString getActionName() const override;
    int getAdjustedWidth() const override { return largestChildWidth(); }
    int getAdjustedHeight() const override { return largestChildHeight(); }
    void setFocus() override;
    WBaseGrid* getGrid() const override;
    void setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type) override;
    void showNode() override;
    void hideNode() override;
    void showWidget() override;
    void addGraphicalChild(Shared<Node> const& child) override;
    void createWidget() override;
    void applyStyle(int* state) override;
    void applyBackground(QPixmap const& pixmap, bool flag) override;

    // Brings the page to the front; with the flag, only when it is not.
    void forceShowPage(bool onlyIfNotCurrent);
    // The label of the page's tab; empty while it has none.
    QString getTitle() const;
    NFolder* getFolder() const;
    // The page's tab index; -1 while it has no tab.
    int tabIndex() const;

private:
    QPixmap m_backgroundPixmap;
    bool m_backgroundFlag = false;
    QPointer<WGrid2> m_grid;
};

#endif
