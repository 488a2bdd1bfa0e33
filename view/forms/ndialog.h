#ifndef ZEL_NDIALOG_H
#define ZEL_NDIALOG_H

#include "view/tree/schema/auidialogs.h"

#include <QHash>

class NDialogInfo;

// The interactive statement the runtime runs in a window (input, construct,
// display array, input array). It has no widget of its own: its "active"
// attribute decides whether its window takes input, and its DialogInfo child
// tells which fields want a change event at once. An active dialog owns its
// window's dialog action panel. Every dialog gets the client's local actions
// (copy, paste, field and row moves ...).
class NDialog : public AuiDialog {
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

    // Whether the field with that AUI id has an on-change trigger. An answer
    // found in the dialog info is kept for the dialog's life; an id without
    // field info answers false and is looked up again next time.
    bool isFieldOnChange(int fieldId);
    Shared<NDialogInfo> const& getDialogInfo() const { return m_dialogInfo; }

private:
    Shared<NDialogInfo> m_dialogInfo;
    QHash<int, bool> m_onChangeCache;
};

#endif
