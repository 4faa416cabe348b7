// The packet session: start-up with a packet, Open, the unconfigured path,
// replacing an open packet, the real one-second ticks, and the replies that
// cannot be written or packed.
#include <QCursor>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <fstream>

#include "AppSessionFixture.h"
#include "support/TestArchives.h"
#include "ui/Commands.h"
#include "app/FileLocationsDlg.h"
#include "platform/Profile.h"
#include "ui/ControlId.h"
#include "app/MainFrame.h"
#include "app/MdiClientWindow.h"
#include "app/RecentPackets.h"
#include "app/TQWKApp.h"
#include "browse/AreaListView.h"
#include "browse/TMsgAreaWindow.h"
#include "resources/Pictures.h"
#include "session/QwkSession.h"
#include "session/SaveReplyWaitDlg.h"
#include "session/WaitDlg.h"

namespace {

using namespace session_testing;

using QwkSessionTest = AppSessionTest;

// The loading runs in a dialog inside Start(), so its handler and the packet path have to be in
// place before that call. The area list is checked afterwards, as a child window of the frame.
TEST_F(QwkSessionTest, TheCommandLinePacketOpensOnceTheFrameIsShown) {
    const fs::path packet = WritePacket(Board(), "MYBBS.QWK");
    app_->CommandLinePacket = packet.string();
    // Starts false, so the check fails both when the frame was hidden during loading and when no
    // dialog came up at all.
    bool frameShownWhileLoading = false;
    // Wraps the usual driver: it first looks at the frame while the loading dialog is up, then
    // hands the dialog on to Drive() so that the loading can finish.
    dialogs_.dialogs.push_back([&](QDialog& dialog) {
        frameShownWhileLoading = Frame()->isVisible() && dialog.parentWidget() == Frame();
        Drive()(dialog);
    });
    Start();

    EXPECT_TRUE(frameShownWhileLoading);
    EXPECT_EQ(RunDialogTitles(), QStringList{"Please Wait"});
    EXPECT_EQ(Frame()->windowTitle(), "Zyv QWK Mail Reader - MYBBS.QWK");
    // ASSERT rather than EXPECT, since the next lines dereference the packet and a null one would
    // crash the whole test program.
    ASSERT_NE(app_->Packet(), nullptr);
    EXPECT_EQ(app_->Packet()->Areas().GetAreaCount(), 5);
    EXPECT_TRUE(app_->AreaWindowOpen);

    ASSERT_NE(AreaFrame(), nullptr);
    EXPECT_EQ(app_->AreaChild, AreaFrame());
    EXPECT_EQ(AreaFrame()->widget(), AreaWindow());
    EXPECT_EQ(AreaFrame()->windowTitle(), "Message Areas");
    // QIcon has no equality operator, so both icons are rendered at the same size and compared as
    // images.
    EXPECT_EQ(AreaFrame()->windowIcon().pixmap(32).toImage(), resources::Icon(2).pixmap(32).toImage());
    // Without stored sizes: wide and tall enough for its caption, heading and buttons.
    EXPECT_EQ(AreaFrame()->geometry(), QRect(1, 1, 300, 420));
    EXPECT_TRUE(AreaFrame()->isVisible());
    // Three lines for a packet with five areas. Each line holds the name, a tab and the number of
    // messages.
    EXPECT_EQ(AreaLines(), (QStringList{"Main Board\t2", "Personal\t1", "Retro Computing\t1"}));
    EXPECT_EQ(AreaWindow()->AreaList->font(), app_->ListFont);
}

TEST_F(QwkSessionTest, WithoutACommandLinePacketNothingOpens) {
    Start();
    EXPECT_TRUE(dialogs_.requests.empty());
    EXPECT_EQ(Frame()->windowTitle(), "Zyv QWK Mail Reader");
    EXPECT_EQ(app_->Packet(), nullptr);
    EXPECT_TRUE(Frame()->Client()->subWindowList().isEmpty());
}

// The one test that runs the real timer: the unpacker's end brings the
// first tick at once instead of at the end of the first second.
TEST_F(QwkSessionTest, OpenLoadsThePacketOnTheTickThatTheUnpackersEndBringsAtOnce) {
    const fs::path packet = WritePacket(Board(), "MYBBS.QWK");
    // Stored before the packet opens, because the area list takes its place from these keys: (40,
    // 30, 320, 260) at the end, where the start without stored sizes gave (1, 1, 300, 420).
    settings::Write(settings::MessageAreaX, 40);
    settings::Write(settings::MessageAreaY, 30);
    settings::Write(settings::MessageAreaW, 320);
    settings::Write(settings::MessageAreaH, 260);
    Start();
    // Queued ahead of the command: Open asks for a file, and this is the answer it gets.
    dialogs_.files.push_back({ui::FileResult::Outcome::Ok, QString::fromStdString(packet.string()), 0});
    // Both start at -1 to show whether the handler ran. For waited alone that would not do, as -1
    // is also below 900; tries has to become exactly 1.
    qint64 waited = -1;
    int tries = -1;
    dialogs_.dialogs.push_back([&](QDialog& dialog) {
        QElapsedTimer clock;
        clock.start();
        // Drive() is not used here: the handler just waits for the dialog to go away by itself, so
        // the real timer and the unpacker's end decide when that happens. Ten seconds is the limit
        // for a load that hangs.
        EXPECT_TRUE(WaitFor([&] { return !dialog.isVisible(); }, 10000));
        waited = clock.elapsed();
        tries = static_cast<WaitDlg&>(dialog).Tries();
    });
    ASSERT_TRUE(Frame()->Router().Send(cm::Open));

    // The limit lies under the one-second tick: a load that waited for the first regular tick
    // would take about 1000 ms and fail. One try means that the first tick already found the
    // unpacked packet.
    EXPECT_LT(waited, 900);
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(app_->Packet()->Areas().GetAreaCount(), 5);
    EXPECT_EQ(Frame()->windowTitle(), "Zyv QWK Mail Reader - MYBBS.QWK");
    ASSERT_NE(AreaFrame(), nullptr);
    EXPECT_EQ(AreaFrame()->geometry(), QRect(40, 30, 320, 260));
}

// A board may pack the packet as 7Z, TGZ or TBZ: the built-in unpacker opens
// each, and what it would not write is named in the status bar.
TEST_F(QwkSessionTest, TheBuiltInUnpackerOpensEachKindOfPacketAndTheStatusBarNamesWhatItLeftOut) {
    settings::Write(settings::Pkunzip, "");
    settings::Write(settings::Pkzip, "");
    Start();
    for (const test_archives::Kind kind : test_archives::kAllKinds) {
        SCOPED_TRACE(test_archives::Name(kind));
        // The board's own files plus three extras: a folder, a file inside it, and a file whose
        // name of 300 bytes is over the limit of 255. The areas and messages must come out as if
        // the extras were not there.
        std::vector<test_archives::Member> members = test_archives::MembersOf(Board().Files());
        members.push_back({"sub", "", S_IFDIR});  // a folder itself is not named
        members.push_back({"sub/1.ATT", "nested"});
        members.push_back({std::string(300, 'N'), "long"});
        // The kind in the name keeps the packets of the passes apart. The extension is .QWK for
        // each, so it says nothing about the kind of archive inside.
        const fs::path packet = packets() / (std::string("MYBBS-") + test_archives::Name(kind) + ".QWK");
        test_archives::Write(packet, kind, members);
        // The second argument is the number of wait dialogs to expect. The first pass has no open
        // packet to save and sees just the loading; later passes see the save too. This relies on
        // Zip being the first entry of kAllKinds.
        Open(packet, kind == test_archives::Kind::Zip ? 1 : 2);  // then the packet before is saved first
        EXPECT_EQ(app_->Packet()->Areas().GetAreaCount(), 5);
        EXPECT_EQ(app_->Packet()->Areas().GetMessageCount(0), 2);
        // The names come in archive order, joined by "; ", each with its own reason. The folder
        // "sub" is absent from the text although it was in the archive.
        EXPECT_EQ(Frame()->statusBar()->currentMessage().toStdString(),
                  "Left out of the packet: sub/1.ATT (it has a path); " + std::string(300, 'N') +
                      " (its name is longer than 255 bytes)");
    }
}

// An index file that lands its entries wrong: the conference is read from
// MESSAGES.DAT, and the status bar says so; a right packet says nothing.
TEST_F(QwkSessionTest, TheStatusBarNamesTheAreasWhoseIndexWasNotTrusted) {
    Start();
    Open(WritePacket(Board(), "MYBBS.QWK"));
    EXPECT_EQ(Frame()->statusBar()->currentMessage(), QString());

    PacketBuilder wrong = Board("OTHER");
    const auto entry = packetbuilder::LongToMbf(wrong.HeaderBlock(2) + 1);  // one block past the header
    // An index entry is a block number in Microsoft's binary float format followed by one more
    // byte. This replaces the index of area 1 by a single entry that points into the message
    // instead of at its header.
    wrong.File("001.NDX", std::string(entry.begin(), entry.end()) + '\x01');
    Open(WritePacket(wrong, "OTHER.QWK"), 2);
    // The same lines as for a packet with a right index: reading from MESSAGES.DAT loses no
    // message.
    EXPECT_EQ(AreaLines(), (QStringList{"Main Board\t2", "Personal\t1", "Retro Computing\t1"}));
    EXPECT_EQ(Frame()->statusBar()->currentMessage(),
              "The index did not match MESSAGES.DAT; read from MESSAGES.DAT instead: Retro Computing");
}

TEST_F(QwkSessionTest, UnconfiguredArchiversSendTheUserToFileLocationsAndTheOpenPacketStays) {
    Start();
    Open(WritePacket(Board(), "MYBBS.QWK"));
    // The packet and its window are remembered by address, so the checks at the end can tell that
    // they were left alone and not closed and opened again.
    MessageData* open = app_->Packet();
    QMdiSubWindow* areas = AreaFrame();
    // Forgets the dialogs of the first opening, so that the counts and titles below belong to the
    // refused one.
    dialogs_.requests.clear();

    settings::Write(settings::Pkunzip, "");
    app_->OpenPacket(WritePacket(Board("OTHER"), "OTHER.QWK").string());

    const auto boxes = dialogs_.Of(Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith("The archivers in File Locations cannot be used")) << boxes[0].text.toStdString();
    EXPECT_EQ(boxes[0].caption, "System Not Fully Configured");
    EXPECT_EQ(boxes[0].icon, ui::Icon::Exclamation);
    EXPECT_EQ(boxes[0].buttons, ui::Buttons::Ok);
    EXPECT_EQ(boxes[0].owner, Frame());
    EXPECT_EQ(RunDialogTitles(), QStringList{"File Location and Names"});
    EXPECT_EQ(app_->Packet(), open);
    EXPECT_EQ(AreaFrame(), areas);
    EXPECT_TRUE(areas->isVisible());
    EXPECT_EQ(Frame()->windowTitle(), "Zyv QWK Mail Reader - MYBBS.QWK");
}

TEST_F(QwkSessionTest, AfterOkInFileLocationsTheChosenPacketOpens) {
    Start();
    settings::Write(settings::Pkunzip, "");
    // Handlers are used in the order they are queued: this one answers File Locations, the next
    // one drives the loading. The built-in archiver must be chosen before the click on OK, which
    // ends the dialog.
    dialogs_.dialogs.push_back([](QDialog& dialog) {
        ui::FindControl<QPushButton>(&dialog, FileLocationsDlg::kUseBuiltinId)->click();
        ui::FindControl<QPushButton>(&dialog, 1)->click();
    });
    dialogs_.dialogs.push_back(Drive());
    // One call does it all: after OK in File Locations the same OpenPacket goes on with the packet
    // it was given, and the user need not choose it again.
    app_->OpenPacket(WritePacket(Board("OTHER"), "OTHER.QWK").string());

    EXPECT_EQ(dialogs_.Of(Kind::MessageBox).size(), 1u);
    ASSERT_NE(app_->Packet(), nullptr);
    EXPECT_TRUE(settings::UsesBuiltinArchiver());
    EXPECT_EQ(app_->Packet()->GetBbsId(), "OTHER") << "unpacked by the built-in archiver";
    EXPECT_EQ(Frame()->windowTitle(), "Zyv QWK Mail Reader - OTHER.QWK");
}

TEST_F(QwkSessionTest, APacketOpenedGoesToTheTopOfTheRecentPacketsAndOneThatFailsDoesNot) {
    Start();
    const fs::path mine = WritePacket(Board(), "MYBBS.QWK");
    const fs::path other = WritePacket(Board("OTHER"), "OTHER.QWK");
    Open(mine);
    Open(other);
    // The newest comes first, so OTHER stands above MYBBS although it was opened second.
    EXPECT_EQ(recent::Packets(), (std::vector<std::string>{other.string(), mine.string()}));
    // The menu entry follows the list at once. The "&1" makes the digit its keyboard mnemonic.
    EXPECT_EQ(Frame()->CommandAction(cm::RecentPacket1)->text().toStdString(), "&1 " + other.string());

    const fs::path broken = other.parent_path() / "BROKEN.QWK";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Open reads it.
    std::ofstream(broken) << "not an archive";
    dialogs_.requests.clear();
    Open(broken, 2);  // the old packet's replies are packed first
    ASSERT_EQ(dialogs_.Of(Kind::MessageBox).size(), 1u);
    EXPECT_EQ(dialogs_.Of(Kind::MessageBox)[0].caption, "Cannot Open QWK Mail Packet");
    // The old packet is closed before the new one is unpacked, so a failed open leaves the bare
    // program name in the title and does not bring OTHER back.
    EXPECT_EQ(Frame()->windowTitle(), "Zyv QWK Mail Reader") << "the open failed";
    EXPECT_EQ(recent::Packets(), (std::vector<std::string>{other.string(), mine.string()}));
}

TEST_F(QwkSessionTest, ReplacingAPacketPacksItsRepliesFirstThenClosesItsWindowsAndRemovesItsDirectory) {
    Start();
    Open(WritePacket(Board(), "MYBBS.QWK"));
    AddReplies(3);
    // A file planted in the packet's temporary directory. Looking for it, and not for the
    // directory, still works if the new packet gets a directory of the same name.
    const fs::path oldMarker = app_->Packet()->CopyTempDir() / "marker";
    std::ofstream(oldMarker) << "x";
    // QPointer turns null when its object is destroyed, so the windows of the old packet can be
    // checked after the replacement without touching freed memory.
    QPointer<QMdiSubWindow> areas = AreaFrame();
    QPointer<TMsgAreaWindow> areaWindow = AreaWindow();
    // A message list and the read window of the old packet.
    SelectAreaLine(QStringLiteral("Main Board\t2"));
    AreaWindow()->OpenSelectedArea();
    const int mainBoard = app_->Packet()->Areas().FindAreaByName("Main Board");
    QPointer<QMdiSubWindow> list = ListFrame(mainBoard);
    ASSERT_NE(list, nullptr);
    auto* listWindow = qobject_cast<TMessagesWindow*>(list->widget());
    // The row has to be selected first, since ReadSelectedMessage() acts on the selection.
    listWindow->MessageList()->SelectRow(0);
    listWindow->ReadSelectedMessage();
    QPointer<QMdiSubWindow> reading = ReadFrame();
    ASSERT_NE(reading, nullptr);
    bool windowsOpenWhileSaving = false;
    // Takes the first dialog, the saving of the replies, so the Open below has just the loading
    // left to drive and needs no count of 2. The windows must still exist at this point, as the
    // user may yet call the replacement off.
    dialogs_.dialogs.push_back([&](QDialog& dialog) {
        windowsOpenWhileSaving = areas != nullptr && list != nullptr && reading != nullptr;
        EXPECT_NE(dynamic_cast<SaveReplyWaitDlg*>(&dialog), nullptr);
        Drive()(dialog);
    });
    Open(WritePacket(Board("OTHER"), "OTHER.QWK"));

    EXPECT_TRUE(windowsOpenWhileSaving);
    EXPECT_EQ(ZipNames(packets() / "MYBBS.REP"), "MYBBS.MSG\n");
    EXPECT_FALSE(fs::exists(packets() / "MYBBS.MSG"));  // packed, then gone with the model
    EXPECT_FALSE(fs::exists(oldMarker));  // the directory went (a new one may take its name)
    EXPECT_EQ(areas, nullptr);
    EXPECT_EQ(areaWindow, nullptr);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(reading, nullptr);
    EXPECT_EQ(ListFrame(mainBoard), nullptr);
    EXPECT_EQ(ReadFrame(), nullptr);

    EXPECT_EQ(app_->Packet()->GetBbsId(), "OTHER");
    // The one window left is OTHER's area list.
    EXPECT_EQ(Frame()->Client()->subWindowList().size(), 1);
    EXPECT_EQ(app_->AreaChild, AreaFrame());
    EXPECT_EQ(Frame()->windowTitle(), "Zyv QWK Mail Reader - OTHER.QWK");

    // Opening the first board again offers its replies back.
    dialogs_.answers.push_back(ui::Answer::Yes);
    // The Yes is queued before the call because the offer comes up while Open runs. The three
    // replies packed above must all return.
    Open(packets() / "MYBBS.QWK", 2);  // OTHER's replies (none), then the loading
    EXPECT_EQ(app_->Packet()->Areas().GetMessageCount(app_->Packet()->Areas().RepliesArea()), 3);
    EXPECT_TRUE(AreaLines().contains("Replies\t3"));
}

TEST_F(QwkSessionTest, RepliesThatCannotBeWrittenKeepTheOldPacketOpenAndTheNewOneUnopenedWhenAskedTo) {
    Start();
    Open(WritePacket(Board(), "MYBBS.QWK"));
    AddReplies(1);
    // This directory is not created, so writing the message file fails with the system's "No such
    // file or directory", which the box has to pass on to the user.
    const fs::path missing = home_ / "no-such-directory";
    settings::Write(settings::ReplyPackets, missing.string());
    MessageData* open = app_->Packet();
    const fs::path oldMarker = open->CopyTempDir() / "marker";
    std::ofstream(oldMarker) << "x";
    QPointer<QMdiSubWindow> areas = AreaFrame();
    dialogs_.requests.clear();

    // Yes keeps the replies, and with them the old packet, which calls off the opening of the
    // other one.
    dialogs_.answers.push_back(ui::Answer::Yes);
    Open(WritePacket(Board("OTHER"), "OTHER.QWK"));
    const auto boxes = dialogs_.Of(Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Replies Not Saved");
    EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString((missing / "MYBBS.MSG").string())));
    EXPECT_TRUE(boxes[0].text.contains("No such file or directory")) << boxes[0].text.toStdString();
    EXPECT_EQ(boxes[0].icon, ui::Icon::Question);
    EXPECT_EQ(boxes[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(boxes[0].owner, Frame());
    EXPECT_EQ(RunDialogTitles(), QStringList{"Please Wait"});  // the save only: nothing is loaded
    EXPECT_EQ(app_->Packet(), open);
    // The reply that could not be written is still in the model, so a later save can try again.
    EXPECT_EQ(open->Areas().GetMessageCount(open->Areas().RepliesArea()), 1);
    EXPECT_TRUE(fs::exists(oldMarker));
    EXPECT_EQ(AreaFrame(), areas);
    EXPECT_TRUE(areas->isVisible());
    EXPECT_FALSE(AreaWindow()->CanClose());
    EXPECT_EQ(Frame()->windowTitle(), "Zyv QWK Mail Reader - MYBBS.QWK");

    // No: the replies are given up and the other packet opens.
    dialogs_.answers.push_back(ui::Answer::No);
    // The reply directory is still missing, so the save runs and fails once more before the
    // loading: two dialogs.
    Open(packets() / "OTHER.QWK", 2);
    EXPECT_EQ(app_->Packet()->GetBbsId(), "OTHER");
    EXPECT_FALSE(fs::exists(oldMarker));
}

TEST_F(QwkSessionTest, RepliesThatCannotBeWrittenRefuseClosingTheProgramUntilTheUserGivesThemUp) {
    Start();
    Open(WritePacket(Board(), "MYBBS.QWK"));
    AddReplies(2);
    settings::Write(settings::ReplyPackets, (home_ / "no-such-directory").string());

    dialogs_.dialogs.push_back(Drive());
    dialogs_.answers.push_back(ui::Answer::Yes);
    // QWidget::close() returns false when the window refuses the close event, here because the
    // user answered Yes to keeping the replies.
    EXPECT_FALSE(Frame()->close());
    EXPECT_TRUE(Frame()->isVisible());
    ASSERT_NE(app_->Packet(), nullptr);
    ASSERT_NE(AreaFrame(), nullptr);
    EXPECT_FALSE(AreaFrame()->close());  // the area list refuses to close again

    // With a reply directory that exists, the next close saves them.
    settings::Write(settings::ReplyPackets, packets().string());
    // The refused close used up the first handler; each attempt to close runs the save again and
    // needs its own.
    dialogs_.dialogs.push_back(Drive());
    EXPECT_TRUE(Frame()->close());
    EXPECT_EQ(app_->Packet(), nullptr);
    EXPECT_EQ(ZipNames(packets() / "MYBBS.REP"), "MYBBS.MSG\n");
    // Counted over both attempts: the box from the first close is the only one, so the second
    // saved without asking anything.
    EXPECT_EQ(dialogs_.Of(Kind::MessageBox).size(), 1u);
}

TEST_F(QwkSessionTest, GivingUpUnwritableRepliesLetsTheProgramClose) {
    Start();
    Open(WritePacket(Board(), "MYBBS.QWK"));
    AddReplies(1);
    settings::Write(settings::ReplyPackets, (home_ / "no-such-directory").string());
    dialogs_.dialogs.push_back(Drive());
    // The opposite answer to the test before: with No the close goes through although the reply
    // directory is still missing.
    dialogs_.answers.push_back(ui::Answer::No);
    EXPECT_TRUE(Frame()->close());
    EXPECT_EQ(app_->Packet(), nullptr);
}

TEST_F(QwkSessionTest, AFailedPackSaysWhereTheRepliesWereKeptAndTheMessageFileStays) {
    Start();
    Open(WritePacket(Board(), "MYBBS.QWK"));
    AddReplies(2);
    // /bin/false ignores its arguments and exits with status 1, so the message file is written but
    // the packing fails. The box has to quote that status.
    settings::Write(settings::Pkzip, "/bin/false");
    dialogs_.dialogs.push_back(Drive());
    // Unlike replies that cannot be written, a failed pack does not hold up the close: the box has
    // just an OK button, and the replies are on disk in MYBBS.MSG.
    EXPECT_TRUE(Frame()->close());

    const auto boxes = dialogs_.Of(Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Reply Packet Not Made");
    EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString((packets() / "MYBBS.REP").string())));
    EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString((packets() / "MYBBS.MSG").string())));
    EXPECT_TRUE(boxes[0].text.contains("exit status 1"));
    EXPECT_EQ(boxes[0].icon, ui::Icon::Exclamation);
    EXPECT_EQ(boxes[0].buttons, ui::Buttons::Ok);
    EXPECT_EQ(app_->Packet(), nullptr);
    // QWK files are made of 128-byte blocks: one for the board's name, then a header and a text
    // block for each of the two short replies, 1 + 2 * 2 = 5 blocks or 640 bytes.
    EXPECT_EQ(ReadFile(packets() / "MYBBS.MSG").size(), 128u * 5);
}

}  // namespace

namespace {

using namespace session_testing;

TEST_F(QwkSessionTest, ReadMarksLastFromOnePacketOfABoardToTheNext) {
    Start();
    Open(WritePacket(Board(), "MYBBS.QWK"));
    ASSERT_NE(app_->Packet(), nullptr);
    // Sets the mark straight in the model. It reaches the disk when the packet is replaced by the
    // next Open, which is why the marks file is looked at after that.
    app_->Packet()->Cursors().FindMessage(0, 1)->Read = 1;  // "Welcome", read
    Open(WritePacket(Board("OTHER"), "OTHER.QWK"), 2);  // MYBBS's replies (none), then the loading
    const fs::path marks = home_ / "data" / "zyvqwk" / "read" / "MYBBS.ini";
    // One section per area, here area 0, listing the numbers of the messages read. Message 2 is
    // unread and does not appear.
    EXPECT_EQ(testing_support::ReadFile(marks), "; Zyvqwk read marks\n[0]\nRead=1\n");
    EXPECT_FALSE(fs::exists(marks.parent_path() / "OTHER.ini")) << "nothing read there";

    Open(packets() / "MYBBS.QWK", 2);
    ASSERT_EQ(app_->Packet()->GetBbsId(), "MYBBS");
    // Reopening builds a new model from the packet, so this mark can have come just from the marks
    // file.
    EXPECT_EQ(app_->Packet()->Cursors().FindMessage(0, 1)->Read, 1);
    EXPECT_EQ(app_->Packet()->Cursors().FindMessage(0, 2)->Read, 0);
    QStringList shown;
    for (int row = 0; row < AreaWindow()->AreaList->RowCount(); ++row) {
        shown << AreaWindow()->AreaList->LineText(row, true);
    }
    // The last column is the number of unread messages: Main Board has 2 and one was read, which
    // leaves 1. In the other two areas nothing was read, so both columns agree.
    EXPECT_EQ(shown, (QStringList{"Main Board\t2\t1", "Personal\t1\t1", "Retro Computing\t1\t1"}));
}

TEST_F(QwkSessionTest, ASettingsFileThatCannotBeReadIsToldAndSettingsNotKeptAreToldOnce) {
    Start();
    const fs::path packet = WritePacket(Board(), "MYBBS.QWK");
    // In place of the settings file, something that cannot be read as one
    // (root reads a file of mode 000, so a directory stands in for it).
    const fs::path ini = platform::ProfilePath(settings::kIniFile);
    // The file has to go first, as a directory cannot be created where a file of that name stands.
    fs::remove(ini);
    fs::create_directory(ini);
    // An ASSERT inside this lambda leaves the lambda and not the test, so a missing button is
    // reported without a null pointer being clicked.
    dialogs_.dialogs.push_back([](QDialog& dialog) {
        auto* ok = ui::FindControl<QPushButton>(&dialog, 1);
        ASSERT_NE(ok, nullptr);
        ok->click();  // File Locations, as offered
    });
    app_->OpenPacket(packet.string());

    const auto boxes = dialogs_.Of(Kind::MessageBox);
    // The three boxes come in a fixed order: the file cannot be read, so the program counts as not
    // configured, and after OK in File Locations the new settings cannot be kept.
    ASSERT_EQ(boxes.size(), 3u);
    const QString reason = QStringLiteral("Cannot read the settings file %1: not a plain file")
                               .arg(QString::fromStdString(ini.string()));
    EXPECT_EQ(boxes[0].caption, "Settings File");
    EXPECT_EQ(boxes[0].text, reason);
    EXPECT_EQ(boxes[1].caption, "System Not Fully Configured");
    EXPECT_EQ(boxes[2].caption, "Settings Not Kept") << "once for the six settings";
    EXPECT_EQ(boxes[2].text, reason);
    EXPECT_TRUE(fs::is_directory(ini)) << "nothing written over it";
    // With no settings kept there is still no usable archiver, so the packet stays unopened even
    // though the user pressed OK.
    EXPECT_EQ(app_->Packet(), nullptr);
}

}  // namespace
