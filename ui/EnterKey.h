#pragma once
// Enter (the main keyboard's and the keypad's) on a list acts as a
// double-click does: the list's own answer to activation, from the keyboard.
#include <functional>

class QObject;
class QWidget;

namespace ui {

// While `widget` has the focus, Enter runs `action`.
void OnEnterKey(QWidget* widget, std::function<void()> action);

// From now on, while `owner` lives, Enter on a push button with the focus
// presses it, as Space does, in every window of the application (a dialog
// already presses its focused button itself).
void PressButtonsOnEnter(QObject& owner);

}  // namespace ui
