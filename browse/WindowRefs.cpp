#include "browse/WindowRefs.h"

#include <QMdiSubWindow>

#include "browse/AreaListView.h"

QPointer<TMsgAreaWindow> CurrentAreaWindow;
QPointer<QMdiSubWindow> CurrentAreaFrame;
std::array<QPointer<QMdiSubWindow>, kMessageListSlots> MessageListFrames;
QPointer<AreaListView> AreaListBox;
QPointer<TReadWindow> CurrentReadWindow;
QPointer<QMdiSubWindow> CurrentReadFrame;
