// zyvqwk-dump run as a program on packets built byte by byte and zipped with
// the real zip, unpacked by the real unzip; whole documents are compared.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Cp437.h"
#include "tools/DumpFixture.h"
#include "testkit/packetbuilder/ReplyPacketBuilder.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using packetbuilder::JoinLines;
using packetbuilder::MessageLayout;
using packetbuilder::PacketBuilder;
using tool_testing::DumpTest;
using tool_testing::ToolRun;
using packetbuilder::ReplyPacketBuilder;
using testing_support::ReadFile;
using packet_testing::Which;

// --- The document of a packet ---

std::string Padded(std::string text, std::size_t width) {
    // Pads as the packet's fixed-width fields are padded: "ALL" at width 25 gets 22 blanks. A text
    // longer than the width is cut.
    text.resize(width, ' ');
    return text;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), packet::qwk::ToLowerAscii);
    return text;
}

struct Sent {
    MessageLayout layout;
    // Signed here, as the area's number is printed, while Expected turns it into the unsigned word
    // printed for the message.
    std::int16_t conference;
};

// What the dump must print for a message the builder wrote from `m`.
Json Expected(const Sent& sent, int position, bool attachment) {
    const MessageLayout& m = sent.layout;
    // Rounds up to whole 128-byte blocks: no text gives 0, 129 bytes give 2 and 200 bytes give 2.
    const std::size_t blocks = (m.text.size() + 127) / 128;
    // The last block's blank padding stays in the text.
    const std::string text = Padded(m.text, blocks * 128);
    Json lines = Json::array();
    std::size_t start = 0;
    // Cuts the text at each 0xE3 byte. Whatever follows the last one becomes a line of its own
    // after the loop, so a message without text still has one empty line, and the padding hangs on
    // the last line.
    for (std::size_t end; (end = text.find('\xE3', start)) != std::string::npos; start = end + 1) {
        lines.push_back(platform::DecodeCp437(text.substr(start, end - start)));
    }
    lines.push_back(platform::DecodeCp437(text.substr(start)));
    // Pads before decoding, because the field widths count CP437 bytes: "Café" is four bytes there
    // but five in UTF-8.
    auto decoded = [](std::string bytes, std::size_t width) { return platform::DecodeCp437(Padded(bytes, width)); };
    // The number must be set in the layout, as it is read without a check. The block count
    // includes the header's own block and stays a text six characters wide, so a message of 200
    // bytes has "3     ".
    return {
        {"position", position},
        {"number", *m.number},
        {"status", std::string(1, m.status)},
        {"date", m.date},
        {"time", m.time},
        {"to", decoded(Lower(m.to), 25)},
        {"from", decoded(Lower(m.from), 25)},
        {"subject", decoded(m.subject, 25)},
        {"password", decoded(m.password, 12)},
        {"reference", m.reference},
        {"block_count", Padded(std::to_string(1 + blocks), 6)},
        {"active_flag", platform::DecodeCp437(std::string(1, m.activeFlag))},
        {"conference", static_cast<std::uint16_t>(sent.conference)},
        {"logical_number", m.logicalNumber},
        {"net_tag", std::string(1, m.netTag)},
        {"has_attachment", attachment ? 1 : 0},
        {"lines", lines},
    };
}

// Two conferences, one numbered above 255; the messages addressed to the
// user are in the personal index; message 12 has an attachment.
const std::vector<Sent>& Messages() {
    // The numbers 5, 3, 12 are out of order on purpose for the sort cases: file order and number
    // order must give different lists. Messages of one conference have to stand together, because
    // Packet opens a conference each time the number changes.
    static const std::vector<Sent> messages = {
        {{.number = 5, .to = "ALL", .from = "ALICE", .subject = "Zebra", .text = JoinLines({"Hello", "world"})}, 1},
        {{.number = 3, .to = "JOHN DOE", .from = "Bob Smith", .subject = "Caf\x82 \xC9\xCD\xBB",
          .text = JoinLines({"\xC9\xCD\xBB", "\xBA\x82\xBA", "\xC8\xCD\xBC", ""}), .personal = true},
         1},
        {{.number = 12, .to = "ALL", .from = "CAROL", .subject = "Mango", .password = "SECRET", .text = ""}, 1},
        {{.number = 7, .to = "John Doe", .from = "DAVE", .subject = "Re: Caf\x82", .date = "12-31-99",
          .time = "23:59", .reference = 3, .status = '*', .logicalNumber = 65000, .text = std::string(200, 'x'),
          .personal = true},
         300},
    };
    return messages;
}

PacketBuilder Packet() {
    PacketBuilder builder("TESTBBS");
    builder.User("JOHN DOE").Created("03-04-2024", "05:06:07").Attachment("12.ATT", "notes\n");
    // Matches no conference in the list, so the first message opens its conference.
    std::int16_t conference = -1;
    for (const Sent& sent : Messages()) {
        // The builder puts a message into the conference named last, so the conference has to be
        // opened before its first message is added.
        if (sent.conference != conference) {
            conference = sent.conference;
            builder.Conference(conference, conference == 1 ? "Main Board" : "Big \x8E Numbers");
        }
        builder.Message(sent.layout);
    }
    return builder;
}

// Builds an area from message numbers in the order in which the dump should list them; positions
// count from 1 in that order, whatever the numbers are. Order {3, 5, 12} gives message 12 position
// 3.
Json ExpectedArea(int index, int number, const std::string& name, const std::vector<std::int32_t>& order) {
    Json messages = Json::array();
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The result is used without a check, so each number in the order must exist in
        // Messages().
        const auto sent = std::find_if(Messages().begin(), Messages().end(),
                                       [&](const Sent& s) { return *s.layout.number == order[i]; });
        messages.push_back(Expected(*sent, static_cast<int>(i) + 1, order[i] == 12));
    }
    return {{"index", index}, {"number", number}, {"name", name}, {"count", order.size()}, {"messages", messages}};
}

// One way of writing and sorting the same packet: the flags shape the packet's files, sortBy goes
// into the settings, and the three lists hold the message numbers expected in each area.
struct PacketCase {
    const char* name;
    bool lowerCase;
    bool indexFiles;
    int sortBy;
    std::vector<std::int32_t> main, big, personal;
};

// Also serves the tests further down that leave the sort setting alone and expect this order.
const PacketCase kByNumber{"UpperCaseIndexed", false, true, 0, {3, 5, 12}, {7}, {3, 7}};

// The two conferences come first, then Personal and Replies, whose number equals their index. Only
// the replies differ between the callers: an empty array when none are expected, else the messages
// read from the old reply packet.
Json ExpectedPacket(const PacketCase& c, Json replies) {
    return {
        {"bbsid", "TESTBBS"},
        {"user", "JOHN DOE"},
        {"packet_date", "03-04-2024"},
        {"packet_time", "05:06:07"},
        {"areas",
         {ExpectedArea(0, 1, "Main Board", c.main), ExpectedArea(1, 300, "Big Ä Numbers", c.big),
          ExpectedArea(2, 2, "Personal", c.personal),
          {{"index", 3}, {"number", 3}, {"name", "Replies"}, {"count", replies.size()}, {"messages", replies}}}},
    };
}

// Found by the test library when it prints a parameter, so a failing case shows its name instead
// of raw bytes.
void PrintTo(const PacketCase& c, std::ostream* os) { *os << c.name; }

class DumpPacketTest : public DumpTest, public ::testing::WithParamInterface<PacketCase> {};

// Upper- or lower-case names, with or without index files: the same
// messages in the same areas, in the order of "Sort By".
TEST_P(DumpPacketTest, PrintsTheWholePacket) {
    const PacketCase& c = GetParam();
    settings::Write(settings::SortBy, c.sortBy);
    PacketBuilder builder = Packet();
    builder.LowerCaseNames(c.lowerCase).IndexFiles(c.indexFiles);

    const ToolRun run = Dump({Write(builder).string()});

    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Json is the ordered kind here, so parsing keeps the keys in the order in which they were
    // printed and the dump compared below can match the output byte for byte.
    EXPECT_EQ(Json::parse(run.out), ExpectedPacket(c, Json::array())) << run.out;
    // Written as it is made, laid out as the whole document's dump(2) is.
    EXPECT_EQ(run.out, Json::parse(run.out).dump(2) + "\n");
    EXPECT_TRUE(fs::is_empty(tmp())) << "the temporary directory is removed";
}

// The first four cases expect the same order, since neither the case of the file names nor the
// index files may change it. By subject the main area runs "Café ╔═╗" (3), "Mango" (12), "Zebra"
// (5); in file order it runs 5, 3, 12, as the messages were added.
INSTANTIATE_TEST_SUITE_P(
    Packets, DumpPacketTest,
    ::testing::Values(kByNumber,
                      PacketCase{"LowerCaseIndexed", true, true, 0, {3, 5, 12}, {7}, {3, 7}},
                      PacketCase{"UpperCaseWithoutIndexes", false, false, 0, {3, 5, 12}, {7}, {3, 7}},
                      PacketCase{"LowerCaseWithoutIndexes", true, false, 0, {3, 5, 12}, {7}, {3, 7}},
                      // "Re: Café" (7) is a reply of the discussion "Café": before "Café ╔═╗" (3).
                      PacketCase{"BySubject", false, true, 3, {3, 12, 5}, {7}, {7, 3}},
                      PacketCase{"FileOrder", true, false, 7, {5, 3, 12}, {7}, {3, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

// Boards pack their packets as ZIP, 7Z, TGZ or TBZ, at the user's choice:
// the built-in unpacker reads each, made by the real 7z and tar, as the ZIP.
TEST_F(DumpTest, SevenZipAndTarPacketsGiveTheDocumentOfTheZipPacket) {
    // Both settings have to be empty for the built-in archiver to take over: with only the
    // packer's empty, the dump refuses to run, as RefusesWithoutConfiguredArchivers expects.
    settings::Write(settings::Pkunzip, "");
    settings::Write(settings::Pkzip, "");
    const PacketBuilder builder = Packet();
    // The ZIP packet's output is checked against the expected document first and then serves as
    // the byte-for-byte reference for the other formats.
    const ToolRun zip = Dump({Write(builder).string()});
    ASSERT_EQ(zip.status, 0) << zip.err;
    EXPECT_EQ(Json::parse(zip.out), ExpectedPacket(kByNumber, Json::array()));

    // The packet's files as plain files on disk, for 7z and tar to pack.
    const fs::path stage = home_ / "stage";
    ASSERT_TRUE(builder.WriteFiles(stage).ok());
    std::vector<std::string> files;
    for (const auto& [name, bytes] : builder.Files()) files.push_back((stage / name).string());
    const std::string packet = (home_ / "packets" / "OTHER.QWK").string();
    struct Case {
        const char* what;
        std::vector<std::string> command;  // the files follow
        bool withFiles = true;
    } cases[] = {
        {"7Z", {Which("7z"), "a", "-t7z", "-bd", "-bso0", "-y", packet}},
        {"TGZ", {Which("tar"), "-czf", packet, "-C", stage.string(), "--"}},
        {"TBZ", {Which("tar"), "-cjf", packet, "-C", stage.string(), "--"}},
        // tar of "." names its members ./NAME, beside the member "./" itself.
        {"TGZ of the directory", {Which("tar"), "-czf", packet, "-C", stage.string(), "."}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases write to the same path, and 7z's "a" would add to an archive left there by the
        // case before.
        fs::remove(packet);
        std::vector<std::string> command = c.command;
        if (c.withFiles) {
            for (const std::string& file : files) {
                // tar gets bare names, which it looks up under the directory given with -C; 7z
                // gets full paths.
                command.push_back(c.command[0] == Which("tar") ? fs::path(file).filename().string() : file);
            }
        }
        const ToolRun made = tool_testing::RunTool(command, home_.path());
        ASSERT_EQ(made.status, 0) << made.err;
        const ToolRun run = Dump({packet});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, zip.out);
        EXPECT_TRUE(fs::is_empty(tmp()));
    }
}

// One document spelt out: CP437 letters and box drawing decoded, padding
// kept, the 16-bit words unsigned, the block count as its stored text.
TEST_F(DumpTest, PrintsTheDocumentOfTheFormat) {
    PacketBuilder builder("CAFE");
    // The literal is split before "A", because A is a hex digit and would be taken into the escape
    // before it.
    builder.User("JOS\x90 PE\xA5" "A").Created("01-02-2024", "10:20:30").IndexFiles(false).Conference(-25591, "Caf\x82 \xC9\xCD\xBB");
    builder.Message({.number = 42, .to = "ALL", .from = "SYSOP", .subject = "\xBA Box \xBA",
                     .logicalNumber = 40000, .text = "\xC9\xCD\xBB\xE3\xC8\xCD\xBC"});
    // Conference -25591 is the header's word 0x9C09.

    const ToolRun run = Dump({Write(builder, "CAFE.QWK").string()});

    ASSERT_EQ(run.status, 0) << run.err;
    // The area's number stays signed, while the message's conference is the same word read as
    // unsigned: 65536 - 25591 = 39945, or 0x9C09. Date, time, status and active flag are not set
    // by the test and come from the layout's defaults.
    Json expected = Json::parse(R"({
      "bbsid": "CAFE", "user": "JOSÉ PEÑA", "packet_date": "01-02-2024", "packet_time": "10:20:30",
      "areas": [
        {"index": 0, "number": -25591, "name": "Café ╔═╗", "count": 1, "messages": [
          {"position": 1, "number": 42, "status": " ", "date": "01-15-24", "time": "12:00",
           "to": "all                      ", "from": "sysop                    ",
           "subject": "║ Box ║                  ", "password": "            ", "reference": 0,
           "block_count": "2     ", "active_flag": "ß", "conference": 39945, "logical_number": 40000,
           "net_tag": " ", "has_attachment": 0, "lines": ["╔═╗"]}]},
        {"index": 1, "number": 1, "name": "Personal", "count": 0, "messages": []},
        {"index": 2, "number": 2, "name": "Replies", "count": 0, "messages": []}]})");
    // The text is 7 bytes long, three for each box line and the 0xE3 between them, so 128 - 7 =
    // 121 blanks fill the block and stay on the last line.
    expected["areas"][0]["messages"][0]["lines"].push_back("╚═╝" + std::string(121, ' '));
    EXPECT_EQ(Json::parse(run.out), expected) << run.out;
}

// --extended: the fields as the reader shows them, the character set, the
// shown lines, the area flags and the packet's QWKE marks.
TEST_F(DumpTest, ExtendedAddsWhatTodaysPacketsCarry) {
    PacketBuilder builder("TESTBBS");
    // The message that follows goes into the conference named last, so it is looked up in area 1,
    // "Local".
    builder.Conference(1, "News").Conference(2, "Local");
    // Split literals keep the letters e and d from being read as hex digits. The stored text has
    // four lines at the 0xE3 bytes: the "To: " line, an empty one, "eins\nzwei" and "drei".
    builder.Message({.number = 7, .to = "ALL", .subject = "Gr\xC3\xBC\xC3\x9F" "e",
                     .text = "To: Everybody reading the local area\xE3\xE3" "eins\nzwei\xE3" "drei",
                     .headers = {"Utf8 = 1", "Subject: Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln, ausf\xC3\xBChrlich"}});
    builder.ToReader({"ALIAS Rawhide", "AREA 1 aR", "AREA 2 aXw"});
    const fs::path packet = Write(builder);

    const ToolRun plain = Dump({packet.string()});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const Json p = Json::parse(plain.out);
    // Without --extended none of the additional keys may appear, even though this packet carries
    // the data for them.
    EXPECT_FALSE(p.contains("qwke"));
    const Json& message = p["areas"][1]["messages"][0];
    EXPECT_FALSE(message.contains("long_subject"));
    EXPECT_FALSE(p["areas"][1].contains("flags"));
    // The stored text as its 0xE3 lines, decoded as UTF-8: the kludge block stays.
    EXPECT_EQ(message["lines"][0], "To: Everybody reading the local area");
    EXPECT_EQ(message["lines"][2], "eins\nzwei");

    const ToolRun run = Dump({"--extended", packet.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json d = Json::parse(run.out);
    EXPECT_EQ(d["qwke"], 1);
    EXPECT_EQ(d["alias"], "Rawhide");
    EXPECT_EQ(d["areas"][0]["flags"], "aR");
    EXPECT_EQ(d["areas"][1]["flags"], "aXw");
    EXPECT_EQ(d["areas"][2]["flags"], "") << "Personal";
    const Json& m = d["areas"][1]["messages"][0];
    // Each long field has another source here: the subject comes from the message's headers, the
    // To from the text's first line, and the From, which neither gives, from the fixed header
    // field with its padding and its upper case.
    EXPECT_EQ(m["long_subject"], "Grüße aus Köln, ausführlich");
    EXPECT_EQ(m["long_to"], "Everybody reading the local area");
    EXPECT_EQ(m["long_from"], "SYSOP                    ");
    EXPECT_EQ(m["utf8"], 1);
    // The body leaves out the "To: " line and the empty line after it, and also breaks at the LF
    // inside "eins\nzwei", which makes three lines.
    ASSERT_EQ(m["body"].size(), 3u);
    EXPECT_EQ(m["body"][0], "eins");
    EXPECT_EQ(m["body"][1], "zwei");
    // Only the start is compared, because the block's padding follows it.
    EXPECT_EQ(m["body"][2].get<std::string>().substr(0, 4), "drei");
    EXPECT_EQ(m["lines"], message["lines"]) << "the other keys stay as they were";
}

// --extended with VOTING.DAT, HEADERS.DAT's sender fields and TOREADER.EXT's
// subscriptions: polls apart from the messages, votes on each message.
TEST_F(DumpTest, ExtendedGivesPollsVotesSendersAndSubscriptions) {
    PacketBuilder builder("TESTBBS");
    // Records with status 'V' carry a poll or a vote instead of a message. A vote names its target
    // in In-Reply-To: two point at the poll <p@vert>, two at message 1. Only messages 1 and 7 are
    // left for the area.
    builder.Conference(1, "DOVE-Net General")
        .Message({.number = 1,
                  .headers = {"Message-ID: <m@vert>", "SenderNetAddr: VERT/TL-QWK", "Organization: Vertrauen",
                              "WhenWritten:  20251231165716-0500 812c"}})
        .Message({.number = 2,
                  .status = 'V',
                  .voting = {"[poll:<p@vert>]", "Utf8 = true", "MaxVotes = 2", "Subject: Lieblingsfarbe?",
                             "PollAnswer0 = Gr\xC3\xBCn", "PollAnswer1 = Rot", "PollAnswer2 = Blau", "Conference: 1"}})
        .Message({.number = 3, .status = 'V', .voting = {"[vote:<b1@vert>]", "Votes = 0x5", "In-Reply-To: <p@vert>"}})
        .Message({.number = 4, .status = 'V', .voting = {"[vote:<b2@vert>]", "Votes = 0x4", "In-Reply-To: <p@vert>"}})
        .Message({.number = 5, .status = 'V', .voting = {"[vote:<u@vert>]", "UpVote = true", "In-Reply-To: <m@vert>"}})
        .Message(
            {.number = 6, .status = 'V', .voting = {"[vote:<d@vert>]", "DownVote = true", "In-Reply-To: <m@vert>"}})
        .Message({.number = 7})
        .Conference(2, "Not sent");
    // The two lines differ only in the "a", and only area 1 is expected to be subscribed.
    builder.ToReader({"AREA 1 aO", "AREA 2 O"});
    const ToolRun run = Dump({"--extended", Write(builder).string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json d = Json::parse(run.out);
    // Votes is a bit mask over the answers: 0x5 marks answers 0 and 2, 0x4 marks answer 2, so the
    // tally is 1, 0, 2.
    EXPECT_EQ(d["polls"], Json::parse(R"([{"conference": 1, "message_id": "<p@vert>", "subject": "Lieblingsfarbe?",
        "answers": ["Grün", "Rot", "Blau"], "max_votes": 2, "tally": [1, 0, 2]}])"));
    const Json& messages = d["areas"][0]["messages"];
    ASSERT_EQ(messages.size(), 2u) << "poll and vote records are in no area";
    EXPECT_EQ(messages[0]["up_votes"], 1);
    EXPECT_EQ(messages[0]["down_votes"], 1);
    EXPECT_EQ(messages[0]["net_address"], "VERT/TL-QWK");
    EXPECT_EQ(messages[0]["organization"], "Vertrauen");
    // The date and the offset are rewritten in ISO form; the "812c" behind them does not appear.
    EXPECT_EQ(messages[0]["written"], "2025-12-31T16:57:16-05:00");
    EXPECT_EQ(messages[0]["message_id"], "<m@vert>");
    // A message without these headers still has the keys, with empty values, as long as the packet
    // brings such data. The last loop of this test checks that they are missing altogether
    // otherwise.
    for (const char* key : {"net_address", "organization", "written", "message_id"}) EXPECT_EQ(messages[1][key], "");
    EXPECT_EQ(messages[1]["up_votes"], 0);
    EXPECT_EQ(d["areas"][0]["subscribed"], true);
    EXPECT_EQ(d["areas"][1]["subscribed"], false);
    EXPECT_EQ(d["areas"][2]["subscribed"], true) << "Personal, which the file does not name";

    // Without any of the three files, the extended document is what it was.
    const ToolRun plain = Dump({"--extended", Write(PacketBuilder().Conference(1, "Main").Message({})).string()});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const Json p = Json::parse(plain.out);
    EXPECT_FALSE(p.contains("polls"));
    EXPECT_FALSE(p["areas"][0].contains("subscribed"));
    for (const char* key : {"up_votes", "down_votes", "net_address", "organization", "written", "message_id"})
        EXPECT_FALSE(p["areas"][0]["messages"][0].contains(key)) << key;
}

// --- Failures: exit 1 at once, one line, no document ---

TEST_F(DumpTest, RefusesWithoutConfiguredArchivers) {
    const fs::path packet = Write(Packet());
    // The fixture's unpacker stays set, so this is a half-configured pair, which is refused and
    // not replaced by the built-in archiver.
    settings::Write(settings::Pkzip, "");
    ExpectFailure(Dump({packet.string()}), "not configured");
}

struct FailureCase {
    const char* name;
    std::string unpacker;  // script body; empty: the real unzip
    std::string packet;    // raw bytes; empty: the built packet without MESSAGES.DAT
    const char* reason;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class DumpFailureTest : public DumpTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DumpFailureTest, ExitsAtOnceWhenThePacketCannotBeOpened) {
    const FailureCase& c = GetParam();
    // The script takes the place of unzip in the settings. It must be set before the dump starts,
    // as the tool reads the settings in its own process.
    if (!c.unpacker.empty()) settings::Write(settings::Pkunzip, Script("unpacker", c.unpacker).string());
    fs::path packet = home_ / "packets" / "TESTBBS.QWK";
    // An empty packet text means a properly zipped packet that lacks its message file; anything
    // else is written as it stands under the same name.
    if (c.packet.empty()) {
        PacketBuilder builder = Packet();
        packet = Write(builder.Without("MESSAGES.DAT"));
    } else {
        home_.Write("packets/TESTBBS.QWK", c.packet);
    }

    const ToolRun run = Dump({packet.string()});

    ExpectFailure(run, c.reason);
    // Well before the 20-second allowance: the unpacker's end was noticed.
    EXPECT_LT(run.took.count(), 10.0);
}

// In the first case the unpacker reports success without writing a file, so the failure has to be
// found by looking for the files and not by the exit status. The second keeps the real unzip,
// whose status 9 must reach the message.
INSTANTIATE_TEST_SUITE_P(
    Failures, DumpFailureTest,
    ::testing::Values(FailureCase{"UnpackerWritesNothing", "exit 0", "PK\x03\x04 whatever", "holds no CONTROL.DAT and MESSAGES.DAT"},
                      FailureCase{"NotAZipFile", "", "This is not a ZIP archive.\n", "exit status 9: not a ZIP archive"},
                      FailureCase{"NoMessageFile", "", "", "holds no CONTROL.DAT and MESSAGES.DAT"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Old replies: --replies and --repack ---

// What the user wrote in an earlier session, in the form the reply writer
// gives every reply (password blank, active flag 0xE1, logical number 1).
const std::vector<Sent>& OldReplies() {
    // Covers the sizes at the edges: 129 y's need a second block for one byte, and the empty text
    // has no text block, so its block count is 1. The conferences 1, 300, 1 are not grouped, which
    // shows that file order is kept. Numbers are left unset and filled in by ExpectedReplies.
    static const std::vector<Sent> replies = {
        {{.to = "Bob Smith", .from = "John Doe", .subject = "Re: Caf\x82 \xC9\xCD\xBB", .date = "03-05-24",
          .time = "08:15", .reference = 3, .status = '+', .logicalNumber = 1,
          .text = JoinLines({" BS> \xC9\xCD\xBB", "", "Nice box."})},
         1},
        {{.to = "ALL", .from = "JOHN DOE", .subject = "A new topic", .logicalNumber = 1, .text = std::string(129, 'y')},
         300},
        {{.to = "DAVE", .from = "JOHN DOE", .subject = "Nothing to add", .logicalNumber = 1, .text = ""}, 1},
    };
    return replies;
}

packetbuilder::ReplyPacketBuilder OldReplyPacket() {
    packetbuilder::ReplyPacketBuilder builder("TESTBBS");
    for (const Sent& reply : OldReplies()) builder.Reply(static_cast<std::uint16_t>(reply.conference), reply.layout);
    return builder;
}

// The replies as read back: numbered by the model from 0 in file order.
Json ExpectedReplies() {
    Json replies = Json::array();
    for (std::size_t i = 0; i < OldReplies().size(); ++i) {
        // A copy, because the list is shared and constant and the number is set only for the
        // expectation. The first reply gets number 0 but position 1.
        Sent reply = OldReplies()[i];
        reply.layout.number = static_cast<std::int32_t>(i);
        replies.push_back(Expected(reply, static_cast<int>(i) + 1, false));
    }
    return replies;
}

// The reply message file written again: the same bytes, To and From in lower case.
struct ReplyCase {
    const char* name;
    bool replyPacketsSet;  // "ReplyPackets" names a directory; else beside the packet
};

void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

// Runs each reply test twice, with the reply packet beside the mail packet and in a directory of
// its own.
class DumpRepliesTest : public DumpTest, public ::testing::WithParamInterface<ReplyCase> {
protected:
    DumpRepliesTest() {
        // The packet is written first, because without the setting the reply directory is taken
        // from its path.
        packet_ = Write(Packet());
        replyDirectory_ = GetParam().replyPacketsSet ? home_ / "replies" : packet_.parent_path();
        if (GetParam().replyPacketsSet) settings::Write(settings::ReplyPackets, replyDirectory_.string());
        fs::create_directories(replyDirectory_);
    }

    fs::path packet_;
    fs::path replyDirectory_;
};

// The old reply packet is found by the rule of the next save; read back
// and written again it keeps every field but the case of To and From.
TEST_P(DumpRepliesTest, RoundTripsTheOldReplyPacket) {
    const fs::path rep = replyDirectory_ / "TESTBBS.REP";
    ASSERT_TRUE(OldReplyPacket().WriteRep(rep).ok());
    // Kept to show that a run without --repack does not touch the file.
    const std::string repBefore = testing_support::ReadFile(rep);
    const Json expected = ExpectedPacket(kByNumber, ExpectedReplies());

    ToolRun run = Dump({"--replies", packet_.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Json::parse(run.out), expected) << run.out;
    EXPECT_EQ(testing_support::ReadFile(rep), repBefore) << "reading leaves the reply packet alone";

    run = Dump({"--replies", "--repack", packet_.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Json::parse(run.out), expected) << run.out;
    // With -p unzip writes the file's contents to standard output, so the message file can be
    // compared byte for byte without unpacking it to disk.
    const ToolRun unzipped = tool_testing::RunTool({packet_testing::Which("unzip"), "-p", rep.string(), "TESTBBS.MSG"}, home_.path());
    EXPECT_EQ(unzipped.status, 0);
    EXPECT_EQ(unzipped.out, OldReplyPacket().MessageFile());
    EXPECT_FALSE(fs::exists(replyDirectory_ / "TESTBBS.MSG")) << "packed, so the message file goes";
    EXPECT_TRUE(fs::is_empty(tmp()));
}

// A packer that fails: exit 1, and the written replies stay in TESTBBS.MSG.
TEST_P(DumpRepliesTest, KeepsTheRepliesWhenPackingFails) {
    ASSERT_TRUE(OldReplyPacket().WriteRep(replyDirectory_ / "TESTBBS.REP").ok());
    // The unpacker stays the real one, so reading the old replies succeeds and only the packing
    // fails.
    settings::Write(settings::Pkzip, Script("packer", "exit 3").string());

    ExpectFailure(Dump({"--replies", "--repack", packet_.string()}), "exit status 3");
    // ExpectFailure wants the temporary directory empty, so the replies that survive must lie in
    // the reply directory, complete and not half written.
    EXPECT_EQ(testing_support::ReadFile(replyDirectory_ / "TESTBBS.MSG"), OldReplyPacket().MessageFile());
}

// A first day: no settings file, neither unzip nor zip on PATH. The built-in
// archiver reads the packet and its old replies and packs them again.
TEST_P(DumpRepliesTest, WithoutSettingsOrArchiversTheBuiltInOneRepacks) {
    const fs::path rep = replyDirectory_ / "TESTBBS.REP";
    ASSERT_TRUE(OldReplyPacket().WriteRep(rep).ok());
    // Read before the settings file is removed and written back afterwards, as the case with its
    // own reply directory would otherwise be searched beside the packet. In the other case the
    // value is empty and no settings file is made.
    const std::string replyPackets = settings::Read(settings::ReplyPackets);
    fs::remove(home_ / "config/zyvqwk/zyvqwk.ini");
    if (!replyPackets.empty()) settings::Write(settings::ReplyPackets, replyPackets);
    // With the settings gone, the temporary directory has to come from the environment; this keeps
    // it at tmp(), where the last check looks for leftovers.
    testing_support::ScopedEnv temporary("TMPDIR", tmp().string());
    ToolRun run;
    {
        // The empty search path holds only for the dump itself. The block ends before unzip is
        // looked up again to check the result.
        testing_support::ScopedEnv path("PATH", (home_ / "no-programs-here").string());
        run = Dump({"--replies", "--repack", packet_.string()});
    }
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Json::parse(run.out), ExpectedPacket(kByNumber, ExpectedReplies())) << run.out;
    // The real unzip tests the archive, so the built-in packer is not judged by its own reader.
    const ToolRun tested = tool_testing::RunTool({packet_testing::Which("unzip"), "-t", rep.string()}, home_.path());
    EXPECT_EQ(tested.status, 0) << tested.out;
    const ToolRun unzipped =
        tool_testing::RunTool({packet_testing::Which("unzip"), "-p", rep.string(), "TESTBBS.MSG"}, home_.path());
    EXPECT_EQ(unzipped.out, OldReplyPacket().MessageFile());
    EXPECT_FALSE(fs::exists(replyDirectory_ / "TESTBBS.MSG"));
    EXPECT_TRUE(fs::is_empty(tmp()));
}

TEST_P(DumpRepliesTest, WithoutAReplyPacketHasNothingToRepack) {
    ToolRun run = Dump({"--replies", packet_.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Json::parse(run.out), ExpectedPacket(kByNumber, Json::array()));

    // Nothing to read is no error, but nothing to pack is one, and no empty reply packet may be
    // created.
    ExpectFailure(Dump({"--replies", "--repack", packet_.string()}), "no replies");
    EXPECT_FALSE(fs::exists(replyDirectory_ / "TESTBBS.REP"));
}

TEST_P(DumpRepliesTest, FailsOnAReplyPacketWithoutItsMessageFile) {
    // The archive gets the right name but is built for another board, so it has no TESTBBS.MSG
    // inside.
    packetbuilder::ReplyPacketBuilder other("OTHERBBS");
    other.Reply(1, {.text = "Hi"});
    ASSERT_TRUE(other.WriteRep(replyDirectory_ / "TESTBBS.REP").ok());

    const ToolRun run = Dump({"--replies", packet_.string()});
    ExpectFailure(run, "The Old Reply Packet could not be opened properly");
    EXPECT_LT(run.took.count(), 10.0);
}

INSTANTIATE_TEST_SUITE_P(ReplyDirectories, DumpRepliesTest,
                         ::testing::Values(ReplyCase{"BesideThePacket", false}, ReplyCase{"InReplyPackets", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DumpTest, AnswersHelpVersionAndWrongCommandLines) {
    ToolRun run = Dump({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Zyvqwk 1.11\n");

    run = Dump({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.starts_with("Usage: zyvqwk-dump")) << run.out;

    // No packet, an unknown option, two packets, and --repack without --replies. Usage errors end
    // with status 2, apart from the 1 of a packet that cannot be handled.
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{}, {"--bogus", "A.QWK"}, {"A.QWK", "B.QWK"}, {"--repack", "A.QWK"}}) {
        run = Dump(wrong);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("Usage:"), std::string::npos);
    }
}

}  // namespace

namespace {

TEST_F(DumpTest, AFullTemporaryDirectoryFailsWithItsReasonAndShowsNothing) {
    // 2,000 messages that unpack to more than the small file system holds.
    PacketBuilder big("TESTBBS");
    big.Conference(1, "Main");
    // Each message takes a header block and four text blocks, 5 * 128 = 640 bytes, so 2,000 of
    // them need 1,280,000 bytes against the 262,144 of the file system below.
    for (int i = 0; i < 2000; ++i) big.Message({.subject = "Message " + std::to_string(i), .text = std::string(400, 'x')});
    const fs::path bigPacket = Write(big, "BIG.QWK");
    {
        testing_support::ScopedTmpfs small(home_ / "small", 256 * 1024);
        ZYVQWK_SKIP_WITHOUT_MOUNT(small);
        // Made after mounting, because a directory created earlier at this place would be hidden
        // by the mount.
        fs::create_directories(home_ / "small" / "tmp");
        settings::Write(settings::Tmp, (home_ / "small" / "tmp").string());
        // Checks the whole reason, with the unpacker's command line and its status 50, unzip's
        // code for a full disk.
        ExpectFailure(Dump({bigPacket.string()}),
                      "The QWK Mail Packet could not be opened properly: " + Which("unzip") +
                          " -o " + bigPacket.string() + " ended with exit status 50: No space left on device");
        // ExpectFailure looks only into the fixture's tmp(), so the directory on the small file
        // system needs its own check.
        EXPECT_TRUE(fs::is_empty(home_ / "small" / "tmp"));
    }

    // The packet fits; its 300 old replies do not.
    PacketBuilder board("TESTBBS");
    board.Conference(1, "Main").Message({.subject = "Hello"});
    const fs::path packet = Write(board);
    ReplyPacketBuilder replies("TESTBBS");
    // 300 replies of 640 bytes make 192,000 bytes, more than the 64 KiB given below, while the
    // packet with its single message stays small.
    for (int i = 0; i < 300; ++i) replies.Reply(1, {.subject = "Reply " + std::to_string(i), .text = std::string(400, 'r')});
    const fs::path replyPacket = packet.parent_path() / "TESTBBS.REP";
    ASSERT_TRUE(replies.WriteRep(replyPacket).ok());
    // Taken before the run, since a failed --repack must not have replaced the user's only copy.
    const std::string before = ReadFile(replyPacket);
    testing_support::ScopedTmpfs nearlyFull(home_ / "nearly", 1024 * 1024, 64 * 1024);
    ZYVQWK_SKIP_WITHOUT_MOUNT(nearlyFull);
    fs::create_directories(home_ / "nearly" / "tmp");
    settings::Write(settings::Tmp, (home_ / "nearly" / "tmp").string());
    const ToolRun run = Dump({"--replies", "--repack", packet.string()});
    ExpectFailure(run, "The Old Reply Packet could not be opened properly");
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(replyPacket), before) << "the old reply packet stays byte for byte";
    EXPECT_TRUE(fs::is_empty(home_ / "nearly" / "tmp"));
}

}  // namespace

// `zyvqwk-dump PACKET | head -c 200`: the reader goes away mid-document; the
// dump fails as any failed write does and leaves no unpacked packet behind.
TEST_F(DumpTest, AReaderThatStopsEarlyLeavesNothingBehind) {
    PacketBuilder builder("TESTBBS");
    builder.Conference(1, "Main");
    // At least 1,200,000 bytes of text reach the document, far more than a pipe holds, so the dump
    // is still writing when the reader goes away.
    for (int i = 0; i < 400; ++i) builder.Message({.subject = "Message " + std::to_string(i), .text = std::string(3000, 'x')});
    const fs::path packet = Write(builder);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The tool is started by hand here, because the test must hold the pipe's reading end and
    // close it in the middle of the output.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    // A child that kept its own copy of the reading end would never see the pipe break; it would
    // block on a full pipe instead.
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = ZYVQWK_DUMP;
    std::string path = packet.string();
    char* argv[] = {program.data(), path.data(), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    char head[200];
    std::size_t got = 0;
    // A read may return less than asked for, so it is repeated until 200 bytes are there or the
    // output ends.
    while (got < sizeof head) {
        const ssize_t n = ::read(pipeEnds[0], head + got, sizeof head - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(pipeEnds[0]);
    int status = 0;
    // Waits only after the reading end is closed; with it open and unread, the child would block
    // on the full pipe and the wait would not end.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Checked after the wait, so that the child is collected even when too few bytes came.
    ASSERT_EQ(got, sizeof head);
    // Writing to a broken pipe raises SIGPIPE, which by default ends a program at once and leaves
    // its files behind. The dump has to exit by itself, with the status of a failed write.
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(fs::is_empty(tmp())) << "the unpacked packet stays in " << tmp();
}
