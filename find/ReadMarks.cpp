/*
 * Carries read flags from one packet of a board to the next through a small text file. Load parses
 * the file into a sorted list of numbers per conference, GiveTo turns those into flags on the
 * records, and TakeFrom later folds the flags back in before Store writes them out.
 * RestoreReadMarks has to run before KeepReadMarks on the same packet: TakeFrom takes an unset
 * flag as "not read", so marks that were never handed to the records would be dropped. Lookups and
 * merges depend on each list being ascending without repeats.
 */
#include "find/ReadMarks.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <unordered_map>

#include "packet/MessageData.h"
#include "packet/ReplyPacket.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "packet/ReadOnlyFile.h"

namespace find {

namespace {

constexpr std::string_view kReadKey = "Read=";
// A file larger than this, a wider range or more marks than this is damaged:
// no board's packet comes near them.
constexpr std::uint64_t kLargestFile = 64u << 20;
// A range may hold this many numbers at most: 1-1000000 passes, 1-1000001 does not.
constexpr std::int64_t kWidestRange = 1'000'000;
constexpr std::size_t kMostMarks = 10'000'000;
constexpr std::size_t kRangesPerLine = 64;

// Ten characters are enough for INT32_MAX and cannot overflow the 64-bit value. from_chars accepts
// a minus sign, so negative numbers are turned away by the range check; the end check refuses
// trailing characters such as the space in "12 ".
bool ParseNumber(std::string_view text, std::int64_t& value) {
    if (text.empty() || text.size() > 10) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0 && value <= INT32_MAX;
}

// "1-5,8,10-200" appended to `numbers`; false when it is not of that form.
bool ParseRanges(std::string_view list, std::vector<std::int32_t>& numbers, std::size_t& total) {
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        // A trailing comma would otherwise end the loop unnoticed. An empty item elsewhere, as in
        // "1,,2", fails in ParseNumber.
        if (comma != std::string_view::npos && list.empty()) return false;
        const std::size_t dash = item.find('-');
        std::int64_t first = 0;
        std::int64_t last = 0;
        if (!ParseNumber(item.substr(0, dash), first)) return false;
        if (dash == std::string_view::npos) {
            last = first;
        } else if (!ParseNumber(item.substr(dash + 1), last) || last < first || last - first >= kWidestRange) {
            return false;
        }
        // `total` runs on over all lines and sections of a file and counts repeats too. It is
        // checked before the numbers are appended, so a short file full of wide ranges cannot fill
        // the memory.
        total += static_cast<std::size_t>(last - first + 1);
        if (total > kMostMarks) return false;
        for (std::int64_t n = first; n <= last; ++n) numbers.push_back(static_cast<std::int32_t>(n));
    }
    return true;
}

bool ParseSection(std::string_view line, std::uint16_t& conference) {
    if (line.size() < 3 || line.front() != '[' || line.back() != ']') return false;
    std::int64_t value = 0;
    if (!ParseNumber(line.substr(1, line.size() - 2), value) || value > UINT16_MAX) return false;
    conference = static_cast<std::uint16_t>(value);
    return true;
}

void SortUnique(std::vector<std::int32_t>& numbers) {
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
}

// Needs ascending numbers without repeats. {1,2,3,5} becomes "Read=1-3,5". A new "Read=" line
// starts after 64 ranges, which ParseRanges reads back as one list.
void AppendRanges(std::string& out, const std::vector<std::int32_t>& numbers) {
    char buffer[32];
    std::size_t onLine = 0;
    for (std::size_t i = 0; i < numbers.size();) {
        // Extends j to the end of the run that starts at i. The + 1 cannot overflow, since
        // INT32_MAX could only be the last number of the list.
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        if (onLine == 0) {
            out += kReadKey;
        } else {
            out += ',';
        }
        const int length = i == j ? std::snprintf(buffer, sizeof buffer, "%d", numbers[i])
                                  : std::snprintf(buffer, sizeof buffer, "%d-%d", numbers[i], numbers[j]);
        out.append(buffer, static_cast<std::size_t>(length));
        if (++onLine == kRangesPerLine) {
            out += '\n';
            onLine = 0;
        }
        i = j + 1;
    }
    if (onLine != 0) out += '\n';
}

}  // namespace

bool StatusSaysRead(char status) { return status == '-' || status == '`' || status == '^' || status == '#'; }

std::filesystem::path ReadMarks::FileFor(std::string_view bbsId) {
    return settings::DataDirectory() / "read" / (packet::ReplyFileStem(bbsId) + ".ini");
}

ReadMarks ReadMarks::Load(const std::filesystem::path& file, platform::Status* status) {
    ReadMarks marks;
    // Returns a fresh object, so sections parsed before the damage are not handed out as if they
    // were the whole file.
    auto fail = [&](std::string reason) {
        if (status != nullptr) *status = platform::Status::Error(std::move(reason));
        return ReadMarks();
    };
    if (status != nullptr) *status = platform::Status::Ok();
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return marks;
    packet::ReadOnlyFile input;
    if (platform::Status opened = input.Open(file); !opened) return fail(opened.message());
    if (input.Size() > kLargestFile) return fail(file.string() + " is too large");
    const std::string bytes = input.ReadAll();

    // Points into the map, whose nodes stay where they are when later sections are added. A
    // conference named twice gets both lists in one vector.
    std::vector<std::int32_t>* section = nullptr;
    std::size_t total = 0;
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == ';') continue;
        std::uint16_t conference = 0;
        if (ParseSection(line, conference)) {
            section = &marks.marks_[conference];
            continue;
        }
        // Numbers ahead of the first section, an unknown key and a malformed list all condemn the
        // file.
        if (section == nullptr || !line.starts_with(kReadKey) ||
            !ParseRanges(line.substr(kReadKey.size()), *section, total)) {
            return fail(file.string() + " is damaged");
        }
    }
    // Lines may come in any order and overlap, so the lists are put in order only once everything
    // is read.
    for (auto& [conference, numbers] : marks.marks_) SortUnique(numbers);
    // A section without numbers is dropped, as TakeFrom does too; otherwise KeepReadMarks would
    // see a difference where no mark changed.
    std::erase_if(marks.marks_, [](const auto& entry) { return entry.second.empty(); });
    return marks;
}

platform::Status ReadMarks::Store(const std::filesystem::path& file) const {
    std::string out = "; Zyvqwk read marks\n";
    for (const auto& [conference, numbers] : marks_) {
        if (numbers.empty()) continue;
        out += '[' + std::to_string(conference) + "]\n";
        AppendRanges(out, numbers);
    }
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return platform::Status::Error(platform::DescribeError("cannot create", file.parent_path(), error.value()));
    return platform::WriteFileAtomically(file, out);
}

bool ReadMarks::Has(std::uint16_t conference, std::int32_t number) const {
    const auto it = marks_.find(conference);
    return it != marks_.end() && std::binary_search(it->second.begin(), it->second.end(), number);
}

// Inserts at the sorted place, since Has searches by halves; a number already there is left alone.
void ReadMarks::Add(std::uint16_t conference, std::int32_t number) {
    std::vector<std::int32_t>& numbers = marks_[conference];
    const auto at = std::lower_bound(numbers.begin(), numbers.end(), number);
    if (at == numbers.end() || *at != number) numbers.insert(at, number);
}

// `lowest` itself stays: {3,5,9} with 5 becomes {5,9}. The list may end up empty but its entry
// remains.
void ReadMarks::DropBelow(std::uint16_t conference, std::int32_t lowest) {
    const auto it = marks_.find(conference);
    if (it == marks_.end()) return;
    std::vector<std::int32_t>& numbers = it->second;
    numbers.erase(numbers.begin(), std::lower_bound(numbers.begin(), numbers.end(), lowest));
}

std::size_t ReadMarks::Count() const {
    std::size_t count = 0;
    for (const auto& [conference, numbers] : marks_) count += numbers.size();
    return count;
}

// The packet decides for its own numbers, older marks for the rest. With marks {2,4,6,8}, packet
// numbers {4,5,6} and only 5 read, `kept` is {2,8}, `merged` is {2,5,8}, and dropping below 4
// leaves {5,8}.
void ReadMarks::TakeFrom(const packet::MessageData& packet) {
    // Per conference: its numbers in the packet, and those read.
    struct Seen {
        std::vector<std::int32_t> all;
        std::vector<std::int32_t> read;
    };
    std::unordered_map<std::uint16_t, Seen> seen;
    for (int area = 0; area < packet.Areas().RepliesArea(); ++area) {
        for (const packet::MessageHeader* r = packet.Areas().GetArea(area)->First; r != nullptr; r = r->Next) {
            Seen& s = seen[r->Conference];
            s.all.push_back(r->Number);
            // A number that occurs in several records is read as soon as one of them is;
            // SortUnique later folds the repeats.
            if (r->Read != 0) s.read.push_back(r->Number);
        }
    }
    for (auto& [conference, s] : seen) {
        SortUnique(s.all);
        SortUnique(s.read);
        std::vector<std::int32_t>& numbers = marks_[conference];
        // Older marks that are not about the packet's own numbers stay.
        std::vector<std::int32_t> kept;
        kept.reserve(numbers.size() + s.read.size());
        std::set_difference(numbers.begin(), numbers.end(), s.all.begin(), s.all.end(), std::back_inserter(kept));
        std::vector<std::int32_t> merged;
        merged.reserve(kept.size() + s.read.size());
        // No repeats can arise here: `kept` holds none of the packet's numbers and `read` holds
        // nothing else.
        std::merge(kept.begin(), kept.end(), s.read.begin(), s.read.end(), std::back_inserter(merged));
        numbers = std::move(merged);
        // front() is the lowest after sorting, and it exists because an entry in `seen` is made
        // only together with its first number.
        DropBelow(conference, s.all.front());
    }
    // marks_[conference] above also made entries for conferences where nothing is read.
    std::erase_if(marks_, [](const auto& entry) { return entry.second.empty(); });
}

// Only sets flags, so a record already read stays read even without a mark.
void ReadMarks::GiveTo(packet::MessageData& packet) const {
    for (int area = 0; area < packet.Areas().RepliesArea(); ++area) {
        for (packet::MessageHeader* r = packet.Areas().GetArea(area)->First; r != nullptr; r = r->Next) {
            if (StatusSaysRead(r->Status) || Has(r->Conference, r->Number)) r->Read = 1;
        }
    }
}

void RestoreReadMarks(packet::MessageData& packet) {
    if (packet.Areas().GetAreaCount() == 0) return;
    // No status is asked for: a damaged file simply yields no marks, and GiveTo still applies the
    // status bytes.
    ReadMarks::Load(ReadMarks::FileFor(packet.GetBbsId())).GiveTo(packet);
}

platform::Status KeepReadMarks(const packet::MessageData& packet) {
    if (packet.Areas().GetAreaCount() == 0) return platform::Status::Ok();
    const std::filesystem::path file = ReadMarks::FileFor(packet.GetBbsId());
    platform::Status loaded;
    // When loading fails `before` is empty, and what gets stored then comes from this packet
    // alone.
    const ReadMarks before = ReadMarks::Load(file, &loaded);
    ReadMarks marks = before;
    marks.TakeFrom(packet);
    // Nothing new is not written (no file appears for a packet read without
    // a mark); a damaged file is always replaced.
    if (loaded && marks == before) return platform::Status::Ok();
    return marks.Store(file);
}

}  // namespace find
