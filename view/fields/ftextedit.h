#ifndef ZEL_FTEXTEDIT_H
#define ZEL_FTEXTEDIT_H

#include "view/fields/fwidget.h"
#include "view/widget/richtextformat.h"
#include "view/widget/textedithost.h"

#include <QFont>
#include <QPointer>
#include <QString>
#include <QVector>

class AuiTextEdit;
class QTextCharFormat;
class WTextEdit;
class WTextEditWithSearch;

// The adapter of a TextEdit: a multi-line field whose value is the plain
// text or, with the style "textFormat" "html", the document's HTML. It maps
// the decoration's attributes to the WTextEdit, filters Return and Tab by
// "wantReturns" and "wantTabs", exchanges cursors with the runtime (in a
// rich field as positions in the HTML) and carries the rich-text commands.
// It has no line-edit editor.
class FTextEdit : public FWidget, public TextEditHost {
    Q_OBJECT
public:
    // Positions between a document's plain text and its HTML export, so that
    // the runtime's "cursor" and "cursor2" refer to the HTML it holds. The
    // plain text rebuilt from the HTML is exactly the document's
    // toPlainText(): every character or entity is one character, each block
    // (paragraph, list item, heading) after the first starts with a line
    // break, "br" is one, except the one that stands for an empty
    // paragraph, and an image is one.
    class miniHtmlParser {
    public:
        // The plain text is not consulted: it is rebuilt from the HTML.
        miniHtmlParser(QString const& plain, QString const& html);

        // Each output is written only when its position lies in the text:
        // callers pass the unconverted positions in them.
        // A plain position maps to the HTML index right after the source of
        // the character before it (0: where the first block's text begins).
        void convertPlainToHTMLCursor(int start, int end, int& htmlStart, int& htmlEnd) const;
        // An HTML index maps to the number of plain characters before it.
        void convertHTMLtoPlainCursor(int start, int end, int& plainStart, int& plainEnd) const;

        QString const& rebuiltText() const { return m_rebuilt; }

    private:
        int plainToHtml(int plain) const;

        // Plain characters before each HTML index (one more entry than the
        // HTML has characters).
        QVector<int> m_plainBefore;
        int m_contentStart = 0;
        QString m_rebuilt;
    };

    using listType = RichTextFormat::ListType;

    FTextEdit(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration, QWidget* parent);

    // Null while there is no widget.
    WTextEdit* getWTextEdit() const;
    WTextEditWithSearch* getContainer() const;
    bool isHtml() const;
    QFont const& currentFont() const { return m_currentFont; }

    // ---- FWidget ----------------------------------------------------------------
    void updateAttribute(char const* name, QString const& value) override;
    bool hasFocus() const override;
    bool editsText() const override { return true; }
    void editCopy() const override;
    void editCut() const override;
    void editPaste() const override;
    void setWidgetFrame(bool on) override;
    void setWidgetBackground(WColor const& color) const override;
    void askForValueValidation(bool withCursor) override;
    void setReadOnly(bool readOnly) override;
    void focusOut() override;
    void doApplyColor(WColor const& fg, WColor const& bg) const override;
    // The table item of the cell being edited repaints (focus changes).
    void repaintCellItem() const;
    void applyBackground(QPixmap const& pixmap, bool flag) const override;
    void applyLookAndFeel(QStyle* style) override;
    void updateCursor() const override;
    void setInsertMode(bool insert) override;
    bool handleLocalAccelerators(QKeyEvent* event) override;
    int getPixelWidth() const override;
    int getPixelHeight() const override;
    void copyToClipboard() const override;

    int getMinimumPixelWidth() const;
    int getMinimumPixelHeight() const;

    // ---- TextEditHost ----------------------------------------------------------
    FieldHost* fieldHost() override { return this; }
    int maxLength() const override;
    QString stretch() const override;
    bool isHtmlMode() const override { return isHtml(); }
    void requestFocusAt(int plainPosition) override;
    bool watchesTouch() const override;
    int minimumPixelWidth() const override;
    int minimumPixelHeight() const override;
    QObject* cellContainer() override;

    // ---- Rich text ------------------------------------------------------------------
    void setListType(listType kind);
    bool isTextListBullet() const;
    bool isTextListDecimal() const;

public slots:
    void currentCharFormatChanged(QTextCharFormat const& format);
    void richTextBold();
    void richTextUnderline();
    void richTextItalic();
    void richTextAlignLeft();
    void richTextAlignRight();
    void richTextAlignCenter();
    void richTextAlignJustify();
    void richTextListBullet();
    void richTextListDecimal();
    void richTextIncreaseFontSize();
    void richTextDecreaseFontSize();
    void richTextIncreaseIndent();
    void richTextDecreaseIndent();
    void updateREViews();
    // A tool box button or a rich-text action: the command, then the touch
    // (character toggles) or the views' states (alignment, lists). The
    // one-command slots above are the adapter's named rich-text operations
    // for whoever calls the field by slot name.
    void runRichTextCommand(RichTextFormat::Command command);
    void giveRuntimeFocusBack();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QWidget* pasteTarget() const override;

private:
    AuiTextEdit const* textEditNode() const;
    // Return and Tab: inserted when the decoration wants them, else offered
    // to the actions; consumed either way.
    bool filterLineKey(QKeyEvent* event, bool wanted, QString const& insert);
    void applyScrollBars(QString const& value);
    // The runtime's positions for the widget's selection.
    void runtimeSelection(int* start, int* end) const;

    QPointer<WTextEditWithSearch> m_container;
    QPointer<WTextEdit> m_textEdit;
    QFont m_currentFont;
    bool m_ignoreCursor;
    bool m_windowActive = false;
};

#endif
