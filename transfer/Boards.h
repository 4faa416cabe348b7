#pragma once
// The boards the user fetches packets from and sends replies to, kept in
// boards.ini in the settings directory: one section "[Board NAME]" per
// board with the keys "BBSID", "Packet URL", "Reply URL", "User",
// "Remember Password" (0 or 1), "Encryption" ("required", "if offered" or
// "none"), and where set "Clear Password Agreed=1", "CA File=PATH",
// "Pinned Public Key=sha256//BASE64" and, for sftp, "Key File" (the private
// key to log in with; none: the user's ~/.ssh keys). Passwords are never
// stored here.
//
// Where the packets go: "Directories"/"QWKPackets", or
// $XDG_DATA_HOME/zyvqwk/packets when that setting is empty.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Status.h"

namespace transfer {

inline constexpr char kBoardsFile[] = "boards.ini";
inline constexpr char kSectionPrefix[] = "Board ";

// Whether ftp:// and http:// boards use TLS. ftp:// asks for it on the same
// port (AUTH TLS); http:// has no way to, so only "none" or an agreement to
// send the password in clear lets it be used. ftps://, sftp:// and https://
// are always encrypted.
enum class Encryption {
    Required,   // TLS or nothing: a board without it is refused
    IfOffered,  // TLS when the board offers it; else in clear once the user agreed
    None,       // never TLS: the password travels in clear
};

// "required", "if offered", "none".
const char* EncryptionName(Encryption encryption);
// The encryption a boards.ini value names (without regard to case); an
// unknown value is taken as Required.
Encryption EncryptionNamed(std::string_view name);

struct Board {
    Board() = default;
    Board(std::string name, std::string bbsId, std::string packetUrl, std::string replyUrl = {},
          std::string user = {}, bool rememberPassword = false)
        : name(std::move(name)), bbsId(std::move(bbsId)), packetUrl(std::move(packetUrl)),
          replyUrl(std::move(replyUrl)), user(std::move(user)), rememberPassword(rememberPassword) {}

    std::string name;
    std::string bbsId;
    std::string packetUrl;
    std::string replyUrl;
    std::string user;
    bool rememberPassword = false;
    std::string keyFile;
    // A new board asks for TLS; a board of a file written before this key
    // existed reads as None, as it was used then.
    Encryption encryption = Encryption::Required;
    // The user agreed once to send this board's password in clear where it
    // offers no TLS (Encryption "if offered").
    bool clearPasswordAgreed = false;
    // Certificates to trust instead of the system's (empty: the system's).
    std::string caFile;
    // The one public key this board's TLS server may have, as
    // "sha256//BASE64" (a self-signed certificate the user trusted); it takes
    // the place of the certificate checks.
    std::string pinnedPublicKey;

    bool operator==(const Board&) const = default;
};

std::filesystem::path BoardsPath();

// The boards in file order; sections not named "Board ..." are left alone.
std::vector<Board> LoadBoards();
std::optional<Board> FindBoard(std::string_view name);
// Replaces the file, atomically, with exactly these boards.
platform::Status SaveBoards(const std::vector<Board>& boards);
// Replaces the board of the same name (without regard to case) in the file
// with `board`, keeping the others as they are.
platform::Status UpdateBoard(const Board& board);

// Why a board cannot be used as it stands (no name, no BBS identifier, a
// URL of a scheme other than ftp, ftps, sftp, http or https, a password
// written into a URL); ok when it can. `forSending` asks for the reply URL too.
platform::Status CheckBoard(const Board& board, bool forSending);

// The URL without any user name or password in it, for showing.
std::string DisplayUrl(std::string_view url);
// ftp:// and http:// may send the user name and password unencrypted.
bool SendsPasswordInClear(std::string_view url);
// The host part of a URL ("" when it has none).
std::string UrlHost(std::string_view url);
// The port of a URL, its scheme's own when it names none (0 when unknown).
long UrlPort(std::string_view url);

// The directory the packets of boards are fetched into (not created here).
std::filesystem::path PacketDirectory();
// The packet of a board in that directory: BBSID.QWK, and the previous one kept as BBSID.QW0.
std::filesystem::path PacketPathFor(const Board& board);
std::filesystem::path PreviousPacketPathFor(const Board& board);
// Where the program's own files in the making lie, for the start's removal
// of what a killed run left (platform::RemoveLeftovers): the packet
// directory, "Directories"/"ReplyPackets", the unpack directories' parent
// and the settings directory.
std::vector<std::filesystem::path> WorkingDirectories();

// The reply packet that closing the board's packet writes: BBSID.REP in
// "Directories"/"ReplyPackets", or beside the packet.
std::filesystem::path ReplyPacketPathFor(const Board& board);

}  // namespace transfer
