/*
 * Fetches a packet from a board and uploads a reply packet to it over FTP, FTPS, SFTP, HTTP or
 * HTTPS, using one libcurl easy handle per transfer. Each transfer fills a Job, lets SetCommon
 * register it with the libcurl callbacks, and then runs. A callback can only tell libcurl to stop,
 * so it leaves the reason in the Job, and CurlFailure afterwards turns those fields and the curl
 * code into a message. A download goes to a hidden temporary file beside its target and is renamed
 * into place only once it is on disk and opens as a packet; web boards are then told its length. A
 * reply packet is moved into a "sent" directory after the server has taken all of it.
 */
#include "transfer/Transfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "packet/UnpackJob.h"
#include "packet/ReplyPacket.h"
#include "platform/Files.h"
#include "platform/Leftovers.h"
#include "platform/Settings.h"
#include "transfer/CurlEasy.h"
#include "transfer/Passwords.h"
#include "transfer/SshKeys.h"

namespace transfer {
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Other stands for a URL whose scheme is not in ProtocolOf's table. It gets neither the web nor
// the FTP options, and libcurl decides what becomes of it.
enum class Protocol { Ftp, Ftps, Sftp, Http, Https, Other };

Protocol ProtocolOf(std::string_view url) {
    const std::pair<const char*, Protocol> schemes[] = {{"ftp://", Protocol::Ftp},   {"ftps://", Protocol::Ftps},
                                                        {"sftp://", Protocol::Sftp}, {"http://", Protocol::Http},
                                                        {"https://", Protocol::Https}};
    for (const auto& [prefix, protocol] : schemes)
        if (platform::EqualNoCase(url.substr(0, std::strlen(prefix)), prefix)) return protocol;
    return Protocol::Other;
}

// For these two the HTTP status, not only the curl code, decides whether a transfer succeeded.
bool IsWeb(Protocol protocol) { return protocol == Protocol::Http || protocol == Protocol::Https; }

// Everything the callbacks of one transfer share.
struct Job {
    // The Job owns neither these pointers nor `easy` and `fd`; they must stay valid for as long as
    // libcurl can call back.
    const TransferOptions* options = nullptr;
    const Board* board = nullptr;
    // Chooses which of libcurl's two pairs of counters and which speed are reported, and turns off
    // the size checks meant for downloads.
    bool upload = false;
    Protocol protocol = Protocol::Other;
    bool tls = false;  // the connection is to be secured with TLS
    // Moves only forward during a transfer: PhaseOf takes the later of this one and the one the
    // timers show.
    Phase phase = Phase::Connecting;
    Clock::time_point lastReport{};
    CurlEasy* easy = nullptr;

    // Download: the temporary file, the first write error, the cap on its
    // size, and what stopped it early (a size past the cap, or more than the
    // disk has free).
    int fd = -1;
    int writeError = 0;
    // Must be set before a download, as OnWrite compares every block with it. Uploads and
    // acknowledgements leave it 0, which makes RoomFor pass them.
    std::uint64_t largest = 0;
    fs::path directory;
    // Set by the first announced size, so that the file system is not queried again on every
    // progress call.
    bool sizeChecked = false;
    std::uint64_t tooLarge = 0;  // the size that went past the cap
    // Set together by RoomFor. CurlFailure takes a `needed` other than 0 as the sign that the disk
    // was too small.
    std::uint64_t needed = 0, available = 0;
    // Upload: the reply packet and the first read error.
    int readError = 0;
    // Bytes written to the file in a download, or read from it in an upload. PerformLogin also
    // uses it to tell whether data has already moved.
    std::uint64_t bytes = 0;
    std::string knownHosts;  // ~/.ssh/known_hosts of this transfer's $HOME
    // Web boards: the last status line ("HTTP/1.1 200 OK") and redirect.
    std::string statusLine;
    std::string location;
    // The server certificate of the first TLS connection.
    std::optional<Certificate> peer;


    // sftp: the host key met, what became of it, and the keys tried.
    enum class HostKey { Checked, Unknown, Changed, Declined } hostKey = HostKey::Checked;
    // Host and port are taken from the URL by SetCommon, and name the board in the host key
    // question and in the known_hosts line.
    std::string host;
    long port = 22;
    std::string fingerprint;
    std::string accepted;      // the fingerprint accepted for this transfer
    std::string rememberError; // why an accepted key could not be written to known_hosts
    // Only keys whose login was refused, in the order tried; SshLoginRefused lists them.
    std::vector<fs::path> triedKeys;
};

// The result is 0 as long as no answer has come, and callers rely on that to tell "no answer" from
// a bad status.
long ResponseCode(const CurlEasy& easy) {
    long response = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &response);
    return response;
}

bool Succeeded(long status) { return status >= 200 && status <= 299; }

// The phase libcurl's timers show: each is set once its step is done.
Phase PhaseOf(const Job& job) {
    // The acknowledgement is a transfer of its own whose timers begin at 0; without this line it
    // would be judged by them instead of keeping its own phase.
    if (job.phase == Phase::Acknowledging) return job.phase;
    curl_off_t connected = 0, secured = 0, ready = 0;
    curl_easy_getinfo(job.easy->get(), CURLINFO_CONNECT_TIME_T, &connected);
    curl_easy_getinfo(job.easy->get(), CURLINFO_APPCONNECT_TIME_T, &secured);
    curl_easy_getinfo(job.easy->get(), CURLINFO_PRETRANSFER_TIME_T, &ready);
    // Starts from the last phase and falls back to the earliest step whose timer is still 0. With
    // TLS, a connect time of 5000 and a secure time of 0 give Securing; without TLS that step is
    // passed over and the same timers give LoggingIn.
    Phase phase = Phase::Transferring;
    if (connected == 0) phase = Phase::Connecting;
    else if (job.tls && secured == 0) phase = Phase::Securing;
    else if (ready == 0) phase = Phase::LoggingIn;
    // An sftp login may take several connections, each starting its timers anew; the maximum keeps
    // the display from jumping back. It depends on the enumerators of Phase being declared in the
    // order of the steps.
    return std::max(phase, job.phase);
}

Progress ProgressOf(const Job& job, curl_off_t now, curl_off_t total) {
    Progress progress;
    progress.phase = job.phase;
    progress.bytes = static_cast<std::uint64_t>(now);
    // A total of 0 means that the size is not known; DescribeProgress then leaves out the "of"
    // part.
    progress.total = total > 0 ? static_cast<std::uint64_t>(total) : 0;
    curl_off_t speed = 0;
    curl_easy_getinfo(job.easy->get(), job.upload ? CURLINFO_SPEED_UPLOAD_T : CURLINFO_SPEED_DOWNLOAD_T,
                      &speed);
    progress.bytesPerSecond = static_cast<double>(speed);
    return progress;
}

// False when a download the server announced as `total` bytes cannot be
// taken: past the cap, or more than the disk has free.
bool RoomFor(Job& job, curl_off_t total) {
    // A total of 0 or less means no size is known yet. That case does not set sizeChecked, so the
    // check still happens once a size arrives.
    if (job.upload || job.largest == 0 || job.sizeChecked || total <= 0) return true;
    job.sizeChecked = true;
    const auto size = static_cast<std::uint64_t>(total);
    if (size > job.largest) {
        job.tooLarge = size;
        return false;
    }
    struct statvfs disk;
    if (::statvfs(job.directory.c_str(), &disk) == 0) {
        // The bytes already written have been taken from the free space, so they are added back
        // before the whole size is compared. With 95 MB free and 10 MB of a 100 MB packet written,
        // 105 MB count as free and the packet fits. When statvfs fails the download goes on, and a
        // full disk then shows up as a write error.
        const std::uint64_t free = static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize + job.bytes;
        if (size > free) {
            job.needed = size;
            job.available = free;
            return false;
        }
    }
    return true;
}

// A result other than 0 makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK. Cancelling
// and the room check come before the test for a progress receiver, so both work without one.
int OnProgress(void* data, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
    Job& job = *static_cast<Job*>(data);
    if (job.options->cancel && job.options->cancel->load()) return 1;
    if (!RoomFor(job, dlTotal)) return 1;
    if (!job.options->progress) return 0;
    const Phase phase = PhaseOf(job);
    Clock::time_point now = Clock::now();
    // Reports at most every 100 ms, except that a new phase is reported at once. A skipped report
    // loses nothing, because libcurl's counts are running totals.
    if (phase == job.phase && now - job.lastReport < std::chrono::milliseconds(100)) return 0;
    job.phase = phase;
    job.lastReport = now;
    job.options->progress(job.upload ? ProgressOf(job, ulNow, ulTotal) : ProgressOf(job, dlNow, dlTotal));
    return 0;
}

std::size_t OnWrite(char* bytes, std::size_t size, std::size_t count, void* data) {
    Job& job = *static_cast<Job*>(data);
    const std::size_t length = size * count;
    // A web board's error page is not the packet: the transfer stops, and
    // the status line says why.
    if (IsWeb(job.protocol) && !Succeeded(ResponseCode(*job.easy))) return 0;
    // Catches answers whose size was not announced or was announced wrongly. The test comes before
    // writing: with a cap of 1,048,576 and 1,040,000 bytes stored, a block of 16,384 would make
    // 1,056,384, so none of it is written and that sum goes into tooLarge.
    if (job.bytes + length > job.largest) {
        job.tooLarge = job.bytes + length;
        return 0;  // curl ends the transfer with CURLE_WRITE_ERROR
    }
    // write() may take only part of a block, so the loop goes on with the rest; a call interrupted
    // by a signal is repeated.
    for (std::size_t done = 0; done < length;) {
        ssize_t n = ::write(job.fd, bytes + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno. ENOSPC stands in for it, because CurlFailure
            // recognises a write error by a value other than 0.
            job.writeError = n < 0 ? errno : ENOSPC;
            return 0;  // curl ends the transfer with CURLE_WRITE_ERROR
        }
        done += static_cast<std::size_t>(n);
    }
    job.bytes += length;
    return length;
}

// The body of an answer that is not a packet (a web board's answer to a POST).
std::size_t OnDiscard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// libcurl hands over one header line per call, not ended by a NUL, hence the view with an explicit
// length. With redirects the headers of each answer pass through here, and the later status line
// replaces the earlier one.
std::size_t OnHeader(char* bytes, std::size_t size, std::size_t count, void* data) {
    Job& job = *static_cast<Job*>(data);
    std::string_view line(bytes, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // Cut to 200 characters, since the server chooses the text and it ends up in a message for the
    // user.
    if (line.substr(0, 5) == "HTTP/") job.statusLine.assign(line.substr(0, 200));
    constexpr std::string_view kLocation = "location:";
    if (line.size() > kLocation.size() && platform::EqualNoCase(line.substr(0, kLocation.size()), kLocation)) {
        std::string_view value = line.substr(kLocation.size());
        // A value of blanks only makes find_first_not_of return npos; the minimum turns that into
        // the value's length, which leaves an empty string instead of removing past the end.
        value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
        job.location.assign(value);
    }
    // The full count, including the line end stripped above: any other number would make libcurl
    // fail the transfer.
    return size * count;
}

// A return of 0 at the end of the file tells libcurl that the body is complete.
std::size_t OnRead(char* buffer, std::size_t size, std::size_t count, void* data) {
    Job& job = *static_cast<Job*>(data);
    for (;;) {
        ssize_t n = ::read(job.fd, buffer, size * count);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // The abort reaches CurlFailure as CURLE_ABORTED_BY_CALLBACK, the same code as a
            // cancelled transfer; this errno tells the two apart.
            job.readError = errno;
            return CURL_READFUNC_ABORT;
        }
        job.bytes += static_cast<std::size_t>(n);
        return static_cast<std::size_t>(n);
    }
}

// Decides whether an sftp connection goes on, before any login. The fingerprint and the reason for
// a refusal stay in the Job for HostKeyRefused to put into words.
int OnHostKey(CURL*, const curl_khkey*, const curl_khkey* found, curl_khmatch match, void* data) {
    Job& job = *static_cast<Job*>(data);
    if (match == CURLKHMATCH_OK) return CURLKHSTAT_FINE;
    if (!found || !found->key) return CURLKHSTAT_REJECT;
    const std::string raw = RawHostKey(found->key, found->len);
    job.fingerprint = SshFingerprint(raw);
    // A key that differs from the recorded one is refused without asking; the question is only for
    // hosts that have no entry.
    if (match != CURLKHMATCH_MISSING) {
        job.hostKey = Job::HostKey::Changed;
        return CURLKHSTAT_REJECT;
    }
    // A key accepted for this transfer is not asked again on its next login.
    if (!job.accepted.empty() && job.accepted == job.fingerprint) return CURLKHSTAT_FINE;
    if (!job.options->askHostKey) {
        job.hostKey = Job::HostKey::Unknown;
        return CURLKHSTAT_REJECT;
    }
    // The transfer waits inside this callback until the answer is there.
    switch (job.options->askHostKey(job.host, job.fingerprint)) {
        case HostKeyAnswer::AcceptAndRemember:
            // Written by us, as one more line: libcurl's own writing would
            // rewrite the whole file without the lines it does not understand.
            if (job.knownHosts.empty()) {
                job.rememberError = "there is no home directory";
            } else if (auto remembered = RememberHostKey(job.knownHosts, job.host, job.port, raw); !remembered) {
                // Failing to record the key does not undo the user's consent: the transfer goes
                // on, and the text comes back as the result's warning.
                job.rememberError = remembered.message();
            }
            [[fallthrough]];
        case HostKeyAnswer::AcceptOnce:
            job.accepted = job.fingerprint;
            return CURLKHSTAT_FINE;
        case HostKeyAnswer::Reject: break;
    }
    job.hostKey = Job::HostKey::Declined;
    return CURLKHSTAT_REJECT;
}

CURLcode OnSslContext(CURL*, void* context, void* data) {
    // Passes the address of job.peer, from which CurlFailure takes the certificate to hand back
    // with a refusal.
    KeepServerCertificate(context, &static_cast<Job*>(data)->peer);
    return CURLE_OK;
}

// The path is empty when HOME is unset or empty, so callers must test it before use.
fs::path HomeFile(const char* name) {
    const char* home = std::getenv("HOME");
    return home && *home ? fs::path(home) / name : fs::path();
}

// The options every transfer of a board has.
void SetCommon(CurlEasy& easy, Job& job, const std::string& url) {
    // `options` and `board` must already be in the Job. This fills protocol, tls, host and port,
    // which the callbacks and the callers' own option settings read afterwards, so it has to come
    // before both.
    const TransferOptions& options = *job.options;
    const Board& board = *job.board;
    job.protocol = ProtocolOf(url);
    job.tls = job.protocol == Protocol::Ftps || job.protocol == Protocol::Https ||
              (job.protocol == Protocol::Ftp && board.encryption != Encryption::None);
    easy.Set(CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process when
    // other threads are running.
    easy.Set(CURLOPT_NOSIGNAL, 1L);
    easy.Set(CURLOPT_PROTOCOLS_STR, "ftp,ftps,sftp,http,https");
    // A password given by the caller wins over ~/.netrc, which is consulted only when NetrcRefusal
    // returns an empty text.
    if (options.password) {
        easy.Set(CURLOPT_USERNAME, board.user.c_str());
        easy.Set(CURLOPT_PASSWORD, options.password->c_str());
    } else if (NetrcRefusal().empty()) {
        // The login and the password both come from the host's ~/.netrc
        // entry: with a user name given, libcurl 7.88 does not look there.
        easy.Set(CURLOPT_NETRC, static_cast<long>(CURL_NETRC_OPTIONAL));
    }
    if (IsWeb(job.protocol)) {
        // Web boards answer 403 to a request without credentials, not a
        // challenge: basic authentication goes with the first request.
        easy.Set(CURLOPT_HTTPAUTH, static_cast<unsigned long>(CURLAUTH_BASIC));
        easy.Set(CURLOPT_HEADERFUNCTION, &OnHeader);
        easy.Set(CURLOPT_HEADERDATA, &job);
    } else {
        // Left off for web boards: their status is judged here and in the callbacks, so the
        // message can quote the board's own status line.
        easy.Set(CURLOPT_FAILONERROR, 1L);
    }
    if (job.protocol == Protocol::Ftp) {
        long level = CURLUSESSL_NONE;
        // CURLUSESSL_ALL ends the transfer with CURLE_USE_SSL_FAILED when the server refuses TLS,
        // while CURLUSESSL_TRY goes on in clear. CurlFailure reports that code as NotEncrypted for
        // IfOffered and as a plain failure for Required.
        if (board.encryption == Encryption::Required) level = CURLUSESSL_ALL;
        // Until the user agreed to send the password in clear, a board
        // without TLS ends the transfer before the login.
        if (board.encryption == Encryption::IfOffered) level = board.clearPasswordAgreed ? CURLUSESSL_TRY : CURLUSESSL_ALL;
        easy.Set(CURLOPT_USE_SSL, level);
    }
    // The same number of seconds limits connecting and, below, any stretch slower than one byte
    // per second. There is no limit on the total time, so a large packet on a slow line can still
    // finish.
    easy.Set(CURLOPT_CONNECTTIMEOUT, options.stallSeconds);
    easy.Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    easy.Set(CURLOPT_LOW_SPEED_TIME, options.stallSeconds);
    // Progress calls are off by default in libcurl; without this line OnProgress would not run,
    // and neither cancelling nor the room check would work.
    easy.Set(CURLOPT_NOPROGRESS, 0L);
    easy.Set(CURLOPT_XFERINFOFUNCTION, &OnProgress);
    easy.Set(CURLOPT_XFERINFODATA, &job);
    if (!board.pinnedPublicKey.empty()) {
        // The user trusted this key (a self-signed certificate): it takes
        // the place of the certificate authority and host name checks, and
        // libcurl compares it before anything is sent.
        easy.Set(CURLOPT_PINNEDPUBLICKEY, board.pinnedPublicKey.c_str());
        easy.Set(CURLOPT_SSL_VERIFYPEER, 0L);
        easy.Set(CURLOPT_SSL_VERIFYHOST, 0L);
    } else if (!board.caFile.empty()) {
        // Used only when no key is pinned. With neither set, libcurl's default certificate
        // authorities apply.
        easy.Set(CURLOPT_CAINFO, board.caFile.c_str());
    }
    // Only a libcurl on OpenSSL takes this; elsewhere a refused certificate
    // is just not shown.
    if (easy.TrySet(CURLOPT_SSL_CTX_FUNCTION, &OnSslContext) == CURLE_OK) easy.Set(CURLOPT_SSL_CTX_DATA, &job);
    job.knownHosts = HomeFile(".ssh/known_hosts").string();
    if (!job.knownHosts.empty()) easy.Set(CURLOPT_SSH_KNOWNHOSTS, job.knownHosts.c_str());
    easy.Set(CURLOPT_SSH_KEYFUNCTION, &OnHostKey);
    easy.Set(CURLOPT_SSH_KEYDATA, &job);
    job.host = UrlHost(url);
    job.port = UrlPort(url);
}

// Runs the transfer. An sftp login tries each key of the board on its own
// connection, then the password (or the ~/.netrc entry) on one more;
// `*keyUsed` gets the key that logged in.
CURLcode PerformLogin(CurlEasy& easy, Job& job, const Board& board, const std::string& url, fs::path* keyUsed) {
    if (!IsSftp(url)) return easy.Perform();
    const TransferOptions& options = *job.options;
    CURLcode code = CURLE_LOGIN_DENIED;
    for (const fs::path& key : SshKeyFiles(board)) {
        // One method and one key per connection, so that a refusal can be put down to exactly this
        // key.
        easy.Set(CURLOPT_SSH_AUTH_TYPES, static_cast<long>(CURLSSH_AUTH_PUBLICKEY));
        easy.Set(CURLOPT_USERNAME, board.user.c_str());
        easy.Set(CURLOPT_SSH_PRIVATE_KEYFILE, key.c_str());
        auto passphrase = options.keyPassphrases.find(key.string());
        // nullptr clears the passphrase an earlier key left on the handle.
        easy.Set(CURLOPT_KEYPASSWD, passphrase == options.keyPassphrases.end() ? nullptr : passphrase->second.c_str());
        code = easy.Perform();
        // Only a refused login before any data moves on to the next key. Other errors would not be
        // cured by another key, and once bytes have passed through the file descriptor a second
        // run would continue from its current position instead of the start.
        if (code != CURLE_LOGIN_DENIED || job.bytes > 0) {
            if (code == CURLE_OK) *keyUsed = key;
            return code;
        }
        job.triedKeys.push_back(key);
    }
    // With neither a password nor a ~/.netrc entry, one more connection could not succeed, so the
    // last key's refusal is the answer. If no key was tried, the connection below is still made,
    // and its result is reported.
    if (!options.password && !job.triedKeys.empty() && !NetrcHasEntry(board, url)) return code;
    easy.Set(CURLOPT_SSH_AUTH_TYPES, static_cast<long>(CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD));
    // nullptr takes back the user name set for the keys, so that libcurl looks up both login and
    // password in ~/.netrc.
    easy.Set(CURLOPT_USERNAME, options.password ? board.user.c_str() : nullptr);
    return easy.Perform();
}

// Why an sftp login was refused, naming what was tried.
std::string SshLoginRefused(const Job& job, const std::string& curlSays) {
    std::string tried;
    for (const fs::path& key : job.triedKeys) {
        tried += (tried.empty() ? "" : ", ") + key.string();
        // For two keys /k/a, encrypted and without a passphrase, and /k/b, with a password given,
        // the text lists "/k/a (no passphrase), /k/b; then the password".
        if (!job.options->keyPassphrases.contains(key.string()) && SshKeyIsEncrypted(key)) tried += " (no passphrase)";
    }
    return "the board refused the login (keys tried: " + (tried.empty() ? std::string("none") : tried) +
           (job.options->password ? "; then the password" : "; no password given") + ") (" + curlSays + ")";
}

// Why a host key was refused, with its fingerprint.
std::string HostKeyRefused(const Job& job) {
    // Callers test for Checked first, as that state has no refusal to describe and gives an empty
    // text.
    const std::string key = job.host + "'s host key " + job.fingerprint;
    switch (job.hostKey) {
        case Job::HostKey::Changed:
            return key + " differs from the one in " + job.knownHosts +
                   ": the key has changed, or another machine answers; if the board has changed its key, remove the old line";
        case Job::HostKey::Unknown:
            return key + " is not in " + (job.knownHosts.empty() ? std::string("~/.ssh/known_hosts") : job.knownHosts) +
                   ": accept it once in Zyvqwk (Get Mail) or with ssh";
        case Job::HostKey::Declined:
            return key + " was not accepted";
        case Job::HostKey::Checked: break;
    }
    return {};
}

std::string Megabytes(std::uint64_t bytes) {
    // Rounds up, so that a small size does not show as 0 MB: 1 byte gives 1 MB, 1,048,576 bytes
    // give 1 MB, and one byte more gives 2 MB.
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
}

TransferResult Failure(Outcome outcome, const std::string& prefix, const std::string& reason) {
    TransferResult result;
    result.outcome = outcome;
    result.message = prefix + reason;
    return result;
}

// The parenthesis is left open on purpose: each use appends the server's or libcurl's words and
// the closing one.
constexpr char kRefusedLogin[] = "the board refused the user name or password (";

// Before connecting: a board whose password would go in clear over http://.
std::optional<TransferResult> RefusedInClear(const Board& board, const std::string& url, const std::string& prefix) {
    // Having no value means that the transfer may go ahead. FTP is let through here because
    // whether the server offers TLS is known only after connecting; the level set in SetCommon
    // deals with it then.
    if (ProtocolOf(url) != Protocol::Http || board.encryption == Encryption::None ||
        (board.encryption == Encryption::IfOffered && board.clearPasswordAgreed))
        return std::nullopt;
    if (board.encryption == Encryption::Required)
        return Failure(Outcome::Failed, prefix,
                       "http:// sends the password unencrypted and the board's Encryption is \"required\"; "
                       "nothing was sent (use https://, or choose \"if offered\" in Options, Boards)");
    return Failure(Outcome::NotEncrypted, prefix,
                   "http:// offers no TLS, so the password would travel unencrypted; nothing was sent");
}

// The outcome of curl's part, with the reason in words.
TransferResult CurlFailure(const CurlEasy& easy, CURLcode code, const Job& job, const std::string& prefix,
                           const std::string& url, const fs::path& file) {
    const std::string curlSays = easy.Reason(code);
    // The reasons the callbacks left come first: libcurl reports these two stops only as a general
    // write error or abort, which would say nothing about the size.
    if (job.tooLarge)
        return Failure(Outcome::Failed, prefix,
                       "the board's answer is larger than " + Megabytes(job.largest) +
                           ", the largest download (\"Largest Download\" in [Boards] of zyvqwk.ini); nothing was kept");
    if (job.needed)
        return Failure(Outcome::Failed, prefix,
                       "the packet (" + Megabytes(job.needed) + ") does not fit in " + job.directory.string() + " (" +
                           Megabytes(job.available) + " free); nothing was kept");
    const long response = ResponseCode(easy);
    // A response of 0 means that no HTTP answer came, so the curl code has to explain the failure.
    // A redirect to a refused scheme also carries a 3xx status, but is left to its own case in the
    // switch, which names the destination.
    if (IsWeb(job.protocol) && response != 0 && !Succeeded(response) && code != CURLE_UNSUPPORTED_PROTOCOL) {
        const std::string status = job.statusLine.empty() ? "HTTP " + std::to_string(response) : job.statusLine;
        // 403 counts as a refused login too, because web boards send it in place of a 401
        // challenge.
        if (response == 401 || response == 403) return Failure(Outcome::LoginDenied, prefix, kRefusedLogin + status + ")");
        if (response == 404 && !job.upload)
            return Failure(Outcome::Failed, prefix, "no packet is waiting at " + DisplayUrl(url) + " (" + status + ")");
        return Failure(Outcome::Failed, prefix, "the board answered \"" + status + "\"");
    }
    auto certificateRefused = [&](const std::string& why) {
        TransferResult result = Failure(Outcome::CertificateRefused, prefix, why + "; nothing was sent");
        // The certificate goes back with the refusal so that the caller has it at hand; it is
        // empty when none was captured.
        result.certificate = job.peer;
        return result;
    };
    switch (code) {
        case CURLE_ABORTED_BY_CALLBACK:  // also a reply packet that could not be read
            if (job.readError) return Failure(Outcome::Failed, prefix, platform::DescribeError("cannot read", file, job.readError));
            return Failure(Outcome::Cancelled, prefix, "cancelled");
        case CURLE_LOGIN_DENIED:
            if (IsSftp(url)) return Failure(Outcome::LoginDenied, prefix, SshLoginRefused(job, curlSays));
            return Failure(Outcome::LoginDenied, prefix, kRefusedLogin + curlSays + ")");
        case CURLE_REMOTE_FILE_NOT_FOUND:
            return Failure(Outcome::Failed, prefix, "no packet is waiting at " + DisplayUrl(url) + " (" + curlSays + ")");
        case CURLE_OPERATION_TIMEDOUT:
            return Failure(Outcome::Failed, prefix,
                           "nothing arrived for " + std::to_string(job.options->stallSeconds) + " seconds (" + curlSays + ")");
        case CURLE_WRITE_ERROR:
            if (job.writeError) return Failure(Outcome::Failed, prefix, platform::DescribeError("cannot write", file, job.writeError));
            break;
        case CURLE_USE_SSL_FAILED:
            if (job.board->encryption == Encryption::IfOffered)
                return Failure(Outcome::NotEncrypted, prefix,
                               "the board offers no TLS (it refused AUTH TLS), so the password would travel "
                               "unencrypted; nothing was sent");
            return Failure(Outcome::Failed, prefix,
                           "the board offers no TLS (it refused AUTH TLS) and its Encryption is \"required\"; nothing "
                           "was sent (choose \"if offered\" in Options, Boards to be asked about sending the password "
                           "unencrypted)");
        case CURLE_PEER_FAILED_VERIFICATION: {
            if (job.hostKey != Job::HostKey::Checked) return Failure(Outcome::Failed, prefix, HostKeyRefused(job));
            // Which check failed: the certificate's names, its chain (a
            // result of 1 is no chain error, but libcurl's host check), or both.
            long verify = 0;
            curl_easy_getinfo(easy.get(), CURLINFO_SSL_VERIFYRESULT, &verify);
            const std::string host = UrlHost(url);
            // With a captured certificate its names are compared directly. Without one, a clean
            // chain result leaves the host name as the likely cause. A result of 18 for a
            // certificate that names the host gives only the "not signed by" part; a result of 0
            // with no certificate gives only the host name part.
            const bool otherHost = job.peer ? !CertificateNamesHost(*job.peer, host) : verify <= 1;
            const bool chain = verify > 1;
            std::string why = "the server's certificate is ";
            if (otherHost) why += "not for the host name " + host;
            if (otherHost && chain) why += ", and ";
            if (chain) why += "not signed by a certificate authority this computer trusts (" + VerifyErrorText(verify) + ")";
            if (!otherHost && !chain) why += "refused (" + curlSays + ")";
            return certificateRefused(why);
        }
        case CURLE_SSL_CACERT_BADFILE:
            return Failure(Outcome::Failed, prefix,
                           "the board's CA File " + job.board->caFile + " cannot be read (" + curlSays +
                               "); nothing was sent");
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
            return certificateRefused("the server's public key is not the one trusted for this board (a new "
                                      "certificate, or another server)");
        case CURLE_UNSUPPORTED_PROTOCOL:
            // A redirect was met, so the unsupported scheme is the destination's; without one the
            // URL itself is at fault, and libcurl's own words are used.
            if (!job.location.empty())
                return Failure(Outcome::Failed, prefix,
                               "the board sent the request on to " + DisplayUrl(job.location) +
                                   ", another scheme than the URL's; that is refused");
            break;
        default:
            break;
    }
    return Failure(Outcome::Failed, prefix, curlSays);
}

// Removes a temporary file unless it was given its place.
class TemporaryFile {
public:
    explicit TemporaryFile(fs::path path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const fs::path& path() const { return path_; }
    // To be called once the file has been renamed, since the old path is then no longer ours to
    // delete. It empties path(), so whoever still needs the name must copy it first.
    void Release() { path_.clear(); }

private:
    fs::path path_;
};

// Owns a descriptor, with -1 for none, and closes it at most once.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Hands back close()'s result, because some file systems report a failed write only there. The
    // descriptor is forgotten even on failure, so the destructor does not close the number again.
    int Close() {
        int result = fd_ >= 0 ? ::close(fd_) : 0;
        fd_ = -1;
        return result;
    }
    void Reset(int fd) {
        Close();
        fd_ = fd;
    }

private:
    int fd_;
};

bool Exists(const fs::path& path) {
    struct stat st;
    // lstat does not follow links, so a symbolic link that points nowhere still counts as a taken
    // name.
    return ::lstat(path.c_str(), &st) == 0;
}

// Moves `file` into `directory` as `name`, or "STEM-N.EXT" (N from 2) when
// that is taken, never replacing a file; 0, or the errno of the failure.
int MoveUnderFreshName(const fs::path& file, const fs::path& directory, const std::string& name, fs::path* moved) {
    // `name` needs a dot: from the second try on, name.substr(dot) would throw without one. The
    // names built by Stamped get it from their extension.
    const std::size_t dot = name.rfind('.');
    int why = EEXIST;
    // "A.REP" is tried first, then "A-2.REP" and so on up to "A-100.REP"; if all are taken the
    // result is EEXIST.
    for (int n = 1; n <= 100; ++n) {
        fs::path candidate =
            directory / (n == 1 ? name : name.substr(0, dot) + "-" + std::to_string(n) + name.substr(dot));
        // link() fails when the name exists, so testing and taking the name are one step and no
        // other process can slip in between.
        if (::link(file.c_str(), candidate.c_str()) == 0) {
            ::unlink(file.c_str());
            *moved = candidate;
            return 0;
        }
        if (errno == EEXIST) continue;
        // A file system without hard links: a rename, once no file has that name.
        why = errno;
        // rename() would replace an existing file without a word, hence the look beforehand.
        if (!Exists(candidate) && ::rename(file.c_str(), candidate.c_str()) == 0) {
            *moved = candidate;
            return 0;
        }
        return why == EEXIST ? errno : why;
    }
    return why;
}

}  // namespace

namespace {

std::string Amount(double bytes) {
    const char* units[] = {"bytes", "KB", "MB", "GB"};
    int unit = 0;
    // Stops at GB, so larger amounts keep growing in that unit: 1536 gives "1.5 KB", and 5120 GB
    // stays "5120.0 GB".
    while (bytes >= 1024 && unit < 3) {
        bytes /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, units[unit]);
    return text;
}

}  // namespace

std::string DescribeProgress(const Progress& progress) {
    // 1,572,864 of 3,145,728 bytes at 204,800 bytes a second reads "1.5 MB of 3.0 MB, 200.0 KB/s".
    std::string text = Amount(static_cast<double>(progress.bytes));
    if (progress.total > 0) text += " of " + Amount(static_cast<double>(progress.total));
    return text + ", " + Amount(progress.bytesPerSecond) + "/s";
}

namespace {

// Builds STEM-YYYYMMDD-HHMMSS plus the extension, in local time. Two files of the same second get
// the same name, which MoveUnderFreshName then resolves with a number.
std::string Stamped(const Board& board, std::time_t when, const char* extension) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return packet::ReplyFileStem(board.bbsId) + "-" + stamp + extension;
}

}  // namespace

std::string SentName(const Board& board, std::time_t when) { return Stamped(board, when, ".REP"); }

std::string RejectedName(const Board& board, std::time_t when) { return Stamped(board, when, ".rejected"); }

namespace {

// A web board keeps serving the same packet until it is told how much of it
// arrived: a POST of "received=LENGTH" to the packet URL. Empty when the
// board took it, else why not.
std::string Acknowledge(const Board& board, std::uint64_t length, const TransferOptions& options) {
    // A handle of its own, so that no option of the download, such as its write callback or its
    // redirects, carries over.
    CurlEasy easy;
    if (!easy) return "libcurl could not be set up";
    Job job;
    job.options = &options;
    job.board = &board;
    job.easy = &easy;
    job.phase = Phase::Acknowledging;
    // A packet URL ending in "?id=3" becomes "?id=3&received=1200" for 1200 bytes; one without a
    // query gets "?received=1200".
    const std::string url = board.packetUrl + (board.packetUrl.find('?') == std::string::npos ? "?" : "&") +
                            "received=" + std::to_string(length);
    SetCommon(easy, job, url);
    // Empty fields make the request a POST without a body; the length travels in the URL.
    easy.Set(CURLOPT_POSTFIELDS, "");
    // Without a write callback libcurl would print the board's answer to standard output.
    easy.Set(CURLOPT_WRITEFUNCTION, &OnDiscard);
    const CURLcode code = easy.Perform();
    if (code != CURLE_OK) return easy.Reason(code);
    // Redirects are not followed here, so a 3xx answer also counts as not taken.
    if (!Succeeded(ResponseCode(easy))) return "it answered \"" + job.statusLine + "\"";
    return {};
}

}  // namespace

const char* PhaseText(Phase phase) {
    switch (phase) {
        case Phase::Connecting: return "Connecting";
        case Phase::Securing: return "Securing the connection (TLS)";
        case Phase::LoggingIn: return "Logging in";
        case Phase::Transferring: return "Transferring";
        case Phase::Acknowledging: return "Acknowledging the packet";
    }
    // Reached only by a value outside the enumeration. With no default case above, compilers can
    // warn when a new phase has no text.
    return "";
}

TransferResult GetPacket(const Board& board, const TransferOptions& options) {
    const std::string prefix = "Getting mail from " + board.name + " failed: ";
    // These two checks need no connection and come before any file is made, so a refusal leaves
    // nothing behind.
    if (auto status = CheckBoard(board, false); !status) return Failure(Outcome::Failed, prefix, status.message());
    if (auto refused = RefusedInClear(board, board.packetUrl, prefix)) return *refused;

    const fs::path target = PacketPathFor(board);
    const fs::path directory = target.parent_path();
    std::error_code error;
    fs::create_directories(directory, error);
    if (error) return Failure(Outcome::Failed, prefix, platform::DescribeError("cannot create", directory, error.value()));

    // The download's file, held as ours until it has its place (a later
    // start removes one no running program holds).
    std::string pattern;
    FileDescriptor fd(-1);
    platform::HeldLock held;
    for (int attempt = 0; attempt < 10 && !held.Held(); ++attempt) {
        // Built anew on each try, because mkostemp overwrites the X's with the name it chose. The
        // file lies in the target's own directory so that the final rename stays within one file
        // system.
        pattern = (directory / ("." + target.filename().string() + ".part-XXXXXX")).string();
        fd.Reset(::mkostemp(pattern.data(), O_CLOEXEC));
        if (fd.get() < 0) return Failure(Outcome::Failed, prefix, platform::DescribeError("cannot create a file in", directory, errno));
        held = platform::HoldAsOurs(fd.get(), pattern);
        // A file that could not be held is not used but removed, and the next try makes another,
        // up to ten times.
        if (!held.Held()) ::unlink(pattern.c_str());
    }
    if (!held.Held()) return Failure(Outcome::Failed, prefix, "cannot lock a file in " + directory.string());
    // From here on each return deletes the file unless Release was called. Declared after the
    // lock, it is destroyed before it, so the file is removed before the lock object goes.
    TemporaryFile temporary(pattern);

    CurlEasy easy;
    if (!easy) return Failure(Outcome::Failed, prefix, "libcurl could not be set up");
    Job job;
    job.options = &options;
    job.board = &board;
    job.easy = &easy;
    job.fd = fd.get();
    job.directory = directory;
    // The caller's cap is in bytes, the setting in megabytes and taken as at least 1: a setting of
    // 50 gives 52,428,800 bytes.
    job.largest = options.largestDownload
                      ? options.largestDownload
                      : static_cast<std::uint64_t>(std::max(1, settings::Read(settings::LargestDownload))) << 20;
    SetCommon(easy, job, board.packetUrl);
    // Lets libcurl refuse an announced size before the body arrives; RoomFor and OnWrite cover
    // what it does not catch.
    easy.Set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.largest));
    if (IsWeb(job.protocol)) {
        // At most five redirects, and only within the URL's own scheme, so a request begun over
        // https cannot be sent on to http.
        easy.Set(CURLOPT_FOLLOWLOCATION, 1L);
        easy.Set(CURLOPT_MAXREDIRS, 5L);
        easy.Set(CURLOPT_REDIR_PROTOCOLS_STR, job.protocol == Protocol::Https ? "https" : "http");
    }
    easy.Set(CURLOPT_BUFFERSIZE, 512L * 1024);
    easy.Set(CURLOPT_WRITEFUNCTION, &OnWrite);
    easy.Set(CURLOPT_WRITEDATA, &job);
    fs::path keyUsed;
    CURLcode code = PerformLogin(easy, job, board, board.packetUrl, &keyUsed);
    // libcurl does not tell the size it refused. One more than the cap only marks the case for
    // CurlFailure, whose message names the cap and not this number.
    if (code == CURLE_FILESIZE_EXCEEDED) job.tooLarge = job.largest + 1;
    if (code != CURLE_OK) return CurlFailure(easy, code, job, prefix, board.packetUrl, directory);

    // The transfer can succeed without a body, and such an answer is not worth keeping aside.
    if (job.bytes == 0) return Failure(Outcome::Failed, prefix, "the board sent an empty answer, no packet");
    // Only a packet that opens takes the place of the one there; any other
    // answer is kept aside for the user to look at. The check reads what the
    // disk is still being made to hold.
    int syncError = 0;
    // Flushing and checking run side by side to save time. syncError may be read only after the
    // join, and errno is copied inside the thread because each thread has its own.
    std::thread sync([&] {
        // When fsync fails, Close is not reached and the descriptor is left to its destructor.
        if (::fsync(fd.get()) != 0 || fd.Close() != 0) syncError = errno;
    });
    const platform::Status opens = packet::CheckOpensAsPacket(temporary.path());
    sync.join();
    if (syncError)
        return Failure(Outcome::Failed, prefix, platform::DescribeError("cannot write", temporary.path(), syncError));
    if (!opens) {
        const std::string why = opens.message();
        fs::path aside;
        // If the answer cannot be moved aside either, `temporary` deletes it on return and the
        // message gives only the reason.
        if (MoveUnderFreshName(temporary.path(), directory, RejectedName(board, std::time(nullptr)), &aside) != 0)
            return Failure(Outcome::Failed, prefix,
                           "the board's answer (" + std::to_string(job.bytes) + " bytes) is not a packet: " + why);
        const std::string part = temporary.path().string();
        temporary.Release();
        // The reason names the file by the name it has now.
        std::string reason = why;
        // The search goes on after the inserted name; otherwise a new name containing the old one
        // would be found again without end.
        for (std::size_t at = reason.find(part); at != std::string::npos; at = reason.find(part, at + aside.string().size()))
            reason.replace(at, part.size(), aside.string());
        return Failure(Outcome::Failed, prefix,
                       "the board's answer (" + std::to_string(job.bytes) + " bytes) is not a packet (" + reason +
                           "); it is kept as " + aside.string());
    }

    // The packet being replaced is kept under this name, taking the place of an older one kept
    // there.
    const fs::path previous = PreviousPacketPathFor(board);
    const bool hadPacket = Exists(target);
    if (hadPacket && ::rename(target.c_str(), previous.c_str()) != 0)
        return Failure(Outcome::Failed, prefix, platform::DescribeError("cannot keep the previous packet as", previous, errno));
    if (::rename(temporary.path().c_str(), target.c_str()) != 0) {
        int why = errno;
        // Puts the old packet back, so that a failed store leaves the user with the packet that
        // was there before.
        if (hadPacket) ::rename(previous.c_str(), target.c_str());
        return Failure(Outcome::Failed, prefix, platform::DescribeError("cannot store", target, why));
    }
    temporary.Release();
    // OnProgress may have held back the last report because of its 100 ms limit; this one shows
    // the full size.
    if (options.progress) options.progress(ProgressOf(job, static_cast<curl_off_t>(job.bytes), static_cast<curl_off_t>(job.bytes)));

    TransferResult result;
    result.outcome = Outcome::Done;
    result.path = target;
    result.bytes = job.bytes;
    result.keyFile = keyUsed.string();
    result.warning = job.rememberError;
    // The acknowledgement waits until the packet has its place. Sent earlier, it could make the
    // board drop messages that were then lost by a failed rename.
    if (IsWeb(job.protocol)) {
        job.phase = Phase::Acknowledging;
        if (options.progress) options.progress(ProgressOf(job, static_cast<curl_off_t>(job.bytes), static_cast<curl_off_t>(job.bytes)));
        // A refusal does not change the outcome, as the packet is stored. The warning it replaces
        // is about sftp host keys and so is empty for a web board.
        if (std::string why = Acknowledge(board, job.bytes, options); !why.empty())
            result.warning = "The packet from " + board.name + " was stored, but the board did not take its "
                             "acknowledgement (" + why + "): it may send the same messages again";
    }
    return result;
}

TransferResult SendReplyPacket(const Board& board, const fs::path& replyPacket, const TransferOptions& options) {
    const std::string prefix = "Sending replies to " + board.name + " failed: ";
    if (auto status = CheckBoard(board, true); !status) return Failure(Outcome::Failed, prefix, status.message());
    if (auto refused = RefusedInClear(board, board.replyUrl, prefix)) return *refused;

    // Opened before any connection is made, so a missing or unreadable reply packet is reported
    // without contacting the board.
    FileDescriptor fd(::open(replyPacket.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return Failure(Outcome::Failed, prefix,
                           "there is no reply packet " + replyPacket.string() + " (closing the board's packet writes it)");
        return Failure(Outcome::Failed, prefix, platform::DescribeError("cannot open", replyPacket, errno));
    }
    // Asked of the open descriptor, so that the type and size belong to the very file that is
    // sent, even if the path is replaced meanwhile. The size is announced to the server and
    // compared at the end.
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return Failure(Outcome::Failed, prefix, replyPacket.string() + " is not a file");

    CurlEasy easy;
    if (!easy) return Failure(Outcome::Failed, prefix, "libcurl could not be set up");
    Job job;
    job.options = &options;
    job.board = &board;
    job.easy = &easy;
    job.upload = true;
    job.fd = fd.get();
    SetCommon(easy, job, board.replyUrl);
    curl_slist* headers = nullptr;
    // Holds a reference to the pointer, so it frees the list as it stands on return. libcurl does
    // not copy the list, which therefore has to live until the transfer is over.
    struct HeadersFree {
        curl_slist*& list;
        ~HeadersFree() { curl_slist_free_all(list); }
    } freeHeaders{headers};
    if (IsWeb(job.protocol)) {
        // The reply packet is the body of a POST; web boards do not answer
        // "100 Continue", so none is waited for.
        for (const char* header : {"Content-Type: application/octet-stream", "Expect:"})
            if (curl_slist* more = curl_slist_append(headers, header)) headers = more;
            else return Failure(Outcome::Failed, prefix, "out of memory");
        // No POSTFIELDS are set, so libcurl fetches the body through OnRead, and the size given
        // below becomes its Content-Length.
        easy.Set(CURLOPT_POST, 1L);
        easy.Set(CURLOPT_HTTPHEADER, headers);
        easy.Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(st.st_size));
        easy.Set(CURLOPT_WRITEFUNCTION, &OnDiscard);
    } else {
        easy.Set(CURLOPT_UPLOAD, 1L);
        easy.Set(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(st.st_size));
    }
    easy.Set(CURLOPT_READFUNCTION, &OnRead);
    easy.Set(CURLOPT_READDATA, &job);
    fs::path keyUsed;
    CURLcode code = PerformLogin(easy, job, board, board.replyUrl, &keyUsed);
    // An error status does not make libcurl fail here, as CURLOPT_FAILONERROR is off for web
    // boards. Changing the code sends the answer to CurlFailure, which words the status.
    if (code == CURLE_OK && IsWeb(job.protocol) && !Succeeded(ResponseCode(easy))) code = CURLE_HTTP_RETURNED_ERROR;
    if (code != CURLE_OK) return CurlFailure(easy, code, job, prefix, board.replyUrl, replyPacket);

    curl_off_t sent = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_SIZE_UPLOAD_T, &sent);
    // The reply packet is put away only when the count matches the size taken before sending;
    // otherwise it stays where it is and can be sent again.
    if (sent != st.st_size)
        return Failure(Outcome::Failed, prefix,
                       "the server did not confirm the whole upload (" + std::to_string(sent) + " of " +
                           std::to_string(st.st_size) + " bytes)");
    fd.Close();

    const fs::path sentDirectory = replyPacket.parent_path() / "sent";
    std::error_code error;
    fs::create_directories(sentDirectory, error);
    // From here on the board has the replies. Failures say so, because the packet still in its old
    // place would otherwise look unsent and might be sent twice.
    const std::string afterUpload = "the replies were sent, but ";
    if (error)
        return Failure(Outcome::Failed, prefix, afterUpload + platform::DescribeError("cannot create", sentDirectory, error.value()));
    fs::path moved;
    const int why = MoveUnderFreshName(replyPacket, sentDirectory, SentName(board, std::time(nullptr)), &moved);
    // An empty `moved` is the sign of failure: MoveUnderFreshName fills it just before it returns
    // 0.
    if (moved.empty())
        return Failure(Outcome::Failed, prefix, afterUpload + platform::DescribeError("cannot move it into", sentDirectory, why ? why : EEXIST));

    TransferResult result;
    result.outcome = Outcome::Done;
    result.path = moved;
    result.bytes = static_cast<std::uint64_t>(sent);
    result.keyFile = keyUsed.string();
    result.warning = job.rememberError;
    return result;
}

}  // namespace transfer
