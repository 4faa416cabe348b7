#include "ui/KeyboardState.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <optional>

namespace ui {

namespace {

constexpr quint32 kLockMask = 1u << 1;
constexpr quint32 kMod2Mask = 1u << 4;

// The X server's indicators, when the program runs on X (below: the X
// headers' macros must not meet the Qt code above).
std::optional<LockKeys> QueryXIndicators();

}  // namespace

LockKeys LockKeysFromNativeModifiers(quint32 modifiers) {
    return {(modifiers & kLockMask) != 0, (modifiers & kMod2Mask) != 0};
}

KeyboardState::KeyboardState(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

KeyboardState::~KeyboardState() {
    if (qApp) qApp->removeEventFilter(this);
}

LockKeys KeyboardState::Current() const { return QueryXIndicators().value_or(lastSeen_); }

bool KeyboardState::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Seen once for each receiver on the event's way; the listener coalesces.
            lastSeen_ = LockKeysFromNativeModifiers(static_cast<QKeyEvent*>(event)->nativeModifiers());
            emit MayHaveChanged();
            break;
        case QEvent::ApplicationStateChange:
        case QEvent::WindowActivate:
            emit MayHaveChanged();
            break;
        default:
            break;
    }
    return false;
}

}  // namespace ui

#ifdef ZYVQWK_HAVE_X11
#include <QtGui/qguiapplication_platform.h>
#include <X11/XKBlib.h>

namespace ui {
namespace {

bool NamedIndicator(Display* display, const char* name) {
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None) return false;
    Bool on = False;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return false;
    return on != False;
}

std::optional<LockKeys> QueryXIndicators() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (display == nullptr) return std::nullopt;
    return LockKeys{NamedIndicator(display, "Caps Lock"), NamedIndicator(display, "Num Lock")};
}

}  // namespace
}  // namespace ui
#else
namespace ui {
namespace {
std::optional<LockKeys> QueryXIndicators() { return std::nullopt; }
}  // namespace
}  // namespace ui
#endif
