/*
 * Reads one colour code at the start of a text and turns it into pen changes, cursor moves or
 * erases on a Page. ESC codes are parsed by ParseAnsi into an AnsiCode, which ReadAnsi applies and
 * ProbeAnsi merely classifies, so the two agree on a code's length. Ctrl-A works alike: ReadCtrlA
 * takes its length from ProbeCtrlA. The pipe, @X and heart readers first ask their Starts function
 * and answer 0 when it says no. Nothing is kept here between calls: the pen, the saved pen and the
 * cursor live in the Page.
 */
#include "text/Families.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

#include "platform/Utf8.h"

namespace text {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Answers -1 for a character that is no hexadecimal digit; StartsAtXCode relies on that, so
// ReadAtX can calculate without checking again.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A PC attribute byte: background in the high nibble (its top bit blink),
// foreground in the low one. High intensity is part of the colour here.
void SetPcAttribute(Page& page, int attribute) {
    Pen& pen = page.CurrentPen();
    pen.foreground = PcColour(attribute & 0x0F);
    pen.background = PcColour((attribute >> 4) & 0x07);
    // Assigned, not added: bold, underline and the like from earlier codes end here. 0x1F gives
    // foreground 15 and background 4 (palette blue) with no attributes.
    pen.attributes = (attribute & 0x80) ? kBlink : 0;
}

// ---- ANSI ----

struct Sequence {
    static constexpr std::size_t kMaxParameters = 16;
    // Parameters are capped here while they are read, so a long run of digits cannot overflow: the
    // largest step is 99999 * 10 + 9.
    static constexpr long kMaxValue = 99999;
    std::array<long, kMaxParameters> values{};  // -1 where a parameter was left empty
    std::size_t count = 0;

    // Parameter i, `fallback` when it is missing.
    long At(std::size_t i, long fallback) const { return i < count && values[i] >= 0 ? values[i] : fallback; }
    // A count parameter: missing or 0 means 1.
    long Count(std::size_t i) const { return std::max(1L, At(i, 1)); }
};

// Extended colours: 5;n or 2;r;g;b after 38 or 48, from parameter i on.
// Answers how many parameters it used after the 38 or 48.
std::size_t ExtendedColour(const Sequence& s, std::size_t i, Colour& colour) {
    const long kind = s.At(i + 1, -1);
    if (kind == 5) {
        // With nothing after the 5 the colour stays as it was; an empty parameter there counts as
        // 0. The answer is 2 either way, and the caller's ++i then steps past the index: after
        // 38;5;208 it goes on behind the 208.
        if (i + 2 < s.count) colour = static_cast<Colour>(std::clamp(s.At(i + 2, 0), 0L, 255L));
        return 2;
    }
    if (kind == 2) {
        if (i + 4 < s.count) {
            auto part = [&](std::size_t k) { return static_cast<Colour>(std::clamp(s.At(k, 0), 0L, 255L)); };
            // 38;2;255;128;0 gives 0x01FF8000; the kRgb bit tells it from a palette index.
            colour = kRgb | part(i + 2) << 16 | part(i + 3) << 8 | part(i + 4);
        }
        return 4;
    }
    return 0;
}

void SelectGraphicRendition(const Sequence& s, Page& page) {
    Pen& pen = page.CurrentPen();
    // A sequence without parameters still makes one round, in which At answers 0, so ESC[m resets
    // the pen like ESC[0m.
    const std::size_t count = std::max<std::size_t>(s.count, 1);
    for (std::size_t i = 0; i < count; ++i) {
        const long p = s.At(i, 0);
        if (p == 0) pen = Pen{};
        else if (p == 1) pen.attributes |= kBold;
        else if (p == 4) pen.attributes |= kUnderline;
        else if (p == 5 || p == 6) pen.attributes |= kBlink;
        else if (p == 7) pen.attributes |= kReverse;
        else if (p == 8) pen.attributes |= kConceal;
        else if (p == 21 || p == 22) pen.attributes &= ~kBold;
        else if (p == 24) pen.attributes &= ~kUnderline;
        else if (p == 25) pen.attributes &= ~kBlink;
        else if (p == 27) pen.attributes &= ~kReverse;
        else if (p == 28) pen.attributes &= ~kConceal;
        else if (p >= 30 && p <= 37) pen.foreground = static_cast<Colour>(p - 30);
        else if (p == 38) i += ExtendedColour(s, i, pen.foreground);
        else if (p == 39) pen.foreground = kDefaultForeground;
        else if (p >= 40 && p <= 47) pen.background = static_cast<Colour>(p - 40);
        else if (p == 48) i += ExtendedColour(s, i, pen.background);
        else if (p == 49) pen.background = kDefaultBackground;
        else if (p >= 90 && p <= 97) pen.foreground = static_cast<Colour>(p - 90 + 8);
        else if (p >= 100 && p <= 107) pen.background = static_cast<Colour>(p - 100 + 8);
        // Anything else (italic, fonts, frames) has no form on this page.
    }
}

// Whatever is not 1 or 2 becomes ToEnd, so callers must sort out values above 2 first.
Page::Erase EraseKind(long p) {
    return p == 1 ? Page::Erase::ToStart : p == 2 ? Page::Erase::All : Page::Erase::ToEnd;
}

// Positions in the codes count from 1 and the page's from 0: ESC[5;10H becomes MoveTo(4, 9), and a
// bare ESC[H goes to the top left. Targets outside the page are left to Page to clamp.
void ApplyControlSequence(char final, const Sequence& s, Page& page) {
    switch (final) {
    case 'm': SelectGraphicRendition(s, page); break;
    case 'A': page.MoveBy(-s.Count(0), 0); break;
    case 'B': page.MoveBy(s.Count(0), 0); break;
    case 'C': page.MoveBy(0, s.Count(0)); break;
    case 'D': page.MoveBy(0, -s.Count(0)); break;
    case 'E': page.MoveTo(page.CursorRow() + s.Count(0), 0); break;
    case 'F': page.MoveTo(page.CursorRow() - s.Count(0), 0); break;
    case 'G': page.MoveToColumn(s.Count(0) - 1); break;
    case 'd': page.MoveTo(s.Count(0) - 1, page.CursorColumn()); break;
    case 'H':
    case 'f': page.MoveTo(s.Count(0) - 1, s.Count(1) - 1); break;
    case 'J': {
        const long p = s.At(0, 0);
        // Without this test ESC[3J would erase to the end, since EraseKind maps unknown values to
        // ToEnd.
        if (p <= 2) page.EraseDisplay(EraseKind(p));
        break;
    }
    case 'K': {
        const long p = s.At(0, 0);
        if (p <= 2) page.EraseLine(EraseKind(p));
        break;
    }
    case 's': page.SaveCursor(); break;
    case 'u': page.RestoreCursor(); break;
    default: break;  // not something a page shows
    }
}

}  // namespace

Colour PcColour(int pc) {
    // The PC counts blue as 1 and red as 4, the palette the other way round. The bright bit is
    // carried over: PC colour 9 gives 4 + 8 = 12.
    static constexpr std::array<Colour, 8> kPcToPalette = {0, 4, 2, 6, 1, 5, 3, 7};
    return kPcToPalette[static_cast<std::size_t>(pc & 7)] + ((pc & 8) ? 8 : 0);
}

namespace {

// An ESC code as read: what it asks and how many bytes it takes.
struct AnsiCode {
    // Dropped is the default, so every early return in ParseAnsi that sets no kind yields a code
    // that takes its bytes and does nothing.
    enum class Kind { Dropped, SaveCursor, RestoreCursor, Control };
    std::size_t length = 1;
    Kind kind = Kind::Dropped;
    char final = 0;  // of a control sequence
    Sequence parameters;
};

AnsiCode ParseAnsi(std::string_view text) {
    AnsiCode code;
    if (text.size() < 2) return code;
    const char second = text[1];
    if (second == '7' || second == '8') {
        code.kind = second == '7' ? AnsiCode::Kind::SaveCursor : AnsiCode::Kind::RestoreCursor;
        code.length = 2;
        return code;
    }
    if (second >= 0x20 && second <= 0x2F) {  // a character set choice such as ESC ( B
        std::size_t i = 1;
        while (i < text.size() && text[i] >= 0x20 && text[i] <= 0x2F) ++i;
        // For ESC ( B the loop stops at index 2 and the B is taken too, length 3. Without a
        // fitting last byte only the bytes before it are dropped.
        code.length = i < text.size() && text[i] >= 0x30 && text[i] <= 0x7E ? i + 1 : i;
        return code;
    }
    if (second != '[') {
        // Bytes of a UTF-8 character lie outside this range whether char is signed or not, so
        // after a stray ESC such a character stays text.
        code.length = (second >= 0x40 && second <= 0x5F) ? 2 : 1;
        return code;
    }

    Sequence& s = code.parameters;
    bool privateMarker = false;
    bool intermediate = false;
    long current = -1;  // the parameter being read; -1 while it is empty
    // An empty parameter is stored as -1, which lets At supply the command's own default: ESC[;5H
    // means row 1, column 5. Parameters beyond the sixteenth are read but not kept.
    auto endParameter = [&] {
        if (s.count < Sequence::kMaxParameters) s.values[s.count++] = current;
        current = -1;
    };
    std::size_t i = 2;
    // One of < = > ? marks a private sequence such as ESC[?25l: it is read to its end for its
    // length, but stays Dropped.
    if (i < text.size() && text[i] >= 0x3C && text[i] <= 0x3F) {
        privateMarker = true;
        ++i;
    }
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c) && !intermediate) {
            current = std::min(std::max(current, 0L) * 10 + (c - '0'), Sequence::kMaxValue);
        } else if ((c == ';' || c == ':') && !intermediate) {
            endParameter();
        } else if (c >= 0x20 && c <= 0x2F) {
            intermediate = true;
        } else if (c >= 0x40 && c <= 0x7E) {
            // Keeps the count at 0 for a bare ESC[m, yet counts the empty parameter after a
            // trailing semicolon, as in ESC[5;H.
            if (current >= 0 || s.count > 0) endParameter();
            if (!privateMarker && !intermediate) {
                code.kind = AnsiCode::Kind::Control;
                code.final = c;
            }
            code.length = i + 1;
            return code;
        } else {
            // In ESC[12 followed by a line end the length is 4, so the line end is read next and
            // still ends the line.
            code.length = i;  // malformed: dropped up to here, the character itself is text again
            return code;
        }
    }
    code.length = i;  // cut short by the end of the text
    return code;
}

// The Ctrl-A codes that move the cursor or erase (in lower case).
constexpr std::string_view kCtrlAMovesOrErases = "'jl<>[]";

// The text must hold at least two bytes. The cast matters because tolower is undefined for
// negative values, which a byte above 0x7F may be as a char.
char CtrlACode(std::string_view text) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(text[1])));
}

}  // namespace

std::size_t ReadAnsi(std::string_view text, Page& page) {
    const AnsiCode code = ParseAnsi(text);
    switch (code.kind) {
    case AnsiCode::Kind::SaveCursor: page.SaveCursor(); break;
    case AnsiCode::Kind::RestoreCursor: page.RestoreCursor(); break;
    case AnsiCode::Kind::Control: ApplyControlSequence(code.final, code.parameters, page); break;
    case AnsiCode::Kind::Dropped: break;
    }
    return code.length;
}

CodeProbe ProbeAnsi(std::string_view text) {
    // 'm' and 's' are left out: setting the pen or saving the cursor neither moves nor erases
    // anything.
    static constexpr std::string_view kMovesOrErases = "ABCDEFGHJKdfu";
    const AnsiCode code = ParseAnsi(text);
    const bool moves = code.kind == AnsiCode::Kind::RestoreCursor ||
                       (code.kind == AnsiCode::Kind::Control && kMovesOrErases.find(code.final) != std::string_view::npos);
    return {code.length, moves};
}

CodeProbe ProbeCtrlA(std::string_view text) {
    // Length 1 drops the Ctrl-A alone and leaves a following line end to end its line; ReadCtrlA
    // takes this length to mean that there is no code.
    if (text.size() < 2 || text[1] == '\n' || text[1] == '\r') return {1, false};
    // The character after Ctrl-A is taken whole even when it has several bytes, so that no part of
    // it is left behind as text.
    return {1 + platform::Utf8CharacterLength(text.substr(1)),
            kCtrlAMovesOrErases.find(CtrlACode(text)) != std::string_view::npos};
}

std::size_t ReadCtrlA(std::string_view text, Page& page) {
    const CodeProbe probe = ProbeCtrlA(text);
    if (probe.length == 1) return 1;
    const char code = CtrlACode(text);
    Pen& pen = page.CurrentPen();
    // The order is the palette's own, so the index is the colour and PcColour is not needed: 'r'
    // is 1, 'b' is 4.
    static constexpr std::string_view kColours = "krgybmcw";
    if (const std::size_t c = kColours.find(code); c != std::string_view::npos) {
        pen.foreground = static_cast<Colour>(c);
    } else if (code >= '0' && code <= '7') {
        pen.background = static_cast<Colour>(code - '0');
    } else {
        switch (code) {
        case 'h': pen.attributes |= kBold; break;
        case 'i': pen.attributes |= kBlink; break;
        case 'n':
        case '-': pen = Pen{}; break;
        case 'l': page.EraseDisplay(Page::Erase::All); break;
        case '\'': page.MoveTo(0, 0); break;
        case 'j': page.EraseDisplay(Page::Erase::ToEnd); break;
        case '>': page.EraseLine(Page::Erase::ToEnd); break;
        case '<': page.MoveBy(0, -1); break;
        case '[': page.CarriageReturn(); break;
        case ']': page.LineFeed(); break;
        case '/':
            // At column 0 nothing happens, so the code adds no empty row after a line end.
            if (page.CursorColumn() != 0) page.NewLine();
            break;
        default: break;  // pauses, macros and the rest show nothing
        }
    }
    return probe.length;
}

bool StartsPipeCode(std::string_view text) {
    // Numbers above 23 are no codes: |24 stays in the text as it is. The lead character itself is
    // not checked; the caller has done that.
    return text.size() >= 3 && IsDigit(text[1]) && IsDigit(text[2]) && (text[1] - '0') * 10 + (text[2] - '0') <= 23;
}

bool StartsAtXCode(std::string_view text) {
    return text.size() >= 4 && text[1] == 'X' && HexValue(text[2]) >= 0 && HexValue(text[3]) >= 0;
}

bool StartsHeartCode(std::string_view text) { return text.size() >= 2 && IsDigit(text[1]); }

std::size_t ReadPipe(std::string_view text, Page& page) {
    if (!StartsPipeCode(text)) return 0;
    const int n = (text[1] - '0') * 10 + (text[2] - '0');
    Pen& pen = page.CurrentPen();
    if (n < 16) {
        pen.foreground = PcColour(n);
        // Brightness is part of the number here. With bold left on from an earlier code, |07 would
        // show as bright white.
        pen.attributes &= ~kBold;
    } else {
        pen.background = PcColour(n - 16);
    }
    return 3;
}

std::size_t ReadAtX(std::string_view text, Page& page) {
    if (!StartsAtXCode(text)) return 0;
    const int attribute = HexValue(text[2]) * 16 + HexValue(text[3]);
    // Neither value is used as an attribute byte. The saved pen starts out as the default one, so
    // an @XFF with no @X00 before it resets the colours.
    if (attribute == 0x00)
        page.SavePen();  // @X00 keeps the colour, @XFF brings it back
    else if (attribute == 0xFF)
        page.RestorePen();
    else
        SetPcAttribute(page, attribute);
    return 4;
}

std::size_t ReadHeart(std::string_view text, Page& page) {
    if (!StartsHeartCode(text)) return 0;
    // WWIV's default colours 0-9 (each user may choose others on the board).
    static constexpr std::array<int, 10> kDefaults = {0x07, 0x0B, 0x0E, 0x05, 0x1F, 0x02, 0x8C, 0x09, 0x01, 0x03};
    // The digit 6 stands for 0x8C: foreground PcColour(12) = 9, bright red, on black and blinking.
    SetPcAttribute(page, kDefaults[static_cast<std::size_t>(text[1] - '0')]);
    return 2;
}

}  // namespace text
