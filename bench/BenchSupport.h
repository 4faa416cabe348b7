#pragma once
// What the benchmarks (and the read window's screenshot program) share: a
// home of their own under the system temporary directory, timing, and a
// packet read as the program reads it.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "packet/MessageData.h"
#include "platform/Settings.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The middle value; of an even number of values, the upper middle one.
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A directory of its own under the system temporary directory, named
// `prefix` and six random characters, removed with everything in it at the
// end. The settings (XDG_CONFIG_HOME) and data (XDG_DATA_HOME) live in it,
// its "tmp" is the program's tmp directory, and the real unzip unpacks;
// nothing of the user's is touched.
class ScratchHome {
public:
    explicit ScratchHome(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            return;
        }
        path_ = pattern;
        ::setenv("XDG_CONFIG_HOME", (path_ / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (path_ / "data").c_str(), 1);
        std::filesystem::create_directories(path_ / "tmp");
        settings::Write(settings::Tmp, (path_ / "tmp").string());
        settings::Write(settings::Pkunzip, ::access("/usr/bin/unzip", X_OK) == 0 ? "/usr/bin/unzip" : "unzip");
        settings::Write(settings::PkunzipArgs, "-o -qq");
    }
    ~ScratchHome() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    // False (the reason is on stderr) when the directory could not be made.
    bool Made() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Waits for the packet's unpacker, then reads the control file, the message
// file and the attachments. False, with the reason on stderr, when the
// packet could not be unpacked.
inline bool LoadPacket(packet::MessageData& model) {
    if (!model.StartStatus() || model.Unpacker() == nullptr) {
        std::fprintf(stderr, "cannot unpack: %s\n", model.StartStatus().message().c_str());
        return false;
    }
    model.Unpacker()->WaitForEnd();
    model.ReadControlFile();
    model.ReadMessageFile();
    model.FindAttachments();
    return true;
}

}  // namespace bench
