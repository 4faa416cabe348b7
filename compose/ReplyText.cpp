#include "compose/ReplyText.h"

#include "app/Version.h"
#include "packet/MessageData.h"
#include "packet/QwkFormat.h"
#include "platform/Cp437.h"
#include "text/ColourText.h"

namespace compose {

using packet::qwk::kLineSeparator;

std::string ReplySubject(std::string_view subject) {
    return ("RE: " + std::string(subject)).substr(0, kSubjectLength);
}

std::string QuoteMark(std::string_view sender) {
    std::string mark = "> ";
    if (!sender.empty()) {
        char letter = sender.front();
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        mark.insert(mark.begin(), letter);
    }
    return mark;
}

std::string QuoteText(std::string_view text, std::string_view sender) {
    const std::string mark = QuoteMark(sender);
    std::vector<std::string> quoted;
    for (std::string_view line : packet::qwk::SplitLines(text)) quoted.push_back(mark + std::string(line));
    return packet::qwk::JoinLines(quoted, "\r\n");
}

namespace {

// A text with colour codes is quoted as the reader sees it: its stripped text.
std::string QuotedSource(std::string_view text) {
    const std::string lines = packet::qwk::JoinLines(packet::qwk::SplitLines(text), "\n");
    if (!text::HasColourCodes(lines)) return std::string(text);
    std::string stripped = platform::EncodeCp437(text::StrippedText(platform::DecodeCp437(lines)));
    for (char& c : stripped)
        if (c == '\n') c = kLineSeparator;
    return stripped;
}

}  // namespace

ReplyDraft MakeReplyDraft(const packet::MessageData& packet, const packet::MessageHeader& answered) {
    ReplyDraft draft;
    draft.sender = packet.CopyUserName();
    draft.subject = ReplySubject(answered.Subject);
    draft.text = QuoteText(QuotedSource(packet.MessageText(&answered)), answered.From);
    draft.addressee = answered.From.str();
    draft.isPrivate = answered.IsPrivate();
    draft.area = packet.FindAreaByNumber(static_cast<std::int16_t>(answered.Conference));
    draft.reference = answered.Number;
    return draft;
}

std::string SignatureBlock(std::string_view tagLine) {
    std::string block(3, kLineSeparator);
    block += "---";
    block += kLineSeparator;
    block += std::string("Zyvqwk ") + app::kVersion;
    if (!tagLine.empty()) {
        block += ": ";
        block += tagLine;
    }
    return block;
}

std::string MessageText(const std::vector<std::string>& lines, bool signature, std::string_view tagLine) {
    std::string text = packet::qwk::JoinLines(lines);
    if (signature) text += SignatureBlock(tagLine);
    return text;
}

}  // namespace compose
