/*
 * Reaches the frame by a cross-cast from the widget's top-level window.
 */
#include "ui/FrameServices.h"

#include <QWidget>

namespace ui {

FrameServices* FrameServices::Of(const QWidget& widget) { return dynamic_cast<FrameServices*>(widget.window()); }

}  // namespace ui
