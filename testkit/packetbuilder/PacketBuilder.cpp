/*
 * Collects the parts of a QWK packet through chained calls and turns them into bytes when they are
 * asked for. Files() renders the packet into a map keyed by upper-case name, then applies
 * attachments, replacements, patches and removals in that order, whatever the order of the calls.
 * WriteFiles puts the result into a directory; WriteQwk puts it into a scratch directory and zips
 * it from there. The message file, the index files and the section offsets must agree on where a
 * header lies, so they share TextBlocks as their measure. A Conference call has to come before the
 * first Message.
 */
#include "testkit/packetbuilder/PacketBuilder.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "packet/QwkFormat.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "testkit/scratch/ScratchHome.h"

namespace packetbuilder {

namespace {

namespace qwk = packet::qwk;
using Layout = qwk::HeaderLayout;

std::string Upper(std::string_view name) {
    std::string result(name);
    for (char& c : result) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return result;
}

std::string Lower(std::string_view name) {
    std::string result(name);
    for (char& c : result) c = qwk::ToLowerAscii(c);
    return result;
}

std::string Decimal(std::int64_t value) { return std::to_string(value); }

// Pads to at least three digits: 7 gives 007.NDX and 1200 gives 1200.NDX. The longest result,
// -32768.NDX, fits the buffer.
std::string IndexName(std::int16_t conference) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.NDX", conference);
    return name;
}

// Five bytes: the block number as an MBF single, then the low byte of the conference number.
// Conference 300 is stored as 44, so that byte cannot tell the two apart.
std::string IndexEntry(std::uint32_t block, std::int16_t conference) {
    const auto mbf = LongToMbf(block);
    std::string entry(mbf.begin(), mbf.end());
    entry.push_back(static_cast<char>(conference & 0xFF));
    return entry;
}

// Rounds up to whole 128-byte blocks: no text takes 0, 128 bytes take 1 and 129 take 2. The header
// block is not included; callers that need it add 1.
std::size_t TextBlocks(const MessageLayout& m) { return (m.text.size() + qwk::kBlockSize - 1) / qwk::kBlockSize; }

// Takes the first match in PATH order. When PATH is empty or nothing matches, the /usr/bin path is
// returned unchecked, so a missing program shows when it is started.
std::filesystem::path FindProgram(std::string_view name) {
    const char* path = ::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/bin:/bin";
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(0, colon)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    }
    return std::filesystem::path("/usr/bin") / name;
}

}  // namespace

std::array<std::uint8_t, 4> LongToMbf(std::uint32_t value) {
    // Zero has no leading 1 bit to normalise. The steps below would give it exponent byte 128,
    // which reads as 0.5.
    if (value == 0) return {0, 0, 0, 0};
    const int length = std::bit_width(value);  // 1 to 24
    // Shifts the highest set bit to bit 23. For 5, length is 3 and the mantissa 0xA00000, giving
    // the bytes 00 00 20 83. A value above 24 bits would make the shift count negative.
    const std::uint32_t mantissa = value << (24 - length);
    // Low byte first. The mask drops the leading 1, which the format implies, and leaves the sign
    // bit 0 for a positive number.
    return {static_cast<std::uint8_t>(mantissa & 0xFF), static_cast<std::uint8_t>((mantissa >> 8) & 0xFF),
            static_cast<std::uint8_t>((mantissa >> 16) & 0x7F), static_cast<std::uint8_t>(128 + length)};
}

std::string KludgeLines(std::string_view to, std::string_view from, std::string_view subject) {
    std::string lines;
    for (const auto& [keyword, value] : {std::pair{"To: ", to}, {"From: ", from}, {"Subject: ", subject}}) {
        if (value.empty()) continue;
        lines += keyword;
        lines += value;
        lines += qwk::kLineSeparator;
    }
    // The extra separator makes the empty line that ends the kludges; it is written even when all
    // three values are empty.
    return lines + qwk::kLineSeparator;
}

void AppendTextBlock(std::string& bytes, std::string_view text) {
    qwk::Block block;
    block.fill(' ');
    qwk::PutText(block, {0, qwk::kBlockSize}, text);
    bytes.append(block.data(), block.size());
}

// The number is a parameter of its own because packets put the message number in that field and
// replies put the conference there. The layout's own number is not read here.
void AppendMessage(std::string& bytes, const MessageLayout& m, std::string_view number, std::uint16_t conference) {
    qwk::Block block;
    // Bytes that no field below covers stay blank.
    block.fill(' ');
    block[Layout::Status.offset] = m.status;
    qwk::PutText(block, Layout::Number, number);
    qwk::PutText(block, Layout::Date, m.date);
    qwk::PutText(block, Layout::Time, m.time);
    qwk::PutText(block, Layout::To, m.to);
    qwk::PutText(block, Layout::From, m.from);
    qwk::PutText(block, Layout::Subject, m.subject);
    qwk::PutText(block, Layout::Password, m.password);
    qwk::PutText(block, Layout::ReferenceNumber, m.reference != 0 ? Decimal(m.reference) : "");
    // The count includes the header: 200 bytes of text take 2 blocks, so the field says 3. An
    // override changes this field alone; the text is still padded by its real size, and later
    // headers do not move.
    qwk::PutText(block, Layout::BlockCount,
                 m.blockCount ? *m.blockCount : Decimal(static_cast<std::int64_t>(1 + TextBlocks(m))));
    block[Layout::ActiveFlag.offset] = m.activeFlag;
    qwk::PutWord(block, Layout::Conference, conference);
    qwk::PutWord(block, Layout::LogicalNumber, m.logicalNumber);
    block[Layout::NetTag.offset] = m.netTag;
    bytes.append(block.data(), block.size());
    bytes.append(m.text);
    // Fills the last text block: 200 bytes get 56 blanks. Empty text or an exact multiple of the
    // block size gets none.
    bytes.append(TextBlocks(m) * qwk::kBlockSize - m.text.size(), ' ');
}

PacketBuilder::PacketBuilder(std::string bbsId) : bbsId_(std::move(bbsId)) {}

PacketBuilder& PacketBuilder::User(std::string name) {
    user_ = std::move(name);
    return *this;
}

PacketBuilder& PacketBuilder::Created(std::string date, std::string time) {
    date_ = std::move(date);
    time_ = std::move(time);
    return *this;
}

PacketBuilder& PacketBuilder::Conference(std::int16_t number, std::string name) {
    conferences_.push_back({number, std::move(name)});
    return *this;
}

PacketBuilder& PacketBuilder::Message(MessageLayout message) {
    if (conferences_.empty()) throw std::logic_error("PacketBuilder: a message needs a conference first");
    // The default is the position among all messages added, numbered or not. After a first message
    // with number 50, the second one gets 2.
    if (!message.number) message.number = static_cast<std::int32_t>(messages_.size() + 1);
    // Keeps the conference number as it is now, so a later Conference call does not move messages
    // already added.
    messages_.push_back({std::move(message), conferences_.back().number});
    return *this;
}

PacketBuilder& PacketBuilder::Attachment(std::string fileName, std::string bytes) {
    // Upper-cased so that File, Patch and Without find it by name in any case; LowerCaseNames acts
    // later, in Files().
    attachments_.emplace_back(Upper(fileName), std::move(bytes));
    return *this;
}

PacketBuilder& PacketBuilder::ToReader(std::vector<std::string> lines) {
    toReader_ = std::move(lines);
    return *this;
}

PacketBuilder& PacketBuilder::DoorId(std::vector<std::string> lines) {
    doorId_ = std::move(lines);
    return *this;
}

PacketBuilder& PacketBuilder::LowerCaseNames(bool on) {
    lowerCase_ = on;
    return *this;
}

PacketBuilder& PacketBuilder::IndexFiles(bool on) {
    indexFiles_ = on;
    return *this;
}

PacketBuilder& PacketBuilder::File(std::string name, std::string bytes) {
    // A second call for the same name replaces the first. A name the builder does not generate
    // adds a new file.
    replaced_[Upper(name)] = std::move(bytes);
    return *this;
}

PacketBuilder& PacketBuilder::Patch(std::string name, std::function<void(std::string&)> change) {
    // A list, not a map: several patches to one file all run, in the order they were added.
    patches_.emplace_back(Upper(name), std::move(change));
    return *this;
}

PacketBuilder& PacketBuilder::Without(std::string name) {
    removed_.push_back(Upper(name));
    return *this;
}

std::string PacketBuilder::Name(std::string_view upper) const { return lowerCase_ ? Lower(upper) : std::string(upper); }

// Adds up the header and text blocks of the messages before it. With texts of 200 and 0 bytes, the
// headers lie in blocks 2 and 5, and index 2 gives 6, the block after the last message.
std::uint32_t PacketBuilder::HeaderBlock(std::size_t message) const {
    std::uint32_t block = 2;  // block 1 is the packet's own header
    for (std::size_t i = 0; i < message && i < messages_.size(); ++i) {
        block += static_cast<std::uint32_t>(1 + TextBlocks(messages_[i].layout));
    }
    return block;
}

PacketBuilder& PacketBuilder::Screens(std::vector<std::string> names) {
    screens_ = std::move(names);
    return *this;
}

std::string PacketBuilder::ControlDat() const {
    // Line 10 holds the number of messages, as boards write it; line 11 the
    // number of conferences minus 1.
    std::vector<std::string> lines = {"Zyvqwk Test BBS", "Springfield, USA", "555-555-0100", "Sysop",
                                      "0," + bbsId_,     date_ + "," + time_, user_, "", "0",
                                      Decimal(static_cast<std::int64_t>(messages_.size())),
                                      Decimal(static_cast<std::int64_t>(conferences_.size()) - 1)};
    for (const Conf& c : conferences_) {
        lines.push_back(Decimal(c.number));
        lines.push_back(c.name);
    }
    lines.insert(lines.end(), screens_.begin(), screens_.end());
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string PacketBuilder::MessagesDat() const {
    // Counted beforehand for the reservation only; the bytes themselves come from the Append
    // functions.
    std::size_t blocks = 1;
    for (const Msg& m : messages_) blocks += 1 + TextBlocks(m.layout);
    std::string bytes;
    bytes.reserve(blocks * qwk::kBlockSize);
    AppendTextBlock(bytes, "Produced by the Zyvqwk packet builder");
    for (const Msg& msg : messages_) {
        // Message() has filled in a number for each stored layout, so the optional holds a value
        // here.
        AppendMessage(bytes, msg.layout, Decimal(*msg.layout.number), static_cast<std::uint16_t>(msg.conference));
    }
    return bytes;
}

// The member pointer selects which list of lines to render, so HEADERS.DAT and VOTING.DAT share
// the offset arithmetic and differ in list and line end.
std::string PacketBuilder::Sections(std::vector<std::string> MessageLayout::*lines, std::string_view lineEnd) const {
    std::string text;
    for (std::size_t i = 0; i < messages_.size(); ++i) {
        const std::vector<std::string>& section = messages_[i].layout.*lines;
        if (section.empty()) continue;
        char head[32];
        // Blocks count from 1 and offsets from 0, hence the minus 1. The first message, in block
        // 2, gets offset 128, written as [80]; a header in block 5 gets [200].
        std::snprintf(head, sizeof head, "[%x]", static_cast<unsigned>((HeaderBlock(i) - 1) * qwk::kBlockSize));
        text += head;
        text += lineEnd;
        for (const std::string& line : section) {
            text += line;
            text += lineEnd;
        }
        text += lineEnd;
    }
    return text;
}

std::string PacketBuilder::HeadersDat() const { return Sections(&MessageLayout::headers, "\r\n"); }

std::string PacketBuilder::VotingDat() const { return Sections(&MessageLayout::voting, "\n"); }

std::map<std::string, std::string> PacketBuilder::Files() const {
    std::map<std::string, std::string> files;  // by upper-case name
    files["CONTROL.DAT"] = ControlDat();
    files["MESSAGES.DAT"] = MessagesDat();
    auto joined = [](const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        return text;
    };
    if (std::string headers = HeadersDat(); !headers.empty()) files["HEADERS.DAT"] = std::move(headers);
    if (std::string voting = VotingDat(); !voting.empty()) files["VOTING.DAT"] = std::move(voting);
    // Tests whether lines were set, not whether there are some: an empty list still makes an empty
    // file, unlike the two section files above.
    if (toReader_) files["TOREADER.EXT"] = joined(*toReader_);
    if (doorId_) files["DOOR.ID"] = joined(*doorId_);
    if (indexFiles_) {
        // Runs in step with HeaderBlock(i) without adding up the earlier messages again. It must
        // advance for unlisted messages too, or later entries would point at the wrong block.
        std::uint32_t block = 2;
        for (const Msg& msg : messages_) {
            // The first entry creates the file, so a conference with no indexed message has no
            // index file.
            if (msg.layout.indexed) files[IndexName(msg.conference)] += IndexEntry(block, msg.conference);
            if (msg.layout.personal) files["PERSONAL.NDX"] += IndexEntry(block, msg.conference);
            block += static_cast<std::uint32_t>(1 + TextBlocks(msg.layout));
        }
    }
    // The order of these four loops decides who wins: a replacement beats an attachment, a patch
    // sees the replaced bytes, and a removal beats them all. Patching an absent name starts from
    // an empty file.
    for (const auto& [name, bytes] : attachments_) files[name] = bytes;
    for (const auto& [name, bytes] : replaced_) files[name] = bytes;
    for (const auto& [name, change] : patches_) change(files[name]);
    for (const std::string& name : removed_) files.erase(name);

    std::map<std::string, std::string> named;
    // Renaming comes last because the steps above look names up in upper case.
    for (auto& [name, bytes] : files) named[Name(name)] = std::move(bytes);
    return named;
}

platform::Status PacketBuilder::WriteFiles(const std::filesystem::path& directory) const {
    return WriteAll(Files(), directory);
}

platform::Status PacketBuilder::WriteAll(const std::map<std::string, std::string>& files,
                                         const std::filesystem::path& directory) {
    // Not checked here: without the directory, the first file below fails to open and is reported.
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    for (const auto& [name, bytes] : files) {
        const std::filesystem::path path = directory / name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // A failed open or write leaves the stream in a failed state, so this one test covers them
        // as well as the flush. Files written before the failure stay.
        if (!out.flush()) return platform::Status::Error("cannot write " + path.string());
    }
    return platform::Status::Ok();
}

platform::Status PacketBuilder::WriteQwk(const std::filesystem::path& packet) const {
    // Lives until the function returns, so the staging files are removed on the error paths too.
    const scratch::ScratchDirectory scratch("zyvqwk-builder");
    if (!scratch.Made()) {
        return platform::Status::Error(
            platform::DescribeError("cannot create", std::filesystem::temp_directory_path().string(), errno));
    }
    const std::filesystem::path& staging = scratch.path();

    // Rendered once for both the files on disk and zip's arguments, so the names agree and the
    // patch callbacks run once.
    const std::map<std::string, std::string> files = Files();
    platform::Status status = WriteAll(files, staging);
    if (!status) return status;
    std::error_code error;
    // zip is started in the staging directory, where a relative path would name a different place.
    const std::filesystem::path target = std::filesystem::absolute(packet, error);
    std::filesystem::remove(target, error);  // zip would add to an old archive

    std::vector<std::string> argv = {FindProgram("zip").string(), "-q", "-X", target.string()};
    // Named relative to the staging directory, so the archive holds bare file names.
    for (const auto& [name, bytes] : files) argv.push_back(name);
    std::string why;
    auto zip = platform::ChildProcess::Start(argv, staging, &why);
    if (!zip) return platform::Status::Error("cannot run zip: " + why);
    zip->WaitForEnd();
    if (!zip->Succeeded()) {
        return platform::Status::Error("zip failed with status " + std::to_string(zip->ExitStatus().value_or(-1)));
    }
    return platform::Status::Ok();
}

}  // namespace packetbuilder
