/*
 * Defines the shared window references, which start out null, so users must test one before
 * following it.
 */
#include "browse/WindowRefs.h"

#include <QMdiSubWindow>

#include "browse/AreaLineList.h"

QPointer<TMsgAreaWindow> CurrentAreaWindow;
QPointer<QMdiSubWindow> CurrentAreaFrame;
std::array<QPointer<QMdiSubWindow>, kMessageListSlots> MessageListFrames;
QPointer<AreaLineList> AreaListBox;
QPointer<TReadWindow> CurrentReadWindow;
QPointer<QMdiSubWindow> CurrentReadFrame;
