// The archive: messages stored once across packets, the search in each of
// its query forms, threads that span packets, stars that survive, the
// schema's version, a full disk and a killed import.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "archive/Archive.h"
#include "archive/PacketImport.h"
#include "archive/WholeThread.h"
#include "packet/MessageData.h"
#include "platform/TestDirectory.h"
#include "testkit/packetbuilder/PacketBuilder.h"
#include "testkit/scratch/ScratchHome.h"
#include "tools/ToolRun.h"
#include "tools/dump/PacketLoading.h"

// Builds QWK packets in a scratch home, imports them into an SQLite archive and compares what the
// archive then answers with what the packets held. Data mostly takes one path: a PacketBuilder is
// written to a file, the file is loaded into a MessageData, and ImportPacket stores that model
// through the fixture's open archive. Each fixture test starts with an empty home, so its counts
// depend on its own imports alone. The last two tests also run the command-line program as a
// separate process, and the last one then opens the archive at the default path to see what a
// killed import left.
extern char** environ;

namespace {

using packetbuilder::JoinLines;
using packetbuilder::MessageLayout;
using packetbuilder::PacketBuilder;

// GoogleTest makes a new fixture object for each test, so the home and the archive are new each
// time and no test sees another's messages, stars or rules.
class ArchiveTest : public ::testing::Test {
protected:
    // The home is set before DefaultPath() is asked, so that the archive opens under the scratch
    // home. A fatal failure here makes GoogleTest skip the test's body, which may therefore rely
    // on an open archive.
    void SetUp() override {
        ASSERT_TRUE(home_.Made());
        // The built-in unpacker, as on a first start.
        scratch::UseAsHome(home_.path());
        ASSERT_TRUE(archive_.Open(archive::DefaultPath()).ok());
    }

    // Uses EXPECT because GoogleTest's fatal assertions need a function that returns void. After a
    // failed write the path is still returned, and the load that follows reports its own failure.
    std::filesystem::path Write(const PacketBuilder& builder, const std::string& name) {
        const std::filesystem::path path = home_.path() / name;
        EXPECT_TRUE(builder.WriteQwk(path).ok());
        return path;
    }

    // Loads the packet with a time limit for the unpacking, then stores it through the fixture's
    // open archive. A failure at either step is recorded and the test goes on; a failed import
    // yields an empty count, so the caller's comparisons still run. A test that expects an import
    // to fail must call ImportPacket itself.
    archive::ImportCount Import(const std::filesystem::path& packet) {
        packet::MessageData model(packet.string());
        const platform::Status loaded = dump::LoadPacket(model, dump::Clock::now() + dump::kArchiverLimit);
        EXPECT_TRUE(loaded.ok()) << loaded.message();
        const platform::Result<archive::ImportCount> count = archive::ImportPacket(archive_, model);
        EXPECT_TRUE(count.ok()) << count.status().message();
        return count.ok() ? count.value() : archive::ImportCount{};
    }

    // Keeps the order in which Search returned the messages, so callers can compare order as well
    // as content. A failed search gives an empty list but is also recorded as a failure, so it
    // cannot pass for a query that rightly finds nothing.
    std::vector<std::string> Subjects(std::string_view query, std::string_view board = "") {
        const auto found = archive_.Search(query, board);
        EXPECT_TRUE(found.ok()) << found.status().message();
        std::vector<std::string> subjects;
        if (found.ok()) {
            for (const archive::Found& m : found.value()) subjects.push_back(m.subject);
        }
        return subjects;
    }

    // Declared before the archive so that it is destroyed after it: members go in reverse order,
    // and the database is closed before its directory's object is destroyed.
    scratch::ScratchDirectory home_{"archive-test-"};
    archive::Archive archive_;
};

// Two packets of one board that share messages: one with a Message-ID under
// another number, one without an identifier brought again as it was.
TEST_F(ArchiveTest, StoresEachMessageOnceAcrossPackets) {
    // Carries an identifier, so it must be known again even when its number changes.
    const MessageLayout withId{.number = 10, .subject = "Tuesday net", .text = "Net at eight.",
                               .headers = {"Message-ID: <10.general@vert>"}};
    // Has no identifier, so it can be known again only by what it holds; the later packets bring
    // it with the same fields.
    const MessageLayout plain{.number = 11, .from = "ANNE", .subject = "Swap meet", .date = "02-01-24",
                              .text = "Saturday."};
    const auto first = Write(PacketBuilder("VERT").Conference(1, "General").Message(withId).Message(plain), "A.QWK");
    MessageLayout renumbered = withId;
    renumbered.number = 77;  // a board that renumbered its base
    std::string longText;  // kept compressed
    // Each line ends in 0xE3, the QWK line end. The lines come to 10 * 39 + 30 * 40 = 1590 bytes,
    // repetitive enough to be worth compressing. In blocks of 128 bytes that takes 13, or 1664
    // bytes, which leaves 74 to fill.
    for (int line = 0; line < 40; ++line) longText += "Fresh news from the swap meet, line " + std::to_string(line) + ".\xe3";
    const MessageLayout fresh{.number = 12, .subject = "New one", .text = longText};
    const auto second =
        Write(PacketBuilder("VERT").Conference(1, "General").Message(renumbered).Message(plain).Message(fresh),
              "B.QWK");
    // The same message on another board is another message.
    const auto other = Write(PacketBuilder("DOVE").Conference(1, "General").Message(plain), "C.QWK");

    const archive::ImportCount a = Import(first);
    EXPECT_EQ(a.added, 2);
    EXPECT_EQ(a.known, 0);
    // The renumbered message is known by its Message-ID and the plain one by its content, which
    // leaves one to add.
    const archive::ImportCount b = Import(second);
    EXPECT_EQ(b.added, 1);
    EXPECT_EQ(b.known, 2);
    // Importing the same packet again is no error: its three messages are counted as known.
    const archive::ImportCount again = Import(second);
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(again.known, 3);
    EXPECT_EQ(Import(other).added, 1);

    // Messages add up as 2 + 1 + 0 + 1 = 4. Packets count imports, not different files, so B.QWK
    // counts twice and the total is also 4.
    const auto totals = archive_.Count();
    ASSERT_TRUE(totals.ok());
    EXPECT_EQ(totals->boards, 2);
    EXPECT_EQ(totals->messages, 4);
    EXPECT_EQ(totals->packets, 4);
    // The field prefix matters: "subject:new" looks for the word in the subject, where "New one"
    // has it.
    const auto found = archive_.Search("subject:new", "VERT");
    ASSERT_TRUE(found.ok() && found->size() == 1u);
    const auto stored = archive_.Message(found->front().id);
    ASSERT_TRUE(stored.ok()) << stored.status().message();
    // As the packet held it: the last block filled with blanks.
    EXPECT_EQ(stored->text.substr(0, longText.size()), longText);
    // Looks only at what follows the original text; npos means that there is nothing there but
    // blanks.
    EXPECT_EQ(stored->text.find_first_not_of(' ', longText.size()), std::string::npos);
}

TEST_F(ArchiveTest, SearchesEachQueryForm) {
    // The QWK header has room for 25 characters of subject, so a longer one travels in lines at
    // the head of the text. The message that uses this has "x" in its header, which shows where
    // the subject that is found comes from.
    const std::string kludge = packetbuilder::KludgeLines("", "", "A subject longer than the header holds");
    // The dates rise from message to message and on into the second packet, which makes the
    // expected newest-first order unambiguous.
    Import(Write(PacketBuilder("VERT")
                     .Conference(1, "General")
                     .Message({.to = "ALL", .from = "ANNE", .subject = "Tuesday net", .date = "02-01-24",
                               .text = JoinLines({"The net meets at eight.", "Bring a radio."})})
                     .Message({.to = "ANNE", .from = "BOB", .subject = "Re: Tuesday net", .date = "02-02-24",
                               .text = JoinLines({"I will bring the antenna."})})
                     .Conference(2, "Art")
                     .Message({.from = "CAROL", .subject = "Lighthouse", .date = "02-03-24",
                               .text = "A \x1b[1;33mlight\x1b[0mhouse drawn in colour"})
                     .Message({.from = "DAVE", .subject = "x", .date = "02-04-24",
                               .text = kludge + "Body without the kludge."}),
                 "A.QWK"));
    // A second board with the word "radio", so that the same query can be asked with and without a
    // board.
    Import(Write(PacketBuilder("DOVE").Conference(1, "Chat").Message(
                     {.from = "ERIN", .subject = "Radio swap", .date = "02-05-24", .text = "Radio for sale."}),
                 "B.QWK"));

    using Subjects_ = std::vector<std::string>;
    // An empty board means all boards. A quoted phrase needs its words side by side: "bring the
    // antenna" is found, "bring antenna" is not, though the message has both words. "net NOT
    // antenna" drops Bob's reply, whose subject has "net" but whose text has "antenna".
    // "from:anne" and "to:anne" find different messages, so each looks at its own field.
    const struct {
        const char* query;
        const char* board;
        Subjects_ subjects;  // newest first
    } cases[] = {
        {"radio", "", {"Radio swap", "Tuesday net"}},
        {"radio", "VERT", {"Tuesday net"}},
        {"\"bring the antenna\"", "", {"Re: Tuesday net"}},
        {"\"bring antenna\"", "", {}},
        {"ante*", "", {"Re: Tuesday net"}},
        {"from:anne", "", {"Tuesday net"}},
        {"to:anne", "", {"Re: Tuesday net"}},
        {"subject:tuesday", "", {"Re: Tuesday net", "Tuesday net"}},
        {"net NOT antenna", "", {"Tuesday net"}},
        // The text as the read window shows it: colour codes gone, the kludge block not shown.
        {"lighthouse", "", {"Lighthouse"}},
        {"kludge", "", {"A subject longer than the header holds"}},
        {"subject:longer", "", {"A subject longer than the header holds"}},
        {"holds", "", {"A subject longer than the header holds"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Subjects(c.query, c.board), c.subjects) << c.query << " on " << c.board;
    }
    // Operators without operands: a malformed query has to come back as an error with a readable
    // reason, not as an empty result.
    const auto bad = archive_.Search("AND OR", "");
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.status().message().find("syntax error"), std::string::npos) << bad.status().message();
}

// A thread whose messages came in three packets: the original, a reply by
// reference number, a reply to that by In-Reply-To, and a stranger.
TEST_F(ArchiveTest, FollowsAThreadAcrossPackets) {
    // Has a Message-ID, but the first reply points to it by number, which is looked up in the same
    // board and conference.
    Import(Write(PacketBuilder("VERT").Conference(1, "General").Message(
                     {.number = 100, .subject = "Antennas", .date = "01-01-24", .text = "Which one?",
                      .headers = {"Message-ID: <100@vert>"}}),
                 "1.QWK"));
    // 140 names its original by reference number alone. 141 shares its packet, conference and date
    // but refers to nothing, so it must stay out of the thread.
    Import(Write(PacketBuilder("VERT")
                     .Conference(1, "General")
                     .Message({.number = 140, .subject = "Re: Antennas", .date = "01-05-24", .reference = 100,
                               .text = "A dipole.", .headers = {"Message-ID: <140@vert>"}})
                     .Message({.number = 141, .subject = "Other", .date = "01-05-24", .text = "Unrelated."}),
                 "2.QWK"));
    // Has no reference number, so only its In-Reply-To can tie it to 140, which came in the packet
    // before.
    Import(Write(PacketBuilder("VERT").Conference(1, "General").Message(
                     {.number = 200, .subject = "Re: Antennas", .date = "01-09-24", .text = "Why a dipole?",
                      .headers = {"Message-ID: <200@vert>", "In-Reply-To: <140@vert>"}}),
                 "3.QWK"));

    // Asking from the root, the middle or the last message must give the same whole thread, with
    // depth counted from the root and not from the message asked for.
    for (const std::int32_t number : {100, 140, 200}) {
        const auto thread = archive_.Thread("VERT", 1, number);
        ASSERT_TRUE(thread.ok()) << thread.status().message();
        std::vector<std::pair<std::int32_t, int>> lines;
        for (const archive::Found& m : thread.value()) lines.emplace_back(m.number, m.depth);
        EXPECT_EQ(lines, (std::vector<std::pair<std::int32_t, int>>{{100, 0}, {140, 1}, {200, 2}})) << number;
    }
    // A number the archive does not hold is an error here, not an empty thread.
    EXPECT_FALSE(archive_.Thread("VERT", 1, 999).ok());
}

// The original of a message of a later packet: by In-Reply-To, else by the
// reference number in the reply's conference, where a board that reused a
// number has the one written before the reply.
TEST_F(ArchiveTest, FindsTheOriginalOfAReplyOfALaterPacket) {
    // Number 101 stands in both conferences on the same day, so only the reply's conference can
    // tell "Masts" from "For sale".
    Import(Write(
        PacketBuilder("VERT")
            .Conference(1, "General")
            .Message({.number = 100, .subject = "Antennas", .date = "01-01-24", .headers = {"Message-ID: <100@vert>"}})
            .Message({.number = 101, .subject = "Masts", .date = "01-02-24"})
            .Conference(2, "Swap")
            .Message({.number = 101, .subject = "For sale", .date = "01-02-24"}),
        "1.QWK"));
    // Number 101 of General again, long after: a board that renumbered.
    Import(Write(PacketBuilder("VERT")
                     .Conference(1, "General")
                     .Message({.number = 101, .subject = "Later masts", .date = "06-01-24"}),
                 "2.QWK"));
    // A Message-ID on another board, to show that In-Reply-To is looked up only within the reply's
    // own board.
    Import(Write(
        PacketBuilder("OTHER")
            .Conference(1, "General")
            .Message({.number = 102, .subject = "Elsewhere", .date = "01-02-24", .headers = {"Message-ID: <102@o>"}}),
        "3.QWK"));
    // Lies between the two messages numbered 101 in General, of January and June, so a reply of
    // this date must get the January one.
    const std::int64_t march = packet::qwk::DateKey("03-01-24", "12:00");
    struct Case {
        const char* board;
        find::ThreadItem reply;
        const char* subject;  // "" for none
    };
    // The same reference to 101 in General gives "Masts" for a reply written in March and "Later
    // masts" for one written in July. Reference 100 in conference 3 finds nothing, because a
    // number counts only within its conference. "<102@o>" is found when asked for on OTHER and not
    // on VERT.
    const Case cases[] = {
        {"VERT",
         {.conference = 1, .number = 300, .reference = 0, .inReplyTo = "<100@vert>", .when = march},
         "Antennas"},
        // An In-Reply-To of no archived message: the reference decides.
        {"VERT",
         {.conference = 1, .number = 300, .reference = 101, .inReplyTo = "<gone@vert>", .when = march},
         "Masts"},
        {"VERT", {.conference = 2, .number = 300, .reference = 101, .when = march}, "For sale"},
        {"VERT",
         {.conference = 1, .number = 300, .reference = 101, .when = packet::qwk::DateKey("07-01-24", "00:00")},
         "Later masts"},
        {"VERT", {.conference = 1, .number = 300, .reference = 999, .when = march}, ""},
        {"VERT", {.conference = 3, .number = 300, .reference = 100, .when = march}, ""},
        {"VERT", {.conference = 1, .number = 300, .inReplyTo = "<102@o>", .when = march}, ""},
        {"OTHER", {.conference = 1, .number = 300, .inReplyTo = "<102@o>", .when = march}, "Elsewhere"},
        {"NONE", {.conference = 1, .number = 300, .reference = 100, .when = march}, ""},
    };
    for (const Case& c : cases) {
        const auto found = archive_.Original(c.board, c.reply);
        // Finding no original is a success with id 0, even for a board the archive does not know;
        // an error status is kept for a lookup that failed.
        ASSERT_TRUE(found.ok()) << found.status().message();
        EXPECT_EQ(found->id == 0 ? "" : found->subject, c.subject)
            << c.board << " " << c.reply.conference << ":" << c.reply.reference << " " << c.reply.inReplyTo;
    }
}

// A window that only looks things up opens the archive that is there and
// never makes one.
TEST_F(ArchiveTest, OpenExistingMakesNoArchive) {
    // The directory is missing too, so the check of the parent path shows that not even a folder
    // was made on the way to the failure.
    const std::filesystem::path missing = home_.path() / "nowhere" / "archive.sqlite";
    archive::Archive archive;
    EXPECT_FALSE(archive.OpenExisting(missing).ok());
    EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
    archive::Archive again;
    // SetUp has made this archive and still holds it open, so this is a second connection to the
    // same file.
    ASSERT_TRUE(again.OpenExisting(archive::DefaultPath()).ok());
    EXPECT_TRUE(again.Count().ok());
}

// The whole thread of a message of today's packet: its originals from an
// earlier packet by reference and by In-Reply-To, its replies in the packet,
// today's messages given as the packet's records though the archive holds
// them too.
TEST_F(ArchiveTest, TheWholeThreadJoinsThePacketAndTheArchive) {
    // 101 hangs on 100 by reference number and gives the thread a branch that exists only in the
    // archive; 102 starts a thread of its own.
    Import(Write(
        PacketBuilder("VERT")
            .Conference(1, "General")
            .Message({.number = 100, .subject = "Antennas", .date = "01-01-24", .headers = {"Message-ID: <100@vert>"}})
            .Message({.number = 101,
                      .subject = "Re: Antennas",
                      .date = "01-02-24",
                      .reference = 100,
                      .headers = {"Message-ID: <101@vert>"}})
            .Message({.number = 102, .subject = "Unrelated", .date = "01-02-24"}),
        "EARLIER.QWK"));
    // 200 and 201 join the thread at different messages of the earlier packet, and 202 answers 200
    // within this one. Two must stay out: 203 answers the unrelated 102, and 204 refers to 100
    // from conference 2, where no such number exists.
    const auto today = Write(
        PacketBuilder("VERT")
            .Conference(1, "General")
            .Message({.number = 200, .subject = "Re: Antennas", .date = "01-10-24", .reference = 100})
            .Message(
                {.number = 201, .subject = "Re: Antennas", .date = "01-11-24", .headers = {"In-Reply-To: <101@vert>"}})
            .Message({.number = 202, .subject = "Re: Antennas", .date = "01-12-24", .reference = 200})
            .Message({.number = 203, .subject = "Other", .date = "01-12-24", .reference = 102})
            .Conference(2, "Swap")
            .Message({.number = 204, .subject = "Re: Antennas", .date = "01-12-24", .reference = 100}),
        "VERT.QWK");
    Import(today);  // the archive holds today's messages too
    // Read whole, as the program reads it.
    packet::MessageData packet(today.string());
    // The steps must come in this order: the unpacking has to end before the files can be read,
    // and the control file, which lists the conferences, comes before the messages. A null child
    // means there is no process to wait for.
    ASSERT_TRUE(packet.Unpacking().StartStatus().ok());
    if (packet.Unpacking().Child() != nullptr) packet.Unpacking().Child()->WaitForEnd();
    ASSERT_TRUE(packet.ReadControlFile().ok());
    ASSERT_TRUE(packet.ReadMessageFile().ok());
    const packet::MessageHeader* seed = nullptr;
    // Walks the linked list of conference 1's messages. The seed is a pointer into the packet's
    // own records, so the packet must stay alive as long as the seed is used.
    for (const packet::MessageHeader* r = packet.Areas().GetArea(packet.Areas().FindAreaByNumber(1))->First;
         r != nullptr; r = r->Next) {
        if (r->Number == 202) seed = r;
    }
    // Needs to be fatal, since the lambda below dereferences the pointer.
    ASSERT_NE(seed, nullptr);

    // number, depth, from the packet
    using Line = std::tuple<std::int32_t, int, bool>;
    // Takes a pointer so that the same check can run without an archive. It returns a value, so
    // failures inside are recorded with EXPECT and an empty list stands in for a failed thread.
    const auto lines = [&](archive::Archive* archive) {
        const auto thread = archive::WholeThread(archive, packet, *seed);
        EXPECT_TRUE(thread.ok()) << thread.status().message();
        std::vector<Line> shown;
        for (const archive::ThreadMessage& m : thread.ok() ? thread.value() : std::vector<archive::ThreadMessage>{}) {
            // Each message comes from exactly one source: either it has a record of the packet, or
            // its archived part has an id other than zero.
            EXPECT_EQ(m.record == nullptr, m.archived.id != 0);
            shown.emplace_back(m.record != nullptr ? m.record->Number : m.archived.number, m.depth,
                               m.record != nullptr);
        }
        return shown;
    };
    // Replies follow their original directly, before its next sibling: 101 brings 201 with it, and
    // only then comes 200 with 202. The flag is true for today's three messages although they were
    // imported as well, so the packet's record wins over the archived copy.
    EXPECT_EQ(lines(&archive_),
              (std::vector<Line>{{100, 0, false}, {101, 1, false}, {201, 2, true}, {200, 1, true}, {202, 2, true}}));
    // Without the archive: the packet's own part, 200 standing for its missing original.
    EXPECT_EQ(lines(nullptr), (std::vector<Line>{{200, 0, true}, {202, 1, true}}));

    // From an archived message: the same thread, with the packet's records
    // where it is of the board, else all of it archived.
    const auto fromArchived = [&](const packet::MessageData* open) {
        const auto first = archive_.Find("VERT", 1, 100);
        EXPECT_TRUE(first.ok() && first->id != 0);
        const auto thread = archive::WholeThread(archive_, open, first.ok() ? first->id : 0);
        EXPECT_TRUE(thread.ok()) << thread.status().message();
        std::vector<Line> shown;
        for (const archive::ThreadMessage& m : thread.ok() ? thread.value() : std::vector<archive::ThreadMessage>{}) {
            shown.emplace_back(m.record != nullptr ? m.record->Number : m.archived.number, m.depth,
                               m.record != nullptr);
        }
        return shown;
    };
    // With the board's own packet open, both ways in must agree on order, depth and source.
    EXPECT_EQ(fromArchived(&packet), lines(&archive_));
    // Without a packet the order and the depths stay as they were; only the source changes, to the
    // archive for each line.
    EXPECT_EQ(fromArchived(nullptr),
              (std::vector<Line>{{100, 0, false}, {101, 1, false}, {201, 2, false}, {200, 1, false}, {202, 2, false}}));
    // Uses a conference and number that the thread also has, but on another board. A match by
    // number alone would wrongly put this record in place of VERT's message 200.
    const auto other = Write(PacketBuilder("OTHER").Conference(1, "General").Message({.number = 200}), "OTHER.QWK");
    packet::MessageData otherPacket(other.string());
    ASSERT_TRUE(otherPacket.Unpacking().StartStatus().ok());
    if (otherPacket.Unpacking().Child() != nullptr) otherPacket.Unpacking().Child()->WaitForEnd();
    ASSERT_TRUE(otherPacket.ReadControlFile().ok());
    ASSERT_TRUE(otherPacket.ReadMessageFile().ok());
    EXPECT_EQ(fromArchived(&otherPacket), fromArchived(nullptr));
}

TEST_F(ArchiveTest, StarsSurviveTheNextPacket) {
    const MessageLayout kept{.number = 5, .subject = "Keep this", .text = "Worth keeping."};
    const auto packet = Write(PacketBuilder("VERT").Conference(1, "General").Message(kept), "A.QWK");
    Import(packet);
    const auto found = archive_.Find("VERT", 1, 5);
    ASSERT_TRUE(found.ok());
    // Find reports a message that is not there by id 0, so a good status alone is not enough to go
    // on and star it.
    ASSERT_NE(found->id, 0);
    ASSERT_TRUE(archive_.SetStarred(found->id, true).ok());
    // The second import must neither clear the star nor store a second copy; the single starred
    // message below shows both.
    Import(packet);  // tomorrow's packet brings it again

    const auto starred = archive_.Starred();
    ASSERT_TRUE(starred.ok());
    ASSERT_EQ(starred->size(), 1u);
    EXPECT_EQ(starred->front().subject, "Keep this");
    EXPECT_TRUE(starred->front().starred);
    // The stars of one board, as the message lists ask for them.
    EXPECT_EQ(archive_.Starred("VERT")->size(), 1u);
    EXPECT_TRUE(archive_.Starred("DOVE")->empty());
    // Asking for the stars of DOVE above must not have added that board.
    EXPECT_EQ(archive_.Boards().value(), std::vector<std::string>{"VERT"});
    ASSERT_TRUE(archive_.SetStarred(found->id, false).ok());
    EXPECT_TRUE(archive_.Starred()->empty());
}

// Opened as binary so that the bytes come unchanged; the empty braces make the end-of-stream
// iterator. A file that cannot be opened gives an empty string, which is why the caller first
// checks that it got something.
std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ArchiveTest, RefusesAnArchiveOfALaterVersionAndLeavesItAlone) {
    const std::filesystem::path file = home_.path() / "later.sqlite";
    {
        // The block closes this connection before the file's bytes are read, so the comparison
        // starts from a finished file.
        archive::sql::Connection db;
        ASSERT_TRUE(db.Open(file, true).ok());
        ASSERT_TRUE(db.Execute("CREATE TABLE future(x); PRAGMA user_version = 99;").ok());
    }
    const std::string before = Bytes(file);
    ASSERT_FALSE(before.empty());
    archive::Archive later;
    const platform::Status opened = later.Open(file);
    ASSERT_FALSE(opened.ok());
    EXPECT_NE(opened.message().find("later version"), std::string::npos) << opened.message();
    EXPECT_TRUE(Bytes(file) == before);  // not printed: binary

    // A new archive starts at this program's version.
    archive::Archive fresh;
    ASSERT_TRUE(fresh.Open(home_.path() / "fresh.sqlite").ok());
    // Reads the version from the database itself, so it checks what Open has stored.
    archive::sql::Statement version(fresh.Connection(), "PRAGMA user_version");
    platform::Status status;
    ASSERT_TRUE(version.Step(status));
    EXPECT_EQ(version.Integer(0), archive::kSchemaVersion);
}

// An archive of the first version (no filter rules, texts as the packet
// held them) is brought up to date and keeps its messages.
TEST_F(ArchiveTest, MigratesAnArchiveOfTheFirstVersion) {
    Import(Write(PacketBuilder("VERT").Conference(1, "General").Message({.subject = "Kept", .text = "Short."}),
                 "A.QWK"));
    // Turns the current archive back into one of the first version: the text is put back
    // uncompressed, the later column and table are dropped, the old index is made, and
    // user_version is set to 1 so that the next Open sees an old schema. A change to the schema
    // may need a matching step here.
    ASSERT_TRUE(archive_.Connection()
                    .Execute("UPDATE messages SET text = CAST('Short.' AS BLOB), body_start = 0; "
                             "ALTER TABLE messages DROP COLUMN text_format; DROP TABLE filters; "
                             "CREATE INDEX messages_by_written ON messages(written); "
                             "PRAGMA user_version = 1;")
                    .ok());
    // Opening is what migrates, so a second Archive opens the same file.
    archive::Archive reopened;
    ASSERT_TRUE(reopened.Open(archive::DefaultPath()).ok());
    const auto found = reopened.Search("subject:kept", "");
    ASSERT_TRUE(found.ok() && found->size() == 1u);
    const auto message = reopened.Message(found->front().id);
    ASSERT_TRUE(message.ok()) << message.status().message();
    // Exactly the bytes the UPDATE wrote, with no block filling, so the migration must have kept
    // the text as it found it.
    EXPECT_EQ(message->text, "Short.");
    // Works only if the migration has made the dropped filters table again.
    ASSERT_TRUE(reopened.AddFilter({.pattern = "spammer"}).ok());
    EXPECT_EQ(reopened.Filters()->size(), 1u);
}

// Texts are kept compressed where that saves bytes and come back as the
// packet held them; a damaged compressed text is an error, not garbage.
TEST(KeptTextTest, ComesBackAsItWasKept) {
    // Bytes with no pattern, so that compressing them saves nothing. The fixed seed gives the same
    // bytes on each run, and the shift takes higher bits because the low bits of such a generator
    // repeat after a few steps.
    std::string random(4096, '\0');
    unsigned state = 1;
    for (char& c : random) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
    std::string mail;
    for (int line = 0; line < 60; ++line) mail += "The net meets on Tuesday at eight, as every week.\xe3";
    // The expected format shows the choice: empty, very short and random texts stay as they are,
    // and only the repetitive mail is compressed.
    const struct {
        std::string text;
        archive::TextFormat format;
    } cases[] = {{"", archive::TextFormat::AsIs},
                 {"Short.\xe3", archive::TextFormat::AsIs},
                 {mail, archive::TextFormat::Zstd},
                 {random, archive::TextFormat::AsIs}};
    // One keeper serves the whole loop, so a text must not be affected by those kept before it.
    archive::TextKeeper keeper;
    for (const auto& c : cases) {
        const archive::KeptText kept = keeper.Keep(c.text);
        EXPECT_EQ(kept.format, c.format) << c.text.size();
        if (kept.format == archive::TextFormat::Zstd) {
            // The mail is 60 lines of 50 bytes, 3000 in all, so its kept form must be under 750
            // bytes.
            EXPECT_LT(kept.bytes.size(), c.text.size() / 4);
        }
        const auto back = archive::Restore(kept.bytes, kept.format);
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back.value(), c.text);
    }
    std::string damaged = keeper.Keep(mail).bytes;
    // Changes a byte in the middle and then cuts off the end, so the data is both wrong and
    // incomplete.
    damaged[damaged.size() / 2] ^= 0x5a;
    damaged.resize(damaged.size() - 3);
    EXPECT_FALSE(archive::Restore(damaged, archive::TextFormat::Zstd).ok());
    // Text that was never compressed but is labelled as if it were must fail too, not come back as
    // it is.
    EXPECT_FALSE(archive::Restore("plain", archive::TextFormat::Zstd).ok());
}

TEST_F(ArchiveTest, FilterRulesAreKeptAndJudgeMessages) {
    using archive::FilterAction;
    using archive::FilterField;
    // Names no board, so it holds on each of them, and sets no action, so the default applies,
    // which the cases below show to be hiding.
    ASSERT_TRUE(archive_.AddFilter({.field = FilterField::From, .pattern = "Troll King"}).ok());
    ASSERT_TRUE(archive_.AddFilter({.board = "VERT", .field = FilterField::Subject, .pattern = "^(re: )*politics",
                                    .regex = true, .action = FilterAction::Mark})
                    .ok());
    ASSERT_TRUE(archive_.AddFilter({.board = "DOVE", .field = FilterField::Text, .pattern = "crypto"}).ok());
    // An empty pattern and an expression that does not compile are refused when added. Neither is
    // stored, as the count of three below shows, and the message names the pattern at fault.
    EXPECT_FALSE(archive_.AddFilter({.pattern = ""}).ok());
    const auto refused = archive_.AddFilter({.pattern = "(unclosed", .regex = true});
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.status().message().find("(unclosed"), std::string::npos);

    const auto rules = archive_.Filters();
    ASSERT_TRUE(rules.ok());
    ASSERT_EQ(rules->size(), 3u);
    EXPECT_EQ(rules->at(1).pattern, "^(re: )*politics");
    EXPECT_TRUE(rules->at(1).regex);
    EXPECT_EQ(rules->at(1).action, FilterAction::Mark);

    // A set takes the full list and the board it judges for: VERT gets the rules for "Troll King"
    // and politics, DOVE those for "Troll King" and crypto.
    const archive::FilterSet vert(rules.value(), "VERT");
    const archive::FilterSet dove(rules.value(), "DOVE");
    // In "RE: Re: Politics today" the repeated group takes both reply prefixes, whatever their
    // case, and then meets the word; "More politics" fails at the anchor. The last row meets two
    // rules and is both hidden and marked, so judging does not stop at the first rule that fits.
    const struct {
        const archive::FilterSet& set;
        const char* from;
        const char* subject;
        const char* text;
        bool hidden;
        bool marked;
    } cases[] = {
        {vert, "troll king", "Hello", "", true, false},          // words without regard to case
        {vert, "The Troll Kingdom", "Hello", "", false, false},  // whole words only
        {vert, "Anne", "RE: Re: Politics today", "", false, true},
        {vert, "Anne", "More politics", "", false, false},       // the expression is anchored
        {dove, "Anne", "Politics", "", false, false},            // that rule is for VERT
        {dove, "Anne", "Hi", "Buy CRYPTO now", true, false},
        {vert, "Anne", "Hi", "Buy crypto now", false, false},
        {vert, "Troll King", "Re: politics", "", true, true},
    };
    for (const auto& c : cases) {
        const archive::Verdict verdict = c.set.Judge(c.from, c.subject, c.text);
        EXPECT_EQ(verdict.hidden, c.hidden) << c.from << " / " << c.subject << " / " << c.text;
        EXPECT_EQ(verdict.marked, c.marked) << c.from << " / " << c.subject << " / " << c.text;
    }
    // Removes the "Troll King" rule, which leaves the politics rule first and the crypto rule
    // second for the edits below.
    ASSERT_TRUE(archive_.RemoveFilter(rules->front().id).ok());
    EXPECT_EQ(archive_.Filters()->size(), 2u);

    // Kept as a whole: one changed, one gone, one new; a bad one changes nothing.
    std::vector<archive::FilterRule> edited = archive_.Filters().value();
    edited[0].pattern = "^politics";
    edited.erase(edited.begin() + 1);
    edited.push_back({.board = "", .field = FilterField::Text, .pattern = "spam"});
    // Holds the same edits plus an expression that does not compile, so one bad rule has to make
    // the whole list fail.
    std::vector<archive::FilterRule> bad = edited;
    bad.push_back({.board = "", .pattern = "[", .regex = true});
    EXPECT_FALSE(archive_.KeepFilters(bad).ok());
    EXPECT_EQ(archive_.Filters()->size(), 2u);
    ASSERT_TRUE(archive_.KeepFilters(edited).ok());
    const auto kept = archive_.Filters();
    ASSERT_EQ(kept->size(), 2u);
    // A changed rule keeps its id, so it is updated in place; the new one was handed over without
    // an id.
    EXPECT_EQ(kept->at(0).id, edited[0].id);
    EXPECT_EQ(kept->at(0).pattern, "^politics");
    EXPECT_EQ(kept->at(1).pattern, "spam");
    EXPECT_EQ(kept->at(1).field, FilterField::Text);
    // A rule of a board holds there whatever the case of its BBSID.
    EXPECT_TRUE(archive::FilterSet(kept.value(), "vert").Judge("", "Politics now", "").marked);
}

// A disk that fills up halfway through a packet: the import fails with
// SQLite's reason and nothing of that packet is kept.
TEST_F(ArchiveTest, AFullDiskFailsTheImportAndKeepsNothingOfIt) {
    Import(Write(PacketBuilder("VERT").Conference(1, "General").Message({.subject = "Before"}), "A.QWK"));
    // The limit is set from the pages in use now, so the test does not depend on how large an
    // empty archive is.
    archive::sql::Statement pages(archive_.Connection(), "PRAGMA page_count");
    platform::Status status;
    ASSERT_TRUE(pages.Step(status));
    const std::int64_t used = pages.Integer(0);
    // The statement has returned a row but has not run to its end; resetting it ends its read
    // before the import writes on the same connection.
    pages.Reset();
    // SQLite keeps this limit per connection, so it must be set on the one the import uses. Two
    // more pages are far too few for 200 texts of 3000 letters, about 600,000 bytes.
    ASSERT_TRUE(archive_.Connection().Execute("PRAGMA max_page_count = " + std::to_string(used + 2)).ok());

    PacketBuilder big("VERT");
    big.Conference(1, "General");
    unsigned state = 7;  // letters that do not compress
    for (int i = 0; i < 200; ++i) {
        std::string text(3000, ' ');
        for (char& c : text) c = static_cast<char>('a' + ((state = state * 1103515245u + 12345u) >> 16) % 26);
        big.Message({.subject = "Big " + std::to_string(i), .text = text});
    }
    // Does the fixture's two steps by hand, because Import() would record the expected failure as
    // a failure of the test.
    packet::MessageData model(Write(big, "B.QWK").string());
    ASSERT_TRUE(dump::LoadPacket(model, dump::Clock::now() + dump::kArchiverLimit).ok());
    const auto count = archive::ImportPacket(archive_, model);
    ASSERT_FALSE(count.ok());
    EXPECT_NE(count.status().message().find("full"), std::string::npos) << count.status().message();

    // Only the first packet's message and its entry as a packet remain, and the search still
    // works, so the failed import was undone as a whole and the archive stays usable.
    const auto totals = archive_.Count();
    ASSERT_TRUE(totals.ok());
    EXPECT_EQ(totals->messages, 1);
    EXPECT_EQ(totals->packets, 1);
    EXPECT_EQ(Subjects("before"), std::vector<std::string>{"Before"});
}

// The command-line program: one line per packet, JSON of the documented
// shape, and the exit codes.
TEST_F(ArchiveTest, CommandLineProgram) {
    const auto packet = Write(PacketBuilder("VERT").Conference(1, "General").Message(
                                  {.number = 7, .to = "ALL", .from = "ANNE", .subject = "Tuesday net",
                                   .date = "12-31-25", .time = "16:57", .text = "Radio.",
                                   .headers = {"Message-ID: <7@vert>"}}),
                              "VERT.QWK");
    // Puts the program's path in front of the arguments and runs it with the scratch home, so its
    // archive is apart from the user's own.
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), ZYVQWK_ARCHIVE);
        return tool_testing::RunTool(args, home_.path());
    };
    auto imported = run({"import", packet.string()});
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "VERT: 1 new, 0 known\n");
    // One missing file does not stop the others: the good packet still gets its line on standard
    // output, while the error goes to standard error and makes the exit code 1.
    imported = run({"import", packet.string(), (home_.path() / "missing.qwk").string()});
    EXPECT_EQ(imported.status, 1);
    EXPECT_EQ(imported.out, "VERT: 0 new, 1 known\n");
    EXPECT_NE(imported.err.find("missing.qwk"), std::string::npos) << imported.err;

    const auto searched = run({"search", "--json", "radio"});
    ASSERT_EQ(searched.status, 0) << searched.err;
    const nlohmann::json found = nlohmann::json::parse(searched.out);
    ASSERT_EQ(found.size(), 1u);
    // Compares the whole object, so an extra or missing field fails as well. The packet's
    // "12-31-25" and "16:57" come out as 2025-12-31T16:57.
    EXPECT_EQ(found[0], (nlohmann::json{{"board", "VERT"}, {"conference", 1}, {"area", "General"}, {"number", 7},
                                        {"date", "2025-12-31T16:57"}, {"from", "ANNE"}, {"to", "ALL"},
                                        {"subject", "Tuesday net"}, {"message_id", "<7@vert>"}}));
    const auto thread = run({"thread", "--json", "VERT", "1", "7"});
    ASSERT_EQ(thread.status, 0) << thread.err;
    EXPECT_EQ(nlohmann::json::parse(thread.out)[0]["depth"], 0);
    const auto stats = run({"stats", "--json"});
    ASSERT_EQ(stats.status, 0);
    // The same packet was imported twice, which makes two packets but one message; the missing
    // file is not counted.
    EXPECT_EQ(nlohmann::json::parse(stats.out),
              (nlohmann::json{{"boards", 1}, {"messages", 1}, {"packets", 2}}));

    // Code 1 is for a well-formed command that could not be carried out, such as a thread of a
    // message that is not there; code 2 is for a wrong command line. That is why "8" gives 1 and
    // "one" gives 2.
    const struct {
        std::vector<std::string> args;
        int status;
    } refusals[] = {
        {{"search", "AND OR"}, 1},
        {{"thread", "VERT", "1", "8"}, 1},
        {{}, 2},
        {{"import"}, 2},
        {{"search"}, 2},
        {{"thread", "VERT", "one", "7"}, 2},
        {{"stats", "extra"}, 2},
        {{"frobnicate"}, 2},
        {{"search", "--colour", "x"}, 2},
    };
    for (const auto& r : refusals) {
        const auto refused = run(r.args);
        EXPECT_EQ(refused.status, r.status) << testing::PrintToString(r.args);
        // Errors belong on standard error alone, so that a script reading standard output gets no
        // stray text.
        EXPECT_FALSE(refused.err.empty());
        EXPECT_TRUE(refused.out.empty()) << refused.out;
    }
}

// kill -9 in the middle of an import: the archive stays sound, and the next
// import stores the whole packet.
TEST_F(ArchiveTest, AKilledImportLeavesASoundArchiveThatTheNextImportCompletes) {
    PacketBuilder big("VERT");
    big.Conference(1, "General");
    // Large enough for the import to be still at work when the signal arrives; if it finishes
    // first, the check after waitpid fails and says so.
    constexpr int kMessages = 20000;
    for (int i = 0; i < kMessages; ++i) {
        big.Message({.subject = "Message " + std::to_string(i), .text = "Words words words " + std::to_string(i)});
    }
    const auto packet = Write(big, "VERT.QWK");

    // The argument array points into these strings, so they must live and stay unchanged until the
    // process is started.
    std::string program = ZYVQWK_ARCHIVE;
    std::string command = "import";
    std::string progress = "--progress";
    std::string path = packet.string();
    char* argv[] = {program.data(), command.data(), progress.data(), path.data(), nullptr};
    int pipe[2];
    // The qualified name is needed because the local array hides the function of the same name.
    ASSERT_EQ(::pipe(pipe), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard error becomes the pipe, through which its progress lines arrive. The
    // child has no use for the read end and closes it.
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    pid_t pid = -1;
    // Passes on this process's environment, so the child runs with the same settings as the test.
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    // Killed once half the packet's messages have gone to the database.
    FILE* lines = ::fdopen(pipe[0], "r");
    ASSERT_NE(lines, nullptr);
    char line[128];
    long long done = 0;
    // Stops at 10,000 messages, or at end of file if the child ends early. End of file can come
    // only because the parent closed its own write end above. A line of another form leaves the
    // count as it was.
    while (done < kMessages / 2 && std::fgets(line, sizeof line, lines) != nullptr) {
        (void)std::sscanf(line, "progress %lld", &done);
    }
    ::kill(pid, SIGKILL);
    std::fclose(lines);
    // Waiting makes sure that the process is gone, and its locks with it, before the archive is
    // opened. A child that ended by itself would prove nothing, so that case fails the test.
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the import ended before it was killed: make the packet larger";

    // Opens the database the killed process left behind; SQLite undoes an unfinished transaction
    // when the file is next used.
    archive::Archive after;
    ASSERT_TRUE(after.Open(archive::DefaultPath()).ok());
    archive::sql::Statement check(after.Connection(), "PRAGMA integrity_check");
    platform::Status checked;
    ASSERT_TRUE(check.Step(checked));
    EXPECT_EQ(check.Text(0), "ok");
    // At least half of the messages had gone to the database, yet none is visible: a packet is
    // stored whole or not at all.
    EXPECT_EQ(after.Count()->messages, 0);

    // A full count of added messages means that none was taken as known, so nothing was left over
    // from the killed import.
    const archive::ImportCount count = Import(packet);
    EXPECT_EQ(count.added, kMessages);
    // The phrase is the last message's subject, so one hit shows that the search index also
    // reaches to the packet's end and has no double entry for it.
    EXPECT_EQ(Subjects("\"message 19999\"").size(), 1u);
}

}  // namespace
