#pragma once
// The process-wide references that tie the browsing windows together: the
// area list window and its frame, the frames of the open message list
// windows by area index, and the one read window.
// QPointer: a reference clears itself when its window is destroyed.
#include <QPointer>
#include <array>

class QMdiSubWindow;
class TMsgAreaWindow;
class TReadWindow;

inline constexpr int kMessageListSlots = 500;  // one per area index

extern QPointer<TMsgAreaWindow> CurrentAreaWindow;
extern QPointer<QMdiSubWindow> CurrentAreaFrame;
extern std::array<QPointer<QMdiSubWindow>, kMessageListSlots> MessageListFrames;
extern QPointer<TReadWindow> CurrentReadWindow;
extern QPointer<QMdiSubWindow> CurrentReadFrame;
