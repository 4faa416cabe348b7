/*
 * Maps typed setting keys onto the profile functions for one settings file, so each read and write
 * goes to that file and no value is kept here. Text keys with a null default get theirs computed
 * on demand. Both Write overloads pass their result through Note, which holds a failure in
 * process-wide state until TakeWriteFailure hands it out and clears it.
 */
#include "platform/Settings.h"

#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <system_error>

#include "platform/Files.h"
#include "platform/Profile.h"

namespace settings {
namespace fs = std::filesystem;

namespace {

// Compares the names' text, not their addresses, so a copy of a key matches too; case counts here.
bool Is(const TextKey& key, const TextKey& known) {
    return std::strcmp(key.section, known.section) == 0 && std::strcmp(key.key, known.key) == 0;
}

// The configuration test of one archiver path, step by step.
enum class Check { Length, Exists, Executable };

bool Passes(const std::string& path, Check check) {
    switch (check) {
        case Check::Length:
            return path.size() >= 2;
        case Check::Exists: {
            struct stat st;
            // stat follows symbolic links: a link to a regular file passes, a directory or
            // dangling link fails.
            return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        }
        case Check::Executable:
            return ::access(path.c_str(), X_OK) == 0;
    }
    return false;
}

}  // namespace

std::string DefaultValue(const TextKey& key) {
    // Only null means computed; an empty default is returned as it stands.
    if (key.defaultValue) return key.defaultValue;
    if (Is(key, Tmp)) {
        std::error_code error;
        fs::path temporary = fs::temp_directory_path(error);
        return error ? "/tmp" : temporary.string();
    }
    if (Is(key, AddressFile)) return (DataDirectory() / "address.zyv").string();
    if (Is(key, TagFile)) return (DataDirectory() / "taglines.zyv").string();
    return {};
}

int Read(const IntKey& key) { return Read(key, key.defaultValue); }

// The override serves only a missing key: a stored value without digits reads as 0.
int Read(const IntKey& key, int defaultOverride) {
    return platform::GetPrivateProfileInt(key.section, key.key, defaultOverride, kIniFile);
}

std::string Read(const TextKey& key) { return Read(key, DefaultValue(key)); }

// The length limit cuts the default as well: a bufferSize of 16 keeps at most 15 characters of
// either.
std::string Read(const TextKey& key, std::string_view defaultOverride) {
    return platform::GetPrivateProfileString(key.section, key.key, defaultOverride,
                                             key.bufferSize, kIniFile);
}

namespace {

// The first write failure not yet told.
platform::Status& UntoldWriteFailure() {
    static platform::Status failure;
    return failure;
}

bool Note(platform::Status written) {
    const bool ok = written.ok();
    // A later failure still returns false, but its reason is dropped while an earlier one waits.
    if (!ok && UntoldWriteFailure().ok()) UntoldWriteFailure() = std::move(written);
    return ok;
}

}  // namespace

platform::Status TakeWriteFailure() { return std::exchange(UntoldWriteFailure(), platform::Status::Ok()); }

platform::Status ReadStatus() { return platform::ProfileReadStatus(kIniFile); }

bool Write(const IntKey& key, int value) {
    return Note(platform::WriteProfileString(key.section, key.key, std::to_string(value), kIniFile));
}

bool Write(const TextKey& key, std::string_view value) {
    return Note(platform::WriteProfileString(key.section, key.key, value, kIniFile));
}

fs::path DataDirectory() {
    return platform::XdgBaseDirectory("XDG_DATA_HOME", ".local/share") / "zyvqwk";
}

bool IsConfigured() {
    const std::string pkzip = Read(Pkzip);
    const std::string pkunzip = Read(Pkunzip);
    for (Check check : {Check::Length, Check::Exists, Check::Executable})
        if (!Passes(pkzip, check) || !Passes(pkunzip, check)) return false;
    return true;
}

}  // namespace settings
