#ifndef ZEL_NLABEL_H
#define ZEL_NLABEL_H

#include "view/tree/schema/auiitems.h"

// The Label element, in one of two roles: the decoration of a value holder
// (a read-only field showing the value, mapped to a text by its Item
// children), or standalone in a layout container, where it shows its own
// "text" and owns its adapter, as no holder stands above it.
class NLabel : public AuiLabel {
public:
    NLabel(View* view, Shared<Node> const& parent, int id);
    ~NLabel() override;

    bool isStandalone() const { return m_standalone; }
    FWidget* getOwnAdapter() const { return m_ownAdapter; }

    void destroy() override;
    void init() override;
    void createWidget() override;
    void updateAttribute(char const* name, QString const& value) override;
    void afterUpdateDone() override;
    void afterChildrenCreation() override;
    void applyStyle(int* state) override;
    void updateStyle(int* state) override;
    void applyColor(WColor const& text, WColor const& background) override;
    void applyBackground(QPixmap const& image, bool flag) override;
    bool hasTransparentBackground() const override;

    FWidget* renderOneElement(Shared<FormElement> const& holder, QWidget* parent) override;
    // The text of the first Item whose name is the value; else the value.
    QString getValueToDisplay(QString const& value) const override;

private:
    FWidget* m_ownAdapter = nullptr;
    bool m_standalone;
};

#endif
