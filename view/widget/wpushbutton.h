#ifndef ZEL_WPUSHBUTTON_H
#define ZEL_WPUSHBUTTON_H

#include "view/widget/buttonhost.h"
#include "view/widget/sizefixable.h"

#include <QPushButton>

#include <memory>

// The push button of Button nodes and of the Rip button fields, and the base
// of the action button. Its node decides its accessible texts, its flat look
// and its size policy; in a character-cell window its size follows the
// node's width in cells. The text is aligned by a style sheet, so that a
// node's style update, which clears style sheets, is followed by
// applyStyleSheet().
class WPushButton : public QPushButton, public SizeFixable {
    Q_OBJECT
    Q_PROPERTY(QString imageName READ imageName)
    Q_PROPERTY(bool shown READ isVisible)
    Q_PROPERTY(QString paletteForegroundColor READ paletteForegroundColor)
    Q_PROPERTY(QString paletteBackgroundColor READ paletteBackgroundColor)
    Q_PROPERTY(int commonMinimumHeight READ commonMinimumHeight)
public:
    // Common minimum height of every push button, -1 until computed; the
    // default font's change resets it.
    static int ms_MinimumHeight;

    // An action button (actionButton) takes no size policy of its node.
    WPushButton(QWidget* parent, QString const& name, std::unique_ptr<ButtonHost> host, bool actionButton,
                Qt::Alignment alignment);

    ButtonHost& host() const { return *m_host; }

    // The image shown, its name already normalised by the node. The
    // placeholder shown while the file is on its way changes no size; the
    // real picture makes a button sized by it measure itself again.
    void setImageName(QString const& name, bool placeholder);
    QString imageName() const { return m_imageName; }
    virtual void setText(QString const& text);
    void applyStyleSheet();

    // Whether the size waits for the real image; the node sets it when an
    // image is named before the first show.
    void setFixedSizeDependsOnImage(bool depends) { m_sizeDependsOnImage = depends; }
    bool fixedSizeDependsOnImage() const { return m_sizeDependsOnImage; }
    bool hasFixedSizePolicy() const { return m_fixedPolicy; }
    bool hasBeenShown() const { return m_shownOnce; }

    // Width and height for content of at least (width, height).
    void sizeHintInt(int width, int height, int& outWidth, int& outHeight) const;
    int getMinimumWidth() const;
    // Computed once per process from a button showing "M" and the placeholder.
    static int getCommonMinimumHeight(QPixmap const& placeholder);
    int commonMinimumHeight() const { return getCommonMinimumHeight(m_host->placeholderPixmap()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    QString paletteForegroundColor() const;
    QString paletteBackgroundColor() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    static QSize fixedPolicyLimits(QSize size);
    // Push-button margin plus the style's default frame width.
    int marginAndFrame() const;

private:
    QString m_imageName;
    std::unique_ptr<ButtonHost> m_host;
    QString m_sizePolicy;
    bool m_sizeDependsOnImage;
    bool m_fixedPolicy = false;
    bool m_shownOnce = false;
    Qt::Alignment m_alignment;
};

#endif
