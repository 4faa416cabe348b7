// libFuzzer target: the input is a packet as it arrives (a ZIP, 7Z, TGZ or TBZ archive) for
// the built-in unpacker. Whatever the archive holds (paths, links, bombs,
// damage, truncation), the unpack directory ends up holding only plain files
// of the names reported as written, each name once in any case, none larger
// than the limit and all together within twice it, and nothing else in the
// fuzz home is touched.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include "fuzz/FuzzHome.h"
#include "packet/BuiltinArchiver.h"

using fuzzing::Check;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& home = fuzzing::Home();
    const fs::path archive = home / "input.qwk";
    const fs::path into = home / "unpack";
    std::error_code error;
    fs::remove_all(into, error);
    fs::create_directories(into);
    fuzzing::WriteFile(archive, std::string_view(reinterpret_cast<const char*>(data), size));

    const packet::UnpackOutcome outcome = packet::UnpackArchive(archive, into);
    Check(outcome.exitStatus == 0 || outcome.exitStatus == 2 || outcome.exitStatus == 3, "the status is one of 0, 2 and 3");
    Check((outcome.exitStatus == 0) == outcome.report.empty(), "a failed run says why, a good one says nothing");

    const std::set<std::string> written(outcome.written.begin(), outcome.written.end());
    const std::uint64_t limit = packet::MemberSizeLimit(size);
    std::uint64_t total = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(into)) {
        Check(entry.is_regular_file() && !entry.is_symlink(), "only plain files are made");
        Check(written.count(entry.path().filename().string()) == 1, "every file made is reported as written");
        Check(entry.file_size() <= limit, "no file is larger than the limit");
        total += entry.file_size();
    }
    Check(total <= 2 * limit, "all files together are at most twice the limit");
    std::set<std::string> folded;
    for (const std::string& name : outcome.written) {
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        Check(folded.insert(lower).second, "no name is written twice, in any case");
    }
    for (const packet::SkippedEntry& member : outcome.skipped) {
        Check(!member.reason.empty(), "every member left out says why");
    }
    for (const std::string& name : outcome.written) {
        Check(!name.empty() && name.find('/') == std::string::npos && name != "." && name != "..",
              "only names of the top level are written");
    }
    const std::set<std::string> ours = {"config", "data", "tmp", "replies", "input.qwk", "unpack"};
    for (const fs::directory_entry& entry : fs::directory_iterator(home)) {
        Check(ours.count(entry.path().filename().string()) == 1, "nothing is made beside the unpack directory");
    }
    return 0;
}
