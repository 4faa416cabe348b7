/*
 * Defines the browsing windows' shared references, which start out null and do not own their
 * windows.
 */
#include "browse/WindowRefs.h"

#include <QMdiSubWindow>

QPointer<TMsgAreaWindow> CurrentAreaWindow;
QPointer<QMdiSubWindow> CurrentAreaFrame;
std::array<QPointer<QMdiSubWindow>, kMessageListSlots> MessageListFrames;
QPointer<TReadWindow> CurrentReadWindow;
QPointer<QMdiSubWindow> CurrentReadFrame;
