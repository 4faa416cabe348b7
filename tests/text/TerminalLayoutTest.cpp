// Texts drawn for a terminal, laid out on the page beside a real terminal
// emulator (libvterm, the terminal library under Neovim's terminal) given the
// same bytes on an 80-column screen: every row's characters, colours and
// attributes must agree.
#include <vterm.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Utf8.h"
#include "text/ColourText.h"

namespace {

using text::Page;

// Renders texts full of escape codes with text::Render and compares the page, cell by cell, with
// the screen of a libvterm terminal that was fed the same bytes. Shown is the common form of a
// cell: Terminal::At fills it from libvterm and OnPage from the page, so one comparison serves the
// whole 30 by 80 grid. Two plain tests at the end cover texts that stay ordinary lines and the
// codes that decide between the two layouts. The row count is also the limit for a case's page,
// since a longer text would scroll the terminal.
constexpr int kScreenRows = 30;

std::string Esc(const std::string& rest) { return "\x1B" + rest; }

// What a cell shows: its character and how it is drawn.
struct Shown {
    char32_t character;
    text::Colour foreground, background;
    bool bold, underline, reverse, blink;
    // Compares every field, so the test has to level the fields that cannot be seen in a cell
    // before it compares.
    friend bool operator==(const Shown&, const Shown&) = default;
};

std::string Describe(int row, int column, const Shown& s) {
    std::string out = "row " + std::to_string(row) + " column " + std::to_string(column) + ": '";
    platform::AppendCharacter(out, s.character);
    return out + "' fg " + std::to_string(s.foreground) + " bg " + std::to_string(s.background) +
           (s.bold ? " bold" : "") + (s.underline ? " underline" : "") + (s.reverse ? " reverse" : "") +
           (s.blink ? " blink" : "");
}

// Owns one libvterm instance. The screen pointer belongs to that instance and is freed with it, so
// it must not be freed separately or used after vt_ is gone.
class Terminal {
public:
    Terminal() : vt_(vterm_new(kScreenRows, Page::kWidth), vterm_free) {
        // Without UTF-8 mode the three bytes of a block character, such as E2 96 80, would not
        // arrive as one cell.
        vterm_set_utf8(vt_.get(), 1);
        screen_ = vterm_obtain_screen(vt_.get());
        // The hard reset brings the screen into its starting state and has to come before the
        // first input.
        vterm_screen_reset(screen_, 1);
    }
    // A message's line ends are the terminal's CR LF.
    void Write(const std::string& text) {
        std::string bytes;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A bare LF moves a terminal's cursor down without returning it to column 0, so
            // "one\ntwo" is sent as "one\r\ntwo", while an existing CR LF passes unchanged. The
            // test for i == 0 keeps the look back from reading before the text.
            if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) bytes += '\r';
            bytes += text[i];
        }
        vterm_input_write(vt_.get(), bytes.data(), bytes.size());
    }
    Shown At(int row, int column) const {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
        // A colour that is not a palette index, such as an RGB one, becomes the fallback 999,
        // which lies outside the palette's 0 to 255.
        const auto index = [](const VTermColor& colour, text::Colour fallback) {
            return VTERM_COLOR_IS_INDEXED(&colour) ? static_cast<text::Colour>(colour.indexed.idx) : fallback;
        };
        // The default is asked for first because libvterm marks it by a flag beside an ordinary
        // colour value; looking at the index alone would lose the mark.
        const text::Colour fg = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? text::kDefaultForeground : index(cell.fg, 999);
        const text::Colour bg = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ? text::kDefaultBackground : index(cell.bg, 999);
        // A cell that was never written or was erased holds 0, which counts as a space here.
        // Combining characters in the later entries of chars are not compared.
        return {cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]),
                fg,
                bg,
                cell.attrs.bold != 0,
                cell.attrs.underline != 0,
                cell.attrs.reverse != 0,
                cell.attrs.blink != 0};
    }

private:
    std::unique_ptr<VTerm, void (*)(VTerm*)> vt_;
    VTermScreen* screen_ = nullptr;
};

Shown OnPage(const Page& page, int row, int column) {
    // The test asks for all 30 rows, so this relies on Page::At answering for rows below the
    // page's last one too.
    const text::Cell cell = page.At(row, column);
    const std::uint8_t a = cell.pen.attributes;
    return {cell.character,         cell.pen.foreground,         cell.pen.background,
            (a & text::kBold) != 0, (a & text::kUnderline) != 0, (a & text::kReverse) != 0,
            (a & text::kBlink) != 0};
}

struct TerminalCase {
    // Becomes part of the test's name, so it must be unique in the suite and consist of letters
    // and digits.
    const char* name;
    std::string input;
};

class BesideATerminal : public testing::TestWithParam<TerminalCase> {};

TEST_P(BesideATerminal, ThePageShowsWhatTheTerminalShows) {
    const std::string& input = GetParam().input;
    // A text not taken for a terminal drawing would keep its lines whole, and comparing it with a
    // screen would mean nothing.
    ASSERT_TRUE(text::DrawnForTerminal(input));
    const Page page = text::Render(input);
    ASSERT_LE(page.Rows().size(), static_cast<std::size_t>(kScreenRows));
    Terminal terminal;
    terminal.Write(input);
    // The page ends where its text does, a terminal's screen at its bottom:
    // below the page, the screen may show a background colour but no character.
    const int rows = static_cast<int>(page.Rows().size());
    // Counts every differing cell but describes only the first three, since one shifted row could
    // otherwise report up to 2,400 cells. The increment stands behind &&, so it runs only for a
    // real difference.
    int differences = 0;
    for (int row = 0; row < kScreenRows; ++row) {
        for (int column = 0; column < Page::kWidth; ++column) {
            Shown ours = OnPage(page, row, column);
            Shown theirs = terminal.At(row, column);
            if (row >= rows) theirs.background = ours.background;
            // Underline and reverse make the foreground visible even in a space, so those cells
            // are compared in full. If only the terminal has a character here, the characters
            // still differ and the cell is reported.
            if (ours.character == U' ' && !ours.underline && !ours.reverse)  // a blank shows only its background
                ours.foreground = theirs.foreground, ours.bold = theirs.bold, ours.blink = theirs.blink;
            if (ours != theirs && ++differences <= 3)
                ADD_FAILURE() << "page " << Describe(row, column, ours) << "\nterminal "
                              << Describe(row, column, theirs);
        }
    }
    EXPECT_EQ(differences, 0);
}

// Gives each row its own number and letter, so a shifted or wrongly erased row shows: row 2 is
// "row 2 " and twenty c's. The last line end leaves the cursor on the row below. A count above 26
// would run past 'z'.
std::string Rows(int count) {
    std::string rows;
    for (int i = 0; i < count; ++i)
        rows += "row " + std::to_string(i) + " " + std::string(20, static_cast<char>('a' + i)) + "\n";
    return rows;
}

// Cases that need no cursor move themselves, such as the 100 w's, open with the home code, because
// otherwise the text would not count as a terminal drawing. Positions in the codes count from 1,
// so "[5;10H" is row 4, column 9 in the comparison.
INSTANTIATE_TEST_SUITE_P(
    Layout, BesideATerminal,
    testing::Values(
        TerminalCase{"ForwardMakesSpaces", "A" + Esc("[5C") + "B"},
        TerminalCase{"BackOverwritesAndKeepsTheRest", Esc("[3C") + "X" + Esc("[2D") + "Y"},
        TerminalCase{"WrapAtColumn80", Esc("[H") + std::string(100, 'w') + "\nnext"},
        TerminalCase{"EightyAndALineEndMakeOneRow", Esc("[H") + std::string(80, 'e') + "\r\nY"},
        TerminalCase{"EightyThenBackKeepsTheRow", Esc("[H") + std::string(80, 'e') + Esc("[D") + "Z"},
        TerminalCase{"ColouredArtRunningToTheEdge", Esc("[2J") + Esc("[0;1;44;33m") + std::string(80, '#') +
                                                        Esc("[0;31m") + std::string(80, '=') + Esc("[0m") + "end"},
        TerminalCase{"Positions", Esc("[5;10HA") + Esc("[2;3fB") + Esc("[7GC") + Esc("[4dD") + Esc("[HE")},
        TerminalCase{"UpDownAndLines",
                     "one\ntwo\nthree" + Esc("[2A") + "U" + Esc("[B") + "V" + Esc("[E") + "W" + Esc("[2F") + "X"},
        TerminalCase{"MovesStopAtTheEdges", "ab" + Esc("[99A") + Esc("[99D") + "X" + Esc("[200C") + "R"},
        TerminalCase{"SaveAndRestore", "abc" + Esc("7") + Esc("[4;4Hxyz") + Esc("8") + "D"},
        TerminalCase{"EraseBelow", Rows(8) + Esc("[3;5H") + Esc("[J")},
        TerminalCase{"EraseAbove", Rows(8) + Esc("[4;6H") + Esc("[1J")},
        TerminalCase{"EraseLineParts",
                     Rows(4) + Esc("[1;8H") + Esc("[K") + Esc("[2;8H") + Esc("[1K") + Esc("[3;8H") + Esc("[2K")},
        TerminalCase{"ErasesInBlue", Rows(6) + Esc("[44m") + Esc("[2;10H") + Esc("[K") + Esc("[4;3H") + Esc("[J")},
        TerminalCase{"ErasesOverErases", Rows(10) + Esc("[41m") + Esc("[6;1H") + Esc("[J") + Esc("[42m") +
                                             Esc("[3;1H") + Esc("[1J") + Esc("[43m") + Esc("[8;1H") + Esc("[1J") +
                                             Esc("[0m") + Esc("[5;2Hnew") + Esc("[2;4Hold")},
        TerminalCase{"WritingIntoErasedRows", Rows(9) + Esc("[44m") + Esc("[2;1H") + Esc("[J") + Esc("[0m") +
                                                  Esc("[5;70H") + "past the painted" + Esc("[1;1H") + Esc("[J") +
                                                  Esc("[7;3Hlast")},
        TerminalCase{"RepeatedHomeAndErase", Rows(12) +
                                                 [] {
                                                     std::string s;
                                                     // Each pass erases in the background set by the pass
                                                     // before it. The last, i = 49, erases in 40 (48 % 8
                                                     // = 0) and then writes its "p" on 41 (49 % 8 = 1).
                                                     for (int i = 0; i < 50; ++i)
                                                         s += Esc("[H") + Esc("[J") +
                                                              Esc("[4" + std::to_string(i % 8) + "m") + "p";
                                                     return s;
                                                 }()},
        TerminalCase{"TabsAndBackspace", Esc("[H") + "a\tb\tc\x08X\r\nq\t\t\t\t\t\t\t\t\t\t\tz"},
        TerminalCase{"CarriageReturnOverwrites", Esc("[H") + "abcdef\rXY"},
        TerminalCase{"Attributes", Esc("[H") + Esc("[1;4;5;7mA") + Esc("[22;24;25;27mB") + Esc("[38;5;200;48;5;17mC")},
        TerminalCase{"BlockArt", Esc("[2J") + Esc("[0;34;47m") + "\xE2\x96\x80\xE2\x96\x84\xE2\x96\x88\xE2\x96\x91" +
                                     Esc("[1;3H") + "\xE2\x96\x8C\xE2\x96\x90"}),
    [](const testing::TestParamInfo<TerminalCase>& info) { return std::string(info.param.name); });

// A text that only colours is no terminal drawing: its lines stay whole.
TEST(Layout, ATextThatOnlyColoursKeepsItsLines) {
    const std::string line = "\x1B[1;31m" + std::string(300, 'x') + "|07 end\x01n";
    // Colour codes of other kinds on later lines must not turn the text into a drawing either.
    EXPECT_FALSE(text::DrawnForTerminal(line + "\n\x01"
                                               "hmore\n@X1Fthere"));
    const Page page = text::Render(line + "\nsecond");
    EXPECT_EQ(page.PageLayout(), text::Layout::Lines);
    ASSERT_EQ(page.Rows().size(), 2u);
    // 300 x's and the four characters of " end" make 304 cells: the colour codes take none, and
    // nothing wraps at 80.
    EXPECT_EQ(page.Rows()[0].cells.size(), 304u);
    EXPECT_EQ(page.At(1, 0).character, U's');
    EXPECT_EQ(text::PageText(page), std::string(300, 'x') + " end\nsecond");
}

// Which codes make a text a terminal drawing, and which do not.
TEST(Layout, CursorMovesAndErasesMakeATerminalDrawing) {
    // The escape and the "8" are separate literals because the 8 would otherwise be read as
    // another digit of the hex escape. The failure message drops the first byte, which is a
    // control character.
    for (const std::string terminal :
         {"\x1B[2J", "\x1B[H", "\x1B[5C", "\x1B[K", "\x1B[1J",
          "\x1B"
          "8",
          "\x1B[u", "\x01l", "\x01'", "\x01J", "\x01<", "\x01>", "\x01]", "\x1B[0m\x1B[3;4f"})
        EXPECT_TRUE(text::DrawnForTerminal("text " + terminal + " more")) << terminal.substr(1);
    // The later entries do contain an erase or a move, but one that must not count: the escape
    // follows a 0x01 or 0x1A byte, or a line end breaks the sequence.
    for (const std::string colours : {"\x1B[0;1;31m", "\x1B[?25l", "\x1B(B", "\x1B[5;3 C", "\x01h\x01r", "|04@X1F",
                                      "\x01\x1B[2J", "\x1A\x1B[2J", "\x1B[12\n3H"})
        EXPECT_FALSE(text::DrawnForTerminal("text " + colours + " more")) << colours.substr(1);
}

}  // namespace
