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

namespace platform {

// Bytes of a message marked UTF-8, made valid: every byte that begins no
// well-formed sequence becomes U+FFFD; nothing is dropped.
std::string DecodeUtf8(std::string_view bytes);

std::string DecodeCp437(std::string_view bytes);
// Characters without a CP437 form, and bytes that are not UTF-8, become "?".
std::string EncodeCp437(std::string_view utf8);

// The length in bytes of the UTF-8 character at the start of `text`; 1 when
// it does not begin with a well-formed sequence (or is empty).
std::size_t Utf8CharacterLength(std::string_view text);

}  // namespace platform
