#include "find/MessageView.h"

#include "packet/MessageData.h"
#include "packet/MessageExtras.h"
#include "packet/QwkFormat.h"
#include "platform/Cp437.h"
#include "platform/Utf8.h"
#include "text/ColourText.h"
#include "platform/Trim.h"

namespace find {

ShownText TextOf(const packet::MessageData& packet, const packet::MessageHeader& record) {
    return TextOf(packet, record, packet.PeekText(&record));
}

ShownText TextOf(const packet::MessageData& packet, const packet::MessageHeader& record, std::string_view raw) {
    // The read window's text without keeping it: the kludge block left out,
    // the lines as it splits them, colour codes stripped. Only a text with
    // codes is decoded; the others stay in their own bytes.
    const packet::MessageExtras& extras = packet.Extras(&record);
    const std::string_view body = raw.substr(std::min<std::size_t>(extras.KludgeLength(), raw.size()));
    const bool utf8 = packet::qwk::BodyIsUtf8(body, extras.Utf8());
    ShownText shown{std::string(), utf8};
    shown.bytes.reserve(body.size());
    for (std::size_t at = 0; at <= body.size();) {
        const packet::qwk::ShownLine line = packet::qwk::NextShownLine(body, at, utf8);
        if (at > 0) shown.bytes += '\n';  // every line but the first
        shown.bytes.append(line.line);
        at = line.next;
    }
    if (text::HasColourCodes(shown.bytes)) {
        shown.bytes = text::StrippedText(utf8 ? platform::DecodeUtf8(shown.bytes) : platform::DecodeCp437(shown.bytes));
        shown.utf8 = true;
    }
    return shown;
}

ShownText FieldOf(const packet::MessageData& packet, const packet::MessageHeader& record, Field field) {
    // The long form when the packet gives one, else the header's field with
    // its capitals as written.
    const packet::MessageExtras& extras = packet.Extras(&record);
    std::string text;
    switch (field) {
        case Field::From: {
            const std::string_view longForm = extras.Get(packet::MessageExtras::kFrom);
            text = longForm.empty() ? record.WrittenFrom() : std::string(longForm);
            break;
        }
        case Field::To: {
            const std::string_view longForm = extras.Get(packet::MessageExtras::kTo);
            text = longForm.empty() ? record.WrittenTo() : std::string(longForm);
            break;
        }
        case Field::Subject: text = packet.LongSubject(&record); break;
    }
    const std::string_view trimmed = platform::TrimEnd(text);
    return {std::string(trimmed), extras.Utf8() || packet::qwk::LooksLikeUtf8(trimmed)};
}

std::string MessageIdOf(const packet::MessageData& packet, const packet::MessageHeader& record) {
    return std::string(packet.Extras(&record).Get(packet::MessageExtras::kMessageId));
}

std::string InReplyToOf(const packet::MessageData& packet, const packet::MessageHeader& record) {
    return std::string(packet.Extras(&record).Get(packet::MessageExtras::kInReplyTo));
}

}  // namespace find
