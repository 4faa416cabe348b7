#pragma once
// Writes old reply packets byte by byte: the reply message file BBSID.MSG in
// the QWK reply format (block 1 naming the board, then each reply's header
// block and its text blocks padded with blanks), zipped with the real `zip`
// into BBSID.REP, as a reader finds it beside the packet.
//
//   ReplyPacketBuilder("MYBBS")
//       .Reply(1, {.to = "SYSOP", .from = "JOHN DOE", .subject = "Re: Hello", .reference = 5})
//       .WriteRep(dir / "MYBBS.REP");
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Status.h"
#include "testkit/packetbuilder/PacketBuilder.h"

namespace packetbuilder {

class ReplyPacketBuilder {
public:
    explicit ReplyPacketBuilder(std::string bbsId = "MYBBS");

    // A reply written in `conference`, which the reply format carries in the
    // message number field (bytes 1 to 7) and in bytes 123 and 124. Of the
    // MessageLayout, `number`, `personal` and `indexed` are not used.
    ReplyPacketBuilder& Reply(std::uint16_t conference, MessageLayout reply);

    // The identifier in upper case with ".MSG", as the archive holds it.
    std::string MessageFileName() const;
    std::string MessageFile() const;
    // Replaces `replyPacket` with a ZIP archive holding MessageFile() as
    // MessageFileName().
    platform::Status WriteRep(const std::filesystem::path& replyPacket) const;

private:
    struct Entry {
        std::uint16_t conference;
        MessageLayout layout;
    };
    std::string bbsId_;
    std::vector<Entry> replies_;
};

}  // namespace packetbuilder
