// The program killed while its packet is open: the replies saved in the
// compose dialog are on disk by then, and the next opening of the board's
// packet offers them back, each once. The program that is killed is this test
// program run again as the whole application in a process of its own, driven
// through its windows, then ended with SIGKILL.
#include <QLineEdit>
#include <QPushButton>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "AppSessionFixture.h"
#include "compose/ComposeMsgDlg.h"
#include "compose/TDEdit.h"
#include "platform/Trim.h"
#include "ui/Commands.h"

namespace {

using namespace session_testing;

// Set in the process that is to be killed: the directory of the test that runs it.
constexpr const char* kVictimHome = "ZYVQWK_KILLED_PROGRAM_HOME";

template <class Control>
Control* Find(QWidget& dialog, int id) {
    Control* control = ui::FindControl<Control>(&dialog, id);
    EXPECT_NE(control, nullptr) << "no control " << id;
    return control;
}

class KilledProgramTest : public AppSessionTest {
protected:
    // The directory the program's files are in: this test's own, or in the
    // program to be killed, the directory of the test that runs it.
    fs::path Home() const {
        const char* victim = std::getenv(kVictimHome);
        return victim != nullptr ? fs::path(victim) : home_.path();
    }
    fs::path Replies() const { return Home() / "replies"; }
    static bool IsVictim() { return std::getenv(kVictimHome) != nullptr; }

    void SetUp() override {
        AppSessionTest::SetUp();
        fs::create_directories(Replies());
        settings::Write(settings::ReplyPackets, Replies().string());
    }

    // Runs this test again in a program of its own, as the one to be killed,
    // and waits until it has written `ready` in this test's directory.
    std::unique_ptr<platform::ChildProcess> StartVictim(const std::string& ready) {
        const ScopedEnv victim(kVictimHome, home_.path().string());
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string error;
        auto program = platform::ChildProcess::Start(
            {self, std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()}, home_.path(), &error);
        EXPECT_NE(program, nullptr) << error;
        if (program == nullptr) return program;
        EXPECT_TRUE(WaitFor([&] { return fs::exists(home_ / ready) || program->HasEnded(); }, 60'000));
        EXPECT_TRUE(fs::exists(home_ / ready)) << "the program ended before it was killed: "
                                               << program->ExitStatus().value_or(-2);
        return program;
    }
    // In the program to be killed: tells the test, then waits for the end.
    [[noreturn]] void ReadyToBeKilled(const std::string& ready) {
        std::ofstream(Home() / ready) << "ready";
        for (;;) QTest::qWait(1000);
    }

    // Saves a new message in the compose dialog, as the user does.
    void SaveMessage(const QString& subject, const QString& text) {
        Focus(AreaWindow()->AreaList);
        bool saved = false;
        dialogs_.dialogs.push_back([&](QDialog& d) {
            ASSERT_NE(dynamic_cast<ComposeMsgDlg*>(&d), nullptr);
            Find<QLineEdit>(d, 312)->setText(subject);
            Find<TDEdit>(d, 311)->setPlainText(text);
            Find<QPushButton>(d, 308)->click();
            saved = d.result() == QDialog::Accepted;
        });
        Trigger(cm::EnterMessage);
        EXPECT_TRUE(saved) << subject.toStdString();
    }
    std::vector<std::string> ReplySubjects() const {
        std::vector<std::string> subjects;
        const packet::AreaRecord* area = app_->Packet()->Areas().GetArea(app_->Packet()->Areas().RepliesArea());
        for (const auto* r = area->First; r != nullptr; r = r->Next)
            subjects.push_back(std::string(platform::TrimEnd(r->Subject.str())));
        return subjects;
    }
};

TEST_F(KilledProgramTest, FiveSavedRepliesSurviveAKillAndComeBackOnceBesideTheOldReplyPacket) {
    const fs::path packet = Home() / "packets" / "MYBBS.QWK";
    if (IsVictim()) {
        Start();
        dialogs_.answers.push_back(ui::Answer::Yes);  // load the old reply packet
        Open(packet);
        ASSERT_EQ(ReplySubjects(), std::vector<std::string>{"Old reply"});
        for (int i = 1; i <= 5; ++i) SaveMessage(QStringLiteral("Saved %1").arg(i), QStringLiteral("Text %1").arg(i));
        ReadyToBeKilled("saved");
    }
    // An earlier session's reply packet, which the killed program loaded.
    ASSERT_TRUE(ReplyPacketBuilder("MYBBS")
                    .Reply(0, {.to = "SYSOP", .from = "JOHN DOE", .subject = "Old reply", .text = "Last week"})
                    .WriteRep(Replies() / "MYBBS.REP")
                    .ok());
    WritePacket(Board(), "MYBBS.QWK");
    const std::string replyPacket = ReadFile(Replies() / "MYBBS.REP");

    auto victim = StartVictim("saved");
    ASSERT_NE(victim, nullptr);
    victim->Kill();
    ASSERT_EQ(victim->ExitStatus(), 128 + SIGKILL);
    EXPECT_EQ(ReadFile(Replies() / "MYBBS.REP"), replyPacket) << "the killed program never packed";

    Start();
    dialogs_.requests.clear();
    dialogs_.answers.push_back(ui::Answer::Yes);
    Open(packet);
    const auto boxes = dialogs_.Of(Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u) << "one question, for both the reply packet and the saved replies";
    EXPECT_EQ(boxes[0].caption, "Old Reply Packet Exists");
    EXPECT_EQ(ReplySubjects(),
              (std::vector<std::string>{"Old reply", "Saved 1", "Saved 2", "Saved 3", "Saved 4", "Saved 5"}));
    const packet::MessageHeader* last = app_->Packet()->Areas().GetArea(app_->Packet()->Areas().RepliesArea())->First;
    while (last->Next != nullptr) last = last->Next;
    EXPECT_EQ(app_->Packet()->MessageText(last).substr(0, 6), "Text 5");
}

}  // namespace
