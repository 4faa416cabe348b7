#include "archive/PacketImport.h"

#include <algorithm>
#include <filesystem>

#include "find/MessageView.h"
#include "packet/MessageData.h"
#include "packet/QwkFormat.h"
#include "platform/Cp437.h"

namespace archive {

namespace {

std::string Utf8Of(const find::ShownText& text) {
    return text.utf8 ? text.bytes : platform::DecodeCp437(text.bytes);
}

// The messages of the conferences, one area loaded at a time.
class PacketMessages {
public:
    explicit PacketMessages(packet::MessageData& packet)
        : packet_(packet), conferences_(packet.Areas().PersonalArea()) {}

    bool Next(ArchivedMessage& m) {
        while (record_ == nullptr) {
            if (previous_ != nullptr) packet_.ForgetExtras(previous_);
            previous_ = nullptr;
            if (++area_ >= conferences_) return false;
            packet_.LoadArea(area_);
            const packet::AreaRecord* entry = packet_.Areas().GetArea(area_);
            record_ = entry != nullptr ? entry->First : nullptr;
            areaName_ = entry != nullptr ? platform::DecodeCp437(entry->Name) : std::string();
        }
        if (previous_ != nullptr) packet_.ForgetExtras(previous_);
        const packet::MessageHeader& r = *record_;
        m.conference = r.Conference;
        m.area = areaName_;
        m.number = r.Number;
        m.reference = r.ReferenceNumber;
        m.date = std::string(r.Date.view());
        m.time = std::string(r.Time.view());
        m.written = packet::qwk::DateKey(m.date, m.time);
        m.from = Utf8Of(find::FieldOf(packet_, r, find::Field::From));
        m.to = Utf8Of(find::FieldOf(packet_, r, find::Field::To));
        m.subject = Utf8Of(find::FieldOf(packet_, r, find::Field::Subject));
        m.messageId = find::MessageIdOf(packet_, r);
        m.inReplyTo = find::InReplyToOf(packet_, r);
        m.status = r.Status;
        m.text = packet_.PeekText(&r);
        m.bodyStart = std::min<std::size_t>(packet_.Extras(&r).KludgeLength(), m.text.size());
        m.utf8 = packet::qwk::BodyIsUtf8(std::string_view(m.text).substr(m.bodyStart), packet_.IsUtf8(&r));
        m.body = Utf8Of(find::TextOf(packet_, r, m.text));
        previous_ = record_;
        record_ = record_->Next;
        return true;
    }

private:
    packet::MessageData& packet_;
    const int conferences_;
    int area_ = -1;
    const packet::MessageHeader* record_ = nullptr;
    const packet::MessageHeader* previous_ = nullptr;
    std::string areaName_;
};

}  // namespace

platform::Result<ImportCount> ImportPacket(Archive& archive, packet::MessageData& packet,
                                           const ImportProgress& progress) {
    PacketInfo info;
    info.board = platform::DecodeCp437(packet.GetBbsId());
    info.name = std::filesystem::path(packet.GetPacketPath()).filename().string();
    info.date = platform::DecodeCp437(packet.GetPacketDate()) + " " + platform::DecodeCp437(packet.GetPacketTime());
    std::int64_t total = 0;
    const packet::AreaTable& areas = packet.Areas();
    for (int area = 0; area < areas.PersonalArea(); ++area) total += std::max(areas.GetMessageCount(area), 0);
    std::int64_t done = 0;
    constexpr std::int64_t kProgressEvery = 1000;
    PacketMessages messages(packet);
    return archive.Store(info, [&](ArchivedMessage& m) {
        if (progress && done % kProgressEvery == 0) progress(done, total);
        ++done;
        return messages.Next(m);
    });
}

}  // namespace archive
