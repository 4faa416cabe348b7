// Two programs on one board: the real program holds the board's lock while
// its packet is open, a second one is told and may only read; a lock left
// by a program that died is taken over; and a second start with a packet
// hands it to the program already running.
#include <QTest>
#include <csignal>

#include "AppSessionFixture.h"
#include "app/MainFrame.h"
#include "session/SingleInstance.h"

namespace {

using namespace session_testing;

class InstancesTest : public AppSessionTest {
protected:
    InstancesTest() : runtime_("XDG_RUNTIME_DIR", (home_ / "run").string()) { fs::create_directories(home_ / "run"); }
    ~InstancesTest() override {
        for (auto& program : programs_) program->Kill();
    }

    // The program itself, under the same settings, with `arguments`.
    platform::ChildProcess* StartProgram(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), ZYVQWK_PROGRAM);
        std::string error;
        auto program = platform::ChildProcess::Start(arguments, home_.path(), &error);
        EXPECT_NE(program, nullptr) << error;
        programs_.push_back(std::move(program));
        return programs_.back().get();
    }
    // Whether `done` comes true within 20 seconds, the program still running.
    static bool Within(platform::ChildProcess* program, const std::function<bool()>& done) {
        return WaitFor([&] { return done() || program->HasEnded(); }, 20'000) && done();
    }

    ScopedEnv runtime_;
    std::vector<std::unique_ptr<platform::ChildProcess>> programs_;
};

TEST_F(InstancesTest, ASecondProgramOnAnOpenBoardIsToldAndOnlyReadsAndALockOfTheDeadIsTakenOver) {
    const fs::path packet = WritePacket(Board(), "MYBBS.QWK");
    ReplyPacketBuilder replies("MYBBS");
    replies.Reply(0, {.to = "SYSOP", .from = "JOHN DOE", .subject = "Mine", .text = "mine"});
    ASSERT_TRUE(replies.WriteRep(packets() / "MYBBS.REP").ok());
    const std::string replyPacket = ReadFile(packets() / "MYBBS.REP");
    const fs::path lock = packets() / ".MYBBS.lock";
    Start();

    // The first program opens the board and waits at its old reply question.
    platform::ChildProcess* first = StartProgram({packet.string()});
    ASSERT_TRUE(Within(first, [&] { return fs::exists(lock); })) << "the first program locks the board";

    for (const ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
        SCOPED_TRACE(answer == ui::Answer::Yes ? "read-only" : "not opened");
        dialogs_.requests.clear();
        dialogs_.answers.push_back(answer);
        Open(packet);
        const auto boxes = dialogs_.Of(Kind::MessageBox);
        ASSERT_EQ(boxes.size(), 1u) << "no old reply question: the board is not ours";
        EXPECT_EQ(boxes[0].caption, "Board Already Open");
        EXPECT_TRUE(boxes[0].text.contains("MYBBS")) << boxes[0].text.toStdString();
        ASSERT_NE(app_->Packet(), nullptr);
        if (answer == ui::Answer::Yes) {
            EXPECT_TRUE(app_->Packet()->Replies().IsReadOnly());
            EXPECT_EQ(app_->Packet()->Areas().GetAreaCount(), 5) << "the packet is there to read";
            EXPECT_FALSE(app_->Packet()->Replies().AddReply(0, false, 0, "JOHN DOE", "ALL", "Lost", "text"));
            EXPECT_TRUE(Frame()->windowTitle().endsWith("MYBBS.QWK [read-only]")) << Frame()->windowTitle().toStdString();
        } else {
            EXPECT_EQ(app_->Packet()->Areas().GetAreaCount(), 0) << "nothing of it is shown";
            EXPECT_EQ(Frame()->windowTitle(), MainFrame::kCaption);
        }
        dialogs_.dialogs.push_back(Drive());
        ASSERT_TRUE(app_->CanClose());
        EXPECT_EQ(ReadFile(packets() / "MYBBS.REP"), replyPacket) << "the reply packet stays byte for byte";
        EXPECT_FALSE(fs::exists(packets() / "MYBBS.MSG"));
        EXPECT_TRUE(fs::exists(lock)) << "the first program's lock stays";
        SetUpApp();
        Start();
    }

    // The first program dies without a word: its lock is taken over.
    first->Kill();
    ASSERT_TRUE(fs::exists(lock));
    dialogs_.requests.clear();
    dialogs_.answers.push_back(ui::Answer::Yes);  // load the old replies
    Open(packet, 1);
    const auto boxes = dialogs_.Of(Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Old Reply Packet Exists");
    EXPECT_FALSE(app_->Packet()->Replies().IsReadOnly());
    EXPECT_EQ(app_->Packet()->Areas().GetMessageCount(app_->Packet()->Areas().RepliesArea()), 1);
}

TEST_F(InstancesTest, ASecondStartHandsItsPacketToTheRunningProgram) {
    const fs::path packet = WritePacket(Board("OTHER"), "OTHER.QWK");
    platform::ChildProcess* running = StartProgram({});
    const fs::path socket = SingleInstance::SocketPath().toStdString();
    EXPECT_EQ(socket.parent_path(), home_ / "run");
    ASSERT_TRUE(Within(running, [&] { return fs::exists(socket); })) << "the running program listens";

    platform::ChildProcess* second = StartProgram({packet.string()});
    ASSERT_TRUE(WaitFor([&] { return second->HasEnded(); }, 20'000)) << "the second start ends once handed over";
    EXPECT_EQ(second->ExitStatus(), 0);
    EXPECT_TRUE(Within(running, [&] { return fs::exists(packets() / ".OTHER.lock"); }))
        << "the running program opened the packet";
    EXPECT_FALSE(running->HasEnded());
    running->Terminate();
    ASSERT_TRUE(WaitFor([&] { return running->HasEnded(); }, 20'000));
    EXPECT_EQ(running->ExitStatus(), 0);
    EXPECT_FALSE(fs::exists(packets() / ".OTHER.lock")) << "closing lets the board go";
}

// A program killed while its packet is open leaves the unpacked packet; the
// next start removes it, and what the running program unpacks stays.
TEST_F(InstancesTest, TheUnpackedPacketOfAKilledProgramGoesAtTheNextStart) {
    const fs::path packet = WritePacket(Board(), "MYBBS.QWK");
    const fs::path tmp = home_ / "tmp";
    home_.Write("tmp/ZQWK-notes.txt", "the user's");
    // The unpack directories in tmp that hold a whole packet.
    auto unpacked = [&] {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(tmp))
            if (entry.is_directory() && fs::exists(entry.path() / "MESSAGES.DAT")) found.push_back(entry.path());
        return found;
    };

    platform::ChildProcess* killed = StartProgram({packet.string()});
    ASSERT_TRUE(Within(killed, [&] { return fs::exists(packets() / ".MYBBS.lock") && unpacked().size() == 1; }));
    const fs::path left = unpacked().front();
    killed->Kill();
    killed->WaitForEnd();
    ASSERT_TRUE(fs::exists(left / "MESSAGES.DAT")) << "a killed program cannot remove it";
    home_.Write("tmp/" + left.filename().string() + "/KILLED", "");

    platform::ChildProcess* next = StartProgram({packet.string()});
    ASSERT_TRUE(Within(next, [&] {
        const std::vector<fs::path> now = unpacked();
        return now.size() == 1 && !fs::exists(now.front() / "KILLED");
    })) << "the next start removed the killed program's and unpacked its own";
    EXPECT_TRUE(fs::exists(tmp / "ZQWK-notes.txt"));
    next->Terminate();
    ASSERT_TRUE(WaitFor([&] { return next->HasEnded(); }, 20'000));
    EXPECT_TRUE(unpacked().empty()) << "closing removes its own";
}

}  // namespace
