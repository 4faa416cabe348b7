#pragma once
// Packet bytes are code page 437. The model keeps the raw bytes; these turn
// them into UTF-8 for display and typed text back into CP437.
//
// The mapping is the system's IBM437 table: 0x80-0xFF are the accented
// letters, box drawing and symbols; 0x00-0x1F and 0x7F stay the ASCII control
// characters (not the smiley and arrow glyphs some fonts show for them).
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Utf8.h"

namespace platform {

std::string DecodeCp437(std::string_view bytes);
// Characters without a CP437 form, and bytes that are not UTF-8, become "?".
std::string EncodeCp437(std::string_view utf8);

}  // namespace platform
