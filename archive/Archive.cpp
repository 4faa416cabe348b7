/*
 * Keeps imported messages, their word index and the user's filter rules in one SQLite database,
 * reached through the single connection db_, so a call that opens it has to succeed before the
 * others are of use. Opening brings the schema up to date before the connection is tuned. An
 * import writes each new message twice under one id, as a row of messages and as an entry of
 * words, and a search joins the two again by that id. Look-ups that list messages select the same
 * columns and turn each row into a Found, whose id leads on to the full text. Threads are not
 * stored: they are worked out on request, by following links from one message until nothing new
 * turns up.
 */
#include "archive/Archive.h"

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <ctime>
#include <map>
#include <set>
#include <system_error>

#include "find/Threads.h"
#include "platform/Files.h"

namespace archive {

namespace {

// Version 1: boards, packets, messages with their stars, and the word index.
constexpr std::string_view kSchema1 = R"sql(
CREATE TABLE boards(
  id INTEGER PRIMARY KEY,
  bbsid TEXT NOT NULL UNIQUE);
CREATE TABLE packets(
  id INTEGER PRIMARY KEY,
  board INTEGER NOT NULL REFERENCES boards(id),
  name TEXT NOT NULL,
  packet_date TEXT NOT NULL,
  imported TEXT NOT NULL,
  added INTEGER NOT NULL,
  known INTEGER NOT NULL);
CREATE TABLE messages(
  id INTEGER PRIMARY KEY,
  board INTEGER NOT NULL REFERENCES boards(id),
  identity TEXT NOT NULL,
  conference INTEGER NOT NULL,
  area TEXT NOT NULL,
  number INTEGER NOT NULL,
  reference INTEGER NOT NULL,
  written INTEGER NOT NULL,
  date TEXT NOT NULL,
  time TEXT NOT NULL,
  "from" TEXT NOT NULL,
  "to" TEXT NOT NULL,
  subject TEXT NOT NULL,
  message_id TEXT NOT NULL,
  in_reply_to TEXT NOT NULL,
  status TEXT NOT NULL,
  utf8 INTEGER NOT NULL,
  text BLOB NOT NULL,
  body_start INTEGER NOT NULL,
  packet INTEGER NOT NULL REFERENCES packets(id),
  first_seen TEXT NOT NULL,
  starred INTEGER NOT NULL DEFAULT 0,
  UNIQUE(board, identity));
CREATE INDEX messages_by_message_id ON messages(board, message_id) WHERE message_id <> '';
CREATE INDEX messages_by_in_reply_to ON messages(board, in_reply_to) WHERE in_reply_to <> '';
CREATE INDEX messages_by_number ON messages(board, conference, number);
CREATE INDEX messages_by_reference ON messages(board, conference, reference) WHERE reference <> 0;
CREATE INDEX messages_by_written ON messages(written);
CREATE INDEX messages_starred ON messages(starred) WHERE starred <> 0;
CREATE VIRTUAL TABLE words USING fts5(subject, "from", "to", body, content='');
)sql";

// Version 2: the user's filter rules.
constexpr std::string_view kSchema2 = R"sql(
CREATE TABLE filters(
  id INTEGER PRIMARY KEY,
  board TEXT NOT NULL,
  field TEXT NOT NULL CHECK(field IN ('from', 'subject', 'text')),
  pattern TEXT NOT NULL,
  regex INTEGER NOT NULL,
  action TEXT NOT NULL CHECK(action IN ('hide', 'mark')));
)sql";

// Version 3: texts kept compressed where that makes them smaller; no index
// by date (every query that orders by it has its few rows already).
constexpr std::string_view kSchema3 = R"sql(
ALTER TABLE messages ADD COLUMN text_format INTEGER NOT NULL DEFAULT 0;
DROP INDEX messages_by_written;
)sql";

// Indexed by the number of a FilterField, so the order here has to follow the enum's. The words
// are also those the CHECK on filters.field admits and those Filters compares with: a new field
// needs a change in all of these places, and a migration for the CHECK.
constexpr const char* kFieldNames[] = {"from", "subject", "text"};
// The same for FilterAction and the CHECK on filters.action.
constexpr const char* kActionNames[] = {"hide", "mark"};

// What Found is read from, in its order.
constexpr std::string_view kFoundColumns =
    "m.id, b.bbsid, m.conference, m.area, m.number, m.written, m.\"from\", m.\"to\", m.subject, m.message_id, "
    "m.starred, (SELECT p.packet_date FROM packets p WHERE p.id = m.packet)";

// What LinkItem reads, in its order.
constexpr std::string_view kLinkColumns =
    "SELECT m.id, m.conference, m.number, m.reference, m.message_id, m.in_reply_to, m.written FROM messages m";

// Column 0, the message's id, is left to the caller, since a ThreadItem has no place for it. The
// numbers follow kLinkColumns: a column put in the middle there shifts all that come after it
// here.
find::ThreadItem LinkItem(const sql::Statement& row) {
    return {static_cast<std::uint16_t>(row.Integer(1)),
            static_cast<std::int32_t>(row.Integer(2)),
            static_cast<std::int32_t>(row.Integer(3)),
            row.Text(4),
            row.Text(5),
            row.Integer(6)};
}

// Takes the decimal digits of the key apart by division and remainder. 202403051407 / 100000000
// gives 2024; / 1000000 gives 202403, whose last two digits are month 03; the same way day 05,
// hour 14 and minute 07 follow, making 2024-03-05T14:07. Nothing is checked against a calendar: 0
// becomes 0000-00-00T00:00.
std::string Iso(std::int64_t written) {
    // yyyymmddhhmm
    char text[32];
    // long long and %lld go together on every platform, while the type behind int64_t differs
    // between them; hence the casts.
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld", static_cast<long long>(written / 100000000),
                  static_cast<long long>(written / 1000000 % 100), static_cast<long long>(written / 10000 % 100),
                  static_cast<long long>(written / 100 % 100), static_cast<long long>(written % 100));
    return text;
}

// The time in UTC, as the Z says, so that import times compare as plain text whatever the
// machine's time zone. This is the clock of the import, not the date of a message or a packet.
std::string Now() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// What makes a message the same one when a later packet brings it again.
std::string Identity(const ArchivedMessage& m) {
    // The prefixes keep the two kinds of key apart: a Message-ID that happens to look like a
    // numbered key still cannot equal one. The board is not part of the key because UNIQUE(board,
    // identity) adds it.
    if (!m.messageId.empty()) return "id:" + m.messageId;
    // The separator keeps neighbouring fields from running together: without it conference 1,
    // number 23 and conference 12, number 3 would both begin with 123. Changing the fields or
    // their order changes the key of messages already stored, and a packet imported again would
    // then add them a second time.
    std::string key = "n:" + std::to_string(m.conference) + '\x1f' + std::to_string(m.number) + '\x1f' + m.date +
                      '\x1f' + m.time + '\x1f' + m.from + '\x1f' + m.subject;
    return key;
}

// Reads columns 0 to 11, the whole of kFoundColumns. A query may add columns of its own after
// them, as Message does from 12 on. The depth stays 0 here; Thread fills it in.
Found ReadFound(const sql::Statement& row) {
    Found f;
    f.id = row.Integer(0);
    f.board = row.Text(1);
    f.conference = static_cast<std::uint16_t>(row.Integer(2));
    f.area = row.Text(3);
    f.number = static_cast<std::int32_t>(row.Integer(4));
    f.written = row.Integer(5);
    f.date = Iso(f.written);
    f.from = row.Text(6);
    f.to = row.Text(7);
    f.subject = row.Text(8);
    f.messageId = row.Text(9);
    f.starred = row.Integer(10) != 0;
    f.packetDate = row.Text(11);
    return f;
}

}  // namespace

std::filesystem::path DefaultPath() {
    return platform::XdgBaseDirectory("XDG_DATA_HOME", ".local/share") / "zyvqwk" / "archive.sqlite";
}

platform::Status Archive::Open(const std::filesystem::path& file) {
    std::error_code error;
    // A bare file name has no parent path and goes into the current directory, so there is nothing
    // to make. A directory that exists already is no error to create_directories.
    if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
        return platform::Status::Error("cannot make " + file.parent_path().string() + ": " + error.message());
    }
    return OpenFile(file, true);
}

platform::Status Archive::OpenExisting(const std::filesystem::path& file) {
    std::error_code error;
    // The overload with an error code does not throw. A missing file, a directory and a path that
    // cannot be examined all end in the same message, as the code itself is not looked at.
    if (!std::filesystem::is_regular_file(file, error)) {
        return platform::Status::Error("there is no archive at " + file.string() + " yet");
    }
    // An archive of an earlier schema is migrated on this way too, so even a window that only
    // looks things up may write to the file once.
    return OpenFile(file, false);
}

platform::Status Archive::OpenFile(const std::filesystem::path& file, bool create) {
    if (platform::Status status = db_.Open(file, create); !status) return status;
    // Large pages for a new archive: rows of a few kilobytes of text fill
    // them without waste, and an import writes a quarter of the pages a
    // small size needs. (An archive that exists keeps its size.)
    if (create) {
        // SQLite takes a page size only while the database is still empty, and WAL mode fixes it
        // as well. So this has to come before Migrate creates the first table.
        if (platform::Status status = db_.Execute("PRAGMA page_size=65536"); !status) return status;
    }
    // The version first: a database of a later one is not touched at all.
    if (platform::Status status = Migrate(); !status) return status;
    // WAL: a reader (the program's search) never waits for an import.
    // 64 MB of pages: a large import spills fewer of them before it commits.
    return db_.Execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-65536;");
}

// Reads the version, refuses a later one, and runs just the steps the file lacks. A new database
// reports 0 and gets all three; one at version 2 gets kSchema3 alone. A published step must stay
// as it is, since archives that have passed it never run it again: a change of schema means a new
// step and a higher kSchemaVersion.
platform::Status Archive::Migrate() {
    sql::Statement version(db_, "PRAGMA user_version");
    platform::Status status;
    // Step gives false both when there is no row and when it fails; the status tells which. The
    // other single-row queries here make the same distinction, and the loops over rows look at the
    // status once they end.
    if (!version.Step(status)) return status.ok() ? db_.Failure("the archive's version") : status;
    const std::int64_t found = version.Integer(0);
    version.Reset();
    if (found > kSchemaVersion) {
        return platform::Status::Error("the archive was written by a later version of Zyvqwk (schema " +
                                       std::to_string(found) + ", this one knows " +
                                       std::to_string(kSchemaVersion) + "); it is left as it is");
    }
    if (found == kSchemaVersion) return platform::Status::Ok();
    // Each step from its version to the next, in one transaction with the version.
    sql::Transaction transaction(db_);
    if (!transaction.Begun()) return transaction.Begun();
    // These run in order, as later steps build on earlier ones: kSchema3 alters the messages table
    // that kSchema1 makes. Returning on a failure skips Commit, so tables and version number stay
    // in step.
    if (found < 1 && !(status = db_.Execute(kSchema1))) return status;
    if (found < 2 && !(status = db_.Execute(kSchema2))) return status;
    if (found < 3 && !(status = db_.Execute(kSchema3))) return status;
    if (!(status = db_.Execute("PRAGMA user_version = " + std::to_string(kSchemaVersion)))) return status;
    return transaction.Commit();
}

// Finds the board's row and makes it first if it is new. The id is selected afterwards instead of
// taken from LastRowId, because an insert that meets an existing board does nothing and leaves the
// last row id at some earlier insert.
platform::Result<std::int64_t> Archive::BoardId(std::string_view board) {
    sql::Statement insert(db_, "INSERT INTO boards(bbsid) VALUES(?1) ON CONFLICT(bbsid) DO NOTHING");
    if (platform::Status status = insert.Bind(1, board).Run(); !status) return status;
    sql::Statement select(db_, "SELECT id FROM boards WHERE bbsid = ?1");
    select.Bind(1, board);
    platform::Status status;
    if (!select.Step(status)) return status.ok() ? db_.Failure("the board") : status;
    return select.Integer(0);
}

// The packet's row goes in first with counts of 0, since messages refer to its id; the real counts
// are written at the end, when they are known. Each return before Commit gives up the whole
// packet, its row included. A packet imported twice gets a second row in packets, with its
// messages counted as known.
platform::Result<ImportCount> Archive::Store(const PacketInfo& packet, const NextMessage& next) {
    sql::Transaction transaction(db_);
    if (!transaction.Begun()) return transaction.Begun();
    const platform::Result<std::int64_t> board = BoardId(packet.board);
    if (!board) return board.status();
    const std::string now = Now();
    sql::Statement addPacket(db_,
                             "INSERT INTO packets(board, name, packet_date, imported, added, known) "
                             "VALUES(?1, ?2, ?3, ?4, 0, 0)");
    if (platform::Status status = addPacket.Bind(1, board.value())
                                      .Bind(2, packet.name)
                                      .Bind(3, packet.date)
                                      .Bind(4, now)
                                      .Run();
        !status) {
        return status;
    }
    // Has to be read before the loop, where each message added moves the last row id on.
    const std::int64_t packetId = db_.LastRowId();
    sql::Statement add(db_,
                       "INSERT INTO messages(board, identity, conference, area, number, reference, written, date, "
                       "time, \"from\", \"to\", subject, message_id, in_reply_to, status, utf8, text, packet, "
                       "first_seen, body_start, text_format) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
                       "?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21) ON CONFLICT(board, identity) DO NOTHING");
    // The index is contentless (content=''): it holds the words but not the texts, so results must
    // come from messages through the shared rowid. It also does not follow later changes to a
    // message by itself.
    sql::Statement index(db_, "INSERT INTO words(rowid, subject, \"from\", \"to\", body) VALUES(?1, ?2, ?3, ?4, ?5)");
    // Checked once ahead of the loop, so that a statement that cannot be prepared is reported
    // before the importer is asked for its first message.
    if (!add.Prepared()) return add.Prepared();
    if (!index.Prepared()) return index.Prepared();
    ImportCount count;
    // One object serves all the messages, and next gets it with the last one's values still in it.
    // An importer therefore has to set each field, the empty ones too: a messageId left over would
    // give the next message the wrong identity.
    ArchivedMessage m;
    TextKeeper keeper;
    while (next(m)) {
        // Compressing is the costly part, so a text the importer has already prepared is taken as
        // it is.
        if (!m.kept) m.kept = keeper.Keep(m.text);
        add.Bind(1, board.value())
            .Bind(2, Identity(m))
            .Bind(3, m.conference)
            .Bind(4, m.area)
            .Bind(5, m.number)
            .Bind(6, m.reference)
            .Bind(7, m.written)
            .Bind(8, m.date)
            .Bind(9, m.time)
            .Bind(10, m.from)
            .Bind(11, m.to)
            .Bind(12, m.subject)
            .Bind(13, m.messageId)
            .Bind(14, m.inReplyTo)
            .Bind(15, std::string_view(&m.status, 1))
            .Bind(16, m.utf8 ? 1 : 0)
            .BindBlob(17, m.kept->bytes)
            .Bind(18, packetId)
            .Bind(19, now)
            .Bind(20, static_cast<std::int64_t>(m.bodyStart))
            .Bind(21, static_cast<int>(m.kept->format));
        m.kept.reset();
        if (platform::Status status = add.Run(); !status) return status;
        // ON CONFLICT DO NOTHING is no failure; no changed row is the sign that the board has this
        // identity already. The stored message then keeps its star, its first packet and its
        // first_seen, and must not be indexed again.
        if (db_.Changes() == 0) {
            ++count.known;
            continue;
        }
        ++count.added;
        // LastRowId is still the message's here, as the insert into words has not run yet. This
        // shared number is what Search joins on.
        index.Bind(1, db_.LastRowId()).Bind(2, m.subject).Bind(3, m.from).Bind(4, m.to).Bind(5, m.body);
        if (platform::Status status = index.Run(); !status) return status;
    }
    sql::Statement counts(db_, "UPDATE packets SET added = ?1, known = ?2 WHERE id = ?3");
    if (platform::Status status = counts.Bind(1, count.added).Bind(2, count.known).Bind(3, packetId).Run(); !status) {
        return status;
    }
    if (platform::Status status = transaction.Commit(); !status) return status;
    return count;
}

// The statement comes with its values bound. A failure part of the way drops the rows read so far,
// so a caller never takes a partial list for a whole one.
platform::Result<std::vector<Found>> Archive::Rows(sql::Statement& statement) {
    std::vector<Found> found;
    platform::Status status;
    while (statement.Step(status)) found.push_back(ReadFound(statement));
    if (!status) return status;
    return found;
}

platform::Result<std::vector<Found>> Archive::Search(std::string_view query, std::string_view board) {
    sql::Statement select(db_, "SELECT " + std::string(kFoundColumns) +
                                   " FROM words JOIN messages m ON m.id = words.rowid JOIN boards b ON b.id = m.board"
                                   " WHERE words MATCH ?1 AND (?2 = '' OR b.bbsid = ?2)"
                                   " ORDER BY m.written DESC, m.id DESC");
    // A statement that cannot be prepared is not the fault of what the user typed, so it is
    // reported without the query. Faults in the FTS5 syntax show up only when the rows are read,
    // and get the query put before them below.
    if (!select.Prepared()) return select.Prepared();
    select.Bind(1, query).Bind(2, board);
    platform::Result<std::vector<Found>> rows = Rows(select);
    if (!rows) return platform::Status::Error("search \"" + std::string(query) + "\": " + rows.status().message());
    return rows;
}

// Numbers may repeat within a conference, so several messages can match; the highest id is the one
// stored last, whatever date it bears.
platform::Result<Found> Archive::Find(std::string_view board, std::uint16_t conference, std::int32_t number) {
    sql::Statement select(db_, "SELECT " + std::string(kFoundColumns) +
                                   " FROM messages m JOIN boards b ON b.id = m.board"
                                   " WHERE b.bbsid = ?1 AND m.conference = ?2 AND m.number = ?3"
                                   " ORDER BY m.id DESC LIMIT 1");
    select.Bind(1, board).Bind(2, conference).Bind(3, number);
    platform::Result<std::vector<Found>> rows = Rows(select);
    if (!rows) return rows.status();
    // The id 0 of an empty Found can stand for none, because SQLite numbers these rows from 1.
    return rows.value().empty() ? Found{} : rows.value().front();
}

// The Message-ID is tried first, as it names one message, while a number may have been used again.
// When the reply names an identifier that is not archived, the search goes on with the reference
// number.
platform::Result<Found> Archive::Original(std::string_view board, const find::ThreadItem& reply) {
    const std::string from = "SELECT " + std::string(kFoundColumns) +
                             " FROM messages m JOIN boards b ON b.id = m.board WHERE b.bbsid = ?1 AND ";
    if (!reply.inReplyTo.empty()) {
        // The partial index holds only messages with an identifier: the term says so.
        sql::Statement byId(db_, from + "m.message_id = ?2 AND m.message_id <> '' ORDER BY m.id DESC LIMIT 1");
        byId.Bind(1, board).Bind(2, reply.inReplyTo);
        platform::Result<std::vector<Found>> rows = Rows(byId);
        if (!rows) return rows.status();
        if (!rows.value().empty()) return rows.value().front();
    }
    if (reply.reference == 0) return Found{};
    // The comparison in ORDER BY yields 1 or 0, so messages not written after the reply come
    // first, the latest of them at the top. For a reply of 202403051400 and candidates of
    // 202403010900, 202403041200 and 202405010000, the second wins. If all are later than the
    // reply, the newest of them is still returned.
    sql::Statement byNumber(db_, from +
                                     "m.conference = ?2 AND m.number = ?3"
                                     " ORDER BY m.written <= ?4 DESC, m.written DESC, m.id DESC LIMIT 1");
    byNumber.Bind(1, board).Bind(2, reply.conference).Bind(3, reply.reference).Bind(4, reply.when);
    platform::Result<std::vector<Found>> rows = Rows(byNumber);
    if (!rows) return rows.status();
    return rows.value().empty() ? Found{} : rows.value().front();
}

// Works in three stages: collect everything reachable from the seed through Linked, sort it by
// time, and let find::Threads work out order and depth. The links are followed from replies to
// originals and back, so the result is the same thread whichever of its messages is asked for.
platform::Result<std::vector<Found>> Archive::Thread(std::string_view board, std::uint16_t conference,
                                                     std::int32_t number) {
    platform::Result<Found> seed = Find(board, conference, number);
    if (!seed) return seed.status();
    // Find reports a missing message as id 0 and not as a failure; for a thread there is then
    // nothing to start from.
    if (seed.value().id == 0) {
        return platform::Status::Error("no message " + std::string(board) + " " + std::to_string(conference) + ":" +
                                       std::to_string(number) + " in the archive");
    }
    // The messages linked to the seed, step by step in both directions.
    std::map<std::int64_t, find::ThreadItem> items;
    {
        sql::Statement self(db_, std::string(kLinkColumns) + " WHERE m.id = ?1");
        self.Bind(1, seed.value().id);
        platform::Status status;
        if (!self.Step(status)) return status.ok() ? db_.Failure("the thread") : status;
        items[self.Integer(0)] = LinkItem(self);
    }
    std::vector<std::int64_t> queue{seed.value().id};
    std::set<std::int64_t> seen;
    while (!queue.empty()) {
        const std::int64_t id = queue.back();
        queue.pop_back();
        // Together with the emplace below this ends the walk even when messages refer to each
        // other in a circle: no id is expanded twice.
        if (!seen.insert(id).second) continue;
        const platform::Result<std::vector<LinkedMessage>> linked = Linked(board, items[id]);
        if (!linked) return linked.status();
        for (const LinkedMessage& m : linked.value()) {
            // Linked may return the message itself and the same neighbour more than once; only an
            // id not met before joins the queue.
            if (items.emplace(m.id, m.item).second) queue.push_back(m.id);
        }
    }
    // In the order they were written, then threaded as a message list is.
    std::vector<std::pair<std::int64_t, find::ThreadItem>> ordered(items.begin(), items.end());
    // The entries come out of the map by id, and the stable sort keeps that order among messages
    // of the same minute, so equal times do not shuffle the thread.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.second.when < b.second.when; });
    // Has to stay parallel to ordered: find::Threads sees only the items, and line.item is a
    // position in this list that leads back to the id in ordered.
    std::vector<find::ThreadItem> list;
    for (const auto& entry : ordered) list.push_back(entry.second);
    const find::Threads threads(list);
    std::vector<Found> thread;
    for (const find::ThreadLine& line : threads.Lines()) {
        platform::Result<Found> found = Summary(ordered[static_cast<std::size_t>(line.item)].first);
        if (!found) return found.status();
        thread.push_back(std::move(found.value()));
        thread.back().depth = line.depth;
    }
    return thread;
}

// Gathers up to five look-ups into one list. It may hold duplicates, and the item itself when that
// is archived, since it shares its original with the other replies. Callers have to sort these
// out, as Thread does by id.
platform::Result<std::vector<LinkedMessage>> Archive::Linked(std::string_view board, const find::ThreadItem& item) {
    const std::string links = std::string(kLinkColumns) + " JOIN boards b ON b.id = m.board WHERE b.bbsid = ?1 AND ";
    std::vector<LinkedMessage> linked;
    // Runs one look-up and appends its rows. The board is always ?1, so the values that follow are
    // bound from ?2 on, in the order they are passed.
    const auto collect = [&](const std::string& where, auto&&... values) -> platform::Status {
        sql::Statement statement(db_, links + where);
        if (!statement.Prepared()) return statement.Prepared();
        statement.Bind(1, board);
        int index = 2;
        (statement.Bind(index++, values), ...);
        platform::Status status;
        while (statement.Step(status)) linked.push_back({statement.Integer(0), LinkItem(statement)});
        return status;
    };
    // Each term of a partial index's condition spelled out, or SQLite walks
    // the board's every message instead of using the index.
    platform::Status status;
    // First the original that the item names, then the messages that name the same original. An
    // empty inReplyTo is skipped, or all messages without one would count as related.
    if (!item.inReplyTo.empty() &&
        (!(status = collect("m.message_id = ?2 AND m.message_id <> ''", std::string_view(item.inReplyTo))) ||
         !(status = collect("m.in_reply_to = ?2 AND m.in_reply_to <> ''", std::string_view(item.inReplyTo))))) {
        return status;
    }
    if (!item.messageId.empty() &&
        !(status = collect("m.in_reply_to = ?2 AND m.in_reply_to <> ''", std::string_view(item.messageId)))) {
        return status;
    }
    // Reference 0 means no original. For an item with number 120 and reference 100 this finds
    // message 100 and the replies to 100; the look-up after it finds the replies to 120.
    if (item.reference != 0 && (!(status = collect("m.conference = ?2 AND m.number = ?3", std::int64_t{item.conference},
                                                   std::int64_t{item.reference})) ||
                                !(status = collect("m.conference = ?2 AND m.reference = ?3 AND m.reference <> 0",
                                                   std::int64_t{item.conference}, std::int64_t{item.reference})))) {
        return status;
    }
    if (!(status = collect("m.conference = ?2 AND m.reference = ?3 AND m.reference <> 0", std::int64_t{item.conference},
                           std::int64_t{item.number}))) {
        return status;
    }
    return linked;
}

// Unlike Find, an unknown id is an error here: ids come from earlier results, so the row is
// expected to exist.
platform::Result<Found> Archive::Summary(std::int64_t id) {
    sql::Statement row(db_, "SELECT " + std::string(kFoundColumns) +
                                " FROM messages m JOIN boards b ON b.id = m.board WHERE m.id = ?1");
    row.Bind(1, id);
    platform::Status status;
    if (!row.Step(status)) {
        return status.ok() ? platform::Status::Error("no message " + std::to_string(id) + " in the archive") : status;
    }
    return ReadFound(row);
}

// The columns after kFoundColumns start at 12, and their numbers below follow the SELECT's order,
// not that of the fields. New columns are best added at the end.
platform::Result<StoredMessage> Archive::Message(std::int64_t id) {
    sql::Statement select(
        db_, "SELECT " + std::string(kFoundColumns) +
                 ", m.reference, m.in_reply_to, m.utf8, m.text, m.body_start, m.date, m.time, m.text_format"
                 ", m.status FROM messages m JOIN boards b ON b.id = m.board WHERE m.id = ?1");
    select.Bind(1, id);
    platform::Status status;
    if (!select.Step(status)) {
        return status.ok() ? platform::Status::Error("no message " + std::to_string(id) + " in the archive") : status;
    }
    StoredMessage stored;
    stored.found = ReadFound(select);
    stored.reference = static_cast<std::int32_t>(select.Integer(12));
    stored.inReplyTo = select.Text(13);
    stored.utf8 = select.Integer(14) != 0;
    // The format stored with the row tells Restore how to read the bytes. Rows from before version
    // 3 have 0 by the column's default, so that number has to go on meaning a text stored as it
    // came.
    platform::Result<std::string> text =
        Restore(select.Blob(15), static_cast<TextFormat>(select.Integer(19)));
    if (!text) return platform::Status::Error("message " + std::to_string(id) + ": " + text.status().message());
    stored.text = std::move(text.value());
    // Clamped before the cast, as a negative number would turn into a huge size_t.
    stored.bodyStart = static_cast<std::size_t>(std::max<std::int64_t>(select.Integer(16), 0));
    stored.date = select.Text(17);
    stored.time = select.Text(18);
    const std::string statusByte = select.Text(20);
    // front() needs a character to be there; an empty column gives the blank that a message has by
    // default.
    stored.status = statusByte.empty() ? ' ' : statusByte.front();
    return stored;
}

platform::Result<Totals> Archive::Count() {
    // The three subqueries always make one row, even in an empty archive, so a missing row is a
    // failure. Their order is that of the fields of Totals.
    sql::Statement select(db_,
                          "SELECT (SELECT count(*) FROM boards), (SELECT count(*) FROM messages), "
                          "(SELECT count(*) FROM packets)");
    platform::Status status;
    if (!select.Step(status)) return status.ok() ? db_.Failure("the archive") : status;
    return Totals{select.Integer(0), select.Integer(1), select.Integer(2)};
}

platform::Result<std::vector<std::string>> Archive::Boards() {
    // Compares bytes, so capitals sort before small letters.
    sql::Statement select(db_, "SELECT bbsid FROM boards ORDER BY bbsid");
    std::vector<std::string> boards;
    platform::Status status;
    while (select.Step(status)) boards.push_back(select.Text(0));
    if (!status) return status;
    return boards;
}

// An id that is not in the archive changes nothing and is not reported.
platform::Status Archive::SetStarred(std::int64_t id, bool starred) {
    sql::Statement update(db_, "UPDATE messages SET starred = ?2 WHERE id = ?1");
    return update.Bind(1, id).Bind(2, starred ? 1 : 0).Run();
}

platform::Result<std::vector<Found>> Archive::Starred(std::string_view board) {
    // The term m.starred <> 0 repeats the condition of the index messages_starred, which lets
    // SQLite use it for the few starred rows.
    sql::Statement select(db_, "SELECT " + std::string(kFoundColumns) +
                                   " FROM messages m JOIN boards b ON b.id = m.board WHERE m.starred <> 0"
                                   " AND (?1 = '' OR b.bbsid = ?1) ORDER BY m.written DESC, m.id DESC");
    select.Bind(1, board);
    return Rows(select);
}

platform::Result<std::int64_t> Archive::AddFilter(const FilterRule& rule) {
    // Checked before anything is written, so a refused rule leaves no row behind. The returned id
    // is the one a later UpdateFilter or RemoveFilter needs.
    if (platform::Status checked = CheckRule(rule); !checked) return checked;
    sql::Statement insert(db_, "INSERT INTO filters(board, field, pattern, regex, action) VALUES(?1, ?2, ?3, ?4, ?5)");
    const platform::Status status = insert.Bind(1, rule.board)
                                        .Bind(2, kFieldNames[static_cast<int>(rule.field)])
                                        .Bind(3, rule.pattern)
                                        .Bind(4, rule.regex ? 1 : 0)
                                        .Bind(5, kActionNames[static_cast<int>(rule.action)])
                                        .Run();
    if (!status) return status;
    return db_.LastRowId();
}

platform::Status Archive::UpdateFilter(const FilterRule& rule) {
    if (platform::Status checked = CheckRule(rule); !checked) return checked;
    sql::Statement update(
        db_, "UPDATE filters SET board = ?2, field = ?3, pattern = ?4, regex = ?5, action = ?6 WHERE id = ?1");
    const platform::Status status = update.Bind(1, rule.id)
                                        .Bind(2, rule.board)
                                        .Bind(3, kFieldNames[static_cast<int>(rule.field)])
                                        .Bind(4, rule.pattern)
                                        .Bind(5, rule.regex ? 1 : 0)
                                        .Bind(6, kActionNames[static_cast<int>(rule.action)])
                                        .Run();
    if (!status) return status;
    // SQLite counts the rows matched, even where the new values equal the old, so saving an
    // unchanged rule still gives 1. Only an unknown id gives 0.
    return db_.Changes() == 1
               ? platform::Status::Ok()
               : platform::Status::Error("no filter rule " + std::to_string(rule.id) + " in the archive");
}

// Compares the new list with the stored one by id. With rules 1, 2 and 3 stored and a list of 2
// and 0, rules 1 and 3 go, 2 is rewritten and the last gets a new id. An id that is not stored
// makes UpdateFilter fail, and the return before Commit gives up the whole change.
platform::Status Archive::KeepFilters(const std::vector<FilterRule>& rules) {
    // All the rules are checked before the first write, so a bad one at the end of the list is
    // found without a transaction being started.
    for (const FilterRule& rule : rules) {
        if (platform::Status checked = CheckRule(rule); !checked) return checked;
    }
    const platform::Result<std::vector<FilterRule>> kept = Filters();
    if (!kept) return kept.status();
    sql::Transaction transaction(db_);
    if (!transaction.Begun()) return transaction.Begun();
    for (const FilterRule& old : kept.value()) {
        const bool stays = std::any_of(rules.begin(), rules.end(), [&](const FilterRule& r) { return r.id == old.id; });
        if (platform::Status status = stays ? platform::Status::Ok() : RemoveFilter(old.id); !status) return status;
    }
    for (const FilterRule& rule : rules) {
        const platform::Status status = rule.id == 0 ? AddFilter(rule).status() : UpdateFilter(rule);
        if (!status) return status;
    }
    return transaction.Commit();
}

// Removing a rule that is not there counts as done, unlike updating one.
platform::Status Archive::RemoveFilter(std::int64_t id) {
    sql::Statement remove(db_, "DELETE FROM filters WHERE id = ?1");
    return remove.Bind(1, id).Run();
}

platform::Result<std::vector<FilterRule>> Archive::Filters() {
    sql::Statement select(db_, "SELECT id, board, field, pattern, regex, action FROM filters ORDER BY id");
    std::vector<FilterRule> rules;
    platform::Status status;
    while (select.Step(status)) {
        FilterRule rule;
        rule.id = select.Integer(0);
        rule.board = select.Text(1);
        const std::string field = select.Text(2);
        // The CHECK on the column lets in only the three names, so the last branch stands for
        // "from". The action below works the same way, with Hide for whatever is not "mark".
        rule.field = field == "subject" ? FilterField::Subject : field == "text" ? FilterField::Text : FilterField::From;
        rule.pattern = select.Text(3);
        rule.regex = select.Integer(4) != 0;
        rule.action = select.Text(5) == "mark" ? FilterAction::Mark : FilterAction::Hide;
        rules.push_back(std::move(rule));
    }
    if (!status) return status;
    return rules;
}

}  // namespace archive
