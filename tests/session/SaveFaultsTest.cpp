// Faults while the replies are saved: a reply directory that is deleted,
// replaced by a file or full by the time the program closes, and the program
// killed at each step of the saving sequence. The user is told, the replies
// are never lost, and after a kill the next open offers them back.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include <QStatusBar>

#include "AppSessionFixture.h"

namespace {

using namespace session_testing;

std::vector<std::string> Names(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The reply message file inside a reply packet.
std::string Unzipped(const fs::path& replyPacket) {
    std::string bytes;
    if (FILE* pipe = ::popen(("/usr/bin/unzip -p '" + replyPacket.string() + "' MYBBS.MSG").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) bytes.append(buffer, got);
        ::pclose(pipe);
    }
    return bytes;
}

class SaveFaultsTest : public AppSessionTest {
protected:
    void SetUp() override {
        AppSessionTest::SetUp();
        fs::create_directories(replies_);
        settings::Write(settings::ReplyPackets, replies_.string());
    }
    int RepliesArea() const { return app_->Packet()->Areas().RepliesArea(); }
    // Without the blanks that pad a subject read from a file.
    std::vector<std::string> ReplySubjects() const {
        std::vector<std::string> subjects;
        for (const auto* r = app_->Packet()->Areas().GetArea(RepliesArea())->First; r != nullptr; r = r->Next) {
            std::string subject = r->Subject.str();
            subjects.push_back(subject.erase(subject.find_last_not_of(' ') + 1));
        }
        return subjects;
    }

    const fs::path replies_ = home_ / "replies";
};

// --- The reply directory broken while the packet is open ---

enum class Fault { Deleted, AFileInItsPlace, Full };

class ReplyDirectoryFaultTest : public SaveFaultsTest, public testing::WithParamInterface<Fault> {};

TEST_P(ReplyDirectoryFaultTest, TheUserIsToldAndKeepingThePacketOpenLosesNothing) {
    Start();
    Open(WritePacket(Board(), "MYBBS.QWK"));
    const std::string text(20000, 'x');  // more than the full disk takes
    ASSERT_TRUE(app_->Packet()->Replies().AddReply(0, false, 0, "JOHN DOE", "ALL", "Kept", text));
    std::string reason;
    switch (GetParam()) {
        case Fault::Deleted:
            fs::remove_all(replies_);
            reason = "No such file or directory";
            break;
        case Fault::AFileInItsPlace:
            fs::remove_all(replies_);
            home_.Write("replies", "not a directory");
            reason = "Not a directory";
            break;
        case Fault::Full:
            home_.Write("replies/MYBBS.REP", "earlier");
            reason = "File too large";
            break;
    }

    dialogs_.dialogs.push_back(Drive());
    dialogs_.answers.push_back(ui::Answer::Yes);  // keep the packet open
    {
        std::optional<testing_support::ScopedFileSizeLimit> full;
        if (GetParam() == Fault::Full) full.emplace(16384);
        EXPECT_FALSE(Frame()->close());
    }
    const auto boxes = dialogs_.Of(Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Replies Not Saved");
    EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString((replies_ / "MYBBS.MSG").string()))) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString(reason))) << boxes[0].text.toStdString();
    ASSERT_NE(app_->Packet(), nullptr);
    EXPECT_EQ(ReplySubjects(), std::vector<std::string>{"Kept"});
    EXPECT_TRUE(Frame()->isVisible());
    ASSERT_NE(AreaFrame(), nullptr);
    switch (GetParam()) {
        case Fault::Deleted:
            EXPECT_FALSE(fs::exists(replies_));
            fs::create_directories(replies_);
            break;
        case Fault::AFileInItsPlace:
            EXPECT_EQ(ReadFile(replies_), "not a directory");
            fs::remove(replies_);
            fs::create_directories(replies_);
            break;
        case Fault::Full:
            // Neither a piece of the new file nor the loss of the earlier packet; the board stays locked.
            EXPECT_EQ(Names(replies_), (std::vector<std::string>{".MYBBS.lock", "MYBBS.REP"}));
            EXPECT_EQ(ReadFile(replies_ / "MYBBS.REP"), "earlier");
            break;
    }

    // Once the directory is mended, closing saves the replies whole.
    dialogs_.dialogs.push_back(Drive());
    EXPECT_TRUE(Frame()->close());
    EXPECT_EQ(app_->Packet(), nullptr);
    EXPECT_EQ(Names(replies_), std::vector<std::string>{"MYBBS.REP"});
    const std::string written = Unzipped(replies_ / "MYBBS.REP");
    ASSERT_EQ(written.size(), 128u * (2 + 157));
    EXPECT_EQ(written.substr(256, text.size()), text);
}

std::string FaultName(const testing::TestParamInfo<Fault>& info) {
    switch (info.param) {
        case Fault::Deleted: return "Deleted";
        case Fault::AFileInItsPlace: return "AFileInItsPlace";
        case Fault::Full: return "Full";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Faults, ReplyDirectoryFaultTest,
                         testing::Values(Fault::Deleted, Fault::AFileInItsPlace, Fault::Full), FaultName);

// --- The program killed during the saving sequence ---

// The steps of the saving sequence as the program runs them, reported one by
// one on `report`; each waits for a byte on `resume` before going on. Runs in
// a child process, which never returns.
[[noreturn]] void RunSaveSteps(MessageData& model, int report, int resume) {
    auto step = [&](char name) {
        char go = 0;
        if (::write(report, &name, 1) != 1 || ::read(resume, &go, 1) != 1) ::_exit(2);
    };
    if (model.Replies().WriteReplyFile().written != 1) ::_exit(3);
    step('W');  // the reply message file is written
    if (!model.Replies().PackReplies()) ::_exit(4);
    step('P');  // the packer runs
    model.Replies().Packing().Child()->WaitForEnd();
    step('E');  // the packer has ended; the model is not deleted yet
    ::_exit(0);
}

class KilledSaveTest : public SaveFaultsTest, public testing::WithParamInterface<char> {
protected:
    // Forks the saving sequence of the open packet and kills the child, with
    // whatever it started, at step `at`.
    void KillSaveAt(char at) {
        int report[2];
        int resume[2];
        ASSERT_EQ(::pipe(report), 0);
        ASSERT_EQ(::pipe(resume), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setpgid(0, 0);
            RunSaveSteps(*app_->Packet(), report[1], resume[0]);
        }
        ::setpgid(child, child);
        ::close(report[1]);
        ::close(resume[0]);
        char step = 0;
        bool killed = false;
        while (!killed && ::read(report[0], &step, 1) == 1) {
            if (step == at) {
                ::kill(-child, SIGKILL);
                killed = true;
            } else {
                ASSERT_EQ(::write(resume[1], "c", 1), 1);
            }
        }
        ::close(report[0]);
        ::close(resume[1]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(killed) << "the child ended at step " << step << " with status " << status;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }
};

TEST_P(KilledSaveTest, TheRepliesSurviveWholeAndTheNextOpenOffersThemBack) {
    const char at = GetParam();
    // An earlier session's reply packet, loaded back and added to.
    ASSERT_TRUE(ReplyPacketBuilder("MYBBS")
                    .Reply(0, {.to = "SYSOP", .from = "JOHN DOE", .subject = "Old reply", .text = "Last week"})
                    .WriteRep(replies_ / "MYBBS.REP")
                    .ok());
    const fs::path packet = WritePacket(Board(), "MYBBS.QWK");
    Start();
    Open(packet);  // Yes to the old reply packet
    ASSERT_EQ(ReplySubjects(), std::vector<std::string>{"Old reply"});
    const std::string longText(1000, 'n');
    ASSERT_TRUE(app_->Packet()->Replies().AddReply(0, false, 0, "JOHN DOE", "ALL", "New 1", "Short"));
    ASSERT_TRUE(app_->Packet()->Replies().AddReply(0, true, 0, "JOHN DOE", "ALL", "New 2", longText));
    // While packing, the packer is still at work when the kill comes.
    if (at == 'P') settings::Write(settings::Pkzip, Script("slowzip", "sleep 30\nexec /usr/bin/zip \"$@\"").string());

    KillSaveAt(at);
    EXPECT_TRUE(fs::exists(replies_ / "MYBBS.MSG"));
    if (at == 'E') {
        EXPECT_EQ(ZipNames(replies_ / "MYBBS.REP"), "MYBBS.MSG\n");
    }

    // The program starts again, without saving anything of the killed run.
    app_.reset();
    settings::Write(settings::Pkzip, "/usr/bin/zip");
    SetUpApp();
    Start();
    dialogs_.requests.clear();
    Open(packet);  // Yes again
    const auto boxes = dialogs_.Of(Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Old Reply Packet Exists");
    ASSERT_EQ(ReplySubjects(), (std::vector<std::string>{"Old reply", "New 1", "New 2"}));
    const packet::MessageHeader* last = app_->Packet()->Areas().GetArea(RepliesArea())->First->Next->Next;
    EXPECT_EQ(last->Status, '+');
    std::string text = app_->Packet()->MessageText(last);
    EXPECT_EQ(text.substr(0, text.find_last_not_of(' ') + 1), longText);

    // This time the save goes through, and only the reply packet stays.
    dialogs_.dialogs.push_back(Drive());
    EXPECT_TRUE(Frame()->close());
    EXPECT_EQ(Names(replies_), std::vector<std::string>{"MYBBS.REP"});
    EXPECT_EQ(Unzipped(replies_ / "MYBBS.REP").size(), 128u * (1 + 2 + 2 + 9));
}

std::string StepName(const testing::TestParamInfo<char>& info) {
    switch (info.param) {
        case 'W': return "AfterTheReplyFileIsWritten";
        case 'P': return "WhileThePackerRuns";
        default: return "AfterThePackerEnded";
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledSaveTest, testing::Values('W', 'P', 'E'), StepName);

// --- Old replies that cannot be unpacked: a nearly full temporary directory ---

TEST_F(SaveFaultsTest, OldRepliesThatDoNotFitAreToldAndTheirPacketIsReplacedOnlyWithTheUsersWord) {
    Start();
    const fs::path packet = WritePacket(Board(), "MYBBS.QWK");
    ReplyPacketBuilder old("MYBBS");
    for (int i = 0; i < 300; ++i) old.Reply(0, {.subject = "Old " + std::to_string(i), .text = std::string(400, 'o')});
    const fs::path replyPacket = replies_ / "MYBBS.REP";
    ASSERT_TRUE(old.WriteRep(replyPacket).ok());
    const std::string before = ReadFile(replyPacket);
    testing_support::ScopedTmpfs nearlyFull(home_ / "nearly", 1024 * 1024, 64 * 1024);
    ZYVQWK_SKIP_WITHOUT_MOUNT(nearlyFull);
    settings::Write(settings::Tmp, (home_ / "nearly").string());

    for (const ui::Answer replace : {ui::Answer::No, ui::Answer::Yes}) {
        SCOPED_TRACE(replace == ui::Answer::Yes ? "replaced" : "kept");
        dialogs_.requests.clear();
        dialogs_.answers.push_back(ui::Answer::Yes);  // load the old reply packet
        Open(packet);
        auto boxes = dialogs_.Of(Kind::MessageBox);
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].caption, "Cannot Open Reply Packet");
        EXPECT_TRUE(boxes[1].text.contains("No space left on device")) << boxes[1].text.toStdString();
        EXPECT_EQ(app_->Packet()->Areas().GetMessageCount(RepliesArea()), 0) << "none of them, rather than some";
        EXPECT_EQ(app_->Packet()->Areas().GetMessageCount(0), 2) << "the packet itself is there";
        AddReplies(1);

        dialogs_.requests.clear();
        dialogs_.answers.push_back(replace);
        dialogs_.dialogs.push_back(Drive());
        EXPECT_TRUE(Frame()->close());
        boxes = dialogs_.Of(Kind::MessageBox);
        ASSERT_GE(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Old Replies Not Loaded");
        EXPECT_EQ(boxes[0].icon, ui::Icon::Question);
        if (replace == ui::Answer::No) {
            EXPECT_EQ(boxes.size(), 1u);
            EXPECT_EQ(ReadFile(replyPacket), before) << "the old reply packet stays byte for byte";
            EXPECT_TRUE(fs::exists(replies_ / "MYBBS.MSG")) << "this session's reply is kept beside it";
            fs::remove(replies_ / "MYBBS.MSG");
        } else {
            EXPECT_EQ(boxes.size(), 1u) << boxes.back().text.toStdString();
            EXPECT_EQ(ZipNames(replyPacket), "MYBBS.MSG\n");
            EXPECT_NE(ReadFile(replyPacket), before);
            const fs::path backups = home_ / "data" / "zyvqwk" / "backup";
            ASSERT_TRUE(fs::exists(backups));
            const fs::path kept = fs::directory_iterator(backups)->path();
            EXPECT_EQ(ReadFile(kept), before) << "the replaced one is kept";
            EXPECT_EQ(Frame()->statusBar()->currentMessage().toStdString(),
                      "The previous reply packet was kept as " + kept.string());
        }
        EXPECT_EQ(app_->Packet(), nullptr);
        for (const auto& entry : fs::directory_iterator(home_ / "nearly")) {
            EXPECT_EQ(entry.path().filename(), ".filler") << "every unpack directory is gone";
        }
        SetUpApp();
        Start();
    }
}

}  // namespace
