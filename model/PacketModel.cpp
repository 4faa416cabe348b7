#include "model/PacketModel.h"

namespace model {

PacketModel::PacketModel(QObject* parent) : QObject(parent) {}

PacketModel::~PacketModel() { Close(); }

packet::MessageData& PacketModel::Hold(std::unique_ptr<packet::MessageData> packet) {
    Close();
    packet_ = std::move(packet);
    return *packet_;
}

void PacketModel::AnnounceOpened() {
    if (packet_ != nullptr) emit Opened();
}

void PacketModel::Close() {
    if (packet_ == nullptr) return;
    emit Closing();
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

}  // namespace model
