#pragma once
// Enter (the main keyboard's and the keypad's) on a list acts as a
// double-click does: the list's own answer to activation, from the keyboard.
#include <functional>

class QWidget;

namespace ui {

// While `widget` has the focus, Enter runs `action`.
void OnEnterKey(QWidget* widget, std::function<void()> action);

}  // namespace ui
