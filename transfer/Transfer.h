#pragma once
// Fetching a board's packet and sending its reply packet, on libcurl: one
// easy handle per transfer (CurlEasy), with callbacks for writing and for
// progress. Runs on any thread; the callbacks come on the calling thread.
//
// A packet is downloaded into a temporary file in the packet directory and
// takes the place of BBSID.QWK only when the whole answer has arrived and
// opens as a packet (packet::CheckOpensAsPacket); the packet it replaces is
// kept as BBSID.QW0. An answer that does not open is kept aside as
// BBSID-YYYYMMDD-HHMMSS.rejected, BBSID.QWK and BBSID.QW0 untouched. A
// download stops at the largest size ("Largest Download"), and one the
// server announces as larger than the disk's free space is not begun. A reply packet
// moves into "sent" beside it, as BBSID-YYYYMMDD-HHMMSS.REP (local time),
// only once the server has confirmed the whole upload. On any failure
// nothing on disk changes and the result says why, naming the board.
//
// Passwords go to libcurl as options, never inside a URL or an argument
// list; without one, libcurl looks in ~/.netrc (unless others may read it).
// TLS certificates and host names are verified against the system's
// certificate authorities or the board's CA file, or the board's pinned
// public key takes their place. sftp host keys are checked against
// ~/.ssh/known_hosts: a key not there yet is accepted only when askHostKey
// accepts it (and then written there when it says so), a key that differs
// from the one there is refused. An sftp login tries each of the board's
// keys (SshKeyFiles), then the password.
//
// ftp:// asks for TLS on the same connection (AUTH TLS) as the board's
// Encryption says, and no password is sent in clear unless the board's
// Encryption is None or the user agreed for a board that offers no TLS.
//
// http:// and https:// boards speak the web QWK protocol: the packet is a
// GET of the packet URL with the credentials on the first request (HTTP
// basic authentication); once it is stored, a POST of "received=LENGTH" to
// the packet URL tells the board to drop it; the reply packet is the body of
// a POST (application/octet-stream) to the reply URL. Redirects stay on the
// URL's scheme.
#include <map>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "transfer/Boards.h"
#include "transfer/Certificates.h"

namespace transfer {

// Where a transfer is, in order.
enum class Phase { Connecting, Securing, LoggingIn, Transferring, Acknowledging };

// "Connecting", "Securing the connection (TLS)", "Logging in", "Transferring",
// "Acknowledging the packet".
const char* PhaseText(Phase phase);

struct Progress {
    Phase phase = Phase::Connecting;
    std::uint64_t bytes = 0;   // moved so far
    std::uint64_t total = 0;   // 0 when the server did not say
    double bytesPerSecond = 0;
};

enum class HostKeyAnswer { Reject, AcceptOnce, AcceptAndRemember };

struct TransferOptions {
    // The password; nullopt: none given (libcurl then reads ~/.netrc).
    std::optional<std::string> password;
    // Called on the transferring thread, at least once a second.
    std::function<void(const Progress&)> progress;
    // Set (from any thread) to stop the transfer: it ends as cancelled.
    const std::atomic<bool>* cancel = nullptr;
    // A transfer that moves no byte for this long ends as a failure.
    long stallSeconds = 60;
    // sftp: a host that is not in known_hosts yet, with its key's fingerprint
    // ("SHA256:..."); without it such a host is refused.
    std::function<HostKeyAnswer(const std::string& host, const std::string& fingerprint)> askHostKey;
    // The largest download in bytes; 0: "Largest Download" of the settings.
    std::uint64_t largestDownload = 0;
    // sftp: the passphrases of encrypted keys, by key file.
    std::map<std::string, std::string> keyPassphrases;
};

enum class Outcome {
    Done,
    Cancelled,
    LoginDenied,
    // The board offers no TLS and the user has not agreed to send its
    // password in clear (Encryption "if offered"); nothing was sent.
    NotEncrypted,
    // The server's certificate was refused before anything was sent: its
    // host name, its certificate authority, or not the pinned key.
    CertificateRefused,
    Failed,
};

struct TransferResult {
    Outcome outcome = Outcome::Failed;
    std::string message;          // one line naming the board and the reason; empty when Done
    std::filesystem::path path;   // the packet stored, or the reply packet in "sent"
    std::uint64_t bytes = 0;
    std::optional<Certificate> certificate;  // the refused one, for CertificateRefused
    std::string keyFile;          // sftp: the key that logged in; empty when the password did
    // When Done: what the user should know, in one line (an accepted host
    // key that could not be remembered, a web board that did not take its
    // acknowledgement); else empty.
    std::string warning;

    bool ok() const { return outcome == Outcome::Done; }
};

// Fetches the board's packet into PacketPathFor(board).
TransferResult GetPacket(const Board& board, const TransferOptions& options);

// Uploads `replyPacket` to the board's reply URL, then moves it into "sent"
// beside it.
TransferResult SendReplyPacket(const Board& board, const std::filesystem::path& replyPacket,
                               const TransferOptions& options);


// "1.2 MB of 3.4 MB, 850 KB/s" (without "of ..." when the total is not known).
std::string DescribeProgress(const Progress& progress);

// "BBSID-YYYYMMDD-HHMMSS.REP" for the local time `when`.
std::string SentName(const Board& board, std::time_t when);
// "BBSID-YYYYMMDD-HHMMSS.rejected": a downloaded answer that is no packet.
std::string RejectedName(const Board& board, std::time_t when);

}  // namespace transfer
