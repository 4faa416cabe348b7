// libFuzzer target: the input is a message text for the colour-code
// interpreter. Besides surviving it, the page must stay within its bounds
// (at most kMaxRows rows no wider than the page, the cursor on the page, its
// work in step with the text's length), and the stripped text must be UTF-8
// with no ESC, Ctrl-A, Ctrl-C or other control character but the line end
// left, whatever the input held.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzHome.h"
#include "platform/Cp437.h"
#include "text/ColourText.h"

using fuzzing::Check;

namespace {

void CheckStripped(const std::string& stripped) {
    for (std::size_t i = 0; i < stripped.size();) {
        const auto byte = static_cast<unsigned char>(stripped[i]);
        Check(byte >= 0x20 || byte == '\n', "no control character is left but the line end");
        Check(byte != 0x7F, "no DEL is left");
        const std::size_t length = platform::Utf8CharacterLength(std::string_view(stripped).substr(i));
        Check(byte < 0x80 || length > 1, "the stripped text is UTF-8");
        i += length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The interpreter takes UTF-8: raw input as it comes (invalid UTF-8
    // included), and as a CP437 packet's bytes decoded.
    for (const std::string& text : {std::string(input), platform::DecodeCp437(input)}) {
        const text::Page page = text::Render(text);
        Check(page.Rows().size() <= static_cast<std::size_t>(text::Page::kMaxRows), "the page keeps its row limit");
        for (const text::Row& row : page.Rows())
            Check(row.cells.size() <= static_cast<std::size_t>(page.Width()), "a row holds at most the page's width");
        Check(page.CursorRow() >= 0 && page.CursorRow() < text::Page::kMaxRows && page.CursorColumn() >= 0 &&
                  page.CursorColumn() < page.Width(),
              "the cursor stays on the page");
        // Whatever the codes ask, the page's work follows the text (plus one visit of each row at the end).
        Check(page.Work() <= 128 * (text.size() + 1) + text::Page::kMaxRows, "the work grows with the text");

        const std::string stripped = text::StrippedText(text);
        if (text::HasColourCodes(text)) {
            CheckStripped(stripped);
            Check(stripped.find('\x1B') == std::string::npos && stripped.find('\x01') == std::string::npos,
                  "no ESC or Ctrl-A is left");
            Check(stripped == text::PageText(page), "the stripped text is read off the page");
        } else {
            Check(stripped == text, "a text without codes is left as it is");
        }
    }
    return 0;
}
