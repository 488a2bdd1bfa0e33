#ifndef ZEL_NODE_H
#define ZEL_NODE_H

#include "view/tree/names.h"
#include "view/tree/schema/accessortable.h"
#include "view/tree/shared.h"
#include "view/tree/styleattributes.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QVector>

class QFontMetrics;
class QGradient;
class QKeyEvent;
class QMouseEvent;
class QPixmap;
class QStyle;
class QWidget;
class WBaseGrid;
class WColor;
class View;
class NWindow;
class NPage;
class NForm;

// One element of the AUI tree. The tree holds its nodes through Shared<>
// handles: a parent holds its children, a child its parent, the View's id map
// every registered node, and the node its own reference from construction
// until destroyNode() tears it down. GUI thread only.
//
// The virtual operations whose documentation says "behaviour classes
// override" do nothing here; the node classes of the user-interface layers
// give them their meaning.
class Node : public SharedData {
public:
    enum StretchPolicy { NoStretch = 0, GrowStretch = 1, FullStretch = 2 };
    // What a delivered picture is: final but not freshly decoded (memory
    // cache, empty result, the failure picture), a placeholder shown while the
    // request waits, or freshly decoded.
    enum pixmapType { CachedPixmap = 0, PlaceholderPixmap = 1, FinalPixmap = 2 };

    // State of a node; see the flag table of the node documentation.
    struct Flags {
        bool ownWindowCached : 1;
        bool ownPageCached : 1;
        bool ownFormCached : 1;
        bool cursorChanged : 1;
        bool widgetCreated : 1;
        bool tearDown : 1;
        bool destroying : 1;
        bool hidden : 1;
        bool showStateApplied : 1;
        bool toBeRendered : 1;
        bool scheduledToBeShown : 1;
        bool showAfterUpdate : 1;
        bool pixmapRequested : 1;
        bool eventsQueued : 1;
        bool graphicalViewDone : 1;
        bool showingNodes : 1;
        bool canStretch : 1;
        bool stretchChanged : 1;
        bool inGraphicalParent : 1;
        bool daFocus : 1;
    };

    ~Node() override;

    // ---- Tree and identity -------------------------------------------------
    View* getView() const { return m_view; }
    Shared<Node> const& getParent() const { return m_parent; }
    QList<Shared<Node>> const& getChildren() const { return m_children; }
    int getId() const { return m_id; }
    char const* getTag() const { return m_tag; }
    QWidget* getMainWidget() const { return m_mainWidget; }
    void setMainWidget(QWidget* widget) { m_mainWidget = widget; }
    Flags& flags() { return m_flags; }
    Flags const& flags() const { return m_flags; }
    char const* getStyleNames() const { return m_styleNames; }
    QFont const& getFont() const { return m_font; }
    StretchPolicy getStretchX() const { return m_stretchX; }
    StretchPolicy getStretchY() const { return m_stretchY; }

    // Picture address recorded by the picture factory; null string when none.
    QString const& getPixmapUrl() const;
    void setPixmapUrl(QString const& url);
    void resetPixmapUrl();

    // ---- Virtual interface --------------------------------------------------
    // The node type's own clean-up while it is destroyed (registrations).
    virtual void destroy();
    virtual void destroyWidget();
    virtual void checkWidgetDestroyed(QWidget* widget);
    // After the node's attributes, before its children.
    virtual void init();
    virtual void registerChild(Shared<Node> const& child);

    virtual QString getAttribute(char const* name) const = 0;
    virtual void setAttributeIntern(char const* name, QString const& value) = 0;
    // Pushes a change to the widget; runs before the value is stored.
    virtual void updateAttribute(char const* name, QString const& value);
    // Whether a change of the value that the person made waits in the event
    // queue: a value the runtime sends meanwhile is stored but not shown
    // (setAttribute). None for a node that takes no value.
    virtual bool holdsQueuedValue() const { return false; }
    virtual bool containsAttribute(char const* name) const = 0;
    virtual char const* const* getAttributeNames() const = 0;
    virtual char const* getAttributeName(int index) const = 0;
    virtual int getAttributesCount() const = 0;
    virtual bool checkChildClassName(char const* tag) const = 0;

    virtual char const* getAuiClassName() const;
    virtual int getAuiId() const;
    virtual QList<QWidget*> getWidgetList() const;
    virtual bool hasFixedFontInCompatMode() const;
    virtual void setUnknownAttribute(char const* name, QString const& value);
    virtual bool handleLocalAccelerators(QKeyEvent* event);
    virtual bool hasDAFocus() const;
    virtual void updateCurrentRow();

    // Default attribute accessors: what a type without the attribute answers.
    // A schema class whose type has the attribute overrides them.
#define NATTR(Sym, name) AUI_NODE_DECLARE(Sym, AUI_ENTRY(Node, Sym))
#include "view/tree/schema/attributes.def"
#undef NATTR

    virtual void startVMDrag();
    virtual void handleVMDropAnswer();
    virtual QString getActionName() const;
    virtual void updateCursor() const;
    virtual bool hasCursorChanged();
    // Creates the widgets of the node, then of its subtree (createWidget,
    // style, registration, placement unless hidden, afterChildrenCreation).
    virtual void updateGraphicalView();
    // Shows or hides the subtree's widgets, children first, by each node's
    // own hidden attribute.
    virtual void showNodes();
    virtual void editCopy() const;
    virtual void editCut() const;
    virtual void editPaste() const;
    virtual bool isPastable() const;
    virtual void askForValueValidation(bool force) const;
    virtual void showNode();
    virtual void hideNode();
    virtual void showWidget();
    virtual void hideWidget();
    // Containers place and remove a child's widget here.
    virtual void addGraphicalChild(Shared<Node> const& child);
    virtual void removeGraphicalChild(Shared<Node> const& child);
    virtual void addWidgetToParent();
    virtual void focusOut();
    // Each node type creates its widget here.
    virtual void createWidget();
    // After the node's whole subtree was appended.
    virtual void appendNodeDone();
    virtual bool hasTransparentBackground() const;
    virtual void setInsertMode(bool insert);
    // After an update order set the node's attributes.
    virtual void updateComplete();
    // After the whole order was applied.
    virtual void afterUpdateDone();
    virtual bool isHidden() const;
    virtual QString getDialogType() const;
    virtual void setBuddy(QWidget* buddy);
    virtual void getNodeStretch(StretchPolicy& x, StretchPolicy& y);
    // On a parent after each appended child's subtree.
    virtual void childrenCreated();
    virtual void afterChildrenCreation();
    virtual void invokeContextMenu();
    // The runtime answered the request a menu waited for without making the
    // node current, or the person pressed elsewhere first: what the menu
    // kept goes.
    virtual void dropContextMenu();
    // The parent's side of a child's stretch change: records the child, sets
    // the child's and its own size policies and passes its stretch up.
    virtual void setStretchable(Shared<Node> const& child, StretchPolicy x, StretchPolicy y, bool force);
    virtual bool canStretchX() const;
    virtual bool canStretchY() const;
    // The nearest Window, Page or Form at or above the node, cached on first
    // use (also when there is none). The const version of getOwnWindow
    // leaves the cache alone and does not count the node itself.
    virtual Shared<NWindow> getOwnWindow();
    virtual Shared<NWindow> getOwnWindow() const;
    virtual Shared<NPage> getOwnPage();
    virtual Shared<NForm> getOwnForm();

    // Display and rendering

    // Size in grid cells: the received width (height) unless given in
    // pixels, else the grid width (height); at least 1.
    virtual int getAdjustedWidth() const;
    virtual int getAdjustedHeight() const;
    // "M" repeated up to 6 times; null for 0.
    static QString const& getDefaultSample(int length);
    virtual int getDefaultPixelWidth(QFontMetrics const& metrics, int length) const;
    // The width of `length` characters: scaled from the node's sample when
    // it has one.
    virtual int getPixelWidth(QFontMetrics const& metrics, int length) const;
    virtual int getPixelHeight(QFontMetrics const& metrics, int lines) const;
    // The grid widget of a gridded node; null for the others.
    virtual WBaseGrid* getGrid() const;
    // The grid the node's widget lies on; null inside a box.
    WBaseGrid* getParentGrid() const;
    QString getFormName();
    int getFormSpacing();
    // The name under which automation and the debug tools find the node.
    virtual QString getExplicitName();
    virtual void setFocus();
    void raiseAndSetActive(QWidget* toRaise, QWidget* toActivate) const;
    // Whether the modal dialog open (the View's, another's, zel's own)
    // blocks the widget's window: such a window takes no input, so raising
    // or activating it would only take the keyboard from the dialog.
    static bool isBlockedByModal(QWidget const* widget);
    // A window a modal dialog blocks that became active anyway (the window
    // manager activates a window as it shows), or a window of the program
    // whose own modal dialog is open, hands the activation to the dialog,
    // where the person is; true when it did.
    static bool passActivationToModal(QWidget const* window);
    virtual bool isCurrentNode() const;
    // Control+right click opens the debug inspectors; true when it did.
    bool checkCtrlRightClick(QWidget* widget, QMouseEvent* event) const;
    static bool checkCtrlRightClickStatic(QWidget* widget, QMouseEvent* event);
    // Position of `child` among the (shown) children; the count of them
    // when it is not a child.
    int indexOf(Shared<Node> const& child, bool skipHidden) const;
    Shared<Node> getNextSibling();
    // Descendants with the tag, in document order.
    QList<Shared<Node>> getChildrenList(char const* tag, bool recursive) const;
    bool isVertical() const;
    // Pictures arriving for the node; the default serves backgrounds only.
    virtual void setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type);
    virtual void setSVG(QByteArray const& data, QString const& name, bool background, pixmapType type);
    virtual void setSVGByFile(QString const& fileName, QString const& name, bool background, pixmapType type);
    virtual void setMovie(QByteArray const& data, QString const& name, bool background, pixmapType type);
    // A letter or digit typed in a display array goes to the runtime.
    bool sendDisplayArrayKey(QKeyEvent* event);
    // Whether a table is being dragged and this node lies inside it.
    bool isDraggedFromMyTable() const;
    virtual void setAccessibleProperties();
    // Fills the room beyond a grid's last cell with an expanding spacer in
    // each direction in which no child stretches.
    virtual void eventuallyAddGridSpacers(bool& spacerX, bool& spacerY);

    // ---- Attributes ----------------------------------------------------------
    // Entry point for every attribute the parser reads: the runtime's
    // orders. A value that answers a batch sent before the person changed
    // the value again is stored, and the widget keeps showing the change,
    // which the queue sends next.
    void setAttribute(char const* name, QString const& value);
    void setStyleAttr(QString const& value);
    void eventuallyShowAfterUpdate();

    QString getUnknownAttribute(char const* name) const;
    bool containsUnknownAttribute(QString const& name) const;
    int getUnknownAttributesCount() const;
    QString getUnknownAttributeName(int index) const;
    QString getUnknownAttribute(int index) const;
    int getAllAttributesCount() const;

    QString getAttributeByQString(QString const& name) const;
    bool hasAttribute(char const* name) const;

    // Styling
    // The state arguments are pseudo-state masks; null and -1 mean 0.
    // The node's value of a style attribute; null when no style answers.
    virtual QString getStyleProperty(SA_Name n, int* state) const;
    // The value for one part of the node's widget (an SCName element).
    QString getSubControlStyleProperty(char const* element, SA_Name n) const;
    // Whether the node's picture requests may use the picture caches: yes
    // unless its style's "imageCache" is no-like.
    bool usesImageCache(int* state = nullptr) const;
    // Colours and gradient, then applyStyle.
    virtual void updateStyle(int* state);
    // applyStyleTo on the main widget, then the look and feel.
    virtual void applyStyle(int* state);
    // Font and frame of the widget.
    virtual void applyStyleTo(QWidget* widget, int* state);
    virtual void applyBorderTo(QWidget* widget, int* state);
    // Resets the main widget's palette, then sets the valid colours.
    virtual void applyColor(WColor const& text, WColor const& background);
    virtual void applyBackgroundGradient(QGradient const& gradient);
    // The flag is for node kinds that override.
    virtual void applyBackground(QPixmap const& image, bool flag);
    virtual void updateFont(QWidget* widget, int state);
    QFont computeFont(QFont const& base, int state) const;
    // The parent's shown font, or the node's own font without parent.
    virtual QFont getDefaultFont() const;
    // The main widget's font, or the node's own font without widget.
    virtual QFont getFontForWidget() const;
    virtual void applyLookAndFeel(int* state);
    virtual void applyLookAndFeelTo(QWidget* widget, int* state, QStyle* fallback);
    virtual void applyLookAndFeelToList(QList<QWidget*> widgets, int* state, QStyle* fallback);

    // ---- Visibility and stretch ------------------------------------------------
    void checkHiddenAndStretch(bool parentHidden, bool withStretch);
    void checkHidden(bool parentHidden) { checkHiddenAndStretch(parentHidden, false); }
    void checkStretch(bool wasHidden);
    void applyStretch();
    void setStretchable(StretchPolicy x, StretchPolicy y, bool force);
    // Tells the node's window that its layout lost a widget; behaviour
    // classes override.
    virtual void checkRemovedOrHidden();
    static bool handleStretchAttribute(QString const& value, StretchPolicy& x, StretchPolicy& y);

    // ---- Destruction -------------------------------------------------------
    // Removes the node and its subtree from the tree, the View and the screen.
    void destroyNode();
    void destroyNodeInternal();
    void deleteQWidget();
    static void checkAllNodesDestroyed(View* view);

    // Number of Node objects alive in the process (leak checks).
    static int liveNodeCount();

protected:
    Node(View* view, Shared<Node> const& parent, int id, char const* tag);
    // Takes a node out of the children list without destroying it.
    void removeChild(Shared<Node> const& child) { m_children.removeOne(child); }
    // The size in cells a container computed last; forgotten (-1) whenever a
    // descendant's stretch changes.
    bool hasAdjustedSizeCache() const { return m_adjustedWidth >= 0 && m_adjustedHeight >= 0; }
    int cachedAdjustedWidth() const { return m_adjustedWidth; }
    int cachedAdjustedHeight() const { return m_adjustedHeight; }
    void setAdjustedSizeCache(int width, int height) const
    {
        m_adjustedWidth = width;
        m_adjustedHeight = height;
    }
    // The size in cells of a container that shows one child at a time (a
    // folder, a page): the largest of the children that are not hidden, each
    // side at least 1, kept in the cache. A side is at least the node's own
    // received size the first time it is computed.
    QSize largestChildSize() const;
    int largestChildWidth() const;
    int largestChildHeight() const;

    QWidget* m_mainWidget = nullptr;

private:
    View* m_view;
    Shared<Node> m_parent;
    QList<Shared<Node>> m_children;
    char const* m_tag;
    int m_id;
    char* m_styleNames = nullptr;
    StretchPolicy m_stretchX = NoStretch;
    StretchPolicy m_stretchY = NoStretch;
    QList<Shared<Node>>* m_stretchingChildrenX = nullptr;
    QList<Shared<Node>>* m_stretchingChildrenY = nullptr;
    mutable int m_adjustedWidth = -1;
    mutable int m_adjustedHeight = -1;
    QFont m_font;
    Shared<NWindow> m_ownWindow;
    Shared<NPage> m_ownPage;
    Shared<NForm> m_ownForm;
    // Attributes the node's class does not know, in order of first arrival.
    QVector<QPair<QByteArray, QString>>* m_unknownAttributes = nullptr;
    QString* m_pixmapUrl = nullptr;
    Flags m_flags;

    friend class View;
};

typedef Shared<Node> NodePointer;

// Whether a field's picture may use the picture caches: only when the node's
// style's "imageCache" is yes-like (an unset value is not).
bool cacheImageIfStyle(Shared<Node> const& node, int* state = nullptr);

#endif
