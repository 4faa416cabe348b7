// libFuzzer target: the profile file. The input is split at the bytes
// FF FE FD into the file's bytes, then a section, a key and a value to
// write, then a second section and key to look at. Reading must never
// fail on any file; a write either refuses and leaves the file as it was,
// or stores the value so that it reads back (blanks around it trimmed) and
// leaves every other key as it was; an integer written reads back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/FuzzHome.h"
#include "fuzz/FuzzInput.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "packet/ReadOnlyFile.h"

using fuzzing::Check;
using platform::GetPrivateProfileInt;
using platform::GetPrivateProfileString;
using platform::WritePrivateProfileString;

namespace {

constexpr std::string_view kMissing = "\x01missing";
constexpr std::size_t kWhole = static_cast<std::size_t>(-1);

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Contents(const std::filesystem::path& file) {
    packet::ReadOnlyFile in;
    return in.Open(file) ? in.ReadAll() : std::string();
}

std::size_t Characters(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzzing::Split(std::string_view(reinterpret_cast<const char*>(data), size), 6);
    for (const auto& part : parts) {
        if (!part) return 0;
    }
    const std::string_view section = *parts[1], key = *parts[2], value = *parts[3];
    const std::string_view otherSection = *parts[4], otherKey = *parts[5];
    const std::filesystem::path file = fuzzing::Home() / "zyvqwk.ini";
    fuzzing::WriteFile(file, *parts[0]);
    const std::string name = file.string();

    const std::string other = GetPrivateProfileString(otherSection, otherKey, kMissing, kWhole, name);
    for (std::size_t buffer : {0, 1, 2, 9}) {
        const std::string cut = GetPrivateProfileString(otherSection, otherKey, kMissing, buffer, name);
        Check(other.starts_with(cut) && Characters(cut) + 1 <= std::max<std::size_t>(buffer, 1),
              "a small buffer gets the first characters of the value");
    }
    GetPrivateProfileInt(otherSection, otherKey, -7, name);

    const bool sameKey = platform::EqualNoCase(Trim(section), Trim(otherSection)) &&
                         platform::EqualNoCase(Trim(key), Trim(otherKey));
    const std::string before = Contents(file);
    if (!WritePrivateProfileString(section, key, value, name)) {
        Check(Contents(file) == before, "a refused write leaves the file as it was");
        return 0;
    }
    Check(GetPrivateProfileString(section, key, kMissing, kWhole, name) == Trim(value),
          "a written value reads back");
    if (!sameKey) {
        Check(GetPrivateProfileString(otherSection, otherKey, kMissing, kWhole, name) == other,
              "a write leaves the other keys as they were");
    }

    int number = 0;
    std::memcpy(&number, value.data(), std::min(value.size(), sizeof number));
    Check(WritePrivateProfileString(section, key, std::to_string(number), name), "an integer is written");
    Check(GetPrivateProfileInt(section, key, number == 0 ? 1 : 0, name) == number, "an integer reads back");
    return 0;
}
