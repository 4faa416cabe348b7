/*
 * Parses two text files of a message packet: one of bracketed sections that hold message headers,
 * and one of lines about areas, attachments, bulletins and an alias. HeadersIndex scans the
 * headers once, in Open or Index, and keeps sorted entries of offset, start and length. Find then
 * searches those entries, fetches the one section's bytes from the file or from memory, and passes
 * them to ParseHeaderSection. A Scan carries the unfinished section from one Add call to the next,
 * so Close must run once more after the last text and Sort must run before Find. The parsers don't
 * report errors: a line they can't use is skipped, and a time they can't read becomes an empty
 * string.
 */
#include "packet/QwkeFiles.h"

#include <algorithm>
#include <cstring>

#include "packet/QwkFormat.h"
#include "platform/Files.h"
#include "platform/Trim.h"

namespace packet {

namespace {

// Upper bound on the bytes indexed for one section, and so on what Find reads and parses for a
// message. Lines past it are not seen.
constexpr std::size_t kMostSection = 64 * 1024;

std::string_view Trimmed(std::string_view text) { return platform::Trim(text, " \t\r"); }

// Splits text into lines at LF, each without its CR.
template <typename F>
void ForEachLine(std::string_view text, F&& f) {
    // Stepping to end + 1 passes the LF, so text that ends in LF yields no extra empty line, while
    // a last line without LF is still delivered. The callback also gets the line's start within
    // text, and returning false stops the walk.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!f(line, at)) return;
        at = end + 1;
    }
}

}  // namespace

std::optional<std::uint64_t> HexValue(std::string_view text) {
    text = Trimmed(text);
    // The size test leaves a bare "0x" alone, and the digit loop then rejects it at the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    // Sixteen hexadecimal digits fill exactly 64 bits, so the multiplication below can't overflow.
    if (text.empty() || text.size() > 16) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return value;
}

namespace {

// The first value that is not empty and not too long wins. An oversized one leaves the field
// empty, so a later line with the same key can still fill it.
void Take(std::string& field, std::string_view value) {
    if (field.empty() && value.size() <= kMostHeaderValue) field = value;
}

}  // namespace

bool HeaderFlag(std::string_view value) {
    value = Trimmed(value);
    return platform::EqualNoCase(value, "true") || platform::EqualNoCase(value, "yes") || value == "1";
}

// The keys are views into `lines`, so that text must outlive the result; the values are copies
// because continuation lines extend them.
SectionValues ParseSectionValues(std::string_view lines) {
    SectionValues values;
    ForEachLine(lines, [&](std::string_view line, std::size_t) {
        if (line.empty()) return true;
        if (line[0] == ' ' || line[0] == '\t') {
            // Once a value has passed the limit, nothing more is joined to it. It stays too long,
            // so Take refuses it whole instead of storing a cut text. A continuation before any
            // key is dropped.
            if (!values.empty() && values.back().second.size() <= kMostHeaderValue) {
                values.back().second += ' ';
                values.back().second += Trimmed(line);
            }
            return true;
        }
        // Whichever of the two marks comes first splits the line, so "Subject: a=b" gives the key
        // "Subject" and the value "a=b".
        const std::size_t mark = line.find_first_of(":=");
        if (mark == std::string_view::npos) return true;
        values.emplace_back(Trimmed(line.substr(0, mark)), std::string(Trimmed(line.substr(mark + 1))));
        return true;
    });
    return values;
}

HeaderSection ParseHeaderSection(std::string_view lines) {
    const SectionValues values = ParseSectionValues(lines);
    HeaderSection section;
    // Held apart from section.from so that "Sender" takes precedence whichever of the two lines
    // comes first.
    std::string from;
    for (const auto& [key, value] : values) {
        if (platform::EqualNoCase(key, "To")) Take(section.to, value);
        else if (platform::EqualNoCase(key, "Sender")) Take(section.from, value);
        else if (platform::EqualNoCase(key, "From")) Take(from, value);
        else if (platform::EqualNoCase(key, "Subject")) Take(section.subject, value);
        else if (platform::EqualNoCase(key, "Message-ID")) Take(section.messageId, value);
        else if (platform::EqualNoCase(key, "In-Reply-To")) Take(section.inReplyTo, value);
        else if (platform::EqualNoCase(key, "SenderNetAddr")) Take(section.netAddress, value);
        else if (platform::EqualNoCase(key, "Organization")) Take(section.organization, value);
        else if (platform::EqualNoCase(key, "WhenWritten") && section.written.empty()) section.written = IsoTime(value);
        else if (platform::EqualNoCase(key, "Utf8")) section.utf8 = HeaderFlag(value);
    }
    if (section.from.empty()) section.from = std::move(from);
    return section;
}

// Ends the section in progress at file offset `end` and records it. Entries hold 32-bit numbers,
// so a section whose name or position doesn't fit is left out rather than wrapped round to a wrong
// offset. Without a current section nothing is recorded.
void HeadersIndex::Close(Scan& scan, std::uint64_t end) {
    if (scan.current && *scan.current <= UINT32_MAX && end <= UINT32_MAX && end >= scan.begin) {
        const std::uint64_t length = std::min<std::uint64_t>(end - scan.begin, kMostSection);
        entries_.push_back({static_cast<std::uint32_t>(*scan.current), static_cast<std::uint32_t>(scan.begin),
                            static_cast<std::uint32_t>(length)});
    }
    scan.current.reset();
}

void HeadersIndex::Add(std::string_view text, std::uint64_t base, Scan& scan) {
    // Section heads and where each section's lines begin and end.
    ForEachLine(text, [&](std::string_view line, std::size_t at) {
        if (!line.empty() && line[0] == '[') {
            // The next head ends the section before it, so this must come before scan.current and
            // scan.begin are overwritten.
            Close(scan, base + at);
            const std::size_t end = line.find(']');
            // A head without "]" or with a name that is not hexadecimal leaves no current section,
            // so the lines under it belong to no entry.
            if (end != std::string_view::npos) scan.current = HexValue(line.substr(1, end - 1));
            // The CR is already off `line`, so after a CRLF this points at the LF, and the parser
            // merely sees one empty line first. The minimum covers a head that ends the text
            // without LF.
            scan.begin = base + std::min(at + line.size() + 1, text.size());
        }
        return true;
    });
}

void HeadersIndex::Sort() {
    // Stability keeps sections with the same offset in file order, which is what lets Find return
    // the first of them.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.offset < b.offset; });
}

platform::Status HeadersIndex::Open(const std::filesystem::path& path) {
    entries_.clear();
    memory_ = {};
    if (platform::Status status = file_.Open(path); !status) return status;
    // In pieces of whole lines, so that a large file is never held at once.
    constexpr std::size_t kPiece = 1 << 20;
    Scan scan;
    std::string piece;
    std::uint64_t base = 0;  // file offset of piece[0]
    for (std::uint64_t at = 0;;) {
        // The bytes kept from the last round are the start of a line whose end has not been read
        // yet; new bytes are appended behind them.
        const std::size_t kept = piece.size();
        piece.resize(kept + kPiece);
        const std::size_t got = file_.ReadAt(at, piece.data() + kept, kPiece);
        piece.resize(kept + got);
        at += got;
        // A read of no bytes counts as the end. What is left in `piece` is a last line without LF,
        // and the section still open ends with it.
        if (got == 0) {
            Add(piece, base, scan);
            Close(scan, base + piece.size());
            break;
        }
        const std::size_t lastLine = piece.rfind('\n');
        // No line is complete yet, so the piece grows by another read until an LF or the end turns
        // up.
        if (lastLine == std::string::npos) continue;
        Add(std::string_view(piece).substr(0, lastLine + 1), base, scan);
        piece.erase(0, lastLine + 1);
        // Must move by exactly what was erased, or every later section would be indexed at the
        // wrong file offset.
        base += lastLine + 1;
    }
    Sort();
    return platform::Status::Ok();
}

void HeadersIndex::Index(std::string_view text) {
    entries_.clear();
    // Find chooses its source by memory_ and by whether the file is open, so a file from an
    // earlier Open has to go.
    file_.Close();
    memory_ = text;
    Scan scan;
    Add(text, 0, scan);
    Close(scan, text.size());
    Sort();
}

std::optional<HeaderSection> HeadersIndex::Find(std::uint64_t offset) const {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), offset,
                                     [](const Entry& e, std::uint64_t value) { return e.offset < value; });
    // lower_bound gives the first entry not below `offset`, which may belong to another message,
    // hence the equality test.
    if (it == entries_.end() || it->offset != offset) return std::nullopt;
    if (!memory_.empty() || !file_.IsOpen()) {
        return ParseHeaderSection(memory_.substr(std::min<std::size_t>(it->begin, memory_.size()), it->length));
    }
    std::string lines(it->length, '\0');
    // Shrinks to what was actually read, so a short read doesn't leave NUL bytes for the parser.
    lines.resize(file_.ReadAt(it->begin, lines.data(), lines.size()));
    return ParseHeaderSection(lines);
}

std::string IsoTime(std::string_view text) {
    text = Trimmed(text);
    // The digits of the date and time, the ISO separators skipped where they are.
    std::string digits;
    std::size_t at = 0;
    constexpr std::string_view kSeparators = "--T::";
    for (std::size_t group = 0; group < 6 && at <= text.size(); ++group) {
        // Each separator is optional on its own: "2025-12-31T16:57:16" and "20251231165716" both
        // collect the same 14 digits.
        if (group > 0 && at < text.size() && text[at] == kSeparators[group - 1]) ++at;
        const std::size_t width = group == 0 ? 4 : 2;
        if (at + width > text.size()) return {};
        for (std::size_t i = 0; i < width; ++i) {
            const char c = text[at + i];
            if (c < '0' || c > '9') return {};
            digits += c;
        }
        at += width;
    }
    auto number = [&](std::size_t from, std::size_t width) {
        return qwk::DecimalValue(std::string_view(digits).substr(from, width));
    };
    const int month = number(4, 2), day = number(6, 2), hour = number(8, 2), minute = number(10, 2),
              second = number(12, 2);
    // The day is checked against 31 only, not against the month's length. Second 60 is let through
    // as a leap second.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return {};
    std::string zone;
    const std::string_view rest = text.substr(at);
    if (!rest.empty() && rest[0] == 'Z' && (rest.size() == 1 || rest[1] == ' ' || rest[1] == '\t')) {
        zone = "Z";
    } else if (rest.size() >= 5 && (rest[0] == '+' || rest[0] == '-')) {
        std::string_view offset = rest.substr(1);
        std::string hhmm;
        for (std::size_t i = 0; i < offset.size() && hhmm.size() < 4; ++i) {
            // Skips the colon of "-05:00"; at any other place a colon ends the digits.
            if (i == 2 && offset[i] == ':' && hhmm.size() == 2) continue;
            if (offset[i] < '0' || offset[i] > '9') break;
            hhmm += offset[i];
        }
        // Counts the characters the offset took, 4 for "0500" and 5 for "05:00", so that the next
        // test can demand a blank or the end after them. "-05001" is therefore refused.
        const std::size_t used = hhmm.size() + (offset.size() > 2 && offset[2] == ':' ? 1 : 0);
        if (hhmm.size() != 4 || (used < offset.size() && offset[used] != ' ' && offset[used] != '\t')) return {};
        if (qwk::DecimalValue(hhmm.substr(0, 2)) > 23 || qwk::DecimalValue(hhmm.substr(2)) > 59) return {};
        zone = std::string(1, rest[0]) + hhmm.substr(0, 2) + ":" + hhmm.substr(2);
    } else {
        // A time without a zone is refused, since the result always carries one.
        return {};
    }
    return digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2) + "T" + digits.substr(8, 2) +
           ":" + digits.substr(10, 2) + ":" + digits.substr(12, 2) + zone;
}

bool SubscribedByLetters(std::string_view letters) {
    // Case matters: 'p' subscribes, while 'P' alone does not and only sets a flag in
    // ParseToReader.
    return letters.empty() || letters.find_first_of("agpF") != std::string_view::npos;
}

ToReaderFile ParseToReader(std::string_view text) {
    ToReaderFile file;
    ForEachLine(text, [&](std::string_view line, std::size_t) {
        line = Trimmed(line);
        const std::size_t space = line.find_first_of(" \t");
        const std::string_view word = line.substr(0, space);
        const std::string_view rest = space == std::string_view::npos ? std::string_view() : Trimmed(line.substr(space));
        // The words after the identifier.
        std::vector<std::string_view> words;
        for (std::size_t at = 0; at < rest.size();) {
            const std::size_t begin = rest.find_first_not_of(" \t", at);
            if (begin == std::string_view::npos) break;
            const std::size_t end = std::min(rest.find_first_of(" \t", begin), rest.size());
            words.push_back(rest.substr(begin, end - begin));
            at = end;
        }
        auto isNumber = [](std::string_view w) {
            // Nine digits at most, so the number fits the 32-bit fields.
            return !w.empty() && w.size() <= 9 && std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
        };
        if (platform::EqualNoCase(word, "ALIAS")) {
            // The first alias that is not empty counts. Unlike a header value, a long one is cut
            // rather than ignored.
            if (file.alias.empty()) file.alias = std::string(rest.substr(0, kMostHeaderValue));
        } else if (platform::EqualNoCase(word, "AREA") && !words.empty() && isNumber(words[0])) {
            ToReaderFile::Area area{qwk::DecimalValue(words[0]), 0,
                                    words.size() > 1 ? std::string(words[1].substr(0, 32)) : ""};
            // For "AREA 12 aP" this gives conference 12, subscribed through 'a', and the loop
            // below sets kAreaPrivateOnly. "AREA 12" has no letters, so it is subscribed with no
            // flags.
            area.subscribed = SubscribedByLetters(area.letters);
            for (char c : area.letters) {
                switch (c) {
                    case 'P': area.flags |= kAreaPrivateOnly; break;
                    case 'O': area.flags |= kAreaPublicOnly; break;
                    case 'R': area.flags |= kAreaReadOnly; break;
                    case 'X': area.flags |= kAreaEither; break;
                    case 'H': area.flags |= kAreaHandles; break;
                    case 'A': area.flags |= kAreaAnyName; break;
                    default: break;
                }
            }
            file.areas.push_back(std::move(area));
        } else if (platform::EqualNoCase(word, "ATTACH") && words.size() >= 3 && isNumber(words[1]) && isNumber(words[2])) {
            file.attachments.push_back(
                {std::string(words[0]), qwk::DecimalValue(words[1]), qwk::DecimalValue(words[2])});
        } else if (platform::EqualNoCase(word, "BULL") && !words.empty()) {
            // `rest` is trimmed and so begins with words[0]; cutting that many characters leaves
            // the description with its inner blanks intact.
            const std::string_view description = Trimmed(rest.substr(words[0].size()));
            file.bulletins.push_back({std::string(words[0]), std::string(description.substr(0, kMostHeaderValue))});
        }
        return true;
    });
    return file;
}

}  // namespace packet
