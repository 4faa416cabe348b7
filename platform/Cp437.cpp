#include "platform/Cp437.h"

#include <iconv.h>

#include <algorithm>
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

std::string DecodeUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t length = Utf8CharacterLength(bytes.substr(at));
        if (length > 2) {
            // Overlong forms, surrogates and values past U+10FFFF are not characters.
            const auto lead = static_cast<unsigned char>(bytes[at]);
            const auto second = static_cast<unsigned char>(bytes[at + 1]);
            if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
                (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) {
                length = 1;
            }
        }
        if (length == 1 && static_cast<unsigned char>(bytes[at]) >= 0x80) {
            text += "\xEF\xBF\xBD";
        } else {
            text.append(bytes.substr(at, length));
        }
        at += length;
    }
    return text;
}

std::string DecodeCp437(std::string_view bytes) {
    thread_local Converter decoder("UTF-8", "IBM437");
    return decoder.Convert(bytes, [](std::string_view) { return std::size_t{1}; });
}

std::string EncodeCp437(std::string_view utf8) {
    thread_local Converter encoder("IBM437", "UTF-8");
    return encoder.Convert(utf8, Utf8CharacterLength);
}

std::size_t Utf8CharacterLength(std::string_view text) {
    if (text.empty()) return 1;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    std::size_t length = lead < 0xC2 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 1;
    if (length > text.size()) return 1;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80) return 1;
    return length;
}

}  // namespace platform
