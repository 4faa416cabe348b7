#include "bench/BenchPackets.h"

#include "packet/QwkFormat.h"

namespace bench {

std::string MessageText(std::mt19937& random) {
    static const char* words[] = {"the", "packet", "reader", "board", "message", "offline", "QWK", "mail",
                                  "reply", "sysop", "conference", "door", "modem", "line", "of", "and"};
    const std::size_t length = 200 + random() % 3400;
    std::string text;
    text.reserve(length + 80);
    std::size_t lineStart = 0;
    while (text.size() < length) {
        text += words[random() % 16];
        if (text.size() - lineStart > 70) {
            text += packet::qwk::kLineSeparator;
            lineStart = text.size();
        } else {
            text += ' ';
        }
    }
    return text;
}

packetbuilder::PacketBuilder GenerateBoard(int messages, int conferences) {
    std::mt19937 random(42);
    packetbuilder::PacketBuilder builder("BENCH");
    builder.User("JOHN DOE");
    const int perConference = messages / conferences;
    int number = 1;
    for (int c = 1; c <= conferences; ++c) {
        builder.Conference(static_cast<std::int16_t>(c), "Conference " + std::to_string(c));
        for (int i = 0; i < perConference; ++i, ++number) {
            const bool personal = random() % 10 == 0;
            builder.Message({.number = number,
                             .to = personal ? "JOHN DOE" : "ALL",
                             .from = "Sender " + std::to_string(random() % 500),
                             .subject = "Subject " + std::to_string(random() % 2000),
                             .reference = number > 1 ? number - 1 : 0,
                             .text = MessageText(random),
                             .personal = personal});
        }
    }
    for (int i = 1; i <= 20; ++i) builder.Attachment(std::to_string(i * 97) + ".ATT", "attached file");
    return builder;
}

}  // namespace bench
