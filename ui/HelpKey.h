#pragma once
// F1 inside a window opens the help document at that window's page. The key
// is taken before the shortcuts of the top-level window see it: F1 on the
// frame's menu (Help > Contents) still answers wherever no window has a page
// of its own.
class QWidget;

namespace ui {

// While the focus is in `window` or one of its children, F1 opens the help
// topic `context`, owned by `window`.
void OpenHelpOnF1(QWidget* window, int context);

}  // namespace ui
