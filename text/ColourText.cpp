/*
 * Draws text that carries colour codes of several families onto a Page of cells, and turns such a
 * page back into plain text and a cell's pen into RGB colours. Render first asks DrawnForTerminal
 * which layout the page needs, then walks the bytes: a family's reader takes a code and applies it
 * to the page, and the other bytes become characters or movements. PageText reads the finished
 * rows back, and StrippedText joins the two but leaves text without codes alone. The functions
 * share no state but the Page passed along.
 */
#include "text/ColourText.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/Utf8.h"
#include "text/Families.h"

namespace text {

namespace {

using Reader = std::size_t (*)(std::string_view, Page&);

// The family whose code may start with this byte, or null.
Reader ReaderFor(char lead) {
    // The lead byte only picks the reader. The reader itself decides whether a code really starts
    // there, and returns the number of bytes it took, or 0 if there is none.
    switch (lead) {
    case '\x1B': return ReadAnsi;
    case '\x01': return ReadCtrlA;
    case '\x03': return ReadHeart;
    case '|': return ReadPipe;
    case '@': return ReadAtX;
    default: return nullptr;
    }
}

}  // namespace

bool HasColourCodes(std::string_view text) {
    // One memchr-speed pass per lead byte; an ESC or a Ctrl-A anywhere is enough.
    if (text.find('\x1B') != std::string_view::npos || text.find('\x01') != std::string_view::npos) return true;
    // A bar, an at sign or a \x03 may be plain text, so each one found is tested, and the search
    // goes on from the next byte if no code starts there.
    const auto anyCode = [text](char lead, bool (*starts)(std::string_view)) {
        for (std::size_t i = text.find(lead); i != std::string_view::npos; i = text.find(lead, i + 1))
            if (starts(text.substr(i))) return true;
        return false;
    };
    return anyCode('|', StartsPipeCode) || anyCode('@', StartsAtXCode) || anyCode('\x03', StartsHeartCode);
}

// Looks at the very start of the text only. Its lead bytes have to stay the same as those in
// HasColourCodes and ReaderFor, or the three would disagree on what a code is.
bool StartsColourCode(std::string_view text) {
    if (text.empty()) return false;
    switch (text[0]) {
        case '\x1B':
        case '\x01':
            return true;
        case '|':
            return StartsPipeCode(text);
        case '@':
            return StartsAtXCode(text);
        case '\x03':
            return StartsHeartCode(text);
        default:
            return false;
    }
}

bool DrawnForTerminal(std::string_view text) {
    constexpr auto npos = std::string_view::npos;
    // Without an end-of-file byte, find gives npos and substr keeps the whole text.
    text = text.substr(0, text.find('\x1A'));  // what comes after the end of file is not drawn
    // The ESC and Ctrl-A codes in their order, each skipped whole (a Ctrl-A may take an ESC as its character).
    std::size_t esc = text.find('\x1B');
    std::size_t ctrlA = text.find('\x01');
    while (esc != npos || ctrlA != npos) {
        // npos is the largest value there is, so the minimum is the code that comes first even
        // when one kind has run out.
        const std::size_t at = std::min(esc, ctrlA);
        const CodeProbe code = at == esc ? ProbeAnsi(text.substr(at)) : ProbeCtrlA(text.substr(at));
        if (code.movesOrErases) return true;
        const std::size_t next = at + code.length;
        // Only a position that the skipped code has passed is searched for again. With a Ctrl-A at
        // 5 and a length of 2, an ESC at 6 lies before 7 and belongs to that code, so the search
        // restarts at 7. An exhausted npos is never below next and is not searched for twice.
        if (esc < next) esc = text.find('\x1B', next);
        if (ctrlA < next) ctrlA = text.find('\x01', next);
    }
    return false;
}

Page Render(std::string_view text) {
    Page page(DrawnForTerminal(text) ? Layout::Terminal : Layout::Lines);
    // Each line's bytes bound the cells it writes on its row.
    const auto expectLine = [&page, text](std::size_t from) {
        // For the last line find gives npos, and the minimum turns that into the end of the text.
        // In "ab\ncd" the call from 0 gives 2, and so does the call from 3.
        page.ExpectRowLength(std::min(text.size(), text.find('\n', from)) - from);
    };
    expectLine(0);
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (const Reader read = ReaderFor(c)) {
            // A length of 0 falls through, so a bar that starts no code is put on the page as an
            // ordinary character.
            if (const std::size_t length = read(text.substr(i), page)) {
                i += length;
                continue;
            }
        }
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            page.NewLine();
            expectLine(i + 1);
        } else if (c == '\r') {
            // CR LF counts as one line end: the index steps onto the LF here and past it at the
            // foot of the loop. A CR alone only returns to the start of the row.
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                page.NewLine();
                ++i;
                expectLine(i + 1);
            } else {
                page.CarriageReturn();
            }
        } else if (c == '\t') {
            page.Tab();
        } else if (c == '\b') {
            page.MoveBy(0, -1);
        } else if (c == '\f') {
            page.EraseDisplay(Page::Erase::All);
        } else if (c == '\x1A') {
            break;  // end of file: a description record may follow
        } else if (byte >= 0x20 && byte < 0x7F) {
            page.Put(static_cast<char32_t>(byte));
        } else if (byte > 0x7F) {
            // The whole UTF-8 character is passed at once, so the single step at the foot of the
            // loop has to be skipped.
            const std::size_t length = platform::Utf8CharacterLength(text.substr(i));
            page.Put(platform::DecodeCharacter(text.substr(i)));
            i += length;
            continue;
        }
        ++i;  // other control characters show nothing
    }
    return page;
}

std::string PageText(const Page& page) {
    const std::vector<Row>& rows = page.Rows();
    std::string out;
    // A line is a row and the rows it ran on into; its blanks at the end go.
    const auto endLine = [&out] {
        while (!out.empty() && out.back() == ' ') out.pop_back();
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // A continued row gets no line break, so a line that ran over the right edge comes out as
        // one line again.
        if (r > 0 && !rows[r].continued) {
            endLine();
            out += '\n';
        }
        const std::vector<Cell>& cells = rows[r].cells;
        for (const Cell& cell : cells) platform::AppendCharacter(out, cell.character);
        const auto width = static_cast<std::size_t>(page.Width());
        // Blanks missing at the right edge are put back before the next row is joined on: 70 cells
        // on a page 80 wide get 10. The minimum keeps the unsigned subtraction from wrapping when
        // a row holds more cells than the width.
        if (r + 1 < rows.size() && rows[r + 1].continued)  // the row was filled to the right edge
            out.append(width - std::min(cells.size(), width), ' ');
    }
    endLine();
    // Empty lines at the end go too, so a page with nothing but blanks gives an empty string.
    while (!out.empty() && out.back() == '\n') {
        out.pop_back();
        endLine();
    }
    return out;
}

std::string StrippedText(std::string_view text) {
    // This is more than a shortcut: drawing would expand tabs and trim blanks at line ends, while
    // text without codes must come back unchanged.
    if (!HasColourCodes(text)) return std::string(text);
    return PageText(Render(text));
}

Rgb PaletteRgb(Colour colour) {
    // A direct colour holds red, green and blue in its low three bytes: 0x123456 there gives 0x12,
    // 0x34 and 0x56.
    if (colour & kRgb)
        return {static_cast<unsigned char>(colour >> 16), static_cast<unsigned char>(colour >> 8),
                static_cast<unsigned char>(colour)};
    static constexpr std::array<Rgb, 16> kPc = {{{0x00, 0x00, 0x00}, {0xAA, 0x00, 0x00}, {0x00, 0xAA, 0x00},
                                                 {0xAA, 0x55, 0x00}, {0x00, 0x00, 0xAA}, {0xAA, 0x00, 0xAA},
                                                 {0x00, 0xAA, 0xAA}, {0xAA, 0xAA, 0xAA}, {0x55, 0x55, 0x55},
                                                 {0xFF, 0x55, 0x55}, {0x55, 0xFF, 0x55}, {0xFF, 0xFF, 0x55},
                                                 {0x55, 0x55, 0xFF}, {0xFF, 0x55, 0xFF}, {0x55, 0xFF, 0xFF},
                                                 {0xFF, 0xFF, 0xFF}}};
    const Colour index = colour & 0xFF;
    if (index < 16) return kPc[index];
    if (index >= 232) {
        // The grey ramp runs from 8 at index 232 to 238 at index 255, in steps of 10.
        const auto grey = static_cast<unsigned char>(8 + 10 * (index - 232));
        return {grey, grey, grey};
    }
    static constexpr std::array<unsigned char, 6> kLevels = {0, 95, 135, 175, 215, 255};
    // The returns above leave 16 to 231, so cube is 0 to 215 and its three base-6 digits pick the
    // levels. Index 110 gives 94, digits 2, 3 and 4, and so 135, 175 and 215.
    const Colour cube = index - 16;
    return {kLevels[cube / 36], kLevels[cube / 6 % 6], kLevels[cube % 6]};
}

CellColours ColoursOf(const Pen& pen) {
    Colour foreground = pen.foreground;
    // Bold brightens only the first eight colours: 1 becomes 9, the light red of the table. This
    // has to happen before the lookup, as it works on the index.
    if ((pen.attributes & kBold) && foreground < 8) foreground += 8;
    CellColours colours{PaletteRgb(foreground), PaletteRgb(pen.background)};
    if (pen.attributes & kReverse) std::swap(colours.foreground, colours.background);
    // Conceal comes after the swap, so concealed text in reverse takes on the background that is
    // really shown.
    if (pen.attributes & kConceal) colours.foreground = colours.background;
    return colours;
}

}  // namespace text
