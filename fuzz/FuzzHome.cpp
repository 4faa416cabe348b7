#include "fuzz/FuzzHome.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/Settings.h"

namespace fuzzing {

namespace {

std::filesystem::path MakeHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zyvqwk-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    const std::filesystem::path home = pattern;
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    std::filesystem::create_directories(home / "tmp");
    std::filesystem::create_directories(home / "replies");
    settings::Write(settings::Tmp, (home / "tmp").string());
    settings::Write(settings::ReplyPackets, (home / "replies").string());
    settings::Write(settings::Pkunzip, "");
    settings::Write(settings::Pkzip, "");
    return home;
}

}  // namespace

const std::filesystem::path& Home() {
    // Never destroyed, so that the clean-up at exit can still use it.
    static const std::filesystem::path* const home = [] {
        const auto* made = new std::filesystem::path(MakeHome());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Home(), ignored);
        });
        return made;
    }();
    return *home;
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Check(static_cast<bool>(out.flush()), "cannot write a file of the fuzz home");
}

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

}  // namespace fuzzing
