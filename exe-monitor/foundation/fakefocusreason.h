/*
 * Mirrors Qt's focus reasons in a gadget enum with equal values, so a Qt::FocusReason can be cast
 * to it and looked up by name through QMetaEnum.
 */
#ifndef ZEL_FAKEFOCUSREASON_H
#define ZEL_FAKEFOCUSREASON_H

#include <QObject>

// Qt's focus reasons with a meta-object, so that traces can name them.
class FakeFocusReason {
    Q_GADGET
public:
    FakeFocusReason() = delete;
    enum MyFocusReason {
        MouseFocusReason = Qt::MouseFocusReason,
        TabFocusReason = Qt::TabFocusReason,
        BacktabFocusReason = Qt::BacktabFocusReason,
        ActiveWindowFocusReason = Qt::ActiveWindowFocusReason,
        PopupFocusReason = Qt::PopupFocusReason,
        ShortcutFocusReason = Qt::ShortcutFocusReason,
        MenuBarFocusReason = Qt::MenuBarFocusReason,
        OtherFocusReason = Qt::OtherFocusReason,
        NoFocusReason = Qt::NoFocusReason
    };
    // Lets QMetaEnum turn the value of Qt::TabFocusReason into the text "TabFocusReason".
    Q_ENUM(MyFocusReason)
};

#endif
