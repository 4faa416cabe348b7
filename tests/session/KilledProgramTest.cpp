// The program killed or told to end while its packet is open. Killed, the
// replies saved in the compose dialog are on disk by then, and the next
// opening of the board's packet offers them back, each once; told to end
// (SIGTERM), it ends within seconds even with a box waiting for an answer, and
// keeps an open compose dialog's text as a draft the next opening offers. The
// program is the real one where no window must be driven, else this test
// program run again as the whole application in a process of its own, driven
// through its windows.
#include <QComboBox>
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
#include "ui/TerminationSignals.h"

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
        // The program to be ended keeps its draft where the test looks.
        if (IsVictim()) ::setenv("XDG_DATA_HOME", (Home() / "data").c_str(), 1);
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
    // Whether `program` ends within `ms` milliseconds.
    static bool EndsWithin(platform::ChildProcess& program, int ms) {
        return WaitFor([&] { return program.HasEnded(); }, ms);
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

TEST_F(KilledProgramTest, SigtermEndsTheRealProgramWithinSecondsWhileItsBoxWaitsForAnAnswer) {
    if (IsVictim()) GTEST_SKIP();
    const ScopedEnv runtime("XDG_RUNTIME_DIR", (home_ / "run").string());  // no program to hand the packet to
    fs::create_directories(home_ / "run");
    ASSERT_TRUE(ReplyPacketBuilder("MYBBS")
                    .Reply(0, {.to = "SYSOP", .from = "JOHN DOE", .subject = "Old reply", .text = "Last week"})
                    .WriteRep(Replies() / "MYBBS.REP")
                    .ok());
    const std::string replyPacket = ReadFile(Replies() / "MYBBS.REP");
    const fs::path packet = WritePacket(Board(), "MYBBS.QWK");
    std::string error;
    auto program = platform::ChildProcess::Start({ZYVQWK_PROGRAM, packet.string()}, home_.path(), &error);
    ASSERT_NE(program, nullptr) << error;
    // Locked, it asks whether to load the old reply packet, and waits.
    ASSERT_TRUE(WaitFor([&] { return fs::exists(Replies() / ".MYBBS.lock") || program->HasEnded(); }, 20'000));
    QTest::qWait(500);
    ASSERT_FALSE(program->HasEnded());

    program->Terminate();
    ASSERT_TRUE(EndsWithin(*program, ui::kTerminationGraceMs + 2000)) << "the box held the end up";
    EXPECT_EQ(program->ExitStatus(), 0) << "the box was ended and the program closed as the user closes it";
    EXPECT_FALSE(fs::exists(Replies() / ".MYBBS.lock")) << "closing let the board go";
    EXPECT_EQ(ReadFile(Replies() / "MYBBS.REP"), replyPacket) << "the old replies stay for the next start";
}

TEST_F(KilledProgramTest, SigtermKeepsTheOpenComposeDialogsTextAsADraftTheNextOpeningOffers) {
    const fs::path packet = Home() / "packets" / "MYBBS.QWK";
    const fs::path draft = Home() / "data" / "zyvqwk" / "drafts" / "MYBBS.draft";
    if (IsVictim()) {
        Start();
        Open(packet);
        Focus(AreaWindow()->AreaList);
        dialogs_.dialogs.push_back([&](QDialog& d) {
            Find<QLineEdit>(d, 312)->setText("Half done");
            Find<TDEdit>(d, 311)->setPlainText("Dear sysop,\nI was");
            ReadyToBeKilled("composing");
        });
        Trigger(cm::EnterMessage);
        return;
    }
    WritePacket(Board(), "MYBBS.QWK");
    auto victim = StartVictim("composing");
    ASSERT_NE(victim, nullptr);
    ASSERT_FALSE(fs::exists(draft));
    victim->Terminate();
    ASSERT_TRUE(EndsWithin(*victim, ui::kTerminationGraceMs + 2000));
    ASSERT_TRUE(fs::exists(draft)) << "the compose dialog's text was kept";
    EXPECT_FALSE(fs::exists(Replies() / "MYBBS.MSG")) << "a draft is no saved reply";

    Start();
    dialogs_.requests.clear();
    bool offered = false;
    dialogs_.dialogs.push_back(Drive());
    dialogs_.dialogs.push_back([&](QDialog& d) {
        offered = dynamic_cast<ComposeMsgDlg*>(&d) != nullptr;
        EXPECT_EQ(Find<QLineEdit>(d, 312)->text(), "Half done");
        EXPECT_EQ(Find<TDEdit>(d, 311)->toPlainText(), "Dear sysop,\nI was");
        EXPECT_EQ(Find<QComboBox>(d, 324)->currentText(), "Main Board");
    });
    app_->OpenPacket(packet.string());
    const auto boxes = dialogs_.Of(Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Message Kept");
    EXPECT_TRUE(boxes[0].text.contains("Half done")) << boxes[0].text.toStdString();
    EXPECT_TRUE(offered) << "Yes opens the compose dialog with the draft";
    EXPECT_FALSE(fs::exists(draft)) << "offered once";
    EXPECT_EQ(app_->Packet()->Areas().GetMessageCount(app_->Packet()->Areas().RepliesArea()), 0);
}

}  // namespace
