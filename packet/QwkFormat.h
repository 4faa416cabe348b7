#pragma once
// The QWK file formats as one description shared by every reader and writer:
// the 128-byte block, the message header layout, decimal texts and the MBF
// numbers of the index files.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace packet::qwk {

inline constexpr std::size_t kBlockSize = 128;
using Block = std::array<char, kBlockSize>;

// The QWK line separator inside message texts.
inline constexpr char kLineSeparator = static_cast<char>(0xE3);

// The lines of a message text, split at every 0xE3: n separators give n + 1
// lines, an empty text one empty line. The views point into `text`.
std::vector<std::string_view> SplitLines(std::string_view text);

// The lines joined into a message text, one 0xE3 between each two (or
// `separator`, for the same lines shown or edited as text).
template <typename Lines>
std::string JoinLines(const Lines& lines, std::string_view separator = std::string_view(&kLineSeparator, 1)) {
    std::string text;
    bool first = true;
    for (const auto& line : lines) {
        if (!first) text += separator;
        text += std::string_view(line);
        first = false;
    }
    return text;
}
inline std::string JoinLines(std::initializer_list<std::string_view> lines) {
    return JoinLines<std::initializer_list<std::string_view>>(lines);
}

struct Field {
    std::size_t offset;
    std::size_t width;
};

// One header block of MESSAGES.DAT or of a reply message file. Texts are
// blank-padded; Conference and LogicalNumber are 16-bit little-endian words.
// The fields take the names of the record's members they fill.
struct HeaderLayout {
    // NOLINTBEGIN(readability-identifier-naming)
    static constexpr Field Status{0, 1};
    static constexpr Field Number{1, 7};  // decimal text; in replies the conference
    static constexpr Field Date{8, 8};    // mm-dd-yy
    static constexpr Field Time{16, 5};   // hh:mm
    static constexpr Field To{21, 25};
    static constexpr Field From{46, 25};
    static constexpr Field Subject{71, 25};
    static constexpr Field Password{96, 12};
    static constexpr Field ReferenceNumber{108, 8};  // decimal text
    static constexpr Field BlockCount{116, 6};       // decimal text, header block included
    static constexpr Field ActiveFlag{122, 1};
    static constexpr Field Conference{123, 2};
    static constexpr Field LogicalNumber{125, 2};
    static constexpr Field NetTag{127, 1};
    // NOLINTEND(readability-identifier-naming)

    static constexpr std::array<Field, 14> kAll{
        Status,   Number,          Date,       Time,       To,         From,          Subject,
        Password, ReferenceNumber, BlockCount, ActiveFlag, Conference, LogicalNumber, NetTag};
};

namespace detail {
constexpr bool FieldsTileTheBlock() {
    std::size_t covered[kBlockSize] = {};
    for (Field f : HeaderLayout::kAll) {
        for (std::size_t i = f.offset; i < f.offset + f.width; ++i) {
            if (i >= kBlockSize) return false;
            ++covered[i];
        }
    }
    for (std::size_t c : covered) {
        if (c != 1) return false;
    }
    return true;
}
static_assert(FieldsTileTheBlock(), "the header fields cover the block exactly once");
}  // namespace detail

// The raw bytes of a field of a header block.
inline std::string_view FieldBytes(std::span<const char, kBlockSize> block, Field field) {
    return {block.data() + field.offset, field.width};
}

// Writes `text` left-justified into the field, padded with blanks, cut to its width.
void PutText(std::span<char, kBlockSize> block, Field field, std::string_view text);

std::uint16_t GetWord(std::span<const char, kBlockSize> block, Field field);
void PutWord(std::span<char, kBlockSize> block, Field field, std::uint16_t value);

// A number written as decimal text: leading white space skipped, an optional
// sign, then the digits up to the first non-digit; 0 without digits. The value
// wraps modulo 2^32 as the 32-bit arithmetic of the readers does.
std::int32_t DecimalValue(std::string_view text);

// Whether a block reads as a message header: decimal digits, blank-padded,
// in its number and reference number (which may be blank), and in its block
// count (a sign allowed). A text block almost never does: its bytes there
// are letters and blanks.
bool ReadsAsHeader(std::span<const char, kBlockSize> block);
// Whether the block count of the header at block `at` (from 1) of a
// MESSAGES.DAT of `fileBlocks` blocks is at least 1 and its blocks all lie
// in the file.
bool BlockCountFits(std::span<const char, kBlockSize> block, std::uint64_t at, std::uint64_t fileBlocks);

// The number of text blocks after a header whose block count field holds
// `blockCount`: its decimal value less the header block, 0 below 2.
std::size_t TextBlockCount(std::string_view blockCount);

// A message text from the text blocks that follow its header: of each block
// the bytes before its first zero byte (all 128 when it has none), joined.
std::string TextFromBlocks(std::string_view blocks);
// The same without a copy when it is the start of `blocks` (no zero byte
// before the last block); nullopt otherwise.
std::optional<std::string_view> TextInBlocks(std::string_view blocks);

// The block number of an index entry (its first four bytes, Microsoft Binary
// Format single, file order). Exponents outside 129 to 152 give 0: those
// values (below 1 or above 16,777,215) never name a block.
std::int32_t MbfToLong(std::span<const std::uint8_t, 4> bytes);

// One line of a message text as it is shown: lines end at 0xE3 and at a
// line feed, with or without a carriage return before it (boards that write
// UTF-8 end lines with LF). In a UTF-8 text a 0xE3 that begins a well-formed
// character is that character, not a line end. `next` is where the following
// line begins; text.size() + 1 after the last line.
struct ShownLine {
    std::string_view line;
    std::size_t next;
};
ShownLine NextShownLine(std::string_view text, std::size_t from, bool utf8);
// Every shown line of `text` (an empty text is one empty line).
std::vector<std::string_view> ShownLines(std::string_view text, bool utf8);
// Whether a text the packet marks CP437 is UTF-8 all the same, as boards
// relay mail from the Internet: well-formed UTF-8 with at least one
// character of more than one byte, where a 0xE3 that begins no character
// ends a line. CP437 text almost never is: its letters (0x80 to 0xA5) stand
// alone, and its box drawing (0xB0 to 0xDF) is not followed by them.
bool LooksLikeUtf8(std::string_view text);
// Whether a message's body is shown, searched and kept as UTF-8: the packet
// marks it so, or it LooksLikeUtf8.
inline bool BodyIsUtf8(std::string_view body, bool marked) { return marked || LooksLikeUtf8(body); }

// A message's body (its text after the kludge lines) as the reader shows it:
// its shown lines decoded to UTF-8 (a UTF-8 text's invalid bytes as U+FFFD,
// any other text from CP437), joined by '\n'.
std::string ShownBody(std::string_view body, bool utf8);

// A header's date ("mm-dd-yy") and time ("hh:mm") as one number that
// orders in time: yyyymmddhhmm. Two-digit years below 80 are 20yy, the rest
// 19yy. A field that is not digits counts as 0.
std::int64_t DateKey(std::string_view date, std::string_view time);

// A to Z become a to z; every other byte stays.
constexpr char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace packet::qwk
