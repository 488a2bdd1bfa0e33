#ifndef ZEL_WCOMMANDLINKBUTTON_H
#define ZEL_WCOMMANDLINKBUTTON_H

#include "view/widget/buttonhost.h"

#include <QCommandLinkButton>

#include <memory>

// The command-link form of a Button node: a bold title above a description,
// sized for both.
class WCommandLinkButton : public QCommandLinkButton {
    Q_OBJECT
public:
    WCommandLinkButton(QWidget* parent, QString const& name, std::unique_ptr<ButtonHost> host);
    ~WCommandLinkButton() override;

    // Height of the description laid out beside the icon in a button w wide.
    int descriptionHeight(int w) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    QFont titleFont() const;
    QFont descriptionFont() const;
    int iconWidth() const;

    std::unique_ptr<ButtonHost> m_host;
};

#endif
