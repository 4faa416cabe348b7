/*
 * Measures, cuts, decodes and encodes UTF-8 one character at a time. Utf8CharacterLength sets the
 * step for the other readers; it checks the lead byte's range and the continuation bytes, but not
 * overlong three- and four-byte forms or surrogates. DecodeCharacter rejects those from the
 * finished value, DecodeUtf8 from the second byte.
 */
#include "platform/Utf8.h"

namespace platform {

std::size_t Utf8CharacterLength(std::string_view text) {
    if (text.empty()) return 1;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    // 80 to BF are continuation bytes, C0 and C1 could only start overlong forms, and F5 upward
    // would pass U+10FFFF, so all of these count as single bytes.
    const std::size_t length = lead < 0xC2 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 1;
    // A sequence cut off by the end of the text counts its lead byte alone; this also keeps the
    // loop below within bounds.
    if (length > text.size()) return 1;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80) return 1;
    return length;
}

char32_t DecodeCharacter(std::string_view text) {
    const std::size_t length = Utf8CharacterLength(text);
    const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[i])); };
    if (text.empty()) return U'\uFFFD';
    if (length == 1) return byte(0) < 0x80 ? byte(0) : U'\uFFFD';
    // The shifted mask strips the length bits from the lead byte: 0x1F, 0x0F or 0x07 for two,
    // three or four bytes. E2 82 AC gives 2, then 0x82, then 0x20AC.
    char32_t c = byte(0) & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) c = c << 6 | (byte(i) & 0x3F);
    // A longer form than the character needs, a surrogate, or past U+10FFFF is no character.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return U'\uFFFD';
    return c;
}

// The value is encoded as given, so the caller must pass a real character: surrogates and values
// past U+10FFFF are not checked here.
void AppendCharacter(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // The shift binds tighter than the OR: U+00E9 gives C3, then A9.
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::size_t CountCharacters(std::string_view text) {
    std::size_t count = 0;
    // The length is at least 1 even for a malformed byte, so the loop always advances.
    for (std::size_t at = 0; at < text.size(); at += Utf8CharacterLength(text.substr(at))) ++count;
    return count;
}

std::string CutCharacters(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t taken = 0; taken < count && at < text.size(); ++taken) at += Utf8CharacterLength(text.substr(at));
    return std::string(text.substr(0, at));
}

std::string PadCharacters(std::string text, std::size_t count) {
    const std::size_t length = CountCharacters(text);
    // The comparison keeps the unsigned subtraction from wrapping when the text is already longer.
    if (length < count) text.append(count - length, ' ');
    return text;
}

std::string DecodeUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t length = Utf8CharacterLength(bytes.substr(at));
        if (length > 2) {
            // Overlong forms, surrogates and values past U+10FFFF are not characters.
            const auto lead = static_cast<unsigned char>(bytes[at]);
            const auto second = static_cast<unsigned char>(bytes[at + 1]);
            if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
                (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) {
                // Only the lead byte is consumed; its continuation bytes come round the loop
                // alone, so ED A0 80 becomes three U+FFFD.
                length = 1;
            }
        }
        // ASCII also has length 1, hence the second test.
        if (length == 1 && static_cast<unsigned char>(bytes[at]) >= 0x80) {
            text += "\xEF\xBF\xBD";
        } else {
            text.append(bytes.substr(at, length));
        }
        at += length;
    }
    return text;
}

}  // namespace platform
