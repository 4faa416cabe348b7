#pragma once
// The colour-code families found in packets, one reader each. A reader is
// given the text from a code's lead character on; it applies the code to the
// page and answers how many bytes the code takes, or 0 when no code of its
// family starts there (the lead character is then ordinary text).
//
// Colours named by a PC attribute (pipe, @X, heart codes) use the PC's order
// of colours (blue before red); they are turned into palette indexes here.
#include <cstddef>
#include <string_view>

#include "text/Page.h"

namespace text {

// ESC: ANSI / ECMA-48 control sequences as BBS art uses them. A lone ESC, an
// unknown sequence or a malformed one is dropped (never 0).
std::size_t ReadAnsi(std::string_view text, Page& page);
// Ctrl-A (Synchronet): Ctrl-A and one character (never 0 unless a line end follows).
std::size_t ReadCtrlA(std::string_view text, Page& page);
// "|" and two digits 00 to 23 (Renegade, Celerity).
std::size_t ReadPipe(std::string_view text, Page& page);
// "@X" and two hexadecimal digits (PCBoard, Wildcat).
std::size_t ReadAtX(std::string_view text, Page& page);
// Ctrl-C and a digit (WWIV heart codes, in WWIV's default colours).
std::size_t ReadHeart(std::string_view text, Page& page);

// Whether a code starts the text, without applying it: for telling what a
// text holds before it is drawn.
bool StartsPipeCode(std::string_view text);
bool StartsAtXCode(std::string_view text);
bool StartsHeartCode(std::string_view text);
// The length of the ESC or Ctrl-A code at the start of the text (as its
// reader takes it), and whether it moves the cursor or erases.
struct CodeProbe {
    std::size_t length;
    bool movesOrErases;
};
CodeProbe ProbeAnsi(std::string_view text);
CodeProbe ProbeCtrlA(std::string_view text);

// The palette index of PC colour 0-15.
Colour PcColour(int pc);

}  // namespace text
