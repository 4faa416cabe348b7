#include "packet/ReplyExtras.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "packet/ReplyPacket.h"
#include "platform/Files.h"
#include "platform/Trim.h"

namespace packet {

namespace {

// The board's zone word: minutes from UTC with a flag for the side.
constexpr unsigned kWesternZone = 0x2000;
constexpr unsigned kEasternZone = 0x1000;

std::string Hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

std::string BoardTime(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    // tm_gmtoff counts seconds east of UTC. Five hours west is -18000, so east is -300 and minutes
    // 300: the text ends in "-0500", and the zone word is 0x12c with 0x2000 set, "212c".
    const long east = local.tm_gmtoff / 60;
    const long minutes = east < 0 ? -east : east;
    const unsigned zone = east == 0 ? 0u : static_cast<unsigned>(minutes) | (east < 0 ? kWesternZone : kEasternZone);
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d%c%02ld%02ld %04x", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, east < 0 ? '-' : '+',
                  minutes / 60, minutes % 60, zone);
    return text;
}

// The number keeps apart votes queued in the same second, and the process ID those of two running
// programs. The stem form of the board's name brings no blank or ">" into the ID.
std::string NewVoteId(std::string_view bbsId, std::int32_t number) {
    return "<" + Hex(static_cast<std::uint64_t>(std::time(nullptr))) + "." + std::to_string(number) + "." +
           std::to_string(::getpid()) + "." + ReplyFileStem(bbsId) + "@zyvqwk>";
}

std::string SectionValue(std::string_view value) {
    std::string line(platform::Trim(value, " \t\r\n"));
    std::replace(line.begin(), line.end(), '\r', ' ');
    std::replace(line.begin(), line.end(), '\n', ' ');
    return std::string(platform::Trim(line, " \t"));
}

std::string VotingSections(std::uint64_t offset, const QueuedVote& vote) {
    // The offset has no "0x" prefix: a record at byte 256 gives "[100]". The mask below does have
    // one, so answers 0 and 2 give "Votes = 0x5".
    std::string text = "[" + Hex(offset) + "]\n[vote:" + SectionValue(vote.voteId) + "]\n";
    switch (vote.kind) {
        case VoteKind::Up:
            text += "UpVote = true\n";
            break;
        case VoteKind::Down:
            text += "DownVote = true\n";
            break;
        case VoteKind::Answers:
            text += "Votes = 0x" + Hex(vote.answers) + "\n";
            break;
    }
    text += "In-Reply-To: " + SectionValue(vote.inReplyTo) + "\n";
    if (!SectionValue(vote.subject).empty()) text += "Subject: " + SectionValue(vote.subject) + "\n";
    text += "WhenWritten:  " + SectionValue(vote.written) + "\n";
    text += "Sender: " + SectionValue(vote.sender) + "\n";
    text += "Conference: " + std::to_string(vote.conference) + "\n\n";
    return text;
}

std::string ToDoorLine(const AreaChange& change) {
    const std::string area = std::to_string(change.conference);
    switch (change.kind) {
        case AreaChangeKind::Subscribe:
            return "AREA " + area + " a\r\n";
        case AreaChangeKind::Drop:
            return "AREA " + area + " D\r\n";
        case AreaChangeKind::Reset:
            break;
    }
    return "RESET " + area + (change.count ? " " + std::to_string(*change.count) : std::string()) + "\r\n";
}

std::vector<AreaChange> ParseToDoor(std::string_view text) {
    std::vector<AreaChange> changes;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Trimming also takes off the CR of a CRLF line end. On a last line without LF, end is
        // npos and substr takes all that is left.
        const std::string line(platform::Trim(text.substr(0, end)));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        char word[8] = {};
        long conference = 0;
        char rest[16] = {};
        // Each width is one less than its buffer, which leaves room for the closing NUL. Two
        // fields are enough for a RESET without a count; AREA needs its letters as a third.
        const int fields = std::sscanf(line.c_str(), "%7s %ld %15s", word, &conference, rest);
        if (fields < 2 || conference < 0 || conference > 65535) continue;
        AreaChange change;
        change.conference = static_cast<std::int32_t>(conference);
        if (platform::EqualNoCase(word, "AREA") && fields == 3) {
            const std::string_view letters(rest);
            // Case matters here, and "D" is looked for first: "aD" is a drop, while a lone "d"
            // matches neither test and the line is skipped.
            if (letters.find('D') != std::string_view::npos) {
                change.kind = AreaChangeKind::Drop;
            } else if (letters.find_first_of("agp") != std::string_view::npos) {
                change.kind = AreaChangeKind::Subscribe;
            } else {
                continue;
            }
        } else if (platform::EqualNoCase(word, "RESET")) {
            change.kind = AreaChangeKind::Reset;
            if (fields == 3) {
                char* after = nullptr;
                const unsigned long count = std::strtoul(rest, &after, 10);
                // strtoul stops at the first character that is no digit, so "20x" leaves after at
                // "x" and the line is dropped. The upper bound matters where unsigned long has 64
                // bits, as the cast below would cut the value.
                if (after == rest || *after != '\0' || count > 0xFFFFFFFFul) continue;
                change.count = static_cast<std::uint32_t>(count);
            }
        } else {
            continue;
        }
        changes.push_back(change);
    }
    return changes;
}

}  // namespace packet
