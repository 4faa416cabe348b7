/*
 * Holds the QWK conversions to tables of input and expected output: decimal fields, text lines,
 * the UTF-8 check, MBF block numbers and the header block. The header is tested from both sides,
 * read from a block laid down at literal byte positions and written through the layout. The MBF
 * reader is also run on the packet builder's output, so the two must agree.
 */
#include "packet/QwkFormat.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "packet/MessageHeader.h"
#include "testkit/packetbuilder/PacketBuilder.h"

namespace packet {
namespace {

TEST(DecimalValueTest, ReadsLeadingDecimalNumber) {
    // Leading blanks and a sign are taken, then digits up to the first other character; with no
    // digit right after the sign, as in "- 3", the value is 0. The last number is 2^32 + 1, of
    // which 32 bits keep 1.
    const std::pair<std::string_view, std::int32_t> cases[] = {
        {"12abc", 12},   {"abc", 0},         {"", 0},          {"   -5", -5},  {"+7", 7},
        {"815     ", 815}, {"\t42", 42},     {"- 3", 0},       {"007", 7},
        {"4294967297", 1},  // wraps as 32-bit arithmetic does
    };
    for (auto [text, value] : cases) EXPECT_EQ(qwk::DecimalValue(text), value) << text;
}

TEST(MessageLinesTest, TextsSplitAtEvery0xE3AndJoinBack) {
    using Lines = std::vector<std::string_view>;
    struct Case {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {""}},
        {"one", {"one"}},
        {"one\xE3two", {"one", "two"}},
        {"\xE3", {"", ""}},
        {"a\xE3\xE3" "b\xE3", {"a", "", "b", ""}},
        {"CR\r\nLF\n", {"CR\r\nLF\n"}},  // other line ends are text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(qwk::SplitLines(c.text), c.lines);
        EXPECT_EQ(qwk::JoinLines(c.lines), c.text);
    }
    // The separator goes between lines and not after the last, so it takes an empty last line to
    // end the text with one.
    EXPECT_EQ(qwk::JoinLines(Lines{"a", "b", ""}, "\r\n"), "a\r\nb\r\n");
}

TEST(LooksLikeUtf8Test, OnlyWellFormedTextsWithMultiByteCharacters) {
    // 0xE3 ends a line in QWK text but also leads three-byte characters, so it is judged by the
    // bytes after it. Pure ASCII gives false, having no multi-byte character.
    const std::pair<std::string, bool> cases[] = {
        {"driver\xE2\x80\x99s", true},
        {"Gr\xC3\xBC\xC3\x9F" "e\xE3" "next line\xE3", true},  // 0xE3 ending lines
        {"\xE3\x81\x82 is a character, not a line end", true},
        {"plain ASCII, \x1B[1mcolour\x1B[0m and all", false},
        {"", false},
        {"caf\x82 na\x8Bve", false},                                      // CP437 letters
        {"\xC9\xCD\xCD\xBB\xE3\xBA\xDB\xB2\xB1\xB0\xBA\xE3\xC8\xCD\xCD\xBC", false},  // box drawing, blocks
        {"\xC4\xC4\xC4\xC2\xC4\xC4", false},                           // a rule with a tee
        {"driver\xE2\x80\x99s and caf\x82", false},                    // one byte that is not UTF-8 is enough
        {"overlong \xC0\xAF", false},
        {"surrogate \xED\xA0\x80", false},
        {"cut short \xE2\x80", false},
    };
    for (const auto& [text, utf8] : cases) EXPECT_EQ(qwk::LooksLikeUtf8(text), utf8) << text;
}

TEST(MbfToLongTest, ConvertsIndexBlockNumbers) {
    struct Case {
        std::array<std::uint8_t, 4> bytes;
        std::int32_t value;
    };
    // The fourth byte is the exponent, offset by 129; the other three hold the mantissa, low byte
    // first, with a leading 1 implied. For 80: 0x87 is 135, so the power is 6, 0x20 adds a
    // quarter, and 1.25 * 64 = 80.
    const Case cases[] = {
        {{0x00, 0x00, 0x00, 0x81}, 1},   {{0x00, 0x00, 0x00, 0x82}, 2},
        {{0x00, 0x00, 0x40, 0x82}, 3},   {{0x00, 0x00, 0x20, 0x87}, 80},
        {{0x00, 0x00, 0x80, 0x81}, 1},   // the sign bit is not looked at
        {{0xFF, 0xFF, 0x7F, 0x98}, 16'777'215},
        {{0x12, 0x34, 0x56, 0x00}, 0},   // the MBF zero
        {{0x00, 0x00, 0x00, 0x80}, 0},   // 0.5: below any block
        {{0x00, 0x00, 0x00, 0x99}, 0},   // 2^24 and beyond: no valid block
        {{0xFF, 0xFF, 0xFF, 0xFF}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qwk::MbfToLong(c.bytes), c.value) << int(c.bytes[3]);
    }
}

TEST(MbfToLongTest, ReadsBackWhatThePacketBuilderWrites) {
    // The values sit around powers of two and end at 2^24 - 1, the largest that fills the 24-bit
    // mantissa.
    for (std::uint32_t value : {1u, 2u, 3u, 80u, 127u, 128u, 129u, 1000u, 65'535u, 65'536u, 1'234'567u,
                                16'777'215u}) {
        EXPECT_EQ(qwk::MbfToLong(packetbuilder::LongToMbf(value)), static_cast<std::int32_t>(value));
    }
}

// A header block written at the documented byte positions, independently of
// the layout description.
qwk::Block LiteralHeader() {
    qwk::Block b;
    b.fill(' ');
    auto put = [&](std::size_t at, std::string_view bytes) { std::memcpy(b.data() + at, bytes.data(), bytes.size()); };
    put(0, "*");
    put(1, "1234   ");
    put(8, "01-15-24");
    put(16, "13:45");
    put(21, "JOHN DOE \x8E""BC");
    put(46, "Alice SMITH");
    // The length is given because the literal alone would end at its zero byte.
    put(71, std::string_view("Sub\0ject", 8));
    put(96, "SECRET");
    put(108, "815");
    put(116, "3     ");
    put(122, "\xE1");
    // Low byte first: 0x2C + 256 * 0x01 = 300.
    put(123, "\x2C\x01");
    put(125, std::string_view("\x07\x00", 2));
    put(127, "N");
    return b;
}

TEST(HeaderBlockTest, FieldsComeFromTheirBytePositions) {
    MessageHeader h;
    h.FillFromBlock(LiteralHeader());
    EXPECT_EQ(h.Status, '*');
    EXPECT_EQ(h.Number, 1234);
    EXPECT_EQ(h.Date.view(), "01-15-24");
    EXPECT_EQ(h.Time.view(), "13:45");
    // Only A to Z are lowered; the padding stays.
    EXPECT_EQ(h.To.view(), "john doe \x8E""bc             ");
    EXPECT_EQ(h.From.view(), "alice smith              ");
    EXPECT_EQ(h.Subject.view(), "Sub");  // a zero byte ends a text field
    EXPECT_EQ(h.ReferenceNumber, 815);
    EXPECT_EQ(h.BlockCount.view(), "3     ");
    EXPECT_EQ(h.ActiveFlag, '\xE1');
    EXPECT_EQ(h.Conference, 300);
    EXPECT_EQ(h.LogicalNumber, 7);
    EXPECT_EQ(h.NetTag, 'N');
}

TEST(HeaderBlockTest, PutTextPadsAndCutsToTheFieldWidth) {
    qwk::Block b;
    // The fill shows up a write outside a field: Subject takes bytes 71 to 95, so byte 96 must
    // still be x.
    b.fill('x');
    qwk::PutText(b, qwk::HeaderLayout::Number, "5");
    qwk::PutText(b, qwk::HeaderLayout::Subject, std::string(40, 'S'));
    qwk::PutWord(b, qwk::HeaderLayout::Conference, 300);
    EXPECT_EQ(std::string_view(b.data() + 1, 7), "5      ");
    EXPECT_EQ(std::string_view(b.data() + 71, 25), std::string(25, 'S'));
    EXPECT_EQ(b[96], 'x');
    EXPECT_EQ(std::string_view(b.data() + 123, 2), "\x2C\x01");
}

}  // namespace
}  // namespace packet
