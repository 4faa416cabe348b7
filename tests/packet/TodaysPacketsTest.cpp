// What current boards put into packets beyond CONTROL.DAT, MESSAGES.DAT and
// the index files: kludge
// blocks, HEADERS.DAT, TOREADER.EXT, UTF-8 texts, LF line ends, conferences
// the control file does not name, and votes.
#include <string>
#include <vector>

#include "PacketTestSupport.h"
#include "packet/Kludges.h"
#include "packet/QwkeFiles.h"
#include "platform/Trim.h"

namespace packet_testing {
namespace {

using packetbuilder::JoinLines;
using packetbuilder::KludgeLines;

// Checks how the extensions of current boards are read, from the parsers alone up to whole packets
// opened as a model. The first tests feed text straight to the functions for kludge blocks, header
// sections, TOREADER.EXT and line ends. The fixture tests then build packets in which these
// sources add to or contradict the fixed message header, and look at the long fields, the shown
// text and the areas that result. The tests of the "Personal" area come last, because it depends
// on several sources at once: the alias, the long To, PERSONAL.NDX and the header.
TEST(KludgeBlockTest, OnlyTheLinesAtTheTopBelongToTheBlock) {
    const struct Case {
        const char* what;
        std::string text;
        std::string rest;  // the text after the block
        // Fields that a case leaves out are empty strings, and they are compared too, so a case
        // also says which fields the block must not yield.
        std::string to, from, subject, messageId, replyId;
    } cases[] = {
        {"none", JoinLines({"Hello", "To: not a kludge here"}), JoinLines({"Hello", "To: not a kludge here"})},
        {"each field, any case, then the empty line",
         JoinLines({"TO: Peter Roccaziskinzidoningly", "from:  Bob Wilikers ", "Subject: This is a test", "",
                    "Body"}),
         "Body", "Peter Roccaziskinzidoningly", "Bob Wilikers", "This is a test"},
        {"@-lines of the board in the same block",
         JoinLines({"@VIA: VERT", "@MSGID: <1@vert>", "Subject: Long one", "@REPLY: <0@vert>", "@TZ: 41e0", "",
                    "Body"}),
         "Body", "", "", "Long one", "<1@vert>", "<0@vert>"},
        {"no empty line after", JoinLines({"To: Somebody", "Body"}), "Body", "Somebody"},
        {"only a second empty line stays text", JoinLines({"To: Somebody", "", "", "Body"}), JoinLines({"", "Body"}), "Somebody"},
        {"kludge-like lines further down stay text", JoinLines({"Hi", "Subject: later", "@MSGID: x"}),
         JoinLines({"Hi", "Subject: later", "@MSGID: x"})},
        {"LF and CR LF line ends", "To: Somebody\r\nSubject: Thing\n\nBody", "Body", "Somebody", "", "Thing"},
        {"a word that only starts like one", JoinLines({"Tomorrow: rain", "@ not one"}),
         JoinLines({"Tomorrow: rain", "@ not one"})},
        {"the whole text", "Subject: All of it", "", "", "", "All of it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const packet::KludgeBlock block = packet::ParseKludgeBlock(c.text);
        // The length counts the bytes of the block together with the one empty line that ends it.
        // It is 0 when the text does not start with a kludge line, so the substr then returns the
        // whole text.
        EXPECT_EQ(c.text.substr(block.length), c.rest);
        EXPECT_EQ(block.to, c.to);
        EXPECT_EQ(block.from, c.from);
        EXPECT_EQ(block.subject, c.subject);
        EXPECT_EQ(block.messageId, c.messageId);
        EXPECT_EQ(block.replyId, c.replyId);
    }
}

TEST(HeaderSectionTest, LinesOfBothFormsWithContinuationsAndLimits) {
    // Name and value are parted by "=" or ":", and a later "=" belongs to the value, as the
    // Subject line shows. A line that starts with blanks continues the value before it and is
    // joined to it with a single space.
    const packet::HeaderSection s = packet::ParseHeaderSection(
        "Utf8 = TRUE\r\nSubject: A subject = with an equals sign\r\n  and a second line\r\n"
        "From: the from line\r\nSender: Sender Name\r\nMessage-ID: <12@vert>\r\nIn-Reply-To = <11@vert>\r\n"
        "To: " + std::string(packet::kMostHeaderValue + 1, 't') + "\r\nno separator\r\n");
    EXPECT_TRUE(s.utf8);
    EXPECT_EQ(s.subject, "A subject = with an equals sign and a second line");
    EXPECT_EQ(s.from, "Sender Name") << "Sender before From";
    EXPECT_EQ(s.messageId, "<12@vert>");
    EXPECT_EQ(s.inReplyTo, "<11@vert>");
    EXPECT_EQ(s.to, "") << "a value past the limit is not taken";
    // From is used when the section has no Sender.
    EXPECT_EQ(packet::ParseHeaderSection("From: only from\n").from, "only from");

    // The whole value has to match once blanks and case are set aside, so "truely" and "2" are
    // false although they begin like a true value or are a number other than 0.
    const std::pair<const char*, bool> flags[] = {{"true", true}, {"Yes", true}, {"1", true}, {" TRUE ", true},
                                                  {"false", false}, {"no", false}, {"0", false}, {"", false},
                                                  {"2", false}, {"truely", false}};
    for (const auto& [value, on] : flags) EXPECT_EQ(packet::HeaderFlag(value), on) << value;
}

// A HEADERS.DAT larger than the pieces it is read in: every section is
// found whole, also those that a piece's end cuts.
TEST(HeadersIndexTest, AFileReadInPiecesFindsEverySection) {
    testing_support::TestDirectory dir;
    std::string text;
    constexpr int kSections = 6000;
    for (int i = 0; i < kSections; ++i) {
        char head[32];
        // The section names are byte offsets in hexadecimal, and multiples of 128 because a
        // message header starts on a block of 128 bytes. The first is [80], the last [bb800] for
        // 6000 * 128 = 768000.
        std::snprintf(head, sizeof head, "[%x]\r\n", (i + 1) * 128);
        text += head;
        // The filler of 200 to 249 characters gives the sections different lengths, so the ends of
        // the pieces fall at different places within them.
        text += "Subject: Section number " + std::to_string(i) + " " + std::string(200 + i % 50, 's') + "\r\n";
        text += "Utf8 = " + std::string(i % 2 ? "true" : "false") + "\r\n\r\n";
    }
    // Guards the test itself: with a text that became too small, the reading in pieces would no
    // longer be exercised.
    ASSERT_GT(text.size(), 1u << 20);
    const std::filesystem::path file = dir.Write("HEADERS.DAT", text);
    packet::HeadersIndex index;
    ASSERT_TRUE(index.Open(file).ok());
    EXPECT_EQ(index.size(), static_cast<std::size_t>(kSections));
    for (int i = 0; i < kSections; ++i) {
        const std::optional<packet::HeaderSection> section = index.Find(static_cast<std::uint64_t>(i + 1) * 128);
        ASSERT_TRUE(section.has_value()) << i;
        EXPECT_EQ(section->subject, "Section number " + std::to_string(i) + " " + std::string(200 + i % 50, 's'));
        EXPECT_EQ(section->utf8, i % 2 == 1);
    }
    // No section has this offset, as the smallest one is 128. Find answers with an empty optional,
    // not with the nearest section.
    EXPECT_FALSE(index.Find(64).has_value());
}

TEST(ToReaderTest, AliasAreaFlagsAndAttachments) {
    const packet::ToReaderFile f = packet::ParseToReader(
        "ALIAS Rawhide\r\nAREA 23 awOU\r\nAREA 31 aFPLA\r\narea 44 pkR\r\nAREA 50 xX\r\nAREA 60 ghH\r\nAREA 7\r\n"
        "AREA x P\r\n"
        "ATTACH TEST.ZIP 12 782\r\nATTACH BAD.ZIP twelve 1\r\nBULL BLT-1.4 Stats\r\n");
    EXPECT_EQ(f.alias, "Rawhide");
    // Seven AREA lines but six areas: "AREA x P" has no number and is dropped. The keyword itself
    // may be in lower case, as for area 44.
    ASSERT_EQ(f.areas.size(), 6u);
    const std::pair<std::int32_t, std::uint8_t> expected[] = {
        {23, packet::kAreaPublicOnly},
        {31, packet::kAreaPrivateOnly | packet::kAreaAnyName},
        {44, packet::kAreaReadOnly},  // lower-case p is "personal messages", not private only
        {50, packet::kAreaEither},
        {60, packet::kAreaHandles},  // lower-case h means nothing
        {7, 0}};
    for (std::size_t i = 0; i < f.areas.size(); ++i) {
        EXPECT_EQ(f.areas[i].conference, expected[i].first);
        // The letters are case-sensitive and add up. Area 31 with aFPLA gets private only from P
        // and any name from A, and the other letters there set no flag.
        EXPECT_EQ(f.areas[i].flags, expected[i].second) << f.areas[i].letters;
    }
    // The letters are also kept as written, including those that set no flag.
    EXPECT_EQ(f.areas[0].letters, "awOU");
    // BAD.ZIP is dropped because its conference is not a number, and the BULL line is no
    // attachment.
    ASSERT_EQ(f.attachments.size(), 1u);
    EXPECT_EQ(f.attachments[0].file, "TEST.ZIP");
    EXPECT_EQ(f.attachments[0].conference, 12);
    EXPECT_EQ(f.attachments[0].message, 782);
}

TEST(ShownLinesTest, LineFeedsEndLinesAndUtf8KeepsItsCharacters) {
    using packet::qwk::ShownLines;
    using V = std::vector<std::string_view>;
    // In CP437, E3, LF and CR LF each end one line, while a CR alone stays inside its line. A line
    // end as the last byte leaves an empty line after it, and an empty text is one empty line, not
    // none.
    EXPECT_EQ(ShownLines("a\xE3" "b\nc\r\nd\re\xE3", false), (V{"a", "b", "c", "d\re", ""}));
    EXPECT_EQ(ShownLines("", false), (V{""}));
    // U+3042 is E3 81 82: a character in a UTF-8 text, a line end in CP437.
    EXPECT_EQ(ShownLines("\xE3\x81\x82\xE3x", true), (V{"\xE3\x81\x82", "x"}));
    // The same three bytes read as CP437: E3 ends an empty first line, and the other two bytes are
    // the second.
    EXPECT_EQ(ShownLines("\xE3\x81\x82", false), (V{"", "\x81\x82"}));
}

class TodaysPacketsTest : public PacketTest {};

// The shown text without the blank padding of its last block.
std::string Unpadded(const std::string& text) { return std::string(platform::TrimEnd(text)); }

// HEADERS.DAT before kludge lines before the 25-character fields; a
// damaged HEADERS.DAT leaves the fields it cannot give as they were.
TEST_F(TodaysPacketsTest, LongFieldsComeFromHeadersThenKludgesThenTheHeader) {
    // Longer than the 25 characters of the header field and different from the kludge subject, so
    // that the value returned tells which source it came from.
    const std::string longSubject = "A subject that is much longer than the header holds";
    const std::string kludgeSubject = "The subject of the kludge line, also long";
    PacketBuilder builder;
    builder.Conference(1, "Main")
        .Message({.to = "ALL", .from = "ALICE", .subject = longSubject.substr(0, 25),
                  .text = KludgeLines("", "", kludgeSubject) + "Body one",
                  .headers = {"Subject: " + longSubject, "Sender: Alice Wonderland-Smith of Somewhere",
                              "Message-ID: <1@vert>", "Utf8 = false"}})
        .Message({.to = "PETER ROCCAZISKINZIDONING", .text = KludgeLines("Peter Roccaziskinzidoningly", "", "") +
                                                             JoinLines({"Body two", "Subject: stays text"})})
        .Message({.subject = "Plain", .text = "Body three", .headers = {"To: " + std::string(5000, 'x')}})
        .Message({.subject = "No section", .text = "Body four"});
    // Sections that name no header block, one that is not hexadecimal, and
    // one without a closing bracket are passed over.
    builder.Patch("HEADERS.DAT", [](std::string& text) {
        // Put in front, so the bad sections are read before the good ones. 0x80 is 128, the offset
        // of the first message header, as the first block of MESSAGES.DAT holds no message. If the
        // open bracket were accepted, "open" would compete with the real subject.
        text = "[zz]\r\nSubject: bad offset\r\n[5]\r\nSubject: no header here\r\n[80\r\nSubject: open\r\n" + text;
    });
    auto model = Open(builder);
    const auto records = List(*model, 0);
    ASSERT_EQ(records.size(), 4u);

    EXPECT_EQ(model->LongSubject(records[0]), longSubject);
    EXPECT_EQ(model->LongFrom(records[0]), "Alice Wonderland-Smith of Somewhere");
    EXPECT_EQ(model->LongTo(records[0]), records[0]->WrittenTo()) << "no long To: the header field";
    EXPECT_EQ(model->Extras(records[0]).Get(packet::MessageExtras::kMessageId), "<1@vert>");
    EXPECT_EQ(Unpadded(model->ShownText(records[0])), "Body one")
        << "the kludge block is never shown";

    EXPECT_EQ(model->LongTo(records[1]), "Peter Roccaziskinzidoningly");
    // The second Subject line comes after the block has ended, so it is body text and the header
    // field still counts.
    EXPECT_EQ(model->LongSubject(records[1]), records[1]->Subject.str());
    EXPECT_EQ(Unpadded(model->ShownText(records[1])), "Body two\nSubject: stays text");
    // ShownText leaves the kludge block out, MessageText returns it. Code that wants the text as
    // the packet stores it needs the latter.
    EXPECT_EQ(model->MessageText(records[1]).substr(0, 4), "To: ") << "the stored bytes stay";

    // Let go of, then read again the same; a reply keeps its own.
    model->ForgetExtras(records[0]);
    EXPECT_EQ(model->LongSubject(records[0]), longSubject);
    // The long subject of a reply is not in the packet's HEADERS.DAT, so forgetting it as for a
    // received message would lose it.
    ASSERT_TRUE(model->Replies().AddReply(0, false, 0, "me", "you", longSubject, "text"));
    const MessageHeader* reply = model->Areas().GetArea(model->Areas().RepliesArea())->First;
    model->ForgetExtras(reply);
    EXPECT_EQ(model->LongSubject(reply), longSubject);

    // The section for this message exists, but its To of 5000 characters is past the limit. The
    // header field is used, not a cut value.
    EXPECT_EQ(model->LongTo(records[2]), records[2]->WrittenTo()) << "a huge value is not taken";
    EXPECT_EQ(model->LongSubject(records[3]), records[3]->Subject.str());
    EXPECT_TRUE(model->IsQwke());
}

// A block longer than the start of the text read to find it is read whole.
TEST_F(TodaysPacketsTest, AKludgeBlockLongerThanTheStartReadIsFoundWhole) {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "@VIA: " + std::string(100, 'v') + '\xE3';
    text += "Subject: Found past the start of the text\xE3\xE3" "Body";
    // A kludge line that the end of the first text block cuts in its keyword.
    const std::string cut = "@VIA: " + std::string(117, 'v') + "\xE3" + "Subject: Across two blocks\xE3\xE3" "Body";
    auto model = Open(PacketBuilder().Conference(1, "Main").Message({.text = text}).Message({.text = cut}));
    const MessageHeader* record = List(*model, 0).at(0);
    EXPECT_EQ(model->LongSubject(record), "Found past the start of the text");
    EXPECT_EQ(Unpadded(model->ShownText(record)), "Body");
    EXPECT_EQ(model->LongSubject(List(*model, 0).at(1)), "Across two blocks");
    EXPECT_EQ(Unpadded(model->ShownText(List(*model, 0).at(1))), "Body");
}

// A text marked CP437 (no section says otherwise) whose bytes are UTF-8, as
// boards relay mail from the Internet, is UTF-8; CP437 art stays CP437.
TEST_F(TodaysPacketsTest, Utf8MessagesAreDecodedAsUtf8AndOthersAsCp437UnlessTheirBytesAreUtf8) {
    const std::string greeting = "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln";  // Grüße aus Köln
    PacketBuilder builder;
    // Four messages: marked UTF-8, marked CP437, unmarked with UTF-8 bytes, and unmarked CP437
    // art. Their subjects differ in encoding in the same way, so header field and text are both
    // covered.
    builder.Conference(1, "Main")
        .Message({.subject = "Gr\xC3\xBC\xC3\x9F" "e", .text = greeting + "\nbad \xFF\xC3 bytes\n",
                  .headers = {"Utf8 = yes", "Subject: " + greeting}})
        .Message({.subject = "Gr\x81\xE1" "e", .text = "Gr\x81\xE1" "e\r\nzwei", .headers = {"Utf8 = false"}})
        .Message({.subject = "The driver\xE2\x80\x99s seat", .text = greeting + "\xE3" "the driver\xE2\x80\x99s seat"})
        .Message({.subject = "\xC9\xCD\xBB Art", .text = "\x1B[1;33m\xC9\xCD\xCD\xBB\xE3\xBA\xDB\xB0\xBA\xE3\xC8\xCD\xCD\xBC"});
    auto model = Open(builder);
    const auto records = List(*model, 0);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_TRUE(model->IsUtf8(records[0]));
    EXPECT_EQ(model->ShownSubject(records[0]), "Grüße aus Köln");
    // FF and a C3 without its second byte are no valid UTF-8, and each becomes one replacement
    // character. The text around them is kept.
    EXPECT_EQ(Unpadded(model->ShownText(records[0])), "Grüße aus Köln\nbad \uFFFD\uFFFD bytes\n");
    EXPECT_FALSE(model->IsUtf8(records[1]));
    EXPECT_EQ(Unpadded(model->ShownSubject(records[1])), "Grüße") << "CP437 81 E1";
    EXPECT_EQ(Unpadded(model->ShownText(records[1])), "Grüße\nzwei");
    // IsUtf8 tells how the message is marked, not how it is shown. Though it is false here, the
    // text and the subject below are decoded as UTF-8 because their bytes are, and the E3 between
    // the lines still ends a line.
    EXPECT_FALSE(model->IsUtf8(records[2]));
    EXPECT_EQ(Unpadded(model->ShownText(records[2])), "Grüße aus Köln\nthe driver’s seat");
    EXPECT_EQ(Unpadded(model->ShownSubject(records[2])), "The driver’s seat");
    // C9 CD is not valid UTF-8, as CD cannot follow a lead byte, so the art is decoded as CP437.
    // The escape sequence passes through unchanged.
    EXPECT_EQ(Unpadded(model->ShownText(records[3])), "\x1B[1;33m╔══╗\n║█░║\n╚══╝");
    EXPECT_EQ(Unpadded(model->ShownSubject(records[3])), "╔═╗ Art");
}

TEST_F(TodaysPacketsTest, TextsAreReadAsFarAsTheFileGoes) {
    PacketBuilder builder;
    // 700 blocks are 89600 bytes, more than a 16-bit length can hold.
    builder.Conference(1, "Main").Message({.text = std::string(700 * 128, 'W')});
    builder.Message({.text = "last", .blockCount = "999999"});
    auto model = Open(builder);
    const auto records = List(*model, 0);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(model->MessageText(records[0]).size(), 700u * 128);
    // The header claims 999999 blocks, but the file ends after one. The result is that block,
    // "last" and 124 blanks, without an error or made-up bytes.
    EXPECT_EQ(model->MessageText(records[1]), "last" + std::string(124, ' '));
}

TEST_F(TodaysPacketsTest, EveryMessageHasAnAreaAndVotesAreNone) {
    // Index files: the index of a conference the control file lacks.
    {
        PacketBuilder builder;
        builder.Conference(1, "Main").Message({.number = 1});
        builder.Conference(7, "Hidden").Message({.number = 2});
        builder.Message({.number = 3, .status = 'V'});
        // A second builder that knows conference 1 alone supplies CONTROL.DAT, so conference 7 has
        // messages and an index file but no name.
        PacketBuilder control;
        control.Conference(1, "Main");
        builder.File("CONTROL.DAT", control.ControlDat());
        auto model = Open(builder);
        // Main, the unlisted conference 7, "Personal" and the replies. An unlisted conference
        // comes before the two special areas.
        ASSERT_EQ(model->Areas().GetAreaCount(), 4);
        EXPECT_EQ(model->Areas().GetArea(1)->Name, "Conference 7");
        EXPECT_TRUE(model->Areas().GetArea(1)->Unlisted);
        EXPECT_FALSE(model->Areas().GetArea(0)->Unlisted);
        EXPECT_EQ(Numbers(*model, 1), (std::vector<std::int32_t>{2})) << "the vote is not listed";
        EXPECT_EQ(model->Areas().GetArea(2)->Name, "Personal");
        EXPECT_EQ(model->Areas().GetArea(3)->Number, 3);
    }
    // Conference names without their numbers, no index files: all three
    // messages are listed, the vote is not.
    {
        PacketBuilder builder;
        builder.IndexFiles(false).Conference(0, "x").Message({.number = 1});
        builder.Conference(2, "y").Message({.number = 2}).Message({.number = 9, .status = 'V'});
        builder.Conference(3, "z").Message({.number = 3});
        builder.Patch("CONTROL.DAT", [](std::string& text) {
            // Everything from the first conference number on is replaced by bare names, so the
            // numbers can no longer be read from the control file.
            const std::size_t names = text.find("\r\n0\r\nx\r\n");
            text = text.substr(0, names) + "\r\nMain\r\nOther\r\nThird\r\nWELCOME.ANS\r\nNEWS.ANS\r\n";
        });
        auto model = Open(builder);
        ASSERT_EQ(model->Areas().GetAreaCount(), 5);
        std::vector<std::string> names;
        for (int i = 0; i < 3; ++i) names.push_back(model->Areas().GetArea(i)->Name);
        // The names that remain cannot be tied to a number and are not used. The areas take their
        // numbers from the messages, and vote 9 does not show up in the second one.
        EXPECT_EQ(names, (std::vector<std::string>{"Conference 0", "Conference 2", "Conference 3"}));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Numbers(*model, i), (std::vector<std::int32_t>{i + 1}));
    }
}

TEST_F(TodaysPacketsTest, ToReaderGivesAreaFlagsAliasAndAttachments) {
    PacketBuilder builder;
    builder.Conference(1, "Private").Message({.number = 10})
        .Conference(2, "Public").Message({.number = 782})
        .Conference(3, "News")
        .Conference(4, "Chat")
        .ToReader({"ALIAS Rawhide", "AREA 1 aP", "AREA 2 aO&", "AREA 3 gR", "ATTACH TEST.ZIP 2 782",
                   "ATTACH ../OUT.ZIP 1 10"})
        .DoorId({"DOOR = Synchronet", "CONTROLTYPE = ADD"})
        .Attachment("test.zip", "zip bytes");
    auto model = Open(builder);
    EXPECT_TRUE(model->IsQwke());
    EXPECT_EQ(model->GetAlias(), "Rawhide");
    // Flags are asked for by area index, not by conference number: index 0 is conference 1.
    EXPECT_EQ(model->Areas().GetAreaFlags(0), packet::kAreaPrivateOnly);
    EXPECT_EQ(model->Areas().GetAreaFlags(1), packet::kAreaPublicOnly);
    EXPECT_EQ(model->Areas().GetAreaFlags(2), packet::kAreaReadOnly);
    EXPECT_EQ(model->Areas().GetArea(2)->FlagLetters, "gR");
    // Conference 4 has no AREA line and index 99 is no area; both give 0, so a caller need not
    // check the range first.
    EXPECT_EQ(model->Areas().GetAreaFlags(3), 0);
    EXPECT_EQ(model->Areas().GetAreaFlags(99), 0);
    const MessageHeader* attached = List(*model, 1).at(0);
    // Conference and message number together pick the message, here 782 in conference 2. The file
    // was packed as test.zip and is found although the ATTACH line writes the name in capitals.
    EXPECT_EQ(attached->HasAttachment, 1);
    ASSERT_TRUE(model->AttachmentPath(*attached).has_value());
    EXPECT_EQ(model->AttachmentPath(*attached)->filename(), "TEST.ZIP");
    const MessageHeader* outside = List(*model, 0).at(0);
    EXPECT_EQ(outside->HasAttachment, 0) << "a name with a directory is never followed";
}

TEST_F(TodaysPacketsTest, APacketWithoutTheNewFilesIsNotQwke) {
    // The text starts with a kludge line, but that alone does not make the packet QWKE.
    auto model = Open(PacketBuilder().Conference(1, "Main").Message({.text = "To: not long\xE3\xE3" "Body"}));
    EXPECT_FALSE(model->IsQwke());
    EXPECT_EQ(model->Areas().GetAreaFlags(0), 0);
    EXPECT_EQ(model->GetAlias(), "");
    // The kludge block is still recognised for display.
    EXPECT_EQ(model->LongTo(List(*model, 0).at(0)), "not long");
}

}  // namespace
}  // namespace packet_testing

namespace packet_testing {
namespace {

// "Personal" takes the messages to the user's name or alias, by the long To
// where the header's may be cut, with or without index files; PERSONAL.NDX
// keeps every message it lists.
class PersonalAreaTest : public PacketTest {};

TEST_F(PersonalAreaTest, TheLongToAndTheAliasNameTheUser) {
    const std::string name = "Jonathan Livingston Seagull";  // longer than a header's To
    // The name has 27 characters, so the header field holds "Jonathan Livingston Seagu". That
    // alone could be the start of another name, which is why the cut form without a long To must
    // not match.
    const std::string cut = name.substr(0, 25);
    const struct Case {
        const char* what;
        MessageLayout message;
        // Whether "Personal" should hold the message when index files are there. Without them the
        // first case is the exception handled in the loop.
        bool personal;  // with the user's alias and long name
    } cases[] = {
        {"listed in PERSONAL.NDX", {.to = "SYSOP", .personal = true}, true},
        {"the alias, any case", {.to = "rawHIDE"}, true},
        {"the long To of HEADERS.DAT", {.to = cut, .headers = {"To: " + name}}, true},
        {"the long To of a kludge line, any case",
         {.to = cut, .text = KludgeLines("JONATHAN livingston seagull", "", "") + "Hi"},
         true},
        {"a cut To without its long form", {.to = cut}, false},
        {"a long To naming another", {.to = cut, .headers = {"To: " + name + " Jr"}}, false},
        {"someone else", {.to = "ALL"}, false},
        {"the alias within a longer name", {.to = "Rawhide Junior"}, false},
    };
    // The cases get the numbers 1 to 8. With index files "Personal" must hold 1, 2, 3 and 4,
    // without them 2, 3 and 4.
    for (const bool indexed : {true, false}) {
        PacketBuilder builder;
        builder.User(name).ToReader({"ALIAS Rawhide"}).IndexFiles(indexed).Conference(1, "Main");
        std::vector<std::int32_t> expected;
        std::int32_t number = 1;
        for (const Case& c : cases) {
            MessageLayout message = c.message;
            message.number = number;
            builder.Message(message);
            // Without index files the board's list is not there: a message to SYSOP is not personal.
            if (c.personal && (indexed || !message.personal)) expected.push_back(number);
            ++number;
        }
        const auto model = Open(builder);
        ASSERT_NE(model, nullptr);
        SCOPED_TRACE(indexed ? "with index files" : "without index files");
        EXPECT_EQ(Numbers(*model, model->Areas().PersonalArea()), expected);
        // "Personal" lists messages a second time; it does not take them out of their conference.
        EXPECT_EQ(model->Areas().GetMessageCount(0), static_cast<int>(std::size(cases))) << "the conference keeps them all";
        // One area at a time, "Personal" is the same.
        auto byArea = Unpack(packets() / "MYBBS.QWK");
        // The same packet is unpacked again and read step by step: first the control file, then
        // the list of messages, then just the "Personal" area. Loading one area must not depend on
        // the others having been loaded before it.
        ASSERT_TRUE(byArea->ReadControlFile().ok());
        ASSERT_TRUE(byArea->ListMessageFile().ok());
        byArea->LoadArea(byArea->Areas().PersonalArea());
        EXPECT_EQ(Numbers(*byArea, byArea->Areas().PersonalArea()), expected) << "area by area";
    }
}

// A packet without TOREADER.EXT, HEADERS.DAT and kludge lines: PERSONAL.NDX
// alone with index files, else a To equal to the user's name.
TEST_F(PersonalAreaTest, WithoutTheExtensionsTheAreaHoldsWhatPersonalNdxOrTheHeadersToNames) {
    for (const bool indexed : {true, false}) {
        PacketBuilder builder;
        builder.User("JOHN DOE").IndexFiles(indexed).Conference(1, "Main");
        builder.Message({.number = 1, .to = "john doe"})
            .Message({.number = 2, .to = "SYSOP", .personal = true})
            .Message({.number = 3, .to = "JOHN DOE JR"})
            .Message({.number = 4, .to = "JOHN DOE", .personal = true});
        const auto model = Open(builder);
        ASSERT_NE(model, nullptr);
        // With index files the list decides alone, so message 1 is left out although its To is the
        // user's name. Without them the To is compared in any case, which brings in 1 and 4 and
        // loses the message to SYSOP. Number 3 is never taken, as a longer name is no match.
        const std::vector<std::int32_t> expected = indexed ? std::vector<std::int32_t>{2, 4} : std::vector<std::int32_t>{1, 4};
        EXPECT_EQ(Numbers(*model, model->Areas().PersonalArea()), expected) << (indexed ? "indexed" : "scanned");
    }
}

}  // namespace
}  // namespace packet_testing
