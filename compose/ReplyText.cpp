/*
 * Turns messages into the starting contents of the compose dialog and the dialog's lines back into
 * a message. Both MakeReplyDraft overloads bring the answered message's fields to CP437 and meet
 * in Draft, which filters, quotes and attributes the body. MessageText joins the written lines and
 * appends SignatureBlock; SplitSignature undoes that when MakeReplyEdit reopens a stored reply.
 * Those two must agree byte for byte on how the block begins. QuotePrefix is the shared test for
 * quoted lines, used both for wrapping them and for finding the writer's own text.
 */
#include "compose/ReplyText.h"

#include <algorithm>

#include "platform/Version.h"
#include "packet/MessageData.h"
#include "packet/QwkFormat.h"
#include "platform/Cp437.h"
#include "platform/Settings.h"
#include "platform/Utf8.h"
#include "text/ColourText.h"
#include "platform/Trim.h"

namespace compose {

using packet::qwk::kLineSeparator;

namespace {

bool IsMarkLetter(char c) {
    // Plain char may be signed, so the comparison with 0x80 needs the unsigned value. Bytes from
    // there up count as letters because CP437 keeps its accented letters among them.
    const auto byte = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || byte >= 0x80;
}

// `line` (without trailing blanks) quoted with `mark`, broken into lines of
// at most kQuoteWidth bytes where it is longer.
void AppendQuoted(std::string_view line, const std::string& mark, std::vector<std::string>& out) {
    // A line that fits is kept as it is, inner runs of blanks included; only longer lines go
    // through the word wrap below.
    if (mark.size() + line.size() <= kQuoteWidth) {
        // An empty line keeps no blank after its mark.
        out.push_back(line.empty() ? std::string(platform::TrimEnd(mark)) : mark + std::string(line));
        return;
    }
    std::string_view earlier = QuotePrefix(line);
    // Marks that are the whole line, or leave no room for words, are words
    // themselves: repeated on every row they would swallow the line.
    if (earlier.size() == line.size() || mark.size() + earlier.size() + 1 >= kQuoteWidth) earlier = {};
    // The new mark already ends in a blank, so one leading blank of the earlier marks is dropped:
    // "J> " and " A> " give "J> A> ", which then starts every row of this line.
    std::string prefix = mark + std::string(earlier.substr(earlier.starts_with(' ') ? 1 : 0));
    if (!prefix.ends_with(' ')) prefix += ' ';
    // The sizes are unsigned, so the comparison keeps the subtraction from wrapping round. A width
    // of 1 still works, putting each word on its own row.
    const std::size_t width = prefix.size() < kQuoteWidth ? kQuoteWidth - prefix.size() : 1;
    std::string row;
    std::string_view rest = line.substr(earlier.size());
    // Refills the line word by word, with a single blank between words whatever the original
    // spacing. A word wider than the row is not cut but gets a row to itself.
    while (!rest.empty()) {
        const std::size_t start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        rest.remove_prefix(start);
        const std::size_t end = std::min(rest.find(' '), rest.size());
        const std::string_view word = rest.substr(0, end);
        rest.remove_prefix(end);
        // The 1 counts the blank that would go before the word. The test for an empty row keeps a
        // too wide first word from pushing out a row with nothing but marks.
        if (!row.empty() && row.size() + 1 + word.size() > width) {
            out.push_back(prefix + row);
            row.clear();
        }
        if (!row.empty()) row += ' ';
        row += word;
    }
    if (!row.empty()) out.push_back(prefix + row);
}

}  // namespace

std::size_t SubjectLength(bool qwke) { return qwke ? kQwkeSubjectLength : kSubjectLength; }
std::size_t AddresseeLength(bool qwke) { return qwke ? kQwkeAddresseeLength : kAddresseeLength; }

std::string ReplySubject(std::string_view subject, std::size_t length) {
    subject = platform::TrimEnd(subject);
    const bool answered = subject.size() >= 3 && (subject[0] == 'R' || subject[0] == 'r') &&
                          (subject[1] == 'E' || subject[1] == 'e') && subject[2] == ':';
    // The cut comes after the prefix is added, so the prefix uses up part of the length: at 25, a
    // subject of 25 characters loses its last four. One that already starts with "re:" in any case
    // gets no second prefix.
    return (answered ? std::string(subject) : "RE: " + std::string(subject)).substr(0, length);
}

// Measures the run of quote marks a line starts with, each an optional blank, up to three letters,
// ">" and an optional blank. The end moves on only after a complete mark: " AB> C> text" gives "
// AB> C> ", because "tex" is not followed by ">". A line without marks gives an empty view.
std::string_view QuotePrefix(std::string_view line) {
    std::size_t end = 0;
    for (;;) {
        std::size_t at = end;
        if (at < line.size() && line[at] == ' ') ++at;
        const std::size_t letters = at;
        while (at < line.size() && at - letters < 3 && IsMarkLetter(line[at])) ++at;
        if (at >= line.size() || line[at] != '>') break;
        ++at;
        if (at < line.size() && line[at] == ' ') ++at;
        end = at;
    }
    return line.substr(0, end);
}

std::string QuoteMark(std::string_view sender) {
    std::string mark = "> ";
    if (!sender.empty()) {
        char letter = sender.front();
        // Only a to z are raised, so "john" gives "J> " while a first character outside that range
        // is used unchanged. An empty sender leaves the bare "> ".
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        mark.insert(mark.begin(), letter);
    }
    return mark;
}

std::string QuoteText(std::string_view text, std::string_view sender) {
    const std::string mark = QuoteMark(sender);
    std::vector<std::string_view> lines = packet::qwk::SplitLines(text);
    // Trimming comes first so that lines of blanks become empty and the next loop can drop them
    // from the end. That loop leaves the last remaining line alone, even if it is empty.
    for (std::string_view& line : lines) line = platform::TrimEnd(line);
    while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    std::vector<std::string> quoted;
    for (std::string_view line : lines) AppendQuoted(line, mark, quoted);
    return packet::qwk::JoinLines(quoted, "\r\n");
}

bool LeftOutOfQuote(std::string_view line) {
    if (!line.empty() && line.front() == '\x01') return true;
    // Three dashes count only alone or before a blank, so a longer rule such as "-----" stays in
    // the quote.
    if (line == "---" || line.starts_with("--- ")) return true;
    std::string_view text = line;
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.starts_with("* Origin:") || text.starts_with("\xFE Synchronet \xFE")) return true;
    if (text.starts_with("SEEN-BY:")) return true;
    // "@MSGID:", "@REPLY:", "@PID:", "@TZ:" ...: "@", capitals, ":".
    if (line.size() > 2 && line.front() == '@') {
        std::size_t at = 1;
        while (at < line.size() && line[at] >= 'A' && line[at] <= 'Z') ++at;
        // At least one capital must stand between "@" and ":". "@MSGID: 1" is left out, whereas
        // "@Bob: hi" stays, because the scan stops at the small "o".
        return at > 1 && at < line.size() && line[at] == ':';
    }
    return false;
}

// Fills the pattern in one pass and never scans the inserted values again, so a "%" in a name
// stays as it is. With "Ann" as sender, "%f: 50%%" gives "Ann: 50%". A "%" at the very end and an
// unknown code such as "%x" are kept as written.
std::string Attribution(std::string_view pattern, std::string_view date, std::string_view from, std::string_view to) {
    std::string line;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            line += pattern[i];
            continue;
        }
        switch (pattern[++i]) {
            case 'd':
                line += date;
                break;
            case 'f':
                line += from;
                break;
            case 't':
                line += to;
                break;
            case '%':
                line += '%';
                break;
            default:
                line += '%';
                line += pattern[i];
        }
    }
    return line;
}

bool HasOwnText(const std::vector<std::string>& lines) {
    return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        const std::string_view text = platform::TrimEnd(line);
        // Blank lines and lines that begin with a quote mark do not count, so a message made up of
        // nothing else, or of no lines at all, gives false.
        return !text.empty() && text.find_first_not_of(' ') != std::string_view::npos && QuotePrefix(text).empty();
    });
}

namespace {

// Bytes of the answered message's character set as CP437: replies are always
// written in CP437, which a board that did not ask for UTF-8 reads.
std::string AsCp437(bool utf8, std::string_view bytes) {
    return utf8 ? platform::EncodeCp437(platform::DecodeUtf8(bytes)) : std::string(bytes);
}

// The answered text's lines in CP437. A text with colour codes is quoted as
// the reader sees it: its stripped text.
std::vector<std::string> QuotedLines(std::string_view answeredBody, bool utf8) {
    // The lines a reader or a board added go first, read as they came (a
    // kludge's Ctrl-A is no colour code).
    std::vector<std::string_view> kept = packet::qwk::ShownLines(answeredBody, utf8);
    std::erase_if(kept, [](std::string_view line) { return LeftOutOfQuote(line); });
    // The kept lines are joined again because the colour test and the stripping work on a whole
    // body. The string has to live to the end of the function, as the views taken from it below
    // point into it.
    const std::string joined = packet::qwk::JoinLines(kept, "\n");
    const std::string_view body = joined;
    std::vector<std::string> lines;
    if (const std::string shown = packet::qwk::ShownBody(body, utf8); text::HasColourCodes(shown)) {
        const std::string stripped = text::StrippedText(shown);
        // The "<=" lets a final line end yield one more, empty line: "a\n" gives "a" and "". With
        // "<" that line would be lost, and an empty text would give no line at all.
        for (std::size_t from = 0; from <= stripped.size();) {
            const std::size_t end = std::min(stripped.find('\n', from), stripped.size());
            lines.push_back(platform::EncodeCp437(std::string_view(stripped).substr(from, end - from)));
            from = end + 1;
        }
    } else {
        for (std::string_view line : packet::qwk::ShownLines(body, utf8)) lines.push_back(AsCp437(utf8, line));
    }
    return lines;
}

// The answered message's fields as CP437.
struct Answered {
    std::string from, to, date;
    // Only a view: the caller's subject string must outlive this struct, which is why both
    // MakeReplyDraft overloads hold it in a local variable.
    std::string_view subject;
};

ReplyDraft Draft(const packet::MessageData& packet, const Answered& fields, std::string_view body, bool utf8,
                 bool isPrivate, std::uint16_t conference, std::int32_t number) {
    const std::string& from = fields.from;
    ReplyDraft draft;
    draft.sender = packet.CopyUserName();
    draft.subject = ReplySubject(fields.subject, SubjectLength(packet.IsQwke()));
    draft.text = QuoteText(packet::qwk::JoinLines(QuotedLines(body, utf8)), from);
    // A message without a date gets no attribution line, and neither does one for which the
    // setting's pattern comes out empty.
    if (!fields.date.empty()) {
        const std::string attribution = Attribution(settings::Read(settings::QuoteAttribution), fields.date,
                                                    platform::TrimEnd(from), platform::TrimEnd(fields.to));
        if (!attribution.empty()) draft.text = attribution + "\r\n" + draft.text;
    }
    // The sender goes in whole here, without the trimming used for the attribution or a cut to
    // AddresseeLength.
    draft.addressee = from;
    draft.isPrivate = isPrivate;
    draft.area = packet.Areas().FindAreaByNumber(static_cast<std::int16_t>(conference));
    draft.reference = number;
    return draft;
}

}  // namespace

ReplyDraft MakeReplyDraft(const packet::MessageData& packet, const packet::MessageHeader& answered) {
    // The character set is asked for per message, since it decides how the fields and the body are
    // decoded.
    const bool utf8 = packet.IsUtf8(&answered);
    const std::string subject = AsCp437(utf8, packet.LongSubject(&answered));
    const Answered fields{AsCp437(utf8, packet.LongFrom(&answered)), AsCp437(utf8, packet.LongTo(&answered)),
                          std::string(platform::Trim(answered.Date.view())), subject};
    return Draft(packet, fields, packet.BodyText(&answered), utf8, answered.IsPrivate(), answered.Conference,
                 answered.Number);
}

ReplyDraft MakeReplyDraft(const packet::MessageData& packet, const AnsweredMessage& answered) {
    // The fields of an AnsweredMessage are read as UTF-8 whatever its utf8 flag says; the flag
    // applies to the body alone.
    const std::string subject = AsCp437(true, answered.subject);
    const Answered fields{AsCp437(true, answered.from), AsCp437(true, answered.to), AsCp437(true, answered.date),
                          subject};
    return Draft(packet, fields, answered.body, answered.utf8, answered.isPrivate, answered.conference,
                 answered.number);
}

std::string SignatureBlock(std::string_view tagLine, char separator) {
    // SplitSignature looks for these same opening bytes up to the blank after the program name. A
    // change to them here has to be made there too, or stored replies reopen with the block as
    // part of their text.
    std::string block(3, separator);
    block += "---";
    block += separator;
    block += std::string("Zyvqwk ") + app::kVersion;
    if (!tagLine.empty()) {
        block += ": ";
        block += tagLine;
    }
    return block;
}

std::string MessageText(const std::vector<std::string>& lines, bool signature, std::string_view tagLine,
                        char separator) {
    std::string text = packet::qwk::JoinLines(lines, std::string_view(&separator, 1));
    // Without a signature the tag line is ignored, because it exists only as the tail of the
    // block.
    if (signature) text += SignatureBlock(tagLine, separator);
    return text;
}

SignedText SplitSignature(std::string_view text) {
    SignedText split;
    text = platform::TrimEnd(text);
    static const std::string kBlockStart = std::string(3, kLineSeparator) + "---" + kLineSeparator + "Zyvqwk ";
    // The last block is the one that counts, so an earlier one inside the text remains part of the
    // body. The search stops short of the version, so a block written under another version is
    // recognised too.
    const std::size_t at = text.rfind(kBlockStart);
    const std::string_view line = at == std::string_view::npos ? std::string_view() : text.substr(at + kBlockStart.size());
    // The block has to be the end of the message. A further separator behind its last line means
    // more text follows, and then everything is body.
    if (at == std::string_view::npos || line.find(kLineSeparator) != std::string_view::npos) {
        split.body = text;
        return split;
    }
    split.body = text.substr(0, at);
    split.signature = true;
    // Splits at the first ": ", so a tag line that contains one itself stays whole: "1: a: b"
    // gives "a: b". Without any, the tag line stays empty.
    if (const std::size_t colon = line.find(": "); colon != std::string_view::npos) split.tagLine = line.substr(colon + 2);
    return split;
}

ReplyEdit MakeReplyEdit(const packet::MessageData& packet, const packet::MessageHeader& reply) {
    ReplyEdit edit;
    // The block is taken off before editing and remembered as a flag and a tag line. Left in the
    // text, it would appear twice once MessageText appends it again.
    const SignedText text = SplitSignature(packet.MessageText(&reply));
    edit.draft.sender = packet.LongFrom(&reply);
    edit.draft.subject = packet.LongSubject(&reply);
    // A stored reply skips Draft, since quoting or "RE: " would alter what was already written.
    // Only its line separators change, to the CR LF the dialog takes.
    edit.draft.text = packet::qwk::JoinLines(packet::qwk::SplitLines(text.body), "\r\n");
    edit.draft.addressee = packet.LongTo(&reply);
    edit.draft.isPrivate = reply.IsPrivate();
    edit.draft.area = packet.Areas().FindAreaByNumber(static_cast<std::int16_t>(reply.Conference));
    // Carries over the number of the message this reply answers; the reply's own number goes into
    // the edit separately.
    edit.draft.reference = reply.ReferenceNumber;
    edit.number = reply.Number;
    edit.signature = text.signature;
    edit.tagLine = text.tagLine;
    return edit;
}

}  // namespace compose
