#pragma once
// What the program's main window offers the windows inside it: the printer
// that every print job shares, the lists' order chosen from a list's
// heading, and the check marks of its menu. A window reaches it through the
// window it stands in (Of), never through a global; a window that stands in
// no such frame (a test's MDI client alone) gets none.
#include "packet/ListOrder.h"

class QPrinter;
class QWidget;

namespace ui {

class FrameServices {
public:
    // The frame `widget` stands in; null when it stands in none.
    static FrameServices* Of(const QWidget& widget);

    // The printer of every print job; null when there is none.
    virtual QPrinter* SharedPrinter() const = 0;
    // A list's heading chose `order` for every list.
    virtual void ChooseListOrder(const packet::ListOrder& order) = 0;
    // The check mark of the menu item of `command`.
    virtual void SetCommandChecked(int command, bool checked) = 0;

protected:
    ~FrameServices() = default;
};

}  // namespace ui
