/*
 * Converts between the raw bytes of QWK blocks and numbers, texts and lines, with free functions
 * that share no state. A header block can be tested with ReadsAsHeader and BlockCountFits;
 * TextBlockCount then says how many blocks of text follow it, and TextInBlocks or TextFromBlocks
 * takes the text out of them. ShownBody splits that text with ShownLines and decodes each line as
 * UTF-8 or CP437, a choice LooksLikeUtf8 can make. Returned views point into the caller's bytes,
 * which must outlive them.
 */
#include "packet/QwkFormat.h"

#include "platform/Cp437.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cstring>

namespace packet::qwk {

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (;;) {
        const std::size_t end = text.find(kLineSeparator);
        lines.push_back(text.substr(0, end));
        // After the last separator the rest is still a line, so a text ending in 0xE3 gives a
        // final empty one.
        if (end == std::string_view::npos) return lines;
        text.remove_prefix(end + 1);
    }
}

void PutText(std::span<char, kBlockSize> block, Field field, std::string_view text) {
    const std::size_t n = std::min(text.size(), field.width);
    std::copy_n(text.data(), n, block.data() + field.offset);
    std::fill_n(block.data() + field.offset + n, field.width - n, ' ');
}

std::uint16_t GetWord(std::span<const char, kBlockSize> block, Field field) {
    // Where char is signed, a byte from 0x80 up would widen to a negative int and spoil the other
    // half of the word. Bytes 0x2C 0x01 give 300.
    const auto lo = static_cast<unsigned char>(block[field.offset]);
    const auto hi = static_cast<unsigned char>(block[field.offset + 1]);
    return static_cast<std::uint16_t>(lo | (hi << 8));
}

void PutWord(std::span<char, kBlockSize> block, Field field, std::uint16_t value) {
    block[field.offset] = static_cast<char>(value & 0xFF);
    block[field.offset + 1] = static_cast<char>(value >> 8);
}

std::int32_t DecimalValue(std::string_view text) {
    std::size_t i = 0;
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < text.size() && space(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Unsigned, because overflow must wrap and signed overflow is undefined: "4294967297" gives 1.
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    }
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

namespace {

// Leading blanks, digits (after a sign where `signed`), then blanks or zero
// bytes to the end; no digits only where `mayBeBlank`.
bool IsDecimalField(std::string_view field, bool mayBeBlank, bool isSigned = false) {
    std::size_t i = field.find_first_not_of(' ');
    if (i == std::string_view::npos) return mayBeBlank;
    if (isSigned && (field[i] == '-' || field[i] == '+')) ++i;
    const std::size_t digits = i;
    while (i < field.size() && field[i] >= '0' && field[i] <= '9') ++i;
    // A lone sign is refused here. Where blanks are allowed, a field of zero bytes gets past this
    // line and counts as blank.
    if (i == digits && !mayBeBlank) return false;
    return std::all_of(field.begin() + static_cast<std::ptrdiff_t>(i), field.end(),
                       [](char c) { return c == ' ' || c == '\0'; });
}

}  // namespace

bool ReadsAsHeader(std::span<const char, kBlockSize> block) {
    using L = HeaderLayout;
    return IsDecimalField(FieldBytes(block, L::Number), false) &&
           IsDecimalField(FieldBytes(block, L::ReferenceNumber), true) &&
           IsDecimalField(FieldBytes(block, L::BlockCount), false, true);
}

bool BlockCountFits(std::span<const char, kBlockSize> block, std::uint64_t at, std::uint64_t fileBlocks) {
    const std::int32_t blocks = DecimalValue(FieldBytes(block, HeaderLayout::BlockCount));
    // The first two tests keep the unsigned sum from wrapping. A header at block 10 with count 3
    // fills blocks 10 to 12, so the file needs at least 12.
    return blocks >= 1 && at >= 1 && at - 1 + static_cast<std::uint64_t>(blocks) <= fileBlocks;
}

std::size_t TextBlockCount(std::string_view blockCount) {
    const std::int32_t blocks = DecimalValue(blockCount);
    // Compared while still signed: a negative count converted first would become a huge size.
    return blocks <= 1 ? 0 : static_cast<std::size_t>(blocks) - 1;
}

std::string TextFromBlocks(std::string_view blocks) {
    std::string text;
    text.reserve(blocks.size());
    for (std::size_t at = 0; at < blocks.size(); at += kBlockSize) {
        const std::string_view block = blocks.substr(at, kBlockSize);
        text.append(block.substr(0, block.find('\0')));
    }
    return text;
}

std::optional<std::string_view> TextInBlocks(std::string_view blocks) {
    const std::size_t zero = blocks.find('\0');
    if (zero == std::string_view::npos) return blocks;
    // Where the last block starts: 300 bytes give 299 / 128 * 128 = 256. A zero byte before that
    // drops bytes from the middle of the text, which no single view can express.
    const std::size_t last = blocks.empty() ? 0 : (blocks.size() - 1) / kBlockSize * kBlockSize;
    if (zero < last) return std::nullopt;
    return blocks.substr(0, zero);
}

ShownLine NextShownLine(std::string_view text, std::size_t from, bool utf8) {
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            // `i > from` keeps the look back inside this line, so a carriage return before `from`
            // is not taken.
            const std::size_t end = i > from && text[i - 1] == '\r' ? i - 1 : i;
            return {text.substr(from, end - from), i + 1};
        }
        if (c == kLineSeparator) {
            // Both following bytes must be continuation bytes (10xxxxxx); otherwise the 0xE3 ends
            // the line even in UTF-8.
            if (utf8 && i + 2 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80 &&
                (static_cast<unsigned char>(text[i + 2]) & 0xC0) == 0x80) {
                i += 2;  // a character U+3000 to U+3FFF
                continue;
            }
            return {text.substr(from, i - from), i + 1};
        }
    }
    return {from <= text.size() ? text.substr(from) : std::string_view(), text.size() + 1};
}

std::vector<std::string_view> ShownLines(std::string_view text, bool utf8) {
    std::vector<std::string_view> lines;
    // `<=` because a text ending in a line end leaves `at` at text.size(), which still yields one
    // empty line; text.size() + 1 stops the loop.
    for (std::size_t at = 0; at <= text.size();) {
        const ShownLine line = NextShownLine(text, at, utf8);
        lines.push_back(line.line);
        at = line.next;
    }
    return lines;
}

std::int32_t MbfToLong(std::span<const std::uint8_t, 4> b) {
    const int exponent = b[3];
    if (exponent < 129 || exponent > 152) return 0;
    // The top bit of b[2] holds the sign, and the mantissa's leading 1 is not stored; setting that
    // bit restores the 1 and ignores the sign. Bytes 00 00 20 83 give 0xA00000 >> 21 = 5.
    const std::uint32_t mantissa = b[0] | (b[1] << 8) | ((b[2] | 0x80u) << 16);
    return static_cast<std::int32_t>(mantissa >> (152 - exponent));
}

namespace {

// The two digits at `at`; 0 when they are not both there.
int TwoDigits(std::string_view text, std::size_t at) {
    if (text.size() < at + 2) return 0;
    const char a = text[at];
    const char b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return 0;
    return (a - '0') * 10 + (b - '0');
}

}  // namespace

bool LooksLikeUtf8(std::string_view text) {
    bool multiByte = false;
    const char* const end = text.data() + text.size();
    for (const char* at = text.data(); at < end;) {
        // ASCII eight bytes at a time: most texts are mostly ASCII.
        while (end - at >= 8) {
            std::uint64_t word;
            std::memcpy(&word, at, sizeof word);
            // The mask tests the top bit of all eight bytes at once, whatever the byte order; the
            // loop below then finds the exact byte.
            if ((word & 0x8080808080808080u) != 0) break;
            at += 8;
        }
        while (at < end && static_cast<unsigned char>(*at) < 0x80) ++at;
        if (at == end) break;
        const std::string_view rest(at, static_cast<std::size_t>(end - at));
        const std::size_t length = platform::Utf8CharacterLength(rest);
        if (length == 1) {
            if (*at != kLineSeparator) return false;
        } else {
            // Overlong forms and surrogates decode to U+FFFD, as no character.
            if (platform::DecodeCharacter(rest) == U'\uFFFD' && rest.substr(0, 3) != "\xEF\xBF\xBD") return false;
            multiByte = true;
        }
        at += length;
    }
    // False for plain ASCII, and for a text whose only high bytes are separators.
    return multiByte;
}

std::string ShownBody(std::string_view body, bool utf8) {
    std::string shown;
    shown.reserve(body.size() + body.size() / 8);
    bool first = true;
    // Split before decoding: in CP437 0xE3 is also a letter, and decoding would turn the
    // separators into text.
    for (std::string_view line : ShownLines(body, utf8)) {
        if (!first) shown += '\n';
        first = false;
        shown += utf8 ? platform::DecodeUtf8(line) : platform::DecodeCp437(line);
    }
    return shown;
}

std::int64_t DateKey(std::string_view date, std::string_view time) {
    const int yy = TwoDigits(date, 6);
    const std::int64_t year = yy < 80 ? 2000 + yy : 1900 + yy;
    std::int64_t key = year;
    for (int part : {TwoDigits(date, 0), TwoDigits(date, 3), TwoDigits(time, 0), TwoDigits(time, 3)}) {
        // Two decimal places per part: "03-15-94" and "14:05" give 199403151405, too large for 32
        // bits. A blank date and time give 200000000000, which sorts as the year 2000.
        key = key * 100 + part;
    }
    return key;
}

}  // namespace packet::qwk
