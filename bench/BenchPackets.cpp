/*
 * Builds reproducible test packets: fixed seeds drive the random draws, so the same arguments give
 * the same messages and filler bytes. One generator is passed by reference through the text and
 * header helpers, which makes the order of the draws part of the result. The large packet starts
 * as a small generated board written out as files, gains a filler file beside them, and is then
 * packed by an external zip.
 */
#include "bench/BenchPackets.h"

#include <fstream>
#include <vector>

#include "packet/QwkFormat.h"
#include "platform/Process.h"
#include "testkit/scratch/ScratchHome.h"

namespace bench {

std::string MessageText(std::mt19937& random) {
    static const char* words[] = {"the", "packet", "reader", "board", "message", "offline", "QWK", "mail",
                                  "reply", "sysop", "conference", "door", "modem", "line", "of", "and"};
    // The remainder is 0 to 3399, so the target is 200 to 3599 bytes; the last word and its
    // separator may run slightly past it, which the reserve allows for.
    const std::size_t length = 200 + random() % 3400;
    std::string text;
    text.reserve(length + 80);
    std::size_t lineStart = 0;
    while (text.size() < length) {
        text += words[random() % 16];
        // Tested after the word is added, so words are not split: a line at 70 characters still
        // gets a space, and "conference" then takes it to 81 before it ends.
        if (text.size() - lineStart > 70) {
            text += packet::qwk::kLineSeparator;
            lineStart = text.size();
        } else {
            text += ' ';
        }
    }
    return text;
}

namespace {

std::vector<std::string> SectionLines(int number, std::mt19937& random) {
    const std::string id = "<" + std::to_string(number) + ".general@vert.synchro.net>";
    std::vector<std::string> lines = {
        "Utf8 = false",
        "Format = flowed",
        "Message-ID: " + id,
        "WhenWritten:  20240115120000-0500  2d4",
        "WhenImported: 20240115120102-0500  2d4",
        "WhenExported: 20240116080000-0500  2d4",
        "ExportedFrom: VERT general " + std::to_string(number),
        "Sender: Sender number " + std::to_string(random() % 500) + " of a board far away",
        "Subject: A subject line that is longer than the header holds, number " + std::to_string(random() % 2000),
        "To: All",
    };
    // Message 1 has nothing before it to answer; message 2 names the identifier built for 1.
    if (number > 1) lines.push_back("In-Reply-To: <" + std::to_string(number - 1) + ".general@vert.synchro.net>");
    return lines;
}

}  // namespace

packetbuilder::PacketBuilder GenerateBoard(int messages, int conferences, bool headers, const std::string& board) {
    std::mt19937 random(42);
    packetbuilder::PacketBuilder builder(board);
    builder.User("JOHN DOE");
    // Integer division drops the remainder: 105 messages in 10 conferences make 100. The
    // conference count must not be zero.
    const int perConference = messages / conferences;
    int number = 1;
    for (int c = 1; c <= conferences; ++c) {
        builder.Conference(static_cast<std::int16_t>(c), "Conference " + std::to_string(c));
        // The number runs on across conferences, so the first message of a later conference refers
        // to the last of the one before.
        for (int i = 0; i < perConference; ++i, ++number) {
            const bool personal = random() % 10 == 0;
            builder.Message({.number = number,
                             .to = personal ? "JOHN DOE" : "ALL",
                             .from = "Sender " + std::to_string(random() % 500),
                             .subject = "Subject " + std::to_string(random() % 2000),
                             .reference = number > 1 ? number - 1 : 0,
                             .text = MessageText(random),
                             .personal = personal,
                             .headers = headers ? SectionLines(number, random) : std::vector<std::string>{}});
        }
    }
    for (int i = 1; i <= 20; ++i) builder.Attachment(std::to_string(i * 97) + ".ATT", "attached file");
    return builder;
}

platform::Status WriteLargePacket(const std::filesystem::path& packet, long megabytes) {
    const scratch::ScratchDirectory staging("zyvqwk-bench-packet");
    if (!staging.Made()) return platform::Status::Error("cannot make a scratch directory");
    if (platform::Status written = GenerateBoard(20, 1).WriteFiles(staging.path()); !written) return written;
    {
        // The inner scope closes the stream, flushing its buffer before zip reads the file.
        std::ofstream filler(staging.path() / "FILLER.DAT", std::ios::binary);
        std::mt19937 random(7);
        std::string block(1 << 20, '\0');
        for (long i = 0; i < megabytes; ++i) {
            for (char& c : block) c = static_cast<char>(random());
            filler.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        if (!filler) return platform::Status::Error("cannot write the filler file");
    }
    // An existing archive would be added to by zip, keeping its old entries.
    std::error_code error;
    std::filesystem::remove(packet, error);
    // With -j the staging path is dropped, leaving the entries at the archive's root.
    std::vector<std::string> argv = {"/usr/bin/zip", "-q", "-X", "-0", "-j", std::filesystem::absolute(packet).string()};
    for (const auto& entry : std::filesystem::directory_iterator(staging.path())) argv.push_back(entry.path().string());
    std::string why;
    auto zip = platform::ChildProcess::Start(argv, staging.path(), &why);
    if (!zip) return platform::Status::Error("cannot run zip: " + why);
    zip->WaitForEnd();
    if (!zip->Succeeded()) return platform::Status::Error("zip failed");
    return {};
}

}  // namespace bench
