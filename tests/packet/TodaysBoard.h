#pragma once
// The packet of a board of today that the tests of votes, area changes and
// UTF-8 replies share.
#include <string>
#include <utility>

#include "testkit/packetbuilder/PacketBuilder.h"

namespace packet_testing {

using packetbuilder::PacketBuilder;

// A board of today (VOTING.DAT, HEADERS.DAT, TOREADER.EXT): a read-only
// conference 1 with a message that has a Message-ID (1) and one that has
// none (2), a poll (3) of three answers allowing two and a closed poll (4);
// conference 2, private or public, not sent.
inline PacketBuilder TodaysBoard(std::string bbsId = "MYBBS") {
    PacketBuilder builder(std::move(bbsId));
    builder.Conference(1, "General")
        .Message({.number = 1, .subject = "Has an id", .headers = {"Message-ID: <m@x>"}})
        .Message({.number = 2, .subject = "Has none", .headers = {"Organization: None"}})
        .Message({.number = 3,
                  .status = 'V',
                  .voting = {"[poll:<p@x>]", "Subject: Colour?", "PollAnswer0 = Red", "PollAnswer1 = Green",
                             "PollAnswer2 = Blue", "MaxVotes = 2", "Conference: 1"}})
        .Message({.number = 4,
                  .status = 'V',
                  .voting = {"[poll:<q@x>]", "Subject: Closed?", "PollAnswer0 = Yes", "Conference: 1"}})
        .Message({.number = 5, .status = 'V', .voting = {"[close:<c@x>]", "In-Reply-To: <q@x>"}})
        .Conference(2, "Other")
        .ToReader({"AREA 1 aR", "AREA 2 X"});
    return builder;
}

}  // namespace packet_testing
