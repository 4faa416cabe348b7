#pragma once
// The whole thread of a message of the open packet: the packet's messages
// and the archived ones of earlier packets of its board, linked as threads
// are (Message-ID and In-Reply-To within the board, reference numbers within
// board and conference), in thread order. A message the packet holds is
// given as the packet's record even when the archive holds it too.
#include <vector>

#include "archive/Archive.h"
#include "platform/Result.h"

namespace packet {
class MessageData;
struct MessageHeader;
}  // namespace packet

namespace archive {

struct ThreadMessage {
    const packet::MessageHeader* record = nullptr;  // one of the packet's, or else
    Found archived;                                 // an archived one (its id not 0)
    int depth = 0;                                  // 0 for a thread's first message
};

// `archive` null: the packet's messages alone. The messages of the
// conferences count ("Personal" and "Replies" repeat or add none).
platform::Result<std::vector<ThreadMessage>> WholeThread(Archive* archive, const packet::MessageData& packet,
                                                         const packet::MessageHeader& message);
// The same from an archived message (a search result, an original): the
// open packet's messages join in when `packet` (may be null) is of its board.
platform::Result<std::vector<ThreadMessage>> WholeThread(Archive& archive, const packet::MessageData* packet,
                                                         std::int64_t id);

}  // namespace archive
