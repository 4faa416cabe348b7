/*
 * Makes temporary directories and can point the process's settings and data at one. ScratchHome
 * makes its directory first, then redirects the environment, then writes settings, so that they
 * land in the new home.
 */
#include "testkit/scratch/ScratchHome.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <system_error>

#include "platform/Settings.h"

namespace scratch {

namespace fs = std::filesystem;

std::optional<fs::path> MakeDirectory(std::string_view prefix) {
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the X characters in place, so pattern then holds the real name.
    if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
    return fs::path(pattern);
}

ScratchDirectory::ScratchDirectory(std::string_view prefix) {
    if (std::optional<fs::path> made = MakeDirectory(prefix)) path_ = std::move(*made);
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    if (!path_.empty()) fs::remove_all(path_, ignored);
}

void UseAsHome(const fs::path& home) {
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    std::error_code ignored;  // a directory that cannot be made shows when it is used
    fs::create_directories(home / "tmp", ignored);
    settings::Write(settings::Tmp, (home / "tmp").string());
}

ScratchHome::ScratchHome(std::string_view prefix) : directory_(prefix) {
    if (!Made()) {
        std::perror("mkdtemp");
        return;
    }
    UseAsHome(path());
    // Falls back to the bare name when unzip is not in /usr/bin.
    settings::Write(settings::Pkunzip, ::access("/usr/bin/unzip", X_OK) == 0 ? "/usr/bin/unzip" : "unzip");
    settings::Write(settings::PkunzipArgs, "-o -qq");
}

}  // namespace scratch
