#ifndef ZEL_FWIDGET_H
#define ZEL_FWIDGET_H

#include "view/fields/decoration.h"
#include "view/fields/formelement.h"
#include "view/tree/node.h"
#include "view/widget/fieldhost.h"
#include "view/widget/wcolor.h"
#include "view/widget/wlineedit.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class KeptClick;
class QMouseEvent;

class ActionNode;
class QByteArray;
class QContextMenuEvent;
class QEvent;
class QKeyEvent;
class QMenu;
class QPixmap;
class QStyle;
class QTimerEvent;
class QWidget;
class TablePrivate;
class View;
class WColor;
class WTableItem;

// The field adapter: joins a value holder (may be null for a standalone
// Label or HLine), its decoration and one widget. It records the runtime's
// attribute changes and applies them once per order (afterUpdateDone), and
// turns the user's input into values, cursors and focus requests for the
// runtime. Every field adapter derives from it; the widgets reach it only
// through FieldHost (docs/fields.md). GUI thread only.
class FWidget : public QObject, public FieldHost {
    Q_OBJECT
public:
    // Active state: not yet known until the first setActive.
    enum ActiveState { Inactive = 0, Active = 1, ActiveUnknown = 2 };

    // Takes a reference on both nodes; the subclass creates the widget.
    FWidget(View* view, Shared<FormElement> const& formElement, Shared<Decoration> const& decoration,
            QObject* parent, QString const& name);
    // Leaves the widget to its Qt parent (or to deleteWidget).
    ~FWidget() override;

    View* getView() const { return m_view; }
    Shared<FormElement> const& getFormElement() const { return m_formElement; }
    Shared<Decoration> const& getDecoration() const { return m_decoration; }
    QWidget* getWidget() const { return m_widget; }
    // The line edit inside the widget; null once it is destroyed.
    WLineEdit* getEditor() { return m_editor; }
    WLineEdit const* getEditor() const { return m_editor; }
    // Deletes the widget now (the node destroys its widgets).
    void deleteWidget();

    // ---- Flags the widgets and subclasses read ------------------------------
    bool isConstructFlag() const { return m_flags.construct; }
    int getActiveState() const { return m_flags.activeState; }
    bool isSelected() const { return m_flags.selected; }
    bool isReverse() const { return m_flags.reverse; }
    bool isReadOnlyFlag() const { return m_flags.readOnly; }
    bool isValidationPending() const { return m_flags.validationPending; }

    // ---- What the nodes call --------------------------------------------------
    // Records (mostly as flags) one attribute of the value holder or its
    // decoration; names are interned.
    virtual void updateAttribute(char const* name, QString const& value);
    // Applies what the flags ask for, once per update order.
    virtual void afterUpdateDone();
    // The value holder's "active"; the first call always acts.
    void setActive(bool active);
    virtual void setReadOnly(bool readOnly);
    // Current row of a display array.
    virtual void setSelected(bool selected);
    // The holder's whole style was just applied in the adapter's current
    // state: the state and colour changes recorded so far are done.
    void styleApplied();
    virtual void setFocus();
    virtual bool hasFocus() const;
    virtual void focusOut();
    virtual void updateCursor() const;
    virtual void sendCursor() const;
    virtual void setFont();
    // Colours from the style, then applyColor.
    void setColor();
    // The colour decision (reverse, selection, runtime colour names).
    void applyColor(WColor const& fg, WColor const& bg);
    // Writes the decided colours into the palettes.
    virtual void doApplyColor(WColor const& fg, WColor const& bg) const;
    virtual void applyBackground(QPixmap const& image, bool flag) const;
    virtual void setWidgetBackground(WColor const& color) const;
    virtual void applyLookAndFeel(QStyle* style);
    virtual bool mustUnsetPalette() const;
    virtual WColor getForegroundColorForCurrentRowInMatrix() const;
    virtual void updateAlignment() const;
    virtual int getFrameWidth() const;
    virtual int getPixelWidth() const;
    virtual int getPixelHeight() const;
    virtual QList<QWidget*> getWidgetList() const;
    virtual void setBuddy(QWidget* buddy);
    virtual bool handleLocalAccelerators(QKeyEvent* event);
    virtual void editCopy() const;
    virtual void editCut() const;
    virtual void editPaste() const;
    virtual void setInsertMode(bool insert);
    virtual void setWidgetFrame(bool on);
    // Pictures delivered by the image service; the base shows none.
    virtual void setPixmap(QPixmap const& pixmap, QString const& name, bool flag, Node::pixmapType type);
    virtual void setSVG(QByteArray const& data, QString const& name, bool flag, Node::pixmapType type);
    virtual void setSVGByFile(QString const& fileName, QString const& name, bool flag, Node::pixmapType type);
    virtual void setMovie(QByteArray const& data, QString const& name, bool flag, Node::pixmapType type);
    // ---- Table cells -----------------------------------------------------------
    // Stores the value as the item's value text; nothing for a null item.
    virtual void setWTableItemValue(WTableItem* item, QString const& value) const;
    // The cell's picture; nothing here.
    virtual void setWTableItemImage(QString const& name) const;
    // The strategy of the table (its main container) that shows the holder.
    virtual void initTablePrivate(Shared<FormElement> const& formElement);
    TablePrivate* getTablePrivate() const { return m_tablePrivate; }
    // The cell item of the value holder in the strategy's model, refilled
    // when it is dirty or newly bound; column -1 is the holder's own column.
    // Null without strategy, for a holder that is no table value, or when
    // the row is outside the buffered window.
    WTableItem* getWTableItemFromWTable(TablePrivate* strategy, int column, bool refresh) const;
    // The cell item the QA module inspects; none unless the adapter serves a
    // cell.
    virtual WTableItem* getTableItemDebug() const;
    // Items of choice fields; the base has none.
    virtual void addItem(Shared<Node> const& item);
    virtual void removeItem(Shared<Node> const& item);
    virtual void updateItem(Shared<Node> const& item, char const* name, QString const& value);
    // Whether the widget holds a change of the person's that the runtime has
    // not had yet; the base keeps none of its own.
    virtual bool holdsUserChange() const { return false; }
    // Whether the field edits a text in which a press puts the caret and
    // the person may select (a line edit's, a text edit's).
    virtual bool editsText() const { return m_editor != nullptr; }
    void setAccessibleProperties();
    virtual void setAccessiblePropertiesImplementation(QString const& name, QString const& description);
    // Re-applies the value holder's value on the next turn of the event loop,
    // unless the person changed the value meanwhile (`holdsUserChange`).
    void scheduleResetValue();
    // Style selector state bits of the field.
    int getBasicSelectorState() const;
    // Whether the field is not editable.
    bool isReadOnly() const;
    // Replays the context menu deferred until the field got the focus.
    void invokeContextMenu();
    // The field hides what is typed; its text never leaves it.
    bool isPasswordField() const;

    // ---- FieldHost --------------------------------------------------------------
    QObject* hostObject() override { return this; }
    QString picture() const override;
    QString shift() const override;
    bool autoNext() const override;
    QString sizePolicy() const override;
    QString dialogType() const override;
    bool isConstruct() const override { return m_flags.construct; }
    bool isCurrentField() const override;
    bool isActive() const override { return m_flags.activeState != Inactive; }
    bool isInTableView() const override;
    int textLength(QString const& text) const override;
    int pixelWidth() const override;
    int pixelHeight() const override;
    int frameWidth() const override { return getFrameWidth(); }
    void askForValueValidation(bool withCursor) override;
    void checkSendFocusRequest(int cursor) override;
    bool offerKey(QKeyEvent* event) override;
    bool isDraggedFromOwnTable() const override;
    bool continueTablePaste() override;
    bool mustInvokeContextMenuLater(QContextMenuEvent const* event, QWidget const* widget) override;
    bool doContextMenuInTable(QContextMenuEvent const* event, QMenu* menu) override;
    QMenu* createContextMenu(QWidget* parent) override;
    void appendMenuWithActions(QMenu* menu) override;
    void updateLocalActionViews(bool selectedText) override;
    void scheduleSizeFix(QWidget* widget) override;
    // ---- FieldHost: WComboBox -------------------------------------------------
    QString styleAttribute(QString const& name) const override;
    int startSessionTimer(QObject* object, int interval, char const* file, int line) override;
    void killSessionTimer(int& id, char const* file, int line) override;
    void registerQAWidget(QWidget* widget) override;
    // No null entry, and nothing to prepare, unless the adapter lists items.
    bool hasNullItem() const override { return false; }
    bool nullItemAtTop() const override { return false; }
    QString nullItemText() const override { return QString(); }
    void preparePopup() override {}
    // ---- FieldHost: WSpinEdit -------------------------------------------------
    // None unless the decoration is a SpinEdit that received one.
    QString numberFormat() const override;
    // ---- FieldHost: WButtonGroup ----------------------------------------------
    bool isReplayingContextMenu() const override;
    // ---- FieldHost: WLineEdit -------------------------------------------------
    bool isInsertMode() const override;
    bool isInNormalWindow() const override;
    bool isFormField() const override;
    bool holdsViewFocus() const override;
    bool isFieldAlive() const override;

public slots:
    // The editor's text into the clipboard; never a password field's.
    virtual void copyToClipboard() const;
    void doOnChange() override;
    void valueChanged() override;
    virtual void clicked();
    // A widget moves on by itself (auto-next at the full length, Tab or
    // Backtab out of a list): the local action "nextfield" or "prevfield"
    // in the value holder's window.
    void moveToNextField();
    void moveToPreviousField();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

    // The subclass constructor sets its widget and, when it has one, the
    // line edit inside it.
    void setWidget(QWidget* widget) { m_widget = widget; }
    void setEditor(WLineEdit* editor);
    void setTablePrivate(TablePrivate* strategy) { m_tablePrivate = strategy; }
    void setCachedPixelWidth(int width) const { m_cachedPixelWidth = width; }
    void setCachedPixelHeight(int height) const { m_cachedPixelHeight = height; }
    // CheckBox and RadioGroup: they apply "value" without the base.
    void setValidationPending(bool pending) { m_flags.validationPending = pending; }
    // The runtime's cursor is applied after the order (afterUpdateDone).
    void setCursorPending() { m_flags.valueChanged = true; }
    // The alignment is applied after the order (afterUpdateDone).
    void setAlignmentPending() { m_flags.alignmentChanged = true; }
    // Active, and the read-only flag clear.
    bool isActiveAndWritable() const { return m_flags.activeState == Active && !m_flags.readOnly; }
    // The window's "dialogtouched" action while it can be performed, else
    // null.
    Shared<ActionNode> touchAction() const;
    // Reports a value of the field (not the editor's text) to the runtime.
    void sendValue(QString const& value) const;
    // Whether a press on a screen-array cell that is the array's current
    // one still asks for the focus while the array is not the View's focus
    // node (spin and time edits), or never (sliders).
    enum ArrayFocusRule { ArrayMustHaveFocus, CurrentCellSuffices };
    // A press, double click or wheel on a spin, time or slider field; true
    // when the event is consumed. A screen-array or table cell that is not
    // the current one asks for the focus (a display-array column consumes
    // the press), and consumes the event when read-only. An inactive field
    // gives the keyboard focus back to the current node (the root without
    // one); an active one that is not current asks the runtime for the
    // focus and lets the event through; the current one consumes it when
    // read-only.
    bool filterFieldClick(QEvent* event, ArrayFocusRule rule = ArrayMustHaveFocus);
    // A wheel turn over a combo box (ComboBox, RipCOMBO); true when the
    // event is consumed. A form field of a displayed screen record hands it
    // to the record's scroll area; any other form field keeps its value
    // while it is not the current field, since the runtime would not learn
    // of the change; a cell leaves it to its screen array or table.
    bool filterComboWheel(QEvent* event);
    // A press on a screen-array row shown as a widget of its own asks the
    // runtime for that row (the array leaves its current row alone).
    void askForArrayRow();
    // A press on the widget while the field is not current, kept in the
    // View's pending input to be replayed once the runtime made the field
    // current; enter it before asking for the focus.
    KeptClick& keepPress(QMouseEvent const* press, QWidget* pressed);
    // The release of a kept press; true when it is spent there and must
    // reach no widget.
    bool releaseKeptPress(QMouseEvent const* release) const;
    // In the render pass that makes the field current: its kept press to
    // replay, null when none.
    KeptClick* grantedClick() const;
    // A middle press on the text of a field that is not current (on
    // `pasteTarget`): X would paste its selection there at the release,
    // though the runtime may keep the field from the focus. The press is
    // kept instead (call it before asking for the field), and pastes once
    // the runtime made the field current. True when kept: the press goes
    // no further, nor does its release.
    bool keepPastePress(QObject* watched, QMouseEvent const* press);
    // The widget that takes X's selection at a middle click: the line edit,
    // none when the field has none.
    virtual QWidget* pasteTarget() const;
    // The field is a screen-array row shown as a widget of its own.
    bool isScreenArrayRow() const;
    // setFocus: a middle press kept on the text pastes where it lay.
    void pasteAtKeptPress();
    // setFocus: the granted press lay on `widget` and opens its pop-up (a
    // list, a calendar) with `open`: at once, or, while a modal dialog of
    // the program blocks the widget's window or is about to (a message box
    // an earlier answer opened), once that dialog closed, if the field is
    // still current. Answered at once, that dialog showed before the press,
    // which the person made once it was answered. A dialog of no View (zel's
    // own, which the person opened after the press) keeps it shut: answered
    // at once, the press that opened the dialog closed the pop-up. The
    // press is spent either way.
    void openPopupOfGrantedPress(KeptClick& click, QWidget* widget, std::function<void()> open);
    // The pixels of a "width" or "height" given as "<n>px": the number
    // before the first "px" (0 when it is none); -1 without "px".
    static int pixelsOf(QString const& size);
    // doApplyColor of a field that shows its form through when it has no
    // background colour of its own (check boxes, transparent radio groups),
    // its boxes and rings drawn all the same.
    void applyColorOverForm(WColor const& fg, WColor const& bg) const;

private:
    void performFieldMove(QString const& name);
    void updateEditorAttribute(char const* name, QString const& value);
    bool selectionColors(WColor const& fg, WColor const& bg);
    // What one colour application of a line-edit field read, and the
    // palettes it left (QPalette::cacheKey).
    struct AppliedColors {
        WColor fg;
        WColor bg;
        unsigned state = ~0u;
        QWidget const* parent = nullptr;
        qint64 parentPalette = 0;
        qint64 applicationPalette = 0;
        qint64 classPalette = 0;
        qint64 widgetPalette = 0;
        qint64 editorPalette = 0;
        bool operator==(AppliedColors const& other) const;
    };
    AppliedColors colorInputs(WColor const& fg, WColor const& bg) const;
    void applyOwnLineEditColors(WColor const& fg, WColor const& bg) const;
    void applyColorSteps(WColor const& fg, WColor const& bg, bool resetBackground) const;
    // The table paints the current cell: its style sets both highlights.
    bool tableHighlightsCurrentCell() const;

    struct Flags {
        bool readOnly : 1;
        bool alignmentChanged : 1;
        bool colorChanged : 1;
        bool selected : 1;
        bool fontChanged : 1;
        unsigned activeState : 2;
        bool stateChanged : 1;
        bool valueChanged : 1;
        bool construct : 1;
        bool validationPending : 1;
        bool reverse : 1;
        // A kept middle press pasted while still held: its release, still
        // to come, pastes nothing more.
        bool pasteReleaseDue : 1;
    };

    View* m_view;
    Shared<FormElement> m_formElement;
    Shared<Decoration> m_decoration;
    // Owned by its Qt parent; guarded, as the parent may go first.
    QPointer<QWidget> m_widget;
    QPointer<WLineEdit> m_editor;
    QContextMenuEvent* m_pendingContextMenu = nullptr;
    mutable int m_cachedPixelWidth = -1;
    mutable int m_cachedPixelHeight = -1;
    Flags m_flags;
    int m_resetTimer = 0;
    // A form applies a field's style twice while it is built (before and
    // after its state is known): the same inputs over palettes nobody
    // touched since give the same palettes, so the second time is skipped.
    mutable AppliedColors m_appliedColors;
    // The strategy outlives its cells' adapters: it deletes its widget, the
    // parent of every cell adapter, first.
    TablePrivate* m_tablePrivate = nullptr;
};

#endif
