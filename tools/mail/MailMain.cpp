// zyvqwk-mail: fetches a board's packet or sends its reply packet, as the
// program's Get Mail and Send Replies do, for cron jobs and scripts. It reads
// the same settings and boards file; the password comes from the secret
// store or ~/.netrc, never from the command line.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "platform/OneLine.h"
#include "platform/Version.h"
#include "platform/Leftovers.h"
#include "platform/Settings.h"
#include "transfer/Boards.h"
#include "transfer/Passwords.h"
#include "transfer/SshKeys.h"
#include "transfer/Transfer.h"

namespace {

constexpr int kFailure = 1;
constexpr int kUsageError = 2;

constexpr char kUsage[] = "Usage: zyvqwk-mail get|send BOARD\n";

constexpr char kHelp[] =
    "Fetches a board's QWK packet, or sends it the reply packet, without a window.\n"
    "\n"
    "  get BOARD    download the board's packet into \"Directories\"/\"QWKPackets\"\n"
    "               (or $XDG_DATA_HOME/zyvqwk/packets when that is empty) as BBSID.QWK,\n"
    "               keeping the previous one as BBSID.QW0, and print its path\n"
    "  send BOARD   upload the reply packet BBSID.REP that closing the packet in\n"
    "               Zyvqwk wrote (in \"Directories\"/\"ReplyPackets\", or beside the\n"
    "               packet), then move it into \"sent\" beside it and print its new path\n"
    "  --help       show this text\n"
    "  --version    show the version\n"
    "\n"
    "The boards are those of Options > Boards... in the program, kept in\n"
    "$XDG_CONFIG_HOME/zyvqwk/boards.ini. The password is taken from the desktop's\n"
    "secret store (for a board that remembers it) or from ~/.netrc (unless others\n"
    "may read that); it is never given on the command line, and never sent\n"
    "unencrypted unless the board's Encryption is \"none\" or you agreed to that\n"
    "for the board in the program. An sftp:// board logs in with the board's key\n"
    "file or the keys in ~/.ssh (a passphrase from the secret store), then the\n"
    "password; its host must be in ~/.ssh/known_hosts already: an unknown or\n"
    "changed host key is refused. Progress goes to standard error when that is a\n"
    "terminal.\n"
    "\n"
    "Exit status: 0 on success; 1 when the transfer failed or could not start (one\n"
    "line on standard error naming the board and the reason); 2 for a wrong command\n"
    "line.\n";

using platform::OneLine;

int Fail(std::string_view message) {
    std::cerr << "zyvqwk-mail: " << OneLine(message) << '\n';
    return kFailure;
}

int Run(bool get, const std::string& name) {
    platform::RemoveLeftovers(transfer::WorkingDirectories());
    std::optional<transfer::Board> board = transfer::FindBoard(name);
    if (!board) return Fail("there is no board named \"" + name + "\" in " + transfer::BoardsPath().string());
    if (platform::Status usable = transfer::CheckBoard(*board, !get); !usable) return Fail(usable.message());
    const std::string& url = get ? board->packetUrl : board->replyUrl;
    const std::filesystem::path replyPacket = transfer::ReplyPacketPathFor(*board);
    if (!get && !std::filesystem::exists(replyPacket))
        return Fail(board->name + ": there is no reply packet " + replyPacket.string() +
                    " to send (closing the board's packet in Zyvqwk writes it)");

    std::unique_ptr<transfer::SecretStore> store = transfer::MakeDesktopSecretStore();
    transfer::PasswordKeeper keeper(store.get());
    std::optional<transfer::PasswordChoice> password = keeper.PasswordFor(*board, url, nullptr);
    // An sftp board logs in with its keys; a password is only tried after them.
    const std::vector<std::filesystem::path> keys =
        transfer::IsSftp(url) ? transfer::SshKeyFiles(*board) : std::vector<std::filesystem::path>{};
    if (!password && keys.empty()) {
        const std::string netrc = transfer::NetrcRefusal();
        return Fail(board->name + ": no password for " + board->user + " at " + transfer::UrlHost(url) +
                    (netrc.empty() ? ": let Zyvqwk remember it (Options > Boards...) or add the host to ~/.netrc"
                                   : ": " + netrc));
    }

    transfer::TransferOptions options;
    if (password) options.password = password->password;
    for (const std::filesystem::path& key : keys)
        if (auto passphrase = keeper.PassphraseFor(key.string(), nullptr)) options.keyPassphrases[key.string()] = *passphrase;
    const bool terminal = ::isatty(STDERR_FILENO);
    if (terminal)
        options.progress = [&](const transfer::Progress& progress) {
            std::cerr << "\r" << board->name << ": " << transfer::DescribeProgress(progress) << "\033[K" << std::flush;
        };
    transfer::TransferResult result =
        get ? transfer::GetPacket(*board, options) : transfer::SendReplyPacket(*board, replyPacket, options);
    if (terminal) std::cerr << "\r\033[K" << std::flush;
    switch (result.outcome) {
        case transfer::Outcome::LoginDenied:
            if (!password) break;
            if (std::string note = keeper.Refused(*board, *password); !note.empty()) result.message += "; " + note;
            break;
        case transfer::Outcome::NotEncrypted:
            // Only the user agrees to that, once, in the program.
            result.message += " (Zyvqwk's " + std::string(get ? "Get Mail" : "Send Replies") +
                              " asks whether to send it anyway)";
            break;
        case transfer::Outcome::CertificateRefused:
            result.message += " (Zyvqwk's " + std::string(get ? "Get Mail" : "Send Replies") + " shows the certificate)";
            break;
        default:
            break;
    }
    if (!result.ok()) return Fail(result.message);
    if (!result.warning.empty()) std::cerr << "zyvqwk-mail: " << OneLine(result.warning) << '\n';
    std::cout << result.path.string() << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::cout << kUsage << '\n' << kHelp;
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::cout << "Zyvqwk " << app::kVersion << "\n";
        return 0;
    }
    if (argc != 3 || (std::string_view(argv[1]) != "get" && std::string_view(argv[1]) != "send")) {
        std::cerr << kUsage;
        return kUsageError;
    }
    return Run(std::string_view(argv[1]) == "get", argv[2]);
}
