/*
 * Finds the message that another one answers, first among the threads of the open packet and then
 * in the archive. OriginalFinder goes to its ArchiveReader only when the packet has no match, so
 * the archive file stays unopened until then.
 */
#include "browse/Originals.h"

#include "find/Threads.h"
#include "model/PacketModel.h"
#include "packet/MessageData.h"
#include "platform/Cp437.h"

archive::Archive* ArchiveReader::Get() {
    if (archive_ != nullptr) return archive_.get();
    // Stored only once it has opened, so a failed attempt leaves archive_ null and the next call
    // tries again.
    auto opened = std::make_unique<archive::Archive>();
    if (!opened->OpenExisting(file_)) return nullptr;
    archive_ = std::move(opened);
    return archive_.get();
}

OriginalPlace OriginalFinder::Find(model::PacketModel& packets, int area, const packet::MessageHeader& message) {
    if (packets.Packet() == nullptr) return {};
    const packet::MessageData& packet = *packets.Packet();
    const find::ThreadItem item = find::ItemOf(packet, message);
    // Without a reference number or an in-reply-to id there is nothing to look for.
    if (item.reference == 0 && item.inReplyTo.empty()) return {};
    const int conference = packet.Areas().FindAreaByNumber(static_cast<std::int16_t>(message.Conference));
    for (const int where : {area, conference}) {
        // The replies area is passed over, as is an area or conference not found (below 0).
        if (where < 0 || where == packet.Areas().RepliesArea()) continue;
        const find::AreaThreads& threads = packets.ThreadsOf(where);
        const int original = threads.threads.Original(find::IndexOfRecord(threads.records, message));
        if (original >= 0) return {where, threads.records[static_cast<std::size_t>(original)], 0};
    }
    archive::Archive* archive = archive_.Get();
    if (archive == nullptr) return {};
    const platform::Result<archive::Found> found = archive->Original(platform::DecodeCp437(packet.GetBbsId()), item);
    if (!found || found->id == 0) return {};
    // The message itself, archived already, answers nothing.
    if (found->conference == item.conference && found->number == item.number && found->messageId == item.messageId) {
        return {};
    }
    return {-1, nullptr, found->id};
}
