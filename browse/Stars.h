#pragma once
// Star Message: a message of the open packet starred in the archive, or its
// star taken away, and the packet model told (the lists follow). The
// archive keeps stars with archived messages only: a message not archived
// yet, or an archive that cannot be read or written, is said in a box.
class QWidget;

namespace model {
class PacketModel;
}
namespace packet {
struct MessageHeader;
}

namespace browse {

void ToggleStar(QWidget* owner, model::PacketModel& model, const packet::MessageHeader& record);

}  // namespace browse
