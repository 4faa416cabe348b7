// The reply saving sequence: nothing to write, packing into the reply
// packet, and the failures that must not lose replies.
#include <QTest>
#include <csignal>
#include <cstdlib>

#include "SessionFixture.h"
#include "ui/TCDialog.h"
#include "session/SaveReplyWaitDlg.h"

namespace {

using namespace session_testing;
using Outcome = SaveReplyWaitDlg::Outcome;

// Loads a real packet into a model, adds replies to it and runs the saving dialog over it. A test
// writes its settings first, then calls Open, then Run, since the dialog is built on the model
// that Open leaves behind. The outcome and its reason are read from dialog_ after Run has
// returned.
class SaveReplyWaitDlgTest : public SessionFixture {
protected:
    // A loaded packet of MYBBS with `replies` replies written.
    void Open(int replies) {
        const fs::path packet = WritePacket(Board(), "MYBBS.QWK");
        model_ = std::make_unique<MessageData>(packet.string());
        // The unpacker is a separate process, and the two files read next are complete only once
        // it has ended.
        WaitForArchivers(model_.get());
        ASSERT_TRUE(model_->ReadControlFile().ok());
        ASSERT_TRUE(model_->ReadMessageFile().ok());
        for (int i = 0; i < replies; ++i) {
            ASSERT_TRUE(model_->Replies().AddReply(0, false, 1, "JOHN DOE", "SYSOP", "Reply " + std::to_string(i), "Text"));
        }
    }
    // The scripted dialog service calls the queued function when the dialog is run, so the test
    // itself makes the ticks. It uses dialog_ because the service hands over a plain QDialog,
    // which has no tick handler.
    int Run(std::function<void(SaveReplyWaitDlg&)> ticks) {
        dialog_ = std::make_unique<SaveReplyWaitDlg>(nullptr, model_.get());
        dialogs_.dialogs.push_back([this, ticks](QDialog&) { ticks(*dialog_); });
        return ui::RunDialog(*dialog_);
    }
    void UseReplyDirectory(const fs::path& directory) { settings::Write(settings::ReplyPackets, directory.string()); }

    // Declared before the dialog, which is given a plain pointer to it: members are destroyed in
    // reverse order, so a model still there at the end of a test outlives the dialog.
    std::unique_ptr<MessageData> model_;
    std::unique_ptr<SaveReplyWaitDlg> dialog_;
};

TEST_F(SaveReplyWaitDlgTest, WithoutRepliesItEndsAtOnceAndLeavesAnEarlierReplyPacket) {
    home_.Write("packets/MYBBS.REP", "earlier");
    Open(0);
    bool endedBeforeAnyTick = false;
    EXPECT_EQ(Run([&](SaveReplyWaitDlg& dialog) { endedBeforeAnyTick = dialog.Ended(); }), TCDialog::kCancel);
    EXPECT_TRUE(endedBeforeAnyTick);
    EXPECT_EQ(dialog_->Result(), Outcome::NothingToWrite);
    EXPECT_EQ(model_->Replies().Packing().Child(), nullptr);
    EXPECT_EQ(ReadFile(packets() / "MYBBS.REP"), "earlier");
    EXPECT_FALSE(fs::exists(packets() / "MYBBS.MSG"));
}

TEST_F(SaveReplyWaitDlgTest, RepliesArePackedIntoANewReplyPacketAndTheMessageFileGoesWithTheModel) {
    const fs::path replies = home_ / "rep";
    fs::create_directories(replies);
    UseReplyDirectory(replies);
    // zip adds to an archive that already exists, and these bytes are not one. The packing below
    // can succeed only if the packer is not handed this file to update.
    home_.Write("rep/MYBBS.REP", "earlier");
    Open(2);
    QString status;
    int ticks = 0;
    EXPECT_EQ(Run([&](SaveReplyWaitDlg& dialog) {
                  status = dialog.StatusString();
                  EXPECT_TRUE(fs::exists(replies / "MYBBS.MSG"));
                  ticks = DriveTicks(dialog, model_.get());
              }),
              TCDialog::kOk);
    EXPECT_EQ(status, "Creating QWK Mail Reply Packet...");
    EXPECT_EQ(ticks, 2);  // the packer's end, then the check's
    EXPECT_EQ(dialog_->Result(), Outcome::Packed);
    EXPECT_EQ(dialog_->ReplyPacketPath(), replies / "MYBBS.REP");
    EXPECT_EQ(ZipNames(replies / "MYBBS.REP"), "MYBBS.MSG\n");  // a new archive, not the earlier bytes
    EXPECT_EQ(ReadFile(replies / "MYBBS.MSG").size(), 128u * 5);  // the board's block, two headers, two texts

    // The message file outlasts the dialog, as its size was just read. It is the end of the model
    // that removes it, and the reply packet stays.
    model_.reset();
    EXPECT_FALSE(fs::exists(replies / "MYBBS.MSG"));
    EXPECT_TRUE(fs::exists(replies / "MYBBS.REP"));
}

TEST_F(SaveReplyWaitDlgTest, AReplyMessageFileThatCannotBeWrittenIsReportedWithItsReason) {
    home_.Write("not-a-directory", "x");
    const fs::path places[] = {home_ / "missing", home_ / "not-a-directory" / "rep"};
    for (const fs::path& place : places) {
        SCOPED_TRACE(place.string());
        UseReplyDirectory(place);
        Open(1);
        bool endedBeforeAnyTick = false;
        EXPECT_EQ(Run([&](SaveReplyWaitDlg& dialog) { endedBeforeAnyTick = dialog.Ended(); }), TCDialog::kCancel);
        EXPECT_TRUE(endedBeforeAnyTick);
        EXPECT_EQ(dialog_->Result(), Outcome::WriteFailed);
        EXPECT_EQ(dialog_->ReplyMessagePath(), place / "MYBBS.MSG");
        EXPECT_NE(dialog_->Reason().message().find((place / "MYBBS.MSG").string()), std::string::npos)
            << dialog_->Reason().message();
        EXPECT_EQ(model_->Replies().Packing().Child(), nullptr);
    }
}

TEST_F(SaveReplyWaitDlgTest, AFailedPackKeepsTheRepliesInTheMessageFile) {
    // The second packer exits with 0 but makes no archive, so a good exit status alone must not
    // count as packed.
    struct Case {
        const char* packer;
        const char* reason;
    } cases[] = {
        {"/bin/false", "ended with exit status 1"},
        {"/bin/true", "ended without making"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packer);
        settings::Write(settings::Pkzip, c.packer);
        Open(2);
        int ticks = 0;
        EXPECT_EQ(Run([&](SaveReplyWaitDlg& dialog) { ticks = DriveTicks(dialog, model_.get()); }),
                  TCDialog::kCancel);
        EXPECT_EQ(ticks, 1);  // no endless wait
        EXPECT_EQ(dialog_->Result(), Outcome::PackFailed);
        EXPECT_NE(dialog_->Reason().message().find(c.reason), std::string::npos) << dialog_->Reason().message();
        // The model goes first, because its end is what deletes the message file after a good
        // save. After a failed one the file must still hold 5 blocks, 640 bytes: one for the board
        // and two for each of the 2 replies.
        model_.reset();
        EXPECT_EQ(ReadFile(packets() / "MYBBS.MSG").size(), 128u * 5);
        fs::remove(packets() / "MYBBS.MSG");
    }

    settings::Write(settings::Pkzip, (home_ / "no-such-packer").string());
    Open(1);
    // The queued function runs no tick, so a packer that cannot be started has to end the wait by
    // itself.
    EXPECT_EQ(Run([](SaveReplyWaitDlg&) {}), TCDialog::kCancel);
    EXPECT_EQ(dialog_->Result(), Outcome::PackFailed);
    EXPECT_FALSE(dialog_->Reason().ok());
    model_.reset();
    EXPECT_TRUE(fs::exists(packets() / "MYBBS.MSG"));
}

TEST_F(SaveReplyWaitDlgTest, EscapeDoesNotAbandonTheWaitWhileThePackerRuns) {
    // The sleep keeps the packer running while Escape and a tick arrive. With exec the shell
    // becomes zip, so the exit status is zip's own.
    settings::Write(settings::Pkzip, Script("slow-zip", "sleep 2\nexec /usr/bin/zip \"$@\"").string());
    Open(1);
    Run([&](SaveReplyWaitDlg& dialog) {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        dialog.EvTimer();
        EXPECT_FALSE(dialog.Ended());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(dialog.TimerId(), 0);  // this timer runs on between ticks

        model_->Replies().Packing().Child()->WaitForEnd();
        dialog.EvTimer();  // the packer has ended: its work is checked
        // Child() is asked for again rather than kept from above, because the tick has started the
        // check and this call has to wait for that process.
        model_->Replies().Packing().Child()->WaitForEnd();
        QTest::keyClick(&dialog, Qt::Key_Escape);  // the check has ended: the wait ends as a tick would
        EXPECT_TRUE(dialog.Ended());
    });
    EXPECT_EQ(dialog_->Result(), Outcome::Packed);
    EXPECT_EQ(ZipNames(packets() / "MYBBS.REP"), "MYBBS.MSG\n");
}

TEST_F(SaveReplyWaitDlgTest, AHangingPackerCanBeCancelledAfterTenSecondsAndTheRepliesAreKept) {
    // Two processes with the same command line: a background child, and the script itself turned
    // into sleep by exec. Killing only the process the program started would leave the background
    // one running, and the pgrep at the end would find it.
    settings::Write(settings::Pkzip, Script("hangs", "sleep 6017 &\nexec sleep 6017").string());
    home_.Write("packets/MYBBS.REP", "earlier");
    Open(2);
    Run([&](SaveReplyWaitDlg& dialog) {
        dialog.EvTimer();
        EXPECT_FALSE(dialog.Ended());
        EXPECT_TRUE(dialog.CancelButton()->isHidden());
        dialog.NoteWaiting(10'000);
        ASSERT_TRUE(dialog.CancelButton()->isVisible());
        dialog.CancelButton()->click();
        EXPECT_TRUE(dialog.Ended());
    });
    EXPECT_EQ(dialog_->Result(), Outcome::PackFailed);
    EXPECT_NE(dialog_->Reason().message().find("was cancelled"), std::string::npos) << dialog_->Reason().message();
    ASSERT_NE(model_->Replies().Packing().Child(), nullptr);
    // The shell's way of giving a death by signal: 128 + 9 = 137.
    EXPECT_EQ(model_->Replies().Packing().Child()->ExitStatus(), 128 + SIGKILL);
    EXPECT_EQ(ReadFile(packets() / "MYBBS.REP"), "earlier") << "the earlier reply packet is back";
    model_.reset();
    EXPECT_EQ(ReadFile(packets() / "MYBBS.MSG").size(), 128u * 5);
    // The packer's own child went with its process group.
    EXPECT_TRUE(WaitFor([] { return std::system("pgrep -f '^sleep 6017' >/dev/null") != 0; }));
}

}  // namespace
