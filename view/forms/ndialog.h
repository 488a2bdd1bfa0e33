#ifndef ZEL_NDIALOG_H
#define ZEL_NDIALOG_H

#include "view/tree/schema/auidialogs.h"

#include <QHash>
#include <QObject>

class NDialogInfo;

// The interactive statement the runtime runs in a window (input, construct,
// display array, input array). It has no widget of its own: its "active"
// attribute decides whether its window takes input, and its DialogInfo child
// tells which fields want a change event at once. An active dialog owns its
// window's dialog action panel. Every dialog gets the client's local actions
// (copy, paste, field and row moves ...).
class NDialog : public QObject, public AuiDialog {
    Q_OBJECT
public:
    NDialog(View* view, Shared<Node> const& parent, int id);
    ~NDialog() override;

    void destroy() override;
    void checkWidgetDestroyed(QWidget*) override {}
    // A DialogInfo child becomes the dialog info, replacing an earlier one.
    void registerChild(Shared<Node> const& child) override;
    // The row actions of the tables of the window's current form.
    void init() override;
    // Reacts to "active"; every other attribute is only stored.
    void updateAttribute(char const* name, QString const& value) override;
    bool hasFixedFontInCompatMode() const override { return false; }
    // Applies an "active" received before the widgets existed.
    void createWidget() override;
    // A traditional window's dialog writes in its widget's font.
    QFont getDefaultFont() const override;
    // Under QA automation, a child action "qa_dialog_ready" is pressed once
    // the window is ready: first when the session is idle, then every
    // 500 ms; the eleventh failure is reported.
    void afterChildrenCreation() override;

    // Whether the field with that AUI id has an on-change trigger. An answer
    // found in the dialog info is kept for the dialog's life; an id without
    // field info answers false and is looked up again next time.
    bool isFieldOnChange(int fieldId);
    Shared<NDialogInfo> const& getDialogInfo() const { return m_dialogInfo; }

    static int const ReadyChecks = 11;
    static int const ReadyRetryDelay = 500;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void checkReady();

    int m_readyTimer = 0;
    Shared<NDialogInfo> m_dialogInfo;
    int m_qaActionId = 0;
    QHash<int, bool> m_onChangeCache;
    int m_readyRetries = 0;
};

#endif
