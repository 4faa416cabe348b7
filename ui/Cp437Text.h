#pragma once
// Packet bytes (CP437) as Qt text for display, and typed text back into
// CP437, where characters without a CP437 form become "?".
#include <QString>
#include <string>
#include <string_view>

#include "platform/Cp437.h"

namespace ui {

inline QString FromCp437(std::string_view bytes) { return QString::fromStdString(platform::DecodeCp437(bytes)); }
inline std::string ToCp437(const QString& text) { return platform::EncodeCp437(text.toStdString()); }

}  // namespace ui
