/*
 * Builds a QWK reply packet from message specs, with each header field set as the caller asks.
 * Reply collects the messages, MessageFile lays them out as fixed-size blocks, and WriteRep zips
 * the result under the name MessageFileName gives. Nothing is laid out before it is asked for, so
 * replies can be added up to that point.
 */
#include "tools/packetbuilder/ReplyPacketBuilder.h"

#include "packet/QwkFormat.h"

namespace packetbuilder {

namespace {

namespace qwk = packet::qwk;
using Layout = qwk::HeaderLayout;

}  // namespace

ReplyPacketBuilder::ReplyPacketBuilder(std::string bbsId) : bbsId_(std::move(bbsId)) {}

// Replies are written in the order they are added; returning the builder lets calls be chained.
ReplyPacketBuilder& ReplyPacketBuilder::Reply(std::uint16_t conference, MessageSpec reply) {
    replies_.push_back({conference, std::move(reply)});
    return *this;
}

std::string ReplyPacketBuilder::MessageFileName() const {
    std::string name = bbsId_ + ".MSG";
    // Only ASCII letters are raised, whatever the locale: "myBbs" gives "MYBBS.MSG".
    for (char& c : name) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return name;
}

std::string ReplyPacketBuilder::MessageFile() const {
    std::string bytes;
    qwk::Block block;
    // Fields shorter than their place stay padded with blanks because the block is filled first;
    // it is filled again for each message, or text from the last header would show through.
    block.fill(' ');
    qwk::PutText(block, {0, qwk::kBlockSize}, bbsId_);
    bytes.append(block.data(), block.size());
    for (const auto& [conference, m] : replies_) {
        // Rounds up to whole blocks. With 128-byte blocks, 300 bytes of text take 3, get 84 blanks
        // at the end, and the header counts 4, itself included. Empty text takes none, and the
        // count is 1.
        const std::size_t textBlocks = (m.text.size() + qwk::kBlockSize - 1) / qwk::kBlockSize;
        block.fill(' ');
        block[Layout::Status.offset] = m.status;
        qwk::PutText(block, Layout::Number, std::to_string(conference));
        qwk::PutText(block, Layout::Date, m.date);
        qwk::PutText(block, Layout::Time, m.time);
        qwk::PutText(block, Layout::To, m.to);
        qwk::PutText(block, Layout::From, m.from);
        qwk::PutText(block, Layout::Subject, m.subject);
        qwk::PutText(block, Layout::Password, m.password);
        qwk::PutText(block, Layout::ReferenceNumber, m.reference != 0 ? std::to_string(m.reference) : "");
        // A count set in the spec replaces only this field. The text is still padded by its real
        // size, so a header can be made to disagree with what follows it.
        qwk::PutText(block, Layout::BlockCount, m.blockCount ? *m.blockCount : std::to_string(1 + textBlocks));
        block[Layout::ActiveFlag.offset] = m.activeFlag;
        qwk::PutWord(block, Layout::Conference, conference);
        qwk::PutWord(block, Layout::LogicalNumber, m.logicalNumber);
        block[Layout::NetTag.offset] = m.netTag;
        bytes.append(block.data(), block.size());
        bytes.append(m.text);
        bytes.append(textBlocks * qwk::kBlockSize - m.text.size(), ' ');
    }
    return bytes;
}

platform::Status ReplyPacketBuilder::WriteRep(const std::filesystem::path& replyPacket) const {
    // A packet builder holding this one file zips it the same way.
    PacketBuilder archive(bbsId_);
    // The two files of a mail packet are left out, so the reply message file goes in without them.
    archive.Without("CONTROL.DAT").Without("MESSAGES.DAT").File(MessageFileName(), MessageFile());
    return archive.WriteQwk(replyPacket);
}

}  // namespace packetbuilder
