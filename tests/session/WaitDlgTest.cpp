// The loading sequence: its ticks, steps and texts, the old reply packet
// question, the 20-tick allowance and Escape.
#include <QPushButton>
#include <csignal>
#include <fstream>
#include <QTest>

#include "SessionFixture.h"
#include "ui/TCDialog.h"
#include "session/WaitDlg.h"

namespace {

using namespace session_testing;

const QString kOpening = "Opening QWK Mail Packet...";
// In the order the steps run: the tests compare the list as a whole with what was painted, and one
// test picks its steps by index.
const QStringList kLoadingSteps = {"Loading CONTROL.DAT file...", "Loading MESSAGES.DAT file...",
                                   "Searching for attachments..."};

// Builds a packet, a model and the loading dialog over it, and lets each test run the ticks by
// hand. Load or LoadFile comes first, then Run. An unpacker setting has to be written before the
// load, because the model starts the unpacker as it is made.
class WaitDlgTest : public SessionFixture {
protected:
    void Load(const std::string& name = "MYBBS.QWK", const PacketBuilder& builder = Board()) {
        LoadFile(WritePacket(builder, name));
    }
    // The dialog is given the model's temporary directory and a plain pointer to the model, so the
    // model is made first. The painted texts come last, as they look up the status label in the
    // finished dialog, yet before the run, so that the first text is caught.
    void LoadFile(const fs::path& packet) {
        packet_ = packet;
        model_ = std::make_unique<MessageData>(packet_.string());
        dialog_ = std::make_unique<WaitDlg>(nullptr, model_->CopyTempDir(), packet_.string(), model_.get());
        painted_ = std::make_unique<PaintedTexts>(*dialog_);
    }
    // Runs the dialog modally; `ticks` drives it.
    int Run(std::function<void(WaitDlg&)> ticks) {
        dialogs_.dialogs.push_back([this, ticks](QDialog&) { ticks(*dialog_); });
        return ui::RunDialog(*dialog_);
    }
    int Replies() const { return model_->Areas().GetMessageCount(model_->Areas().RepliesArea()); }
    // Writes two replies, one for each of conferences 0 and 1, and the tests count on the 2. The
    // board id also names the message file inside, so another id makes a sound ZIP file without
    // MYBBS.MSG.
    void WriteOldReplies(const fs::path& where, const std::string& bbsId = "MYBBS") const {
        ReplyPacketBuilder replies(bbsId);
        replies.Reply(0, {.to = "SYSOP", .from = "JOHN DOE", .subject = "Re: Welcome", .text = "Thanks"});
        replies.Reply(1, {.to = "ALL", .from = "JOHN DOE", .subject = "Z80 board", .text = "Mine too"});
        ASSERT_TRUE(replies.WriteRep(where).ok());
    }

    // Declared so that destruction, which runs in reverse, takes the painted texts first, then the
    // dialog, then the model the dialog points to.
    fs::path packet_;
    std::unique_ptr<MessageData> model_;
    std::unique_ptr<WaitDlg> dialog_;
    std::unique_ptr<PaintedTexts> painted_;
};

TEST_F(WaitDlgTest, AQuickPacketIsReadOnTheFirstTickWithEachStepShown) {
    Load();
    bool timerRunsBeforeTheTick = false;
    int ticks = 0;
    // A good load ends with kCancel too, so the return value does not tell success from failure;
    // PacketFailed and the areas do.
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
    // The board's three conferences, the personal area and the replies area.
    EXPECT_EQ(model_->Areas().GetAreaCount(), 5);
    EXPECT_EQ(model_->Areas().GetMessageCount(0), 2);
    // The message marked personal in conference 0 counts twice: among the 2 there and as the 1
    // here.
    EXPECT_EQ(model_->Areas().GetMessageCount(3), 1);  // "Personal"
    EXPECT_TRUE(dialogs_.Of(Kind::MessageBox).empty());  // no reply packet, no question

    EXPECT_EQ(dialog_->windowTitle(), "Please Wait");
    EXPECT_TRUE(dialog_->CancelButton()->isHidden()) << "Cancel only for a wait that lasts";
    EXPECT_FALSE(dialog_->windowFlags() & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint));
}

TEST_F(WaitDlgTest, FilesCountOnlyOnceTheUnpackerHasEndedAndOnlyAWaitingTickRestartsTheTimer) {
    // The files are complete well before the process ends. The sleep opens the gap in which a tick
    // sees both the files and a running unpacker.
    settings::Write(settings::Pkunzip, Script("slow-unzip", "/usr/bin/unzip \"$@\" >/dev/null\nsleep 2").string());
    Load();
    Run([&](WaitDlg& dialog) {
        ASSERT_TRUE(WaitFor([&] { return model_->HasPacketFiles(); }));
        // Guards the test's own premise: had the unpacker already ended, the tick below would
        // rightly load the packet.
        ASSERT_FALSE(model_->Unpacking().Ended());
        dialog.EvTimer();
        EXPECT_FALSE(dialog.Ended());
        EXPECT_NE(dialog.TimerId(), 0);
        EXPECT_EQ(model_->Areas().GetAreaCount(), 0);
        EXPECT_EQ(dialog.StatusString(), kOpening);

        model_->Unpacking().Child()->WaitForEnd();
        dialog.EvTimer();
        EXPECT_TRUE(dialog.Ended());
        EXPECT_EQ(dialog.TimerId(), 0);
    });
    EXPECT_EQ(dialog_->Tries(), 2);
    EXPECT_EQ(model_->Areas().GetAreaCount(), 5);
}

TEST_F(WaitDlgTest, AnUnpackerThatFailsFailsAtOnceWithItsReasonAndNothingIsRead) {
    // The last two unpack the files and only then fail, so finding the files is not enough. The
    // second shows the reverse: exit status 0 does not help when the files are not there.
    const struct {
        const char* name;
        std::string unpacker;
        std::string reason;
    } cases[] = {
        {"not a ZIP file", "/usr/bin/unzip", "ended with exit status 9: not a ZIP archive"},
        {"ends well without the files", "/bin/true", "holds no CONTROL.DAT and MESSAGES.DAT"},
        {"unpacks, then fails", Script("half", "/usr/bin/unzip \"$@\" >/dev/null; exit 3").string(),
         "ended with exit status 3"},
        {"killed", Script("killed", "/usr/bin/unzip \"$@\" >/dev/null; kill -9 $$").string(),
         "was ended by signal 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs_.requests.clear();
        settings::Write(settings::Pkunzip, c.unpacker);
        if (std::string(c.name) == "not a ZIP file") {
            std::ofstream(packets() / "BROKEN.QWK") << "no archive at all";
            LoadFile(packets() / "BROKEN.QWK");
        } else {
            Load();
        }
        const fs::path tempDir = model_->CopyTempDir();
        int ticks = 0;
        Run([&](WaitDlg& dialog) {
            ticks = DriveTicks(dialog, model_.get());
            dialog.EvTimer();  // a late tick changes nothing
        });
        EXPECT_EQ(ticks, 1);
        EXPECT_TRUE(dialog_->PacketFailed());
        const auto boxes = dialogs_.Of(Kind::MessageBox);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.startsWith("The QWK Mail Packet could not be opened properly:\n")) << boxes[0].text.toStdString();
        EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString(c.reason))) << boxes[0].text.toStdString();
        EXPECT_EQ(boxes[0].caption, "Cannot Open QWK Mail Packet");
        EXPECT_EQ(boxes[0].icon, ui::Icon::Exclamation);
        EXPECT_EQ(boxes[0].buttons, ui::Buttons::Ok);
        EXPECT_EQ(boxes[0].owner, dialog_.get());
        EXPECT_EQ(model_->Areas().GetAreaCount(), 0) << "never half a packet";
        EXPECT_EQ(painted_->texts, QStringList{kOpening});
        EXPECT_FALSE(fs::exists(tempDir)) << "what was unpacked goes at once";
        dialog_.reset();
        model_.reset();
    }
}

TEST_F(WaitDlgTest, AFileThatGoesAfterTheUnpackerEndedFailsThePacketWithItsReason) {
    // Each file is taken away just as the step that reads it is shown.
    const struct {
        QString step;
        const char* file;
    } cases[] = {{kLoadingSteps[0], "CONTROL.DAT"}, {kLoadingSteps[1], "MESSAGES.DAT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        dialogs_.requests.clear();
        Load();
        const fs::path tempDir = model_->CopyTempDir();
        // Called from the paint event of the status text, which comes before the step's work. The
        // file is therefore still there when the unpacker's result is judged, and gone when the
        // step opens it.
        painted_->onText = [&](const QString& text) {
            if (text == c.step) fs::remove(tempDir / c.file);
        };
        Run([&](WaitDlg& dialog) { DriveTicks(dialog, model_.get()); });
        EXPECT_TRUE(dialog_->PacketFailed());
        const auto boxes = dialogs_.Of(Kind::MessageBox);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.startsWith("The QWK Mail Packet could not be opened properly:\n"));
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("cannot open")) && boxes[0].text.contains(c.file))
            << boxes[0].text.toStdString();
        EXPECT_EQ(boxes[0].caption, "Cannot Open QWK Mail Packet");
        // In the second case CONTROL.DAT has already been read when MESSAGES.DAT fails, so the
        // areas it gave must not be left behind.
        EXPECT_EQ(model_->Areas().GetAreaCount(), 0) << "never half a packet";
        EXPECT_EQ(painted_->texts.back(), c.step) << "no step after the one that failed";
        EXPECT_FALSE(fs::exists(tempDir));
        dialog_.reset();
        model_.reset();
    }
}

TEST_F(WaitDlgTest, AHangingUnpackerFailsOnThe21stTickOrWithCancelAfterTenSecondsAndIsEnded) {
    // exec leaves a single process, the sleep, as the model's child, so the kill reaches the one
    // that hangs.
    settings::Write(settings::Pkunzip, Script("hangs", "exec sleep 600").string());
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "Cancel" : "21 ticks");
        dialogs_.requests.clear();
        Load();
        platform::ChildProcess* unpacker = model_->Unpacking().Child();
        Run([&](WaitDlg& dialog) {
            EXPECT_TRUE(dialog.CancelButton()->isHidden());
            // The time waited is passed in, so the test need not really wait. The limit is exact:
            // 9999 still hides the button, 10000 shows it.
            dialog.NoteWaiting(9'999);
            EXPECT_TRUE(dialog.CancelButton()->isHidden());
            for (int tick = 1; tick <= 20; ++tick) {
                dialog.EvTimer();
                ASSERT_FALSE(dialog.Ended()) << tick;
                ASSERT_NE(dialog.TimerId(), 0) << tick;
            }
            EXPECT_TRUE(dialogs_.Of(Kind::MessageBox).empty());
            dialog.NoteWaiting(10'000);
            EXPECT_TRUE(dialog.CancelButton()->isVisible());
            if (cancel) {
                dialog.CancelButton()->click();
            } else {
                dialog.EvTimer();
            }
            EXPECT_TRUE(dialog.Ended());
        });
        ASSERT_TRUE(unpacker->HasEnded()) << "the child is ended with the wait";
        EXPECT_EQ(unpacker->ExitStatus(), 128 + SIGKILL);
        const auto boxes = dialogs_.Of(Kind::MessageBox);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.startsWith("The QWK Mail Packet could not be opened properly")) << boxes[0].text.toStdString();
        // Cancel ends the wait without a tick, so the count stays at 20; otherwise the tick that
        // gave up is counted too.
        EXPECT_EQ(dialog_->Tries(), cancel ? 20 : 21);
        EXPECT_EQ(model_->Areas().GetAreaCount(), 0);
        dialog_.reset();
        model_.reset();
    }
}

TEST_F(WaitDlgTest, AnOldReplyPacketIsOfferedAfterABeepAndLoadedOnlyWithYes) {
    for (ui::Answer answer : {ui::Answer::Yes, ui::Answer::No}) {
        SCOPED_TRACE(answer == ui::Answer::Yes ? "Yes" : "No");
        dialogs_.requests.clear();
        WriteOldReplies(packets() / "MYBBS.REP");
        Load();
        dialogs_.answers.push_back(answer);
        // -1 is neither a running timer nor a stopped one, so the check for 0 passes only if the
        // question was really asked.
        int timerDuringTheQuestion = -1;
        // A message box runs its own event loop. A timer still running could tick under the open
        // question and enter the loading steps a second time.
        dialogs_.onMessageBox = [&](const ui::Request&) { timerDuringTheQuestion = dialog_->TimerId(); };
        Run([&](WaitDlg& dialog) { DriveTicks(dialog, model_.get()); });
        // The function refers to a local of this round, so it must not stay with the service.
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
            // With No, the tick that read the packet also ends the wait; with Yes, a further tick
            // is needed once the old replies are unpacked.
            EXPECT_EQ(dialog_->Tries(), 1);
            EXPECT_EQ(Replies(), 0);
        }
        EXPECT_EQ(model_->Areas().GetMessageCount(0), 2);
        model_.reset();
    }
}

TEST_F(WaitDlgTest, OldRepliesThatCannotBeUnpackedAreToldAtOnceAndNoneIsLoaded) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string reason;
    } cases[] = {
        {"holds another board's file", [this](const fs::path& rep) { WriteOldReplies(rep, "OTHER"); },
         "holds no MYBBS.MSG at its root"},
        {"not a ZIP file", [](const fs::path& rep) { std::ofstream(rep) << "garbage"; }, "not a ZIP archive"},
        {"truncated", [this](const fs::path& rep) {
             WriteOldReplies(rep);
             // A ZIP file without a comment ends with a 22-byte record that leads to its
             // directory. Cutting 30 bytes takes that record away, and unzip can no longer find
             // what the file holds.
             fs::resize_file(rep, fs::file_size(rep) - 30);
         }, "ended with exit status"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs_.requests.clear();
        c.make(packets() / "MYBBS.REP");
        Load();
        int ticks = 0;
        Run([&](WaitDlg& dialog) { ticks = DriveTicks(dialog, model_.get()); });
        // The first tick reads the packet, asks and starts the second unpacking; the next one
        // finds that it failed.
        EXPECT_EQ(ticks, 2);
        const auto boxes = dialogs_.Of(Kind::MessageBox);
        ASSERT_EQ(boxes.size(), 2u);  // the question (answered Yes), then the failure
        EXPECT_TRUE(boxes[1].text.startsWith("The Old Reply Packet could not be opened properly:\n")) << boxes[1].text.toStdString();
        EXPECT_TRUE(boxes[1].text.contains(QString::fromStdString(c.reason))) << boxes[1].text.toStdString();
        EXPECT_EQ(boxes[1].caption, "Cannot Open Reply Packet");
        EXPECT_EQ(boxes[1].icon, ui::Icon::Exclamation);
        EXPECT_EQ(boxes[1].owner, dialog_.get());
        EXPECT_FALSE(dialog_->PacketFailed());
        EXPECT_EQ(model_->Areas().GetAreaCount(), 5);  // the packet itself stays loaded
        EXPECT_EQ(Replies(), 0);
        EXPECT_TRUE(model_->Replies().OldRepliesMissing()) << "saving must ask before replacing them";
        dialog_.reset();
        model_.reset();
    }
}

TEST_F(WaitDlgTest, APacketCannotPlantRepliesUnderTheReplyFileName) {
    // The user's reply packet names its member in lower case; the packet
    // carries a file of the same name.
    ReplyPacketBuilder users("MYBBS");
    // Three here against one in the packet, so the count alone shows which file was loaded.
    for (int i = 0; i < 3; ++i) users.Reply(0, {.to = "SYSOP", .from = "JOHN DOE", .subject = "Mine", .text = "mine"});
    const fs::path scratch = home_ / "scratch";
    fs::create_directories(scratch);
    std::ofstream(scratch / "mybbs.msg", std::ios::binary) << users.MessageFile();
    ASSERT_EQ(std::system(("cd '" + scratch.string() + "' && /usr/bin/zip -q '" +
                           (packets() / "MYBBS.REP").string() + "' mybbs.msg").c_str()), 0);
    ReplyPacketBuilder planted("MYBBS");
    planted.Reply(0, {.to = "ALL", .from = "JOHN DOE", .subject = "Planted", .text = "buy now"});
    PacketBuilder board = Board();
    // The packet's own files go to the temporary directory where the dialog also expects the reply
    // message file. On a case-sensitive file system MYBBS.MSG and the user's mybbs.msg can stand
    // there side by side, and a plain look for the first name would find the wrong one.
    board.File("MYBBS.MSG", planted.MessageFile());
    Load("MYBBS.QWK", board);
    Run([&](WaitDlg& dialog) { DriveTicks(dialog, model_.get()); });
    ASSERT_EQ(Replies(), 3);
    for (const packet::MessageHeader* r = model_->Areas().GetArea(model_->Areas().RepliesArea())->First; r; r = r->Next) {
        // A subject read from a file is padded with blanks, so only its start is compared.
        EXPECT_EQ(r->Subject.str().substr(0, 4), "Mine");
    }
    EXPECT_FALSE(model_->Replies().OldRepliesMissing());
}

TEST_F(WaitDlgTest, EscapeEndsTheWaitBetweenTicksAtTheStepReached) {
    Load();
    // No tick has run yet, so Escape leaves nothing read, whether or not the unpacker has ended by
    // now.
    Run([&](WaitDlg& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_TRUE(dialog_->Ended());
    EXPECT_EQ(dialog_->result(), TCDialog::kCancel);
    EXPECT_EQ(dialog_->TimerId(), 0);
    EXPECT_EQ(model_->Areas().GetAreaCount(), 0);

    WriteOldReplies(packets() / "OTHER.REP", "OTHER");
    Load("OTHER.QWK", Board("OTHER"));
    Run([&](WaitDlg& dialog) {
        // One tick by hand, because DriveTicks would go on until the old replies are loaded.
        WaitForArchivers(model_.get());
        dialog.EvTimer();  // read, then Yes to the question
        ASSERT_TRUE(dialog.OldReplyMode());
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_TRUE(dialog_->Ended());
    // What the first tick read stays, all 5 areas, while the old replies, whose loading was still
    // to come, are left out.
    EXPECT_EQ(model_->Areas().GetAreaCount(), 5);
    EXPECT_EQ(Replies(), 0);
}

TEST_F(WaitDlgTest, TheReplyPacketIsLookedForWhereTheNextSaveWillPutItUnderItsSafeName) {
    const fs::path replies = home_ / "replies";
    fs::create_directories(replies);
    settings::Write(settings::ReplyPackets, replies.string());
    // The answer is No, so the file is not unpacked and any content will do; its name and place
    // are what matter.
    home_.Write("replies/MY_BBS.REP", "any bytes");
    // A slash cannot stand in a file name, so the id MY/BBS gives MY_BBS. The packet is called
    // MYBBS.QWK, which shows that the name comes from the id and not from the packet file.
    Load("MYBBS.QWK", Board("MY/BBS"));
    dialogs_.answers.push_back(ui::Answer::No);
    Run([&](WaitDlg& dialog) { DriveTicks(dialog, model_.get()); });
    EXPECT_EQ(dialog_->RepPath(), replies / "MY_BBS.REP");
    EXPECT_EQ(dialog_->MsgPath(), model_->CopyTempDir() / "MY_BBS.MSG");
    EXPECT_EQ(dialogs_.Of(Kind::MessageBox).size(), 1u);
}

}  // namespace
