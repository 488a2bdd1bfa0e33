#ifndef ZEL_NBUTTON_H
#define ZEL_NBUTTON_H

#include "view/tree/schema/auiitems.h"
#include "view/widget/wlabel.h"

#include <QObject>

#include <memory>

class NButtonPrivate;
class QSvgRenderer;

// The Button element: a button placed on a form like a field, without a
// value. Its look comes from one strategy, chosen from the style's
// `buttonType` when the widget is made: a push button, a link or a command
// link. The link button's label reaches the node as its LabelOwner.
class NButton : public QObject, public AuiButton, public LabelOwner {
    Q_OBJECT
public:
    NButton(View* view, Shared<Node> const& parent, int id);
    ~NButton() override;

    // Null until the widget is made.
    NButtonPrivate* strategy() const { return m_private.get(); }

    void destroy() override;
    void init() override;
    void setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type) override;
    void setSVG(QByteArray const& data, QString const& name, bool background, pixmapType type) override;
    void setSVGByFile(QString const& fileName, QString const& name, bool background, pixmapType type) override;
    void setAccessibleProperties() override;
    QString getExplicitName() override;
    void focusOut() override;
    void setFocus() override;
    bool handleLocalAccelerators(QKeyEvent* event) override;
    QString getStyleProperty(SA_Name n, int* state) const override;
    void applyStyleTo(QWidget* widget, int* state) override;
    void updateStyle(int* state) override;
    void createWidget() override;
    void applyBackground(QPixmap const& image, bool flag) override;
    void applyColor(WColor const& text, WColor const& background) override;
    void updateAttribute(char const* name, QString const& value) override;

    // LabelOwner, for the link button.
    QObject* ownerObject() override { return this; }
    QString accessibleName() const override { return getAUIName(); }
    QString accessibleDescription() const override { return getAUIComment(); }
    QString sizePolicy() const override { return getAUISizePolicy(); }
    void scheduleSizeFix(QWidget* widget) override;
    QMenu* createContextMenu(QWidget* parent) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void clicked();

private:
    void applySVG(QSvgRenderer& renderer, QString const& name, pixmapType type);

    std::unique_ptr<NButtonPrivate> m_private;
};

// The push-button strategy, and the base of the other two. It holds one
// reference on its node, which the node's destroy() releases by deleting
// the strategy.
class NButtonPrivate {
public:
    explicit NButtonPrivate(Shared<NButton> const& node);
    virtual ~NButtonPrivate();

    QWidget* widget() const { return m_widget; }

    // Makes the widget under the parent and connects its click to the node.
    virtual QWidget* createWidget(QWidget* parent, QString const& name);
    virtual void setEnabled(bool enabled);
    virtual void setText(QString const& text);
    // The tool tip (with the accelerator) and the runtime's own comment.
    virtual void setComment(QString const& tip, QString const& raw);
    virtual void setAccessibleDescription(QString const& description);
    virtual void setAccessibleName(QString const& name);
    virtual void applyPixmap(QPixmap const& pixmap, QString const& name, Node::pixmapType type);
    virtual void setPixmap(QPixmap const& pixmap, QString const& name, Node::pixmapType type);
    virtual void setSVG(QSvgRenderer& renderer, QString const& name, Node::pixmapType type);
    // The button takes the runtime's focus.
    virtual void setExtraFocus();
    virtual void setFlat(bool flat);
    virtual bool isEnabled() const;
    virtual bool hasFocus() const;
    virtual bool hasWidgetAlreadyBeenShown() const;
    virtual void setFixedSizeDependsOnImage(bool depends);
    virtual void setName(QString const& name);
    virtual void setStyleSheet(QString const& sheet);
    virtual QString styleSheet() const;
    // Whether the node's style (font, frame, background) reaches the widget.
    virtual bool mustApplyStyle() const;
    // The style's scaleIcon changes the size of the pictures.
    bool scalesIcon() const;

protected:
    // The pixel size of `scaleIcon` ("yes": the default icon height, as
    // height only); 0 when the icon keeps its size.
    int iconScale(bool* toIconHeight) const;

    Shared<NButton> m_node;
    QPointer<QWidget> m_widget;
};

// A command link: a title with the comment as description below it.
class NButtonPrivateCommandLink : public NButtonPrivate {
public:
    using NButtonPrivate::NButtonPrivate;

    QWidget* createWidget(QWidget* parent, QString const& name) override;
    void setText(QString const& text) override;
    void setComment(QString const& tip, QString const& raw) override;
    void applyPixmap(QPixmap const& pixmap, QString const& name, Node::pixmapType type) override;
    void setExtraFocus() override {}
    void setFlat(bool) override {}
    bool hasWidgetAlreadyBeenShown() const override { return true; }
    void setFixedSizeDependsOnImage(bool) override {}
    void setName(QString const&) override {}
    void setStyleSheet(QString const&) override {}
    QString styleSheet() const override { return QString(); }
    bool mustApplyStyle() const override { return false; }
};

// A link: the text as a hyperlink in a label, no picture.
class NButtonPrivateLink : public NButtonPrivate {
public:
    using NButtonPrivate::NButtonPrivate;

    QWidget* createWidget(QWidget* parent, QString const& name) override;
    void setEnabled(bool enabled) override;
    void setText(QString const& text) override;
    void setPixmap(QPixmap const&, QString const&, Node::pixmapType) override {}
    void setSVG(QSvgRenderer&, QString const&, Node::pixmapType) override {}
    void setExtraFocus() override {}
    void setFlat(bool) override {}
    bool isEnabled() const override;
    bool hasWidgetAlreadyBeenShown() const override { return true; }
    void setFixedSizeDependsOnImage(bool) override {}
    void setName(QString const&) override {}
    void setStyleSheet(QString const&) override {}
    QString styleSheet() const override { return QString(); }
};

#endif
