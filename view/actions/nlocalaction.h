#ifndef ZEL_NLOCALACTION_H
#define ZEL_NLOCALACTION_H

#include "view/tree/schema/auiactions.h"

#include <QString>

class FTextEdit;

// An action the client carries out itself instead of sending it to the
// runtime: copy, cut and paste in the focused field, field and folder-page
// moves, row moves of tables and screen arrays, select-all, the rich-text
// commands and the interrupt. Its name says what it does; a name with a
// prefix ("orders.nextrow") acts on the table the current form registered
// under that prefix. The LocalActionManager creates the standard set for
// every Dialog (ids from -1000 down, never seen by the runtime); the runtime
// may send LocalAction nodes too, which behave alike.
class NLocalAction : public AuiLocalAction {
public:
    NLocalAction(View* view, Shared<Node> const& parent, int id);
    static Node* buildNode(View* view, Shared<Node> const& parent, int id);

    // Defaults from the ActionDefault of the same name, then registration
    // with the action manager. No button and no image are made here.
    void createWidget() override;
    void destroy() override;
    void perform() override;

    // Recomputes "active" (and "_Checked" of the rich-text toggles) from
    // the focus context.
    void updateFromContext(bool selectedText);

    // A row or page move counts from the current row the runtime answered
    // last: its key waits while a request of this client is still queued.
    bool movesRows() const;

    static QString const EditCopy;
    static QString const EditCut;
    static QString const EditPaste;
    static QString const NextField;
    static QString const PrevField;
    static QString const NextRow;
    static QString const PrevRow;
    static QString const FirstRow;
    static QString const LastRow;
    static QString const NextPage;
    static QString const PrevPage;
    static QString const Interrupt;
    static QString const NextFolderPage;
    static QString const PrevFolderPage;
    static QString const SelectAll;
    static QString const RichTextBold;
    static QString const RichTextItalic;
    static QString const RichTextUnderline;
    static QString const RichTextAlignLeft;
    static QString const RichTextAlignRight;
    static QString const RichTextAlignCenter;
    static QString const RichTextAlignJustify;
    static QString const RichTextListBullet;
    static QString const RichTextListDecimal;
    static QString const RichTextIncreaseIndent;
    static QString const RichTextDecreaseIndent;
    static QString const RichTextIncreaseFontSize;
    static QString const RichTextDecreaseFontSize;

private:
    // The name after the last "." and the text before the first one.
    QString baseName() const;
    QString prefix() const;
    // The node a row action or "selectall" acts on: the table registered
    // under the prefix in the current form of the own window, else the
    // current node.
    Shared<Node> target();
    Shared<Node> currentNode() const;
    bool parentAllows() const;
    void setFlag(char const* name, bool on);

    // Whether the copy, cut or paste `base` can act on `current` now: a
    // selection to copy, one to cut from an editable field, a clipboard
    // text for a field that takes a paste.
    bool editAllowed(QString const& base, Shared<Node> const& current, bool selectedText) const;
    bool isRowActive(QString const& base, Shared<Node> const& target) const;
    void updateRowAccelerator(QString const& base, Shared<Node> const& target);
    void updateInterrupt();
    // Whether the focus is in a TextEdit field (`possible`), and its adapter
    // when that edits HTML, else null.
    FTextEdit* richTextEditor(bool* possible) const;

    QString m_defaultAccel;
};

#endif
