/*
 * Checks how text with colour and cursor codes becomes a page of cells, and how that page becomes
 * plain text again. The table-driven cases look at one rendered cell or at the whole stripped
 * text, with ANSI, Ctrl-A, pipe, @X and heart codes in turn. The other tests cover telling real
 * codes from ordinary text, the limits on page size, the cost of repeated erasing and the final
 * RGB colours. The three small helpers prepend a code's lead byte, so the tables show only what
 * follows it.
 */
#include "text/ColourText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/Families.h"

namespace {

using text::Colour;
using text::kBlink;
using text::kBold;
using text::kReverse;
using text::kRgb;
using text::Page;

std::string Esc(const std::string& rest) { return "\x1B" + rest; }
// The std::string comes first because adding a char to a bare literal would move a pointer instead
// of appending.
std::string CtrlA(char c) { return std::string("\x01") + c; }
std::string Heart(char c) { return std::string("\x03") + c; }

// Row and column count from 0, so "[3;5H" is expected at 2, 4. Colours are palette indexes, or
// kRgb with the RGB value in the low 24 bits. ANSI digits match the palette, but pipe, @X digits
// have red and blue swapped: |04 gives 1, |09 gives 12, and |20 sets background 1 (20 - 16 = 4,
// swapped to 1). Wrapping depends on the codes present: after "[H" the 81st character lands at 1,
// 0, while with colours alone it stays at 0, 80.
struct CellCase {
    const char* name;
    std::string input;
    int row, column;
    char32_t character;
    Colour foreground, background;
    std::uint8_t attributes;
};

class Cells : public testing::TestWithParam<CellCase> {};

TEST_P(Cells, TheCodeSetsTheCell) {
    const CellCase& c = GetParam();
    const text::Cell cell = text::Render(c.input).At(c.row, c.column);
    EXPECT_EQ(cell.character, c.character);
    EXPECT_EQ(cell.pen.foreground, c.foreground);
    EXPECT_EQ(cell.pen.background, c.background);
    EXPECT_EQ(cell.pen.attributes, c.attributes);
}

// PC colours by palette index: 1 red, 3 brown, 4 blue, 8-15 their bright forms.
INSTANTIATE_TEST_SUITE_P(
    Families, Cells,
    testing::Values(
        CellCase{"AnsiBoldRed", Esc("[1;31mA"), 0, 0, U'A', 1, 0, kBold},
        CellCase{"AnsiBackground", Esc("[44;33mA"), 0, 0, U'A', 3, 4, 0},
        CellCase{"AnsiReset", Esc("[1;31;44m") + Esc("[0mA"), 0, 0, U'A', 7, 0, 0},
        CellCase{"AnsiEmptyIsReset", Esc("[5;31m") + Esc("[mA"), 0, 0, U'A', 7, 0, 0},
        CellCase{"AnsiBlinkReverse", Esc("[5;7mA"), 0, 0, U'A', 7, 0, kBlink | kReverse},
        CellCase{"AnsiBoldOff", Esc("[1;31m") + Esc("[22mA"), 0, 0, U'A', 1, 0, 0},
        CellCase{"AnsiDefaultColours", Esc("[31;41m") + Esc("[39;49mA"), 0, 0, U'A', 7, 0, 0},
        CellCase{"AnsiBrightColours", Esc("[92;104mA"), 0, 0, U'A', 10, 12, 0},
        CellCase{"Ansi256", Esc("[38;5;200;48;5;17mA"), 0, 0, U'A', 200, 17, 0},
        CellCase{"AnsiTrueColour", Esc("[38;2;1;2;3mA"), 0, 0, U'A', kRgb | 0x010203, 0, 0},
        CellCase{"AnsiPosition", Esc("[3;5HA"), 2, 4, U'A', 7, 0, 0},
        CellCase{"AnsiPositionF", Esc("[2;2fA"), 1, 1, U'A', 7, 0, 0},
        CellCase{"AnsiClearHomes", Esc("[10;10H") + Esc("[2JA"), 0, 0, U'A', 7, 0, 0},
        CellCase{"AnsiBack", "AB" + Esc("[DC"), 0, 1, U'C', 7, 0, 0},
        CellCase{"AnsiForward", Esc("[5CA"), 0, 5, U'A', 7, 0, 0},
        CellCase{"AnsiUpDown", Esc("[3B") + Esc("[2AA"), 1, 0, U'A', 7, 0, 0},
        CellCase{"AnsiForwardStopsAtTheEdge", Esc("[200CA"), 0, 79, U'A', 7, 0, 0},
        CellCase{"AnsiSaveRestore", "X" + Esc("[s") + Esc("[3;3HY") + Esc("[uZ"), 0, 1, U'Z', 7, 0, 0},
        CellCase{"AnsiEraseLine", "ABC" + Esc("[2D") + Esc("[K"), 0, 1, U' ', 7, 0, 0},
        CellCase{"AnsiEraseLinePaintsBackground", Esc("[44m") + Esc("[K"), 0, 79, U' ', 7, 4, 0},
        CellCase{"AnsiPrivateIgnored", Esc("[?25lA"), 0, 0, U'A', 7, 0, 0},
        CellCase{"CtrlAForeground", CtrlA('R') + "A", 0, 0, U'A', 1, 0, 0},
        CellCase{"CtrlALowerCaseAndHigh", CtrlA('r') + CtrlA('h') + "A", 0, 0, U'A', 1, 0, kBold},
        CellCase{"CtrlABackground", CtrlA('4') + CtrlA('Y') + "A", 0, 0, U'A', 3, 4, 0},
        CellCase{"CtrlANormal", CtrlA('H') + CtrlA('B') + CtrlA('N') + "A", 0, 0, U'A', 7, 0, 0},
        CellCase{"CtrlABlink", CtrlA('I') + "A", 0, 0, U'A', 7, 0, kBlink},
        CellCase{"CtrlALeft", "AB" + CtrlA('<') + "C", 0, 1, U'C', 7, 0, 0},
        CellCase{"CtrlALineFeedKeepsColumn", "A" + CtrlA(']') + "B", 1, 1, U'B', 7, 0, 0},
        CellCase{"CtrlACarriageReturn", "A" + CtrlA('[') + "B", 0, 0, U'B', 7, 0, 0},
        CellCase{"CtrlAConditionalNewLine", "A" + CtrlA('/') + "B", 1, 0, U'B', 7, 0, 0},
        CellCase{"PipeForeground", "|04A", 0, 0, U'A', 1, 0, 0},
        CellCase{"PipeBrightForeground", "|09A", 0, 0, U'A', 12, 0, 0},
        CellCase{"PipeBackground", "|12|20A", 0, 0, U'A', 9, 1, 0},
        CellCase{"PipeClearsAnsiBold", Esc("[1m") + "|02A", 0, 0, U'A', 2, 0, 0},
        CellCase{"AtX", "@X1FA", 0, 0, U'A', 15, 4, 0},
        CellCase{"AtXBlink", "@X8EA", 0, 0, U'A', 11, 0, kBlink},
        CellCase{"AtXSaveRestore", "@X1F@X00@X4E@XFFA", 0, 0, U'A', 15, 4, 0},
        CellCase{"HeartWhiteOnBlue", Heart('4') + "A", 0, 0, U'A', 15, 4, 0},
        CellCase{"HeartBlinkingRed", Heart('6') + "A", 0, 0, U'A', 9, 0, kBlink},
        CellCase{"WrapAtColumn80", Esc("[H") + std::string(80, 'x') + "Y", 1, 0, U'Y', 7, 0, 0},
        CellCase{"ColoursOnlyKeepTheLine", Esc("[31m") + std::string(80, 'x') + "Y", 0, 80, U'Y', 1, 0, 0},
        CellCase{"Utf8Character", Esc("[31m") + "\xE2\x96\x88", 0, 0, U'\u2588', 1, 0, 0}),
    [](const testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

// Eighty characters fill row 0 exactly, and the line end alone moves on to row 1. An additional
// row made at the edge would push Y down to row 2. `continued` is false because a line end, not a
// wrap, began the row.
TEST(Page, ALineOfEightyAndItsLineEndMakeOneRow) {
    const Page page = text::Render(Esc("[0m") + std::string(80, 'x') + "\r\nY");
    ASSERT_EQ(page.Rows().size(), 2u);
    EXPECT_EQ(page.At(1, 0).character, U'Y');
    EXPECT_FALSE(page.Rows()[1].continued);
}

// The expected text is read off the finished page, not made by deleting codes. In MoveMakesSpaces
// the cursor goes from column 1 to 6, so five blanks stand before B; in SaveRestore the X
// overwrites the L already there. Row ends come out as "\n", and EraseActsOnThePage loses the two
// blanks although its erase starts after them.
struct StripCase {
    const char* name;
    std::string input;
    std::string stripped;
};

class Stripped : public testing::TestWithParam<StripCase> {};

TEST_P(Stripped, IsThePageWithoutColours) { EXPECT_EQ(text::StrippedText(GetParam().input), GetParam().stripped); }

// The later cases hold damaged input to a rule: a broken sequence disappears without taking its
// neighbours along. A line end stops "[12" and is kept, a parameter too big for 64 bits does no
// harm, and the overlong NUL becomes one U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Families, Stripped,
    testing::Values(
        StripCase{"MoveMakesSpaces", "A" + Esc("[5C") + "B", "A     B"},
        StripCase{"ColoursGo", Esc("[1;31mRed") + Esc("[0m plain"), "Red plain"},
        StripCase{"EraseActsOnThePage", "one\r\ntwo  " + Esc("[K"), "one\ntwo"},
        StripCase{"ClearScreenDropsWhatCameBefore", "abc" + Esc("[2Jxyz"), "xyz"},
        StripCase{"SaveRestore", "Line 1\n" + Esc("[s") + Esc("[1;1HX") + Esc("[uend"), "Xine 1\nend"},
        StripCase{"Pipe", "|12Hello |07world", "Hello world"},
        StripCase{"CtrlA", CtrlA('c') + "Cyan" + CtrlA('n') + " normal" + CtrlA('P'), "Cyan normal"},
        StripCase{"Heart", Heart('1') + "Hi " + Heart('0') + "there", "Hi there"},
        StripCase{"AtX", "@X0FBright@X07 dim", "Bright dim"},
        StripCase{"LongLineStaysOneLine", Esc("[0m") + std::string(300, 'x'), std::string(300, 'x')},
        StripCase{"BlankAtTheWrapIsKept", Esc("[0m") + std::string(79, 'a') + " b", std::string(79, 'a') + " b"},
        StripCase{"TabToEight", Esc("[0m") + "tab\there", "tab     here"},
        StripCase{"EndOfFile", Esc("[0m") + "art\x1A" + "SAUCE00 junk", "art"},
        StripCase{"TrailingEmptyRowsGo", "a\n\n\n" + Esc("[0m"), "a"},
        StripCase{"LoneSignsStay", Esc("[0m") + "5| 100% me@home |99 |7 @XZ1", "5| 100% me@home |99 |7 @XZ1"},
        StripCase{"CutShortSequence", "abc" + Esc("[1;3"), "abc"},
        StripCase{"LineEndEndsAMalformedSequence", "A" + Esc("[12\nB"), "A\nB"},
        StripCase{"LoneEsc", Esc("x"), "x"},
        StripCase{"CharacterSetChoice", Esc("(Bok"), "ok"},
        StripCase{"HugeParameter", Esc("[99999999999999999999mA"), "A"},
        StripCase{"ManyParameters", Esc("[") + [] {
                                        // Makes a single sequence of 1001 parameters, which must
                                        // be swallowed whole however long it is.
                                        std::string s;
                                        for (int i = 0; i < 1000; ++i) s += "1;";
                                        return s;
                                    }() + "31mA",
                  "A"},
        StripCase{"OtherControlsDropped", "a\x01", "a"},
        StripCase{"OverlongNulIsNoCharacter", Esc("[0m") + "a\xF0\x80\x80\x80" "b", "a\xEF\xBF\xBD" "b"}),
    [](const testing::TestParamInfo<StripCase>& info) { return std::string(info.param.name); });

TEST(Detection, TextsWithoutCodesStayAsTheyAre) {
    // Near misses: pipe numbers above 23, @X with a lower-case x or without two hex digits, a
    // heart byte without a digit. Without any real code the text comes back byte for byte, so the
    // tab and "\r\n" survive here, while TabToEight expands its tab.
    for (const std::string plain : {"Costs 5|, 100% sure, me@home |99 |7|", "tab\there\r\nline", "@X1 |2x \x03x",
                                    "|24 |30 @x0F @X0G @XG0 at the end |1", "ends in a lead |", "@", "@X", "\x03"}) {
        EXPECT_FALSE(text::HasColourCodes(plain)) << plain;
        EXPECT_EQ(text::StrippedText(plain), plain);
    }
    // A lone ESC or Ctrl-A is enough, and an earlier false lead such as |99 or a doubled @ must
    // not end the search. The vector type is spelled out because the list mixes literals with a
    // std::string.
    for (const std::string& coded : std::vector<std::string>{"a\x1B", "a\x01", "|23", "@X0F", "\x03" "9", "x" + Esc("[0m"),
                                                             "me@home |99 then |00", "5| 100% @Xff", "@@X1a", "||01"})
        EXPECT_TRUE(text::HasColourCodes(coded)) << coded;
}

TEST(Clamping, FarMovesStayNearThePage) {
    const Page page = text::Render(Esc("[1000000;1000000HX"));
    // The jump starts at row 0, which itself counts as a row, hence the + 1. The column stops at
    // 79.
    EXPECT_LE(page.Rows().size(), static_cast<std::size_t>(Page::kMaxRowJump + 1));
    EXPECT_EQ(page.At(static_cast<int>(page.Rows().size()) - 1, 79).character, U'X');

    std::string down;
    // Each jump is limited by itself, but 5000 of them add up, so the page needs its total limit
    // as well.
    for (int i = 0; i < 5000; ++i) down += Esc("[1000000Bx");
    EXPECT_EQ(text::Render(down).Rows().size(), static_cast<std::size_t>(Page::kMaxRows));

    std::string lines = Esc("[0m");
    for (int i = 0; i < Page::kMaxRows + 100; ++i) lines += "l\n";
    lines += "last";
    const Page tall = text::Render(lines);
    EXPECT_EQ(tall.Rows().size(), static_cast<std::size_t>(Page::kMaxRows));
    EXPECT_EQ(tall.At(Page::kMaxRows - 1, 0).character, U'l');  // the last row takes what comes after
    // Lines past the limit overwrite the last row from column 0. "last" therefore leaves 'a' in
    // column 1, where lines set side by side would show 'l'.
    EXPECT_EQ(tall.At(Page::kMaxRows - 1, 1).character, U'a');
}

// Erasing over a tall page costs what the page holds, not its height times
// the number of erase codes: a page of 50,000 rows erased again and again.
TEST(Erasing, TheWorkFollowsTheTextNotRowsTimesCodes) {
    struct HostileCase {
        const char* name;
        std::string pen;    // written before the rows
        std::string erase;  // repeated after them
    };
    const std::vector<HostileCase> cases = {
        {"HomeAndEraseBelow", "", Esc("[H") + Esc("[J")},
        {"EraseAbove", "", Esc("[1J")},
        {"CtrlAHomeAndEraseBelow", "", CtrlA('\'') + CtrlA('j')},
        {"PaintedEraseBelow", Esc("[44m"), Esc("[H") + Esc("[J")},
        {"PaintedEraseAbove", Esc("[44m"), Esc("[1J")},
        {"ChangingColours", "", Esc("[41m") + Esc("[H") + Esc("[J") + Esc("[42m") + Esc("[1J")},
        {"EraseBelowFromTheMiddle", "", Esc("[25000H") + Esc("[J") + Esc("[1J") + "y"},
    };
    for (const HostileCase& c : cases) {
        std::string hostile = c.pen;
        // With 50,000 rows this is 100,000 bytes, and 2000 times "[H" and "[J" add 12,000. The
        // limit is then 896,000 units of work, against 100 million if each erase visited every
        // row.
        for (int i = 0; i < Page::kMaxRows; ++i) hostile += "x\n";
        for (int i = 0; i < 2000; ++i) hostile += c.erase;
        const Page page = text::Render(hostile);
        const std::string stripped = text::PageText(page);  // every row brought up to date
        // Work() is read after PageText so that erasing put off until a row is read is counted
        // too.
        EXPECT_LE(page.Work(), 8 * hostile.size()) << c.name;
        // In EraseAbove the cursor stands on the last row's x, so the erase must include the
        // cursor's own cell.
        EXPECT_EQ(stripped.find('x'), std::string::npos) << c.name;
    }
}

TEST(Clamping, UpAndLeftStopAtTheTopCorner) {
    // The cursor stops at row 0, column 0, so X replaces the a.
    EXPECT_EQ(text::StrippedText("ab" + Esc("[99A") + Esc("[99DX")), "Xb");
}

TEST(Palette, CellsArePaintedInThePcColours) {
    using text::Rgb;
    EXPECT_EQ(text::PaletteRgb(3), (Rgb{0xAA, 0x55, 0x00}));  // brown, not dark yellow
    // The 6x6x6 colour cube starts at 16, and 196 = 16 + 36 * 5 is full red. The greys start at
    // 232.
    EXPECT_EQ(text::PaletteRgb(196), (Rgb{255, 0, 0}));
    EXPECT_EQ(text::PaletteRgb(232), (Rgb{8, 8, 8}));
    EXPECT_EQ(text::PaletteRgb(kRgb | 0x102030), (Rgb{0x10, 0x20, 0x30}));

    // Bold lifts foreground 1 to its bright form 9 and leaves background 4 alone.
    const auto bright = text::ColoursOf({1, 4, kBold});
    EXPECT_EQ(bright.foreground, (Rgb{0xFF, 0x55, 0x55}));
    EXPECT_EQ(bright.background, (Rgb{0x00, 0x00, 0xAA}));
    const auto reversed = text::ColoursOf({7, 0, kReverse});
    EXPECT_EQ(reversed.foreground, (Rgb{0, 0, 0}));
    EXPECT_EQ(reversed.background, (Rgb{0xAA, 0xAA, 0xAA}));
    EXPECT_EQ(text::ColoursOf({200, 0, kBold}).foreground, text::PaletteRgb(200));  // bold brightens only 0-7
}

}  // namespace
