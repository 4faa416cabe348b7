// The loading sequence: its ticks, steps and texts, the old reply packet
// question, the 20-tick allowance and Escape.
#include <QPushButton>
#include <QTest>

#include "SessionFixture.h"
#include "app/TCDialog.h"
#include "session/WaitDlg.h"

namespace {

using namespace session_testing;

const QString kOpening = "Opening QWK Mail Packet...";
const QStringList kLoadingSteps = {"Loading CONTROL.DAT file...", "Loading MESSAGES.DAT file...",
                                   "Searching for attachments..."};

class WaitDlgTest : public SessionFixture {
protected:
    void Load(const std::string& name = "MYBBS.QWK", const PacketBuilder& builder = Board()) {
        packet_ = WritePacket(builder, name);
        model_ = std::make_unique<MessageData>(packet_.string());
        dialog_ = std::make_unique<WaitDlg>(nullptr, model_->CopyTempDir(), packet_.string(), model_.get());
        painted_ = std::make_unique<PaintedTexts>(*dialog_);
    }
    // Runs the dialog modally; `ticks` drives it.
    int Run(std::function<void(WaitDlg&)> ticks) {
        dialogs_.dialogs.push_back([this, ticks](QDialog&) { ticks(*dialog_); });
        return ui::RunDialog(*dialog_);
    }
    int Replies() const { return model_->GetMessageCount(model_->GetAreaCount() - 1); }
    void WriteOldReplies(const fs::path& where, const std::string& bbsId = "MYBBS") const {
        ReplyPacketBuilder replies(bbsId);
        replies.Reply(0, {.to = "SYSOP", .from = "JOHN DOE", .subject = "Re: Welcome", .text = "Thanks"});
        replies.Reply(1, {.to = "ALL", .from = "JOHN DOE", .subject = "Z80 board", .text = "Mine too"});
        ASSERT_TRUE(replies.WriteRep(where).ok());
    }

    fs::path packet_;
    std::unique_ptr<MessageData> model_;
    std::unique_ptr<WaitDlg> dialog_;
    std::unique_ptr<PaintedTexts> painted_;
};

TEST_F(WaitDlgTest, AQuickPacketIsReadOnTheFirstTickWithEachStepShown) {
    Load();
    bool timerRunsBeforeTheTick = false;
    int ticks = 0;
    EXPECT_EQ(Run([&](WaitDlg& dialog) {
                  timerRunsBeforeTheTick = dialog.TimerId() != 0;
                  ticks = DriveTicks(dialog, model_.get());
              }),
              TCDialog::kCancel);
    EXPECT_TRUE(timerRunsBeforeTheTick);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(dialog_->Tries(), 1);
    EXPECT_EQ(dialog_->TimerId(), 0);
    EXPECT_EQ(painted_->texts, QStringList{kOpening} + kLoadingSteps);
    EXPECT_EQ(model_->GetAreaCount(), 5);
    EXPECT_EQ(model_->GetMessageCount(0), 2);
    EXPECT_EQ(model_->GetMessageCount(3), 1);  // "Personal"
    EXPECT_TRUE(dialogs_.Of(Kind::MessageBox).empty());  // no reply packet, no question

    EXPECT_EQ(dialog_->windowTitle(), "Please Wait");
    EXPECT_TRUE(dialog_->findChildren<QPushButton*>().isEmpty());
    EXPECT_FALSE(dialog_->windowFlags() & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint));
}

TEST_F(WaitDlgTest, FilesCountOnlyOnceTheUnpackerHasEndedAndOnlyAWaitingTickRestartsTheTimer) {
    settings::Write(settings::Pkunzip, Script("slow-unzip", "/usr/bin/unzip \"$@\" >/dev/null\nsleep 2").string());
    Load();
    Run([&](WaitDlg& dialog) {
        ASSERT_TRUE(WaitFor([&] { return model_->HasPacketFiles(); }));
        ASSERT_FALSE(model_->UnpackerEnded());
        dialog.EvTimer();
        EXPECT_FALSE(dialog.Ended());
        EXPECT_NE(dialog.TimerId(), 0);
        EXPECT_EQ(model_->GetAreaCount(), 0);
        EXPECT_EQ(dialog.StatusString(), kOpening);

        model_->Unpacker()->WaitForEnd();
        dialog.EvTimer();
        EXPECT_TRUE(dialog.Ended());
        EXPECT_EQ(dialog.TimerId(), 0);
    });
    EXPECT_EQ(dialog_->Tries(), 2);
    EXPECT_EQ(model_->GetAreaCount(), 5);
}

TEST_F(WaitDlgTest, APacketThatNeverUnpacksFailsOnThe21stTickAndNothingIsReadAfterwards) {
    settings::Write(settings::Pkunzip, "/bin/true");
    Load();
    Run([&](WaitDlg& dialog) {
        for (int tick = 1; tick <= 20; ++tick) {
            WaitForArchivers(model_.get());
            dialog.EvTimer();
            ASSERT_FALSE(dialog.Ended()) << tick;
            ASSERT_NE(dialog.TimerId(), 0) << tick;
        }
        EXPECT_TRUE(dialogs_.Of(Kind::MessageBox).empty());
        dialog.EvTimer();
        EXPECT_TRUE(dialog.Ended());
        dialog.EvTimer();  // a late tick changes nothing
    });
    const auto boxes = dialogs_.Of(Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The QWK Mail Packet could not be opened properly");
    EXPECT_EQ(boxes[0].caption, "Cannot Open QWK Mail Packet");
    EXPECT_EQ(boxes[0].icon, ui::Icon::Exclamation);
    EXPECT_EQ(boxes[0].buttons, ui::Buttons::Ok);
    EXPECT_EQ(boxes[0].owner, dialog_.get());
    EXPECT_EQ(dialog_->Tries(), 21);
    EXPECT_EQ(model_->GetAreaCount(), 0);
    EXPECT_EQ(painted_->texts, QStringList{kOpening});
}

TEST_F(WaitDlgTest, AnOldReplyPacketIsOfferedAfterABeepAndLoadedOnlyWithYes) {
    for (ui::Answer answer : {ui::Answer::Yes, ui::Answer::No}) {
        SCOPED_TRACE(answer == ui::Answer::Yes ? "Yes" : "No");
        dialogs_.requests.clear();
        WriteOldReplies(packets() / "MYBBS.REP");
        Load();
        dialogs_.answers.push_back(answer);
        int timerDuringTheQuestion = -1;
        dialogs_.onMessageBox = [&](const ui::Request&) { timerDuringTheQuestion = dialog_->TimerId(); };
        Run([&](WaitDlg& dialog) { DriveTicks(dialog, model_.get()); });
        dialogs_.onMessageBox = nullptr;

        ASSERT_EQ(dialogs_.requests.size(), 3u);  // the run, the beep, the question
        EXPECT_EQ(dialogs_.requests[1].kind, Kind::Beep);
        EXPECT_EQ(dialogs_.requests[1].icon, ui::Icon::Exclamation);
        const ui::Request& question = dialogs_.requests[2];
        EXPECT_EQ(question.kind, Kind::MessageBox);
        EXPECT_EQ(question.text,
                  "There is an old Reply Packet.  Do you wish to load it?\n"
                  "(If not, it will be overwritten if you create any messages)");
        EXPECT_EQ(question.caption, "Old Reply Packet Exists");
        EXPECT_EQ(question.icon, ui::Icon::Question);
        EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
        EXPECT_EQ(question.owner, dialog_.get());
        EXPECT_EQ(timerDuringTheQuestion, 0);
        EXPECT_EQ(dialog_->RepPath(), packets() / "MYBBS.REP");
        EXPECT_TRUE(fs::exists(packets() / "MYBBS.REP"));

        if (answer == ui::Answer::Yes) {
            EXPECT_TRUE(dialog_->OldReplyMode());
            EXPECT_EQ(Replies(), 2);
            const QStringList oldReplySteps = {"Opening Old Reply Packet...", "Loading Old Reply file..."};
            EXPECT_EQ(painted_->texts, QStringList{kOpening} + kLoadingSteps + oldReplySteps);
        } else {
            EXPECT_FALSE(dialog_->OldReplyMode());
            EXPECT_EQ(dialog_->Tries(), 1);
            EXPECT_EQ(Replies(), 0);
        }
        EXPECT_EQ(model_->GetMessageCount(0), 2);
        model_.reset();
    }
}

TEST_F(WaitDlgTest, AReplyPacketWithoutTheBoardsMessageFileFailsOnThe21stTickOfBothWaits) {
    WriteOldReplies(packets() / "MYBBS.REP", "OTHER");  // holds OTHER.MSG
    Load();
    int ticks = 0;
    Run([&](WaitDlg& dialog) { ticks = DriveTicks(dialog, model_.get()); });
    EXPECT_EQ(ticks, 21);
    const auto boxes = dialogs_.Of(Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 2u);  // the question (answered Yes), then the failure
    EXPECT_EQ(boxes[1].text, "The Old Reply Packet could not be opened properly");
    EXPECT_EQ(boxes[1].caption, "Cannot Open Reply Packet");
    EXPECT_EQ(boxes[1].icon, ui::Icon::Exclamation);
    EXPECT_EQ(boxes[1].owner, dialog_.get());
    EXPECT_EQ(model_->GetAreaCount(), 5);  // the packet itself stays loaded
    EXPECT_EQ(Replies(), 0);
}

TEST_F(WaitDlgTest, EscapeEndsTheWaitBetweenTicksAtTheStepReached) {
    Load();
    Run([&](WaitDlg& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_TRUE(dialog_->Ended());
    EXPECT_EQ(dialog_->result(), TCDialog::kCancel);
    EXPECT_EQ(dialog_->TimerId(), 0);
    EXPECT_EQ(model_->GetAreaCount(), 0);

    WriteOldReplies(packets() / "OTHER.REP", "OTHER");
    Load("OTHER.QWK", Board("OTHER"));
    Run([&](WaitDlg& dialog) {
        WaitForArchivers(model_.get());
        dialog.EvTimer();  // read, then Yes to the question
        ASSERT_TRUE(dialog.OldReplyMode());
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_TRUE(dialog_->Ended());
    EXPECT_EQ(model_->GetAreaCount(), 5);
    EXPECT_EQ(Replies(), 0);
}

TEST_F(WaitDlgTest, TheReplyPacketIsLookedForWhereTheNextSaveWillPutItUnderItsSafeName) {
    const fs::path replies = home_ / "replies";
    fs::create_directories(replies);
    settings::Write(settings::ReplyPackets, replies.string());
    home_.Write("replies/MY_BBS.REP", "any bytes");
    Load("MYBBS.QWK", Board("MY/BBS"));
    dialogs_.answers.push_back(ui::Answer::No);
    Run([&](WaitDlg& dialog) { DriveTicks(dialog, model_.get()); });
    EXPECT_EQ(dialog_->RepPath(), replies / "MY_BBS.REP");
    EXPECT_EQ(dialog_->MsgPath(), model_->CopyTempDir() / "MY_BBS.MSG");
    EXPECT_EQ(dialogs_.Of(Kind::MessageBox).size(), 1u);
}

}  // namespace
