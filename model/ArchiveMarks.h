#pragma once
// What the archive says of the open packet's messages: the verdict of the
// user's filter on each (hidden, marked) and which of them are starred.
// Nothing is read until a list asks: then the rules and the board's stars
// once per packet, and the verdicts once per area, kept until the rules
// change. Without an archive, or without a rule for the board, nothing is
// judged and every message is neither hidden nor marked.
//
// A message is known by its conference and number (its lines in "Personal"
// and in its conference share one verdict and one star); the user's own
// replies are never judged.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "archive/Filters.h"

namespace packet {
class MessageData;
struct MessageHeader;
}  // namespace packet

namespace model {

class ArchiveMarks {
public:
    // The archive database at `file` (empty: archive::DefaultPath() at the
    // time it is read); it is only read, never made.
    explicit ArchiveMarks(std::filesystem::path file = {});
    ~ArchiveMarks();

    // The packet whose messages are asked about from now on (null: none);
    // forgets everything known of the one before.
    void SetPacket(const packet::MessageData* packet);
    // The rules are read again when next needed (the user changed them).
    void ForgetRules();

    // Changes whenever the verdicts may have (another packet, other rules).
    int Generation() const { return generation_; }
    // Whether a rule holds for the packet's board.
    bool Filtering();
    // The verdict on a record of `area`.
    archive::Verdict VerdictOf(int area, const packet::MessageHeader& record);
    // The records the filter hides, area by area in the packet's order, and
    // how many there are (every area judged).
    std::vector<std::pair<int, const packet::MessageHeader*>> Hidden();
    int HiddenCount();

    // Whether a record of `area` is starred (a reply never is).
    bool IsStarred(int area, const packet::MessageHeader& record);
    // The star as the archive now keeps it.
    void SetStarred(const packet::MessageHeader& record, bool starred);
    // How many messages of the board the archive keeps starred.
    int StarredCount();

    // Why the archive could not be read the last time, empty when it could.
    const std::string& Failure() const { return failure_; }

private:
    void Load();
    void Judge(int area);

    std::filesystem::path file_;
    const packet::MessageData* packet_ = nullptr;
    bool loaded_ = false;
    int generation_ = 0;
    std::unique_ptr<archive::FilterSet> rules_;  // null without a rule for the board
    // Verdicts other than neither, and the areas judged.
    std::unordered_map<std::uint64_t, archive::Verdict> verdicts_;
    std::vector<bool> judged_;
    std::optional<int> hiddenCount_;
    // Starred messages of the board: when they were written, by conference and number.
    std::unordered_map<std::uint64_t, std::int64_t> starred_;
    std::string failure_;
};

}  // namespace model
