#pragma once
// Packet bytes are code page 437. The model keeps the raw bytes; these turn
// them into UTF-8 for display and typed text back into CP437.
#include <string>
#include <string_view>

namespace platform {

std::string DecodeCp437(std::string_view bytes);
// Characters without a CP437 form become "?".
std::string EncodeCp437(std::string_view utf8);

}  // namespace platform
