// The board lock of the programs without Qt (zyvqwk-mail) and the window
// program's are one lock: each sees the other's as held, and each takes
// over the other's once its process has died.
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "platform/BoardLockFile.h"
#include "platform/TestDirectory.h"
#include "session/BoardLock.h"

namespace {

namespace fs = std::filesystem;

// The number of a process that has ended.
pid_t DeadProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(BoardLockFileTest, TheWindowProgramsLockAndOursHoldEachOtherOff) {
    testing_support::TestDirectory home;
    {
        const auto window = BoardLock::Take(home.path(), "VERT");
        ASSERT_EQ(window->Outcome(), BoardLock::Result::Taken);
        const auto ours = platform::BoardLockFile::Take(home.path(), "VERT");
        EXPECT_EQ(ours->Outcome(), platform::BoardLockFile::Result::HeldElsewhere);
        EXPECT_NE(ours->Holder().find("process " + std::to_string(::getpid())), std::string::npos) << ours->Holder();
        EXPECT_EQ(platform::BoardLockFile::Take(home.path(), "OTHER")->Outcome(),
                  platform::BoardLockFile::Result::Taken)
            << "another board is another lock";
    }
    {
        const auto ours = platform::BoardLockFile::Take(home.path(), "VERT");
        ASSERT_EQ(ours->Outcome(), platform::BoardLockFile::Result::Taken);
        EXPECT_EQ(ours->Path(), home.path() / ".VERT.lock");
        const auto window = BoardLock::Take(home.path(), "VERT");
        EXPECT_EQ(window->Outcome(), BoardLock::Result::HeldElsewhere);
        EXPECT_NE(window->Holder().find(std::to_string(::getpid())), std::string::npos) << window->Holder();
    }
    EXPECT_FALSE(fs::exists(home.path() / ".VERT.lock")) << "each lock goes with its holder";
}

TEST(BoardLockFileTest, ALockWhoseProcessDiedIsTakenOverByEither) {
    testing_support::TestDirectory home;
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const fs::path file = home.path() / ".VERT.lock";
    // As either program leaves it when it is killed.
    auto leave = [&](const std::string& program) {
        std::ofstream(file) << DeadProcess() << "\n" << program << "\n" << host << "\n";
    };
    leave("zyvqwk");
    EXPECT_EQ(platform::BoardLockFile::Take(home.path(), "VERT")->Outcome(), platform::BoardLockFile::Result::Taken);
    leave("zyvqwk-mail");
    EXPECT_EQ(BoardLock::Take(home.path(), "VERT")->Outcome(), BoardLock::Result::Taken);
    // A live process that is another program now holds nothing.
    std::ofstream(file) << ::getppid() << "\nzyvqwk-mail\n" << host << "\n";
    EXPECT_EQ(platform::BoardLockFile::Take(home.path(), "VERT")->Outcome(), platform::BoardLockFile::Result::Taken);
}

}  // namespace
