/*
 * Keeps the user's boards in an ini file and works out what their URLs and packet paths come to.
 * Nothing is cached: each lookup reads the file afresh, and a change loads the whole list, alters
 * it and writes it back, as UpdateBoard does. URLs are taken apart by libcurl through Parse and
 * Part, which look after its memory. Checking a board for use is a step of its own, CheckBoard;
 * saving looks only for line breaks. Problems come back as a Status with a text for the user, or
 * as an empty or zero value.
 */
#include "transfer/Boards.h"

#include <curl/curl.h>

#include <cstdlib>
#include <algorithm>
#include <memory>

#include "packet/Archiver.h"
#include "packet/ReplyPacket.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "platform/Settings.h"

namespace transfer {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kValueSize = 1024;

// A missing key and an empty value both read as "", so callers cannot tell them apart.
std::string Read(const std::string& section, const char* key) {
    return platform::GetPrivateProfileString(section, key, "", kValueSize, kBoardsFile);
}

struct UrlFree {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using Url = std::unique_ptr<CURLU, UrlFree>;

// Null when libcurl does not accept the text. With flags 0 it wants a scheme, so "host/file" is
// refused, and so is a scheme libcurl does not know. The copy gives it the terminating zero a
// string_view may lack.
Url Parse(std::string_view text) {
    Url url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), 0) != CURLUE_OK)
        return nullptr;
    return url;
}

// Gives "" for a part the URL lacks. The text stays percent-encoded as in the URL. libcurl
// allocates the value, so it is copied and then released with curl_free.
std::string Part(const Url& url, CURLUPart part) {
    char* value = nullptr;
    if (curl_url_get(url.get(), part, &value, 0) != CURLUE_OK || !value) return {};
    std::string text(value);
    curl_free(value);
    return text;
}

// Reports the first problem found, as in "MYBBS: the packet URL is missing". The tests go from the
// text to its parts, because the later ones need a parsed URL.
platform::Status CheckUrl(const Board& board, const char* what, std::string_view text) {
    auto fail = [&](std::string why) {
        return platform::Status::Error(board.name + ": the " + what + " " + why);
    };
    if (text.empty()) return fail("is missing");
    Url url = Parse(text);
    if (!url) return fail("is not a URL");
    // Schemes libcurl does not know have failed in Parse already; this catches those it knows and
    // the program does not use, such as gopher.
    std::string scheme = Part(url, CURLUPART_SCHEME);
    if (scheme != "ftp" && scheme != "ftps" && scheme != "sftp" && scheme != "http" && scheme != "https")
        return fail("is a " + scheme + ":// URL; that scheme is not supported (use ftp://, ftps://, sftp://, "
                    "http:// or https://)");
    // A user name alone is let through.
    if (!Part(url, CURLUPART_PASSWORD).empty())
        return fail("holds a password; leave it out, the program asks for it");
    std::string path = Part(url, CURLUPART_PATH);
    if (path.empty() || path.back() == '/') return fail("must name a file");
    return {};
}

// Indexed by the value of Encryption, so the order must be that of the enum. The names are also
// what boards.ini holds: changing one makes files written earlier read as Required.
constexpr const char* kEncryptionNames[] = {"required", "if offered", "none"};

// What a value may not hold so that the file keeps its layout.
bool FitsOnALine(std::string_view text) { return text.find_first_of("\r\n") == std::string_view::npos; }

}  // namespace

const char* EncryptionName(Encryption encryption) { return kEncryptionNames[static_cast<int>(encryption)]; }

Encryption EncryptionNamed(std::string_view name) {
    for (Encryption e : {Encryption::Required, Encryption::IfOffered, Encryption::None})
        if (platform::EqualNoCase(name, EncryptionName(e))) return e;
    // The strictest choice, so that a misspelt value cannot turn encryption off.
    return Encryption::Required;
}

fs::path BoardsPath() { return platform::ProfilePath(kBoardsFile); }

std::vector<Board> LoadBoards() {
    std::vector<Board> boards;
    const std::string_view prefix = kSectionPrefix;
    for (const std::string& section : platform::GetPrivateProfileSectionNames(kBoardsFile)) {
        // Takes sections that start with the prefix, in either case, and have more than spaces
        // after it. "[Board ]" is passed over.
        if (section.size() <= prefix.size() || section.find_first_not_of(' ', prefix.size()) == std::string::npos ||
            !platform::EqualNoCase(std::string_view(section).substr(0, prefix.size()), prefix))
            continue;
        Board board;
        // Further spaces before the name are dropped: "Board  MYBBS" gives "MYBBS".
        board.name = section.substr(section.find_first_not_of(' ', prefix.size()));
        board.bbsId = Read(section, "BBSID");
        board.packetUrl = Read(section, "Packet URL");
        board.replyUrl = Read(section, "Reply URL");
        board.user = Read(section, "User");
        board.rememberPassword =
            platform::GetPrivateProfileInt(section, "Remember Password", 0, kBoardsFile) != 0;
        board.keyFile = Read(section, "Key File");
        const std::string encryption = Read(section, "Encryption");
        // An absent key means None, unlike an unknown value, which EncryptionNamed takes as
        // Required, and unlike a newly made Board.
        board.encryption = encryption.empty() ? Encryption::None : EncryptionNamed(encryption);
        board.clearPasswordAgreed =
            platform::GetPrivateProfileInt(section, "Clear Password Agreed", 0, kBoardsFile) != 0;
        board.caFile = Read(section, "CA File");
        board.pinnedPublicKey = Read(section, "Pinned Public Key");
        boards.push_back(std::move(board));
    }
    return boards;
}

// The first match in file order wins. The list is a temporary that lasts as long as the loop, so
// the board can be moved out of it.
std::optional<Board> FindBoard(std::string_view name) {
    for (Board& board : LoadBoards())
        if (platform::EqualNoCase(board.name, name)) return std::move(board);
    return std::nullopt;
}

// Builds the whole text in memory before touching the file, so a board that is refused leaves the
// old file as it was.
platform::Status SaveBoards(const std::vector<Board>& boards) {
    std::string text;
    for (const Board& board : boards) {
        // A line break inside a value would be read back as a further key or even a section.
        for (std::string_view value :
             {std::string_view(board.name), std::string_view(board.bbsId), std::string_view(board.packetUrl),
              std::string_view(board.replyUrl), std::string_view(board.user), std::string_view(board.caFile),
              std::string_view(board.pinnedPublicKey),
              std::string_view(board.keyFile)})
            if (!FitsOnALine(value)) return platform::Status::Error(board.name + ": a value holds a line break");
        if (!text.empty()) text += "\n";
        text += "[" + std::string(kSectionPrefix) + board.name + "]\n";
        text += "BBSID=" + board.bbsId + "\n";
        text += "Packet URL=" + board.packetUrl + "\n";
        text += "Reply URL=" + board.replyUrl + "\n";
        text += "User=" + board.user + "\n";
        text += std::string("Remember Password=") + (board.rememberPassword ? "1" : "0") + "\n";
        // Written for each board, even with the default: without the key, a board that is Required
        // would load as None.
        text += std::string("Encryption=") + EncryptionName(board.encryption) + "\n";
        // From here on keys are left out when unset, which LoadBoards reads back as the same false
        // or empty value.
        if (board.clearPasswordAgreed) text += "Clear Password Agreed=1\n";
        if (!board.caFile.empty()) text += "CA File=" + board.caFile + "\n";
        if (!board.pinnedPublicKey.empty()) text += "Pinned Public Key=" + board.pinnedPublicKey + "\n";
        if (!board.keyFile.empty()) text += "Key File=" + board.keyFile + "\n";
    }
    std::error_code error;
    // The error is not looked at here: without the directory the write below fails and reports it.
    fs::create_directories(BoardsPath().parent_path(), error);
    return platform::WriteFileAtomically(BoardsPath(), text);
}

// Reads the file again, so the other boards are written back as they stand there now. A board that
// has been removed meanwhile is an error and is not added again. The name takes the spelling in
// `board`.
platform::Status UpdateBoard(const Board& board) {
    std::vector<Board> boards = LoadBoards();
    auto same = std::find_if(boards.begin(), boards.end(),
                             [&](const Board& b) { return platform::EqualNoCase(b.name, board.name); });
    if (same == boards.end()) return platform::Status::Error("there is no board named " + board.name + " any more");
    *same = board;
    return SaveBoards(boards);
}

platform::Status CheckBoard(const Board& board, bool forSending) {
    // A "]" would end the section's header line early, and the name would not load as it was
    // saved.
    if (board.name.empty() || board.name.find(']') != std::string::npos || !FitsOnALine(board.name))
        return platform::Status::Error("A board needs a name (without \"]\")");
    if (board.bbsId.empty()) return platform::Status::Error(board.name + ": the BBS identifier is missing");
    // rfind from position 0 tests for the prefix only; what follows it is not looked at here.
    if (!board.pinnedPublicKey.empty() && board.pinnedPublicKey.rfind("sha256//", 0) != 0)
        return platform::Status::Error(board.name + ": the pinned public key must look like sha256//BASE64");
    if (auto status = CheckUrl(board, "packet URL", board.packetUrl); !status) return status;
    // A reply URL that is filled in must be valid even for fetching; a missing one matters only
    // for sending.
    if (forSending || !board.replyUrl.empty())
        if (auto status = CheckUrl(board, "reply URL", board.replyUrl); !status) return status;
    return {};
}

std::string DisplayUrl(std::string_view text) {
    Url url = Parse(text);
    if (!url) {
        // Not a URL we can take apart: show nothing that might follow "//" up to "@".
        std::string shown(text);
        std::size_t start = shown.find("://");
        std::size_t at = shown.rfind('@');
        if (start != std::string::npos && at != std::string::npos && at > start)
            shown.erase(start + 3, at + 1 - (start + 3));
        return shown;
    }
    // A null value removes a part. The options are login details that may follow the user name, so
    // they go as well; the URL is then put together from what is left.
    curl_url_set(url.get(), CURLUPART_USER, nullptr, 0);
    curl_url_set(url.get(), CURLUPART_PASSWORD, nullptr, 0);
    curl_url_set(url.get(), CURLUPART_OPTIONS, nullptr, 0);
    return Part(url, CURLUPART_URL);
}

bool SendsPasswordInClear(std::string_view url) {
    return platform::EqualNoCase(url.substr(0, 6), "ftp://") ||
           platform::EqualNoCase(url.substr(0, 7), "http://");
}

std::string UrlHost(std::string_view text) {
    Url url = Parse(text);
    return url ? Part(url, CURLUPART_HOST) : std::string();
}

long UrlPort(std::string_view text) {
    Url url = Parse(text);
    if (!url) return 0;
    char* value = nullptr;
    // Does not go through Part, whose flags give nothing for a URL without a port.
    // CURLU_DEFAULT_PORT fills in the scheme's own, such as 443 for https or 22 for sftp.
    if (curl_url_get(url.get(), CURLUPART_PORT, &value, CURLU_DEFAULT_PORT) != CURLUE_OK || !value) return 0;
    long port = std::strtol(value, nullptr, 10);
    curl_free(value);
    return port;
}

std::vector<fs::path> WorkingDirectories() {
    std::vector<fs::path> directories{PacketDirectory(), packet::UnpackParentDirectory(), BoardsPath().parent_path()};
    // Without this setting the replies lie beside the packets, and that directory is in the list
    // already.
    if (std::string replies = settings::Read(settings::ReplyPackets); !replies.empty()) directories.push_back(replies);
    return directories;
}

fs::path PacketDirectory() {
    std::string configured = settings::Read(settings::QwkPackets);
    if (!configured.empty()) return configured;
    return settings::DataDirectory() / "packets";
}

// The name depends on the BBS identifier alone, so boards that share one share this file. The same
// stem serves the previous packet and the reply packet, which keeps the three together.
fs::path PacketPathFor(const Board& board) {
    return PacketDirectory() / (packet::ReplyFileStem(board.bbsId) + ".QWK");
}

fs::path PreviousPacketPathFor(const Board& board) {
    return PacketDirectory() / (packet::ReplyFileStem(board.bbsId) + ".QW0");
}

fs::path ReplyPacketPathFor(const Board& board) {
    // The packet's path is passed along because the reply goes beside it when no reply directory
    // is set.
    fs::path directory =
        packet::ReplyDirectoryFor(settings::Read(settings::ReplyPackets), PacketPathFor(board).string());
    return directory / (packet::ReplyFileStem(board.bbsId) + ".REP");
}

}  // namespace transfer
