/*
 * Checks the conversion between CP437 bytes and UTF-8 text in both directions, including what
 * encoding makes of input it cannot represent.
 */
#include "platform/Cp437.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Cp437, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::string text = DecodeCp437(all);
    EXPECT_EQ(EncodeCp437(text), all);
    // Control bytes stay control characters.
    EXPECT_EQ(text.substr(0, 32), all.substr(0, 32));
    EXPECT_EQ(DecodeCp437("\x7F"), "\x7F");
}

TEST(Cp437, DecodesBoxDrawingAndLetters) {
    EXPECT_EQ(DecodeCp437("\xC9\xCD\xBB\xBA\xC8\xBC"), "╔═╗║╚╝");
    EXPECT_EQ(DecodeCp437("\xB0\xB1\xB2\xDB"), "░▒▓█");
    // The literal is split after \xE1 because a hex escape would otherwise swallow the following
    // "e" as another digit.
    EXPECT_EQ(DecodeCp437("Gr\x81\xE1" "e \xE3 \x9C"), "Grüße π £");
    EXPECT_EQ(EncodeCp437("╔═╗ Grüße"), "\xC9\xCD\xBB Gr\x81\xE1" "e");
}

TEST(Cp437, UnmappableAndInvalidInputBecomesQuestionMarks) {
    const std::pair<const char*, const char*> cases[] = {
        {"5 €", "5 ?"},
        {"日本", "??"},
        {"a😀b", "a?b"},
        {"a\xFF" "b", "a?b"},     // not UTF-8
        {"\xC3(", "?("},          // lead byte without its continuation
        {"end\xE2\x94", "end??"},  // sequence cut short
    };
    // A valid character yields one question mark whatever its length, whereas the truncated
    // sequence yields one for each of its two bytes.
    for (auto [input, expected] : cases) EXPECT_EQ(EncodeCp437(input), expected) << input;
}

}  // namespace
}  // namespace platform
