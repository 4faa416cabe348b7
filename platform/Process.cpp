#include "platform/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "platform/Files.h"

extern char** environ;

namespace platform {
namespace fs = std::filesystem;

namespace {

int DecodeWaitStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// waitpid without giving up on signals; nullopt while the child still runs.
std::optional<int> Reap(int pid, bool block) {
    int status = 0;
    for (;;) {
        pid_t result = ::waitpid(pid, &status, block ? 0 : WNOHANG);
        if (result == pid) return DecodeWaitStatus(status);
        if (result == 0) return std::nullopt;
        if (errno == EINTR) continue;
        return -1;  // ECHILD: already reaped elsewhere
    }
}

class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    int Prepare(const fs::path& workingDirectory) {
        int error = 0;
        auto step = [&](int result) {
            if (error == 0) error = result;
        };
        step(posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0));
        step(posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0));
        step(posix_spawn_file_actions_adddup2(&actions_, 1, 2));
        step(posix_spawn_file_actions_addclosefrom_np(&actions_, 3));
        if (!workingDirectory.empty())
            step(posix_spawn_file_actions_addchdir_np(&actions_, workingDirectory.c_str()));
        // A clean signal state: nothing blocked, nothing ignored.
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        step(posix_spawnattr_setsigmask(&attributes_, &none));
        step(posix_spawnattr_setsigdefault(&attributes_, &all));
        step(posix_spawnattr_setpgroup(&attributes_, 0));
        step(posix_spawnattr_setflags(&attributes_,
                                      POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP));
        return error;
    }

    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

class OsProcess final : public ChildProcess {
public:
    explicit OsProcess(int pid) : pid_(pid) {
        // A pidfd refers to this very child even after its number is reused.
        endFd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (endFd_ >= 0) ::fcntl(endFd_, F_SETFD, FD_CLOEXEC);
    }
    ~OsProcess() override {
        if (endFd_ >= 0) ::close(endFd_);
        if (status_ || HasEnded()) return;
        // Still running: reap it whenever it ends, so that it leaves no zombie
        // and nobody waits for it.
        std::thread([pid = pid_] { Reap(pid, true); }).detach();
    }

    bool HasEnded() override {
        if (!status_) status_ = Reap(pid_, false);
        return status_.has_value();
    }
    int EndDescriptor() const override { return endFd_; }
    void WaitForEnd() override {
        if (!status_) status_ = Reap(pid_, true);
    }
    void Terminate() override {
        if (HasEnded()) return;
        // Once, to its group (what it started too): a program that takes a
        // second termination signal as "end at once now" must get only one.
        if (::kill(-pid_, SIGTERM) != 0) ::kill(pid_, SIGTERM);
    }
    void Kill() override {
        if (HasEnded()) return;
        // The group id is the child's pid; what it started goes with it.
        if (::kill(-pid_, SIGKILL) != 0) ::kill(pid_, SIGKILL);
        WaitForEnd();
    }
    std::optional<int> ExitStatus() const override { return status_; }

private:
    int pid_;
    int endFd_ = -1;
    std::optional<int> status_;
};

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::vector<std::string>& argv,
                                                  const fs::path& workingDirectory,
                                                  std::string* error) {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return nullptr;
    };
    if (argv.empty() || argv[0].empty()) return fail("no program given");

    // The child changes directory before exec, so a relative program path
    // must be made absolute from ours first.
    std::error_code pathError;
    fs::path program = fs::absolute(argv[0], pathError);
    if (pathError) return fail(DescribeError("cannot run", argv[0], pathError.value()));

    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    SpawnSetup setup;
    if (int result = setup.Prepare(workingDirectory))
        return fail(DescribeError("cannot run", argv[0], result));
    // glibc's posix_spawn reports a failed chdir or exec as its result.
    pid_t pid = 0;
    int result = ::posix_spawn(&pid, program.c_str(), setup.actions(), setup.attributes(),
                               args.data(), environ);
    if (result != 0) {
        std::error_code ignored;
        if (!workingDirectory.empty() && !fs::is_directory(workingDirectory, ignored))
            return fail(DescribeError("cannot enter", workingDirectory, result));
        return fail(DescribeError("cannot run", argv[0], result));
    }
    return std::make_unique<OsProcess>(pid);
}

std::vector<std::string> SplitArguments(std::string_view arguments) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while ((start = arguments.find_first_not_of(" \t", start)) != std::string_view::npos) {
        std::size_t end = arguments.find_first_of(" \t", start);
        if (end == std::string_view::npos) end = arguments.size();
        pieces.emplace_back(arguments.substr(start, end - start));
        start = end;
    }
    return pieces;
}

std::string JoinCommandLine(const std::vector<std::string>& pieces) {
    std::string line;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) line += ' ';
        line += pieces[i];
    }
    return line;
}

}  // namespace platform
