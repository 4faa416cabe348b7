#pragma once
// The names of the reply files and the outcome of writing the reply message
// file. The reply work itself is ReplyStore's.
//
// The BBS identifier comes from the packet's CONTROL.DAT and names files, so
// it is made safe before it does: letters, digits, "-" and "_" stay exactly
// as they are, every other byte ("/", ".", blanks, NUL, control bytes, bytes
// above 127) becomes "_", and an empty identifier gives "NOBBSID". The result
// can never leave the directory it is joined to.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Status.h"

namespace packet {

// The file name stem for the reply files of a BBS ("MYBBS" -> "MYBBS",
// "../../x" -> "______x").
std::string ReplyFileStem(std::string_view bbsId);

// The reply directory: `replyPackets` (the "Directories"/"ReplyPackets"
// setting) when it is not empty, else the directory of `packetPath` (up to
// its last "/"; "/" for a packet in the root). A packet path without any
// directory gives the current directory, as an absolute path.
std::filesystem::path ReplyDirectoryFor(std::string_view replyPackets, std::string_view packetPath);

// Where earlier reply packets are kept before they are replaced:
// $XDG_DATA_HOME/zyvqwk/backup.
std::filesystem::path BackupDirectory();
inline constexpr int kBackupsPerBoard = 10;

// Copies the reply packet `replyPacket`, when there is one, into
// BackupDirectory() as STEM-YYYYMMDD-HHMMSS.REP (local time), and keeps only
// the newest kBackupsPerBoard of that board there. *kept is the copy, empty
// when there was nothing to keep. Fails when the copy cannot be made.
platform::Status KeepBackup(const std::filesystem::path& replyPacket, std::string_view stem,
                            std::filesystem::path* kept);

// The files a reply packet carries beside the reply message file, and where
// the reply directory keeps them for a board: STEM.VOTING.DAT and so on, so
// that boards sharing the directory keep theirs apart.
inline constexpr std::string_view kKeptBeside[] = {"VOTING.DAT", "HEADERS.DAT", "TODOOR.EXT"};
std::filesystem::path KeptBesidePath(const std::filesystem::path& replyDirectory, std::string_view stem,
                                     std::string_view name);

// Makes the text exactly `width` bytes long: blanks appended, or cut.
void PadBlanks(std::string& text, std::size_t width);

// What WriteReplyFile did. `written` is 1 when the reply message file was
// written and 0 when nothing was; with 0, `status` tells a failure (and why)
// from the case of no reply at all.
struct WriteReplyResult {
    int written = 0;
    platform::Status status;
    std::filesystem::path path;  // the reply message file, when written

    bool NothingToWrite() const { return written == 0 && status.ok(); }
    bool Failed() const { return !status.ok(); }
};

}  // namespace packet
