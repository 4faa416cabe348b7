// The reply message file BBSID.MSG, the reply packet BBSID.REP, and the
// replies read back from an old reply packet.
#include "packet/ReplyPacket.h"


#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>
#include <system_error>

#include "packet/Kludges.h"
#include "packet/MessageData.h"
#include "platform/Files.h"
#include "platform/Settings.h"

namespace packet {

namespace {

using qwk::kBlockSize;

// The block count field holds six digits, the header block included.
constexpr std::size_t kMostTextBlocks = 999'998;

bool KeptInStem(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

std::string Decimal(long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    return text;
}

std::size_t TextBlocksOf(std::size_t length) { return (length + kBlockSize - 1) / kBlockSize; }

// The header block of a reply: every field padded with blanks to its width
// and cut to it.
void PutReplyHeader(const MessageHeader& reply, std::size_t textBlocks, qwk::Block& block) {
    using L = qwk::HeaderLayout;
    auto put = [&block](qwk::Field field, std::string text) {
        MessageData::PadBlanks(text, field.width);
        std::memcpy(block.data() + field.offset, text.data(), field.width);
    };
    put(L::Status, std::string(1, reply.Status));
    // The reply format carries the conference in the message number field.
    put(L::Number, Decimal(reply.Conference));
    put(L::Date, reply.Date.str());
    put(L::Time, reply.Time.str());
    put(L::To, reply.WrittenTo());
    put(L::From, reply.WrittenFrom());
    put(L::Subject, reply.Subject.str());
    put(L::Password, "");
    put(L::ReferenceNumber, reply.ReferenceNumber != 0 ? Decimal(reply.ReferenceNumber) : "");
    put(L::BlockCount, Decimal(static_cast<long>(textBlocks + 1)));
    put(L::ActiveFlag, "\xE1");
    qwk::PutWord(block, L::Conference, reply.Conference);
    qwk::PutWord(block, L::LogicalNumber, 1);
    put(L::NetTag, " ");
}

}  // namespace

std::string ReplyFileStem(std::string_view bbsId) {
    if (bbsId.empty()) return "NOBBSID";
    std::string stem(bbsId);
    std::replace_if(stem.begin(), stem.end(), [](char c) { return !KeptInStem(c); }, '_');
    return stem;
}

std::filesystem::path ReplyDirectoryFor(std::string_view replyPackets, std::string_view packetPath) {
    if (!replyPackets.empty()) return std::filesystem::path(replyPackets);
    const std::size_t slash = packetPath.rfind('/');
    if (slash == std::string_view::npos) {
        std::error_code error;
        std::filesystem::path current = std::filesystem::current_path(error);
        return error ? std::filesystem::path(".") : current;
    }
    if (slash == 0) return "/";
    return std::filesystem::path(packetPath.substr(0, slash));
}

std::filesystem::path BackupDirectory() { return settings::DataDirectory() / "backup"; }

namespace {

// STEM-YYYYMMDD-HHMMSS.REP, or with "-N" before ".REP" for a second one in
// the same second.
bool IsBackupOf(std::string_view name, std::string_view stem) {
    if (!name.starts_with(stem) || !name.ends_with(".REP")) return false;
    const std::string_view stamp = name.substr(stem.size(), name.size() - stem.size() - 4);
    if (stamp.size() < 16 || stamp[0] != '-' || stamp[9] != '-') return false;
    for (std::size_t i = 1; i < stamp.size(); ++i) {
        const bool digit = stamp[i] >= '0' && stamp[i] <= '9';
        if (i == 9 || (i == 16 && stamp.size() > 16)) {
            if (stamp[i] != '-') return false;
        } else if (!digit) {
            return false;
        }
    }
    return true;
}

void PruneBackups(const std::filesystem::path& directory, std::string_view stem) {
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> backups;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (!entry.is_regular_file(error) || !IsBackupOf(entry.path().filename().string(), stem)) continue;
        backups.emplace_back(entry.last_write_time(error), entry.path());
    }
    if (backups.size() <= static_cast<std::size_t>(kBackupsPerBoard)) return;
    std::sort(backups.begin(), backups.end(), std::greater<>());
    for (std::size_t i = kBackupsPerBoard; i < backups.size(); ++i) std::filesystem::remove(backups[i].second, error);
}

}  // namespace

platform::Status KeepBackup(const std::filesystem::path& replyPacket, std::string_view stem,
                            std::filesystem::path* kept) {
    kept->clear();
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(replyPacket, error))) return platform::Status::Ok();
    const std::filesystem::path directory = BackupDirectory();
    std::filesystem::create_directories(directory, error);
    if (error) return platform::Status::Error(platform::DescribeError("cannot create", directory, error.value()));

    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path target;
    for (int n = 1;; ++n) {
        const std::string suffix = n == 1 ? "" : "-" + std::to_string(n);
        target = directory / (std::string(stem) + "-" + stamp + suffix + ".REP");
        if (!std::filesystem::exists(std::filesystem::symlink_status(target, error))) break;
    }
    if (!std::filesystem::copy_file(replyPacket, target, error)) {
        const std::string why = error ? error.message() : "not copied";
        std::filesystem::remove(target, error);
        return platform::Status::Error("cannot keep " + replyPacket.string() + " as " + target.string() + ": " + why);
    }
    *kept = target;
    PruneBackups(directory, stem);
    return platform::Status::Ok();
}

std::filesystem::path MessageData::ReplyDirectory() const {
    return ReplyDirectoryFor(settings::Read(settings::ReplyPackets), PacketPath);
}

std::filesystem::path MessageData::ReplyMessagePath() const {
    return ReplyDirectory() / (ReplyFileStem(BbsId.view()) + ".MSG");
}

std::filesystem::path MessageData::ReplyPacketPath() const {
    return ReplyDirectory() / (ReplyFileStem(BbsId.view()) + ".REP");
}

std::string MessageData::OldReplyMessageName() const { return ReplyFileStem(BbsId.view()) + ".MSG"; }

std::optional<std::filesystem::path> MessageData::FindOldReplyMessage() const {
    if (oldReplies_.Directory().empty()) return std::nullopt;
    return platform::FindNoCase(oldReplies_.Directory(), OldReplyMessageName());
}

void MessageData::PadBlanks(std::string& text, std::size_t width) { text.resize(width, ' '); }

std::string MessageData::ReplyText(const MessageHeader* reply) const {
    const std::string& text = MessageText(reply);
    if (!qwke_) return text;
    auto longer = [](std::string_view value, std::size_t width) {
        return value.size() > width ? value : std::string_view();
    };
    const MessageExtras& extras = Extras(reply);
    return MakeKludgeBlock(longer(extras.Get(MessageExtras::kTo), qwk::HeaderLayout::To.width),
                           longer(extras.Get(MessageExtras::kFrom), qwk::HeaderLayout::From.width),
                           longer(extras.Get(MessageExtras::kSubject), qwk::HeaderLayout::Subject.width)) +
           text;
}

WriteReplyResult MessageData::WriteReplyFile() {
    WriteReplyResult result;
    const AreaRecord* replies = areas_.GetArea(areas_.RepliesArea());
    if (readOnly_ || replies == nullptr || replies->First == nullptr) return result;
    const std::filesystem::path file = ReplyMessagePath();

    std::size_t size = kBlockSize;
    // A board that reads QWKE takes the long To and Subject from kludge lines.
    std::vector<std::string> texts;
    for (const MessageHeader* r = replies->First; r != nullptr; r = r->Next) {
        texts.push_back(ReplyText(r));
        const std::size_t blocks = TextBlocksOf(texts.back().size());
        if (blocks > kMostTextBlocks) {
            result.status = platform::Status::Error("cannot write " + file.string() +
                                                    ": a reply is too long for the reply format");
            return result;
        }
        size += (1 + blocks) * kBlockSize;
    }
    std::string bytes;
    bytes.reserve(size);
    qwk::Block block;
    block.fill(' ');
    qwk::PutText(block, {0, kBlockSize}, BbsId.view());
    bytes.append(block.data(), kBlockSize);
    std::size_t index = 0;
    for (const MessageHeader* r = replies->First; r != nullptr; r = r->Next) {
        const std::string& text = texts[index++];
        const std::size_t blocks = TextBlocksOf(text.size());
        PutReplyHeader(*r, blocks, block);
        bytes.append(block.data(), kBlockSize);
        bytes.append(text);
        bytes.append(blocks * kBlockSize - text.size(), ' ');
    }

    result.status = platform::WriteFileAtomically(file, bytes);
    if (!result.status) return result;
    ReplyFile = file;
    // A reply packet made before holds the file's former content.
    pack_.Reset();
    result.written = 1;
    result.path = file;
    return result;
}

platform::Status MessageData::PackReplies() {
    if (ReplyFile.empty()) return platform::Status::Error("no reply message file has been written");
    return pack_.Start(ReplyFile, ReplyFileStem(BbsId.view()));
}

platform::Status MessageData::UnpackOldReplies(const std::filesystem::path& replyPacket) {
    oldRepliesWanted_ = true;
    return oldReplies_.Start(replyPacket);
}

void MessageData::DiscardOldReplies() {
    oldReplies_.Kill();
    oldReplies_.RemoveDirectory();
}

platform::Status MessageData::OldRepliesStatus() const {
    if (platform::Status ended = oldReplies_.Outcome(); !ended) return ended;
    if (!FindOldReplyMessage()) {
        // Kept as it is: saving never replaces replies that were not read.
        if (const auto why = oldReplies_.WhyLeftOut(OldReplyMessageName())) {
            return platform::Status::Error("the old reply packet's " + OldReplyMessageName() +
                                           " was not unpacked: " + *why + "; the reply packet is kept as it is");
        }
        return platform::Status::Error("the old reply packet holds no " + OldReplyMessageName() + " at its root");
    }
    return platform::Status::Ok();
}

platform::Status MessageData::ReadOldReplies(const std::filesystem::path& file) {
    oldRepliesWanted_ = true;
    ReadOnlyFile in;
    if (platform::Status opened = in.Open(file); !opened) return opened;
    if (areas_.GetAreaCount() == 0) return platform::Status::Error("cannot read " + file.string() + ": no packet is loaded");
    const FileView view(in);
    const std::string_view bytes = view.bytes();

    Batch records;
    std::int32_t number = NextReplyNumber();
    // Block 1 names the board; each reply is a header block and its text blocks.
    for (std::size_t at = kBlockSize; at + kBlockSize <= bytes.size();) {
        const std::span<const char, kBlockSize> header(bytes.data() + at, kBlockSize);
        MessageHeader* record = areas_.NewRecord();
        record->FillFromBlock(header, &areas_.Pool());
        if (record->password_ == MessageHeader::PasswordKind::Elsewhere) {
            const std::string_view password = qwk::FieldBytes(header, qwk::HeaderLayout::Password);
            areas_.KeepPassword(*record, password.substr(0, password.find('\0')));
        }
        at += kBlockSize;
        // Bytes 1 to 7 hold the conference here; the number is the model's own.
        record->Number = number++;
        // The whole text, however long: it goes back to the board when the
        // replies are written again.
        const std::size_t length =
            std::min(qwk::TextBlockCount(record->BlockCount.view()) * kBlockSize, bytes.size() - at);
        std::string text = qwk::TextFromBlocks(bytes.substr(at, length));
        if (qwke_) {
            // The kludge lines our writer put there become the long fields
            // again; only exactly those, so that text the user wrote stays.
            const KludgeBlock block = ParseKludgeBlock(text);
            const bool longTo = block.to.size() > qwk::HeaderLayout::To.width;
            const bool longFrom = block.from.size() > qwk::HeaderLayout::From.width;
            const bool longSubject = block.subject.size() > qwk::HeaderLayout::Subject.width;
            if (block.length > 0 && (longTo || longFrom || longSubject) &&
                std::string_view(text).substr(0, block.length) ==
                    MakeKludgeBlock(longTo ? block.to : "", longFrom ? block.from : "",
                                    longSubject ? block.subject : "")) {
                MessageExtras extras;
                if (longTo) extras.Set(MessageExtras::kTo, block.to);
                if (longFrom) extras.Set(MessageExtras::kFrom, block.from);
                if (longSubject) extras.Set(MessageExtras::kSubject, block.subject);
                record->SetExtras(std::move(extras));
                text.erase(0, block.length);
            }
        }
        areas_.KeepText(*record, std::move(text));
        at += length;
        records.push_back(record);
    }
    const int replies = areas_.RepliesArea();
    areas_.LinkAllSorted(replies, std::move(records));
    cursors_.ResetCurrent(replies);
    areas_.Renumber(replies);
    oldRepliesRead_ = true;
    return platform::Status::Ok();
}

}  // namespace packet
