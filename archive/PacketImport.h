#pragma once
// A QWK packet into the archive: the messages of its conferences ("Personal"
// repeats them, "Replies" are the user's own), with their fields as the
// read window shows them and their text as the packet holds it.
#include "archive/Archive.h"
#include "platform/Result.h"

namespace packet {
class MessageData;
}

namespace archive {

// `packet` has been unpacked and read area by area (ReadControlFile and
// ListMessageFile); each area is loaded in turn, so the memory held stays
// that of one area.
platform::Result<ImportCount> ImportPacket(Archive& archive, packet::MessageData& packet);

}  // namespace archive
