#pragma once
// Runs one of our command-line programs as a child process, without a shell,
// and collects its exit status and its standard output and error.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/TestDirectory.h"

extern char** environ;

namespace tool_testing {

struct ToolRun {
    int status = -1;  // the exit code; -1 when it did not exit normally
    std::string out;
    std::string err;
    std::chrono::duration<double> took{};
};

// `scratch` receives the two output files.
inline ToolRun RunTool(const std::vector<std::string>& args, const std::filesystem::path& scratch) {
    const std::filesystem::path out = scratch / "tool-stdout";
    const std::filesystem::path err = scratch / "tool-stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    ToolRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << args[0];
        return run;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.took = std::chrono::steady_clock::now() - start;
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.out = testing_support::ReadFile(out);
    run.err = testing_support::ReadFile(err);
    return run;
}

}  // namespace tool_testing
