#pragma once
// BoardLock: one program at a time on a board. While a packet is open its
// board is locked by a lock file in the reply directory, beside the reply
// packet that the close writes, so that two windows on the same board never
// write that reply packet over each other. A lock whose process has died is
// taken over.
#include <QLockFile>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class BoardLock {
public:
    enum class Result {
        Taken,     // ours until the lock goes
        HeldElsewhere,  // a running program holds it: Holder() says which
        NotPossible,    // the reply directory takes no file (nothing can be saved there either)
    };

    // Tries to lock the board named by `stem` in `replyDirectory`.
    static std::unique_ptr<BoardLock> Take(const std::filesystem::path& replyDirectory, std::string_view stem);

    Result Outcome() const { return result_; }
    // The process holding the lock elsewhere, for the user: "process 1234 on host".
    const std::string& Holder() const { return holder_; }
    const std::filesystem::path& Path() const { return path_; }

private:
    explicit BoardLock(const std::filesystem::path& path);
    std::filesystem::path path_;
    QLockFile file_;
    Result result_ = Result::NotPossible;
    std::string holder_;
};
