#ifndef ZEL_ZELMACSTYLE_H
#define ZEL_ZELMACSTYLE_H

#include "exe-monitor/foundation/vcardmime.h"

#include <QCommonStyle>
#include <QProxyStyle>

#include <memory>

// The program's application style: the desktop's own style with a few
// hints and metrics of the client's look, and the owner of the vCard
// converter. main installs it once.
class ZELMacStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Refines the given style (owned), or the desktop's default one.
    explicit ZELMacStyle(QStyle* base = nullptr);
    ~ZELMacStyle() override;

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

    // The focus frame that follows the focus widget; this program attaches
    // none, so it is always null.
    QWidget* focusWidget() const { return nullptr; }

private:
    QCommonStyle m_Common;
    std::unique_ptr<VCardMime> m_VCardMime;
};

#endif
