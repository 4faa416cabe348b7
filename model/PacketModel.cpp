#include "model/PacketModel.h"

#include "model/ArchiveMarks.h"

namespace model {

PacketModel::PacketModel(QObject* parent) : QObject(parent), marks_(std::make_unique<ArchiveMarks>()) {}

PacketModel::~PacketModel() { Close(); }

packet::MessageData& PacketModel::Hold(std::unique_ptr<packet::MessageData> packet) {
    Close();
    packet_ = std::move(packet);
    marks_->SetPacket(packet_.get());
    return *packet_;
}

void PacketModel::AnnounceOpened() {
    if (packet_ != nullptr) emit Opened();
}

void PacketModel::Close() {
    if (packet_ == nullptr) return;
    emit Closing();
    marks_->SetPacket(nullptr);
    packet_.reset();
    emit Closed();
}

void PacketModel::MarkRead(packet::MessageHeader& record) {
    if (record.Read != 0) return;
    record.Read = 1;
    emit MessageRead(record);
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
    marks_->SetStarred(record, starred);
    emit StarChanged(record, starred);
}

}  // namespace model
