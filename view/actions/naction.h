#ifndef ZEL_NACTION_H
#define ZEL_NACTION_H

#include "view/tree/schema/auiactions.h"

class QSvgRenderer;

// An action a Dialog offers. Its button (the default view) lives in the
// dialog action panel of its window; this class carries the runtime's
// attribute changes to that button and unregisters the action when it goes.
class NAction : public AuiAction {
public:
    NAction(View* view, Shared<Node> const& parent, int id);
    static Node* buildNode(View* view, Shared<Node> const& parent, int id);

    void destroy() override;
    void updateAttribute(char const* name, QString const& value) override;
    void setFocus() override;
    void showNode() override;
    void hideNode() override;
    bool hasFixedFontInCompatMode() const override { return false; }
    void setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type) override;
    void setSVG(QByteArray const& data, QString const& name, bool background, pixmapType type) override;
    void setSVGByFile(QString const& fileName, QString const& name, bool background, pixmapType type) override;

private:
    // The dialog action panel of the own window; null without one.
    ActionFrame* dialogPanel();
    void keepSvg(QSvgRenderer& renderer, QString const& name, bool background, pixmapType type);
};

#endif
