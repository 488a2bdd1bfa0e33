/*
 * Adapts a base style in three places: the focus frame margin, the size of combo boxes and line
 * edits, and a few style hints. Other requests go through QProxyStyle to the base style, while the
 * adapted sizes come from a separate QCommonStyle member.
 */
#include "exe-monitor/monitor/zelmacstyle.h"

#include <QStyleOption>

ZELMacStyle::ZELMacStyle(QStyle* base)
    : QProxyStyle(base)
    , m_VCardMime(new VCardMime)
{
}

ZELMacStyle::~ZELMacStyle() = default;

int ZELMacStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const int value = QProxyStyle::pixelMetric(metric, option, widget);
    return metric == PM_FocusFrameHMargin ? value - 1 : value;
}

QSize ZELMacStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                    const QWidget* widget) const
{
    // The width comes from the common style and the height from the base style: 90x20 and 100x26
    // give 90x26.
    if (type == CT_ComboBox) {
        const QSize common = m_Common.sizeFromContents(type, option, size, widget);
        return QSize(common.width(), QProxyStyle::sizeFromContents(type, option, size, widget).height());
    }
    if (type == CT_LineEdit)
        return m_Common.sizeFromContents(type, option, size, widget);
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int ZELMacStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_ItemView_ArrowKeysNavigateIntoChildren:
        return 1;
    case SH_EtchDisabledText:
    case SH_DitherDisabledText:
        return 0;
    // The colour is taken from the option's palette; without an option the base style answers.
    case SH_Table_GridLineColor:
        if (option)
            return int(option->palette.brush(QPalette::Current, QPalette::Midlight).color().rgb());
        break;
    default:
        break;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

#include "moc_zelmacstyle.cpp"
