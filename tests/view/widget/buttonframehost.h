#ifndef ZEL_TESTS_BUTTONFRAMEHOST_H
#define ZEL_TESTS_BUTTONFRAMEHOST_H

#include "tests/view/widget/choicehost.h"
#include "view/widget/wbuttonframe.h"

// The adapter of a field shown as a line edit with a button (DateEdit,
// ButtonEdit): an editor width computed on demand and counted, the editor
// it was handed and the field's "scaleIcon" style.
class ButtonFrameTestHost : public ChoiceHost, public ButtonFrameHost {
public:
    explicit ButtonFrameTestHost(QString const& scale = QString()) : scaleIcon(scale) {}

    QString styleAttribute(QString const& name) const override
    {
        return name == QLatin1String("scaleIcon") ? scaleIcon : QString();
    }
    FieldHost* fieldHost() override { return this; }
    void setEditor(WLineEdit* e) override { editor = e; }
    int getCachedEditorPixelWidth() override
    {
        if (cached == -1) {
            cached = editorWidth;
            ++computed;
        }
        return cached;
    }
    void forgetEditorPixelWidth() override { cached = -1; }

    QString scaleIcon;
    WLineEdit* editor = nullptr;
    int editorWidth = 90;
    int cached = -1;
    int computed = 0;
};

#endif
