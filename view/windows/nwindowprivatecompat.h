#ifndef ZEL_NWINDOWPRIVATECOMPAT_H
#define ZEL_NWINDOWPRIVATECOMPAT_H

#include "view/windows/nwindowprivate.h"

#include <QPointer>

class CompatWGrid;
class StatusLabel;

// The strategy of a window of the traditional mode: a framed character-cell
// grid placed on the user interface's grid at the window's cell position,
// with the message, error and comment lines drawn as labels on given lines.
class NWindowPrivateCompat : public NWindowPrivate {
public:
    explicit NWindowPrivateCompat(Shared<Node> const& node);

    // The window's grid; null when the window is not a direct child of the
    // user interface.
    QWidget* createWidget() override;
    int getMode() const override { return 1; }
    WBaseGrid* getGrid() const override;
    void destroy() override;
    void afterChildrenCreation() override;
    void applyColor(WColor const& foreground, WColor const& background) override;
    void checkResize() override;
    void setCurrentForm(QWidget* formWidget) override;
    void eventuallyAddGridSpacers(bool& spacerX, bool& spacerY) override;
    void resetCurrentWindow() const override;
    void setMessage(Shared<NMessage> const& message) override;
    void setError(Shared<NMessage> const& message) override;
    void setComment(Shared<Node> const& node, QString const& text) override;
    void displayCompatMessage(Shared<NMessage> const& message, StatusLabel* label, int line);

    // The line a comment stands on for a "commentLine" value, in a window of
    // the given height.
    static int commentLineFor(int commentLine, int windowHeight);
    // The error line for an "errorLine" value: a negative one counts back
    // from the user interface's height (25 when that is no number).
    static int errorLineFor(int errorLine, QString const& interfaceHeight);

    StatusLabel* messageLabel() const { return m_messageLabel; }
    StatusLabel* commentLabel() const { return m_commentLabel; }
    StatusLabel* errorLabel() const { return m_errorLabel; }

private:
    int border() const;
    void doResize();
    void doResizeForm(QWidget* formWidget);

    CompatWGrid* m_grid = nullptr;
    StatusLabel* m_menuCommentLabel = nullptr;
    StatusLabel* m_menuFakeLabel = nullptr;
    StatusLabel* m_messageLabel = nullptr;
    StatusLabel* m_errorLabel = nullptr;
    StatusLabel* m_commentLabel = nullptr;
    QPointer<QWidget> m_currentForm;
    bool m_errorShown = false;
};

#endif
