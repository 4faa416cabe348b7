#pragma once
// The Caps Lock and Num Lock state. On X it is asked of the X server; on
// other window systems it is taken from the modifier bits of the last key
// event seen (KeyboardState follows the application's key events).
#include <QObject>

namespace ui {

struct LockKeys {
    bool caps = false;
    bool num = false;
    bool operator==(const LockKeys&) const = default;
};

// The lock bits of a key event's native modifiers (X and xkb: Lock, Mod2).
LockKeys LockKeysFromNativeModifiers(quint32 modifiers);

// Watches the application's key and activation events and tells when the
// lock state may have changed.
class KeyboardState : public QObject {
    Q_OBJECT
public:
    explicit KeyboardState(QObject* parent = nullptr);
    ~KeyboardState() override;

    LockKeys Current() const;

signals:
    void MayHaveChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LockKeys lastSeen_;
};

}  // namespace ui
