#pragma once
// The files and directories this program makes for a while and removes
// itself, and what a run that was killed leaves of them. Each is held while
// it is in use, so that a later start can tell a leftover from the work of a
// program still running:
//   .BBSID.QWK.part-XXXXXX   a download; its descriptor holds an flock
//   ZQWKAA.AAA ...           an unpack directory; an flock on the directory
//   BBSID.REP.XXXXXX         the built-in packer's archive being written
//                            (not finished: no ZIP end record); a shared
//                            flock on its directory while it packs
//   .NAME.PID.N.R.tmp        a file written atomically; the writer's pid
// RemoveLeftovers removes those no live process holds, and nothing else.
#include <filesystem>
#include <vector>

namespace platform {

// An flock held through a descriptor of its own until Release or the end.
class HeldLock {
public:
    HeldLock() = default;
    explicit HeldLock(int fd) : fd_(fd) {}
    ~HeldLock() { Release(); }
    HeldLock(HeldLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    HeldLock& operator=(HeldLock&& other) noexcept;
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    bool Held() const { return fd_ >= 0; }
    void Release();

private:
    int fd_ = -1;
};

// Holds the file open as `fd` at `path` as ours: an exclusive flock on a
// descriptor of its own (a dup of `fd`), taken only if `path` still names
// that file (a later start may have removed it between its making and the
// lock). Not held when either fails.
HeldLock HoldAsOurs(int fd, const std::filesystem::path& path);

// The same for a directory just made.
HeldLock HoldDirectoryAsOurs(const std::filesystem::path& directory);

// A shared flock on `directory` while the built-in packer writes an archive
// there (waits for a cleaning start to finish with it).
HeldLock HoldWhilePacking(const std::filesystem::path& directory);

// Removes from each directory (not below it) the leftovers named above that
// belong to this user and that no live process holds; what it removed.
std::vector<std::filesystem::path> RemoveLeftovers(const std::vector<std::filesystem::path>& directories);

}  // namespace platform
