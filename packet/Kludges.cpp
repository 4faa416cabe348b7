/*
 * Finds the header-like lines at the top of a message text, and builds such lines for a reply.
 * ParseKludgeBlock takes one line at a time, keeps the values it knows as views into the caller's
 * text, and moves the block's length past each accepted line. The text must therefore outlive the
 * result.
 */
#include "packet/Kludges.h"

#include <algorithm>
#include <utility>

#include "packet/QwkFormat.h"
#include "platform/Trim.h"

namespace packet {

namespace {

std::string_view Trimmed(std::string_view text) { return platform::Trim(text, " \t"); }

// Only the line's bytes are folded, so the keyword must be given in lower case.
bool StartsNoCase(std::string_view line, std::string_view keyword) {
    return line.size() >= keyword.size() &&
           std::equal(keyword.begin(), keyword.end(), line.begin(),
                      [](char k, char c) { return k == qwk::ToLowerAscii(c); });
}

bool IsWordCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// "@WORD:" at the start of the line: the word, else empty.
std::string_view AtKeyword(std::string_view line) {
    if (line.empty() || line[0] != '@') return {};
    std::size_t i = 1;
    while (i < line.size() && IsWordCharacter(line[i])) ++i;
    // "@:" has no word and "@all hello" has no colon right after it; both count as ordinary text.
    if (i == 1 || i >= line.size() || line[i] != ':') return {};
    return line.substr(1, i - 1);
}

}  // namespace

KludgeBlock ParseKludgeBlock(std::string_view text, bool utf8) {
    KludgeBlock block;
    bool any = false;
    for (std::size_t at = 0; at < text.size();) {
        const qwk::ShownLine next = qwk::NextShownLine(text, at, utf8);
        const std::string_view line = next.line;
        const std::size_t end = std::min(next.next, text.size());
        // An empty line is taken only after a kludge line: a text that begins with one gets length
        // 0 and keeps it.
        if (line.empty() || Trimmed(line).empty()) {
            if (any) block.length = end;  // the one empty line after them
            break;
        }
        bool kludge = true;
        if (StartsNoCase(line, "to:")) {
            block.to = Trimmed(line.substr(3));
        } else if (StartsNoCase(line, "from:")) {
            block.from = Trimmed(line.substr(5));
        } else if (StartsNoCase(line, "subject:")) {
            block.subject = Trimmed(line.substr(8));
        } else if (const std::string_view word = AtKeyword(line); !word.empty()) {
            // The 2 covers the "@" and the colon: in "@MSGID: <1>" the value is cut from offset 7.
            const std::string_view value = Trimmed(line.substr(word.size() + 2));
            // StartsNoCase matches prefixes, so the size keeps "@REPLYTO:" from passing as
            // "@REPLY:". Such other words still belong to the block.
            if (StartsNoCase(word, "msgid") && word.size() == 5) block.messageId = value;
            if (StartsNoCase(word, "reply") && word.size() == 5) block.replyId = value;
        } else {
            kludge = false;
        }
        if (!kludge) break;
        any = true;
        block.length = end;
        at = next.next;
    }
    return block;
}

std::string MakeKludgeBlock(std::string_view to, std::string_view from, std::string_view subject) {
    std::string block;
    for (const auto& [keyword, value] : {std::pair{"To: ", to}, {"From: ", from}, {"Subject: ", subject}}) {
        if (value.empty()) continue;
        block += keyword;
        block += value;
        block += qwk::kLineSeparator;
    }
    // This second separator makes the empty line that ends the block; without it a body beginning
    // with "To:" would be parsed as part of it.
    if (!block.empty()) block += qwk::kLineSeparator;
    return block;
}

}  // namespace packet
