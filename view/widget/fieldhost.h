#ifndef ZEL_FIELDHOST_H
#define ZEL_FIELDHOST_H

#include <QObject>
#include <QPointer>
#include <QString>

class QContextMenuEvent;
class QKeyEvent;
class QMenu;
class QWidget;

// What a field widget asks of the field it shows. The field adapter
// (FWidget) implements it; the widgets know no node, View or session, so
// they are tested with a fake host.
class FieldHost {
public:
    // The adapter as a QObject, so widgets can guard it: a widget outlives
    // its adapter briefly while the form is torn down.
    virtual QObject* hostObject() = 0;

    // The decoration's presentation attributes.
    // The input picture, empty unless the runtime sent one.
    virtual QString picture() const = 0;
    // "up", "down" or anything else for no shift.
    virtual QString shift() const = 0;
    virtual bool autoNext() const = 0;
    // The decoration's "sizePolicy".
    virtual QString sizePolicy() const = 0;

    // The field's state as the runtime sees it.
    // The dialog type of the field's main container ("Input", "Construct",
    // "DisplayArray", ...).
    virtual QString dialogType() const = 0;
    virtual bool isConstruct() const = 0;
    // The field holds the runtime's focus.
    virtual bool isCurrentField() const = 0;
    // The field's main container is active.
    virtual bool isActive() const = 0;
    // The field edits a cell of a table view.
    virtual bool isInTableView() const = 0;

    // The length of a text in the field's length units (bytes of the
    // session's encoding, or characters).
    virtual int textLength(QString const& text) const = 0;

    // Sizes from the field's width, height and font (cached by the adapter).
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
    virtual int frameWidth() const = 0;

    // The user's input, reported to the runtime.
    // The user changed the value: the dialog is touched and the value sent.
    virtual void valueChanged() = 0;
    // A change that the runtime validates at once (on-change fields).
    virtual void doOnChange() = 0;
    // Sends the editor's text as the value, and its cursor when asked.
    virtual void askForValueValidation(bool withCursor) = 0;
    // Asks the runtime for the focus at a cursor position when the field is
    // not the current one.
    virtual void checkSendFocusRequest(int cursor) = 0;
    // Offers a key to the accelerator and action checks; true when taken.
    virtual bool offerKey(QKeyEvent* event) = 0;

    // Context menus.
    // True when the menu waits until the runtime gave the field the focus.
    virtual bool mustInvokeContextMenuLater(QContextMenuEvent const* event, QWidget const* widget) = 0;
    // A table-cell editor hands its menu to the table; true when it did.
    virtual bool doContextMenuInTable(QContextMenuEvent const* event, QMenu* menu) = 0;
    // The field's menu of a read-only widget ("Copy Field" and the actions).
    virtual QMenu* createContextMenu(QWidget* parent) = 0;
    // The session's actions join an editor's own menu; its Paste then goes
    // through the client's paste action.
    virtual void appendMenuWithActions(QMenu* menu) = 0;
    // The focused editor's selection or text changed: copy, cut and paste
    // follow it.
    virtual void updateLocalActionViews(bool selectedText) = 0;

    // Registers a widget whose size the show scheduler fixes after its
    // first show (sizePolicy "initial").
    virtual void scheduleSizeFix(QWidget* widget) = 0;

    // ---- WLineEdit ---------------------------------------------------------
    // The View types over the text (overwrite) unless in insert mode.
    virtual bool isInsertMode() const = 0;
    // The field's own window is a normal window: its editor takes the focus
    // policy only while it holds the focus.
    virtual bool isInNormalWindow() const = 0;
    // The value holder is a FormField, not the Value of a table or matrix cell.
    virtual bool isFormField() const = 0;
    // The value holder, or the main container of a cell, is the View's
    // current node.
    virtual bool holdsViewFocus() const = 0;
    // The field node and the interface root live and the runtime has not
    // removed the root.
    virtual bool isFieldAlive() const = 0;

    // WButtonGroup: the View is replaying a context menu that waited for
    // the runtime's focus.
    virtual bool isReplayingContextMenu() const = 0;

    // ---- Table cells ------------------------------------------------------
    // A drag under way started in the table that holds the field: its rows
    // are no drop for its own cells.
    virtual bool isDraggedFromOwnTable() const { return false; }
    // Pastes the next cell of a table paste under way; false when none is.
    virtual bool continueTablePaste() { return false; }

    // ---- WComboBox ---------------------------------------------------------
    // A style attribute of the field ("comboboxCompleter", ...); empty when
    // no style sets it.
    virtual QString styleAttribute(QString const& name) const = 0;
    // The session's timers (a short one holds back idle work); the events
    // reach the object's timerEvent. Killing sets the id to 0.
    virtual int startSessionTimer(QObject* object, int interval, char const* file, int line) = 0;
    virtual void killSessionTimer(int& id, char const* file, int line) = 0;
    // Makes a part of the widget reachable by test automation as the field.
    virtual void registerQAWidget(QWidget* widget) = 0;
    // The list's null entry: shown at all, standing at the top (the
    // runtime's value matched no entry of a notNull field), and its text.
    virtual bool hasNullItem() const = 0;
    virtual bool nullItemAtTop() const = 0;
    virtual QString nullItemText() const = 0;
    // The list is about to pop up: a pending value update stops and an entry
    // that stands only for an unmatched value leaves the list.
    virtual void preparePopup() = 0;

    // ---- WSpinEdit ---------------------------------------------------------
    // The decoration's number "format" ("#&+-" placeholders); null unless
    // the runtime sent one.
    virtual QString numberFormat() const = 0;

protected:
    ~FieldHost() = default;
};

// A field widget's link to its host, null once the adapter is gone.
class FieldHostPointer {
public:
    explicit FieldHostPointer(FieldHost* host = nullptr)
        : m_host(host), m_guard(host ? host->hostObject() : nullptr)
    {
    }
    FieldHost* get() const { return m_guard ? m_host : nullptr; }
    FieldHost* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    FieldHost* m_host;
    QPointer<QObject> m_guard;
};

#endif
