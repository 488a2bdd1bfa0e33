#ifndef ZEL_WTEXTEDIT_H
#define ZEL_WTEXTEDIT_H

#include "view/widget/textedithost.h"

#include <QSharedPointer>
#include <QTextBrowser>

class FHunspell;
class QSyntaxHighlighter;
class SpellSyntaxHighlighter;

// The editor of a multi-line text field. It settles the content format
// (plain, HTML or Qt's guess, by the style "textFormat") and the exact text
// exchanged with the runtime, the cursor keys it keeps from the
// accelerators, the length limit while typing and pasting, the case shift,
// the click that asks the runtime for the focus, drops, and the spelling
// marks and suggestions of the style "spellCheck". It takes the focus only
// programmatically: the runtime decides which field is current. The
// container around it (search bar, rich-text tool box) listens to its
// signals. Reaches its adapter only through TextEditHost.
class WTextEdit : public QTextBrowser {
    Q_OBJECT
    // For test automation.
    Q_PROPERTY(QString text READ text)
    Q_PROPERTY(QString selectedText READ selectedText)
    Q_PROPERTY(int anchorPosition READ anchorPosition)
    Q_PROPERTY(QString cursorParagraph READ cursorParagraph)
    Q_PROPERTY(QString cursorPosition READ cursorPosition)
    Q_PROPERTY(int realCursorPosition READ realCursorPosition)
    Q_PROPERTY(QString paletteForegroundColor READ paletteForegroundColor)
    Q_PROPERTY(QString paletteBackgroundColor READ paletteBackgroundColor)
    Q_PROPERTY(QString wrapPolicy READ wrapPolicy)
    Q_PROPERTY(int realBackgroundRole READ realBackgroundRole)
    Q_PROPERTY(int nbToHTMLCall READ htmlConversionCount)
    Q_PROPERTY(bool spellCheckerReady READ isSpellCheckerReady)
    Q_PROPERTY(int spellingErrorCount READ spellingErrorCount)
public:
    // The host must not be null.
    WTextEdit(QWidget* parent, QString const& name, TextEditHost* host);

    // The runtime's value, in the field's format.
    void setText(QString const& value);
    // The value for the runtime: the plain text, or in HTML mode the
    // document's HTML with every UTF-16 unit of 128 or more written as
    // "&#N;".
    QString text() const;
    // The document's HTML export (cached; HTML mode keeps it current).
    QString toHtml() const;
    QString selectedText() const;

    // True when the widget keeps the key for itself (a cursor move or
    // deletion inside the text) instead of offering it to the accelerators.
    bool handleLocalAccelerators(QKeyEvent* event) const;

    void setReadOnly(bool readOnly);
    // -1 without spelling, else the number of marked words.
    int spellingErrorCount() const;
    SpellSyntaxHighlighter* spellHighlighter() const { return m_spellHighlighter; }
    // The dictionary the style "spellCheck" names; empty when none.
    QString spellDictionaryName() const { return m_spellDictionaryName; }
    bool isSpellCheckerReady() const { return m_spellCheckerReady; }

    // The block number of the cursor and the cursor's place in its block.
    QString cursorParagraph() const;
    QString cursorPosition() const;
    int anchorPosition() const;
    int realCursorPosition() const;
    // The viewport's colours as "#rrggbb", current colour group.
    QString paletteForegroundColor() const;
    QString paletteBackgroundColor() const;
    // The word-wrap mode as automation reads it: no or manual wrap -1, word
    // wrap 0, anywhere 1, word boundary or anywhere 3.
    QString wrapPolicy() const;
    int realBackgroundRole() const { return QPalette::Base; }
    int htmlConversionCount() const { return m_htmlConversionCount; }

    // A drag started here is running (the table views ask before closing
    // a cell editor).
    bool hasDragActive() const;

    // The container offers the integrated search: the menu gets "Find".
    void setSearchAvailable(bool available) { m_searchAvailable = available; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // The dictionary is ready (null when none could be loaded).
    void setSpell(QSharedPointer<FHunspell> spell);
    // The selection, clipboard or format changed while the field has the
    // focus: the local action views and the tool box follow.
    void updateLocalActionViews();
    void contentChanged();

signals:
    // The pointer came near the top of the text (open) or left it (shut):
    // a floating rich-text tool box rolls accordingly.
    void toolBoxRollRequested(bool open);
    // The local action views were brought up to date: the tool box's
    // states follow the format at the cursor.
    void localActionViewsUpdated(bool hasSelection);
    // The menu's "Find..." entry.
    void searchRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool canInsertFromMimeData(QMimeData const* source) const override;
    void insertFromMimeData(QMimeData const* source) override;

private:
    QString textFormat() const;
    int textLength(QString const& text) const;
    int dragObjectCount() const;
    int fittingPrefix(QString const& text, int room) const;
    // The spelling entries of the menu for the word at a position.
    void addSpellingEntries(QMenu* menu, QTextCursor const& at);

    TextEditHostPointer m_host;
    SpellSyntaxHighlighter* m_spellHighlighter = nullptr;
    QString m_spellDictionaryName;
    mutable QString m_cachedHtml;
    mutable int m_htmlConversionCount = 0;
    mutable bool m_htmlDirty = false;
    bool m_spellCheckerReady = false;
    bool m_searchAvailable = false;
    int m_dragCountAtRelease = 0;
};

#endif
