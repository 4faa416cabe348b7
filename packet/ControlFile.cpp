// CONTROL.DAT: the BBS identifier, the packet's date, the user and the
// conference table.
#include <cerrno>
#include <optional>
#include <string>

#include "packet/QwkReader.h"
#include "platform/Files.h"

namespace packet {

namespace {

constexpr std::size_t kLineLimit = 255;

// The lines of a text file, each without its line end (LF or CR LF) and cut
// to kLineLimit bytes; the rest of an over-long line is skipped, so it never
// shifts the lines after it. A last line without a line end is a line.
class LineReader {
public:
    explicit LineReader(const ReadOnlyFile& file) : file_(file) {}

    std::optional<std::string> Next() {
        std::string line;
        std::size_t seen = 0;
        bool any = false;
        char last = '\0';
        for (;;) {
            if (pos_ == end_ && !Fill()) break;
            any = true;
            const char c = buffer_[pos_++];
            if (c == '\n') break;
            if (line.size() < kLineLimit) line.push_back(c);
            ++seen;
            last = c;
        }
        if (!any) return std::nullopt;
        if (last == '\r' && seen <= kLineLimit) line.pop_back();
        return line;
    }

private:
    bool Fill() {
        end_ = file_.ReadAt(offset_, buffer_, sizeof buffer_);
        offset_ += end_;
        pos_ = 0;
        return end_ > 0;
    }

    const ReadOnlyFile& file_;
    std::uint64_t offset_ = 0;
    char buffer_[8192];
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
};

// The conference number of a line as 16 bits, the way boards count them
// (0 to 65535, or down to -32768); nullopt when the number written is
// larger, which would wrap onto another conference.
std::optional<std::int16_t> ConferenceNumber(std::string_view line) {
    std::size_t i = line.find_first_not_of(" \t");
    bool negative = false;
    if (i != std::string_view::npos && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
    std::uint32_t value = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        value = value * 10u + static_cast<std::uint32_t>(line[i] - '0');
        if (value > 65535u) return std::nullopt;
    }
    if (negative && value > 32768u) return std::nullopt;
    return static_cast<std::int16_t>(negative ? -static_cast<std::int32_t>(value) : static_cast<std::int32_t>(value));
}

bool StartsWithNumber(std::string_view line) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i != std::string_view::npos && (line[i] == '-' || line[i] == '+')) ++i;
    return i < line.size() && line[i] >= '0' && line[i] <= '9';
}

std::int16_t Value16(const std::string& line) { return static_cast<std::int16_t>(qwk::DecimalValue(line)); }

}  // namespace

platform::Status QwkReader::ReadControlFile() {
    info_.bbsId = "";
    screenFiles_ = {};
    controlTail_.clear();
    info_.date = "";
    info_.time = "";
    info_.userName = "";
    const auto path = directory_.empty() ? std::nullopt : platform::FindNoCase(directory_, "CONTROL.DAT");
    ReadOnlyFile file;
    platform::Status status =
        path ? file.Open(*path)
             : platform::Status::Error(platform::DescribeError("cannot open", directory_ / "CONTROL.DAT", ENOENT));

    // What a file cut short holds is kept; reading stops at its end.
    // The last lines after the conference count, for the screen names of a
    // list that is not what it says it is (Bulletins): they end the file.
    constexpr std::size_t kTailLines = 16;
    auto keepTail = [this](const std::optional<std::string>& line) {
        if (line) {
            if (controlTail_.size() == kTailLines) controlTail_.erase(controlTail_.begin());
            controlTail_.push_back(*line);
        }
        return line;
    };
    auto readLines = [this, &keepTail](LineReader& lines) {
        // Lines 1 to 4: name, place, telephone, operator.
        for (int i = 0; i < 4; ++i) {
            if (!lines.Next()) return;
        }
        std::optional<std::string> line = lines.Next();
        if (!line) return;
        if (const auto comma = line->find(','); comma != std::string::npos) {
            info_.bbsId = std::string_view(*line).substr(comma + 1);
        }
        if (!(line = lines.Next())) return;
        const auto comma = line->find(',');
        info_.date = std::string_view(*line).substr(0, comma);
        if (comma != std::string::npos) info_.time = std::string_view(*line).substr(comma + 1);
        if (!(line = lines.Next())) return;
        info_.userName = *line;
        // Lines 8 to 10: menu name, a number, and the number of messages in
        // the packet. Boards write the message count on line 10, so it cannot
        // serve as the area counter's start: that is always 0, and line 11
        // (the number of conferences minus 1) is its last value.
        for (int i = 0; i < 3; ++i) {
            if (!lines.Next()) return;
        }
        const std::optional<std::string> last = lines.Next();
        if (!last) return;
        // A 16-bit counter: past 32,767 it wraps and goes on, so only the end
        // of the file or the table's limit ends such a count.
        const std::int16_t lastValue = Value16(*last);
        for (std::int16_t counter = 0; counter <= lastValue;
             counter = static_cast<std::int16_t>(counter + 1)) {
            const std::optional<std::string> number = keepTail(lines.Next());
            // A number line without a number (names written without their
            // numbers) ends the list: what follows cannot be paired soundly.
            if (!number || !StartsWithNumber(*number)) return;
            const std::optional<std::string> name = keepTail(lines.Next());
            if (!name) return;  // the file ends before the pairs it announced
            // A number too large for 16 bits is a malformed entry: skipped.
            const std::optional<std::int16_t> conference = ConferenceNumber(*number);
            if (!conference) continue;
            areas_.AddArea(*name, *conference);
            if (areas_.GetAreaCount() >= AreaTable::kMaxConferences) return;
        }
        // Then the names of the welcome, news and goodbye screens.
        for (std::string& screen : screenFiles_) {
            const std::optional<std::string> name = keepTail(lines.Next());
            if (!name) return;
            screen = *name;
        }
    };
    if (status) {
        LineReader lines(file);
        readLines(lines);
        while (keepTail(lines.Next())) {
        }
    }
    const auto conferences = static_cast<std::int16_t>(areas_.GetAreaCount());
    areas_.AddArea("Personal", conferences, AreaKind::Personal);
    areas_.AddArea("Replies", static_cast<std::int16_t>(conferences + 1), AreaKind::Replies);
    ReadExtensionFiles();
    ApplyAreaFlags();
    return status;
}

}  // namespace packet
