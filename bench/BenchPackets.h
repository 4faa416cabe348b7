#pragma once
// The generated packets the benchmarks share.
#include <filesystem>
#include <random>
#include <string>

#include "platform/Status.h"
#include "testkit/packetbuilder/PacketBuilder.h"

namespace bench {

// A message text of 70-character lines, 200 to 3,600 bytes (about 1,900 on
// average, as in large real packets).
std::string MessageText(std::mt19937& random);

// `messages` in `conferences` equal conferences of `board` for user
// JOHN DOE: one in ten addressed to the user (in the personal index), each
// answering the one before, and 20 attachments. With `headers` every message
// has a HEADERS.DAT section as a current board writes it (long subject and
// sender, identifiers, the character set, the times).
packetbuilder::PacketBuilder GenerateBoard(int messages, int conferences, bool headers = false,
                                           const std::string& board = "BENCH");

// A packet of board BENCH that opens, about `megabytes` MB: a few messages
// and a file of bytes that do not compress, stored (zip -0) so that it is
// made fast. For the benchmarks of Get Mail.
platform::Status WriteLargePacket(const std::filesystem::path& packet, long megabytes);

}  // namespace bench
