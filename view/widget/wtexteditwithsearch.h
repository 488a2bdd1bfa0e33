#ifndef ZEL_WTEXTEDITWITHSEARCH_H
#define ZEL_WTEXTEDITWITHSEARCH_H

#include "view/widget/richtextformat.h"
#include "view/widget/textedithost.h"

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QTextDocument>
#include <QVector>

class QPropertyAnimation;
class QToolButton;
class WTextEdit;
class WTextEditSearch;

// The frame of a text field: the WTextEdit, an optional search bar below
// it and an optional rich-text tool box, docked above the text or floating
// over its top-left corner and rolled open while the pointer is near the
// text's top edge. While the search bar is open the frame is drawn around
// the whole container instead of the text. The tool box's buttons ask the
// adapter for their command (richTextCommand); keys that reach the
// container go to the text edit.
class WTextEditWithSearch : public QFrame {
    Q_OBJECT
    // For test automation, read from the text edit.
    Q_PROPERTY(QString text READ text)
    Q_PROPERTY(QString selectedText READ selectedText)
    Q_PROPERTY(QString paletteForegroundColor READ paletteForegroundColor)
    Q_PROPERTY(QString paletteBackgroundColor READ paletteBackgroundColor)
    Q_PROPERTY(QString wrapPolicy READ wrapPolicy)
    Q_PROPERTY(QString cursorParagraph READ cursorParagraph)
    Q_PROPERTY(QString cursorPosition READ cursorPosition)
public:
    // The host must not be null; the text edit is named name.
    WTextEditWithSearch(QWidget* parent, QString const& name, TextEditHost* host);

    WTextEdit* textEdit() const { return m_textEdit; }

    // ---- Search ------------------------------------------------------------------
    // Enabling makes the (hidden) search bar, disabling deletes it.
    void setSearchEnabled(bool enabled);
    bool isSearchEnabled() const { return m_searchEnabled; }
    // Null while the search is disabled.
    WTextEditSearch* searchBar() const { return m_search; }
    // Selects the next match of text (the search field's text when empty)
    // from the cursor, collapsing a selection to its end (continuing) or
    // its start; wraps once around the document, and marks the search
    // field red when nothing matches.
    void find(QTextDocument::FindFlags flags, bool continueAfterSelection, QString const& text);
    // Keeps the text edit's match visibly selected while the search bar has
    // the focus (restore false), or puts its inactive colours back.
    void setHighLightColor(bool restore);

    // ---- Rich-text tool box ------------------------------------------------------
    // Once: docked above the text, or floating and rolled shut.
    void createREToolBox(bool docked);
    // Enabled and checked states from the focus and the format at the cursor.
    void updateREToolBox();
    // Roll the floating tool box open or shut; nothing when docked.
    void showREToolBox();
    void hideREToolBox();
    void enableToolBox(bool enabled);
    // Null until created.
    QFrame* toolBox() const { return m_toolBox; }
    QToolButton* toolBoxButton(RichTextFormat::Command command) const;
    bool isToolBoxFloating() const { return m_floating; }

    QString text() const;
    QString selectedText() const;
    QString paletteForegroundColor() const;
    QString paletteBackgroundColor() const;
    QString wrapPolicy() const;
    QString cursorParagraph() const;
    QString cursorPosition() const;

public slots:
    void showSearch();
    void closeSearch();
    void searchNext();
    void searchPrevious();
    void searchTextChanged(QString const& text);

signals:
    // A tool box button was clicked: the adapter runs the command.
    void richTextCommand(RichTextFormat::Command command);
    // The search bar of a read-only text closed: the focus goes back to the
    // runtime's current node.
    void runtimeFocusRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QTextDocument::FindFlags searchFlags() const;
    // Rolls the floating tool box to a height; a new roll stops the last.
    void rollToolBox(int height, int duration);

    WTextEdit* m_textEdit;
    WTextEditSearch* m_search = nullptr;
    QWidget* m_searchHolder = nullptr;
    QFrame* m_toolBox = nullptr;
    TextEditHostPointer m_host;
    bool m_searchEnabled = false;
    bool m_forwarding = false;
    QColor m_savedHighlight;
    QColor m_savedHighlightedText;
    int m_savedFrameStyle;
    QVector<QToolButton*> m_toolBoxButtons;
    int m_toolBoxHeight = 0;
    bool m_floating = true;
    QPointer<QPropertyAnimation> m_roll;
};

#endif
