// The application's own commands: sort order, font, printer setup, help,
// About, Open and Exit.
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <QGroupBox>
#include <QLabel>
#include <QPrinter>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>

#include "AppFixture.h"
#include "app/AboutDlg.h"
#include "ui/Commands.h"
#include "app/LogoWin.h"
#include "app/MdiClientWindow.h"
#include "ui/PacketSession.h"
#include "app/RecentPackets.h"
#include "ui/ControlId.h"

namespace {

using Kind = ui::Request::Kind;

// Logs the calls that the application makes on its session, in order, and opens or saves nothing.
// Both save calls report true.
class RecordingSession : public PacketSession {
public:
    explicit RecordingSession(std::vector<std::string>& log) : log_(log) {}
    void OpenPacket(const std::string& path) override { log_.push_back("open " + path); }
    void AllowAreaWindowClose() override { log_.push_back("allow close"); }
    bool SaveRepliesAndClosePacket() override {
        log_.push_back("save replies");
        return true;
    }
    bool SaveRepliesKeepingPacket() override {
        log_.push_back("save replies, packet open");
        return true;
    }
    void RepliesSent() override { log_.push_back("replies sent"); }

private:
    // A reference to the fixture's vector: the application takes ownership of the session, and the
    // test still reads the entries through sessionLog_.
    std::vector<std::string>& log_;
};

class AppCommandsTest : public AppFixture {
protected:
    // A command the router does not take fails the test here. The assertion leaves this helper
    // only, so the rest of the test body still runs.
    void Send(int command) { ASSERT_TRUE(Frame()->Router().Send(command)) << command; }
    std::vector<std::string> sessionLog_;
};

TEST_F(AppCommandsTest, EachSortCommandMovesTheCheckWritesSortByAndSaysSo) {
    // SortByFrom stands twice to cover choosing the order that is already set. SortByNumber comes
    // last, so that 0 has to replace a stored 3.
    const std::pair<int, int> commands[] = {
        {cm::SortByFrom, 1}, {cm::SortByFrom, 1}, {cm::SortByTo, 2}, {cm::SortBySubject, 3}, {cm::SortByNumber, 0}};
    size_t boxes = 0;
    for (auto [command, order] : commands) {
        Send(command);
        // The default of -1 matches no order in the table, so a setting that was not written
        // cannot pass.
        EXPECT_EQ(settings::Read(settings::SortBy, -1), order);
        // Checks the whole group after each command: the chosen item is checked and the other
        // three are not.
        for (int item : {cm::SortByNumber, cm::SortByFrom, cm::SortByTo, cm::SortBySubject}) {
            EXPECT_EQ(Frame()->CommandAction(item)->isChecked(), item == command) << command << " " << item;
        }
        const auto shown = dialogs_.Of(Kind::MessageBox);
        // Of() returns the boxes shown since the test began, so the expected size grows by one
        // each round.
        ASSERT_EQ(shown.size(), ++boxes);  // also when the order is already the current one
        EXPECT_EQ(shown.back().caption, "Sort Order Changed");
        EXPECT_EQ(shown.back().text,
                  "The change will only take place with the application\nis restarted, or a new QWK packet is opened");
        EXPECT_EQ(shown.back().icon, ui::Icon::Information);
        EXPECT_EQ(shown.back().buttons, ui::Buttons::Ok);
        EXPECT_EQ(shown.back().owner, Frame());
    }
}

// In Qt, triggering a checkable action outside an exclusive group toggles it, which would leave
// the current order without a check.
TEST_F(AppCommandsTest, TriggeringACheckedSortItemKeepsItChecked) {
    Frame()->CommandAction(cm::SortByNumber)->trigger();
    EXPECT_TRUE(Frame()->CommandAction(cm::SortByNumber)->isChecked());
}

TEST_F(AppCommandsTest, FontOffersTheStoredFontAndWritesTheFourKeysOnOkOnly) {
    // Answers are queued before the command that uses them; an empty one stands for Cancel.
    dialogs_.fonts.push_back(std::nullopt);  // Cancel
    Send(cm::Font);
    ASSERT_EQ(dialogs_.Of(Kind::ChooseFont).size(), 1u);
    // With nothing stored yet, the request carries the default font.
    EXPECT_EQ(dialogs_.Of(Kind::ChooseFont)[0].font, (ui::LogFont{"Courier", -10, 400, 0}));
    // Cancel writes nothing at all, not even the defaults that were offered.
    EXPECT_EQ(IniText(), "");

    dialogs_.fonts.push_back(ui::LogFont{"Liberation Serif", -13, 700, 1});
    Send(cm::Font);
    EXPECT_EQ(settings::Read(settings::FontName), "Liberation Serif");
    EXPECT_EQ(settings::Read(settings::FontHeight), -13);
    EXPECT_EQ(settings::Read(settings::FontWeight), 700);
    EXPECT_EQ(settings::Read(settings::FontItalic), 1);

    Send(cm::Font);  // the next run starts from what was stored
    // Index 2 is the third request, after the cancelled one and the accepted one. It must carry
    // the four values just stored.
    EXPECT_EQ(dialogs_.Of(Kind::ChooseFont)[2].font, (ui::LogFont{"Liberation Serif", -13, 700, 1}));
    EXPECT_EQ(dialogs_.Of(Kind::ChooseFont)[2].owner, Frame());
}

TEST_F(AppCommandsTest, PrinterSetupAndHelpGoToTheirDialogs) {
    Send(cm::PrinterSetup);
    Send(cm::HelpContents);
    Send(cm::HelpUsing);
    ASSERT_EQ(dialogs_.Of(Kind::PrintSetup).size(), 1u);
    EXPECT_EQ(dialogs_.Of(Kind::PrintSetup)[0].owner, Frame());
    const auto help = dialogs_.Of(Kind::Help);
    // Both help commands are recorded under the same kind, so the order of sending and the help
    // field tell them apart.
    ASSERT_EQ(help.size(), 2u);
    EXPECT_EQ(help[0].help, ui::HelpCommand::Contents);
    EXPECT_EQ(help[1].help, ui::HelpCommand::HelpOnHelp);
    EXPECT_EQ(help[1].owner, Frame());
}

TEST_F(AppCommandsTest, PrinterSetupDoesNothingWithoutAPrinter) {
    // Send still expects the command to be taken; without a printer it just shows no dialog.
    app_->Printer.reset();
    Send(cm::PrinterSetup);
    EXPECT_TRUE(dialogs_.Of(Kind::PrintSetup).empty());
}

TEST_F(AppCommandsTest, AboutShowsTheLogoAndVersionLine) {
    QString version;
    QSize logoSize;
    QPoint logoAt;
    bool logoAboveGroup = false;
    // Runs while the dialog is open. What is to be checked is copied into the locals above,
    // because the dialog may be gone once Send returns.
    dialogs_.dialogs.push_back([&](QDialog& dialog) {
        version = ui::FindControl<QLabel>(&dialog, 311)->text();
        auto* about = dynamic_cast<AboutDlg*>(&dialog);
        // A failure here leaves only the callback, and the checks after Send then see the unset
        // locals.
        ASSERT_NE(about, nullptr);
        logoSize = about->Logo()->size();
        logoAt = about->Logo()->pos();
        // Compares the logo's lower edge with the group box's upper edge, so an overlap fails as
        // well as a wrong order.
        logoAboveGroup = about->Logo()->geometry().bottom() < dialog.findChild<QGroupBox*>()->geometry().top();
        ui::FindControl<QPushButton>(&dialog, 1)->click();
    });
    Send(cm::About);
    ASSERT_EQ(dialogs_.Of(Kind::RunDialog).size(), 1u);
    EXPECT_EQ(dialogs_.Of(Kind::RunDialog)[0].dialogTitle, "About Zyvqwk");
    EXPECT_EQ(version, "Version 1.11");
    EXPECT_EQ(logoSize, QSize(300, 100));
    EXPECT_EQ(logoAt, QPoint(14, 8));
    EXPECT_TRUE(logoAboveGroup);
}

TEST_F(AppCommandsTest, OpenAsksForAPacketInTheQwkPacketsDirectoryAndHandsItToTheSession) {
    settings::Write(settings::QwkPackets, "/home/me/qwk");
    app_->SetSession(std::make_unique<RecordingSession>(sessionLog_));
    // The result the file dialog will give; its path must reach the session unchanged, as the last
    // check shows.
    dialogs_.files.push_back({ui::FileResult::Outcome::Ok, "/home/me/qwk/MYBBS.QWK", 0});
    Send(cm::Open);
    const auto asked = dialogs_.Of(Kind::FileDialog);
    ASSERT_EQ(asked.size(), 1u);
    const ui::FileRequest& request = asked[0].file;
    EXPECT_EQ(request.kind, ui::FileRequest::Kind::Open);
    EXPECT_EQ(request.title, "Open a QWK Mail Packet");
    EXPECT_EQ(request.filter, "QWK Mail (*.qwk)|*.qwk|All Files (*.*)|*.*|");
    EXPECT_EQ(request.initialDirectory, "/home/me/qwk");
    EXPECT_TRUE(request.fileMustExist);
    EXPECT_TRUE(request.pathMustExist);
    EXPECT_TRUE(request.hideReadOnly);
    EXPECT_EQ(request.maxPathLength, 254);
    EXPECT_EQ(asked[0].owner, Frame());
    EXPECT_EQ(sessionLog_, std::vector<std::string>{"open /home/me/qwk/MYBBS.QWK"});
}

// Three Opens with one more directory made before each of the last two. The earlier directories
// stay, so each result also shows which place is preferred: packets over Downloads, Downloads over
// home.
TEST_F(AppCommandsTest, WithoutAQwkPacketsDirectoryOpenStartsWhereGetMailStoresThemElseInDownloadsOrHome) {
    const QString home = TempPath("home");
    ASSERT_TRUE(QDir().mkpath(home));
    // The environment belongs to the whole process, so the real value is kept to be put back.
    const QByteArray realHome = qgetenv("HOME");
    qputenv("HOME", home.toUtf8());  // no user-dirs.dirs in the test's settings: Downloads is HOME/Downloads
    Send(cm::Open);
    ASSERT_TRUE(QDir().mkpath(home + "/Downloads"));
    Send(cm::Open);
    // Once Get Mail has stored a packet: where it stores them.
    const QString fetched = QString::fromStdString((settings::DataDirectory() / "packets").string());
    ASSERT_TRUE(QDir().mkpath(fetched));
    Send(cm::Open);
    // Restored before the requests are checked, so a failed check below does not leave later tests
    // with this HOME.
    qputenv("HOME", realHome);
    const auto asked = dialogs_.Of(Kind::FileDialog);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].file.initialDirectory, home);
    EXPECT_EQ(asked[1].file.initialDirectory, home + "/Downloads");
    EXPECT_EQ(asked[2].file.initialDirectory, fetched);
}

TEST_F(AppCommandsTest, OpenCancelledDoesNothingAndAFailedDialogSaysSo) {
    app_->SetSession(std::make_unique<RecordingSession>(sessionLog_));
    // No answer is queued, which counts as a cancelled dialog.
    Send(cm::Open);  // cancelled
    EXPECT_TRUE(dialogs_.Of(Kind::MessageBox).empty());
    dialogs_.files.push_back({ui::FileResult::Outcome::Error, {}, ui::kBufferTooSmallError});
    Send(cm::Open);
    const auto boxes = dialogs_.Of(Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "An error occurred");
    EXPECT_EQ(boxes[0].caption, "Debugging Info");
    EXPECT_EQ(boxes[0].icon, ui::Icon::Exclamation);
    EXPECT_EQ(boxes[0].owner, Frame());
    // Neither the cancelled nor the failed dialog may reach the session.
    EXPECT_TRUE(sessionLog_.empty());
}

TEST_F(AppCommandsTest, ExitLetsTheAreaWindowGoAndClosesTheFrame) {
    app_->SetSession(std::make_unique<RecordingSession>(sessionLog_));
    // The MDI area takes ownership of the new subwindow, so the test does not delete it.
    QMdiSubWindow* child = Frame()->Client()->addSubWindow(new QWidget);
    child->show();
    // Set by hand, with the flag below, to make the application believe its area window is open
    // without loading a packet.
    app_->AreaChild = child;
    app_->AreaWindowOpen = true;
    Send(cm::Exit);
    EXPECT_FALSE(Frame()->isVisible());
    // Exit's own permission, then the closing steps' (no packet: no replies to save).
    EXPECT_EQ(sessionLog_, (std::vector<std::string>{"allow close", "allow close"}));
    // Closing has stored the area window's section in the settings file.
    EXPECT_TRUE(IniText().contains("[Message Area]"));
}

}  // namespace

namespace {

// Adds real packet files and a recording session, so that choosing a recent packet is seen as an
// "open" entry in the log.
class RecentPacketsTest : public AppCommandsTest {
protected:
    void SetUp() override {
        // The base goes first, because app_ is used right after it.
        AppCommandsTest::SetUp();
        app_->SetSession(std::make_unique<RecordingSession>(sessionLog_));
    }
    // A file in a fresh scratch directory.
    std::string Packet(const std::string& name) {
        // The file has to exist on disk: choosing a recent packet that is gone drops it from the
        // list.
        const std::filesystem::path path = std::filesystem::path(packets_.path().toStdString()) / name;
        std::ofstream(path) << "packet";
        return path.string();
    }
    QStringList ShownItems() const {
        QStringList texts;
        for (int command : {cm::RecentPacket1, cm::RecentPacket2, cm::RecentPacket3, cm::RecentPacket4, cm::RecentPacket5}) {
            QAction* item = Frame()->CommandAction(command);
            // Unused entries are hidden rather than absent, so visibility decides what the menu
            // shows.
            if (item->isVisible()) texts << item->text();
        }
        return texts;
    }
    QTemporaryDir packets_;
};

TEST_F(RecentPacketsTest, TheFileMenuListsTheLastFivePacketsOpenedNewestFirstEachOnce) {
    EXPECT_TRUE(ShownItems().isEmpty());
    std::vector<std::string> paths;
    // Six packets for five places. The name with "&" is there for the menu text check below.
    for (const char* name : {"A.QWK", "B.QWK", "C&D.QWK", "E.QWK", "F.QWK", "G.QWK"}) paths.push_back(Packet(name));
    for (const std::string& path : paths) app_->PacketOpened(path);
    app_->PacketOpened(paths[3]);  // opened again: to the top, not twice

    // Opening all six leaves G, F, E, C&D, B, and A falls off the end. Reopening E moves it to the
    // front: E, G, F, C&D, B, which are the indexes 3, 5, 4, 2, 1.
    const std::vector<std::string> expected{paths[3], paths[5], paths[4], paths[2], paths[1]};
    EXPECT_EQ(recent::Packets(), expected);
    EXPECT_EQ(settings::Read(settings::RecentPackets[0]), paths[3]);
    EXPECT_EQ(settings::Read(settings::RecentPackets[4]), paths[1]);
    const QStringList items = ShownItems();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0], "&1 " + QString::fromStdString(paths[3]));
    // Qt reads a single "&" in a menu text as the mnemonic mark, so the one in the file name must
    // be doubled to show.
    EXPECT_EQ(items[3], "&4 " + QString::fromStdString(paths[2]).replace("&", "&&"));
    EXPECT_EQ(Frame()->CommandAction(cm::RecentPacket5)->statusTip(), "Open this recently opened QWK Mail Packet again");

    // A relative path is kept as the absolute path it names.
    app_->PacketOpened("relative.qwk");
    EXPECT_EQ(recent::Packets()[0], (std::filesystem::current_path() / "relative.qwk").string());
}

TEST_F(RecentPacketsTest, ChoosingARecentPacketOpensItAndOneThatIsGoneIsDroppedWithABox) {
    const std::string kept = Packet("KEPT.QWK");
    const std::string gone = Packet("GONE.QWK");
    app_->PacketOpened(kept);
    // Opened last, so the missing packet is entry 1 and the kept one is entry 2.
    app_->PacketOpened(gone);
    std::filesystem::remove(gone);

    // The recording session does not report the packet as opened, so the list keeps its order and
    // entry 1 is still the missing one below.
    Frame()->CommandAction(cm::RecentPacket2)->trigger();
    EXPECT_EQ(sessionLog_, std::vector<std::string>{"open " + kept});
    EXPECT_TRUE(dialogs_.Of(Kind::MessageBox).empty());

    Send(cm::RecentPacket1);
    EXPECT_EQ(sessionLog_.size(), 1u) << "nothing more is opened";
    const auto boxes = dialogs_.Of(Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Packet Not Found");
    EXPECT_EQ(boxes[0].text, QStringLiteral("The QWK Mail Packet %1 no longer exists. It has been removed from the list "
                                            "of recent packets.").arg(QString::fromStdString(gone)));
    EXPECT_EQ(boxes[0].icon, ui::Icon::Exclamation);
    EXPECT_EQ(boxes[0].owner, Frame());
    EXPECT_EQ(recent::Packets(), std::vector<std::string>{kept});
    // The kept packet moves up and is renumbered from 2 to 1.
    EXPECT_EQ(ShownItems(), QStringList{"&1 " + QString::fromStdString(kept)});
}

TEST_F(RecentPacketsTest, ADroppedPacketFileOpensTheFirstLocalQwkOfTheDrop) {
    // The first case skips a text file and takes the first of two packets. The second passes over
    // a web address despite its suffix and accepts mixed case. The last three are refused: no
    // local file, no .qwk suffix (a file named just "qwk" has none), and no URLs.
    const struct {
        QList<QUrl> urls;
        QString opened;  // empty: the drop is refused
    } cases[] = {
        {{QUrl::fromLocalFile("/mail/notes.txt"), QUrl::fromLocalFile("/mail/MYBBS.QWK"),
          QUrl::fromLocalFile("/mail/other.qwk")},
         "/mail/MYBBS.QWK"},
        {{QUrl("https://example.org/board.qwk"), QUrl::fromLocalFile("/mail/board.Qwk")}, "/mail/board.Qwk"},
        {{QUrl("https://example.org/board.qwk")}, ""},
        {{QUrl::fromLocalFile("/mail/board.rep"), QUrl::fromLocalFile("/mail/qwk")}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        // The log is shared by the cases, so each one starts empty.
        sessionLog_.clear();
        QMimeData data;
        data.setUrls(c.urls);
        EXPECT_EQ(MainFrame::DroppedPacket(&data), c.opened);

        // The event keeps a pointer to data, which therefore has to outlive both events.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Frame(), &enter);
        EXPECT_EQ(enter.isAccepted(), !c.opened.isEmpty()) << c.opened.toStdString();
        // Sent even when the drag was refused, so the drop handler has to turn it down by itself.
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Frame(), &drop);
        // Lets queued work run first, so an open put off until after the drop is in the log before
        // the check.
        QCoreApplication::processEvents();
        const std::vector<std::string> expected =
            c.opened.isEmpty() ? std::vector<std::string>{} : std::vector<std::string>{"open " + c.opened.toStdString()};
        EXPECT_EQ(sessionLog_, expected);
    }
}

}  // namespace
