// Characters of UTF-8 text: lengths, counting, cutting and padding, with
// bytes that begin no well-formed sequence counted one character each.
#include <gtest/gtest.h>

#include <string>

#include "platform/Utf8.h"

namespace platform {
namespace {

TEST(Utf8, CharactersAreCountedCutAndPaddedAndAStrayByteIsOneCharacter) {
    struct Case {
        std::string text;
        std::size_t firstLength;  // Utf8CharacterLength
        std::size_t count;        // CountCharacters
        std::size_t cutAt;
        std::string cut;  // CutCharacters(text, cutAt)
    } cases[] = {
        {"", 1, 0, 3, ""},
        {"abc", 1, 3, 10, "abc"},
        {"ab\xE2\x82\xAC" "cd", 1, 5, 3, "ab\xE2\x82\xAC"},
        {"\xC3\xA9t\xC3\xA9", 2, 3, 1, "\xC3\xA9"},
        {"\xF0\x9F\x98\x80!", 4, 2, 1, "\xF0\x9F\x98\x80"},
        {"\x80\x80\x80" "abc", 1, 6, 1, "\x80"},                  // stray continuation bytes
        {"\xFF\xFE" "a", 1, 3, 2, "\xFF\xFE"},                    // bytes that never begin a character
        {"\xC3", 1, 1, 1, "\xC3"},                                // a sequence cut off at the end
        {"\xE2\x82" "a", 1, 3, 1, "\xE2"},                        // ... or by the next character
        {"\xC0\xAF", 1, 2, 1, "\xC0"},                            // an over-long form
        {"\xF5\x80\x80\x80", 1, 4, 1, "\xF5"},                    // beyond U+10FFFF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(Utf8CharacterLength(c.text), c.firstLength);
        EXPECT_EQ(CountCharacters(c.text), c.count);
        EXPECT_EQ(CutCharacters(c.text, c.cutAt), c.cut);
        EXPECT_EQ(CountCharacters(PadCharacters(c.text, 8)), std::max<std::size_t>(c.count, 8));
        EXPECT_EQ(PadCharacters(c.text, 8).substr(0, c.text.size()), c.text);
    }
    EXPECT_EQ(PadCharacters("\xC3\xA9t\xC3\xA9", 5), "\xC3\xA9t\xC3\xA9  ");
    EXPECT_EQ(PadCharacters("toolong", 3), "toolong");
}

TEST(Utf8, CharactersAreDecodedAndWrittenBack) {
    for (const char32_t c : {U'A', U'\u00E9', U'\u2588', U'\U0001F600'}) {
        std::string utf8;
        AppendCharacter(utf8, c);
        EXPECT_EQ(utf8.size(), Utf8CharacterLength(utf8));
        EXPECT_EQ(DecodeCharacter(utf8 + "tail"), c);
    }
    EXPECT_EQ(DecodeCharacter("\xE2\x96"), U'\uFFFD');  // cut short
    EXPECT_EQ(DecodeCharacter("\xFFx"), U'\uFFFD');
    EXPECT_EQ(DecodeCharacter(""), U'\uFFFD');
    // Overlong forms (NUL in four bytes, "/" in two) and surrogates are no characters.
    for (const char* bad : {"\xF0\x80\x80\x80", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"})
        EXPECT_EQ(DecodeCharacter(bad), U'\uFFFD') << bad;
}

}  // namespace
}  // namespace platform
