#pragma once
// Pictures of our own drawing, numbered as the program's resources are:
// bitmaps 101-125 are the control bar's buttons (the number is the command),
// bitmap 100 is the logo (300 by 100), icons 1-4 are the frame, area list,
// message list and read window icons (32 by 32).
#include <QIcon>
#include <QPixmap>

namespace resources {

// Icons drawn afresh for every size and pixel ratio they are shown at.
QIcon ButtonPicture(int bitmapId);  // null icon for an unknown number
QIcon Icon(int iconId);             // null icon for an unknown number

// 300 by 100 device-independent pixels, rendered for the given pixel ratio or,
// without one, for the application's screens.
QPixmap Logo();
QPixmap Logo(qreal devicePixelRatio);

}  // namespace resources
