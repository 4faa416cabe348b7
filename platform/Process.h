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

// A run of an archiver as the loading and saving sequences see it: it ends
// some time after it was started, with a status. An outside program and the
// built-in archiver (a worker thread) both present themselves this way.
class Process {
public:
    virtual ~Process() = default;
    // Polls without blocking.
    virtual bool HasEnded() = 0;
    // A descriptor that becomes readable when the run ends, for an event
    // loop to wait on instead of polling; -1 when there is none.
    // Reading it is not needed: HasEnded still tells the end.
    virtual int EndDescriptor() const { return -1; }
    // Blocks until the run has ended.
    virtual void WaitForEnd() = 0;
    // Asks a run still going to end (a program gets SIGTERM); nothing once it has ended.
    virtual void Terminate() = 0;
    // Once ended: the exit code, or 128 + the signal number (-1 if the status
    // was lost because someone else reaped the child).
    virtual std::optional<int> ExitStatus() const = 0;
    bool Succeeded() const {
        const std::optional<int> status = ExitStatus();
        return status && *status == 0;
    }
    // Once ended, what the run has to say in words about what it refused or
    // where it failed; empty when it has nothing beyond its status.
    virtual std::string Report() const { return {}; }
};

class ChildProcess : public Process {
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
    ~ChildProcess() override;

    bool HasEnded() override;
    int EndDescriptor() const override { return endFd_; }
    void WaitForEnd() override;
    void Terminate() override;
    std::optional<int> ExitStatus() const override { return status_; }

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
