/*
 * Keeps a board to one program by means of a file that only one process can create. Take tries
 * TryCreate; if the file already exists, HeldByOther judges from its flock and its lines whether
 * the holder still lives, and a stale file is removed for a second try. TryCreate reports its
 * failures through errno, which Take reads at once. Only a lock that was really taken has fd_ set,
 * and the destructor goes by that.
 */
#include "platform/BoardLockFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace platform {

namespace {

std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string HostName() {
    char name[256] = {};
    // One byte less than the buffer, so a name cut short still ends in a zero.
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

// The name a process runs as: its program file's name, as Qt tells it.
std::string ProcessName(long pid) {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    if (error) return {};
    std::string name = exe.filename().string();
    // A program replaced on disk while it runs.
    constexpr std::string_view kDeleted = " (deleted)";
    if (name.size() > kDeleted.size() && name.ends_with(kDeleted)) name.resize(name.size() - kDeleted.size());
    return name;
}

// write may take only part of the bytes or be interrupted by a signal, so it is repeated until
// nothing is left.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::unique_ptr<BoardLockFile> BoardLockFile::Take(const std::filesystem::path& replyDirectory, std::string_view stem) {
    std::unique_ptr<BoardLockFile> lock(new BoardLockFile(replyDirectory / ("." + std::string(stem) + ".lock")));
    // Twice: a stale lock is removed, then taken.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (lock->TryCreate()) {
            lock->result_ = Result::Taken;
            return lock;
        }
        if (errno != EEXIST) {
            lock->reason_ = std::strerror(errno);
            lock->result_ = Result::NotPossible;
            return lock;
        }
        if (lock->HeldByOther()) {
            lock->result_ = Result::HeldElsewhere;
            return lock;
        }
        // A failed removal needs no handling: the next TryCreate meets the file again, and after
        // the second pass the answer is NotPossible.
        std::error_code ignored;
        std::filesystem::remove(lock->path_, ignored);
    }
    lock->reason_ = "the lock file " + lock->path_.string() + " could not be taken over";
    lock->result_ = Result::NotPossible;
    return lock;
}

BoardLockFile::~BoardLockFile() {
    // A lock that was not taken must leave the other holder's file alone.
    if (fd_ < 0) return;
    ::unlink(path_.c_str());
    ::close(fd_);
}

bool BoardLockFile::TryCreate() {
    // O_EXCL makes the test and the creation one step, so two programs cannot both succeed.
    // O_CLOEXEC keeps the descriptor from programs we start, which could otherwise hold the flock
    // after we end.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::flock(fd, LOCK_EX | LOCK_NB);
    // An unknown value still gets its empty line, because HeldByOther finds the fields by
    // position.
    const std::string contents = std::to_string(::getpid()) + "\n" + ProcessName(::getpid()) + "\n" + HostName() +
                                 "\n" + FirstLine("/etc/machine-id") + "\n" +
                                 FirstLine("/proc/sys/kernel/random/boot_id") + "\n";
    if (!WriteAll(fd, contents)) {
        // Saved because unlink and close may change errno before Take reads it.
        const int error = errno != 0 ? errno : EIO;
        ::unlink(path_.c_str());
        ::close(fd);
        errno = error;
        return false;
    }
    fd_ = fd;
    return true;
}

bool BoardLockFile::HeldByOther() {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    // A file gone by now is free to take; one that cannot be opened for another reason counts as
    // held.
    if (fd < 0) return errno != ENOENT;
    const bool flocked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    std::string bytes(1024, '\0');
    const ssize_t read = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    bytes.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    auto line = [&](std::size_t i) { return i < lines.size() ? lines[i] : std::string(); };
    const long pid = std::atol(line(0).c_str());
    const std::string program = line(1);
    const std::string host = line(2);
    holder_ = "process " + std::to_string(pid) + (program.empty() ? "" : " (" + program + ")") +
              (host.empty() ? "" : " on " + host);
    if (flocked) return true;
    if (!host.empty() && host != HostName()) return true;  // its process cannot be looked at from here
    // A process from an earlier boot is gone, even if its number is in use again.
    if (!line(4).empty() && line(4) != FirstLine("/proc/sys/kernel/random/boot_id")) return false;
    // Signal 0 only asks whether the process exists, and EPERM means that it does. Text that is no
    // number gives pid 0, which kill would take for our own process group.
    if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)) return false;
    return program.empty() || ProcessName(pid) == program;
}

}  // namespace platform
