#ifndef ZEL_STATUSBAR_H
#define ZEL_STATUSBAR_H

#include "view/tree/shared.h"
#include "view/widget/wcolor.h"
#include "view/windows/wmessagebox.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

class NMessage;
class Node;
class QStatusBar;
class QStyle;
class QToolButton;
class View;

// A text panel of a status bar, and the label of the traditional mode's
// message lines. Without text it shows one blank, so that it keeps its
// height, and text() answers a null string.
class StatusLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString paletteForegroundColor READ paletteForegroundColor)
    Q_PROPERTY(QString paletteBackgroundColor READ paletteBackgroundColor)
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(int compatRow READ compatRow WRITE setCompatRow)
public:
    // The traditional mode's label (row 0); the flag has no effect.
    StatusLabel(QWidget* parent, QString const& name, bool flag);
    // A status-bar panel; an invalid background is transparent.
    StatusLabel(QWidget* parent, QString const& name, WColor const& foreground, WColor const& background);

    void setText(QString const& text);
    void setEmptyText();
    QString text() const;
    int compatRow() const { return m_compatRow; }
    void setCompatRow(int row) { m_compatRow = row; }
    // At least one character wide and one line high, whatever the text.
    QSize minimumSizeHint() const override;
    QString paletteForegroundColor() const;
    QString paletteBackgroundColor() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_compatRow;
    bool m_empty = false;
};

// Fills the status bar of a window (or of a container's main window) with
// the comment, message and error panels laid out by the owner's style
// "statusBarType", and an insert-mode indicator. A text of several lines
// shown as a status tip shows its first line and an arrow button that opens
// the whole text in a box.
class StatusBar : public QObject {
    Q_OBJECT
public:
    // The parent defaults to the owner's widget, which must be a main window.
    StatusBar(bool sizeGrip, View* view, Shared<Node> const& owner, QWidget* parent);
    ~StatusBar() override;

    void displayMessage(Shared<NMessage> const& message);
    void displayError(Shared<NMessage> const& message);
    void updateMessage(Shared<NMessage> const& message, StatusLabel* label);
    void displayComment(QString const& text);

    // Releases the owner. While a status-tip box runs, the box is ended and
    // the status bar deletes itself once it returned (true); otherwise the
    // caller deletes it (false).
    bool destroy();
    void applyLookAndFeel(QStyle* style);

    QStatusBar* statusBar() const { return m_statusBar; }
    StatusLabel* errorLabel() const { return m_errorLabel; }
    StatusLabel* messageLabel() const { return m_messageLabel; }
    StatusLabel* commentLabel() const { return m_commentLabel; }
    StatusLabel* insertLabel() const { return m_insertLabel; }
    QToolButton* messageButton() const { return m_messageButton; }
    QToolButton* errorButton() const { return m_errorButton; }
    QToolButton* commentButton() const { return m_commentButton; }
    // The status-tip box while it runs.
    WMessageBox* getMessageBox() const { return m_openBox; }

public slots:
    void showCommentStatusTip();
    void showMessageStatusTip();
    void showErrorMessageStatusTip();

private:
    enum Panel { Comment = 1, Message = 2, Error = 4 };
    void init(bool sizeGrip, QWidget* parent);
    QWidget* addPanel(QWidget* container, int roles);
    void showStatusTip(QString const& title, QString const& text, bool error);
    void showTextIn(StatusLabel* label, QToolButton* button, QString const& text, QString const& position,
                    char const* slot);

    View* m_view;
    QStatusBar* m_statusBar = nullptr;
    StatusLabel* m_errorLabel = nullptr;
    StatusLabel* m_messageLabel = nullptr;
    StatusLabel* m_commentLabel = nullptr;
    QString m_errorText;
    QString m_messageText;
    QString m_commentText;
    StatusLabel* m_insertLabel = nullptr;
    QToolButton* m_commentButton = nullptr;
    QToolButton* m_messageButton = nullptr;
    QToolButton* m_errorButton = nullptr;
    bool m_deleteWhenBoxCloses = false;
    Shared<Node> m_owner;
    QPointer<WMessageBox> m_openBox;
    QString m_prefix;
    WColor m_foreground;
    WColor m_background;
};

#endif
