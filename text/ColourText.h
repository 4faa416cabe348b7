#pragma once
// Colour codes in message texts: ANSI / ECMA-48 escape sequences, Synchronet
// Ctrl-A codes, pipe codes |00-|23, @X codes and WWIV heart codes. A text is
// UTF-8 (a packet's CP437 bytes decoded first; the codes are ASCII), with
// "\n" or "\r\n" between its lines.
//
// Render interprets a text onto a page; the stripped text is what that page
// shows, without colours. A text drawn for a terminal (one that moves the
// cursor or erases) is laid out as an 80-column terminal shows it, wrap at
// column 80 included; a text that only colours keeps its lines. Detection is
// per text: one without any code is left as it is by everything here.
#include <string>
#include <string_view>

#include "text/Page.h"

namespace text {

// True when the text holds an ESC, a Ctrl-A, or a pipe, @X or heart code. A
// scan of the bytes as they are (the codes are ASCII, so a packet's CP437
// bytes can be given undecoded), at memchr's speed, with no copy.
bool HasColourCodes(std::string_view text);
// The bytes a colour code may start with, and whether a code starts at the
// first byte of `text`: HasColourCodes is true when one starts at any of
// them. For a scan that looks for these bytes among others.
inline constexpr std::string_view kColourCodeLeads = "\x1B\x01\x03|@";
bool StartsColourCode(std::string_view text);
// True when the text holds an ESC or Ctrl-A code that moves the cursor or
// erases: it is drawn for a terminal.
bool DrawnForTerminal(std::string_view text);

// A terminal page when the text is drawn for one, a page of lines otherwise.
Page Render(std::string_view text);

// The rendered page's text: rows joined by "\n" (a row that ran on at the
// right edge stays one line with the next), blanks at row ends and empty rows at the
// end left off.
std::string PageText(const Page& page);

// The text as a reader sees it, without any code: PageText(Render(text)) for
// a text with colour codes, the text itself for one without.
std::string StrippedText(std::string_view text);

struct Rgb {
    unsigned char red = 0, green = 0, blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
// The PC's 16 colours at 0-15, then the 6x6x6 cube and the 24 greys.
Rgb PaletteRgb(Colour colour);
// What a cell is painted with: bold makes PC colours 0-7 bright, reverse
// swaps the two, concealed text takes the background's colour.
struct CellColours {
    Rgb foreground, background;
};
CellColours ColoursOf(const Pen& pen);

}  // namespace text
