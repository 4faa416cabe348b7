// libFuzzer target: the address file and the tag-line file, read from any
// bytes. The entries keep their limits (200 entries; 25, 15 and 25
// characters; tag lines of 70), and what is written back reads back as the
// same entries once it has been through one round. The same bytes as a
// message text and subject go through the reply text rules: the subject
// keeps 25 bytes and starts with "RE:", every line comes back quoted, a saved message splits
// back into its lines and signature block.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compose/AddressFile.h"
#include "compose/DataFile.h"
#include "compose/ReplyText.h"
#include "compose/TagLineFile.h"
#include "fuzz/FuzzHome.h"
#include "packet/QwkFormat.h"
#include "platform/Files.h"
#include "platform/Utf8.h"

using fuzzing::Check;

namespace {

void CheckAddresses(std::string_view text) {
    const auto entries = compose::ParseAddresses(text);
    Check(entries.size() <= compose::kMaxAddresses, "at most 200 addresses");
    for (const auto& entry : entries) {
        Check(platform::CountCharacters(entry.LastName) <= compose::kLastNameLength, "last name cut to 25");
        Check(platform::CountCharacters(entry.FirstName) <= compose::kFirstNameLength, "first name cut to 15");
        Check(platform::CountCharacters(entry.EMail) <= compose::kEMailLength, "address cut to 25");
    }
    const auto once = compose::ParseAddresses(compose::FormatAddresses(entries));
    const auto twice = compose::ParseAddresses(compose::FormatAddresses(once));
    Check(once.size() == twice.size(), "addresses written back keep their number");
    for (std::size_t i = 0; i < once.size() && i < twice.size(); ++i) {
        Check(once[i].LastName == twice[i].LastName && once[i].FirstName == twice[i].FirstName &&
                  once[i].EMail == twice[i].EMail,
              "addresses written back read back the same");
    }
}

void CheckTagLines(std::string_view text) {
    const auto lines = compose::ParseTagLines(text);
    for (const auto& line : lines) {
        Check(platform::CountCharacters(line) <= compose::kTagLineLength, "tag lines cut to 70");
    }
    const auto once = compose::ParseTagLines(compose::FormatTagLines(lines));
    Check(compose::ParseTagLines(compose::FormatTagLines(once)) == once, "tag lines written back read back the same");
}

void CheckReplyText(std::string_view text) {
    // "RE: " goes before a subject that is not an answer already (any case,
    // a blank after the colon or not); answering the answer keeps it.
    const std::string subject = compose::ReplySubject(text);
    Check(subject.size() <= compose::kSubjectLength, "the reply subject keeps 25 bytes");
    Check(subject.size() >= 3 && platform::EqualNoCase(std::string_view(subject).substr(0, 3), "RE:"),
          "the reply subject starts with RE:");
    const std::size_t kept = subject.find_last_not_of(' ');
    Check(compose::ReplySubject(subject) == subject.substr(0, kept == std::string::npos ? 0 : kept + 1),
          "answering the answer keeps its subject");

    const std::string_view sender = text.substr(0, 25);
    const std::string mark = compose::QuoteMark(sender);
    const std::vector<std::string_view> lines = packet::qwk::SplitLines(text);
    const std::string quoted = compose::QuoteText(text, sender);
    // Every quoted line carries the new mark and, unless it is one word too
    // long to break, fits the quote's width; its words keep their order.
    std::string_view rest = quoted;
    std::string wordBytes;
    // A line of the text that holds CR LF itself breaks where the quote's line ends do.
    const bool ownLineEnds = text.find_first_of("\r\n") != std::string_view::npos;
    while (!rest.empty()) {
        const std::size_t end = rest.find("\r\n");
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
        Check(ownLineEnds || line.starts_with(std::string_view(mark).substr(0, mark.size() - 1)),
              "every quoted line has the mark");
        const std::string_view body = !ownLineEnds && line.starts_with(mark) ? line.substr(mark.size()) : line;
        const std::string_view words = body.substr(compose::QuotePrefix(body).size());
        Check(ownLineEnds || line.size() <= compose::kQuoteWidth || words.find(' ') == std::string_view::npos,
              "a quoted line fits the width unless one word is longer");
        for (const char c : body) {
            if (c != ' ') wordBytes += c;
        }
    }
    // Nothing of the text is lost or moved: its non-blank bytes are, in
    // order, a part of the quote's (which only adds marks).
    std::size_t found = 0;
    for (const std::string_view line : lines) {
        for (const char c : line) {
            if (c == ' ' || c == '\r' || c == '\n') continue;
            found = wordBytes.find(c, found);
            Check(found != std::string::npos, "every character of the text is in the quote, in order");
            ++found;
        }
    }

    const std::vector<std::string> owned(lines.begin(), lines.end());
    Check(compose::MessageText(owned, false, {}) == text, "the lines join back into the text");
    const std::string tag(text.substr(0, 70));
    const std::string signed_ = compose::MessageText(owned, true, tag);
    Check(signed_ == std::string(text) + compose::SignatureBlock(tag), "the signature block follows the lines");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckAddresses(text);
    CheckTagLines(text);
    CheckReplyText(text);
    return 0;
}
