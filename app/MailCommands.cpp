/*
 * Fetches mail packets from boards and sends reply packets to them. CmGetMail and CmSendReplies
 * settle on a board, and Transfer does the rest for both: it collects password and passphrases,
 * runs the transfer in a dialog and repeats it when the user's answer permits another try.
 * passwords_ is told afterwards which secrets were refused or accepted. A fetched packet goes on
 * to the application to be opened, while sent replies are reported to the session if they belong
 * to the open packet. CmBoards edits the list of boards that all of this reads.
 */
#include "app/MailCommands.h"

#include <QStatusBar>
#include <cctype>

#include "app/BoardPrompts.h"
#include "app/BoardsDlg.h"
#include "app/MainFrame.h"
#include "ui/PacketSession.h"
#include "app/TQWKApp.h"
#include "app/TransferDlg.h"
#include "packet/MessageData.h"
#include "packet/ReplyPacket.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "transfer/SshKeys.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Both ids are reduced to the stem of their reply file and compared without case, so boards match
// when their reply packets would share a name.
bool SameBbs(const transfer::Board& board, std::string_view bbsId) {
    return platform::EqualNoCase(packet::ReplyFileStem(board.bbsId), packet::ReplyFileStem(bbsId));
}

}  // namespace

// passwords_ keeps to the store through a plain pointer, so store_ must be declared before it in
// the class: members are built in that order and destroyed in reverse.
MailCommands::MailCommands(TQWKApp& app)
    : app_(app), store_(transfer::MakeDesktopSecretStore()), passwords_(store_.get()) {}

MailCommands::~MailCommands() = default;

void MailCommands::Fail(const char* caption, const std::string& message) {
    ui::MessageBox(app_.MainWindow(), Q(message), ui::Text(caption), ui::Icon::Exclamation, ui::Buttons::Ok);
}

void MailCommands::ShowStatus(const QString& text) {
    if (app_.MainWindow() != nullptr) app_.MainWindow()->statusBar()->showMessage(text);
}

void MailCommands::CmBoards() {
    const std::vector<transfer::Board> before = transfer::LoadBoards();
    BoardsDlg dialog(app_.MainWindow(), before);
    if (ui::RunDialog(dialog) != TCDialog::kOk) return;
    // When saving fails the method ends before any password is forgotten, so the store still fits
    // the boards on disk.
    if (platform::Status saved = transfer::SaveBoards(dialog.Boards()); !saved) {
        Fail("Boards", "The boards could not be saved: " + saved.message());
        return;
    }
    // A board that no longer remembers its password (or is gone) leaves the store.
    for (const transfer::Board& old : before) {
        if (!old.rememberPassword) continue;
        // A password counts as kept if name and user are unchanged and it is still to be
        // remembered. Renaming a board or changing its user therefore drops the old entry.
        bool kept = false;
        for (const transfer::Board& board : dialog.Boards())
            kept = kept || (board.name == old.name && board.user == old.user && board.rememberPassword);
        if (!kept) passwords_.Forget(old);
    }
}

std::optional<transfer::Board> MailCommands::ChooseBoard(const QString& caption, bool forSending) {
    std::vector<transfer::Board> boards = transfer::LoadBoards();
    // Filtered before the dialog gets the list, because Chosen() is an index into this same
    // vector.
    if (forSending) std::erase_if(boards, [](const transfer::Board& b) { return b.replyUrl.empty(); });
    if (boards.empty()) {
        ui::MessageBox(app_.MainWindow(),
                       forSending ? ui::Text("No board has a reply URL yet. Set one up in Options, Boards.")
                                  : ui::Text("No board is set up yet. Set one up in Options, Boards."),
                       caption, ui::Icon::Information, ui::Buttons::Ok);
        // Opens the board setup right away but returns nothing, so the user starts the command
        // again once a board is set up.
        CmBoards();
        return std::nullopt;
    }
    ChooseBoardDlg dialog(app_.MainWindow(), caption, boards, settings::Read(settings::LastBoard));
    if (ui::RunDialog(dialog) != TCDialog::kOk || dialog.Chosen() < 0) return std::nullopt;
    const transfer::Board& chosen = boards[static_cast<std::size_t>(dialog.Chosen())];
    settings::Write(settings::LastBoard, chosen.name);
    return chosen;
}

// Gives the first board in the list that has a reply URL and matches the packet. A match without a
// reply URL is passed over, and the caller then lets the user choose.
std::optional<transfer::Board> MailCommands::BoardOfOpenPacket() const {
    if (app_.Packet() == nullptr) return std::nullopt;
    // The loaded list is a temporary that lives until the loop ends, so the board found can be
    // moved out of it.
    for (transfer::Board& board : transfer::LoadBoards())
        if (!board.replyUrl.empty() && SameBbs(board, app_.Packet()->GetBbsId())) return std::move(board);
    return std::nullopt;
}

bool MailCommands::AgreeToClearPassword(transfer::Board& board, const std::string& why) {
    const QString text =
        Q(why) + ui::Text("\n\nSend the user name and password to %1 unencrypted, now and from now on? "
                                "Anyone on the way can read them. (Options, Boards takes the agreement back.)")
                     .arg(Q(board.name));
    if (ui::MessageBox(app_.MainWindow(), text, ui::Text("Unencrypted Board"), ui::Icon::Exclamation,
                       ui::Buttons::YesNo) != ui::Answer::Yes)
        return false;
    // Set in the caller's board as well as saved, so the next try in Transfer goes by it even if
    // saving fails.
    board.clearPasswordAgreed = true;
    Remember(board);
    return true;
}

// True means that the key is pinned in the caller's board and the transfer may be tried again. A
// No to either question leaves the board unchanged.
bool MailCommands::TrustCertificate(transfer::Board& board, const transfer::TransferResult& result) {
    if (!result.certificate) return false;
    const QString caption = ui::Text("Server Certificate");
    if (ui::MessageBox(app_.MainWindow(), Q(result.message) + ui::Text("\n\nShow the certificate?"), caption,
                       ui::Icon::Exclamation, ui::Buttons::YesNo) != ui::Answer::Yes)
        return false;
    const transfer::Certificate& certificate = *result.certificate;
    const QString shown = Q(transfer::DescribeCertificate(certificate));
    if (!certificate.selfSigned) {
        // One signed by an authority this computer does not know is trusted
        // by naming that authority, not by this one certificate.
        ui::MessageBox(app_.MainWindow(),
                       shown + ui::Text("\n\nTo trust the authority that signed it, name its certificate as "
                                              "the board's CA File in Options, Boards."),
                       caption, ui::Icon::Information, ui::Buttons::Ok);
        return false;
    }
    if (ui::MessageBox(app_.MainWindow(),
                       shown + ui::Text("\n\nTrust this certificate for %1? Compare its fingerprint with the "
                                              "one the board's sysop gives. From now on only a server with this "
                                              "public key is accepted for %1.")
                                   .arg(Q(board.name)),
                       caption, ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
        return false;
    board.pinnedPublicKey = certificate.publicKeyPin;
    Remember(board);
    return true;
}

// A failure is reported but not returned: the change stays in the caller's copy and holds for the
// transfer under way.
void MailCommands::Remember(const transfer::Board& board) {
    if (platform::Status saved = transfer::UpdateBoard(board); !saved)
        Fail("Boards", "The board could not be saved (it is used as agreed for now): " + saved.message());
}

// An empty result means that the transfer did not succeed or was given up; failures have been
// shown by then, so callers simply return.
std::optional<transfer::TransferResult> MailCommands::Transfer(const transfer::Board& chosen, bool sending,
                                                               const std::filesystem::path& replyPacket) {
    // What the user agrees to on the way (a password in clear, a trusted
    // certificate) changes the board for the next try and in boards.ini.
    transfer::Board board = chosen;
    const char* caption = sending ? kSendRepliesCaption : kGetMailCaption;
    // Refers into the local board and not into chosen. The lambdas below hold it by reference, so
    // board must stay in place until the end.
    const std::string& url = sending ? board.replyUrl : board.packetUrl;
    // Checked before any password dialog, so nobody types a password for a board that cannot be
    // used as set up.
    if (platform::Status status = transfer::CheckBoard(board, sending); !status) {
        Fail(caption, status.message());
        return std::nullopt;
    }
    const transfer::PasswordKeeper::Ask ask = [this, &url](const transfer::Board& b) -> std::optional<std::string> {
        PasswordDlg dialog(app_.MainWindow(), b, url);
        if (ui::RunDialog(dialog) != TCDialog::kOk) return std::nullopt;
        return dialog.Password();
    };
    // An sftp board logs in with its keys first: its password is asked
    // only once the keys are refused.
    const std::vector<std::filesystem::path> keys =
        transfer::IsSftp(url) ? transfer::SshKeyFiles(board) : std::vector<std::filesystem::path>{};
    // With key files an empty Ask is passed, which leaves PasswordFor no way to open the dialog.
    // The real one is used in the loop, after a refusal.
    std::optional<transfer::PasswordChoice> password = passwords_.PasswordFor(board, url, keys.empty() ? ask : transfer::PasswordKeeper::Ask());
    // Without keys, no password means no way to log in, so the command ends without a box. With
    // keys it goes on.
    if (!password && keys.empty()) return std::nullopt;

    transfer::TransferOptions options;
    if (password) options.password = password->password;
    for (const std::filesystem::path& key : keys) {
        auto passphrase = passwords_.PassphraseFor(key.string(), [this, &board, &url](const std::string& file) -> std::optional<std::string> {
            PasswordDlg dialog(app_.MainWindow(), board, url, file);
            if (ui::RunDialog(dialog) != TCDialog::kOk) return std::nullopt;
            return dialog.Password();
        });
        // A key without a passphrase gets no entry and does not stop the others. The map goes by
        // the key's path, which is looked up again after the transfer.
        if (passphrase) options.keyPassphrases[key.string()] = *passphrase;
    }
    const QString what = sending ? ui::Text("Sending %1 to %2").arg(Q(replyPacket.filename()), Q(board.name))
                                 : ui::Text("Getting mail from %1").arg(Q(board.name));
    transfer::TransferResult result;
    // Another turn follows if the user agreed to an unencrypted login, pinned a certificate or
    // gave a password after the keys were refused. Otherwise the loop is left with the last
    // result, or the method returns.
    for (;;) {
        // The lambda copies board anew in each turn, so a retry carries the agreement or the
        // pinned key just added.
        TransferDlg dialog(app_.MainWindow(), QString::fromLatin1(caption),
                           what + QStringLiteral("\n") + Q(transfer::DisplayUrl(url)), options,
                           [board, sending, replyPacket](const transfer::TransferOptions& o) {
                               return sending ? transfer::SendReplyPacket(board, replyPacket, o)
                                              : transfer::GetPacket(board, o);
                           });
        ui::RunDialog(dialog);
        if (!dialog.Finished()) {
            // The run ended before the transfer did (the dialog was shut from
            // outside): it is stopped, and nothing on disk has changed.
            Fail(caption, (sending ? "Sending replies to " : "Getting mail from ") + board.name + " failed: cancelled");
            return std::nullopt;
        }
        result = dialog.Result();
        if (result.outcome == transfer::Outcome::NotEncrypted) {
            if (AgreeToClearPassword(board, result.message)) continue;
            return std::nullopt;
        }
        if (result.outcome == transfer::Outcome::CertificateRefused && result.certificate) {
            if (TrustCertificate(board, result)) continue;
            return std::nullopt;
        }
        // A refusal leads to the password question if none was in use. With a key and no password,
        // the first refusal asks and the second, now with a password, leaves the loop.
        if (result.outcome != transfer::Outcome::LoginDenied || password) break;
        // The keys were refused: once more with the password.
        password = passwords_.PasswordFor(board, url, ask);
        // No password was given; the refusal of the keys stands as the result and is shown below.
        if (!password) break;
        options.password = password->password;
    }
    if (result.outcome == transfer::Outcome::LoginDenied && password) {
        if (std::string note = passwords_.Refused(board, *password); !note.empty()) {
            // The note is made into a sentence of its own below the message. The cast to unsigned
            // char is needed because toupper is undefined for negative values.
            note[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
            result.message += "\n\n" + note + ".";
        }
    }
    if (!result.ok()) {
        Fail(caption, result.message);
        return std::nullopt;
    }
    // A warning does not undo success: it is shown, and the result is still returned.
    if (!result.warning.empty()) Fail(caption, result.warning);
    // A key file named in the result means that the key did the login, so the password at hand is
    // not reported as accepted.
    if (password && result.keyFile.empty()) passwords_.Accepted(board, *password);
    // Of the passphrases collected, the one for the key that logged in is reported; those for
    // other keys have proved nothing.
    if (auto used = options.keyPassphrases.find(result.keyFile); used != options.keyPassphrases.end())
        passwords_.PassphraseAccepted(board, used->first, used->second);
    return result;
}

void MailCommands::CmGetMail() {
    std::optional<transfer::Board> board = ChooseBoard(QString::fromLatin1(kGetMailCaption), false);
    if (!board) return;
    std::optional<transfer::TransferResult> got = Transfer(*board, false, {});
    if (!got) return;
    ShowStatus(ui::Text("Got %1 from %2").arg(Q(got->path.filename()), Q(board->name)));
    app_.OpenPacket(got->path.string());
}

// Prefers the board of the open packet and asks for one if there is no match. ofOpenPacket
// remembers which case it is, because saving and the later notice concern the open packet alone.
void MailCommands::CmSendReplies() {
    std::optional<transfer::Board> board = BoardOfOpenPacket();
    const bool ofOpenPacket = board.has_value();
    if (!board) board = ChooseBoard(QString::fromLatin1(kSendRepliesCaption), true);
    if (!board) return;
    std::filesystem::path replyPacket = transfer::ReplyPacketPathFor(*board);
    if (ofOpenPacket) {
        // The replies are written out first, so that the file sent holds the latest ones. If there
        // is no session or saving does not succeed, nothing is sent.
        if (app_.Session() == nullptr || !app_.Session()->SaveRepliesKeepingPacket()) return;
        // Replaces the path worked out from the board by the one the open packet itself uses.
        replyPacket = app_.Packet()->Replies().ReplyPacketPath();
    }
    if (!std::filesystem::exists(replyPacket)) {
        ui::MessageBox(app_.MainWindow(),
                       ui::Text("There is no reply packet %1 to send to %2: there are no replies.")
                           .arg(Q(replyPacket), Q(board->name)),
                       QString::fromLatin1(kSendRepliesCaption), ui::Icon::Information, ui::Buttons::Ok);
        return;
    }
    std::optional<transfer::TransferResult> sent = Transfer(*board, true, replyPacket);
    if (!sent) return;
    // The session is looked up again, as dialogs have run since the first test.
    if (ofOpenPacket && app_.Session() != nullptr) app_.Session()->RepliesSent();
    ShowStatus(ui::Text("The replies were sent to %1 and kept as %2").arg(Q(board->name), Q(sent->path)));
}

// Does not look for a reply packet itself, so the caller must know that one is waiting. The first
// matching board with a reply URL is named; with no match the status bar stays as it is.
void MailCommands::NoteWaitingReplies(const std::string& bbsId) {
    for (const transfer::Board& board : transfer::LoadBoards()) {
        if (board.replyUrl.empty() || !SameBbs(board, bbsId)) continue;
        ShowStatus(ui::Text("%1.REP waits to be sent to %2 (File, Send Replies)")
                       .arg(Q(packet::ReplyFileStem(bbsId)), Q(board.name)));
        return;
    }
}
