#pragma once
// The kludge block at the top of a message text: QWKE lines "To:", "From:"
// and "Subject:" (the keyword in any case) that carry the long form of a
// header field, and "@" lines (@MSGID:, @REPLY:, @VIA:, @TZ: ...) that boards
// put there for networking. One empty line after them belongs to the block;
// the block ends at the first line that is neither. Lines end at 0xE3 or at
// a line feed (with or without a carriage return before it).
#include <cstddef>
#include <string>
#include <string_view>

namespace packet {

struct KludgeBlock {
    std::size_t length = 0;  // bytes of the text the block takes, its line ends included
    std::string_view to;
    std::string_view from;
    std::string_view subject;
    std::string_view messageId;  // @MSGID:
    std::string_view replyId;    // @REPLY:
};

// Views point into `text`. `utf8`: a 0xE3 that begins a UTF-8 character is
// not a line end (see ShownLines).
KludgeBlock ParseKludgeBlock(std::string_view text, bool utf8 = false);

// The lines a QWKE reply's text begins with so that the board takes the long
// fields: "To: ...", "From: ..." and "Subject: ..." for each value given
// (empty: none), then one empty line; nothing when all are empty. 0xE3 line ends.
std::string MakeKludgeBlock(std::string_view to, std::string_view from, std::string_view subject);

}  // namespace packet
