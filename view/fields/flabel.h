#ifndef ZEL_FLABEL_H
#define ZEL_FLABEL_H

#include "view/fields/fwidget.h"

class WLabel;

// The adapter of a Label: a read-only WLabel that shows the value (or the
// standalone label's text) through the decoration's Items. It has no
// editor; its alignment does not follow the focus.
class FLabel : public FWidget {
    Q_OBJECT
public:
    // The holder is null for a standalone label.
    FLabel(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration, QWidget* parent);

    WLabel* label() const;

    void updateAttribute(char const* name, QString const& value) override;
    void afterUpdateDone() override;
    // The colours follow a change of the selected state at once.
    void setSelected(bool selected) override;
    void updateAlignment() const override;
    int getFrameWidth() const override;

public slots:
    // The shown text; never a password field's.
    void copyToClipboard() const override;

private:
    bool m_alignmentChanged = false;
};

#endif
