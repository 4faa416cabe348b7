#pragma once
// Characters of UTF-8 text, for the limits that count characters rather than
// bytes (settings values, the address and tag-line files, the command line).
// A byte that begins no well-formed sequence counts as one character of its
// own, so every text, valid or not, has a length and can be cut anywhere.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The length in bytes of the character at the start of `text`; 1 when it
// does not begin with a well-formed sequence (or is empty).
std::size_t Utf8CharacterLength(std::string_view text);

// The character at the start of `text` (Utf8CharacterLength bytes of it);
// U+FFFD for a byte that begins no well-formed sequence.
char32_t DecodeCharacter(std::string_view text);
// Appends the UTF-8 form of character `c` to `out`.
void AppendCharacter(std::string& out, char32_t c);

// The number of characters of `text`.
std::size_t CountCharacters(std::string_view text);
// The first `count` characters of `text`, never cutting a character.
std::string CutCharacters(std::string_view text, std::size_t count);
// `text` filled with blanks to `count` characters (a longer one unchanged).
std::string PadCharacters(std::string text, std::size_t count);

// Bytes of a text marked UTF-8 (a message of the packet), made valid for
// display: every byte that begins no well-formed character (overlong forms,
// surrogates and values past U+10FFFF included) becomes U+FFFD; nothing is
// dropped.
std::string DecodeUtf8(std::string_view bytes);

}  // namespace platform
