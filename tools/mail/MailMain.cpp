// zyvqwk-mail: fetches a board's packet or sends its reply packet, as the
// program's Get Mail and Send Replies do, for cron jobs and scripts. It reads
// the same settings and boards file; the password comes from the secret
// store or ~/.netrc, never from the command line.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/OneLine.h"
#include "tools/mail/ReplyCommands.h"
#include "platform/Version.h"
#include "platform/Leftovers.h"
#include "platform/Settings.h"
#include "transfer/Boards.h"
#include "transfer/Passwords.h"
#include "transfer/SshKeys.h"
#include "transfer/Transfer.h"

namespace {

using mail::kFailure;
using mail::kUsageError;

// Goes to standard error with the usage status for a wrong command line, but to standard output
// ahead of kHelp when --help asks for it.
constexpr char kUsage[] =
    "Usage: zyvqwk-mail get|send BOARD\n"
    "       zyvqwk-mail post PACKET.QWK --conference N --to NAME --subject TEXT --text-file FILE\n"
    "                        [--private] [--reply-to NUMBER]\n"
    "       zyvqwk-mail vote PACKET.QWK --message CONF:NUMBER (--up | --down | --answer K[,K...])\n"
    "       zyvqwk-mail areas PACKET.QWK [--subscribe N]... [--drop N]... [--reset N[:COUNT]]...\n";

constexpr char kHelp[] =
    "Fetches a board's QWK packet, adds to its reply packet, or sends that, without\n"
    "a window.\n"
    "\n"
    "  get BOARD    download the board's packet into \"Directories\"/\"QWKPackets\"\n"
    "               (or $XDG_DATA_HOME/zyvqwk/packets when that is empty) as BBSID.QWK,\n"
    "               keeping the previous one as BBSID.QW0, and print its path\n"
    "  send BOARD   upload the reply packet BBSID.REP that closing the packet in\n"
    "               Zyvqwk wrote (in \"Directories\"/\"ReplyPackets\", or beside the\n"
    "               packet), then move it into \"sent\" beside it and print its new path\n"
    "  post PACKET.QWK --conference N --to NAME --subject TEXT --text-file FILE\n"
    "               add a message (FILE is UTF-8) to the packet's reply packet;\n"
    "               --private makes it private, --reply-to NUMBER a reply\n"
    "  vote PACKET.QWK --message CONF:NUMBER --up | --down | --answer K[,K...]\n"
    "               vote on a message that has a Message-ID, or answer the poll of\n"
    "               that number (--answer 1 chooses its first answer)\n"
    "  areas PACKET.QWK [--subscribe N]... [--drop N]... [--reset N[:COUNT]]...\n"
    "               ask the board to send an area, stop sending it, or send its\n"
    "               newest COUNT messages again (all without COUNT)\n"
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
    "post, vote and areas write the reply packet where Zyvqwk keeps it\n"
    "(\"Directories\"/\"ReplyPackets\", or beside the packet), under the same board\n"
    "lock as the program, keeping every reply, vote and area change queued before.\n"
    "Votes go only to a packet with VOTING.DAT; area changes and UTF-8 messages only\n"
    "to a QWKE packet (one with TOREADER.EXT or HEADERS.DAT).\n"
    "\n"
    "Exit status: 0 on success; 1 when the transfer failed or could not start, or\n"
    "the board would refuse what was asked (a read-only area, an unknown\n"
    "conference, a vote on a message without a Message-ID, more answers than the\n"
    "poll allows, a character the packet cannot carry): one line on standard error\n"
    "with the reason; 2 for a wrong command line.\n";

using platform::OneLine;

// Returns the exit status, so that a caller can report and leave in one statement. OneLine keeps
// the promise in kHelp of a single line on standard error, even for a message put together from
// several sources.
int Fail(std::string_view message) {
    std::cerr << "zyvqwk-mail: " << OneLine(message) << '\n';
    return kFailure;
}

// Does get and send in one course: find and check the board, gather the password and keys,
// transfer, then report. Whatever can fail without the network is tested first, each with its own
// reason, and only a finished transfer puts anything on standard output.
int Run(bool get, const std::string& name) {
    platform::RemoveLeftovers(transfer::WorkingDirectories());
    std::optional<transfer::Board> board = transfer::FindBoard(name);
    if (!board) return Fail("there is no board named \"" + name + "\" in " + transfer::BoardsPath().string());
    if (platform::Status usable = transfer::CheckBoard(*board, !get); !usable) return Fail(usable.message());
    const std::string& url = get ? board->packetUrl : board->replyUrl;
    // Worked out for get as well, but used only by send.
    const std::filesystem::path replyPacket = transfer::ReplyPacketPathFor(*board);
    if (!get && !std::filesystem::exists(replyPacket))
        return Fail(board->name + ": there is no reply packet " + replyPacket.string() +
                    " to send (closing the board's packet in Zyvqwk writes it)");

    // The keeper holds a bare pointer to the store, so the store is declared first and thereby
    // destroyed last.
    std::unique_ptr<transfer::SecretStore> store = transfer::MakeDesktopSecretStore();
    transfer::PasswordKeeper keeper(store.get());
    std::optional<transfer::PasswordChoice> password = keeper.PasswordFor(*board, url, nullptr);
    // An sftp board logs in with its keys; a password is only tried after them.
    const std::vector<std::filesystem::path> keys =
        transfer::IsSftp(url) ? transfer::SshKeyFiles(*board) : std::vector<std::filesystem::path>{};
    // For a board that is not sftp the key list is empty, so a missing password ends the run here.
    // An sftp board with at least one key file goes on without one.
    if (!password && keys.empty()) {
        const std::string netrc = transfer::NetrcRefusal();
        // The reason ends in one of two ways: with what NetrcRefusal reports, or, when that is
        // empty, with advice on where to put a password.
        return Fail(board->name + ": no password for " + board->user + " at " + transfer::UrlHost(url) +
                    (netrc.empty() ? ": let Zyvqwk remember it (Options > Boards...) or add the host to ~/.netrc"
                                   : ": " + netrc));
    }

    transfer::TransferOptions options;
    if (password) options.password = password->password;
    // A key for which no passphrase is found is simply not entered in the map; that alone does not
    // stop the transfer.
    for (const std::filesystem::path& key : keys)
        if (auto passphrase = keeper.PassphraseFor(key.string(), nullptr))
            options.keyPassphrases[key.string()] = *passphrase;
    // Standard error is what counts, not standard output: progress still shows when a script
    // captures the printed path, and a cron log gets no control sequences.
    const bool terminal = ::isatty(STDERR_FILENO);
    // Captures board by reference, which holds because options is used only within this function.
    if (terminal)
        options.progress = [&](const transfer::Progress& progress) {
            // The carriage return goes back to the start of the line and ESC [K erases what is
            // right of the cursor, so a shorter text leaves no rest of a longer one.
            std::cerr << "\r" << board->name << ": " << transfer::DescribeProgress(progress) << "\033[K" << std::flush;
        };
    transfer::TransferResult result =
        get ? transfer::GetPacket(*board, options) : transfer::SendReplyPacket(*board, replyPacket, options);
    // Wipes the progress line, so that the error or warning below starts on an empty one.
    if (terminal) std::cerr << "\r\033[K" << std::flush;
    // Only adds advice to the message; whether the run failed is decided by ok() below.
    switch (result.outcome) {
        case transfer::Outcome::LoginDenied:
            // With keys alone no password was offered, so there is none to report to the keeper as
            // refused.
            if (!password) break;
            // The keeper learns which choice was denied, and its note, if it has one, is appended
            // to the reason.
            if (std::string note = keeper.Refused(*board, *password); !note.empty()) result.message += "; " + note;
            break;
        case transfer::Outcome::NotEncrypted:
            // Only the user agrees to that, once, in the program.
            result.message +=
                " (Zyvqwk's " + std::string(get ? "Get Mail" : "Send Replies") + " asks whether to send it anyway)";
            break;
        case transfer::Outcome::CertificateRefused:
            result.message +=
                " (Zyvqwk's " + std::string(get ? "Get Mail" : "Send Replies") + " shows the certificate)";
            break;
        default:
            break;
    }
    if (!result.ok()) return Fail(result.message);
    // A warning does not change the exit status: the transfer is done, and the path still follows.
    if (!result.warning.empty()) std::cerr << "zyvqwk-mail: " << OneLine(result.warning) << '\n';
    // The only thing Run writes to standard output, so a script can take the whole output as the
    // path: the fetched packet for get, the moved reply packet for send.
    std::cout << result.path.string() << '\n';
    return 0;
}

}  // namespace

// Tries the options that stand alone, then the commands that parse their own arguments, and last
// get and send, which take exactly one board name. Whatever fits none of these gets the usage
// text.
int main(int argc, char** argv) {
    // Counts only as the sole argument: "--help get" has an argc of 3 and ends at the usage text
    // below.
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::cout << kUsage << '\n' << kHelp;
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::cout << "Zyvqwk " << app::kVersion << "\n";
        return 0;
    }
    if (argc >= 2) {
        const std::string_view command = argv[1];
        // Starts behind the command word. With argc at least 2 the range is valid, and a bare
        // "post" hands over an empty list for the command itself to judge.
        const std::vector<std::string> args(argv + 2, argv + argc);
        if (command == "post") return mail::Post(args);
        if (command == "vote") return mail::Vote(args);
        if (command == "areas") return mail::Areas(args);
    }
    // The count is tested first, so argv[1] and argv[2] exist wherever they are read from here on.
    if (argc != 3 || (std::string_view(argv[1]) != "get" && std::string_view(argv[1]) != "send")) {
        std::cerr << kUsage;
        return kUsageError;
    }
    // Only get and send come this far, so anything that is not "get" is "send".
    return Run(std::string_view(argv[1]) == "get", argv[2]);
}
