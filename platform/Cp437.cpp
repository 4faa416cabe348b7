#include "platform/Cp437.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>

namespace platform {

namespace {

// One iconv descriptor per thread and direction, opened on first use.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `input`; where iconv stops at something it cannot convert,
    // writes "?" and skips skipLength(rest) bytes.
    template <typename SkipLength>
    std::string Convert(std::string_view input, SkipLength skipLength) {
        std::string output;
        if (!valid()) {
            output.assign(input.size(), '?');
            return output;
        }
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char buffer[1024];
        while (inLeft > 0) {
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            std::size_t result = iconv(cd_, &in, &inLeft, &out, &outLeft);
            output.append(buffer, static_cast<std::size_t>(out - buffer));
            if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
            // EILSEQ, or EINVAL for a sequence cut short at the end.
            output += '?';
            std::size_t skip = std::min(inLeft, skipLength(std::string_view(in, inLeft)));
            in += skip;
            inLeft -= skip;
        }
        return output;
    }

private:
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t cd_;
};

}  // namespace

std::string DecodeCp437(std::string_view bytes) {
    // A single-byte code: each byte's UTF-8 form, asked of iconv once, is
    // all there is to it; long texts then decode at the speed of a copy.
    struct Table {
        std::array<std::string, 256> utf8;
        Table() {
            Converter decoder("UTF-8", "IBM437");
            for (int b = 0; b < 256; ++b) {
                const char byte = static_cast<char>(b);
                utf8[b] = decoder.Convert(std::string_view(&byte, 1), [](std::string_view) { return std::size_t{1}; });
            }
        }
    };
    static const Table table;
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 4);
    const auto high = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
    for (auto at = bytes.begin(); at != bytes.end();) {
        // ASCII is ASCII: runs of it are copied whole.
        const auto run = std::find_if(at, bytes.end(), high);
        text.append(at, run);
        if (run == bytes.end()) break;
        text += table.utf8[static_cast<unsigned char>(*run)];
        at = run + 1;
    }
    return text;
}

std::string EncodeCp437(std::string_view utf8) {
    thread_local Converter encoder("IBM437", "UTF-8");
    return encoder.Convert(utf8, Utf8CharacterLength);
}

}  // namespace platform
