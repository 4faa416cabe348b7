#pragma once
// MailCommands: Get Mail, Send Replies and the Boards dialog of the main
// frame, on the transfer module. It keeps the passwords the user typed for
// as long as the program runs (PasswordKeeper) and the desktop's secret store.
//
// Get Mail asks which board (the last one used selected), downloads its
// packet with TransferDlg and opens it as File > Open does. Send Replies
// writes and packs the open packet's replies through the session's closing
// path, uploads the reply packet, and on the server's confirmation the
// replies leave "Replies". Every failure is one box naming the board and
// the reason. A board that offers no TLS is used in clear only once the
// user agreed to it for that board; a refused certificate can be shown, and
// a self-signed one trusted for its board.
#include <memory>
#include <optional>
#include <string>

#include "transfer/Passwords.h"
#include "transfer/Transfer.h"

class TQWKApp;
class QString;

class MailCommands {
public:
    static constexpr char kGetMailCaption[] = "Get Mail";
    static constexpr char kSendRepliesCaption[] = "Send Replies";

    explicit MailCommands(TQWKApp& app);
    ~MailCommands();

    void CmBoards();
    void CmGetMail();
    void CmSendReplies();

    // Closing left a reply packet for a board with a reply URL: the status
    // bar says that it waits to be sent. Nothing when no board takes it.
    void NoteWaitingReplies(const std::string& bbsId);

    transfer::PasswordKeeper& Passwords() { return passwords_; }

private:
    std::optional<transfer::Board> ChooseBoard(const QString& caption, bool forSending);
    std::optional<transfer::Board> BoardOfOpenPacket() const;
    // Runs the transfer with its progress dialog; the box for a failure.
    std::optional<transfer::TransferResult> Transfer(const transfer::Board& board, bool sending,
                                                     const std::filesystem::path& replyPacket);
    // A board without TLS: asks whether its password may go in clear, and
    // keeps the agreement. False when the user said no.
    bool AgreeToClearPassword(transfer::Board& board, const std::string& why);
    // A refused certificate: offers to show it and, for a self-signed one,
    // to trust it by pinning its public key for the board. False when not.
    bool TrustCertificate(transfer::Board& board, const transfer::TransferResult& result);
    // Writes what the user agreed to into boards.ini.
    void Remember(const transfer::Board& board);
    void Fail(const char* caption, const std::string& message);
    void ShowStatus(const QString& text);

    TQWKApp& app_;
    std::unique_ptr<transfer::SecretStore> store_;
    transfer::PasswordKeeper passwords_;
};
