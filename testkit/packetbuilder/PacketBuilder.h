#pragma once
// Writes QWK packets byte by byte: CONTROL.DAT, MESSAGES.DAT, the conference
// index files and PERSONAL.NDX, attachments, zipped with the real `zip` into
// BBSID.QWK. The tests build their fixtures with it and the build makes the
// demo packet with it, so no binary packet is kept in the sources.
//
//   PacketBuilder("MYBBS").User("JOHN DOE")
//       .Conference(1, "Main Board")
//       .Message({.to = "JOHN DOE", .subject = "Hello", .text = JoinLines({"Hi", "there"})})
//       .WriteQwk(dir / "MYBBS.QWK");
//
// File, Patch and Without give raw control over the bytes for damaged packets.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packet/QwkFormat.h"
#include "platform/Status.h"

namespace packetbuilder {

// The four bytes of an index entry naming block `value` (1 to 16,777,215) as
// a Microsoft Binary Format single, in file order; 0 gives the MBF zero.
std::array<std::uint8_t, 4> LongToMbf(std::uint32_t value);

using packet::qwk::JoinLines;

struct MessageLayout {
    std::optional<std::int32_t> number;  // none: numbered 1, 2, 3 ... in the order added
    std::string to = "ALL";
    std::string from = "SYSOP";
    std::string subject = "Hello";
    std::string date = "01-15-24";
    std::string time = "12:00";
    std::string password;
    std::int32_t reference = 0;
    char status = ' ';
    char activeFlag = static_cast<char>(0xE1);
    std::uint16_t logicalNumber = 0;
    char netTag = ' ';
    std::string text;  // CP437 bytes; padded with blanks to whole blocks
    bool personal = false;  // also listed in PERSONAL.NDX
    bool indexed = true;    // listed in its conference's index file
    std::optional<std::string> blockCount;  // raw bytes 116 to 121 instead of the true count
    // Lines of the message's HEADERS.DAT section ("Utf8 = true", "Subject: ..."),
    // written under "[offset]" of its header block; none: no section.
    std::vector<std::string> headers;
    // Lines of the record's VOTING.DAT entry, its section head first
    // ("[poll:<1@x>]", "PollAnswer0 = Yes"), written under "[offset]" of its
    // header block as Synchronet writes them (LF line ends); none: no entry.
    std::vector<std::string> voting;
};

// A QWKE kludge block: "To: ...", "From: ...", "Subject: ..." lines (for the
// values given), then an empty line; 0xE3 line ends. Put it before the text.
std::string KludgeLines(std::string_view to, std::string_view from, std::string_view subject);

// The blocks of MESSAGES.DAT and of a reply message file. Block 1: `text`
// padded with blanks.
void AppendTextBlock(std::string& bytes, std::string_view text);
// A message's header block, with `number` in bytes 1 to 7 and `conference`
// in bytes 123 and 124, and its text padded with blanks to whole blocks.
void AppendMessage(std::string& bytes, const MessageLayout& message, std::string_view number,
                   std::uint16_t conference);

class PacketBuilder {
public:
    explicit PacketBuilder(std::string bbsId = "MYBBS");

    PacketBuilder& User(std::string name);
    PacketBuilder& Created(std::string date, std::string time);
    PacketBuilder& Conference(std::int16_t number, std::string name);
    // A message of the conference added last.
    PacketBuilder& Message(MessageLayout message);
    PacketBuilder& Attachment(std::string fileName, std::string bytes);
    // TOREADER.EXT with these lines ("ALIAS Rawhide", "AREA 1 aR", "ATTACH F.ZIP 1 2").
    PacketBuilder& ToReader(std::vector<std::string> lines);
    // CONTROL.DAT names these screen files after its conferences (welcome,
    // news, goodbye); the files themselves come with File.
    PacketBuilder& Screens(std::vector<std::string> names);
    // DOOR.ID with these lines ("DOOR = Synchronet", "CONTROLTYPE = ADD").
    PacketBuilder& DoorId(std::vector<std::string> lines);
    // Names in lower case (control.dat, 001.ndx, ...) instead of upper case.
    PacketBuilder& LowerCaseNames(bool on = true);
    // With or without any index file (conference indexes and PERSONAL.NDX).
    PacketBuilder& IndexFiles(bool on = true);
    // A file of exactly these bytes, in place of the generated one of that name.
    PacketBuilder& File(std::string name, std::string bytes);
    // Changes the bytes of a file after it has been generated.
    PacketBuilder& Patch(std::string name, std::function<void(std::string&)> change);
    PacketBuilder& Without(std::string name);

    // The block of MESSAGES.DAT (from 1) holding the header of the n-th message added (from 0).
    std::uint32_t HeaderBlock(std::size_t message) const;
    std::string ControlDat() const;
    std::string MessagesDat() const;
    // The sections of the messages that have HEADERS.DAT lines; empty when none has.
    std::string HeadersDat() const;
    // The entries of the records that have VOTING.DAT lines; empty when none has.
    std::string VotingDat() const;
    // Every file of the packet by name, as it will be zipped.
    std::map<std::string, std::string> Files() const;

    platform::Status WriteFiles(const std::filesystem::path& directory) const;
    // Replaces `packet` with a ZIP archive of Files(), made by `zip`.
    platform::Status WriteQwk(const std::filesystem::path& packet) const;

private:
    struct Conf {
        std::int16_t number;
        std::string name;
    };
    struct Msg {
        MessageLayout layout;
        std::int16_t conference;
    };
    std::string Name(std::string_view upper) const;
    // "[offset]" and the lines of each message that has them, then an empty line.
    std::string Sections(std::vector<std::string> MessageLayout::*lines, std::string_view lineEnd) const;
    static platform::Status WriteAll(const std::map<std::string, std::string>& files,
                                     const std::filesystem::path& directory);

    std::string bbsId_;
    std::vector<std::string> screens_;
    std::string user_ = "JOHN DOE";
    std::string date_ = "01-15-2024";
    std::string time_ = "12:34:56";
    std::vector<Conf> conferences_;
    std::vector<Msg> messages_;
    std::vector<std::pair<std::string, std::string>> attachments_;
    std::optional<std::vector<std::string>> toReader_;
    std::optional<std::vector<std::string>> doorId_;
    bool lowerCase_ = false;
    bool indexFiles_ = true;
    std::map<std::string, std::string> replaced_;  // by upper-case name
    std::vector<std::pair<std::string, std::function<void(std::string&)>>> patches_;
    std::vector<std::string> removed_;
};

}  // namespace packetbuilder
