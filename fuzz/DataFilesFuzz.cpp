// libFuzzer target: the address file and the tag-line file, read from any
// bytes. The entries keep their limits (200 entries; 25, 15 and 25
// characters; tag lines of 70), and what is written back reads back as the
// same entries once it has been through one round.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "compose/AddressFile.h"
#include "compose/DataFile.h"
#include "compose/TagLineFile.h"
#include "fuzz/FuzzHome.h"

using fuzzing::Check;

namespace {

void CheckAddresses(std::string_view text) {
    const auto entries = compose::ParseAddresses(text);
    Check(entries.size() <= compose::kMaxAddresses, "at most 200 addresses");
    for (const auto& entry : entries) {
        Check(compose::CountCharacters(entry.LastName) <= compose::kLastNameLength, "last name cut to 25");
        Check(compose::CountCharacters(entry.FirstName) <= compose::kFirstNameLength, "first name cut to 15");
        Check(compose::CountCharacters(entry.EMail) <= compose::kEMailLength, "address cut to 25");
    }
    const auto once = compose::ParseAddresses(compose::FormatAddresses(entries));
    const auto twice = compose::ParseAddresses(compose::FormatAddresses(once));
    Check(once.size() == twice.size(), "addresses written back keep their number");
    for (std::size_t i = 0; i < once.size() && i < twice.size(); ++i) {
        Check(once[i].LastName == twice[i].LastName && once[i].FirstName == twice[i].FirstName &&
                  once[i].EMail == twice[i].EMail,
              "addresses written back read back the same");
    }
}

void CheckTagLines(std::string_view text) {
    const auto lines = compose::ParseTagLines(text);
    for (const auto& line : lines) {
        Check(compose::CountCharacters(line) <= compose::kTagLineLength, "tag lines cut to 70");
    }
    const auto once = compose::ParseTagLines(compose::FormatTagLines(lines));
    Check(compose::ParseTagLines(compose::FormatTagLines(once)) == once, "tag lines written back read back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckAddresses(text);
    CheckTagLines(text);
    return 0;
}
