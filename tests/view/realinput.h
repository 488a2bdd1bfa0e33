#ifndef ZEL_TEST_REALINPUT_H
#define ZEL_TEST_REALINPUT_H

#include "tests/support/xdisplaysession.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <cstring>
#include <functional>
#include <memory>

// The key script's gestures made as real X input on the private display
// (XSession): xdotool presses the keys for the window that has the X
// server's keyboard focus and moves and presses the pointer where the
// window manager placed the widget, so that the X server and the window
// manager decide where they go (mnemonics, the primary selection, focus
// between windows, pop-ups' grabs). Real input reaches the client later:
// each gesture leaves an arrival to wait for (the X event that ends it,
// read by the client), and the play makes no other gesture before it came.
namespace KeyScript::RealInput {

// The X input events the client read, by kind: core events and the
// XInput 2 events Qt takes the pointer from have the same numbers.
class XEventCount : public QAbstractNativeEventFilter {
public:
    enum Kind { KeyPress = 2, KeyRelease = 3, ButtonPress = 4, ButtonRelease = 5, Motion = 6 };

    static XEventCount& instance()
    {
        static XEventCount* const count = [] {
            auto* const made = new XEventCount();
            QCoreApplication::instance()->installNativeEventFilter(made);
            return made;
        }();
        return *count;
    }
    int count(Kind kind) const { return m_counts.value(kind); }

    bool nativeEventFilter(QByteArray const& eventType, void* message, long*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        auto const* const bytes = static_cast<unsigned char const*>(message);
        int kind = bytes[0] & 0x7f;
        // A generic event (XInput 2): its own type is the 16 bits at 8.
        if (kind == 35) {
            quint16 type = 0;
            std::memcpy(&type, bytes + 8, sizeof type);
            kind = type;
        }
        if (kind >= KeyPress && kind <= Motion)
            ++m_counts[kind];
        return false;
    }

private:
    QMap<int, int> m_counts;
};

// What the last gesture waits for: its event read by the client (or the
// state it brings), by a deadline; a gesture whose event never came fails
// the play with what it waited for.
struct Arrival {
    std::function<bool()> came;
    QString what;
    QElapsedTimer since;
};
inline Arrival& arrival()
{
    static Arrival pending;
    return pending;
}

inline void awaitArrival(std::function<bool()> came, QString const& what)
{
    arrival() = {std::move(came), what, QElapsedTimer()};
    arrival().since.start();
}

// One more event of that kind than now, read by the client.
inline void awaitEvent(XEventCount::Kind kind, QString const& what)
{
    int const before = XEventCount::instance().count(kind);
    awaitArrival([kind, before] { return XEventCount::instance().count(kind) > before; }, what);
}

// Whether the last gesture's event came; empty `failure` unless it never
// came within 10 s.
inline bool arrived(QString* failure = nullptr)
{
    Arrival& pending = arrival();
    if (!pending.came || pending.came()) {
        pending.came = nullptr;
        return true;
    }
    if (pending.since.elapsed() > 10000) {
        if (failure)
            *failure = QStringLiteral("the client never got %1").arg(pending.what);
        pending.came = nullptr;
    }
    return false;
}

// The name xdotool gives the script's key: a character, a named key
// ("<Tab>"), Shift with a character or a named key ("<Shift+E>",
// "<Shift+Home>"), a line feed (Control+J); empty for a character typed
// by its text instead (xdotool type).
inline QString keyName(QString const& key)
{
    static QMap<QString, QString> const named{
        {"Tab", "Tab"},   {"Return", "Return"}, {"Escape", "Escape"}, {"Backspace", "BackSpace"},
        {"Down", "Down"}, {"Space", "space"},   {"Shift", "Shift_L"}, {"Control", "Control_L"},
        {"F6", "F6"},     {"F7", "F7"},         {"F8", "F8"},         {"Home", "Home"},
        {"End", "End"},   {"Linefeed", "ctrl+j"}};
    if (key.size() > 2 && key.startsWith(QLatin1Char('<')) && key.endsWith(QLatin1Char('>'))) {
        QString const inside = key.mid(1, key.size() - 2);
        if (inside.startsWith(QLatin1String("Shift+"))) {
            QString const shifted = inside.mid(6);
            return QStringLiteral("shift+") + (shifted.size() == 1 ? shifted.toLower() : named.value(shifted, shifted));
        }
        return named.value(inside, inside);
    }
    QChar const c = key.at(0);
    return c.isLetterOrNumber() && c.unicode() < 128 ? QString(c) : QString();
}

// Presses and releases the key (Alt held for a mnemonic) for the window
// that has the X server's keyboard focus; it arrives with its release.
inline void key(QString const& key, bool alt = false)
{
    awaitEvent(XEventCount::KeyRelease, QStringLiteral("the key ") + key);
    QString const name = keyName(key);
    if (name.isEmpty())
        XSession::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("0"), key.left(1)});
    else
        XSession::xdotool({QStringLiteral("key"), alt ? QStringLiteral("alt+") + name : name});
}

// Where the pointer goes for a gesture at `where` of the widget: its
// position on the screen as the window manager placed its window. Where
// the X server can tell the widget under the pointer (no pop-up of another
// window holds the pointer, no modal dialog blocks the window), the
// pointer goes on moving there until the widget has it under it, as the
// window manager may still be placing the window; elsewhere it goes once.
inline bool pointTo(QWidget* at, QPoint const& where)
{
    QWidget* const window = at->window();
    QWidget* const popup = QApplication::activePopupWidget();
    bool const held = popup && popup != window;
    bool const blocked = window->windowHandle() && QGuiApplication::modalWindow()
        && QGuiApplication::modalWindow() != window->windowHandle() && window->windowType() != Qt::Popup;
    if (held || blocked) {
        QPoint const global = at->mapToGlobal(where);
        XSession::xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
                           QString::number(global.y())});
        return true;
    }
    // A window behind another one is brought up, as a person makes the
    // window visible before clicking into it; the press gives it the focus.
    if (!window->isActiveWindow() && window->windowType() != Qt::Popup)
        XSession::xdotool({QStringLiteral("windowraise"), QString::number(window->winId())});
    QPoint const global = at->mapToGlobal(where);
    if (at->underMouse() && QCursor::pos() == global)
        return true;
    return XSession::pointerOver(at, where);
}

inline int buttonNumber(Qt::MouseButton button)
{
    return button == Qt::RightButton ? 3 : button == Qt::MiddleButton ? 2 : 1;
}

// A press, a release or a click of the button at `where` of the widget;
// each arrives with its last X event.
inline bool press(QWidget* at, Qt::MouseButton button, QPoint const& where)
{
    if (!pointTo(at, where))
        return false;
    awaitEvent(XEventCount::ButtonPress, QStringLiteral("a press"));
    XSession::xdotool({QStringLiteral("mousedown"), QString::number(buttonNumber(button))});
    return true;
}

inline bool release(QWidget* at, Qt::MouseButton button, QPoint const& where)
{
    if (at && !pointTo(at, where))
        return false;
    awaitEvent(XEventCount::ButtonRelease, QStringLiteral("a release"));
    XSession::xdotool({QStringLiteral("mouseup"), QString::number(buttonNumber(button))});
    return true;
}

inline bool click(QWidget* at, Qt::MouseButton button, QPoint const& where)
{
    if (!pointTo(at, where))
        return false;
    awaitEvent(XEventCount::ButtonRelease, QStringLiteral("a click"));
    XSession::xdotool({QStringLiteral("click"), QString::number(buttonNumber(button))});
    return true;
}

// The pointer moved with the button held: it arrives with the motion.
inline void moveTo(QWidget* at, QPoint const& where)
{
    QPoint const global = at->mapToGlobal(where);
    awaitEvent(XEventCount::Motion, QStringLiteral("a move"));
    XSession::xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

// Notches of the wheel over `where` of the widget (up when positive): the
// wheel's buttons 4 and 5, arriving with the turn the client made of them.
inline bool wheel(QWidget* at, QPoint const& where, int notches)
{
    if (!pointTo(at, where))
        return false;
    // Turns into a blocked window are read but go to no window.
    struct WheelCount : QObject {
        int turns = 0;
        bool eventFilter(QObject* receiver, QEvent* event) override
        {
            turns += event->type() == QEvent::Wheel && receiver->isWindowType();
            return false;
        }
    };
    auto const count = std::make_shared<WheelCount>();
    qApp->installEventFilter(count.get());
    int const wanted = qAbs(notches);
    int const releases = XEventCount::instance().count(XEventCount::ButtonRelease);
    awaitArrival(
        [count, wanted, releases] {
            return count->turns >= wanted
                || XEventCount::instance().count(XEventCount::ButtonRelease) >= releases + wanted;
        },
        QStringLiteral("a wheel turn"));
    XSession::xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(wanted),
                       QStringLiteral("--delay"), QStringLiteral("20"), notches > 0 ? QStringLiteral("4") : QStringLiteral("5")});
    return true;
}

// The window manager brings the window to the front and gives it the
// keyboard: it arrives once the window is active.
inline void activate(QWidget* window)
{
    QPointer<QWidget> const target = window;
    awaitArrival([target] { return target && target->isActiveWindow(); },
                 QStringLiteral("the activation of ") + window->windowTitle());
    XSession::xdotool({QStringLiteral("windowactivate"), QString::number(window->winId())});
}

} // namespace KeyScript::RealInput

#endif
