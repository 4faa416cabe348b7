#pragma once
// The lock that keeps one program at a time on a board, for the programs
// without Qt: the same file the window program's lock makes (Qt's lock file,
// ".STEM.lock" in the reply directory), written and honoured the same way.
// The file is made only if none is there, holds an flock while it is ours
// and says who holds it: the process number, the program's name and the
// host on lines of their own, then the machine and boot ids. A lock whose
// process has ended (or is now another program, or was taken before the
// machine last started) is stale and is taken over.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class BoardLockFile {
public:
    enum class Result { Taken, HeldElsewhere, NotPossible };

    // Tries to lock the board named by `stem` in `replyDirectory`.
    static std::unique_ptr<BoardLockFile> Take(const std::filesystem::path& replyDirectory, std::string_view stem);
    // Lets the lock go (its file removed) when it is ours.
    ~BoardLockFile();
    BoardLockFile(const BoardLockFile&) = delete;
    BoardLockFile& operator=(const BoardLockFile&) = delete;

    Result Outcome() const { return result_; }
    // Who holds it elsewhere, for the user: "process 1234 (zyvqwk) on host".
    const std::string& Holder() const { return holder_; }
    // Why it could not be made, for NotPossible.
    const std::string& Reason() const { return reason_; }
    const std::filesystem::path& Path() const { return path_; }

private:
    explicit BoardLockFile(std::filesystem::path path) : path_(std::move(path)) {}
    bool TryCreate();
    // Whether the file there is held by a live process; fills holder_.
    bool HeldByOther();

    std::filesystem::path path_;
    int fd_ = -1;
    Result result_ = Result::NotPossible;
    std::string holder_;
    std::string reason_;
};

}  // namespace platform
