#ifndef ZEL_WLINEEDIT_H
#define ZEL_WLINEEDIT_H

#include "view/widget/fieldhost.h"

#include <QLineEdit>
#include <QPoint>
#include <QValidator>

class WLineEdit;

// Keeps a line edit's text within the field's maximum length in the field's
// length units (bytes of the session's encoding, or characters) and applies
// the field's case shift. It never rejects: what is too long is cut at its
// end, so typing and pasting stay within the limit silently.
class MaxLengthValidator : public QValidator {
    Q_OBJECT
public:
    MaxLengthValidator(WLineEdit* lineEdit, FieldHost* host);
    State validate(QString& text, int& pos) const override;

private:
    WLineEdit* m_lineEdit;
    FieldHostPointer m_host;
};

// The single-line editor of Edit fields and of the editors inside date,
// spin and combo boxes. The runtime owns the focus and the value: the widget
// takes the keyboard focus only while its field is the current one, steers
// typing by the field's input picture ("X" any character, "A" a letter, "#" a
// digit, anything else a literal) and reports every change to its adapter.
class WLineEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString paletteForegroundColor READ paletteForegroundColor)
    Q_PROPERTY(QString paletteBackgroundColor READ paletteBackgroundColor)
    Q_PROPERTY(QString markedText READ selectedText)
    Q_PROPERTY(bool edited READ isModified)
public:
    WLineEdit(QWidget* parent, QString const& name, FieldHost* host);

    // The field's maximum length in length units; below 1 means none.
    int lengthLimit() const { return m_maxLength; }
    void setLengthLimit(int limit) { m_maxLength = limit; }
    // A spin box owns this editor and checks lengths itself.
    void setNoLengthValidator(bool on) { m_noLengthValidator = on; }

    // Picture editing.
    static QString createMask(QString const& picture);
    // Whether the first character of `text` fits the picture at `pos`.
    static bool match(QString const& picture, QString const& text, int pos);
    void setPictureSelection(int start, int length);
    void setSelection(int start, int length, bool usePicture = true);
    // The value, padded with the picture's template; adapters call this one.
    void setText(QString const& text);

    // Typing, limits and clipboard.
    bool internalKeyPressEvent(QKeyEvent* event);
    void handlePicture(QKeyEvent* event, QString const& picture);
    void installMaxLengthValidator();
    void setReadOnly(bool readOnly);
    void pasteWithPicture(QString const& text, QString const& picture, bool fromEmptyMask);
    void cutWithPicture(QString const& picture);
    // True when the key stays in the line edit rather than being offered to
    // the accelerators (style "localAccelerators").
    bool handleLocalAccelerators(QKeyEvent* event) const;
    bool isAutoNextArmed() const { return m_autoNextTimer != 0; }

    // Cursor, selection and focus as the runtime decides them.
    void setCursorPosition(int pos);
    void reallySetCursor();
    // Start is the anchor and end the cursor; false without a selection.
    bool getSelection(int* start, int* end) const;
    bool hasFocus() const;
    void setFocus(Qt::FocusReason reason);
    void handleClick(QMouseEvent* event);
    bool inSelection(QPoint const& point) const;
    bool hasDragActive() const;
    void checkDragEnded(int before);

    QSize sizeHint() const override;
    virtual int frameWidth() const;

    QString paletteForegroundColor() const;
    QString paletteBackgroundColor() const;

public slots:
    // Replace QLineEdit's slots of the same names, which the standard context
    // menu reaches by name.
    void selectAll();
    void deselect();
    void paste();
    void paste(QString const& text);
    void cut();
    void onTextChanged(QString const& text);
    bool focusNextPrevChild(bool next) override;
    // While it has the focus, tells the field whether text is selected.
    void updateLocalActionViews();

signals:
    void dragEnded();
    // The value is full (picture or length) and the field moves on by itself.
    void autoNextReached();

protected:
    virtual void appleKeyPressEvent(QKeyEvent* event);
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool isComboBoxEdit() const;
    bool isDisplayArrayRow() const;
    bool isInTableView() const;
    bool isPictureTyping() const;
    QString shifted(QString const& text) const;
    int dragObjectCount() const;
    void armAutoNext();

    FieldHostPointer m_host;
    int m_requestedCursor = 0;
    bool m_noLengthValidator = false;
    bool m_focusPolicyToggling = false;
    // Set while a key converted by the case shift is delivered again, so that
    // overwrite deletes once per typed character.
    bool m_redelivering = false;
    MaxLengthValidator* m_lengthValidator = nullptr;
    int m_maxLength = -1;
    int m_dragCount = 0;
    int m_dragCountAtPress = 0;
    QPoint m_pressPosition{-1, -1};
    int m_autoNextTimer = 0;
};

#endif
