#pragma once
// What a packet says of itself, whatever its format: the board, the user,
// when it was made, and whether replies may carry long fields in their text.
#include <string>
#include <vector>

#include "packet/FixedText.h"

namespace packet {

struct PacketInfo {
    std::string path;  // the packet file, made absolute
    FixedText<8> bbsId;
    FixedText<49> userName;
    FixedText<14> date;
    FixedText<9> time;
    std::string alias;  // the user's other name on the board; empty without one
    // Replies may carry a To, From or Subject longer than their header holds
    // as kludge lines at the top of their text (a QWKE packet).
    bool longFieldsInText = false;
    // The areas whose index file did not match MESSAGES.DAT, read from a
    // scan of it instead; empty when every index was right.
    std::vector<std::string> mendedAreas;
    // The packet has VOTING.DAT: its board takes votes from the reply packet.
    bool votingFile = false;
};

}  // namespace packet
