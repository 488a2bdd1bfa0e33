#ifndef ZEL_NIMAGE_H
#define ZEL_NIMAGE_H

#include "view/tree/schema/auiitems.h"

// The Image element, in one of two roles: the decoration of a value holder,
// whose value names the picture, or standalone in a layout container, where
// its own "image" names the picture and it owns its adapter. Its "stretch"
// ("none" unless sent) lets it grow with its container.
class NImage : public AuiImage {
public:
    NImage(View* view, Shared<Node> const& parent, int id);
    ~NImage() override;

    bool isStandalone() const { return m_standalone; }
    FWidget* getOwnAdapter() const { return m_ownAdapter; }

    void destroy() override;
    void createWidget() override;
    void updateAttribute(char const* name, QString const& value) override;
    void afterUpdateDone() override;
    void applyStyle(int* state) override;
    void updateStyle(int* state) override;
    void applyColor(WColor const& text, WColor const& background) override;
    bool hasTransparentBackground() const override { return m_standalone; }
    void getNodeStretch(StretchPolicy& x, StretchPolicy& y) override;

    // Pictures for the background are never shown: the Node handlers turn
    // them into a pixmap that goes nowhere.
    void setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type) override;
    void setSVG(QByteArray const& data, QString const& name, bool background, pixmapType type) override;
    void setSVGByFile(QString const& fileName, QString const& name, bool background, pixmapType type) override;
    void setMovie(QByteArray const& data, QString const& name, bool background, pixmapType type) override;

    FWidget* renderOneElement(Shared<FormElement> const& holder, QWidget* parent) override;
    // A cell's picture, even under "imageContainerType" "browser": a cell
    // shows no page.
    FWidget* renderTableItem(Shared<NValue> const& value, TablePrivate* strategy, int column) override;

private:
    // The style's "imageContainerType" "browser": the value is the address
    // of a page to show, not a picture.
    bool isBrowser() const;

    FWidget* m_ownAdapter = nullptr;
    bool m_standalone;
};

#endif
