/*
 * Builds the netmail address of a message's sender from its decoded network address and shown
 * name, both trimmed.
 */
#include "packet/Netmail.h"

#include "platform/Trim.h"

namespace packet {

std::optional<NetmailAddress> NetmailReplyTo(const MessageData& packet, const MessageHeader& message) {
    const std::string netAddress = packet.Decode(&message, packet.Extras(&message).Get(MessageExtras::kNetAddress));
    const std::string_view address = platform::Trim(netAddress);
    const int area = packet.Areas().FindAreaByNumber(0);
    // Conferences come before "Personal" in the table, so an index from PersonalArea() on is no
    // conference, even if its number is 0.
    if (address.empty() || area < 0 || area >= packet.Areas().PersonalArea()) return std::nullopt;
    const std::string from = packet.ShownFrom(&message);
    const std::string_view name = platform::Trim(from);
    if (name.empty()) return std::nullopt;
    return NetmailAddress{.area = area, .to = std::string(name) + "@" + std::string(address)};
}

}  // namespace packet
