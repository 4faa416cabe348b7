/*
 * Gives a fuzz process one scratch directory, made at the first call of Home and removed at normal
 * exit, and supplies the file writer and the property check. WriteFile reports a failed write
 * through Check, which ends the process with abort. Since abort skips atexit handlers, the
 * directory stays behind after a violated property.
 */
#include "fuzz/FuzzHome.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "platform/Settings.h"
#include "testkit/scratch/ScratchHome.h"

namespace fuzzing {

namespace {

std::filesystem::path MakeHome() {
    const std::optional<std::filesystem::path> home = scratch::MakeDirectory("zyvqwk-fuzz");
    if (!home) {
        std::perror("mkdtemp");
        std::abort();
    }
    // Must come before the settings are written, or they would go to the user's own configuration.
    scratch::UseAsHome(*home);
    std::filesystem::create_directories(*home / "replies");
    settings::Write(settings::ReplyPackets, (*home / "replies").string());
    settings::Write(settings::Pkunzip, "");
    settings::Write(settings::Pkzip, "");
    return *home;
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
    // The flush pushes out buffered bytes, so a full disk shows here.
    Check(static_cast<bool>(out.flush()), "cannot write a file of the fuzz home");
}

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

}  // namespace fuzzing
