#pragma once
// A fresh directory under the system temporary directory, removed with
// everything in it at the end of the test, environment variables set for the
// test's duration, and a file size limit that makes writes fail part way.
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "testkit/scratch/ScratchHome.h"

namespace testing_support {

class TestDirectory {
public:
    TestDirectory() {
        if (!directory_.Made()) ADD_FAILURE() << "mkdtemp failed";
    }

    const std::filesystem::path& path() const { return directory_.path(); }
    std::filesystem::path operator/(std::string_view name) const { return path() / name; }

    // Writes a file (creating its directories) and gives it `mode`.
    std::filesystem::path Write(std::string_view name, std::string_view bytes,
                                mode_t mode = 0644) const {
        std::filesystem::path file = path() / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        ::chmod(file.c_str(), mode);
        return file;
    }

private:
    scratch::ScratchDirectory directory_{"zyvqwk-test"};
};

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sets (or with nullopt unsets) a variable and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = ::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A file size limit (SIGXFSZ ignored) for the scope: a write beyond `bytes`
// fails part way with "File too large", as it does on a full disk.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ADD_FAILURE() << "setrlimit failed";
    }
    ~ScopedFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previous_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t previous_;
};

// A small real file system (tmpfs) mounted on `directory` for the test, left
// with only `free` bytes free by a filler file; unmounted at the end. Needs
// the right to mount (root, or a user namespace): Mounted() tells whether it
// could be had, and a test without it skips with a clear message.
class ScopedTmpfs {
public:
    ScopedTmpfs(const std::filesystem::path& directory, std::size_t size, std::size_t free = SIZE_MAX)
        : directory_(directory) {
        std::filesystem::create_directories(directory);
        const std::string options = "size=" + std::to_string(size) + ",mode=0700";
        mounted_ = ::mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!mounted_ || free >= size) return;
        // Fill in whole pages until only `free` bytes are left.
        std::ofstream filler(directory / ".filler", std::ios::binary);
        const std::string page(4096, 'f');
        struct statvfs info {};
        while (::statvfs(directory.c_str(), &info) == 0 && info.f_bavail * info.f_frsize > free + page.size()) {
            if (!filler.write(page.data(), page.size()) || !filler.flush()) break;
        }
    }
    ~ScopedTmpfs() {
        if (mounted_) ::umount2(directory_.c_str(), MNT_DETACH);
    }
    ScopedTmpfs(const ScopedTmpfs&) = delete;
    ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;

    bool Mounted() const { return mounted_; }
    // What the filler left free.
    std::size_t Free() const {
        struct statvfs info {};
        return ::statvfs(directory_.c_str(), &info) == 0 ? info.f_bavail * info.f_frsize : 0;
    }

private:
    std::filesystem::path directory_;
    bool mounted_ = false;
};

#define ZYVQWK_SKIP_WITHOUT_MOUNT(tmpfs) \
    if (!(tmpfs).Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): the full-disk case is not run"

}  // namespace testing_support
