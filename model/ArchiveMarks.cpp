/*
 * Answers from memory whether a message is hidden, marked or starred, reading the archive on the
 * first question after a packet or rule change. Load fetches the rules and stars; Judge then runs
 * the rules over one area at a time and stores the verdicts by message key. The questions call
 * Load themselves, so callers need no order beyond setting the packet first. ForgetRules drops all
 * of it at once.
 */
#include "model/ArchiveMarks.h"

#include <system_error>

#include "archive/Archive.h"
#include "find/MessageView.h"
#include "packet/MessageData.h"
#include "packet/QwkFormat.h"
#include "platform/Cp437.h"
#include "platform/Trim.h"

namespace model {

namespace {

// The conference stands above the low 32 bits, the number within them: conference 2, number 5
// gives 2 * 2^32 + 5 = 8589934597. The cast to unsigned keeps a negative number from spreading its
// sign bits over the conference.
std::uint64_t Key(std::uint16_t conference, std::int32_t number) {
    return (std::uint64_t{conference} << 32) | static_cast<std::uint32_t>(number);
}

std::uint64_t Key(const packet::MessageHeader& record) { return Key(record.Conference, record.Number); }

std::int64_t Written(const packet::MessageHeader& record) {
    return packet::qwk::DateKey(record.Date.view(), record.Time.view());
}

}  // namespace

ArchiveMarks::ArchiveMarks(std::filesystem::path file) : file_(std::move(file)) {}

ArchiveMarks::~ArchiveMarks() = default;

// The packet is not owned, so it must be replaced here before it is destroyed, as
// PacketModel::Close does.
void ArchiveMarks::SetPacket(const packet::MessageData* packet) {
    packet_ = packet;
    ForgetRules();
}

// The stars go with the rules because the one flag loaded_ stands for both, and the next Load
// reads both again.
void ArchiveMarks::ForgetRules() {
    loaded_ = false;
    ++generation_;
    rules_.reset();
    verdicts_.clear();
    judged_.clear();
    hiddenCount_.reset();
    starred_.clear();
    failure_.clear();
}

void ArchiveMarks::Load() {
    if (loaded_ || packet_ == nullptr) return;
    // Set before anything is read, so a missing or unreadable archive is tried once and not again
    // at every question, until ForgetRules.
    loaded_ = true;
    // No archive yet: nothing to read, and nothing is made for it here.
    const std::filesystem::path file = file_.empty() ? archive::DefaultPath() : file_;
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return;
    archive::Archive archive;
    if (platform::Status opened = archive.OpenExisting(file); !opened) {
        failure_ = opened.message();
        return;
    }
    const std::string board = platform::DecodeCp437(packet_->GetBbsId());
    const platform::Result<std::vector<archive::FilterRule>> rules = archive.Filters();
    if (!rules) {
        failure_ = rules.status().message();
    } else if (auto set = std::make_unique<archive::FilterSet>(rules.value(), board); !set->empty()) {
        // An empty set is not kept: a null rules_ is what Filtering takes as no filter.
        rules_ = std::move(set);
    }
    const platform::Result<std::vector<archive::Found>> starred = archive.Starred(board);
    if (!starred) {
        failure_ = starred.status().message();
        return;
    }
    for (const archive::Found& found : starred.value())
        starred_.emplace(Key(found.conference, found.number), found.written);
}

bool ArchiveMarks::Filtering() {
    Load();
    return rules_ != nullptr;
}

void ArchiveMarks::Judge(int area) {
    // The vector only grows, so areas judged earlier keep their flags whatever order they are
    // asked for in.
    judged_.resize(std::max<std::size_t>(judged_.size(), static_cast<std::size_t>(area) + 1), false);
    judged_[static_cast<std::size_t>(area)] = true;
    const packet::AreaRecord* entry = packet_->Areas().GetArea(area);
    const bool text = rules_->LooksAtText();
    for (const packet::MessageHeader* r = entry != nullptr ? entry->First : nullptr; r != nullptr; r = r->Next) {
        // The message already has a verdict through its line in another area.
        if (verdicts_.count(Key(*r)) != 0) continue;
        std::string shown;
        if (text) {
            const find::ShownText body = find::TextOf(*packet_, *r);
            shown = body.utf8 ? body.bytes : platform::DecodeCp437(body.bytes);
        }
        const archive::Verdict verdict =
            rules_->Judge(platform::TrimEnd(packet_->ShownFrom(r)), platform::TrimEnd(packet_->ShownSubject(r)), shown);
        // Only a verdict that hides or marks is stored; VerdictOf reads a missing key as neither.
        if (verdict.hidden || verdict.marked) verdicts_.emplace(Key(*r), verdict);
    }
}

archive::Verdict ArchiveMarks::VerdictOf(int area, const packet::MessageHeader& record) {
    // Filtering has to come first: it loads the rules, and rules exist only with a packet set, so
    // packet_ may be used after it.
    if (!Filtering() || area < 0 || area >= packet_->Areas().RepliesArea()) return {};
    if (static_cast<std::size_t>(area) >= judged_.size() || !judged_[static_cast<std::size_t>(area)]) Judge(area);
    const auto found = verdicts_.find(Key(record));
    return found != verdicts_.end() ? found->second : archive::Verdict{};
}

std::vector<std::pair<int, const packet::MessageHeader*>> ArchiveMarks::Hidden() {
    std::vector<std::pair<int, const packet::MessageHeader*>> hidden;
    if (!Filtering()) return hidden;
    for (int area = 0; area < packet_->Areas().RepliesArea(); ++area) {
        const packet::AreaRecord* entry = packet_->Areas().GetArea(area);
        for (const packet::MessageHeader* r = entry != nullptr ? entry->First : nullptr; r != nullptr; r = r->Next) {
            // A message that stands in "Personal" and in its conference is listed once for each,
            // and HiddenCount counts both lines.
            if (VerdictOf(area, *r).hidden) hidden.emplace_back(area, r);
        }
    }
    return hidden;
}

int ArchiveMarks::HiddenCount() {
    if (!hiddenCount_) hiddenCount_ = static_cast<int>(Hidden().size());
    return *hiddenCount_;
}

bool ArchiveMarks::IsStarred(int area, const packet::MessageHeader& record) {
    Load();
    if (starred_.empty() || area < 0 || area >= packet_->Areas().RepliesArea()) return false;
    const auto found = starred_.find(Key(record));
    // The number alone is not enough: a board can use it again for a later message, so the time of
    // writing must agree too.
    return found != starred_.end() && found->second == Written(record);
}

void ArchiveMarks::SetStarred(const packet::MessageHeader& record, bool starred) {
    // Loaded first, so that the change is laid over the archive's stars. Only this copy in memory
    // changes.
    Load();
    if (starred) {
        starred_[Key(record)] = Written(record);
    } else {
        starred_.erase(Key(record));
    }
}

}  // namespace model

namespace model {

// Counts the board's stars as loaded, including those on messages that are not in the open packet.
int ArchiveMarks::StarredCount() {
    Load();
    return static_cast<int>(starred_.size());
}

}  // namespace model
