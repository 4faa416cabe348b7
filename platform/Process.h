#pragma once
// Starting an outside program (an archiver) without a shell and learning of
// its end. The program gets the argument vector as it stands, the given
// working directory, standard input from /dev/null and its output discarded.
//
// argv[0] is the program's path, taken as a path even without a slash (a
// relative one from our own working directory); PATH is never searched,
// just as the configuration test looks only at the file the setting names.
// The child inherits none of our descriptors beyond the three standard ones.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ChildProcess {
public:
    // Null when the program could not be started (missing, not executable,
    // working directory missing); *error then says why. An empty
    // workingDirectory leaves the child in ours.
    static std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv,
                                               const std::filesystem::path& workingDirectory,
                                               std::string* error = nullptr);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Does not stop a program still running; it is reaped when it ends.
    ~ChildProcess();

    // Polls without blocking.
    bool HasEnded();
    // A descriptor that becomes readable when the program ends, for an event
    // loop to wait on instead of polling; -1 when the system offers none.
    // Reading it is not needed: HasEnded still tells the end.
    int EndDescriptor() const { return endFd_; }
    // Blocks until the program has ended.
    void WaitForEnd();
    // Asks a program still running to end (SIGTERM); nothing once it has ended.
    void Terminate();
    // Once ended: the exit code, or 128 + the signal number (-1 if the status
    // was lost because someone else reaped the child).
    std::optional<int> ExitStatus() const { return status_; }
    bool Succeeded() const { return status_ && *status_ == 0; }

private:
    explicit ChildProcess(int pid);
    int pid_;
    int endFd_ = -1;
    std::optional<int> status_;
};

// An arguments setting ("-o -q") split at blanks; empty pieces are dropped.
std::vector<std::string> SplitArguments(std::string_view arguments);

// The display form of a command line: the pieces joined by blanks as the
// classic format strings join them ("%s %s %s" keeps two blanks for empty arguments).
std::string JoinCommandLine(const std::vector<std::string>& pieces);

}  // namespace platform
