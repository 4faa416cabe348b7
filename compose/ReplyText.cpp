#include "compose/ReplyText.h"

#include "app/Version.h"
#include "packet/MessageData.h"
#include "packet/QwkFormat.h"
#include "platform/Cp437.h"
#include "platform/Utf8.h"

namespace compose {

using packet::qwk::kLineSeparator;

std::size_t SubjectLength(bool qwke) { return qwke ? kQwkeSubjectLength : kSubjectLength; }
std::size_t AddresseeLength(bool qwke) { return qwke ? kQwkeAddresseeLength : kSubjectLength; }

std::string ReplySubject(std::string_view subject, std::size_t length) {
    return ("RE: " + std::string(subject)).substr(0, length);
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

// Bytes of the answered message's character set as CP437: replies are always
// written in CP437, which a board that did not ask for UTF-8 reads.
std::string AsCp437(const packet::MessageData& packet, const packet::MessageHeader& answered,
                    std::string_view bytes) {
    return packet.IsUtf8(&answered) ? platform::EncodeCp437(platform::DecodeUtf8(bytes)) : std::string(bytes);
}

}  // namespace

ReplyDraft MakeReplyDraft(const packet::MessageData& packet, const packet::MessageHeader& answered) {
    ReplyDraft draft;
    draft.sender = packet.CopyUserName();
    draft.subject = ReplySubject(AsCp437(packet, answered, packet.LongSubject(&answered)),
                                 SubjectLength(packet.IsQwke()));
    const std::string from = AsCp437(packet, answered, packet.LongFrom(&answered));
    std::vector<std::string> lines;
    for (std::string_view line : packet::qwk::ShownLines(packet.BodyText(&answered), packet.IsUtf8(&answered))) {
        lines.push_back(AsCp437(packet, answered, line));
    }
    draft.text = QuoteText(packet::qwk::JoinLines(lines), from);
    draft.addressee = from;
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
