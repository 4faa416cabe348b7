// The colour-code engine on its own: texts that erase a tall page again and
// again (each erase code's time at two counts, so that it shows whether the
// cost follows the text or rows times codes), a 5,000-line ANSI page and a
// 1 MB pipe-coded text drawn and stripped, and the "has colour codes" check
// over plain text beside one memchr pass over the same bytes.
//
//   zyvqwk-text-bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "text/ColourText.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

template <typename Work>
double Best(int runs, Work&& work) {
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        work();
        best = std::min(best, Milliseconds(Clock::now() - start));
    }
    return best;
}

std::size_t Drawn(const std::string& text) { return text::PageText(text::Render(text)).size(); }

void Hostile() {
    struct Code {
        const char* name;
        const char* bytes;
    };
    const Code codes[] = {{"ESC[H ESC[J", "\x1B[H\x1B[J"},
                          {"ESC[1J", "\x1B[1J"},
                          {"Ctrl-A ' Ctrl-A j", "\x01'\x01j"},
                          {"ESC[44m ESC[H ESC[J (painted)", "\x1B[44m\x1B[H\x1B[J"}};
    std::string rows;
    for (int i = 0; i < 50000; ++i) rows += "x\n";
    std::printf("erase codes after 50,000 rows (drawn and stripped, best of 3):\n");
    for (const Code& code : codes) {
        double times[2];
        const int counts[2] = {250, 1000};
        for (int k = 0; k < 2; ++k) {
            std::string text = rows;
            for (int i = 0; i < counts[k]; ++i) text += code.bytes;
            times[k] = Best(3, [&] { Drawn(text); });
        }
        std::printf("  %-32s %5d codes %8.1f ms   %5d codes %8.1f ms\n", code.name, counts[0], times[0], counts[1],
                    times[1]);
    }
}

std::string AnsiPage() {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "\x1B[1;3" + std::to_string(i % 8) + "mLine " + std::to_string(i) + "\x1B[0m\x1B[4C\x1B[4" +
                std::to_string(i % 8) + "m\xE2\x96\x88\xE2\x96\x88 coloured \x1B[0mtext of an ordinary length\n";
    return text;
}

std::string PipePage() {
    std::string text;
    for (int i = 0; text.size() < 1000000; ++i)
        text += "|1" + std::to_string(i % 6) + "Pipe line " + std::to_string(i) + " |07with |0" +
                std::to_string(i % 10) + "several colours |15on it, as Renegade boards send them\n";
    return text;
}

void Pages() {
    const std::string ansi = AnsiPage();
    const std::string pipe = PipePage();
    std::printf("drawn and stripped (best of 5):\n");
    std::printf("  %-32s %8.1f ms\n", "5,000-line ANSI page", Best(5, [&] { Drawn(ansi); }));
    std::printf("  %-32s %8.1f ms\n", "1 MB pipe-coded text", Best(5, [&] { Drawn(pipe); }));
    std::printf("drawn only (best of 5):\n");
    std::printf("  %-32s %8.1f ms\n", "5,000-line ANSI page", Best(5, [&] { text::Render(ansi); }));
    std::printf("  %-32s %8.1f ms\n", "1 MB pipe-coded text", Best(5, [&] { text::Render(pipe); }));
}

// 64 MB of ordinary words; one word in `every` is one with a '|' or '@' that is no code.
std::string PlainWords(std::size_t every) {
    static const char* const kWords[] = {"mail ", "reader ", "offline ", "the ", "of ", "packet ", "board\n", "a "};
    static const char* const kSigns[] = {"me@home ", "5|6 ", "100% "};
    std::string plain;
    for (std::size_t i = 0; plain.size() < (64u << 20); ++i)
        plain += i % every == 0 ? kSigns[i / every % 3] : kWords[(i * 7 + i / 3) % 8];
    return plain;
}

void Detection() {
    std::printf("\"has colour codes\" over 64 MB of plain text (best of 5):\n");
    for (const std::size_t every : {500u, 10u}) {
        const std::string plain = PlainWords(every);
        volatile bool found = false;
        const double check = Best(5, [&] { found = text::HasColourCodes(plain); });
        const double memchrPass = Best(5, [&] { found = std::memchr(plain.data(), '\x1B', plain.size()) != nullptr; });
        const double mb = static_cast<double>(plain.size()) / (1 << 20);
        std::printf(
            "  '|' or '@' in one word of %-4zu HasColourCodes %6.1f ms %6.0f MB/s; one memchr pass %5.1f ms "
            "(reference)%s\n",
            every, check, mb / check * 1000, memchrPass, found ? " (found a code)" : "");
    }
}

}  // namespace

int main() {
    Hostile();
    Pages();
    Detection();
    return 0;
}
