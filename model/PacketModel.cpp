/*
 * Owns the open packet and sends every change to it out as a signal, after the change is made.
 * Hold takes a packet in and AnnounceOpened tells of it later, once loading is done; Close takes
 * it out again. The thread cache and the archive marks depend on the packet, so both are reset
 * whenever it is replaced or closed.
 */
#include "model/PacketModel.h"

#include "model/ArchiveMarks.h"

namespace model {

PacketModel::PacketModel(QObject* parent) : QObject(parent), marks_(std::make_unique<ArchiveMarks>()) {
    // First of every slot: the windows that answer these may ask for threads.
    connect(this, &PacketModel::RepliesChanged, this, [this] { threads_.clear(); });
    connect(this, &PacketModel::ListOrderChanged, this, [this] { threads_.clear(); });
}

PacketModel::~PacketModel() { Close(); }

// The packet must not be null, as it is dereferenced on return. The old one is closed first, so
// its listeners let go of it before the new one is in place.
packet::MessageData& PacketModel::Hold(std::unique_ptr<packet::MessageData> packet) {
    Close();
    threads_.clear();
    packet_ = std::move(packet);
    marks_->SetPacket(packet_.get());
    return *packet_;
}

void PacketModel::AnnounceOpened() {
    if (packet_ != nullptr) emit Opened();
}

void PacketModel::Close() {
    if (packet_ == nullptr) return;
    // Packet() still answers during Closing, so slots can finish with it; by Closed it is null.
    emit Closing();
    marks_->SetPacket(nullptr);
    threads_.clear();
    packet_.reset();
    emit Closed();
}

// Needs an open packet. The reference stays good while other areas are added to the map, but not
// past a clear of threads_.
const find::AreaThreads& PacketModel::ThreadsOf(int area) {
    auto it = threads_.find(area);
    if (it == threads_.end()) it = threads_.emplace(area, find::ThreadArea(*packet_, area)).first;
    return it->second;
}

void PacketModel::MarkRead(packet::MessageHeader& record) {
    if (record.Read != 0) return;
    record.Read = 1;
    emit MessageRead(record);
    if (packet_ == nullptr) return;
    // A message to the user stands in "Personal" and in its conference: read
    // in one, it is read in the other. "Personal" is looked through first, as
    // it is short.
    const packet::AreaTable& areas = packet_->Areas();
    packet::MessageHeader* personal = areas.Find(areas.PersonalArea(), record.Conference, record.Number);
    if (personal == nullptr) return;
    packet::MessageHeader* twin = personal;
    // Found itself, the record is the "Personal" copy and its twin is in the conference; otherwise
    // the copy found in "Personal" is the twin.
    if (personal == &record) {
        twin = areas.Find(areas.FindAreaByNumber(static_cast<std::int16_t>(record.Conference)), record.Number);
    }
    if (twin == nullptr || twin == &record || twin->Read != 0) return;
    twin->Read = 1;
    emit MessageRead(*twin);
}

void PacketModel::SetListOrder(const packet::ListOrder& order) {
    if (packet_ == nullptr) return;
    packet_->Areas().SetListOrder(order);
    emit ListOrderChanged();
}

void PacketModel::AnnounceListShape() {
    if (packet_ != nullptr) emit ListOrderChanged();
}

void PacketModel::ChangeFilter() {
    marks_->ForgetRules();
    if (packet_ != nullptr) emit FilterChanged();
}

void PacketModel::ChangeStar(const packet::MessageHeader& record, bool starred) {
    // Stored before the signal, so a slot that asks Marks() gets the new star.
    marks_->SetStarred(record, starred);
    emit StarChanged(record, starred);
}

}  // namespace model
