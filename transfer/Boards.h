#pragma once
// The boards the user fetches packets from and sends replies to, kept in
// boards.ini in the settings directory: one section "[Board NAME]" per
// board with the keys "BBSID", "Packet URL", "Reply URL", "User",
// "Remember Password" (0 or 1) and, for sftp, "Key File" (the private key to
// log in with; none: the user's ~/.ssh keys). Passwords are never stored here.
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

    bool operator==(const Board&) const = default;
};

std::filesystem::path BoardsPath();

// The boards in file order; sections not named "Board ..." are left alone.
std::vector<Board> LoadBoards();
std::optional<Board> FindBoard(std::string_view name);
// Replaces the file, atomically, with exactly these boards.
platform::Status SaveBoards(const std::vector<Board>& boards);

// Why a board cannot be used as it stands (no name, no BBS identifier, a
// URL of a scheme other than ftp, ftps, sftp or https, a password written
// into a URL); ok when it can. `forSending` asks for the reply URL too.
platform::Status CheckBoard(const Board& board, bool forSending);

// The URL without any user name or password in it, for showing.
std::string DisplayUrl(std::string_view url);
// ftp:// sends the user name and password unencrypted.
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
// The reply packet that closing the board's packet writes: BBSID.REP in
// "Directories"/"ReplyPackets", or beside the packet.
std::filesystem::path ReplyPacketPathFor(const Board& board);

}  // namespace transfer
