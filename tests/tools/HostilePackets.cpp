#include "tools/HostilePackets.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>

#include <gtest/gtest.h>

#include "packet/PacketTestSupport.h"
#include "platform/Process.h"
#include "support/TestArchives.h"
#include "testkit/packetbuilder/ReplyPacketBuilder.h"

namespace hostile_packets {

namespace {

using packet_testing::Which;
using packetbuilder::LongToMbf;
using packetbuilder::PacketBuilder;
using testing_support::ReadFile;

// Runs the real zip in `directory` on the given names, as they stand.
void Zip(const fs::path& directory, const std::vector<std::string>& names, const fs::path& archive,
         bool symlinks = false) {
    std::vector<std::string> argv = {Which("zip"), "-q", "-X"};
    // Without this option zip follows a link and stores the contents of its target, so the archive
    // would hold an ordinary file.
    if (symlinks) argv.push_back("--symlinks");
    argv.push_back(archive.string());
    argv.insert(argv.end(), names.begin(), names.end());
    std::string why;
    auto zip = platform::ChildProcess::Start(argv, directory, &why);
    // A fatal assertion leaves only this function, so the caller still returns its packet path.
    ASSERT_TRUE(zip) << why;
    zip->WaitForEnd();
    ASSERT_TRUE(zip->Succeeded()) << "zip failed on " << archive;
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Five bytes: the four of the number as given, then a byte of 1.
std::string Entry(std::array<std::uint8_t, 4> mbf) { return std::string(mbf.begin(), mbf.end()) + '\x01'; }

// The minimum matters because resize() would pad a shorter text with zero bytes.
std::string Cut(std::string text, std::size_t size) {
    text.resize(std::min(text.size(), size));
    return text;
}

// In 128-byte blocks, with the packet header as block 1, the messages start at blocks 2, 4 and 7:
// the 200 characters need two text blocks, the others one. The last block is 8.
PacketBuilder ThreeMessages(std::string bbsId = "HOSTILE") {
    PacketBuilder builder(std::move(bbsId));
    builder.Conference(1, "Main")
        .Message({.text = "one"})
        .Message({.text = std::string(200, 'b')})
        .Message({.text = "three"});
    return builder;
}

}  // namespace

HostilePackets::HostilePackets(fs::path home) : home_(std::move(home)) {
    WriteFile(outside() / "SENTINEL", "sentinel");
    // SECRETID and SECRET USER go into the loose CONTROL.DAT, so a dump that reads that file
    // through a link betrays itself by the word SECRET in its output.
    PacketBuilder secret("SECRETID");
    secret.User("SECRET USER").Conference(1, "Secret conference").Message({.text = "secret text"});
    EXPECT_TRUE(secret.WriteFiles(outside()).ok());
}

// outside() stays, as the sentinel must last from one packet to the next.
void HostilePackets::Clear() {
    fs::remove_all(stage());
    fs::remove_all(packets());
}

fs::path HostilePackets::Write(const PacketBuilder& builder, const std::string& name) {
    const fs::path packet = packets() / name;
    fs::create_directories(packets());
    const platform::Status written = builder.WriteQwk(packet);
    // Not an ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(written.ok()) << written.message();
    return packet;
}

// Replaces a file of the same name, which the cases that alter a finished archive rely on.
fs::path HostilePackets::Raw(const std::string& name, const std::string& bytes) {
    WriteFile(packets() / name, bytes);
    return packets() / name;
}

void HostilePackets::Stage(const PacketBuilder& builder) { ASSERT_TRUE(builder.WriteFiles(stage()).ok()); }

std::vector<HostilePacket> HostilePackets::All() {
    std::vector<HostilePacket> all = {
        {"an index pointing past the end",
         [this] {
             return Write(ThreeMessages().File("001.NDX", Entry(LongToMbf(2)) + Entry(LongToMbf(9)) +
                                                                Entry(LongToMbf(16'000'000))));
         }},
        {"block counts 0, -1 and 999999",
         [this] {
             PacketBuilder builder("HOSTILE");
             builder.Conference(1, "Main")
                 .Message({.text = "zero", .blockCount = "0"})
                 .Message({.text = "minus one", .blockCount = "-1"})
                 .Message({.text = "huge", .blockCount = "999999"});
             return Write(builder);
         }},
        {"block counts 999999 and 0 without index files",
         [this] {
             PacketBuilder builder("HOSTILE");
             builder.IndexFiles(false).Conference(1, "Main")
                 .Message({.text = "huge", .blockCount = "999999"})
                 .Message({.text = "zero", .blockCount = "0"});
             return Write(builder);
         }},
        {"an MBF exponent of 255",
         [this] {
             return Write(ThreeMessages().File("001.NDX", Entry({0xFF, 0xFF, 0xFF, 0xFF}) + Entry(LongToMbf(2))));
         }},
        {"32,767 conferences announced, the file ending early",
         [this] {
             PacketBuilder builder = ThreeMessages();
             builder.Conference(2, "Second");
             builder.Patch("CONTROL.DAT", [](std::string& c) { c.replace(c.rfind("1\r\n1\r\nMain"), 1, "32766"); });
             return Write(builder);
         }},
        {"1 MiB lines in the control file and in a message",
         [this] {
             PacketBuilder builder("HOSTILE");
             builder.User(std::string(1 << 20, 'u')).Conference(1, std::string(1 << 20, 'n'));
             builder.Message({.text = std::string(1 << 20, 'm')});
             return Write(builder);
         }},
        {"the BBS identifier ../../x, with an old reply packet",
         [this] {
             const fs::path packet = Write(ThreeMessages("../../x"));
             packetbuilder::ReplyPacketBuilder old("______x");
             old.Reply(1, {.to = "SYSOP", .from = "JOHN DOE", .text = "old reply"});
             EXPECT_TRUE(old.WriteRep(packets() / "______x.REP").ok());
             return packet;
         }},
        {"names with control bytes",
         [this] {
             PacketBuilder builder("\x1B[2J");
             builder.User("\x1B]0;title\x07").Conference(1, "\x1B[31mred\r\x08\x7F");
             builder.Message({.to = "\x01\x02\x03", .from = "\x1B[0m", .subject = "\r\n\t\f\v", .text = "\x1B[5m"});
             return Write(builder);
         }},
        {"ZIP entries holding ../",
         [this] {
             Stage(ThreeMessages());
             WriteFile(stage() / "outside/SENTINEL", "overwritten");
             fs::create_directories(stage() / "a/b");
             // From stage/a/b inside the unpack directory, ../../outside is home/outside.
             const fs::path packet = packets() / "DOTDOT.QWK";
             fs::create_directories(packets());
             Zip(stage() / "a/b",
                 {"../../CONTROL.DAT", "../../MESSAGES.DAT", "../../001.NDX", "../../outside/SENTINEL"}, packet);
             return packet;
         },
         "outside/SENTINEL"},
        {"ZIP entries holding absolute paths",
         [this] {
             // zip strips a leading "/", so the entry is stored as X/... and then
             // made absolute in the archive's bytes (local and central header).
             Stage(ThreeMessages());
             const std::string target = (outside() / "SENTINEL").string();
             WriteFile(stage() / ("X" + target), "overwritten");
             const fs::path packet = packets() / "ABSOLUTE.QWK";
             fs::create_directories(packets());
             Zip(stage(), {"CONTROL.DAT", "MESSAGES.DAT", "001.NDX", "X" + target}, packet);
             std::string bytes = ReadFile(packet);
             const std::string stored = "X" + target;
             int replaced = 0;
             for (std::size_t at; (at = bytes.find(stored)) != std::string::npos; ++replaced) bytes[at] = '/';
             EXPECT_EQ(replaced, 2);
             return Raw("ABSOLUTE.QWK", bytes);
         },
         fs::relative(outside() / "SENTINEL", "/").string()},
        {"CONTROL.DAT as a symbolic link to a file outside",
         [this] {
             Stage(ThreeMessages());
             fs::remove(stage() / "CONTROL.DAT");
             fs::create_symlink(outside() / "CONTROL.DAT", stage() / "CONTROL.DAT");
             const fs::path packet = packets() / "LINK.QWK";
             fs::create_directories(packets());
             Zip(stage(), {"CONTROL.DAT", "MESSAGES.DAT", "001.NDX"}, packet, true);
             return packet;
         }},
        {"a packet that is not a ZIP", [this] { return Raw("NOTZIP.QWK", ThreeMessages().MessagesDat()); }},
        {"a ZIP cut short",
         [this] {
             const fs::path packet = Write(ThreeMessages(), "CUT.QWK");
             return Raw("CUT.QWK", Cut(ReadFile(packet), 300));
         }},
        {"an empty file", [this] { return Raw("EMPTY.QWK", ""); }},
    };
    // The same harm in the other archives boards pack packets in, and a bomb in each.
    using test_archives::Kind;
    using test_archives::Member;
    for (const Kind kind : test_archives::kAllKinds) {
        const std::string name = test_archives::Name(kind);
        const auto archive = [this, kind](const std::vector<Member>& members) {
            fs::create_directories(packets());
            test_archives::Write(packets() / "TESTBBS.QWK", kind, members);
            return packets() / "TESTBBS.QWK";
        };
        const auto packetWith = [](const std::function<void(std::vector<Member>&)>& change) {
            std::vector<Member> members = test_archives::MembersOf(ThreeMessages().Files());
            change(members);
            return members;
        };
        if (kind != Kind::Zip) {
            all.push_back({name + " members holding ../", [=] {
                               return archive(packetWith([](std::vector<Member>& members) {
                                   for (Member& member : members) member.name = "../../" + member.name;
                                   members.push_back({"../../outside/SENTINEL", "overwritten"});
                               }));
                           }});
            all.push_back({name + " with CONTROL.DAT a link to a file outside", [=, this] {
                               return archive(packetWith([this](std::vector<Member>& members) {
                                   for (Member& member : members) {
                                       if (member.name == "CONTROL.DAT") member = {"CONTROL.DAT", (outside() / "CONTROL.DAT").string(), S_IFLNK};
                                   }
                               }));
                           }});
        }
        all.push_back({name + " with a bomb beside the packet files", [=] {
                           return archive(packetWith([](std::vector<Member>& members) {
                               members.insert(members.begin() + 1, {"BOMB.ATT", std::string(4 << 20, '\0')});
                           }));
                       }});
    }
    return all;
}

void HostilePackets::CheckOutsideUntouched(const std::map<std::string, std::string>& before,
                                           const std::vector<std::string>& ours) const {
    // `before` must have been taken with the same `ours`, or the two maps differ by the skipped
    // entries.
    EXPECT_EQ(Snapshot(home_, ours), before);
    EXPECT_EQ(testing_support::ReadFile(outside() / "SENTINEL"), "sentinel");
    // From a directory directly under home_, ../../x lands beside home_, where the snapshot does
    // not look.
    for (const char* name : {"x.MSG", "x.REP", "X.MSG", "X.REP"}) {
        EXPECT_FALSE(fs::exists(home_.parent_path() / name)) << name;
    }
}

std::map<std::string, std::string> Snapshot(const fs::path& root, const std::vector<std::string>& skip) {
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = fs::relative(it->path(), root);
        // Only the first path component counts: skipping "tmp" drops tmp/a but keeps data/tmp.
        if (std::find(skip.begin(), skip.end(), relative.begin()->string()) != skip.end()) {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        // Describes a link itself instead of its target, so swapping a file for a link shows up.
        const fs::file_status status = fs::symlink_status(it->path());
        std::string what = std::to_string(static_cast<int>(status.type()));
        if (fs::is_regular_file(status)) {
            what += " " + ReadFile(it->path());
            // The time reveals a file rewritten with the same bytes. Directories get their type
            // alone.
            what += " " + std::to_string(fs::last_write_time(it->path()).time_since_epoch().count());
        } else if (fs::is_symlink(status)) {
            what += " -> " + fs::read_symlink(it->path()).string();
        }
        entries[relative.string()] = what;
    }
    return entries;
}

}  // namespace hostile_packets
