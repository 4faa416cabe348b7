#pragma once
// What the finding takes from a message: its texts as the reader shows them
// and the identifiers that link replies to their originals. The one place
// that knows how the model holds them.
#include <string>
#include <string_view>

namespace packet {
class MessageData;
struct MessageHeader;
}  // namespace packet

namespace find {

// A text in the message's own encoding, lines separated by '\n'.
struct ShownText {
    std::string bytes;
    bool utf8 = false;  // else CP437
};

// The message text as the read window shows it: without the kludge block,
// colour codes stripped (such a text comes decoded to UTF-8).
ShownText TextOf(const packet::MessageData& packet, const packet::MessageHeader& record);
// The same from the record's stored text, read already (PeekText).
ShownText TextOf(const packet::MessageData& packet, const packet::MessageHeader& record, std::string_view raw);

enum class Field { From, To, Subject };
// A header field in its long form when the packet gives one, without its
// blank padding.
ShownText FieldOf(const packet::MessageData& packet, const packet::MessageHeader& record, Field field);

// The Message-ID and In-Reply-To of a message; empty when the packet gives none.
std::string MessageIdOf(const packet::MessageData& packet, const packet::MessageHeader& record);
std::string InReplyToOf(const packet::MessageData& packet, const packet::MessageHeader& record);

}  // namespace find
