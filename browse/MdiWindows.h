#pragma once
// The browsing windows as the MDI client holds them: each window is the
// client of one of its frames, and is found there rather than through a
// reference of its own. A frame that has been closed is no longer among them.
#include <QMdiArea>
#include <QMdiSubWindow>

// The first window of the class `Window` among the frames of `mdi` that
// `accepts` takes; null when there is none (or no MDI client).
template <class Window, class Accept>
Window* FindWindow(const QMdiArea* mdi, Accept accepts) {
    if (mdi == nullptr) return nullptr;
    for (QMdiSubWindow* frame : mdi->subWindowList()) {
        if (auto* window = qobject_cast<Window*>(frame->widget()); window != nullptr && accepts(*window)) return window;
    }
    return nullptr;
}

template <class Window>
Window* FindWindow(const QMdiArea* mdi) {
    return FindWindow<Window>(mdi, [](const Window&) { return true; });
}
