// The reply message file BBSID.MSG, the reply packet BBSID.REP, and the
// replies read back from an old reply packet.
#include "packet/ReplyPacket.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>
#include <system_error>

#include "packet/Archiver.h"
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
    if (oldRepliesDir_.empty()) return std::nullopt;
    return platform::FindNoCase(oldRepliesDir_, OldReplyMessageName());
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
    if (readOnly_ || AreaCount == 0 || Areas[AreaCount - 1].First == nullptr) return result;
    const std::filesystem::path file = ReplyMessagePath();

    std::size_t size = kBlockSize;
    // A board that reads QWKE takes the long To and Subject from kludge lines.
    std::vector<std::string> texts;
    for (const MessageHeader* r = Areas[AreaCount - 1].First; r != nullptr; r = r->Next) {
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
    for (const MessageHeader* r = Areas[AreaCount - 1].First; r != nullptr; r = r->Next) {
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
    packer_.reset();
    checker_.reset();
    packedFile_.clear();
    packState_ = PackState::None;
    packStatus_ = platform::Status::Ok();
    result.written = 1;
    result.path = file;
    return result;
}

platform::Status MessageData::PackReplies() {
    if (ReplyFile.empty()) return platform::Status::Error("no reply message file has been written");
    packer_.reset();
    checker_.reset();
    backup_.clear();
    packStatus_ = platform::Status::Ok();
    packState_ = PackState::None;
    packedFile_ = ReplyFile;
    packedFile_.replace_extension(".REP");
    // The earlier reply packet may hold replies this session never saw: it
    // is kept before anything replaces it.
    if (platform::Status kept = KeepBackup(packedFile_, ReplyFileStem(BbsId.view()), &backup_); !kept) return kept;
    // The board must never receive the replies of an earlier packet.
    if (::unlink(packedFile_.c_str()) != 0 && errno != ENOENT) {
        return platform::Status::Error(platform::DescribeError("cannot delete", packedFile_, errno));
    }
    platform::Status started = StartPacker(packedFile_, ReplyFile, &packCommandLine_, &packer_);
    if (!started) {
        FailPack(started);
        return started;
    }
    packState_ = PackState::Packing;
    return platform::Status::Ok();
}

bool MessageData::PackerEnded() {
    if (packState_ == PackState::Packing) {
        if (!packer_->HasEnded()) return false;
        CheckPackedFile();
        // The check just started is awaited as the packer was: its end is
        // for a later call, so every save takes the same steps.
        if (packState_ == PackState::Checking) return false;
    }
    if (packState_ == PackState::Checking) {
        if (!checker_->HasEnded()) return false;
        FinishCheck();
    }
    return true;
}

void MessageData::CheckPackedFile() {
    platform::Status packed = PackerOutcome(packer_.get(), packCommandLine_, packedFile_.parent_path());
    std::error_code error;
    if (packed && !std::filesystem::is_regular_file(packedFile_, error)) {
        packed = platform::Status::Error(packCommandLine_ + " ended without making " + packedFile_.string());
    }
    if (!packed) return FailPack(packed);
    if (platform::Status made = MakeUnpackDirectory(&checkDir_); !made) return FailPack(made);
    std::string checkCommandLine;
    if (platform::Status started = StartUnpacker(packedFile_, checkDir_, &checkCommandLine, &checker_); !started)
        return FailPack(started);
    packState_ = PackState::Checking;
}

void MessageData::FinishCheck() {
    platform::Status checked = UnpackerOutcome(checker_.get(), "the check of " + packedFile_.string(), checkDir_);
    if (checked) {
        const std::string name = ReplyFile.filename().string();
        const auto unpacked = platform::FindNoCase(checkDir_, name);
        ReadOnlyFile made;
        ReadOnlyFile written;
        if (!unpacked || !made.Open(*unpacked)) {
            checked = platform::Status::Error(packedFile_.string() + " holds no " + name +
                                              " at its root (the packer may have stored its directory)");
        } else if (platform::Status opened = written.Open(ReplyFile); !opened) {
            checked = opened;
        } else if (FileView(made).bytes() != FileView(written).bytes()) {
            checked = platform::Status::Error(packedFile_.string() + " does not hold " + name + " as it was written");
        }
    }
    platform::RemoveTree(checkDir_);
    checkDir_.clear();
    if (!checked) return FailPack(checked);
    packState_ = PackState::Done;
}

void MessageData::FailPack(platform::Status reason) {
    packState_ = PackState::Failed;
    packStatus_ = std::move(reason);
    // What the packer left is no reply packet to send; the earlier one goes back.
    std::error_code ignored;
    if (!packedFile_.empty()) std::filesystem::remove(packedFile_, ignored);
    if (!backup_.empty()) {
        std::filesystem::copy_file(backup_, packedFile_, std::filesystem::copy_options::overwrite_existing, ignored);
    }
}

void MessageData::CancelPack() {
    if (packState_ != PackState::Packing && packState_ != PackState::Checking) return;
    if (platform::ChildProcess* child = Packer()) child->Kill();
    if (!checkDir_.empty()) platform::RemoveTree(checkDir_);
    checkDir_.clear();
    FailPack(platform::Status::Error(packCommandLine_ + " was cancelled"));
}

bool MessageData::PackSucceeded() const { return packState_ == PackState::Done; }

platform::Status MessageData::UnpackOldReplies(const std::filesystem::path& replyPacket) {
    oldRepliesUnpacker_.reset();
    oldRepliesWanted_ = true;
    if (oldRepliesDir_.empty()) {
        if (platform::Status made = MakeUnpackDirectory(&oldRepliesDir_); !made) return made;
    }
    // The unpacker runs in its own directory, so a relative path is taken from ours first.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(replyPacket, error);
    return StartUnpacker(error ? replyPacket : absolute, oldRepliesDir_, &oldRepliesCommandLine_, &oldRepliesUnpacker_);
}

bool MessageData::OldRepliesUnpackerEnded() { return !oldRepliesUnpacker_ || oldRepliesUnpacker_->HasEnded(); }

void MessageData::DiscardOldReplies() {
    if (oldRepliesUnpacker_) oldRepliesUnpacker_->Kill();
    if (!oldRepliesDir_.empty()) platform::RemoveTree(oldRepliesDir_);
    oldRepliesDir_.clear();
}

platform::Status MessageData::OldRepliesStatus() const {
    if (platform::Status ended = UnpackerOutcome(oldRepliesUnpacker_.get(), oldRepliesCommandLine_, oldRepliesDir_);
        !ended) {
        return ended;
    }
    if (!FindOldReplyMessage()) {
        return platform::Status::Error("the old reply packet holds no " + OldReplyMessageName() + " at its root");
    }
    return platform::Status::Ok();
}

platform::Status MessageData::ReadOldReplies(const std::filesystem::path& file) {
    oldRepliesWanted_ = true;
    ReadOnlyFile in;
    if (platform::Status opened = in.Open(file); !opened) return opened;
    if (AreaCount == 0) return platform::Status::Error("cannot read " + file.string() + ": no packet is loaded");
    const FileView view(in);
    const std::string_view bytes = view.bytes();

    Batch records;
    std::int32_t number = NextReplyNumber();
    // Block 1 names the board; each reply is a header block and its text blocks.
    for (std::size_t at = kBlockSize; at + kBlockSize <= bytes.size();) {
        const std::span<const char, kBlockSize> header(bytes.data() + at, kBlockSize);
        MessageHeader* record = store_.New();
        record->FillFromBlock(header, &pool_);
        if (record->password_ == MessageHeader::PasswordKind::kElsewhere) {
            const std::string_view password = qwk::FieldBytes(header, qwk::HeaderLayout::Password);
            held_[record].password = password.substr(0, password.find('\0'));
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
        KeepText(*record, std::move(text));
        at += length;
        records.push_back(record);
    }
    const int replies = AreaCount - 1;
    LinkAllSorted(replies, std::move(records));
    Areas[replies].Current = nullptr;
    Renumber(replies);
    oldRepliesRead_ = true;
    return platform::Status::Ok();
}

}  // namespace packet
