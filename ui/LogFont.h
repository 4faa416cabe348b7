#pragma once
// Logical fonts (face name, height in logical units, weight, italic) as the
// settings keep them, mapped to Qt fonts and back, and the substitutions that
// give the face names the settings use ("Helv", "Courier") metric-compatible
// fonts installed here.
#include <QFont>

#include "ui/Dialogs.h"

namespace ui {

// "Helv" and "MS Sans Serif" to Liberation Sans, "Courier" and "Courier New"
// to Liberation Mono, "Times New Roman" to Liberation Serif. Call once at start.
void InstallFontSubstitutions();

// The Qt pixel size for a logical height: a negative height is the character
// height (Qt's pixel size); a positive one the cell height (ascent plus
// descent), converted with the face's own proportions; 0 gives the default size.
int PixelSizeForHeight(int height, const QString& faceName);

QFont FontFromLogFont(const LogFont& font);
// The face name is kept to 31 characters; the height is the negative pixel
// size (a point size is converted at the screen's logical resolution).
LogFont LogFontFromFont(const QFont& font);

// The message text font of the settings: "Messages" "Font Name", "Font
// Height", "Font Weight" and "Font Italic", whose low byte is the italic flag
// (a logical font keeps it in a byte).
LogFont ReadMessageFont();
// Writes those four keys: the face name kept to 31 characters, the italic
// flag as its byte value (0 to 255).
void WriteMessageFont(const LogFont& font);

}  // namespace ui
