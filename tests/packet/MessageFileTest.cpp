// MESSAGES.DAT and the index files, including damaged packets and packets
// without any index file.
#include <sys/stat.h>

#include <random>

#include "PacketTestSupport.h"
#include "packet/ListOrder.h"

namespace packet_testing {
namespace {

namespace fs = std::filesystem;
namespace qwk = packet::qwk;

// Message text occupies whole 128-byte blocks, so expected texts are filled up with blanks: 130
// bytes grow by 126 to 256. The outer modulo leaves a text that already ends on a block boundary
// alone, where the inner difference by itself would add a block of 128 blanks. An empty text stays
// empty.
std::string Padded(std::string text) {
    text.append((128 - text.size() % 128) % 128, ' ');
    return text;
}

// Name fields are compared at their full width of 25 characters. A longer text would be cut to
// that width.
std::string Field(std::string text) {
    text.resize(25, ' ');
    return text;
}

// An index entry is five bytes: the block number of the message's header as a four-byte MBF
// number, then one more byte. Blocks count from 1, so block 2 starts at byte 128 of the message
// file.
std::string Entry(std::uint32_t block) {
    const auto mbf = packetbuilder::LongToMbf(block);
    return std::string(mbf.begin(), mbf.end()) + '\x01';
}

// Takes the four number bytes as they are, so that a test can write entries whose value names no
// block at all.
std::string Entry(std::array<std::uint8_t, 4> mbf) { return std::string(mbf.begin(), mbf.end()) + '\x01'; }

// Adds a small packet with a known block layout and a lookup by message number. Tests that damage
// the packet rely on that layout, so a change to these texts moves the byte offsets they patch.
class MessageFileTest : public PacketTest {
protected:
    // Conference 1 with messages 1 ("one", header block 2), 2 (200 bytes,
    // block 4) and 3 ("three", block 7); eight blocks in all.
    static PacketBuilder ThreeMessages() {
        // A message takes one header block plus its text rounded up to whole blocks: "one" fills
        // blocks 2 and 3, the 200 bytes need two text blocks and so fill 4 to 6, and "three" fills
        // 7 and 8. The header of message 2 therefore starts at byte 3 * 128 and that of message 3
        // at byte 6 * 128.
        PacketBuilder builder;
        builder.Conference(1, "Main")
            .Message({.text = "one"})
            .Message({.text = std::string(200, 'b')})
            .Message({.text = "three"});
        return builder;
    }

    // Walks the area's list and returns the first record with the number, or null when there is
    // none. Tests use the result without a check, so they must ask only for numbers they expect in
    // the list.
    const MessageHeader* Find(const MessageData& model, int area, std::int32_t number) {
        for (const MessageHeader* r : List(model, area)) {
            if (r->Number == number) return r;
        }
        return nullptr;
    }
};

TEST_F(MessageFileTest, ReadsTheIndexedMessagesWithTheirFieldsAndTexts) {
    // The same expectations must hold with either setting of the names.
    for (bool lowerCase : {false, true}) {
        PacketBuilder builder;
        builder.User("JOHN DOE").LowerCaseNames(lowerCase);
        builder.Conference(1, "Main")
            .Message({.number = 101, .to = "JOHN DOE", .from = "Alice SMITH", .subject = "Hello",
                      .date = "02-29-24", .time = "23:59", .password = "PW", .reference = 100, .status = '*',
                      .logicalNumber = 5, .netTag = '#', .text = packetbuilder::JoinLines({"Hi \x8E", "second"}),
                      .personal = true})
            .Message({.number = 102, .text = std::string(130, 'x')})
            .Conference(2, "Other")
            .Message({.number = 201});
        auto model = Open(builder);
        // Two conferences plus the two pseudo-areas. Conferences come first, so Personal is area 2
        // here and its index shifts with the number of conferences.
        ASSERT_EQ(model->Areas().GetAreaCount(), 4);
        EXPECT_EQ(Numbers(*model, 0), (std::vector<std::int32_t>{101, 102}));
        EXPECT_EQ(Numbers(*model, 1), (std::vector<std::int32_t>{201}));
        EXPECT_EQ(Numbers(*model, 2), (std::vector<std::int32_t>{101})) << "Personal";
        EXPECT_EQ(model->Areas().GetMessageCount(0), 2);
        EXPECT_EQ(model->Areas().GetMessageCount(2), 1);

        const MessageHeader* m = List(*model, 0)[0];
        EXPECT_EQ(m->Status, '*');
        EXPECT_EQ(m->Date.view(), "02-29-24");
        EXPECT_EQ(m->Time.view(), "23:59");
        // Names are held in lower case at the full field width, while the subject below keeps its
        // capitals.
        EXPECT_EQ(m->To.view(), "john doe                 ");
        EXPECT_EQ(m->From.view(), "alice smith              ");
        EXPECT_EQ(m->Subject.view(), "Hello                    ");
        // The password comes from the model and not from a field of the record. It is 12
        // characters wide, and a message without one gives 12 blanks.
        EXPECT_EQ(model->Password(m), "PW          ");
        EXPECT_EQ(model->Password(List(*model, 0)[1]), std::string(12, ' '));
        EXPECT_EQ(m->ReferenceNumber, 100);
        // The count includes the header: one header block and one text block for the short text.
        // The field keeps its six characters as text.
        EXPECT_EQ(m->BlockCount.view(), "2     ");
        EXPECT_EQ(m->ActiveFlag, '\xE1');
        EXPECT_EQ(m->Conference, 1);
        EXPECT_EQ(m->LogicalNumber, 5);
        EXPECT_EQ(m->NetTag, '#');
        EXPECT_EQ(m->Read, 0);
        EXPECT_EQ(m->HasAttachment, 0);
        // Positions count from 1 within an area's list.
        EXPECT_EQ(m->Position, 1);
        EXPECT_EQ(List(*model, 0)[1]->Position, 2);
        // Opening a packet selects no message.
        EXPECT_EQ(model->Cursors().CurrentMessage(0), nullptr);
        // The blank padding of the last block stays in the text.
        EXPECT_EQ(model->MessageText(m), Padded("Hi \x8E\xE3second"));
        // 130 bytes need a second text block, so the result is 256 characters long with 126 blanks
        // at the end.
        EXPECT_EQ(model->MessageText(List(*model, 0)[1]), Padded(std::string(130, 'x')));

        // The personal copy is a record of its own.
        const MessageHeader* personal = List(*model, 2)[0];
        EXPECT_NE(personal, m);
        EXPECT_EQ(model->MessageText(personal), model->MessageText(m));
    }
}

// A zero byte ends the text of its own block only; reading goes on with the next block.
TEST_F(MessageFileTest, TextBlocksFollowTheZeroByteRule) {
    std::string zeroInside(128, 'a');
    // The first block gives just "aaa" because its fourth byte is zero, and the 124 letters behind
    // that byte are dropped. "XYZ" starts the second block and is still read, along with its
    // padding.
    zeroInside[3] = '\0';
    PacketBuilder builder;
    builder.Conference(1, "Main")
        .Message({.text = zeroInside + "XYZ"})
        .Message({.text = ""})
        .Message({.text = std::string(600 * 128, 'L')});
    auto model = Open(builder);
    ASSERT_EQ(model->Areas().GetMessageCount(0), 3);
    EXPECT_EQ(model->MessageText(Find(*model, 0, 1)), "aaa" + Padded("XYZ"));
    // An empty text has no text block, so the count is the header alone.
    EXPECT_EQ(Find(*model, 0, 2)->BlockCount.view(), "1     ");
    EXPECT_EQ(model->MessageText(Find(*model, 0, 2)), "");
    EXPECT_EQ(model->MessageText(Find(*model, 0, 3)), std::string(600 * 128, 'L')) << "whole past 511 blocks";
}

TEST_F(MessageFileTest, ListsFollowTheSortKey) {
    // Builds the packet afresh for each opening, so that the three runs differ in the setting
    // only. The numbers, the senders and the order of arrival all disagree, which lets each order
    // show itself.
    auto build = [] {
        PacketBuilder builder;
        builder.Conference(1, "Main");
        for (auto [number, from] : std::vector<std::pair<int, const char*>>{
                 {10, "Carol"}, {3, "Zed"}, {11, "Carol"}, {1, "bob"}, {12, "Carol"}, {2, "ALICE"}}) {
            builder.Message({.number = number, .from = from});
        }
        return builder;
    };
    // The setting has to be written before the packet is opened, since the lists are sorted while
    // it is read. Value 0 sorts by message number.
    settings::Write(settings::SortBy, 0);
    EXPECT_EQ(Numbers(*Open(build()), 0), (std::vector<std::int32_t>{1, 2, 3, 10, 11, 12}));
    // By sender, as lowered: alice, bob, carol (12, 11, 10: the reverse of
    // their arrival), zed.
    settings::Write(settings::SortBy, 1);
    EXPECT_EQ(Numbers(*Open(build()), 0), (std::vector<std::int32_t>{2, 1, 12, 11, 10, 3}));
    // With value 7 the messages stay in the order in which the packet holds them. Other tests use
    // it to see the order of reading itself.
    settings::Write(settings::SortBy, 7);
    EXPECT_EQ(Numbers(*Open(build()), 0), (std::vector<std::int32_t>{10, 3, 11, 1, 12, 2}));
}

TEST_F(MessageFileTest, ListOrdersBeyondSortBy) {
    PacketBuilder builder;
    builder.Conference(1, "Main")
        .Message({.number = 5, .from = "Bob", .date = "02-01-24", .time = "10:00"})
        .Message({.number = 6, .from = "Al", .date = "12-31-99", .time = "23:59"})
        .Message({.number = 7, .from = "Cy", .date = "02-01-24", .time = "09:30"})
        .Message({.number = 8, .from = "Di", .date = "01-15-24", .time = "12:00"});
    // The two settings disagree on purpose: by sender the list would be 6, 5, 7, 8, so the result
    // below shows that the list order wins over "Sort By".
    settings::Write(settings::SortBy, 1);
    settings::Write(settings::ListOrderKey, "date");
    auto model = Open(builder);
    // 1999 before 2024; the same day by time.
    EXPECT_EQ(Numbers(*model, 0), (std::vector<std::int32_t>{6, 8, 7, 5}));

    struct Case {
        const char* name;
        std::vector<std::int32_t> numbers;
    };
    // Each order is applied to the model left by the case before, so it must not depend on how the
    // list stood. Messages 5 and 7 share a date and are told apart by time, which "-date" turns
    // round as well.
    for (const Case& c : std::vector<Case>{{"-date", {5, 7, 8, 6}},
                                           {"-number", {8, 7, 6, 5}},
                                           {"from", {6, 5, 7, 8}},
                                           {"-from", {8, 7, 5, 6}},
                                           {"number", {5, 6, 7, 8}}}) {
        const auto order = packet::ListOrder::Parse(c.name);
        ASSERT_TRUE(order) << c.name;
        // The plain "from" and "number" orders have an empty name, while the others give back the
        // name they were parsed from. The std::string makes this a comparison of text and not of
        // pointers.
        EXPECT_EQ(order->Name(), c.name == std::string("from") || c.name == std::string("number") ? "" : c.name);
        // Message 7 is made current before the sort. It stands at a different place from one order
        // to the next, so a cursor that kept its place instead of its record would fail the check
        // below.
        model->Cursors().FindMessage(0, 7);
        model->Areas().SetListOrder(*order);
        EXPECT_EQ(Numbers(*model, 0), c.numbers) << c.name;
        EXPECT_EQ(model->Cursors().CurrentMessage(0)->Number, 7) << "the current record stays";
        // Positions are numbered anew after a sort, so the last of four records has 4 whichever
        // message it is.
        EXPECT_EQ(List(*model, 0).back()->Position, 4);
    }
    // Unknown names mean "Sort By" alone.
    for (const char* name : {"", "Date", "--date", "size"}) EXPECT_FALSE(packet::ListOrder::Parse(name)) << name;
    settings::Write(settings::ListOrderKey, "sideways");
    // An unknown order falls back to "Sort By", which is still 1 from the start of the test and so
    // means the sender, ascending.
    EXPECT_EQ(packet::ListOrder::FromSettings(), (packet::ListOrder{packet::SortKey::From, false, false}));
}

TEST(SubjectCoreTest, ReplyMarksAndBlanksGoCaseAndTheRestStay) {
    struct Case {
        const char* subject;
        const char* core;
    };
    // Marks are removed repeatedly, so "re: RE:  Re[2]: Hello  " loses three of them and the
    // blanks at both ends. A counter needs digits and its closing bracket, and the colon is
    // required, so "Re[]: Hello", "Re[2 Hello" and "Re" stay whole. A mark behind other words is
    // part of the subject.
    for (const Case& c : std::vector<Case>{{"Re: Hello", "Hello"},
                                           {"RE:Hello", "Hello"},
                                           {"re: RE:  Re[2]: Hello  ", "Hello"},
                                           {"Re^3: Hello", "Hello"},
                                           {"  Re: ", ""},
                                           {"Re[]: Hello", "Re[]: Hello"},
                                           {"Re[2 Hello", "Re[2 Hello"},
                                           {"Reply: Hello", "Reply: Hello"},
                                           {"Regarding Re: Hello", "Regarding Re: Hello"},
                                           {"Re", "Re"}}) {
        EXPECT_EQ(packet::SubjectCore(c.subject), c.core) << c.subject;
    }
    // The comparison ignores reply marks and case. In the last check "apple" is a prefix of
    // "apples", so the longer subject sorts after it.
    EXPECT_EQ(packet::CompareSubjects("RE: hello", "Hello"), 0);
    EXPECT_LT(packet::CompareSubjects("Re: apple", "Banana"), 0);
    EXPECT_GT(packet::CompareSubjects("apples", "RE: APPLE"), 0);
}

TEST_F(MessageFileTest, BySubjectEachDiscussionStandsTogetherInTheOrderItWasWritten) {
    PacketBuilder builder;
    builder.Conference(1, "Main")
        .Message({.number = 1, .subject = "Re: Zebras", .date = "01-03-24"})
        .Message({.number = 2, .subject = "zebras", .date = "01-01-24"})
        .Message({.number = 3, .subject = "RE: apples", .date = "01-05-24", .time = "10:00"})
        .Message({.number = 4, .subject = "Re[2]: Apples", .date = "01-05-24", .time = "09:00"})
        .Message({.number = 5, .subject = "Apples", .date = "12-30-23"})
        .Message({.number = 6, .subject = "Mangos", .date = "01-02-24"});
    // Value 3 sorts by subject. The cores are apples (3, 4, 5), mangos (6) and zebras (1, 2);
    // within one core the date and then the time decide, so 5 from December 1923 or 2023 aside,
    // the earliest message leads its group.
    settings::Write(settings::SortBy, 3);
    auto model = Open(builder);
    EXPECT_EQ(Numbers(*model, 0), (std::vector<std::int32_t>{5, 4, 3, 6, 2, 1}));
    // The descending order is the exact reverse of the list: the messages within a discussion turn
    // round too, not just the subjects.
    model->Areas().SetListOrder(*packet::ListOrder::Parse("-subject"));
    EXPECT_EQ(Numbers(*model, 0), (std::vector<std::int32_t>{1, 2, 6, 3, 4, 5}));
}

TEST_F(MessageFileTest, NamesAreKeptLoweredAndGivenBackAsWritten) {
    PacketBuilder builder;
    // "Åsa StrÖm" in CP437: only A to Z are lowered, so only they come back as capitals.
    builder.Conference(1, "Main")
        .Message({.number = 1, .to = "Susan King", .from = "\x8F" "sa Str\x99m"})
        .Message({.number = 2, .to = "ALL", .from = std::string(25, 'Z')});
    auto model = Open(builder);
    // The lists compare lowered names, yet the written form must come back exactly, so a record
    // has to know which letters were capitals. The name of 25 letters uses every position of the
    // field.
    const auto records = List(*model, 0);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->To.view(), Field("susan king"));
    EXPECT_EQ(records[0]->WrittenTo(), Field("Susan King"));
    EXPECT_EQ(records[0]->From.view(), Field("\x8F" "sa str\x99m"));
    EXPECT_EQ(records[0]->WrittenFrom(), Field("\x8F" "sa Str\x99m"));
    EXPECT_EQ(records[1]->WrittenTo(), Field("ALL"));
    EXPECT_EQ(records[1]->WrittenFrom(), std::string(25, 'Z'));  // the 25th letter too
}

TEST_F(MessageFileTest, ConferenceNumbersBeyondAByte) {
    PacketBuilder builder;
    // 300 does not fit a byte and would come back as 44 if cut to one. The number has to survive
    // both in the name of the index file and in the conference field of the header.
    builder.Conference(300, "Big").Message({.number = 9});
    ASSERT_EQ(builder.Files().count("300.NDX"), 1u);
    auto model = Open(builder);
    ASSERT_EQ(Numbers(*model, 0), (std::vector<std::int32_t>{9}));
    EXPECT_EQ(List(*model, 0)[0]->Conference, 300);
}

// Each case starts from an intact packet, does one kind of damage and names the messages that must
// still be listed. Where textOf is set, it also gives the text that must still be read.
TEST_F(MessageFileTest, DamagedPacketsAreReadAsFarAsTheyGo) {
    struct Case {
        const char* what;
        std::function<void(PacketBuilder&)> damage;
        std::vector<std::int32_t> numbers;
        std::int32_t textOf = 0;  // 0: no text check
        std::string text;
    };
    // The bytes are captured by value because the returned function runs later, when this call's
    // argument is gone. The same holds for the two helpers below.
    auto index = [](std::string bytes) { return [bytes](PacketBuilder& b) { b.File("001.NDX", bytes); }; };
    auto cut = [](std::size_t size) {
        return [size](PacketBuilder& b) { b.Patch("MESSAGES.DAT", [size](std::string& m) { m.resize(size); }); };
    };
    auto blockCount = [](std::string field) {
        return [field](PacketBuilder& b) {
            // 3 * 128 is the start of message 2's header, and its block count takes six characters
            // from offset 116. Replacement fields must be six characters long too, or everything
            // behind them would shift.
            b.Patch("MESSAGES.DAT", [field](std::string& m) { m.replace(3 * 128 + 116, 6, field); });
        };
    };
    // The cuts follow from the block layout. At 6 * 128 + 50 only 50 bytes of the third header are
    // left, so messages 1 and 2 survive whole. At 5 * 128 + 10 the text of message 2, which starts
    // at byte 512, ends at byte 650 and gives 138 letters. A count of 0 or -3 still lists the
    // message, with an empty text.
    const Case cases[] = {
        // A bad index has the conference read from a scan of the message file as well.
        {"entries at or past the end", index(Entry(2) + Entry(9) + Entry(1000) + Entry(7)), {1, 2, 3}},
        {"header block cut short", cut(6 * 128 + 50), {1, 2}, 2, std::string(200, 'b') + std::string(56, ' ')},
        {"text cut short", cut(5 * 128 + 10), {1, 2}, 2, std::string(138, 'b')},
        {"block count 0", blockCount("0     "), {1, 2, 3}, 2, ""},
        {"block count -3", blockCount("-3    "), {1, 2, 3}, 2, ""},
        // Not a header: the scan ends there as well.
        {"block count without digits", blockCount("abc   "), {1, 3}},
        {"block count beyond the file",
         [](PacketBuilder& b) {
             // This is the count in message 3's header. The text has to stop at the end of the
             // file, however many blocks the header claims.
             b.Patch("MESSAGES.DAT", [](std::string& m) { m.replace(6 * 128 + 116, 6, "99999 "); });
         },
         {1, 2, 3}, 3, Padded("three")},
        {"MBF values naming no block",
         index(Entry({0, 0, 0, 0x99}) + Entry({0, 0, 0, 0}) + Entry({0xFF, 0xFF, 0xFF, 0xFF}) +
               Entry({0, 0, 0, 0x80}) + Entry(4)),
         {1, 2, 3}},
        {"a partial last entry", index(Entry(2) + "\x00\x00"), {1, 2, 3}},
        {"more entries than blocks", index([] {
             std::string entries;
             // Twenty entries for the same header, in a file of eight blocks. Message 3 must still
             // be listed just once, with 1 and 2 found by the scan.
             for (int i = 0; i < 20; ++i) entries += Entry(7);
             return entries;
         }()),
         {1, 2, 3}},
        {"empty message file", cut(0), {}},
    };
    // Keeps the messages in the order of reading, so the expected numbers check that order as well
    // as the set.
    settings::Write(settings::SortBy, 7);
    for (const Case& c : cases) {
        PacketBuilder builder = ThreeMessages();
        c.damage(builder);
        auto model = Open(builder);
        // The conference keeps its area whatever happened to its messages, even with an empty
        // message file.
        EXPECT_TRUE(model->Areas().GetArea(0) != nullptr) << c.what;
        EXPECT_EQ(Numbers(*model, 0), c.numbers) << c.what;
        EXPECT_EQ(model->Areas().GetMessageCount(0), static_cast<int>(c.numbers.size())) << c.what;
        if (c.textOf != 0) {
            EXPECT_EQ(model->MessageText(Find(*model, 0, c.textOf)), c.text) << c.what;
        }
    }
}

TEST_F(MessageFileTest, MissingFilesLeaveTheirAreasEmptyOrAreMadeUpByAScan) {
    PacketBuilder noMessages = ThreeMessages();
    noMessages.Without("MESSAGES.DAT");
    auto model = OpenIncomplete(noMessages);
    EXPECT_EQ(model->Areas().GetMessageCount(0), 0);
    // Asking for the message file again must report the failure, and not pass an absent file off
    // as an empty one.
    EXPECT_FALSE(model->ReadMessageFile().ok());

    // The messages no index file lists are found by a scan of the message file.
    PacketBuilder oneIndexMissing = ThreeMessages();
    // Message 20 is in a conference whose index stays, so only area 0 has to be made up. The model
    // reports that area by its name.
    oneIndexMissing.Conference(2, "Other").Message({.number = 20, .personal = true}).Without("001.NDX");
    model = Open(oneIndexMissing);
    EXPECT_EQ(Numbers(*model, 0), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(Numbers(*model, 1), (std::vector<std::int32_t>{20}));
    EXPECT_EQ(Numbers(*model, 2), (std::vector<std::int32_t>{20}));
    EXPECT_EQ(model->MendedAreas(), std::vector<std::string>{"Main"});

    PacketBuilder personalOnly = ThreeMessages();
    // With both conference indexes gone, each area gets its own messages back from the scan, and
    // message 20 appears in Personal once and not twice.
    personalOnly.Conference(2, "Other").Message({.number = 20, .personal = true}).Without("001.NDX").Without("002.NDX");
    model = Open(personalOnly);
    EXPECT_EQ(Numbers(*model, 0), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(Numbers(*model, 1), std::vector<std::int32_t>{20});
    EXPECT_EQ(Numbers(*model, 2), (std::vector<std::int32_t>{20}));
}

TEST_F(MessageFileTest, SpecialFilesInPlaceOfPacketFilesNeverBlock) {
    PacketBuilder builder = ThreeMessages();
    // The names must be free in the unpacked directory, because mkfifo fails when a file of that
    // name exists.
    builder.Without("MESSAGES.DAT").Without("CONTROL.DAT");
    const fs::path packet = packets() / "FIFO.QWK";
    ASSERT_TRUE(builder.WriteQwk(packet).ok());
    auto model = Unpack(packet);
    const fs::path dir = model->CopyTempDir();
    ASSERT_EQ(::mkfifo((dir / "CONTROL.DAT").c_str(), 0600), 0);
    // Opening a FIFO for reading normally waits until a writer opens it, and here none ever does.
    // A reader that did not check the kind of file first would hang the test instead of failing
    // it.
    ASSERT_EQ(::mkfifo((dir / "MESSAGES.DAT").c_str(), 0600), 0);
    EXPECT_FALSE(model->HasPacketFiles());
    EXPECT_FALSE(model->ReadControlFile().ok());
    EXPECT_FALSE(model->ReadMessageFile().ok());
    // No conference is known without a control file, so only the two pseudo-areas are there.
    EXPECT_EQ(model->Areas().GetAreaCount(), 2);
}

// A packet can hold symbolic links (zip --symlinks, restored by unzip); one
// in place of a packet file must not make the readers read the user's files.
TEST_F(MessageFileTest, LinksInPlaceOfPacketFilesAreNotFollowed) {
    // A complete, readable packet stands outside the unpacked directory. Every read through a link
    // would therefore succeed, and the failures below can only come from refusing the link.
    PacketBuilder secret("SECRET");
    secret.User("SECRET USER").Conference(1, "Secret").Message({.text = "secret text"});
    ASSERT_TRUE(secret.WriteFiles(home_ / "outside").ok());
    const fs::path outside = home_ / "outside";
    PacketBuilder builder = ThreeMessages();
    builder.Without("MESSAGES.DAT").Without("CONTROL.DAT").Without("001.NDX").File("NOTE.TXT", "x");
    auto model = OpenIncomplete(builder);
    const fs::path dir = model->CopyTempDir();
    // The links are made after the unpacking, at names the packet itself left free.
    for (const char* name : {"CONTROL.DAT", "MESSAGES.DAT", "001.NDX"}) {
        fs::create_symlink(outside / name, dir / name);
    }
    // The reply reader takes a path of its own, so it needs a link and a check of its own.
    fs::create_symlink(outside / "MESSAGES.DAT", dir / "SECRET.MSG");
    EXPECT_FALSE(model->HasPacketFiles());
    EXPECT_FALSE(model->ReadControlFile().ok());
    EXPECT_EQ(model->Areas().GetAreaCount(), 2);
    // An id read through the linked control file would show here.
    EXPECT_EQ(model->GetBbsId(), "");
    EXPECT_FALSE(model->ReadMessageFile().ok());
    EXPECT_FALSE(model->Replies().ReadOldReplies(dir / "SECRET.MSG").ok());
    EXPECT_EQ(model->Areas().GetMessageCount(1), 0);
}

// An index entry must land on a header of its own conference; a conference
// whose index does not is read from a scan of the message file, in the
// whole reading and the area-by-area one alike, and the others keep theirs.
TEST_F(MessageFileTest, AWrongIndexHidesNoMessage) {
    struct Case {
        const char* what;
        std::function<std::string(const PacketBuilder&)> index;  // 002.NDX
        std::vector<std::string> mended;
    };
    // Joins the entries of an index file from header block numbers, in the order given.
    auto entries = [](std::initializer_list<std::uint32_t> blocks) {
        std::string bytes;
        for (const std::uint32_t block : blocks) bytes += Entry(block);
        return bytes;
    };
    // HeaderBlock counts messages from 0 in the order they were added: 0 and 1 are messages 11 and
    // 12, 2 and 3 are 21 and 22, and 4 is message 13. A single bad entry is enough to have "Two"
    // mended, even when the other one is right.
    const Case cases[] = {
        {"right", [&](const PacketBuilder& b) { return entries({b.HeaderBlock(2), b.HeaderBlock(3)}); }, {}},
        // One block too far: into the first message's text, then past the end.
        {"one block too far",
         [&](const PacketBuilder& b) { return entries({b.HeaderBlock(2) + 1, b.HeaderBlock(3) + 1}); },
         {"Two"}},
        {"a header of another conference",
         [&](const PacketBuilder& b) { return entries({b.HeaderBlock(0), b.HeaderBlock(3)}); },
         {"Two"}},
        {"a text block that starts with digits",
         [&](const PacketBuilder& b) { return entries({b.HeaderBlock(4) + 1, b.HeaderBlock(3)}); },
         {"Two"}},
    };
    settings::Write(settings::SortBy, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PacketBuilder builder;
        builder.Conference(1, "One").Message({.number = 11}).Message({.number = 12});
        builder.Conference(2, "Two")
            .Message({.number = 21, .text = std::string(300, 'x')})
            .Message({.number = 22, .text = "lti-conf parsing."});
        // This text block resembles a header: digits stand where the message number belongs, and 8
        // + 108 puts the "2" at offset 116, where the block count starts. The block is blank
        // behind that, so it does not carry conference 2's number, and an index entry for it must
        // be refused.
        builder.Conference(1, "One").Message({.number = 13, .text = " 1234567" + std::string(108, ' ') + "2"});
        // The index files can be made only now, since the header blocks are known once all
        // messages are in place.
        builder.File("002.NDX", c.index(builder));
        // Conference 1's index in an order of its own, which it keeps.
        builder.File("001.NDX", entries({builder.HeaderBlock(4), builder.HeaderBlock(0), builder.HeaderBlock(1)}));
        const fs::path packet = packets() / "MYBBS.QWK";
        ASSERT_TRUE(builder.WriteQwk(packet).ok());

        auto whole = Unpack(packet);
        ASSERT_TRUE(whole->ReadControlFile().ok());
        ASSERT_TRUE(whole->ReadMessageFile().ok());
        EXPECT_EQ(Numbers(*whole, 0), (std::vector<std::int32_t>{13, 11, 12}));
        EXPECT_EQ(Numbers(*whole, 1), (std::vector<std::int32_t>{21, 22}));
        EXPECT_EQ(whole->MessageText(List(*whole, 1)[1]), Padded("lti-conf parsing."));
        EXPECT_EQ(whole->MendedAreas(), c.mended);

        auto byArea = Unpack(packet);
        ASSERT_TRUE(byArea->ReadControlFile().ok());
        // ListMessageFile must already know which areas need mending, before any area is loaded.
        ASSERT_TRUE(byArea->ListMessageFile().ok());
        EXPECT_EQ(byArea->MendedAreas(), c.mended);
        byArea->LoadArea(0);
        EXPECT_EQ(Numbers(*byArea, 0), (std::vector<std::int32_t>{13, 11, 12}));
        byArea->LoadArea(1);
        EXPECT_EQ(Numbers(*byArea, 1), (std::vector<std::int32_t>{21, 22}));
    }
}

TEST_F(MessageFileTest, WithoutAnyIndexFileTheMessageFileIsScanned) {
    settings::Write(settings::SortBy, 0);
    PacketBuilder builder;
    // Without index files there is no list of personal messages either, so these are found by
    // comparing the addressee with the user's name, whatever the case. "JOHN DOEX" must not match,
    // so the whole name has to agree.
    builder.User("John Doe").IndexFiles(false);
    builder.Conference(1, "Main").Message({.number = 3, .to = "JOHN DOE", .text = "three"});
    builder.Conference(2, "Other").Message({.number = 2, .to = "ALL"});
    builder.Conference(1, "Main again").Message({.number = 1, .to = "john doe"});
    builder.Conference(9, "Not in the control file").Message({.number = 4, .to = "JOHN DOE"});
    builder.Conference(2, "Other").Message({.number = 5, .to = "JOHN DOEX"});
    // A count of 0 gives no distance to the next header, so the scan cannot go on. Message 7
    // behind it must appear nowhere, although it is addressed to the user.
    builder.Message({.number = 6, .blockCount = "0"});  // ends the scan
    builder.Message({.number = 7, .to = "JOHN DOE"});
    // A second builder supplies a control file that names conferences 1 and 2 only. Conference 9
    // is then known from its message alone.
    PacketBuilder control;
    control.User("John Doe").Conference(1, "Main").Conference(2, "Other");
    builder.File("CONTROL.DAT", control.ControlDat());

    auto model = Open(builder);
    // Main, Other, the area made for conference 9, Personal and Replies. The added conference
    // pushes both pseudo-areas back by one.
    ASSERT_EQ(model->Areas().GetAreaCount(), 5);
    EXPECT_EQ(Numbers(*model, 0), (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(Numbers(*model, 1), (std::vector<std::int32_t>{2, 5}));
    // A conference the control file does not name gets an area of its own.
    EXPECT_EQ(model->Areas().GetArea(2)->Name, "Conference 9");
    EXPECT_TRUE(model->Areas().GetArea(2)->Unlisted);
    EXPECT_EQ(Numbers(*model, 2), (std::vector<std::int32_t>{4}));
    EXPECT_EQ(model->Areas().GetArea(3)->Name, "Personal");
    EXPECT_EQ(model->Areas().GetArea(3)->Number, 3);
    EXPECT_EQ(Numbers(*model, 3), (std::vector<std::int32_t>{1, 3, 4})) << "Personal";
    // The pseudo-areas keep their kinds at their new places.
    EXPECT_EQ(model->Areas().PersonalArea(), 3);
    EXPECT_EQ(model->Areas().RepliesArea(), 4);
    EXPECT_EQ(model->Areas().GetArea(2)->Kind, packet::AreaKind::Conference);
    EXPECT_EQ(model->Areas().GetArea(3)->Kind, packet::AreaKind::Personal);
    EXPECT_EQ(model->Areas().GetArea(4)->Kind, packet::AreaKind::Replies);
    // The list is sorted by number, so message 3 comes second although it is first in the file.
    const MessageHeader* three = List(*model, 0)[1];
    EXPECT_EQ(three->Position, 2);
    EXPECT_EQ(model->MessageText(three), Padded("three"));
    EXPECT_NE(List(*model, 3)[1], three);
    EXPECT_EQ(model->MessageText(List(*model, 3)[1]), Padded("three"));
}

// The text read on first use is the text the block-by-block reading of the
// message file gives, for every record of a packet of varied messages.
TEST_F(MessageFileTest, TextsEqualTheBlockByBlockReading) {
    // The fixed seed gives the same packet on each run, so a failure can be repeated.
    std::mt19937 random(7);
    PacketBuilder builder;
    builder.Conference(1, "Main");
    for (int i = 0; i < 60; ++i) {
        std::string text(random() % 700, 'x');
        // About one byte in eight is zero, so many blocks end early. The other sums run from 65 to
        // 264 and wrap within the char, which covers bytes above 127 and now and then gives one
        // more zero.
        for (char& c : text) c = static_cast<char>(random() % 8 == 0 ? 0 : 'A' + random() % 200);
        MessageLayout layout{.text = text, .personal = i % 3 == 0};
        // Texts of up to 699 bytes need at most 7 blocks with the header, while these counts run
        // from 0 to 11. Some cut the text short and others run on into the messages behind it.
        if (i % 10 == 9) layout.blockCount = std::to_string(random() % 12);  // a count unlike the text
        builder.Message(std::move(layout));
    }
    const std::string messages = builder.MessagesDat();
    // An independent, plain reading to compare with. The count includes the header, so blocks 1 to
    // k - 1 are text, and a count of 0 or 1 gives none. Each block is cut at its first zero byte,
    // or kept whole when it has none, and the loop stops at the end of the file.
    auto reference = [&](std::uint32_t block) {
        const std::size_t header = (block - 1) * 128;
        const std::string field = messages.substr(header + 116, 6);
        const std::int32_t k = qwk::DecimalValue(field.substr(0, field.find('\0')));
        std::string text;
        for (std::int32_t j = 1; j < k && header + j * 128 < messages.size(); ++j) {
            const std::string piece = messages.substr(header + j * 128, 128);
            text += piece.substr(0, piece.find('\0'));
        }
        return text;
    };
    settings::Write(settings::SortBy, 7);
    auto model = Open(builder);
    for (int area : {0, 1}) {
        const auto list = List(*model, area);
        // Every third of the 60 messages is personal, which makes 20.
        ASSERT_EQ(list.size(), area == 0 ? 60u : 20u);
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Record i of the personal area is message 3 * i of the file. This holds because "Sort
            // By" 7 keeps the order of the packet.
            const std::size_t message = area == 0 ? i : 3 * i;
            EXPECT_EQ(model->MessageText(list[i]), reference(builder.HeaderBlock(message))) << message;
        }
    }
}

// Reading one area at a time (ListMessageFile, LoadArea) gives each area the
// records of the whole reading, field for field and in the same order, for
// both ways of finding the messages and every list order; it holds the
// records of one area only.
class AreaByAreaTest : public MessageFileTest, public ::testing::WithParamInterface<bool> {
protected:
    // Conferences interleaved in the file, equal keys of every kind, a vote,
    // a conference the control file lacks, messages to the user, messages
    // with attachments and HEADERS.DAT sections, an index listing a header twice.
    static PacketBuilder Mixed(bool indexFiles) {
        PacketBuilder builder;
        builder.User("John Doe").IndexFiles(indexFiles);
        const char* froms[] = {"BOB", "alice", "Bob", "CAROL"};
        // Consecutive messages go to different conferences, so an area's records are scattered
        // through the file. The numbers repeat every five messages (100, 93, 86, 79, 72), and
        // senders, subjects and dates repeat too, so sorting meets many ties that both ways of
        // reading must settle alike.
        for (int i = 0; i < 24; ++i) {
            builder.Conference(static_cast<std::int16_t>(1 + i % 3), "Conference " + std::to_string(1 + i % 3));
            builder.Message({.number = 100 - (i % 5) * 7,
                             .to = i % 4 == 0 ? "JOHN DOE" : "ALL",
                             .from = froms[i % 4],
                             .subject = "Subject " + std::to_string(i % 3),
                             .date = i % 2 == 0 ? "01-15-24" : "12-31-23",
                             .time = i % 3 == 0 ? "12:00" : "08:30",
                             .password = i % 6 == 0 ? "SECRET" : "",
                             .text = std::string(static_cast<std::size_t>(1 + i * 37), static_cast<char>('a' + i % 26)),
                             .personal = i % 4 == 0,
                             .headers = i % 5 == 0 ? std::vector<std::string>{"Subject: A long subject " + std::to_string(i)}
                                                   : std::vector<std::string>{}});
        }
        builder.Conference(2, "Conference 2").Message({.number = 50, .status = 'V'});
        builder.Conference(7, "Unlisted").Message({.number = 93, .to = "JOHN DOE", .personal = true});
        PacketBuilder control;
        control.User("John Doe").Conference(1, "Conference 1").Conference(2, "Conference 2").Conference(3, "Conference 3");
        builder.File("CONTROL.DAT", control.ControlDat());
        // Attachments are named after message numbers, and 93 and 86 each belong to several
        // messages. The two extensions differ in case.
        builder.Attachment("93.ATT", "attached").Attachment("86.att", "attached");
        // The first five bytes are one whole entry, so the first header of conference 1 is now
        // listed a second time at the end.
        if (indexFiles) builder.Patch("001.NDX", [](std::string& bytes) { bytes += bytes.substr(0, 5); });
        return builder;
    }

    // Turns each record into one line of text, so that a whole area is compared at once and a
    // failure shows the differing fields. Position is included, which checks the numbering as well
    // as the order.
    static std::vector<std::string> Records(const MessageData& model, int area) {
        std::vector<std::string> records;
        for (const MessageHeader* r : List(model, area)) {
            records.push_back(std::to_string(r->Number) + "|" + std::to_string(r->Position) + "|" + r->Status + "|" +
                              r->WrittenTo() + "|" + r->WrittenFrom() + "|" + r->Subject.str() + "|" +
                              std::string(r->Date.view()) + "|" + std::string(r->Time.view()) + "|" +
                              std::to_string(r->Conference) + "|" + std::to_string(r->HasAttachment) + "|" +
                              model.Password(r) + "|" + model.LongSubject(r) + "|" + model.PeekText(r));
        }
        return records;
    }
};

TEST_P(AreaByAreaTest, GivesEachAreaTheRecordsOfTheWholeReading) {
    const fs::path packet = packets() / "MYBBS.QWK";
    // The packet is written once and unpacked twice for each pair of settings, so the two models
    // share no state.
    ASSERT_TRUE(Mixed(GetParam()).WriteQwk(packet).ok());
    for (const char* order : {"", "date", "-date", "-from", "-number", "subject"}) {
        for (int sortBy : {0, 1, 2, 3, 7}) {
            SCOPED_TRACE(std::string("Sort By ") + std::to_string(sortBy) + ", List Order '" + order + "'");
            settings::Write(settings::SortBy, sortBy);
            // An empty list order leaves the sorting to "Sort By"; the others are tried with each
            // of its values too.
            settings::Write(settings::ListOrderKey, order);
            auto whole = Unpack(packet);
            ASSERT_TRUE(whole->ReadControlFile().ok());
            ASSERT_TRUE(whole->ReadMessageFile().ok());
            // The whole reading needs this separate call to mark attachments. Reading by area
            // makes no such call here, so LoadArea has to set the marks itself for the records to
            // agree.
            whole->FindAttachments();
            auto byArea = Unpack(packet);
            ASSERT_TRUE(byArea->ReadControlFile().ok());
            ASSERT_TRUE(byArea->ListMessageFile().ok());
            ASSERT_EQ(byArea->Areas().GetAreaCount(), whole->Areas().GetAreaCount());
            ASSERT_EQ(whole->Areas().GetAreaCount(), 6) << "three conferences, the unlisted one, Personal, Replies";
            for (int i = 0; i < whole->Areas().GetAreaCount(); ++i) {
                EXPECT_EQ(byArea->Areas().GetArea(i)->Name, whole->Areas().GetArea(i)->Name);
                // Loading an area must also let go of the one loaded before, which the inner loop
                // checks.
                byArea->LoadArea(i);
                EXPECT_EQ(byArea->Areas().GetMessageCount(i), whole->Areas().GetMessageCount(i)) << "area " << i;
                EXPECT_EQ(Records(*byArea, i), Records(*whole, i)) << "area " << i;
                // The loop stops before Replies, which is not read from the message file. When i
                // is Replies itself, no other area may hold records at all.
                for (int other = 0; other < whole->Areas().RepliesArea(); ++other) {
                    if (other == i) continue;
                    EXPECT_EQ(byArea->Areas().GetArea(other)->First, nullptr) << "area " << other;
                }
            }
        }
    }
}

// Runs the comparison once without index files and once with them. The last argument gives the two
// runs readable names instead of numbers.
INSTANTIATE_TEST_SUITE_P(IndexFilesOrScan, AreaByAreaTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "IndexFiles" : "Scan"; });

}  // namespace
}  // namespace packet_testing
