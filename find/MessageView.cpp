#include "find/MessageView.h"

#include <algorithm>

#include "packet/MessageData.h"
#include "packet/QwkFormat.h"

namespace find {

namespace {

std::string_view WithoutPadding(std::string_view text) {
    const auto end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

}  // namespace

ShownText TextOf(const packet::MessageData& packet, const packet::MessageHeader& record) {
    ShownText shown;
    shown.bytes = packet.PeekText(&record);
    std::replace(shown.bytes.begin(), shown.bytes.end(), packet::qwk::kLineSeparator, '\n');
    return shown;
}

ShownText FieldOf(const packet::MessageHeader& record, Field field) {
    std::string_view text;
    switch (field) {
        case Field::From: text = record.From.view(); break;
        case Field::To: text = record.To.view(); break;
        case Field::Subject: text = record.Subject.view(); break;
    }
    return {std::string(WithoutPadding(text)), false};
}

std::string MessageIdOf(const packet::MessageHeader&) { return {}; }

std::string InReplyToOf(const packet::MessageHeader&) { return {}; }

}  // namespace find
