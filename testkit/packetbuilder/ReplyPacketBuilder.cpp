/*
 * Renders replies into one message file with the same block functions as the packets, then lends a
 * PacketBuilder that file to have it zipped. Replies keep the order in which they were added.
 */
#include "testkit/packetbuilder/ReplyPacketBuilder.h"

namespace packetbuilder {

ReplyPacketBuilder::ReplyPacketBuilder(std::string bbsId) : bbsId_(std::move(bbsId)) {}

ReplyPacketBuilder& ReplyPacketBuilder::Reply(std::uint16_t conference, MessageLayout reply) {
    replies_.push_back({conference, std::move(reply)});
    return *this;
}

std::string ReplyPacketBuilder::MessageFileName() const {
    std::string name = bbsId_ + ".MSG";
    for (char& c : name) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return name;
}

std::string ReplyPacketBuilder::MessageFile() const {
    std::string bytes;
    AppendTextBlock(bytes, bbsId_);
    for (const auto& [conference, m] : replies_) AppendMessage(bytes, m, std::to_string(conference), conference);
    return bytes;
}

platform::Status ReplyPacketBuilder::WriteRep(const std::filesystem::path& replyPacket) const {
    // A packet builder holding this one file zips it the same way.
    PacketBuilder archive(bbsId_);
    // With no messages added, these two are all the builder generates, so removing them leaves the
    // reply file alone in the archive.
    archive.Without("CONTROL.DAT").Without("MESSAGES.DAT").File(MessageFileName(), MessageFile());
    return archive.WriteQwk(replyPacket);
}

}  // namespace packetbuilder
