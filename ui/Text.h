#pragma once
// The one way in for the program's user-visible texts that are not numbered
// strings (those come from resources::LoadString): captions, labels, buttons,
// menu items and messages written in the code. Each goes through Text, so that
// a translation installed in the application (a QTranslator for the context
// "Zyvqwk") replaces them all; without one, a text is shown as written.
#include <QString>

namespace ui {

inline constexpr char kTextContext[] = "Zyvqwk";

// `text` (UTF-8, may hold %1 and the like for QString::arg) as the user is
// shown it.
QString Text(const char* text);

}  // namespace ui
