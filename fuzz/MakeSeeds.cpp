// zyvqwk-fuzz-seeds OUTDIR: writes the seed corpora of the fuzz targets,
// one directory per target, from packets made with the packet builder the
// way the tests make their fixtures, so that no binary input is kept in the
// sources.
#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "packet/QwkFormat.h"
#include "testkit/packetbuilder/PacketBuilder.h"
#include "testkit/packetbuilder/ReplyPacketBuilder.h"

namespace {

namespace fs = std::filesystem;
using packetbuilder::JoinLines;
using packetbuilder::LongToMbf;
using packetbuilder::MessageLayout;
using packetbuilder::PacketBuilder;
using packetbuilder::ReplyPacketBuilder;

// One target's seed directory. Construction creates it with its parents and throws when that
// fails. Add replaces a file of the same name, but files under other names stay, so a renamed seed
// leaves its old file behind.
class Corpus {
public:
    Corpus(fs::path root, std::string target) : dir_(std::move(root) / std::move(target)) {
        fs::create_directories(dir_);
    }
    void Add(const std::string& name, const std::string& bytes) {
        std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Small seeds sit in the stream's buffer until the flush, so the check has to follow it. A
        // failure ends the whole program with status 1.
        if (!out.flush()) {
            std::fprintf(stderr, "zyvqwk-fuzz-seeds: cannot write %s\n", (dir_ / name).c_str());
            std::exit(1);
        }
    }

private:
    fs::path dir_;
};

// One index entry: the block number as a four-byte Microsoft Binary Format float, then the
// conference byte, here fixed at 1. Blocks count from 1 and the first belongs to the packet, so
// the first message is at block 2.
std::string Entry(std::uint32_t block) {
    const auto mbf = LongToMbf(block);
    return std::string(mbf.begin(), mbf.end()) + '\x01';
}

// Two conferences (one numbered above 255), personal mail, texts of several
// blocks with line separators, a zero byte inside a text block.
PacketBuilder TwoConferences() {
    PacketBuilder builder("MYBBS");
    builder.User("JOHN DOE");
    // The 300-byte text needs three blocks of 128. The length 4 + 1 + 6 = 11 is given because a
    // plain literal would end at its zero byte.
    builder.Conference(1, "Main Board")
        .Message({.to = "JOHN DOE", .subject = "Hello", .text = JoinLines({"Hi", "there"}), .personal = true})
        .Message({.number = 7, .from = "ALICE", .reference = 1, .text = std::string(300, 'a')})
        .Message({.to = "BOB", .text = std::string("part\0hidden", 11) + std::string(200, 'b')});
    builder.Conference(300, "Programming")
        .Message({.to = "john doe", .subject = "Re: C++", .text = "short", .personal = true})
        .Message({.status = '+', .text = ""});
    return builder;
}

// The texts take 1, 2 and 1 blocks. With a header block for each message and one block for the
// packet, the file has 8 blocks and the message headers start at bytes 128, 384 and 768.
// PacketReaderSeeds patches the file and points into it by these positions, so a text of another
// length here would move them.
PacketBuilder ThreeMessages() {
    PacketBuilder builder("MYBBS");
    builder.Conference(1, "Main")
        .Message({.number = 1, .text = "one"})
        .Message({.number = 2, .text = std::string(200, 'b')})
        .Message({.number = 3, .text = "three", .personal = true});
    return builder;
}

// Sort byte, CONTROL.DAT, MESSAGES.DAT, PERSONAL.NDX, then the conference
// indexes in the order of `conferences`; without index files only the first two.
std::string PacketInput(char sortKey, const PacketBuilder& builder, const std::vector<std::string>& indexes) {
    // Looking names up with operator[] turns a file the builder did not make into an empty part
    // instead of an error, and the parts after it keep their places.
    std::map<std::string, std::string> files = builder.Files();
    std::vector<std::string> parts = {files["CONTROL.DAT"], files["MESSAGES.DAT"]};
    if (!indexes.empty()) {
        parts.push_back(files["PERSONAL.NDX"]);
        for (const std::string& name : indexes) parts.push_back(files[name]);
    }
    // No separator follows the sort byte: it has to be taken off before the rest is split.
    return std::string(1, sortKey) + fuzzing::Join(parts);
}

void ControlFileSeeds(const fs::path& root) {
    Corpus corpus(root, "control_file");
    const std::string control = TwoConferences().ControlDat();
    corpus.Add("two-conferences", control);
    corpus.Add("no-conference", PacketBuilder("EMPTY").ControlDat());
    std::string lf = control;
    // Each pass drops the CR of the first CR LF, so the text shrinks until no pair is left.
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
    corpus.Add("lf-line-ends", lf);
    corpus.Add("cut-short", control.substr(0, control.size() - 9));
    // These fields go past the limits ControlFileFuzz checks: an identifier of 14 bytes against 8,
    // a user name of 60 against 49, a conference name of 300 against 255.
    PacketBuilder longFields("LONGIDENTIFIER");
    longFields.User(std::string(60, 'U')).Conference(-5, std::string(300, 'n')).Conference(12, "");
    corpus.Add("long-fields", longFields.ControlDat());
    std::string announced = PacketBuilder("../../x").Conference(1, "Only").ControlDat();
    // CONTROL.DAT gives the number of conferences less one, so one conference is announced as 0.
    // Searching for that line together with the conference's number and name finds the right 0.
    // The result announces 32768 conferences and lists one.
    announced.replace(announced.rfind("0\r\n1\r\nOnly"), 1, "32767");
    corpus.Add("announces-32767", announced);
    PacketBuilder full("FULL");
    // The area table takes 495 conferences besides Personal and Replies, so 105 of these are too
    // many.
    for (std::int16_t i = 1; i <= 600; ++i) full.Conference(i, "C");
    corpus.Add("more-than-the-table-holds", full.ControlDat());
}

void PacketReaderSeeds(const fs::path& root) {
    Corpus corpus(root, "packet_reader");
    corpus.Add("two-conferences-by-number", PacketInput(0, TwoConferences(), {"001.NDX", "300.NDX"}));
    corpus.Add("two-conferences-by-sender", PacketInput(1, TwoConferences(), {"001.NDX", "300.NDX"}));
    corpus.Add("two-conferences-file-order", PacketInput(4, TwoConferences(), {"001.NDX", "300.NDX"}));
    corpus.Add("scan-without-indexes", PacketInput(0, TwoConferences().IndexFiles(false), {}));
    corpus.Add("three-messages", PacketInput(3, ThreeMessages(), {"001.NDX"}));
    // 8 | 2 is 10: one more bit set in the sort byte on top of a small key.
    corpus.Add("with-attachments", PacketInput(8 | 2, TwoConferences(), {"001.NDX", "300.NDX"}));
    PacketBuilder many("MANY");
    many.Conference(1, "Busy");
    // Numbers run down from 40 to 1, so file order and number order are opposites. BOB sends every
    // third message and seven subjects take turns, which gives a sort many ties. Texts grow from 0
    // to 195 bytes and first need a second block at i = 26, with 130 bytes.
    for (int i = 0; i < 40; ++i) {
        many.Message({.number = 40 - i,
                      .from = i % 3 ? "ALICE" : "BOB",
                      .subject = std::to_string(i % 7),
                      .text = std::string(static_cast<std::size_t>(i * 5), 't'),
                      .personal = i % 4 == 0});
    }
    corpus.Add("forty-messages", PacketInput(8 | 3, many, {"001.NDX"}));
    corpus.Add("forty-messages-scanned", PacketInput(1, many.IndexFiles(false), {}));

    // Overwrites the block count of the second message. Its header starts at 3 * 128 = 384, after
    // the packet's block and the two blocks of message 1, and the count is at offset 116, so the
    // patch begins at byte 500. The field must be six characters, padded with blanks, or the rest
    // of the file would shift.
    auto blockCount = [](const std::string& field) {
        PacketBuilder builder = ThreeMessages();
        builder.Patch("MESSAGES.DAT", [field](std::string& m) { m.replace(3 * 128 + 116, 6, field); });
        return builder;
    };
    corpus.Add("block-count-0", PacketInput(0, blockCount("0     "), {"001.NDX"}));
    corpus.Add("block-count-minus-1", PacketInput(0, blockCount("-1    "), {"001.NDX"}));
    corpus.Add("block-count-999999", PacketInput(0, blockCount("999999"), {"001.NDX"}));
    corpus.Add("scan-block-count-0", PacketInput(0, blockCount("0     ").IndexFiles(false), {}));
    PacketBuilder pastTheEnd = ThreeMessages();
    // Entry(2) is the first message. The file has 8 blocks, so 9 lies just past its end and 1000
    // far beyond. The last entry is spelled out with exponent byte 255, and its length is given
    // because it holds zero bytes.
    pastTheEnd.File("001.NDX", Entry(2) + Entry(9) + Entry(1000) + std::string("\x00\x00\x00\xFF\x01", 5));
    corpus.Add("index-past-the-end-and-exponent-255", PacketInput(0, pastTheEnd, {"001.NDX"}));
}

// HEADERS.DAT, TOREADER.EXT and MESSAGES.DAT of a packet of today's board.
void QwkeFilesSeeds(const fs::path& root) {
    Corpus corpus(root, "qwke_files");
    PacketBuilder builder("FUZZ");
    // The subject's literal is split because a hex escape takes in every hex digit after it, and
    // the next letter is an e. The first message has a header line that continues on the next, the
    // second has neither text nor headers, and the third mixes LF and CR LF.
    builder.Conference(1, "Main")
        .Message({.subject = "Short",
                  .text = packetbuilder::KludgeLines("A long addressee name here", "", "") + "Hi",
                  .headers = {"Utf8 = true",
                              "Subject: Gr\xC3\xBC\xC3\x9F"
                              "e aus K\xC3\xB6ln, lang",
                              "Sender: Sender", "  continued", "Message-ID: <1@x>"}})
        .Message({.status = 'V', .text = ""})
        .Message({.text = "@MSGID: <2@x>\n@REPLY: <1@x>\n\nline\r\nline", .headers = {"Utf8 = no", "To = All"}});
    builder.ToReader({"ALIAS Rawhide", "AREA 1 aPOX&", "AREA 2 gR", "ATTACH A.ZIP 1 1", "ATTACH ../B 1 2"});
    std::map<std::string, std::string> files = builder.Files();
    corpus.Add("today", fuzzing::Join({files["HEADERS.DAT"], files["TOREADER.EXT"], files["MESSAGES.DAT"]}));
    // Section names are byte offsets in hexadecimal: 80 is 128, the first message's header. Here
    // one name is no number, one lacks its bracket, and 180 comes twice. Only two parts are
    // joined, so MESSAGES.DAT is absent, not empty.
    corpus.Add("fixed-messages", fuzzing::Join({"[80]\r\nSubject: x\r\n[zz]\r\n[180\r\nUtf8=1\r\n[180]\r\nUtf8 = 1",
                                                "AREA 1 R\r\nAREA 2"}));
    corpus.Add("headers-only", "[80]\nTo: " + std::string(2000, 't') + "\n");
}

// VOTING.DAT and MESSAGES.DAT of a packet with a poll, its ballots and votes on a message.
void VotingSeeds(const fs::path& root) {
    Corpus corpus(root, "voting");
    // The records refer to each other by identifier: the ballot and the close record name the poll
    // p@x, the up-vote and down-vote the message m@x. Votes = 0x5 has two bits set, in keeping
    // with MaxVotes = 2.
    PacketBuilder builder("FUZZ");
    builder.Conference(1, "Main")
        .Message({.number = 1, .headers = {"Message-ID: <m@x>"}})
        .Message({.status = 'V',
                  .voting = {"[poll:<p@x>]", "Utf8 = false", "MaxVotes = 2", "Results = 1", "PollAnswer0 = Yes",
                             "PollAnswer1 = No", "PollAnswer2 = Maybe", "Comment0 = Why", "Subject: Well?",
                             "Sender: Pollster", "Conference: 1"}})
        .Message({.status = 'V', .voting = {"[vote:<b@x>]", "Votes = 0x5", "In-Reply-To: <p@x>", "Sender: A"}})
        .Message({.status = 'V', .voting = {"[vote:<u@x>]", "UpVote = true", "In-Reply-To: <m@x>"}})
        .Message({.status = 'V', .voting = {"[vote:<d@x>]", "DownVote = true", "In-Reply-To: <m@x>"}})
        .Message({.status = 'V', .voting = {"[close:<c@x>]", "In-Reply-To: <p@x>"}});
    std::map<std::string, std::string> files = builder.Files();
    corpus.Add("today", fuzzing::Join({files["VOTING.DAT"], files["MESSAGES.DAT"]}));
    // The offsets 100, 180 and 200 are 0x80 apart, one block each, as for records that are a
    // header without text.
    corpus.Add("fixed-messages",
               "[100]\n[poll:<p@x>]\nPollAnswer0 = A\nPollAnswer1 = B\n\n[180]\n[vote:<1@x>]\n"
               "Votes = 0x2\nIn-Reply-To: <p@x>\n\n[200]\n[vote:<2@x>]\nUpVote = true\n"
               "In-Reply-To: <m@x>\n");
    // 65536 is the first value that 16 bits cannot hold, and 0xffff the last that they can.
    corpus.Add("out-of-range",
               "[poll:<p>]\r\nPollAnswer99 = x\r\nPollAnswer15 = y\r\nMaxVotes = 999\r\n"
               "[vote:<v>]\r\nVotes = 0xffff\r\nIn-Reply-To: <p>\r\n[vote:<w>]\r\nVotes = 65536\r\n");
}

// CONTROL.DAT, MESSAGES.DAT and HEADERS.DAT of packets for the archive.
void ArchiveImportSeeds(const fs::path& root) {
    Corpus corpus(root, "archive_import");
    // Message 3 stands twice, alike in every field and without an identifier, to exercise the
    // recognition of a repeat. The message in conference 2 carries the identifier of the first one
    // in conference 1 but has another number, subject and text.
    PacketBuilder today("FUZZ");
    today.Conference(1, "Main")
        .Message({.number = 1, .subject = "Original", .text = "the first", .headers = {"Message-ID: <1@x>"}})
        .Message({.number = 2,
                  .subject = "Re: Original",
                  .reference = 1,
                  .text = "the \x1b[1mreply\x1b[0m",
                  .headers = {"Message-ID: <2@x>", "In-Reply-To: <1@x>", "Utf8 = true"}})
        .Message({.number = 3, .subject = "Same again", .text = "no identifier"})
        .Message({.number = 3, .subject = "Same again", .text = "no identifier"})
        .Conference(2, "Other")
        .Message({.number = 9, .subject = "Elsewhere", .text = "the end", .headers = {"Message-ID: <1@x>"}});
    std::map<std::string, std::string> files = today.Files();
    corpus.Add("today", fuzzing::Join({files["CONTROL.DAT"], files["MESSAGES.DAT"], files["HEADERS.DAT"]}));
    files = ThreeMessages().Files();
    // HEADERS.DAT is not joined here: looking it up would give an empty part, and the target
    // writes a file for every part that is present.
    corpus.Add("three-messages", fuzzing::Join({files["CONTROL.DAT"], files["MESSAGES.DAT"]}));
}

void OldRepliesSeeds(const fs::path& root) {
    Corpus corpus(root, "old_replies");
    ReplyPacketBuilder replies("FUZZ");
    // The 129 bytes of the second reply need two blocks, the second holding a single byte of text.
    replies.Reply(1, {.to = "SYSOP", .from = "JOHN DOE", .subject = "Re: Hello", .reference = 5, .text = "Thanks"})
        .Reply(2, {.to = "ALL", .from = "JOHN DOE", .status = '+', .text = std::string(129, 'x')})
        .Reply(1, {.to = "BOB", .text = ""});
    const std::string file = replies.MessageFile();
    corpus.Add("three-replies", file);
    // 100 is less than a block, so the cut falls inside the last one.
    corpus.Add("cut-short", file.substr(0, file.size() - 100));
    corpus.Add("board-block-only", file.substr(0, 128));
    ReplyPacketBuilder odd("FUZZ");
    // A reply follows the one that claims 999999 blocks, so a reader that steps on by the count
    // never reaches it.
    odd.Reply(300, {.text = std::string("zero\0byte", 9) + std::string(300, 'z')})
        .Reply(1, {.text = "past the end", .blockCount = "999999"})
        .Reply(1, {.text = "none", .blockCount = "-1    "});
    corpus.Add("odd-block-counts", odd.MessageFile());

    // A board of today's: a CP437 reply, a UTF-8 one, an up-vote and a ballot, area changes.
    ReplyPacketBuilder today("FUZZ");
    today.Reply(1, {.to = "SYSOP", .from = "JOHN DOE", .subject = "Plain", .text = "one\xE3two"})
        .Reply(2, {.to = "Zo\xC3\xAB", .from = "JOHN DOE", .subject = "5 \xE2\x82\xAC", .text = "5 \xE2\x82\xAC\nend"});
    std::string msg = today.MessageFile();
    // The count in the first reply's header includes the header block, so the second reply starts
    // that many blocks after the first. With one block of text the count is 2 and the offset 128 +
    // 2 * 128 = 384, or 180 in hexadecimal. stol stops at the blanks that pad the field.
    const std::size_t second = 128 + 128 * static_cast<std::size_t>(std::stol(msg.substr(128 + 116, 6)));
    // A vote is a header block alone, made from the first reply's header with status V and a count
    // of 1. The count fills its six characters, so the block keeps its 128 bytes.
    std::string vote = msg.substr(128, 128);
    vote[0] = 'V';
    vote.replace(116, 6, "1     ");
    // Taken before the votes are appended, so it is the offset of the first; the second is 128
    // bytes further on.
    const std::size_t up = msg.size();
    msg += vote + vote;
    auto hex = [](std::size_t value) {
        char text[24];
        std::snprintf(text, sizeof text, "%zx", value);
        return std::string(text);
    };
    const std::string voting = "[" + hex(up) +
                               "]\n[vote:<1.FUZZ@zyvqwk>]\nUpVote = true\nIn-Reply-To: <m@x>\n"
                               "WhenWritten:  20260103211500-0500 212c\nSender: JOHN DOE\nConference: 1\n\n[" +
                               hex(up + 128) +
                               "]\n[vote:<2.FUZZ@zyvqwk>]\nVotes = 0x5\nIn-Reply-To: <p@x>\n"
                               "Subject: Colour?\nSender: JOHN DOE\nConference: 1\n\n";
    const std::string headers =
        "[80]\nConference: 1\n\n[" + hex(second) +
        "]\nUtf8: true\nTo: Zo\xC3\xAB\nSender: JOHN DOE\nSubject: 5 \xE2\x82\xAC\nConference: 2\n\n";
    corpus.Add("today", fuzzing::Join({msg, voting, headers, "AREA 2 a\r\nAREA 1 D\r\nRESET 1 20\r\n"}));
    // The two empty parts hold the places of the voting and header files; without them the area
    // changes would be read as the voting part.
    corpus.Add("area-changes-alone", fuzzing::Join({msg.substr(0, 128), "", "", "RESET 2\r\n"}));
}

void ProfileSeeds(const fs::path& root) {
    Corpus corpus(root, "profile");
    const std::string ini =
        "[Packers]\nPKUNZIP=/usr/bin/unzip\nPKUNZIP Args=-o\n\n[Directories]\ntmp=/tmp\nReplyPackets=\n"
        "; a comment\n[Messages]\nSort By=1\nFont Height=-10\n";
    // After the INI text come a section, a key and a value, then another section and key. In the
    // new-key seed, "messages" and "sort by" differ from the file's names in case; in new-section,
    // "Tag Lines" is a section the file lacks.
    corpus.Add("replace", fuzzing::Join({ini, "Packers", "PKUNZIP", "/usr/local/bin/unzip", "Directories", "tmp"}));
    corpus.Add("new-key", fuzzing::Join({ini, "messages", "Font Name", "Courier New", "Messages", "sort by"}));
    corpus.Add("new-section", fuzzing::Join({ini, "Tag Lines", "Use Random Tags", "0", "Packers", "PKUNZIP Args"}));
    std::string crlf;
    for (char c : ini) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // PKZIP is set in two sections of the same name, first with blanks around everything, and the
    // last line has no line end.
    corpus.Add("crlf-and-blanks",
               fuzzing::Join({crlf + "[ Packers ]\n  PKZIP  =  /usr/bin/zip  \n[Packers]\nPKZIP=/bin/zip", "Packers",
                              "PKZIP", "  spaced  ", "Packers", "PKUNZIP"}));
    corpus.Add("empty-file", fuzzing::Join({"", "Main Window", "X", "20", "Main Window", "Y"}));
}

// Address and tag-line files: ordinary ones, a comma in a name, missing
// fields, an over-long line, CR LF, no final line end, UTF-8.
void DataFileSeeds(const fs::path& root) {
    Corpus corpus(root, "data_files");
    corpus.Add("addresses", "Adams\tAl\tal@example.org\nBrown\tBea\tbea@example.org\nClark\t\t\n");
    corpus.Add("comma-and-crlf", "Smith, Jr.\tJohn\tjs@example.org\r\nLee\tAnn\r\nO'Neil");
    // The long lines pass the tag-line limit of 70 characters by 180 and by 10.
    corpus.Add("long-line", std::string(250, 'x') + "\n\nAd astra per aspera\n" + std::string(80, 'y'));
    // A subject answered already keeps its "Re:".
    corpus.Add("answered", "Re:");
    // Ends in blanks because DataFilesFuzz compares a second answer with the first one less its
    // trailing blanks.
    corpus.Add("answered-blank", "re: Meeting moved     ");
    // The last line is not valid UTF-8: FF never occurs in it, and C3 lacks its second byte.
    corpus.Add("utf8", "Müller\tJürgen\tjm@example.org\n\xE2\x94\x80\xE2\x94\x80 Zyv QWK Mail Reader\n\xFF\xC3\n");
}

// The files as a 7Z, TGZ or TBZ archive, as libarchive writes them.
std::string OtherArchive(const std::map<std::string, std::string>& files, const std::string& kind) {
    archive* writer = archive_write_new();
    if (kind == "7z") {
        archive_write_set_format_7zip(writer);
    } else {
        archive_write_set_format_pax_restricted(writer);
        if (kind == "tgz") archive_write_add_filter_gzip(writer);
        if (kind == "tbz") archive_write_add_filter_bzip2(writer);
    }
    // The writer fills this buffer and fails when 1 MiB is not enough. The buffer must not be
    // resized before the close, since the writer keeps its address.
    std::string bytes(1 << 20, '\0');
    std::size_t used = 0;
    bool written = archive_write_open_memory(writer, bytes.data(), bytes.size(), &used) == ARCHIVE_OK;
    for (const auto& [name, data] : files) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        // Set before the header is written, because a tar header states the size ahead of the
        // data.
        archive_entry_set_size(entry, static_cast<la_int64_t>(data.size()));
        // After a failure the short circuit skips the remaining writes, while each entry is still
        // freed.
        written = written && archive_write_header(writer, entry) == ARCHIVE_OK &&
                  archive_write_data(writer, data.data(), data.size()) == static_cast<la_ssize_t>(data.size());
        archive_entry_free(entry);
    }
    // The close stands first in the condition so that it runs after a failure too. It writes the
    // end of the archive, so the value of used is final only now.
    written = archive_write_close(writer) == ARCHIVE_OK && written;
    archive_write_free(writer);
    bytes.resize(written ? used : 0);
    return bytes;
}

// Packets as they arrive: a whole packet, a reply packet, and the same
// packet cut short, packed by the real zip as the tests make them, and the
// packet in the other archives boards pack packets in.
void ArchiveSeeds(const fs::path& root) {
    Corpus corpus(root, "archive");
    // Beside the corpus directory and not in it, so that the work files do not become seeds.
    const fs::path staging = root / "archive-staging";
    fs::create_directories(staging);
    auto read = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // When packing fails, the seeds made from it are left out without a message and the program
    // can still end with status 0. The cut half lacks the zip's central directory, which stands at
    // the end of the file.
    if (TwoConferences().WriteQwk(staging / "MYBBS.QWK").ok()) {
        const std::string packet = read(staging / "MYBBS.QWK");
        corpus.Add("packet", packet);
        corpus.Add("packet-cut", packet.substr(0, packet.size() / 2));
    }
    for (const char* kind : {"7z", "tgz", "tbz"}) {
        if (const std::string other = OtherArchive(TwoConferences().Files(), kind); !other.empty())
            corpus.Add(std::string("packet-") + kind, other);
    }
    ReplyPacketBuilder replies("MYBBS");
    replies.Reply(1, {.to = "ALL", .text = "Hello"});
    if (replies.WriteRep(staging / "MYBBS.REP").ok()) corpus.Add("reply-packet", read(staging / "MYBBS.REP"));
    std::error_code ignored;
    fs::remove_all(staging, ignored);
}

}  // namespace

// Message texts in each colour-code family, a piece of ANSI art with moves
// and erases, and malformed sequences.
void ColourTextSeeds(const fs::path& root) {
    Corpus corpus(root, "colour_text");
    corpus.Add("ansi", "\x1B[0;1;31mRed\x1B[0m \x1B[44;93mon blue\x1B[0m\r\n\x1B[38;5;200mx\x1B[38;2;1;2;3my\r\n");
    // The cursor is saved, sent to row 5, column 10, and restored. The Ctrl-Z and "SAUCE00" at the
    // end imitate the record that ANSI art files may carry after their text.
    corpus.Add("art",
               "\x1B[2J\x1B[1;1H\x1B[1;34m\xE2\x96\x88\xE2\x96\x88\x1B[s\x1B[5;10H*\x1B[u\x1B[3C!\x1B[K"
               "\x1B[2A\x1B[10D\x1B[1J\x1B[0J\r\n\x1A"
               "SAUCE00");
    corpus.Add("ctrl_a", "\x01h\x01rRed\x01n \x014\x01yBrown on blue\x01<\x01>\x01]\x01[\x01/\x01l\x01'\x01j");
    corpus.Add("pipe", "|12Hello |07world |23|00x |24 stays");
    corpus.Add("atx", "@X1FWhite on blue@X00@X4E@XFF done @XZZ");
    // The literals are split after the Ctrl-C because the digit that follows would otherwise
    // become part of the hex escape.
    corpus.Add("heart",
               "\x03"
               "1Hi \x03"
               "4there\x03"
               "0 \x03x");
    // Holds a line end inside a sequence, a parameter too large for 32 bits, a long run of empty
    // parameters, two ESC in a row and a cursor move far off the page.
    corpus.Add("malformed",
               "\x1B[12\nB\x1B[99999999999;;;;;;;;;;;;;;;;;;;;;;;;mA\x1B(B\x1B\x1B[?25l\x1B[1000000;1000000HX");
    corpus.Add("long_line", "\x1B[0m" + std::string(300, 'x') + "\r\n\t|tab");
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: zyvqwk-fuzz-seeds OUTDIR\n");
        return 2;
    }
    // The directory need not exist, as each Corpus creates its path. The calls below can run in
    // any order: each builds its own packets and writes to its own directories.
    const fs::path root = argv[1];
    ControlFileSeeds(root);
    PacketReaderSeeds(root);
    OldRepliesSeeds(root);
    QwkeFilesSeeds(root);
    VotingSeeds(root);
    ArchiveImportSeeds(root);
    ProfileSeeds(root);
    DataFileSeeds(root);
    ArchiveSeeds(root);
    ColourTextSeeds(root);
    return 0;
}
