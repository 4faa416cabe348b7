#pragma once
// The demo packet of Harbor Light BBS (BBS identifier DEMO) for the user
// MARTIN HOLLOWAY: four conferences with quoted replies, a long message, a
// welcome banner in CP437 box drawing, messages in the personal index, an
// attachment, and an old reply packet with two replies of the user's.
#include "testkit/packetbuilder/PacketBuilder.h"
#include "testkit/packetbuilder/ReplyPacketBuilder.h"

namespace demo {

packetbuilder::PacketBuilder DemoPacket();
packetbuilder::ReplyPacketBuilder DemoReplies();

}  // namespace demo
