#pragma once
// The MDI child frame whose client a browsing window is.
class QMdiSubWindow;
class QWidget;

// The frame of `window`; null when it has none.
QMdiSubWindow* ChildFrame(const QWidget& window);
// Closes `window` with its frame; a window without a frame closes alone.
void CloseWithFrame(QWidget& window);
// Escape, while the focus is inside `window`, closes it with its frame.
void CloseOnEscape(QWidget& window);
