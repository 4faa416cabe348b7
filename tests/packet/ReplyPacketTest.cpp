// The reply message file byte by byte, the reply file names, packing with the
// real zip, reading old replies back after the real unzip, and the failures
// that must never lose a reply.
#include "packet/ReplyPacket.h"

#include <algorithm>
#include <chrono>
#include <regex>
#include <climits>
#include <fstream>
#include <functional>

#include "PacketTestSupport.h"
#include "platform/Trim.h"
#include "testkit/packetbuilder/ReplyPacketBuilder.h"

namespace packet_testing {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;

// Works on its own copy, byte by byte. The round-trip test needs it because the To and From fields
// of a reply that was read back are lower case, while WrittenTo() and WrittenFrom() keep the
// spelling.
std::string Lower(std::string text) {
    for (char& c : text) c = packet::qwk::ToLowerAscii(c);
    return text;
}

// resize() pads a short text with blanks but also cuts one longer than `width`, so callers must
// pass a width that holds the text. "Jane Roe" at width 25 gets 17 blanks.
std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// The text as the reply file holds it: blanks up to the end of its last block.
std::string BlockPadded(const std::string& text) { return Padded(text, (text.size() + 127) / 128 * 128); }

// Text of `length` bytes that shows where a block starts and ends.
std::string Text(std::size_t length, char first = 'A') {
    std::string text;
    // 128 is not a multiple of 26, so a block starts on a different letter than the one before it:
    // with 'A' first, byte 128 is 'Y' (128 % 26 = 24) and byte 256 is 'W'. A block that is lost,
    // doubled or shifted therefore fails the comparison.
    for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>(first + i % 26));
    return text;
}

// The offsets of the header blocks of a reply message file, by its block counts.
std::vector<std::size_t> HeaderOffsets(const std::string& file) {
    std::vector<std::size_t> offsets;
    // Starts after the first block, which holds the board's identifier and no reply, and stops
    // when no whole header block is left.
    for (std::size_t at = 128; at + 128 <= file.size();) {
        offsets.push_back(at);
        // The six-byte count at offset 116 includes the header block itself, so a reply without
        // text has 1 and the walk still moves on by 128. std::stol stops at the blanks that fill
        // the field: "158   " gives 158.
        at += 128 * static_cast<std::size_t>(std::stol(file.substr(at + 116, 6)));
    }
    return offsets;
}

// Fixture for the tests that need an open packet. It sets up the real zip, and a test that wants
// another archiver or other arguments writes those settings itself before it packs.
class ReplyPacketTest : public PacketTest {
protected:
    // The option -j makes zip store the bare file name without its directories.
    ReplyPacketTest() {
        settings::Write(settings::Pkzip, Which("zip"));
        settings::Write(settings::PkzipArgs, "-j");
    }

    // A packet of MYBBS with conferences 1 and 300, in packets().
    std::unique_ptr<MessageData> Board(const std::string& bbsId = "MYBBS") {
        // The first conference added becomes area 0 and the second area 1, so AddReply(1, ...) on
        // this packet writes to conference 300. A second call opens a further model on the same
        // packet, which several tests use to read back what the first one left on disk.
        return Open(PacketBuilder(bbsId).Conference(1, "Main").Conference(300, "Big"));
    }

    // Queued replies live in an area of their own beside the conferences. Its index is asked of
    // the model, since it depends on the packet.
    static int Replies(const MessageData& model) { return model.Areas().RepliesArea(); }
};

TEST(ReplyFileStemTest, KeepsOrdinaryIdentifiersAndReplacesEveryOtherByte) {
    // Letters, digits, '-' and '_' stay, and another byte becomes one '_', so the length is kept:
    // the seven bytes of "../../x" give "______x". Only the empty identifier gets a name of its
    // own. The row with the null byte passes its length of 3, because the literal alone would end
    // at the null.
    const std::pair<std::string, std::string> cases[] = {
        {"MYBBS", "MYBBS"},
        {"my-BBS_9", "my-BBS_9"},
        {"../../x", "______x"},
        {"a/b", "a_b"},
        {"..", "__"},
        {std::string("a\0b", 3), "a_b"},
        {"\x01\t\n\x7F", "____"},
        {"B\x8E" "S x", "B_S_x"},  // CP437 and blanks
        {"", "NOBBSID"},
    };
    for (const auto& [id, stem] : cases) EXPECT_EQ(packet::ReplyFileStem(id), stem) << id;
}

TEST(ReplyDirectoryTest, SettingElsePacketDirectoryElseCurrentDirectory) {
    // The setting wins even when the packet lies elsewhere. Without it the packet's own directory
    // counts, and the last two rows are its edge cases: a packet in the root directory gives "/",
    // and a bare file name has no directory part, so the current directory stands in.
    const struct {
        std::string setting, packet;
        fs::path directory;
    } cases[] = {
        {"/qwk/rep", "/qwk/MYBBS.QWK", "/qwk/rep"},
        {"", "/qwk/MYBBS.QWK", "/qwk"},
        {"", "/MYBBS.QWK", "/"},
        {"", "MYBBS.QWK", fs::current_path()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(packet::ReplyDirectoryFor(c.setting, c.packet), c.directory) << c.setting << " " << c.packet;
    }
    // An absolute path still names the same directory if the current directory changes later; an
    // empty or relative one would not.
    EXPECT_TRUE(packet::ReplyDirectoryFor("", "MYBBS.QWK").is_absolute());
}

TEST_F(ReplyPacketTest, ReplyFilesGoToTheSettingOrBesideThePacket) {
    // Both passes share one home directory, so the second must write the empty setting to undo
    // what the first one set.
    for (const bool withSetting : {true, false}) {
        SCOPED_TRACE(withSetting ? "ReplyPackets set" : "ReplyPackets empty");
        const fs::path directory = withSetting ? home_ / "rep" : packets();
        fs::create_directories(directory);
        settings::Write(settings::ReplyPackets, withSetting ? directory.string() : "");
        {
            // The model lives in this inner block because the listing below must see the directory
            // after its destructor ran: that is when the reply message file of a successful pack
            // goes away.
            auto model = Board();
            EXPECT_EQ(model->Replies().ReplyMessagePath(), directory / "MYBBS.MSG");
            EXPECT_EQ(model->Replies().ReplyPacketPath(), directory / "MYBBS.REP");
            // The arguments run area, private flag, reference number, sender, recipient, subject,
            // text. Sender comes before recipient, the reverse of their order in the message
            // header.
            ASSERT_TRUE(model->Replies().AddReply(0, false, 0, "Jane", "John", "Hi", "text"));
            const packet::WriteReplyResult result = model->Replies().WriteReplyFile();
            ASSERT_TRUE(result.status.ok()) << result.status.message();
            EXPECT_EQ(result.written, 1);
            EXPECT_EQ(result.path, directory / "MYBBS.MSG");
            EXPECT_EQ(model->Replies().GetReplyFile(), result.path);
            // A good status here says only that the packing has started. Whether it worked is
            // known after FinishPacking(), from Packing().Succeeded().
            ASSERT_TRUE(model->Replies().PackReplies().ok());
            FinishPacking(*model);
            EXPECT_TRUE(model->Replies().Packing().Succeeded()) << model->Replies().Packing().Status().message();
        }
        // Only the reply packet stays, and nothing else (no temporary file).
        std::vector<std::string> names;
        // Directory iteration has no fixed order, so the names are sorted before they are
        // compared. A leftover MYBBS.MSG or temporary file would show up as an extra name.
        for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        const std::vector<std::string> expected =
            withSetting ? std::vector<std::string>{"MYBBS.REP"} : std::vector<std::string>{"MYBBS.QWK", "MYBBS.REP"};
        EXPECT_EQ(names, expected);
    }
}

TEST_F(ReplyPacketTest, NoReplyWritesNothing) {
    const fs::path earlier = packets() / "MYBBS.REP";
    auto model = Board();
    // Stands for the reply packet of an earlier session. With an empty queue neither writing nor
    // packing may touch it, which the last check of this test reads back.
    std::ofstream(earlier) << "earlier replies";
    const packet::WriteReplyResult result = model->Replies().WriteReplyFile();
    EXPECT_EQ(result.written, 0);
    // `written` is 0 after a failure too, so NothingToWrite() is what tells an empty queue from an
    // error.
    EXPECT_TRUE(result.NothingToWrite());
    EXPECT_FALSE(fs::exists(packets() / "MYBBS.MSG"));
    EXPECT_TRUE(model->Replies().GetReplyFile().empty());
    EXPECT_FALSE(model->Replies().PackReplies().ok()) << "nothing to pack";
    EXPECT_EQ(ReadFile(earlier), "earlier replies");
}

// Each change of the queue is on disk at once: what a second model reads back
// from the reply message file is the queue as it stands after the change.
TEST_F(ReplyPacketTest, EverySaveEditAndDeletionIsKeptInTheReplyMessageFileAtOnce) {
    auto model = Board();
    const fs::path file = packets() / "MYBBS.MSG";
    // Reads the file through a fresh model, so the result comes from the disk and not from the
    // queue in memory. The strings are copied out before that model goes. A failed read gives an
    // empty list, which fails the comparison wherever replies are expected.
    auto onDisk = [&] {
        std::vector<std::string> found;
        auto reader = Board();
        if (!reader->Replies().ReadOldReplies(file).ok()) return found;
        const packet::AreaRecord* replies = reader->Areas().GetArea(Replies(*reader));
        // The records form a linked list in queue order, so the comparison also checks that order.
        // Subjects come padded to the header's width and are trimmed here, while the texts keep
        // their block padding.
        for (const packet::MessageHeader* r = replies->First; r != nullptr; r = r->Next)
            found.push_back(std::string(platform::TrimEnd(r->Subject.str())) + "/" + reader->MessageText(r));
        return found;
    };
    using Queue = std::vector<std::string>;
    ASSERT_TRUE(model->Replies().AddReply(0, false, 0, "Jane", "John", "One", "first"));
    ASSERT_TRUE(model->Replies().AddReply(0, false, 0, "Jane", "John", "Two", "second"));
    // One call keeps both replies added so far, because the file holds the whole queue and not
    // just the latest change.
    ASSERT_TRUE(model->Replies().KeepQueued().ok());
    // The parentheses around Queue{...} keep the preprocessor from taking the comma between the
    // two entries for a new macro argument.
    EXPECT_EQ(onDisk(), (Queue{"One/" + BlockPadded("first"), "Two/" + BlockPadded("second")}));

    // Replies are edited and deleted by number. The number stays valid through ReplaceReply, which
    // is why the same value serves for the deletion further down.
    const std::int32_t first = model->Areas().GetArea(Replies(*model))->First->Number;
    ASSERT_TRUE(model->Replies().ReplaceReply(first, 0, false, "Jane", "John", "One again", "edited"));
    ASSERT_TRUE(model->Replies().KeepQueued().ok());
    // The edited reply keeps its place in front of the second one; it is not removed and appended
    // again.
    EXPECT_EQ(onDisk(), (Queue{"One again/" + BlockPadded("edited"), "Two/" + BlockPadded("second")}));

    model->DeleteMessage(Replies(*model), first);
    ASSERT_TRUE(model->Replies().KeepQueued().ok());
    EXPECT_EQ(onDisk(), Queue{"Two/" + BlockPadded("second")});

    // The number is read anew, since the reply now at the head of the list is the second one.
    model->DeleteMessage(Replies(*model), model->Areas().GetArea(Replies(*model))->First->Number);
    ASSERT_TRUE(model->Replies().KeepQueued().ok());
    // Checks the file itself, because onDisk() would return an empty list for a missing file as
    // well as for one without replies.
    EXPECT_FALSE(fs::exists(file)) << "no reply left: none comes back at the next start";

    // A packet open read-only writes nothing, and leaves what is there.
    std::ofstream(file) << "another program's";
    auto readOnly = Board();
    // This queue is empty, and an empty queue has just been seen to remove the file. Read-only
    // must therefore stop the deletion as well as the writing, yet KeepQueued() still reports
    // success.
    readOnly->Replies().SetReadOnly();
    EXPECT_TRUE(readOnly->Replies().KeepQueued().ok());
    EXPECT_EQ(ReadFile(file), "another program's");
}

TEST_F(ReplyPacketTest, HeaderAndTextBlocksByteByByte) {
    // The block count is the header plus the text rounded up to whole blocks: 0 bytes give 1, 128
    // give 2, 129 give 3 and 1 gives 2. The reference field holds eight characters, so INT32_MIN,
    // eleven characters long as -2147483648, is cut to "-2147483".
    const struct Case {
        const char* name;
        int area;  // 0: conference 1, 1: conference 300 (the builder's packet)
        bool isPrivate;
        std::int32_t reference;
        std::size_t textLength;
        char status;
        const char* number;      // bytes 1 to 7
        const char* referenceField;  // bytes 108 to 115
        const char* blockCount;  // bytes 116 to 121
        const char* conference;  // bytes 123 and 124
    } cases[] = {
        {"empty text, new, public", 0, false, 0, 0, ' ', "5      ", "        ", "1     ", "\x05\x00"},
        {"128 characters, reply to 815, private", 0, true, 815, 128, '+', "5      ", "815     ", "2     ", "\x05\x00"},
        {"129 characters, conference 300", 1, false, 0, 129, ' ', "300    ", "        ", "3     ", "\x2C\x01"},
        {"public; a long number is cut", 1, false, INT32_MIN, 1, ' ', "300    ", "-2147483",
         "2     ", "\x2C\x01"},
    };
    // Area 0 is conference 5 in this packet. The conference number goes out twice, as decimal text
    // in bytes 1 to 7 and as a little-endian 16-bit value in bytes 123 and 124: 300 is 0x012C,
    // hence 2C 01.
    auto model = Open(PacketBuilder("MYBBS").Conference(5, "Five").Conference(300, "Big"));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ASSERT_TRUE(model->Replies().AddReply(c.area, c.isPrivate, c.reference, "Jane Roe", "John Doe",
                                    "Case " + std::to_string(i), Text(c.textLength)));
    }
    const packet::WriteReplyResult result = model->Replies().WriteReplyFile();
    // `written` is 1 although four replies are queued: it counts the file and not the replies in
    // it.
    ASSERT_EQ(result.written, 1) << result.status.message();
    const std::string file = ReadFile(result.path);

    ASSERT_GE(file.size(), 128u);
    // The first block is the board's identifier and blanks only; the first reply header follows at
    // 128.
    EXPECT_EQ(file.substr(0, 128), Padded("MYBBS", 128));
    std::size_t at = 128;
    // The queued records supply the date and time for the expected headers, since AddReply() sets
    // those itself and the test cannot know them beforehand.
    const auto records = List(*model, Replies(*model));
    ASSERT_EQ(records.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Starting from blanks means that a byte not filled in below must be blank in the file
        // too, such as bytes 96 to 107 and byte 127.
        std::string header(128, ' ');
        // Replaces as many bytes as it puts in, so the header stays 128 bytes long and the later
        // offsets stay right.
        auto put = [&](std::size_t offset, std::string_view bytes) { header.replace(offset, bytes.size(), bytes); };
        put(0, std::string(1, c.status));
        put(1, c.number);
        put(8, records[i]->Date.view());
        put(16, records[i]->Time.view());
        // To, From and Subject are 25 bytes wide and follow each other at 21, 46 and 71. Swapping
        // the first two is the easiest mistake to make here, as AddReply() takes the sender first.
        put(21, "John Doe");
        put(46, "Jane Roe");
        put(71, "Case " + std::to_string(i));
        put(108, c.referenceField);
        put(116, c.blockCount);
        put(122, "\xE1");
        // The length of 2 is given because the high byte of conference 5 is null; a view made from
        // the pointer alone would end before it.
        put(123, std::string_view(c.conference, 2));
        put(125, std::string_view("\x01\x00", 2));
        // Stops the test on a short file, where substr() would throw once `at` lies past the end.
        ASSERT_LE(at + 128, file.size());
        EXPECT_EQ(file.substr(at, 128), header);
        at += 128;
        // For the empty text this is an empty string, so `at` does not move and the next header
        // must follow directly.
        const std::string text = BlockPadded(Text(c.textLength));
        EXPECT_EQ(file.substr(at, text.size()), text);
        at += text.size();
    }
    // Nothing may follow the last text block. The four cases take 1 + 2 + 3 + 2 blocks, which with
    // the identifier block makes 9 blocks or 1,152 bytes.
    EXPECT_EQ(at, file.size());
}

TEST_F(ReplyPacketTest, RoundTripThroughZipAndUnzip) {
    struct Reply {
        int area;
        bool isPrivate;
        std::int32_t reference;
        std::string from, to, subject, text;
    };
    // The rows cover a private reply with several lines, an empty text in the second conference,
    // and a text of many blocks from a sender written in lower case.
    const std::vector<Reply> replies = {
        {0, true, 815, "Jane Roe", "John Doe", "Re: Hello", packetbuilder::JoinLines({"Hi", "there"})},
        {1, false, 0, "Jane Roe", "ALL", "Empty", ""},
        // Longer than the compose dialog ever writes: 157 text blocks.
        {0, false, 7, "jane roe", "Sysop", "Long", Text(20'000, 'a')},
    };
    // Copies of the fields that the reply gets when it is queued. The records die with the first
    // model, so pointers to them could not be compared with what the second model reads.
    struct Kept {
        char status;
        packet::InlineText<8> date;
        packet::InlineText<5> time;
        std::int32_t reference;
        std::uint16_t conference;
    };
    std::string firstFile;
    std::vector<Kept> written;
    {
        auto model = Board();
        for (const Reply& r : replies) {
            ASSERT_TRUE(model->Replies().AddReply(r.area, r.isPrivate, r.reference, r.from, r.to, r.subject, r.text));
        }
        for (const MessageHeader* r : List(*model, Replies(*model))) {
            written.push_back({r->Status, r->Date, r->Time, r->ReferenceNumber, r->Conference});
        }
        const packet::WriteReplyResult result = model->Replies().WriteReplyFile();
        ASSERT_EQ(result.written, 1) << result.status.message();
        // Must be read while the model lives: after a successful pack its destructor removes the
        // file.
        firstFile = ReadFile(result.path);
        ASSERT_TRUE(model->Replies().PackReplies().ok());
        FinishPacking(*model);
        ASSERT_TRUE(model->Replies().Packing().Succeeded()) << model->Replies().Packing().Status().message();
    }
    EXPECT_FALSE(fs::exists(packets() / "MYBBS.MSG")) << "the packed file goes with the model";
    // The third header lies at 512: the first reply takes two blocks from 128 and the empty one a
    // single block at 384. 20,000 bytes need 157 text blocks (156 x 128 is 19,968), and the header
    // makes 158.
    EXPECT_EQ(firstFile.substr(HeaderOffsets(firstFile).at(2) + 116, 6), "158   ");

    auto model = Board();
    ASSERT_TRUE(fs::exists(model->Replies().ReplyPacketPath()));
    ASSERT_TRUE(model->Replies().UnpackOldReplies(model->Replies().ReplyPacketPath()).ok());
    // UnpackOldReplies() only starts the unpacking. The message file can be looked for once the
    // child has ended.
    model->Replies().OldRepliesUnpacking().Child()->WaitForEnd();
    EXPECT_TRUE(model->Replies().OldRepliesUnpacking().Ended());
    ASSERT_TRUE(model->Replies().FindOldReplyMessage().has_value());
    // Found without regard to case, as another program may have named it.
    const fs::path own = model->Replies().FindOldReplyMessage()->parent_path();
    // From here on the file has a lower-case name, so the next search succeeds only if it ignores
    // case. It must also return the name as it stands on disk, or reading would fail on a
    // case-sensitive file system.
    fs::rename(*model->Replies().FindOldReplyMessage(), own / "mybbs.msg");
    const auto unpacked = model->Replies().FindOldReplyMessage();
    ASSERT_TRUE(unpacked.has_value());
    EXPECT_EQ(*unpacked, own / "mybbs.msg");
    // A file that is not there must give an error and leave the queue empty, so that the real read
    // after it starts from nothing.
    EXPECT_FALSE(model->Replies().ReadOldReplies(model->CopyTempDir() / "NONE.MSG").ok());
    EXPECT_EQ(model->Areas().GetMessageCount(Replies(*model)), 0);
    ASSERT_TRUE(model->Replies().ReadOldReplies(*unpacked).ok());

    const auto read = List(*model, Replies(*model));
    ASSERT_EQ(read.size(), replies.size());
    // Reading old replies selects none of them.
    EXPECT_EQ(model->Cursors().CurrentMessage(Replies(*model)), nullptr);
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        const MessageHeader& r = *read[i];
        const Kept& w = written[i];
        EXPECT_EQ(r.Status, w.status);
        // Numbers count from 0 and positions from 1, both in file order.
        EXPECT_EQ(r.Number, static_cast<std::int32_t>(i));
        EXPECT_EQ(r.Position, static_cast<std::int32_t>(i + 1));
        EXPECT_EQ(r.Date, w.date);
        EXPECT_EQ(r.Time, w.time);
        // The record holds To and From in lower case at the full 25 characters; the spelling from
        // the file is available through WrittenTo() and WrittenFrom().
        EXPECT_EQ(r.To.view(), Lower(Padded(replies[i].to, 25)));
        EXPECT_EQ(r.From.view(), Lower(Padded(replies[i].from, 25)));
        EXPECT_EQ(r.WrittenTo(), Padded(replies[i].to, 25));
        EXPECT_EQ(r.WrittenFrom(), Padded(replies[i].from, 25));
        EXPECT_EQ(r.Subject.view(), Padded(replies[i].subject, 25));
        EXPECT_EQ(r.ReferenceNumber, w.reference);
        EXPECT_EQ(r.Conference, w.conference);
        // The file stores no text length, only blocks, so the padding blanks cannot be told from
        // text and come back with it.
        EXPECT_EQ(model->MessageText(&r), BlockPadded(replies[i].text));
    }

    // Written again, every byte is kept: To and From go out as they were written.
    const packet::WriteReplyResult again = model->Replies().WriteReplyFile();
    ASSERT_EQ(again.written, 1) << again.status.message();
    // This covers the date and time too: they must be those of the first writing and not of the
    // second.
    EXPECT_EQ(ReadFile(again.path), firstFile);
}

// A packet with TOREADER.EXT is QWKE: a To or Subject longer than the header
// holds goes to the board as kludge lines at the top of the text, and reading
// the reply packet back makes them the long fields again. Without
// TOREADER.EXT the same reply is written exactly as the header format says.
TEST_F(ReplyPacketTest, LongFieldsTravelAsKludgeLinesInQwkePacketsOnly) {
    const std::string to = "Somebody With A Very Long Name Indeed";        // 37
    const std::string subject = "A subject of well over twenty-five characters";  // 45
    const std::string text = packetbuilder::JoinLines({"Hello", "there"});
    const std::string header25 = Padded(to.substr(0, 25), 25);
    // Writes and packs one reply and returns the message file's bytes. The checks inside are
    // EXPECT_ because the ASSERT_ macros return without a value, which a lambda that returns a
    // string does not allow.
    auto write = [&](bool qwke) {
        PacketBuilder builder("MYBBS");
        builder.Conference(1, "Main");
        if (qwke) builder.ToReader({"AREA 1 aX"});
        auto model = Open(builder);
        EXPECT_EQ(model->IsQwke(), qwke);
        EXPECT_TRUE(model->Replies().AddReply(0, false, 0, "Jane Roe", to, subject, text));
        const MessageHeader* reply = List(*model, Replies(*model)).at(0);
        EXPECT_EQ(reply->To.view(), to.substr(0, 25)) << "the header keeps the 25-character cut";
        // The long fields are kept in the model with or without QWKE; the kind of packet decides
        // only what is written.
        EXPECT_EQ(model->LongTo(reply), to);
        EXPECT_EQ(model->LongSubject(reply), subject);
        const packet::WriteReplyResult result = model->Replies().WriteReplyFile();
        EXPECT_EQ(result.written, 1) << result.status.message();
        const std::string file = ReadFile(result.path);
        EXPECT_TRUE(model->Replies().PackReplies().ok());
        FinishPacking(*model);
        EXPECT_TRUE(model->Replies().Packing().Succeeded()) << model->Replies().Packing().Status().message();
        return file;
    };
    const std::string plain = write(false);
    // One block each for the identifier, the header and the short text.
    ASSERT_EQ(plain.size(), 128u * 3);
    EXPECT_EQ(plain.substr(128 + 21, 25), header25);
    EXPECT_EQ(plain.substr(128 + 71, 25), subject.substr(0, 25));
    EXPECT_EQ(plain.substr(256), BlockPadded(text)) << "no kludge lines without QWKE";

    const std::string qwke = write(true);
    // 75 bytes from offset 21 span To, From and Subject together.
    EXPECT_EQ(qwke.substr(128 + 21, 75), plain.substr(128 + 21, 75)) << "the same 25-character header fields";
    EXPECT_EQ(qwke.substr(128 + 116, 6), "2     ");
    // 0xE3 ends a line in the message text. The second one after the subject is an empty line that
    // closes the kludges and keeps the user's first line apart from them.
    const std::string kludges = "To: " + to + "\xE3" + "Subject: " + subject + "\xE3\xE3";
    EXPECT_EQ(qwke.substr(256), BlockPadded(kludges + text));

    // Back through the real unzip: the long fields again, the text without its kludges.
    auto model = Open(PacketBuilder("MYBBS").Conference(1, "Main").ToReader({"AREA 1 aX"}));
    // The reply packet on disk is the one from write(true), as that call came last. Swapping the
    // two calls above would leave a packet without kludge lines here.
    ASSERT_TRUE(model->Replies().UnpackOldReplies(model->Replies().ReplyPacketPath()).ok());
    model->Replies().OldRepliesUnpacking().Child()->WaitForEnd();
    ASSERT_TRUE(model->Replies().FindOldReplyMessage().has_value());
    ASSERT_TRUE(model->Replies().ReadOldReplies(*model->Replies().FindOldReplyMessage()).ok());
    const MessageHeader* reply = List(*model, Replies(*model)).at(0);
    EXPECT_EQ(model->LongTo(reply), to);
    EXPECT_EQ(model->LongSubject(reply), subject);
    // What remains is the rest of the block, 128 - 98 = 30 bytes, and not a text padded to a full
    // block of its own.
    EXPECT_EQ(model->MessageText(reply), BlockPadded(kludges + text).substr(kludges.size()));
    const packet::WriteReplyResult again = model->Replies().WriteReplyFile();
    ASSERT_EQ(again.written, 1);
    // With the 98 bytes of kludges put back, the 30 bytes of text fill exactly one block again.
    // Kludge lines left in the text as well would appear twice here.
    EXPECT_EQ(ReadFile(again.path).substr(256), qwke.substr(256)) << "the round trip keeps the long fields once";
}

// A sender longer than the header holds (an alias from TOREADER.EXT) goes as
// a "From:" line between the To and Subject lines, and comes back from the
// reply packet as the long From; a short one adds no line.
TEST_F(ReplyPacketTest, ALongSenderTravelsAsAFromKludgeLine) {
    const std::string alias = "Rawhide, Rider of the Western Boards";  // 36
    const std::string to = "Somebody With A Very Long Name Indeed";   // 37
    const std::string text = packetbuilder::JoinLines({"Howdy"});
    // "Bob" fits the header, so the first case has a From line alone; the second shows the order
    // To, then From. The line end stands in a literal apart from "From:" because F is a hex digit
    // and would be read as part of the \xE3 escape.
    const struct Case {
        std::string to, kludges;
    } cases[] = {
        {"Bob", "From: " + alias + "\xE3\xE3"},
        {to, "To: " + to + "\xE3" + "From: " + alias + "\xE3\xE3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        {
            auto model = Open(PacketBuilder("MYBBS").Conference(1, "Main").ToReader({"ALIAS " + alias, "AREA 1 aH"}));
            ASSERT_TRUE(model->Replies().AddReply(0, false, 0, alias, c.to, "Short", text));
            const MessageHeader* reply = List(*model, Replies(*model)).at(0);
            EXPECT_EQ(reply->From.view(), alias.substr(0, 25));
            // The header field above is cut to 25 characters, so the whole alias can come only
            // from the long field.
            EXPECT_EQ(model->LongFrom(reply), alias);
            const packet::WriteReplyResult result = model->Replies().WriteReplyFile();
            ASSERT_EQ(result.written, 1) << result.status.message();
            const std::string file = ReadFile(result.path);
            EXPECT_EQ(file.substr(128 + 46, 25), alias.substr(0, 25));
            // Compares to the end of the file, so an extra kludge line for the short recipient or
            // subject would fail here.
            EXPECT_EQ(file.substr(256), BlockPadded(c.kludges + text));
            ASSERT_TRUE(model->Replies().PackReplies().ok());
            FinishPacking(*model);
            ASSERT_TRUE(model->Replies().Packing().Succeeded()) << model->Replies().Packing().Status().message();
        }
        // A new model, opened after the first one is gone, so the alias can only have come from
        // the reply packet.
        auto model = Open(PacketBuilder("MYBBS").Conference(1, "Main").ToReader({"ALIAS " + alias, "AREA 1 aH"}));
        ASSERT_TRUE(model->Replies().UnpackOldReplies(model->Replies().ReplyPacketPath()).ok());
        model->Replies().OldRepliesUnpacking().Child()->WaitForEnd();
        ASSERT_TRUE(model->Replies().FindOldReplyMessage().has_value());
        ASSERT_TRUE(model->Replies().ReadOldReplies(*model->Replies().FindOldReplyMessage()).ok());
        const MessageHeader* reply = List(*model, Replies(*model)).at(0);
        EXPECT_EQ(model->LongFrom(reply), alias);
        // A recipient without a kludge line is answered from the header field, which is padded to
        // 25 characters, while a long one comes back without padding.
        EXPECT_EQ(model->LongTo(reply), c.to.size() > 25 ? c.to : Padded(c.to, 25));
        EXPECT_EQ(model->MessageText(reply).substr(0, text.size()), text) << "the kludge lines are not text";
        const packet::WriteReplyResult again = model->Replies().WriteReplyFile();
        ASSERT_EQ(again.written, 1);
        // The long sender survives a second writing with the same lines in the same order, once
        // each.
        EXPECT_EQ(ReadFile(again.path).substr(256), BlockPadded(c.kludges + text));
    }
    // Without QWKE only the header's 25 characters go.
    auto model = Open(PacketBuilder("MYBBS").Conference(1, "Main"));
    // The packet has no TOREADER.EXT now, so the same long alias must add nothing to the text.
    ASSERT_TRUE(model->Replies().AddReply(0, false, 0, alias, "Bob", "Short", text));
    const packet::WriteReplyResult result = model->Replies().WriteReplyFile();
    ASSERT_EQ(result.written, 1);
    EXPECT_EQ(ReadFile(result.path).substr(256), BlockPadded(text));
}

// An old reply read back and written again without an edit is the same reply,
// whatever its kludge lines hold: a field longer than the reader keeps stays in
// the text, and one it keeps goes back as the same line.
TEST_F(ReplyPacketTest, AnOldReplyGoesBackAsItCameWhateverItsKludgeLinesHold) {
    const std::string body = packetbuilder::JoinLines({"Hello", "there"});
    const std::string huge(1100, 'x');
    const std::string kept(1024, 'k');
    // The rows put an oversized line alone, as To or as Subject, and behind a To line of ordinary
    // length. In the mixed row one line may become a long field while the other stays in the text,
    // and writing must still join them in the old order.
    const struct Case {
        const char* name;
        std::string kludges;
    } cases[] = {
        {"a Subject line of 1,100 bytes", "Subject: " + huge + "\xE3\xE3"},
        {"a To line of 1,100 bytes", "To: " + huge + "\xE3\xE3"},
        {"a long To and a Subject of 1,100 bytes",
         "To: Somebody With A Very Long Name Indeed\xE3Subject: " + huge + "\xE3\xE3"},
        {"a Subject line of 1,024 bytes", "Subject: " + kept + "\xE3\xE3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path old = home_ / "old" / "MYBBS.MSG";
        fs::create_directories(old.parent_path());
        {
            // The stream is a temporary and closes at the end of this statement, so ReadFile()
            // below sees the complete file.
            std::ofstream(old, std::ios::binary)
                << packetbuilder::ReplyPacketBuilder("MYBBS")
                       .Reply(1, {.to = "SYSOP", .from = "JOHN DOE", .subject = "Short", .text = c.kludges + body})
                       .MessageFile();
        }
        const std::string before = ReadFile(old);
        auto model = Open(PacketBuilder("MYBBS").Conference(1, "Main").ToReader({"AREA 1 aX"}));
        ASSERT_TRUE(model->IsQwke());
        // The message file is read directly, without an archive. It lies in a directory of its
        // own, so writing the reply again leaves it alone.
        ASSERT_TRUE(model->Replies().ReadOldReplies(old).ok());
        const packet::WriteReplyResult again = model->Replies().WriteReplyFile();
        ASSERT_EQ(again.written, 1) << again.status.message();
        const std::string after = ReadFile(again.path);
        // For the 1,100-byte subject the kludges are 9 + 1,100 + 2 = 1,111 bytes, which with the
        // body fill 9 text blocks, so both files must say 10. A cut or doubled line would change
        // the count or the text.
        EXPECT_EQ(after.substr(128 + 116, 6), before.substr(128 + 116, 6)) << "the same block count";
        EXPECT_EQ(after.substr(256), before.substr(256)) << "the same text, its kludge lines whole";
    }
}

// Lines the user wrote that look like kludges stay text through a round trip.
TEST_F(ReplyPacketTest, AUsersOwnToLineIsNeverTakenForAKludge) {
    // A "To:" line followed by an empty line has the very shape of a kludge section. The recipient
    // and subject are short, so no real kludge line is due, and what the user typed must not be
    // taken for one.
    const std::string text = packetbuilder::JoinLines({"To: Bob", "", "Hello Bob"});
    {
        auto model = Open(PacketBuilder("MYBBS").Conference(1, "Main").ToReader({"AREA 1 aX"}));
        ASSERT_TRUE(model->Replies().AddReply(0, false, 0, "Jane Roe", "Bob", "Short", text));
        ASSERT_EQ(model->Replies().WriteReplyFile().written, 1);
        ASSERT_TRUE(model->Replies().PackReplies().ok());
        FinishPacking(*model);
        ASSERT_TRUE(model->Replies().Packing().Succeeded()) << model->Replies().Packing().Status().message();
    }
    auto model = Open(PacketBuilder("MYBBS").Conference(1, "Main").ToReader({"AREA 1 aX"}));
    ASSERT_TRUE(model->Replies().UnpackOldReplies(model->Replies().ReplyPacketPath()).ok());
    model->Replies().OldRepliesUnpacking().Child()->WaitForEnd();
    ASSERT_TRUE(model->Replies().FindOldReplyMessage().has_value());
    ASSERT_TRUE(model->Replies().ReadOldReplies(*model->Replies().FindOldReplyMessage()).ok());
    // Comparing the whole text shows that both the "To:" line and the empty line after it are
    // still there.
    EXPECT_EQ(model->MessageText(List(*model, Replies(*model)).at(0)), BlockPadded(text));
}

TEST_F(ReplyPacketTest, HostileIdentifierStaysInsideTheDirectories) {
    // Two levels below the test's own directory, so that an escape would land in it.
    const fs::path directory = home_ / "one" / "two";
    fs::create_directories(directory);
    settings::Write(settings::ReplyPackets, directory.string());
    // Used as a path, "../../x" would lead from home_/one/two to files named x in home_, which is
    // where the test looks for strays after packing.
    auto model = Board("../../x");
    // The model keeps the identifier as the packet gives it. Only the file names use the replaced
    // form, so the first block of the message file can still carry the real one.
    ASSERT_EQ(model->GetBbsId(), "../../x");
    EXPECT_EQ(model->Replies().ReplyMessagePath(), directory / "______x.MSG");
    EXPECT_EQ(model->Replies().ReplyPacketPath(), directory / "______x.REP");
    EXPECT_EQ(model->Replies().OldReplyMessageName(), "______x.MSG");
    ASSERT_TRUE(model->Replies().AddReply(0, false, 0, "Jane", "John", "Hi", "text"));
    const packet::WriteReplyResult result = model->Replies().WriteReplyFile();
    ASSERT_EQ(result.written, 1) << result.status.message();
    EXPECT_EQ(result.path, directory / "______x.MSG");
    // The board still finds its own name in block 1.
    EXPECT_EQ(ReadFile(result.path).substr(0, 8), "../../x ");
    ASSERT_TRUE(model->Replies().PackReplies().ok());
    FinishPacking(*model);
    EXPECT_TRUE(model->Replies().Packing().Succeeded()) << model->Replies().Packing().Status().message();
    EXPECT_TRUE(fs::exists(directory / "______x.REP"));
    for (const char* outside : {"x.MSG", "x.REP"}) EXPECT_FALSE(fs::exists(home_ / outside)) << outside;

    // The archive entry has the replaced name as well, so reading back must look for that name and
    // not for the raw identifier.
    ASSERT_TRUE(model->Replies().UnpackOldReplies(model->Replies().ReplyPacketPath()).ok());
    model->Replies().OldRepliesUnpacking().Child()->WaitForEnd();
    const auto unpacked = model->Replies().FindOldReplyMessage();
    ASSERT_TRUE(unpacked.has_value());
    EXPECT_EQ(unpacked->filename(), "______x.MSG");
    EXPECT_EQ(unpacked->parent_path().parent_path(), tmp()) << "a fresh directory of its own in tmp";
    EXPECT_NE(unpacked->parent_path(), model->CopyTempDir());
}

TEST_F(ReplyPacketTest, UnwritableReplyFileReportsWhyAndDeletesNothing) {
    // `prepare` builds the obstacle and returns the directory for the setting, and `reason` is the
    // system's own error text, which must reach the user. The last case also has an earlier reply
    // packet that must survive.
    const struct {
        const char* name;
        std::function<fs::path(const fs::path&)> prepare;  // makes the reply directory; returns it
        const char* reason;
    } cases[] = {
        {"missing directory", [](const fs::path& base) { return base / "missing"; }, "No such file or directory"},
        {"a file in place of the directory",
         [](const fs::path& base) {
             std::ofstream(base / "plain") << "not a directory";
             return base / "plain";
         },
         "Not a directory"},
        {"a directory in place of the reply message file",
         [](const fs::path& base) {
             fs::create_directories(base / "rep" / "MYBBS.MSG");
             std::ofstream(base / "rep" / "MYBBS.REP") << "earlier replies";
             return base / "rep";
         },
         "Is a directory"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A numbered base directory for each case, so that one case's obstacles do not show up in
        // the next one's snapshot.
        const fs::path base = home_ / ("case" + std::to_string(n++));
        fs::create_directories(base);
        const fs::path directory = c.prepare(base);
        settings::Write(settings::ReplyPackets, directory.string());
        // Lists everything below `base` with its contents, directories included, and sorts it
        // because the iteration order is not fixed. For the missing directory the list is empty
        // and must stay so: the program may not create it.
        const auto before = [&] {
            std::vector<std::pair<std::string, std::string>> files;
            for (const auto& e : fs::recursive_directory_iterator(base)) {
                files.emplace_back(e.path().string(), e.is_regular_file() ? ReadFile(e.path()) : "<dir>");
            }
            std::sort(files.begin(), files.end());
            return files;
        };
        const auto original = before();
        {
            auto model = Board();
            ASSERT_TRUE(model->Replies().AddReply(0, false, 0, "Jane", "John", "Hi", "text"));
            const packet::WriteReplyResult result = model->Replies().WriteReplyFile();
            EXPECT_EQ(result.written, 0);
            // A failure and an empty queue both give 0 written, so the two flags must tell them
            // apart.
            EXPECT_TRUE(result.Failed());
            EXPECT_FALSE(result.NothingToWrite());
            EXPECT_NE(result.status.message().find((directory / "MYBBS.MSG").string()), std::string::npos)
                << result.status.message();
            EXPECT_NE(result.status.message().find(c.reason), std::string::npos) << result.status.message();
            // No path is remembered for a file that was not written, so a later pack cannot pick
            // it up.
            EXPECT_TRUE(model->Replies().GetReplyFile().empty());
            EXPECT_EQ(model->Areas().GetMessageCount(Replies(*model)), 1) << "the reply is still there to save again";
        }
        // Taken after the model is gone, so that its destructor is covered too: it must not remove
        // anything after a failed write.
        EXPECT_EQ(before(), original) << "nothing created, changed or deleted";
    }
}

TEST_F(ReplyPacketTest, StoresTheReplyFileAtTheArchiveRootWhateverTheArguments) {
    for (const char* arguments : {"", "-j", "-q -9"}) {
        SCOPED_TRACE(arguments);
        settings::Write(settings::PkzipArgs, arguments);
        auto model = Board();
        ASSERT_TRUE(model->Replies().AddReply(0, false, 0, "Jane", "John", "Hi", "text"));
        ASSERT_EQ(model->Replies().WriteReplyFile().written, 1);
        ASSERT_TRUE(model->Replies().PackReplies().ok());
        FinishPacking(*model);
        EXPECT_TRUE(model->Replies().Packing().Succeeded()) << model->Replies().Packing().Status().message();
        // The archive is named by its full path and the message file by its bare name, which is
        // why the entry lies at the root even without -j. Empty arguments leave two blanks in a
        // row in the command line.
        EXPECT_EQ(model->Replies().Packing().CommandLine(), Which("zip") + " " + arguments + " " +
                                                (packets() / "MYBBS.REP").string() + " MYBBS.MSG");
        // unzip -Z1 prints the bare entry names, one to a line. fgets() keeps the line end, hence
        // the "\n" in the comparison.
        FILE* list = ::popen(("unzip -Z1 " + (packets() / "MYBBS.REP").string()).c_str(), "r");
        char name[256] = {};
        ASSERT_NE(std::fgets(name, sizeof name, list), nullptr);
        ::pclose(list);
        EXPECT_STREQ(name, "MYBBS.MSG\n");
    }
}

TEST_F(ReplyPacketTest, APackThatFailsOrCannotBeCheckedKeepsTheRepliesAndTheEarlierReplyPacket) {
    const fs::path message = packets() / "MYBBS.MSG";
    const fs::path earlier = packets() / "MYBBS.REP";
    // Writes an executable shell script to serve as the archiver and returns its path. In the
    // scripts $1 is the reply packet and $2 the message file.
    auto script = [this](const std::string& name, const std::string& body) {
        return home_.Write(name, "#!/bin/sh\n" + body + "\n", 0755).string();
    };
    // `starts` says where the error must appear: from PackReplies() when the program cannot be
    // run, otherwise from the packing's status once it ended. Several rows exit with 0, so the
    // exit status alone is not enough. The last script packs altered bytes and then restores the
    // file, which only a comparison of contents can notice.
    const struct {
        std::string name;
        std::string program;
        bool starts;
        std::string reason;
    } cases[] = {
        {"fails", "/bin/false", true, "ended with exit status 1"},
        {"makes no reply packet", "/bin/true", true, "ended without making " + earlier.string()},
        {"cannot be started", "/nonexistent/pkzip", false, "cannot start"},
        {"writes a broken archive and exits 0", script("broken", "head -c 100 /dev/urandom > \"$1\""), true,
         "ended with exit status"},
        {"stores the file under its directory", script("withpath", "exec /usr/bin/zip -q \"$1\" \"$PWD/$2\""), true,
         "holds no MYBBS.MSG at its root"},
        {"packs something else", script("other", "echo other > \"$2\".x && exec /usr/bin/zip -qj \"$1\" \"$2\".x"),
         true, "holds no MYBBS.MSG"},
        {"packs other bytes", script("changed", "cp \"$2\" /tmp/$$.MSG; echo x >> \"$2\"; /usr/bin/zip -qj \"$1\" \"$2\"; "
                                                "cp /tmp/$$.MSG \"$2\"; rm /tmp/$$.MSG"),
         true, "does not hold MYBBS.MSG as it was written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings::Write(settings::Pkzip, c.program);
        // Has to be empty: the fixture's "-j" would become $1 and shift the scripts' other
        // arguments.
        settings::Write(settings::PkzipArgs, "");
        std::string bytes;
        {
            auto model = Board();
            // Laid down anew for each case, as the packing moves or replaces this file.
            std::ofstream(earlier) << "earlier replies";
            ASSERT_TRUE(model->Replies().AddReply(0, true, 815, "Jane", "John", "Hi", "my reply"));
            ASSERT_EQ(model->Replies().WriteReplyFile().written, 1);
            bytes = ReadFile(message);
            const platform::Status packed = model->Replies().PackReplies();
            ASSERT_EQ(packed.ok(), c.starts) << packed.message();
            FinishPacking(*model);
            EXPECT_FALSE(model->Replies().Packing().Succeeded());
            // Reads the message from the place that the case's `starts` names.
            const std::string reason = c.starts ? model->Replies().Packing().Status().message() : packed.message();
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
            EXPECT_EQ(ReadFile(earlier), "earlier replies") << "the earlier reply packet is back in place";
            ASSERT_FALSE(model->Replies().Packing().Backup().empty());
            // The copy in the backup directory exists even though the earlier packet was put back,
            // and also when the archiver never started.
            EXPECT_EQ(ReadFile(model->Replies().Packing().Backup()), "earlier replies");
        }
        // After a successful pack the message file goes with the model; after a failed one it is
        // the only copy of the replies on disk and must stay, byte for byte.
        EXPECT_EQ(ReadFile(message), bytes) << "the reply message file outlives the model";
        // Cleared so that the next case starts without this one's replies.
        fs::remove(message);
    }
    EXPECT_TRUE(fs::is_empty(tmp())) << "the scratch directories of the checks are gone";
}

TEST_F(ReplyPacketTest, EachReplacedReplyPacketIsKeptTheNewestTenPerBoard) {
    const fs::path backups = home_ / "data" / "zyvqwk" / "backup";
    fs::create_directories(backups);
    // Older backups of this board, a board whose name starts alike, and a stranger.
    for (int i = 0; i < 12; ++i) {
        // Gives the dates 20200101 to 20200112; the extra "0" keeps the day at two digits for the
        // first nine.
        const fs::path old = backups / ("MYBBS-202001" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1) +
                                        "-120000.REP");
        std::ofstream(old) << i;
        // The write times rise with the dates in the names, from 100 hours ago for the first to 89
        // for the last, so the order of age is the same by name and by time.
        fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(100 - i));
    }
    // This name shares the prefix MYBBS and the next one lacks the date and time. Neither may be
    // deleted or counted among this board's ten.
    std::ofstream(backups / "MYBBS2-20200101-120000.REP") << "other board";
    std::ofstream(backups / "MYBBS-notes.REP") << "not a backup";

    auto model = Board();
    std::ofstream(packets() / "MYBBS.REP") << "the earlier one";
    ASSERT_TRUE(model->Replies().AddReply(0, false, 0, "Jane", "John", "Hi", "text"));
    ASSERT_EQ(model->Replies().WriteReplyFile().written, 1);
    ASSERT_TRUE(model->Replies().PackReplies().ok());
    // Known right after PackReplies(), before the archiver is waited for: the earlier packet is
    // copied away before a new one can take its place.
    const fs::path kept = model->Replies().Packing().Backup();
    EXPECT_EQ(kept.parent_path(), backups);
    EXPECT_EQ(ReadFile(kept), "the earlier one");
    EXPECT_TRUE(std::regex_match(kept.filename().string(), std::regex("MYBBS-[0-9]{8}-[0-9]{6}\\.REP")))
        << kept.filename();

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(backups)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Twelve old backups and the new one make 13, so the three oldest, 20200101 to 20200103, go.
    // Nine old ones and the new one remain, beside the two files that are not this board's
    // backups.
    std::vector<std::string> expected{"MYBBS-20200104-120000.REP", "MYBBS-20200105-120000.REP",
                                      "MYBBS-20200106-120000.REP", "MYBBS-20200107-120000.REP",
                                      "MYBBS-20200108-120000.REP", "MYBBS-20200109-120000.REP",
                                      "MYBBS-20200110-120000.REP", "MYBBS-20200111-120000.REP",
                                      "MYBBS-20200112-120000.REP", kept.filename().string(),
                                      "MYBBS-notes.REP", "MYBBS2-20200101-120000.REP"};
    // The new backup's name depends on the clock, so its place is found by sorting.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);

    // A backup that cannot be made stops the packing before anything is replaced.
    FinishPacking(*model);
    ASSERT_TRUE(model->Replies().Packing().Succeeded()) << model->Replies().Packing().Status().message();
    const std::string packed = ReadFile(packets() / "MYBBS.REP");
    // A plain file where the directory should be means that no backup can be stored there,
    // whatever rights the user has.
    fs::remove_all(backups);
    std::ofstream(backups) << "a file in the way";
    ASSERT_EQ(model->Replies().WriteReplyFile().written, 1);
    const platform::Status refused = model->Replies().PackReplies();
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.message().find(backups.string()), std::string::npos) << refused.message();
    // The packet from the first packing must still be there in full: refusing comes before
    // replacing.
    EXPECT_EQ(ReadFile(packets() / "MYBBS.REP"), packed);
    // No child means that the archiver was not started at all for the refused pack.
    EXPECT_EQ(model->Replies().Packing().Child(), nullptr);
}

// Space-padded replies of one letter pack far better than 200 to 1. The
// built-in packer's own reply packet passes its check, for the check knows
// the size it wrote; read back as an old reply packet, which anything may
// have made, its message file is too compressed to trust, and the error says so.
TEST_F(ReplyPacketTest, WithTheBuiltInArchiverRepliesThatPackTooWellAreKeptAndTheOldPacketSaysWhy) {
    // Both settings are cleared so that the built-in archiver does the unpacking as well as the
    // packing; the size limit tested here is met on the way back.
    settings::Write(settings::Pkunzip, "");
    settings::Write(settings::Pkzip, "");
    {
        auto model = Board();
        // The text repeats the same 26 letters, which compresses extremely well. 100,000 bytes
        // fill 782 blocks in the message file.
        ASSERT_TRUE(model->Replies().AddReply(0, 0, 0, "Jane", "John", "Hi", Text(100'000, 'a')));
        ASSERT_EQ(model->Replies().WriteReplyFile().written, 1);
        ASSERT_TRUE(model->Replies().PackReplies().ok());
        FinishPacking(*model);
        ASSERT_TRUE(model->Replies().Packing().Succeeded()) << model->Replies().Packing().Status().message();
    }
    const std::string packed = ReadFile(packets() / "MYBBS.REP");
    // Guards the test's own premise: the archive must be smaller than 500 bytes, or the limit of
    // 200 to 1 would not be reached and the refusal below would prove nothing.
    ASSERT_LT(200 * packed.size(), 100'000u) << "not too compressed after all";

    auto model = Board();
    // Starting succeeds, because the refusal comes during the unpacking. The reason is therefore
    // read from OldRepliesStatus() after the wait.
    ASSERT_TRUE(model->Replies().UnpackOldReplies(model->Replies().ReplyPacketPath()).ok());
    model->Replies().OldRepliesUnpacking().Child()->WaitForEnd();
    EXPECT_EQ(model->Replies().OldRepliesStatus().message(),
              "the old reply packet's MYBBS.MSG was not unpacked: it unpacks to more than 200 times the archive's "
              "size (too compressed to trust); the reply packet is kept as it is");
    // The refused packet may be the only copy of those replies, so it must stay unchanged.
    EXPECT_EQ(ReadFile(packets() / "MYBBS.REP"), packed);
}

}  // namespace
}  // namespace packet_testing
