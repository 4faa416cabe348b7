#pragma once
// A reply by netmail to the sender of a message that came over a network
// (its HEADERS.DAT names the sender's SenderNetAddr, "VERT/TL-QWK"): the
// board sends a reply of its e-mail conference (number 0) whose To holds
// "NAME@ADDRESS" on to that address, as Synchronet's reply reader does.
#include <optional>
#include <string>

#include "packet/MessageData.h"

namespace packet {

struct NetmailAddress {
    int area = -1;   // the area of the board's conference 0
    std::string to;  // "NAME@ADDRESS", UTF-8
};

// Where a netmail reply to the sender of `message` goes; none when the
// message gives no network address or the packet has no conference 0.
std::optional<NetmailAddress> NetmailReplyTo(const MessageData& packet, const MessageHeader& message);

}  // namespace packet
