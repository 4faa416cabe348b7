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

// A running child as the loading and saving sequences see it: its end and
// its exit status. The outside archivers are processes (Start); anything
// else that does an archiver's work (in a thread, say) presents itself
// through the same interface, so that the rules about a child's end apply
// to it alike.
class ChildProcess {
public:
    // Null when the program could not be started (missing, not executable,
    // working directory missing); *error then says why. An empty
    // workingDirectory leaves the child in ours. The program runs in a
    // process group of its own, so that Kill reaches whatever it starts.
    static std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv,
                                               const std::filesystem::path& workingDirectory,
                                               std::string* error = nullptr);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Does not stop a child still running; a process is reaped when it ends.
    virtual ~ChildProcess() = default;

    // Polls without blocking.
    virtual bool HasEnded() = 0;
    // A descriptor that becomes readable when the child ends, for an event
    // loop to wait on instead of polling; -1 when there is none. Reading it
    // is not needed: HasEnded still tells the end.
    virtual int EndDescriptor() const { return -1; }
    // Blocks until the child has ended.
    virtual void WaitForEnd() = 0;
    // Asks a child still running to end (SIGTERM to it and its process
    // group); nothing once it has ended.
    virtual void Terminate() = 0;
    // Ends the child at once (a process with its whole process group) and
    // waits for it; its status is then that of the signal. Nothing when it
    // has ended already.
    virtual void Kill() = 0;
    // Once ended: the exit code, or 128 + the signal number (-1 if the status
    // was lost because someone else reaped the child).
    virtual std::optional<int> ExitStatus() const = 0;
    // Why it failed, when the child knows better than its status says
    // ("No space left on device"); empty otherwise.
    virtual std::string FailureReason() const { return {}; }
    bool Succeeded() const { return ExitStatus() == 0; }

protected:
    ChildProcess() = default;
};

// An arguments setting ("-o -q") split at blanks; empty pieces are dropped.
std::vector<std::string> SplitArguments(std::string_view arguments);

// The display form of a command line: the pieces joined by single blanks, as
// the archiver settings' "%s %s %s" joins them (an empty piece leaves two blanks).
std::string JoinCommandLine(const std::vector<std::string>& pieces);

}  // namespace platform
