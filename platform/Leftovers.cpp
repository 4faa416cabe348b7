/*
 * Removes the temporary entries that killed runs left in given directories, and supplies the locks
 * by which a running program marks its own as in use. The sweep sorts entries by name, checks type
 * and owner, then asks whether anyone still holds them: by an flock for downloads and unpack
 * directories, by the pid in the name for atomic writes, and by an flock on the directory itself
 * for packer archives. Holders and sweep exclude each other through the same flocks, so both must
 * lock the same file or directory.
 */
#include "platform/Leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>

#include "platform/Files.h"

namespace platform {
namespace fs = std::filesystem;

HeldLock& HeldLock::operator=(HeldLock&& other) noexcept {
    if (this != &other) {
        // Drops the lock held so far first, or its descriptor would leak; the self test keeps a
        // move onto itself from releasing it.
        Release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void HeldLock::Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

namespace {

bool SameFile(int fd, const fs::path& path) {
    struct stat opened, named;
    // Device and inode together identify a file; lstat makes a link now standing at the path count
    // as a different one.
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// Takes `fd` with an flock of `operation`; held only when `path` still names it.
HeldLock Hold(int fd, const fs::path& path, int operation) {
    if (fd < 0) return {};
    // Owned before flock is tried, so every early return below also closes the descriptor.
    HeldLock lock(fd);
    while (::flock(fd, operation) != 0)
        if (errno != EINTR) return {};
    // Must follow the lock: a sweep could unlink the file up to that moment, leaving a lock on a
    // file without a name.
    if (!SameFile(fd, path)) return {};
    return lock;
}

// Whether a live process holds an flock on what `fd` is open on.
bool Held(int fd) {
    // On success the exclusive lock stays on `fd` until the caller closes it, so the removal that
    // follows happens under it.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return false;
    return errno == EWOULDBLOCK;
}

// Signal 0 only tests for existence, and EPERM means the process exists under another user. Zero
// and negative numbers would address process groups.
bool Alive(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

enum class Kind { None, Download, UnpackDirectory, PackerArchive, AtomicWrite };

Kind KindOf(const std::string& name, long* pid) {
    static const std::regex download(R"(\.[A-Za-z0-9_-]{1,32}\.QWK\.part-[A-Za-z0-9]{6})");
    static const std::regex unpack(R"(ZQWK[A-Z]{2}\.[A-Z]{3})");
    static const std::regex packer(R"([A-Za-z0-9_-]{1,32}\.REP\.[A-Za-z0-9]{6})");
    // The last three numbers are split off from the right: ".a.ini.412.0.77.tmp" gives pid 412.
    static const std::regex atomic(R"(\..+\.([0-9]{1,10})\.[0-9]+\.[0-9]+\.tmp)");
    // A look at the name first: a temporary directory holds many others.
    std::smatch match;
    const std::string_view view = name;
    if (view.starts_with('.') && view.find(".part-") != std::string_view::npos && std::regex_match(name, download))
        return Kind::Download;
    if (view.starts_with("ZQWK") && std::regex_match(name, unpack)) return Kind::UnpackDirectory;
    if (view.find(".REP.") != std::string_view::npos && std::regex_match(name, packer)) return Kind::PackerArchive;
    if (view.starts_with('.') && view.ends_with(".tmp") && std::regex_match(name, match, atomic)) {
        *pid = std::strtol(match[1].str().c_str(), nullptr, 10);
        return Kind::AtomicWrite;
    }
    return Kind::None;
}

// The entry's status when it is ours: a plain file (or, for `directory`, a
// directory), not a link, owned by this user.
bool Ours(const fs::path& path, bool directory) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || st.st_uid != ::geteuid()) return false;
    return directory ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

// An archive the packer had not finished: empty, or a ZIP's beginning
// without the end record a finished one closes with (a user's "VERT.REP.backup"
// is finished).
bool UnfinishedZip(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A file that cannot be opened gives -1, not 0, and so ends as finished below, which keeps it.
    if (size == 0) return true;
    char head[4] = {};
    in.seekg(0);
    if (size < 4 || !in.read(head, 4) || std::string_view(head, 4) != std::string_view("PK\x03\x04", 4)) return false;
    // The end record is 22 bytes plus a comment of at most 65535, so its signature lies within
    // this tail; a 1000-byte file is read whole.
    const std::streamoff tail = std::min<std::streamoff>(size, 22 + 65535);
    std::string end(static_cast<std::size_t>(tail), '\0');
    in.seekg(size - tail);
    if (!in.read(end.data(), tail)) return false;
    return end.find(std::string_view("PK\x05\x06", 4)) == std::string::npos;
}

}  // namespace

HeldLock HoldAsOurs(int fd, const fs::path& path) {
    // The duplicate shares its lock with the caller's `fd`, so the flock lasts until both are
    // closed.
    return fd < 0 ? HeldLock() : Hold(::fcntl(fd, F_DUPFD_CLOEXEC, 0), path, LOCK_EX | LOCK_NB);
}

HeldLock HoldDirectoryAsOurs(const fs::path& directory) {
    return Hold(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC), directory,
                LOCK_EX | LOCK_NB);
}

HeldLock HoldWhilePacking(const fs::path& directory) {
    // Shared, so several packers can work in one directory at once; without LOCK_NB it waits out a
    // sweep's exclusive lock.
    return Hold(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), directory, LOCK_SH);
}

std::vector<fs::path> RemoveLeftovers(const std::vector<fs::path>& directories) {
    std::vector<fs::path> removed;
    std::vector<fs::path> seen;
    for (const fs::path& directory : directories) {
        std::error_code error;
        const fs::path canonical = fs::weakly_canonical(directory, error);
        // Compared in canonical form, so "/tmp" and "/tmp/../tmp" are swept once.
        if (error || directory.empty() || std::find(seen.begin(), seen.end(), canonical) != seen.end()) continue;
        seen.push_back(canonical);

        std::vector<fs::path> packerArchives;
        for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
            const fs::path path = it->path();
            long pid = 0;
            switch (KindOf(path.filename().string(), &pid)) {
                case Kind::Download: {
                    if (!Ours(path, false)) break;
                    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
                    if (fd < 0) break;
                    if (!Held(fd) && ::unlink(path.c_str()) == 0) removed.push_back(path);
                    ::close(fd);
                    break;
                }
                case Kind::UnpackDirectory: {
                    if (!Ours(path, true)) break;
                    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                    if (fd < 0) break;
                    if (!Held(fd)) {
                        RemoveTree(path);
                        // RemoveTree reports no errors, so only a path that is really gone is
                        // listed.
                        if (!fs::exists(path, error)) removed.push_back(path);
                    }
                    ::close(fd);
                    break;
                }
                case Kind::PackerArchive:
                    // Only gathered here, because the lock that guards these is on the directory
                    // and is tried once after the scan.
                    if (Ours(path, false) && UnfinishedZip(path)) packerArchives.push_back(path);
                    break;
                case Kind::AtomicWrite:
                    // No lock to probe here; a pid since reused by another process merely keeps
                    // the file for a later sweep.
                    if (Ours(path, false) && !Alive(pid) && ::unlink(path.c_str()) == 0) removed.push_back(path);
                    break;
                case Kind::None: break;
            }
        }
        if (packerArchives.empty()) continue;
        // No packer works in the directory while it is locked here.
        const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        if (!Held(fd))
            for (const fs::path& path : packerArchives)
                if (::unlink(path.c_str()) == 0) removed.push_back(path);
        ::close(fd);
    }
    return removed;
}

}  // namespace platform
