#pragma once
// A QWK packet into the archive: the messages of its conferences ("Personal"
// repeats them, "Replies" are the user's own), with their fields as the
// read window shows them and their text as the packet holds it.
#include <cstdint>
#include <functional>

#include "archive/Archive.h"
#include "platform/Result.h"

namespace packet {
class MessageData;
}

namespace archive {

// `packet` has been unpacked and read area by area (ReadControlFile and
// ListMessageFile); each area is loaded in turn, so the memory held stays
// that of one area.
// `progress` (when given) hears (messages read, messages in all) now and then.
using ImportProgress = std::function<void(std::int64_t done, std::int64_t total)>;
platform::Result<ImportCount> ImportPacket(Archive& archive, packet::MessageData& packet,
                                           const ImportProgress& progress = {});

}  // namespace archive
