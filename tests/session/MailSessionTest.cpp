// Get Mail and Send Replies in the whole program, against a local FTP
// server: the board chosen, the password asked once, the progress dialog
// driven by its ticks, the packet opened, answered and the replies sent.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <regex>
#include <thread>

#include "AppSessionFixture.h"
#include "app/BoardPrompts.h"
#include "ui/Commands.h"
#include "app/TransferDlg.h"
#include "testkit/BoardServer.h"
#include "testkit/SshServer.h"
#include "transfer/Boards.h"

namespace session_testing {
namespace {

using testing_support::BoardServer;

// Each test puts a packet into the directory a local server process serves, saves one board named
// "Vert" that points at that server, and queues in dialogs_ the handlers and answers in the order
// the program will ask for them. Triggering the menu command then runs the whole exchange, since
// the handlers drive the dialogs from inside. Afterwards the test checks the message boxes, the
// files on both sides and the server's log. The server has to be started before the command, as
// the board's address holds the port it got, and its pointer is held until the test ends.
class MailSessionTest : public AppSessionTest {
protected:
    // The base class sets up first, then the settings are pointed at this test's mail directory.
    // root() must exist before a server is started on it, and home_/home because HOME names it.
    // mail() is only named here, not created.
    void SetUp() override {
        AppSessionTest::SetUp();
        fs::create_directories(root());
        fs::create_directories(home_ / "home");
        settings::Write(settings::QwkPackets, mail().string());
    }

    // What the server hands out and where uploaded replies arrive; mail() below is the program's
    // side, so a file's directory tells whether it has crossed.
    fs::path root() const { return home_ / "board"; }
    fs::path mail() const { return home_ / "mail"; }

    // Starts the plain FTP server and makes "Vert" the one board in the saved list. Both addresses
    // are given, for the packet and for the replies, so this server suits tests that send as well
    // as fetch. `extra` goes behind the fixed arguments, for example a throttle.
    std::unique_ptr<BoardServer> Ftp(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"ftp", root().string(), "--user", "sysop", "--password", "secret"};
        args.insert(args.end(), extra.begin(), extra.end());
        auto server = std::make_unique<BoardServer>(args);
        EXPECT_GT(server->port(), 0) << "the test server did not start";
        transfer::Board board{"Vert", "MYBBS", server->Url("ftp", "MYBBS.QWK"), server->Url("ftp", "MYBBS.REP"),
                              "sysop", false};
        // With encryption off the program has no question to ask about TLS, so tests using this
        // server can expect no message box on a good transfer.
        board.encryption = transfer::Encryption::None;  // the plain FTP server
        EXPECT_TRUE(transfer::SaveBoards({board}).ok());
        return server;
    }

    // A server of board_server.py's `kind` with the board "Vert" on it as
    // `encryption` says, logging its commands to server.log.
    std::unique_ptr<BoardServer> Serve(const std::string& kind, transfer::Encryption encryption,
                                       std::vector<std::string> extra = {}) {
        std::vector<std::string> args{kind, root().string(), "--user", "sysop", "--password", "secret",
                                      "--log", (home_ / "server.log").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        auto server = std::make_unique<BoardServer>(args);
        EXPECT_GT(server->port(), 0) << "the test server did not start";
        // The reply address is left empty: the tests on this server only fetch.
        transfer::Board board{"Vert", "MYBBS", server->Url("ftp", "MYBBS.QWK"), "", "sysop", false};
        board.encryption = encryption;
        EXPECT_TRUE(transfer::SaveBoards({board}).ok());
        return server;
    }
    std::string ServerLog() const { return ReadFile(home_ / "server.log"); }

    // The board chooser: OK on the board it offers.
    static std::function<void(QDialog&)> ChooseOffered() {
        // The cast also checks the order of the dialogs: if another one comes up here, the test
        // fails with that dialog's title. The ASSERT leaves only this handler, without accepting
        // the dialog.
        return [](QDialog& dialog) {
            ASSERT_NE(dynamic_cast<ChooseBoardDlg*>(&dialog), nullptr) << dialog.windowTitle().toStdString();
            dialog.accept();
        };
    }
    static std::function<void(QDialog&)> TypePassword(const QString& password) {
        // Serves for a key's passphrase too, which is asked in the same dialog class under another
        // title. The password is captured by value because the handler runs after this function
        // has returned.
        return [password](QDialog& dialog) {
            ASSERT_NE(dynamic_cast<PasswordDlg*>(&dialog), nullptr) << dialog.windowTitle().toStdString();
            auto* edit = dialog.findChild<QLineEdit*>(QString::number(PasswordDlg::kPasswordId));
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
            edit->setText(password);
            dialog.accept();
        };
    }
    // The progress dialog's ticks until the transfer ends; `onProgress` once
    // it shows bytes.
    static std::function<void(QDialog&)> Transfer(std::function<void(TransferDlg&)> onProgress = {}) {
        // The handler ticks the dialog itself and sleeps between ticks, so the transfer can go on
        // in the meantime. A text with "/s" in it is taken as the sign that bytes are flowing, and
        // `told` keeps the callback to a single call although later texts match as well.
        return [onProgress](QDialog& dialog) {
            auto* transfer = dynamic_cast<TransferDlg*>(&dialog);
            ASSERT_NE(transfer, nullptr) << dialog.windowTitle().toStdString();
            auto* text = dialog.findChild<QLabel*>(QString::number(TransferDlg::kProgressTextId));
            bool told = false;
            // The bound keeps a stuck transfer from hanging the test: 1000 rounds of 10 ms give it
            // at least 10 seconds, after which the check below fails.
            for (int i = 0; i < 1000 && !transfer->Finished(); ++i) {
                transfer->Tick();
                if (onProgress && !told && text->text().contains(QStringLiteral("/s"))) {
                    told = true;
                    onProgress(*transfer);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            EXPECT_TRUE(transfer->Finished());
        };
    }
    // The requests are not cleared between two commands of one test, so the texts add up: after a
    // first failure and a second one, index 1 is the second box and the size is 2.
    std::vector<QString> Boxes() const {
        std::vector<QString> texts;
        for (const ui::Request& box : dialogs_.Of(Kind::MessageBox)) texts.push_back(box.text);
        return texts;
    }

    // home_ belongs to the base class and is therefore already built when this member is
    // initialised. Files the program keeps under HOME, such as the known hosts of ssh, end up in
    // the test's directory instead of the user's.
    ScopedEnv homeVar_{"HOME", (home_ / "home").string()};
    // No value instead of a path: the test runs without the session bus address of the desktop it
    // was started from.
    ScopedEnv noBus_{"DBUS_SESSION_BUS_ADDRESS", std::nullopt};
};

TEST_F(MailSessionTest, APacketIsFetchedOpenedAnsweredAndItsRepliesSentBack) {
    WritePacket(Board(), "MYBBS.QWK");
    // The packet is moved, not copied, so the one that opens below can only have come from the
    // server.
    fs::rename(packets() / "MYBBS.QWK", root() / "MYBBS.QWK");
    auto server = Ftp();
    Start();

    // Four dialogs in the order they open: the chooser, the password, the transfer, and the
    // loading of the fetched packet.
    dialogs_.dialogs = {ChooseOffered(), TypePassword("secret"), Transfer(), Drive()};
    Trigger(cm::GetMail);
    ASSERT_NE(app_->Packet(), nullptr);
    EXPECT_EQ(app_->Packet()->GetPacketPath(), (mail() / "MYBBS.QWK").string());
    EXPECT_TRUE(AreaLines().contains(QStringLiteral("Main Board\t2"))) << AreaLines().join("|").toStdString();
    EXPECT_TRUE(Frame()->windowTitle().endsWith(QStringLiteral("MYBBS.QWK")));
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Boxes().empty()) << Boxes().front().toStdString();
    EXPECT_EQ(settings::Read(settings::LastBoard), "Vert");

    AddReplies(2);
    const int replies = app_->Packet()->Areas().RepliesArea();
    // The list is filled again so that the line "Replies", a tab and the count 2 is there to be
    // selected. Opening it gives the reply list whose closing is checked after the sending.
    AreaWindow()->FillAreaList();
    SelectAreaLine(QStringLiteral("Replies\t2"));
    AreaWindow()->OpenSelectedArea();
    ASSERT_NE(ListFrame(replies), nullptr);
    // The open packet's board is known: no chooser, the password is the one typed.
    dialogs_.dialogs = {Drive(), Transfer()};
    Trigger(cm::SendReplies);
    EXPECT_TRUE(Boxes().empty()) << Boxes().front().toStdString();
    EXPECT_EQ(ZipNames(root() / "MYBBS.REP"), "MYBBS.MSG\n");
    // Sent replies must leave the place where waiting ones lie, or they could be sent twice; they
    // are kept under mail()/sent instead.
    EXPECT_FALSE(fs::exists(mail() / "MYBBS.REP"));
    std::vector<std::string> sent;
    for (const auto& entry : fs::directory_iterator(mail() / "sent")) sent.push_back(entry.path().filename().string());
    ASSERT_EQ(sent.size(), 1u);
    // The kept name has eight digits, a dash and six digits between the board's id and the
    // extension.
    EXPECT_TRUE(std::regex_match(sent[0], std::regex(R"(MYBBS-\d{8}-\d{6}\.REP)"))) << sent[0];
    EXPECT_EQ(app_->Packet()->Areas().GetMessageCount(replies), 0);
    EXPECT_EQ(ListFrame(replies), nullptr) << "the list of the replies sent is closed";
    // An area without messages leaves the list of active areas.
    EXPECT_FALSE(AreaLines().join("|").contains(QStringLiteral("Replies"))) << AreaLines().join("|").toStdString();
    // Counted over the whole test, fetching and sending together.
    EXPECT_EQ(RunDialogTitles().count(QStringLiteral("Password")), 1);

    // Nothing is left to pack when the program closes.
    dialogs_.dialogs = {Drive()};
    EXPECT_TRUE(app_->CanClose());
    EXPECT_FALSE(fs::exists(mail() / "MYBBS.REP"));
}

TEST_F(MailSessionTest, AFailedGetIsOneBoxAndTheOpenPacketStays) {
    const fs::path mine = WritePacket(Board("MINE"), "MINE.QWK");
    // The file is no ZIP archive, so with the right password the transfer itself succeeds and only
    // the check of what arrived can fail. That gives the second failure a different reason from
    // the refused login.
    home_.Write("board/MYBBS.QWK", "<html>no mail</html>");
    auto server = Ftp();
    Start();
    Open(mine);

    dialogs_.dialogs = {ChooseOffered(), TypePassword("wrong"), Transfer()};
    Trigger(cm::GetMail);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Boxes()[0].startsWith(QStringLiteral("Getting mail from Vert failed: the board refused")))
        << Boxes()[0].toStdString();
    EXPECT_EQ(app_->Packet()->GetPacketPath(), mine.string());

    // The refused password is not kept: it is asked again.
    dialogs_.dialogs = {ChooseOffered(), TypePassword("secret"), Transfer()};
    Trigger(cm::GetMail);
    // One box from the first attempt and one from this one.
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_NE(Boxes()[1].indexOf(QStringLiteral("is not a packet")), -1) << Boxes()[1].toStdString();
    EXPECT_EQ(RunDialogTitles().count(QStringLiteral("Password")), 2);
    EXPECT_EQ(app_->Packet()->GetPacketPath(), mine.string());
    // What was rejected must not stay under the packet's name, where it could be opened later as
    // mail.
    EXPECT_FALSE(fs::exists(mail() / "MYBBS.QWK"));
}

TEST_F(MailSessionTest, CancelInTheProgressDialogStopsTheTransfer) {
    // The data starts with the signature of a ZIP entry. The size and the throttle together keep
    // the transfer running long enough for a rate to appear, so that Cancel is pressed in the
    // middle of it.
    home_.Write("board/MYBBS.QWK", "PK\x03\x04" + std::string(2000000, 'x'));
    auto server = Ftp({"--throttle", "200000"});
    Start();

    // No loading dialog is queued behind the transfer, as a cancelled one opens nothing. After the
    // click the handler goes on ticking until the dialog reports the end.
    dialogs_.dialogs = {ChooseOffered(), TypePassword("secret"), Transfer([](TransferDlg& dialog) {
                            dialog.findChild<QPushButton*>(QString::number(TCDialog::kCancel))->click();
                        })};
    Trigger(cm::GetMail);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], QStringLiteral("Getting mail from Vert failed: cancelled"));
    EXPECT_EQ(app_->Packet(), nullptr);
    // No partial file may remain. is_empty() throws for a missing directory, so this also needs
    // mail() to have been created by then.
    EXPECT_TRUE(fs::is_empty(mail()));
}

TEST_F(MailSessionTest, ClosingWithRepliesForABoardSaysTheyWaitToBeSent) {
    // Needed for the board it saves: the packet opened below has the id MYBBS, which links it to
    // "Vert".
    auto server = Ftp();
    Start();
    Open(WritePacket(Board(), "MYBBS.QWK"));
    AddReplies(1);
    dialogs_.dialogs = {Drive()};
    EXPECT_TRUE(app_->CanClose());
    EXPECT_TRUE(fs::exists(packets() / "MYBBS.REP"));
    EXPECT_EQ(Frame()->statusBar()->currentMessage(), QStringLiteral("MYBBS.REP waits to be sent to Vert (File, Send Replies)"));
}

// A board without TLS is asked about once: agreed, its password goes in
// clear from then on, and boards.ini keeps the agreement.
TEST_F(MailSessionTest, ABoardWithoutTlsGetsThePasswordInClearOnlyOnceAgreed) {
    WritePacket(Board(), "MYBBS.QWK");
    fs::rename(packets() / "MYBBS.QWK", root() / "MYBBS.QWK");
    auto server = Serve("ftp", transfer::Encryption::IfOffered);
    Start();

    // Declined: the single transfer queued here ends at the question and no second one follows.
    dialogs_.answers = {ui::Answer::No};
    dialogs_.dialogs = {ChooseOffered(), TypePassword("secret"), Transfer()};
    Trigger(cm::GetMail);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Boxes()[0].contains(QStringLiteral("offers no TLS"))) << Boxes()[0].toStdString();
    EXPECT_TRUE(Boxes()[0].contains(QStringLiteral("Send the user name and password to Vert unencrypted")));
    EXPECT_EQ(app_->Packet(), nullptr);
    // The server's own log is the evidence that no password was sent, in clear or otherwise,
    // before the user agreed.
    EXPECT_EQ(ServerLog().find("PASS"), std::string::npos) << ServerLog();
    EXPECT_FALSE(transfer::FindBoard("Vert")->clearPasswordAgreed);

    // The password declined for a board without TLS is not kept: asked again.
    dialogs_.answers = {ui::Answer::Yes};
    // Two transfers are queued because the first stops when it finds no TLS; after Yes a second
    // one runs with the password allowed in clear, and then the packet is loaded.
    dialogs_.dialogs = {ChooseOffered(), TypePassword("secret"), Transfer(), Transfer(), Drive()};
    Trigger(cm::GetMail);
    ASSERT_NE(app_->Packet(), nullptr) << (Boxes().empty() ? "" : Boxes().back().toStdString());
    EXPECT_EQ(Boxes().size(), 2u);
    EXPECT_TRUE(transfer::FindBoard("Vert")->clearPasswordAgreed);
    EXPECT_NE(ServerLog().find("PASS clear"), std::string::npos) << ServerLog();
}

// A self-signed certificate is refused with the reason, shown with its
// fingerprint when asked, and once trusted its key is pinned for the board.
TEST_F(MailSessionTest, ASelfSignedCertificateIsShownAndCanBeTrusted) {
    WritePacket(Board(), "MYBBS.QWK");
    fs::rename(packets() / "MYBBS.QWK", root() / "MYBBS.QWK");
    ASSERT_TRUE(testing_support::MakeTestCertificate(home_.path()));
    auto server = Serve("ftps", transfer::Encryption::Required,
                        {"--cert", (home_ / "cert.pem").string(), "--key", (home_ / "key.pem").string()});
    Start();

    // The first Yes shows the certificate, the second trusts it. Again the first transfer ends
    // with the refusal and the second runs with the key pinned.
    dialogs_.answers = {ui::Answer::Yes, ui::Answer::Yes};
    dialogs_.dialogs = {ChooseOffered(), TypePassword("secret"), Transfer(), Transfer(), Drive()};
    Trigger(cm::GetMail);
    // Guards the indexing below. The exact count is checked only after the packet, so that a
    // failed transfer prints its last box.
    ASSERT_GE(Boxes().size(), 2u);
    EXPECT_TRUE(Boxes()[0].contains(QStringLiteral("not signed by a certificate authority this computer trusts")))
        << Boxes()[0].toStdString();
    EXPECT_TRUE(Boxes()[0].endsWith(QStringLiteral("Show the certificate?")));
    EXPECT_TRUE(Boxes()[1].contains(QStringLiteral("SHA-256 fingerprint: "))) << Boxes()[1].toStdString();
    EXPECT_TRUE(Boxes()[1].contains(QStringLiteral("Trust this certificate for Vert?")));
    ASSERT_NE(app_->Packet(), nullptr) << Boxes().back().toStdString();
    EXPECT_EQ(Boxes().size(), 2u);
    const std::string pinned = transfer::FindBoard("Vert")->pinnedPublicKey;
    // rfind() with position 0 can match only at the start, so this tests for the prefix.
    EXPECT_EQ(pinned.rfind("sha256//", 0), 0u) << pinned;
    EXPECT_TRUE(Boxes()[1].contains(QString::fromStdString(pinned)));
    EXPECT_EQ(ServerLog().find("PASS clear"), std::string::npos) << ServerLog();
    EXPECT_NE(ServerLog().find("PASS tls"), std::string::npos) << ServerLog();
}

// The progress dialog names the phase the transfer is in.
TEST_F(MailSessionTest, TheProgressShowsThePhase) {
    // A packet that opens, of bytes that do not compress.
    std::string filler(1200000, '\0');
    // A fixed seed gives the same bytes on each run. The state wraps at 32 bits, and the shift by
    // 23 takes its upper bits, which vary better than the low ones of such a generator; the cast
    // keeps 8 of the 9 left. The first step gives 1103527590, shifted 131, the byte 0x83.
    std::uint32_t state = 1;
    for (char& c : filler) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 23);
    PacketBuilder builder = Board();
    builder.File("FILLER.DAT", filler);
    WritePacket(builder, "MYBBS.QWK");
    fs::rename(packets() / "MYBBS.QWK", root() / "MYBBS.QWK");
    auto server = Ftp({"--throttle", "600000"});
    Start();
    QStringList shown;
    // Transfer() would drop the texts, so this handler collects them. `shown` is captured by
    // reference and outlives the handler, which runs within Trigger().
    dialogs_.dialogs = {ChooseOffered(), TypePassword("secret"), [&shown](QDialog& dialog) {
                            auto* transfer = dynamic_cast<TransferDlg*>(&dialog);
                            ASSERT_NE(transfer, nullptr);
                            auto* text = dialog.findChild<QLabel*>(QString::number(TransferDlg::kProgressTextId));
                            // Taken before the first tick, otherwise the opening text could be
                            // replaced unseen. It also makes sure that shown.back() below has an
                            // element.
                            shown.append(text->text());
                            // Until the end, however slow a loaded machine makes it.
                            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
                            while (!transfer->Finished() && std::chrono::steady_clock::now() < deadline) {
                                transfer->Tick();
                                // Only a changed text is added, so the list is the sequence of
                                // phases and progress steps without repeats.
                                if (shown.back() != text->text()) shown.append(text->text());
                                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                            }
                        }, Drive()};
    Trigger(cm::GetMail);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.front(), QStringLiteral("Connecting...")) << shown.join("|").toStdString();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString& t) {
        // 1,200,000 bytes of filler divided by 1,048,576 is 1.14, shown as 1.1; the rest of the
        // packet has to stay small for this to hold.
        return t.startsWith(QStringLiteral("Transferring: ")) && t.contains(QStringLiteral(" of 1.1 MB"));
    })) << shown.join("|").toStdString();
}

// Get Mail from an sftp board: the board's key asks for its passphrase, the
// host met for the first time is shown by its fingerprint and remembered;
// the next Get Mail asks neither.
TEST_F(MailSessionTest, AnSftpBoardAsksForTheKeysPassphraseAndAboutANewHostOnce) {
    if (::geteuid() != 0) GTEST_SKIP() << "sshd logs a user in only when it runs as root";
    testing_support::SshServer sshd(home_ / "sshd");
    ASSERT_GT(sshd.port(), 0) << sshd.Log();
    ASSERT_TRUE(testing_support::MakeSshKey(home_ / "keys/vert", "open sesame"));
    sshd.Authorize(home_ / "keys/vert.pub");
    WritePacket(Board(), "MYBBS.QWK");
    fs::rename(packets() / "MYBBS.QWK", root() / "MYBBS.QWK");
    transfer::Board board{"Vert", "MYBBS", sshd.Url(root() / "MYBBS.QWK"), "", "root", false};
    // With a key file set, the dialog asks for the key's passphrase rather than for an account
    // password.
    board.keyFile = (home_ / "keys/vert").string();
    ASSERT_TRUE(transfer::SaveBoards({board}).ok());
    Start();
    // The host key is asked from the transfer's thread: events are let through.
    auto transferring = [](QDialog& dialog) {
        auto* transfer = dynamic_cast<TransferDlg*>(&dialog);
        ASSERT_NE(transfer, nullptr) << dialog.windowTitle().toStdString();
        // At least 10 seconds in all: 2000 rounds of 5 ms.
        for (int i = 0; i < 2000 && !transfer->Finished(); ++i) {
            // Without this the loop would wait for a transfer that is itself waiting for the
            // answer about the host.
            QCoreApplication::processEvents();
            transfer->Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(transfer->Finished());
    };

    // The second round depends on what the first left behind: the passphrase the running program
    // remembers and the host written to known_hosts. It queues no answer and no password dialog,
    // so a passphrase asked again would meet the transfer handler and fail its cast.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first" : "again");
        if (round == 0) {
            dialogs_.answers.push_back(ui::Answer::Yes);  // trust the host and remember it
            dialogs_.dialogs = {ChooseOffered(), TypePassword("open sesame"), transferring, Drive()};
        } else {
            dialogs_.dialogs = {ChooseOffered(), transferring, Drive()};
        }
        Trigger(cm::GetMail);
        ASSERT_NE(app_->Packet(), nullptr);
        EXPECT_EQ(app_->Packet()->GetPacketPath(), (mail() / "MYBBS.QWK").string());
    }
    // Both counts cover the two rounds. The zero shows that the login went by the key alone.
    EXPECT_EQ(RunDialogTitles().count(QStringLiteral("Passphrase")), 1) << RunDialogTitles().join("|").toStdString();
    EXPECT_EQ(RunDialogTitles().count(QStringLiteral("Password")), 0);
    ASSERT_EQ(Boxes().size(), 1u) << "the host is asked about once";
    const std::string fingerprint = testing_support::SshKeygenFingerprint(sshd.HostKey().string() + ".pub");
    EXPECT_TRUE(Boxes()[0].contains(QString::fromStdString(fingerprint))) << Boxes()[0].toStdString();
    // The whole file is compared, so a host added a second time in the later round would fail
    // here.
    EXPECT_EQ(ReadFile(home_ / "home/.ssh/known_hosts"), sshd.KnownHostsLine() + "\n");
    const std::string log = sshd.Log();
    std::size_t logins = 0;
    // Each search starts one past the last match, so no login is counted twice. Two are expected,
    // which shows that the second round really logged in again and did not reuse the packet
    // already fetched.
    for (std::size_t at = log.find("Accepted publickey for root"); at != std::string::npos;
         at = log.find("Accepted publickey for root", at + 1))
        ++logins;
    EXPECT_EQ(logins, 2u) << log;
}

}  // namespace
}  // namespace session_testing
