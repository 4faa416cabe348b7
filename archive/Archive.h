#pragma once
// The archive: every message of every packet opened, kept in one SQLite
// database ($XDG_DATA_HOME/zyvqwk/archive.sqlite) with a full-text index
// over subject, from, to and the text as the read window shows it. A
// message is stored once: the same board and Message-ID, or without one the
// same board, conference, number, date, time, sender and subject.
//
// The archive knows no packet format: an importer hands it messages as
// ArchivedMessage values. Each packet is stored in one transaction, so a
// killed import leaves the archive as it was before that packet.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/Filters.h"
#include "archive/KeptText.h"
#include "archive/Sqlite.h"
#include "find/Threads.h"
#include "platform/Result.h"
#include "platform/Status.h"

namespace archive {

// The schema this program writes (PRAGMA user_version); a database of a
// later one is refused, an earlier one migrated.
inline constexpr int kSchemaVersion = 3;

// $XDG_DATA_HOME/zyvqwk/archive.sqlite
std::filesystem::path DefaultPath();

// One message as a packet gives it.
struct ArchivedMessage {
    std::uint16_t conference = 0;
    std::string area;         // the conference's name, UTF-8
    std::int32_t number = 0;
    std::int32_t reference = 0;
    std::int64_t written = 0;  // packet::qwk::DateKey of date and time
    std::string date;          // as the header holds it: MM-DD-YY
    std::string time;          // HH:MM
    std::string from, to, subject;  // shown, UTF-8, the long forms where given
    std::string messageId, inReplyTo;
    char status = ' ';         // the header's status byte ('*' private, 'V' a vote ...)
    bool utf8 = false;         // the text's character set; else CP437
    std::string text;          // the text's bytes as the packet held them
    std::size_t bodyStart = 0;  // where the text begins after its kludge lines
    std::string body;          // the text as shown, UTF-8, for the index
    // The text as the archive keeps it: an importer may make it ahead (on
    // a thread of its own); Store makes it otherwise.
    std::optional<KeptText> kept;
};

// The packet a batch of messages comes from.
struct PacketInfo {
    std::string board;  // BBSID
    std::string name;   // the packet's file name
    std::string date;   // CONTROL.DAT's date and time
};

struct ImportCount {
    std::int64_t added = 0;
    std::int64_t known = 0;
};

// One message as the search and the thread list it.
struct Found {
    std::int64_t id = 0;
    std::string board;
    std::uint16_t conference = 0;
    std::string area;
    std::int32_t number = 0;
    std::string date;  // ISO 8601: YYYY-MM-DDTHH:MM
    std::int64_t written = 0;  // the same as packet::qwk::DateKey gives it
    std::string from, to, subject, messageId;
    bool starred = false;
    std::string packetDate;  // CONTROL.DAT's date and time of the packet that first brought it
    int depth = 0;  // in a thread: 0 for its first message
};

// A message as the read window needs it again.
struct StoredMessage {
    Found found;
    std::string date, time;  // as the header held them
    std::int32_t reference = 0;
    std::string inReplyTo;
    bool utf8 = false;
    std::string text;  // the packet's bytes
    std::size_t bodyStart = 0;
    char status = ' ';  // the header's status byte
};

// An archived message as the threading sees it.
struct LinkedMessage {
    std::int64_t id = 0;
    find::ThreadItem item;
};

struct Totals {
    std::int64_t boards = 0;
    std::int64_t messages = 0;
    std::int64_t packets = 0;
};

class Archive {
public:
    // Opens the database, making it (and its directory) when missing, and
    // brings an older schema up to date. A database of a later schema is
    // refused and left as it is.
    platform::Status Open(const std::filesystem::path& file);
    // The same for an archive that is there already: a window that only
    // looks things up never makes one.
    platform::Status OpenExisting(const std::filesystem::path& file);

    // Stores the messages `next` hands out (false: no more) as those of
    // one packet, all or none.
    using NextMessage = std::function<bool(ArchivedMessage&)>;
    platform::Result<ImportCount> Store(const PacketInfo& packet, const NextMessage& next);

    // FTS5 query syntax: words, "phrases", prefix*, from:/to:/subject:
    // columns, AND/OR/NOT. Newest first; `board` empty for every board.
    platform::Result<std::vector<Found>> Search(std::string_view query, std::string_view board);
    // The whole thread of a message across every archived packet, in thread
    // order with depths: linked by Message-ID and In-Reply-To within the
    // board, and by reference numbers within board and conference.
    platform::Result<std::vector<Found>> Thread(std::string_view board, std::uint16_t conference,
                                                std::int32_t number);
    // The archived messages of `board` that `item` links to directly: its
    // original by In-Reply-To and by reference number, its replies by their
    // In-Reply-To and their reference numbers, and the other replies to its
    // original (which stand together when the original is not archived).
    // Each is one indexed look-up.
    platform::Result<std::vector<LinkedMessage>> Linked(std::string_view board, const find::ThreadItem& item);
    // The Found of one stored message.
    platform::Result<Found> Summary(std::int64_t id);
    platform::Result<Totals> Count();
    // The BBSIDs of the boards archived, in alphabetical order.
    platform::Result<std::vector<std::string>> Boards();
    // The whole message of a Found's id.
    platform::Result<StoredMessage> Message(std::int64_t id);

    // Stars survive across packets: they are kept with the message.
    platform::Status SetStarred(std::int64_t id, bool starred);
    // Newest first; `board` empty for every board.
    platform::Result<std::vector<Found>> Starred(std::string_view board = {});
    // The stored message of a board, conference and number (the newest when
    // several share it); id 0 when there is none.
    platform::Result<Found> Find(std::string_view board, std::uint16_t conference, std::int32_t number);
    // The archived original of a message of `board`: the message its
    // In-Reply-To names, else the one of its reference number in its
    // conference (of several, the newest not written after the reply); id 0
    // when none is archived.
    platform::Result<Found> Original(std::string_view board, const find::ThreadItem& reply);

    // The user's filter rules (FilterSet judges by them). A rule that
    // CheckRule refuses is not kept.
    platform::Result<std::int64_t> AddFilter(const FilterRule& rule);
    // The rule of `rule.id` replaced by `rule`.
    platform::Status UpdateFilter(const FilterRule& rule);
    platform::Status RemoveFilter(std::int64_t id);
    platform::Result<std::vector<FilterRule>> Filters();
    // The rules become `rules`, all or none: those with the id of a kept
    // rule replace it, those with id 0 are added, the others go.
    platform::Status KeepFilters(const std::vector<FilterRule>& rules);

    sql::Connection& Connection() { return db_; }

private:
    platform::Status OpenFile(const std::filesystem::path& file, bool create);
    platform::Status Migrate();
    platform::Result<std::int64_t> BoardId(std::string_view board);
    // The rows of a query over messages that selects kFoundColumns.
    platform::Result<std::vector<Found>> Rows(sql::Statement& statement);

    sql::Connection db_;
};

}  // namespace archive
